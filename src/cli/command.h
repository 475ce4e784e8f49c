#pragma once
// One class per norvane-cli command. A command gets the working folder after the start-up has
// prepared it, writes its results to `out`, and reports every error through the message box
// service (printed on stderr); its return value is the exit status.
//
// A command declares its options and arguments with CLI11 (`declareOptions`): norvane-cli parses
// them before the start-up, so that `COMMAND --help` and a usage error touch no working folder, and
// lists every option in its help.

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "framework/console_ports.h"
#include "framework/utilities.h"
#include "program/startup.h"

namespace CLI {
class App;
}

namespace norvane::cli {

struct CliContext {
    program::StartupState startup;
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
    // What the command does, on one line: its arguments are listed from the declarations.
    virtual std::string_view usage() const = 0;
    // Declares the options and arguments on `app`, bound to the command's own members.
    virtual void declareOptions(CLI::App& app) = 0;
    // Parses `args` into what `declareOptions` declared; throws CLI::ParseError (CLI::CallForHelp
    // for --help). A command whose arguments need more than the declarations say overrides it.
    virtual void parseOptions(CLI::App& app, std::vector<std::string> args);
    // The exit status after a usage error (an unknown option, a missing or malformed argument).
    virtual int usageErrorStatus() const { return 1; }
    // Runs the command over the options parsed into its members.
    virtual int run(CliContext& context) = 0;
    // Whether the structure check runs before the command (every command that opens the data).
    virtual bool checksStructure() const { return true; }
    // Whether the command makes a working folder that does not exist yet (and its parents) before
    // the start-up prepares it; every other command refuses a working folder that is not there.
    virtual bool makesWorkFolder() const { return false; }
};

std::vector<std::unique_ptr<Command>> allCommands();

}  // namespace norvane::cli
