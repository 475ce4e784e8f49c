/*
 * Shows or changes the system record without the settings screen. CLI11 fills the two option
 * members from the command line, and run then opens one data session and takes the first branch
 * that applies: field assignments, a password, or, when neither was given, the listing of the
 * record and the store. The password option names only which password to set; its value comes from
 * standard input, through a helper that turns off the terminal's echo while the line is typed.
 */
#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <optional>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "program/store_settings.h"
#include "program/system_settings.h"
#include "store/data_session.h"

namespace norvane::cli {
namespace {

// One line of standard input; on a terminal it is typed without echo. nullopt when the input
// ends before a line does (nothing was given: the password is left alone).
std::optional<std::string> readSecretLine() {
    // Echo belongs to a terminal, so input from a pipe or a file skips the prompt and the mode
    // changes and is simply read.
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    termios saved{};
    if (terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        // Just the ECHO bit is cleared; the other modes stay as they were, so line editing such as
        // backspace keeps working.
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        // Written to standard error so that redirected standard output does not pick up the
        // prompt.
        std::cerr << "Password: " << std::flush;
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The user's own Enter was not echoed, so the cursor still stands on the prompt's line.
        std::cerr << "\n";
    }
    // An empty line counts as read and comes back as an empty string, which the caller must be
    // able to tell from no input.
    if (!read) return std::nullopt;
    // getline removes the '\n' alone; from a CRLF source the '\r' would otherwise become part of
    // the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// The settings screen's fields without the screen.
class SettingsCommand final : public Command {
  public:
    std::string_view name() const override { return "settings"; }
    std::string_view usage() const override {
        return "print the system record (passwords as set, not set, or set but not readable "
               "with this user's key) and the store in use, set its fields, or set a password "
               "read from standard input";
    }
    void declareOptions(CLI::App& app) override {
        CLI::Option* set = app.add_option("--set", fields_, "set fields of the system record")
                               ->type_name("FIELD=VALUE");
        CLI::Option* password =
            app.add_option("--password", password_,
                           "set a password to the line read from standard input (an empty line "
                           "clears it)")
                ->type_name("rpassword|dpassword");
        // CLI11 refuses a command line that gives both options, so the order of the branches in
        // run hides neither of them.
        set->excludes(password);
    }
    int run(CliContext& context) override {
        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        if (!fields_.empty()) {
            Status applied = program::applySettings(**session, fields_);
            if (!applied.isOk())
                return context.fail(applied.message(), framework::msgtype::kDataError);
            return 0;
        }
        if (password_) {
            const std::optional<std::string> clear = readSecretLine();
            if (!clear)
                return context.fail(
                    "No password was given on standard input (an empty line "
                    "clears it).",
                    framework::msgtype::kDataError);
            auto set = program::setPassword(**session, *password_, *clear);
            if (!set.isOk())
                return context.fail(set.status().message(), framework::msgtype::kDataError);
            // A successful result may still carry a text for the user; it does not change the exit
            // status.
            if (!set->empty()) context.utilities.msgbox(*set, framework::msgtype::kSysInfo);
            return 0;
        }
        auto lines = program::describeSystemRecord(**session);
        if (!lines.isOk()) return context.fail(lines.status().message());
        for (const std::string& line : *lines) context.out << line << "\n";
        context.out << "store="
                    << program::describeStore((*session)->address(), (*session)->dataDir()) << "\n";
        return 0;
    }

  private:
    std::vector<std::string> fields_;
    std::optional<std::string> password_;
};

}  // namespace

std::unique_ptr<Command> makeSettingsCommand() {
    return std::make_unique<SettingsCommand>();
}

}  // namespace norvane::cli
