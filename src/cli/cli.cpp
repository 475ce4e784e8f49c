#include "cli/cli.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/command_options.h"
#include "framework/console_ports.h"
#include "framework/ports.h"
#include "platform/private_folder.h"

namespace norvane::cli {
namespace {

// One entry per command: its arguments, then what it does on a line of its own.
std::string commandList(const std::vector<std::unique_ptr<Command>>& commands) {
    std::string list = "Commands:\n";
    for (const auto& command : commands) {
        auto declared = declaredOptions(*command);
        list += "  " + wrapped(synopsis(*declared), 100, 8) + "\n      " +
                std::string(command->usage()) + "\n";
    }
    return list;
}

// The columns of the terminal on standard error, less one so that a full line never wraps.
std::size_t terminalWidth() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
        return static_cast<std::size_t>(size.ws_col - 1);
    return 79;
}

}  // namespace

std::unique_ptr<CLI::App> programParser(ProgramOptions& into,
                                        const std::vector<std::unique_ptr<Command>>& commands) {
    auto program = std::make_unique<CLI::App>(
        "Keeps a telemarketer compliant with the US do-not-call rules.", "norvane-cli");
    program->formatter(std::make_shared<SynopsisFormatter>("", "COMMAND ..."));
    program->footer([&commands] { return commandList(commands); });
    program->prefix_command();  // the command and its arguments are the command's to parse
    program
        ->add_option("--workdir", into.workDir, "the working folder (default: the current folder)")
        ->type_name("DIR")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    program
        ->add_option("--database", into.database,
                     "the store for this command: sqlite, or a PostgreSQL connection string or "
                     "URI without a password (default: the settings file's [Database] section)")
        ->type_name("CONNINFO")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    program->add_flag("--yes", into.assumeYes, "answer Yes to every question");
    program->add_flag("--version", into.version, "print the program's file version");
    return program;
}

int runCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           bool interactive) {
    return runCli(allCommands(), argc, argv, out, err, interactive);
}

int runCli(std::vector<std::unique_ptr<Command>> commands, int argc, const char* const* argv,
           std::ostream& out, std::ostream& err, bool interactive) {
    std::error_code noFolder;  // a current folder that was removed: "." fails later, plainly
    std::filesystem::path workDir = std::filesystem::current_path(noFolder);
    if (noFolder) workDir = ".";
    ProgramOptions given;
    std::unique_ptr<CLI::App> parser = programParser(given, commands);
    CLI::App& program = *parser;
    auto usageError = [&](const std::string& message) {
        err << "norvane-cli: " << message << "\n" << program.help();
        return 2;
    };
    try {
        program.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << program.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        return usageError(e.what());
    }
    if (!given.workDir.empty()) workDir = given.workDir;
    const bool assumeYes = given.assumeYes;
    if (given.version) {
        out << program::programFileVersion() << "\n";
        return 0;
    }
    std::vector<std::string> args = program.remaining();
    if (args.empty()) {
        err << program.help();
        return 2;
    }
    if (args[0].size() > 1 && args[0][0] == '-') return usageError("unknown option " + args[0]);
    Command* command = nullptr;
    for (const auto& candidate : commands)
        if (candidate->name() == args[0]) command = candidate.get();
    if (!command) return usageError("unknown command " + args[0]);
    args.erase(args.begin());

    framework::ConsoleLine line(err, interactive, interactive ? terminalWidth() : 79);
    framework::ConsolePrompter prompter(err, assumeYes, &line);
    framework::ConsoleProgress progress(line);
    framework::ConsoleStatus status(line);
    framework::ConsoleReport report(out);
    framework::ScopedPorts installed(
        framework::Ports{&prompter, &progress, &status, nullptr, &report});

    framework::utilities utilities;
    auto declared = declaredOptions(*command);
    try {
        command->parseOptions(*declared, std::move(args));
    } catch (const CLI::CallForHelp&) {
        out << declared->help();
        return 0;
    } catch (const CLI::ParseError& e) {
        const std::vector<std::string> shape = synopsis(*declared);
        std::string usage = "Usage: norvane-cli";
        for (const std::string& item : shape) usage += " " + item;
        utilities.msgbox(std::string(e.what()) + "\r" + usage, framework::msgtype::kDataError);
        return command->usageErrorStatus();
    }
    // A working folder the program makes is its user's alone, as the data folder in it is.
    if (command->makesWorkFolder()) {
        if (Status made = platform::createPrivateFolder(workDir); !made.isOk()) {
            utilities.msgbox(made.message(), framework::msgtype::kSysError);
            return 1;
        }
    }
    auto startup = program::runStartupCore(workDir, utilities, given.database);
    if (!startup.isOk()) {
        utilities.msgbox(startup.status().message(), framework::msgtype::kSysError);
        return 1;
    }
    // The start-up's hold on the data folder ends with the command.
    struct Presence {
        ~Presence() { program::releasePresence(); }
    } presence;
    // The structure check (for every command that opens the data), then the state list's
    // default states; the alerts have a command of their own.
    program::StartupChecks checks;
    checks.structure = command->checksStructure();
    if (!program::runStartupChecks(*startup, utilities, checks)) {
        // Only a declined update is helped by --yes; a version file that cannot be read or
        // written is not.
        err << "norvane-cli: the data structures were not updated"
            << (startup->upgradeDeclined ? " (answer with --yes to update them)" : "") << "; "
            << command->name() << " did not run.\n";
        return 1;
    }
    CliContext context{std::move(*startup), out, utilities, &prompter};
    int exitStatus = 1;
    try {
        exitStatus = command->run(context);
    } catch (const std::bad_alloc&) {
        utilities.msgbox("There is not enough memory for " + std::string(command->name()) + ".",
                         framework::msgtype::kSysError);
    } catch (const std::exception& e) {
        // The logic reports its failures as statuses; this is the last guard, never an abort.
        utilities.msgbox(std::string(command->name()) + " failed: " + e.what(),
                         framework::msgtype::kSysError);
    }
    if (exitStatus == 0 && prompter.errorShown()) exitStatus = 1;
    return exitStatus;
}

}  // namespace norvane::cli
