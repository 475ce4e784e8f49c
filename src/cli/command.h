#pragma once
// One class per norvane-cli command. A command gets the working folder after the start-up has
// prepared it, writes its results to `out`, and reports every error through the message box
// service (printed on stderr); its return value is the exit status.

#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/console_ports.h"
#include "framework/utilities.h"
#include "shell/startup.h"

namespace norvane::cli {

struct CliContext {
    shell::StartupState startup;
    std::ostream& out;
    framework::utilities utilities;
    // The terminal's message boxes: an error box shown makes the command fail unless the
    // command clears the mark (a warning it has already counted).
    framework::ConsolePrompter* prompter = nullptr;

    // Reports an error as the message type given and returns the failing exit status.
    int fail(const std::string& message,
             const framework::msgtype::MessageType& type = framework::msgtype::kSysError) {
        utilities.msgbox(message, type);
        return 1;
    }
};

class Command {
  public:
    virtual ~Command() = default;
    virtual std::string_view name() const = 0;
    // One line: the arguments and what the command does.
    virtual std::string_view usage() const = 0;
    virtual int run(CliContext& context, std::span<const std::string> args) = 0;
    // Whether the structure check runs before the command (every command that opens the data).
    virtual bool checksStructure() const { return true; }
};

std::vector<std::unique_ptr<Command>> allCommands();

}  // namespace norvane::cli
