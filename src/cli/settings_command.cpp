#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <optional>

#include "cli/commands.h"
#include "shell/system_settings.h"
#include "store/data_session.h"

namespace norvane::cli {
namespace {

// One line of standard input; on a terminal it is typed without echo. nullopt when the input
// ends before a line does (nothing was given: the password is left alone).
std::optional<std::string> readSecretLine() {
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    termios saved{};
    if (terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::cerr << "Password: " << std::flush;
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << "\n";
    }
    if (!read) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// The settings screen's fields without the screen.
class SettingsCommand final : public Command {
  public:
    std::string_view name() const override { return "settings"; }
    std::string_view usage() const override {
        return "settings [--set FIELD=VALUE... | --password rpassword|dpassword]  print the system "
               "record, set its fields, or set a password read from standard input";
    }
    int run(CliContext& context, std::span<const std::string> args) override {
        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        if (args.empty()) {
            auto lines = shell::describeSystemRecord(**session);
            if (!lines.isOk()) return context.fail(lines.status().message());
            for (const std::string& line : *lines) context.out << line << "\n";
            return 0;
        }
        if (args[0] == "--set") {
            if (args.size() < 2)
                return context.fail("--set needs FIELD=VALUE.", framework::msgtype::kDataError);
            Status applied = shell::applySettings(**session, args.subspan(1));
            if (!applied.isOk())
                return context.fail(applied.message(), framework::msgtype::kDataError);
            return 0;
        }
        if (args[0] == "--password") {
            if (args.size() != 2)
                return context.fail("--password needs rpassword or dpassword.",
                                    framework::msgtype::kDataError);
            const std::optional<std::string> clear = readSecretLine();
            if (!clear)
                return context.fail(
                    "No password was given on standard input (an empty line "
                    "clears it).",
                    framework::msgtype::kDataError);
            Status set = shell::setPassword(**session, args[1], *clear);
            if (!set.isOk()) return context.fail(set.message(), framework::msgtype::kDataError);
            return 0;
        }
        return context.fail("Unknown option " + args[0] + " (--set or --password).",
                            framework::msgtype::kDataError);
    }
};

}  // namespace

std::unique_ptr<Command> makeSettingsCommand() {
    return std::make_unique<SettingsCommand>();
}

}  // namespace norvane::cli
