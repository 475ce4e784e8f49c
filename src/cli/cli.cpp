#include "cli/cli.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "cli/command.h"
#include "framework/console_ports.h"
#include "framework/ports.h"

namespace norvane::cli {
namespace {

void printUsage(std::ostream& err, const std::vector<std::unique_ptr<Command>>& commands) {
    err << "usage: norvane-cli [--workdir DIR] [--yes] COMMAND ...\n\n"
           "  --workdir DIR  the working folder (default: the current folder)\n"
           "  --yes          answer Yes to every question\n"
           "  --version      print the program's file version\n\ncommands:\n";
    // A usage line is "ARGUMENTS  what it does": the description goes on a line of its own.
    for (const auto& command : commands) {
        std::string_view usage = command->usage();
        std::size_t gap = usage.find("  ");
        std::size_t text = gap == std::string_view::npos ? gap : usage.find_first_not_of(' ', gap);
        err << "  " << usage.substr(0, gap) << "\n";
        if (text != std::string_view::npos) err << "      " << usage.substr(text) << "\n";
    }
}

// The columns of the terminal on standard error, less one so that a full line never wraps.
std::size_t terminalWidth() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
        return static_cast<std::size_t>(size.ws_col - 1);
    return 79;
}

// Puts back the ports that were in place when the command started.
struct PortsInstalled {
    framework::Ports previous = framework::ports();
    explicit PortsInstalled(const framework::Ports& ports) { framework::installPorts(ports); }
    ~PortsInstalled() { framework::installPorts(previous); }
};

}  // namespace

int runCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           bool interactive) {
    auto commands = allCommands();
    std::error_code noFolder;  // a current folder that was removed: "." fails later, plainly
    std::filesystem::path workDir = std::filesystem::current_path(noFolder);
    if (noFolder) workDir = ".";
    bool assumeYes = false;
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--yes") {
            assumeYes = true;
        } else if (arg == "--workdir" && i + 1 < argc) {
            workDir = argv[++i];
        } else if (arg.rfind("--workdir=", 0) == 0) {
            workDir = arg.substr(10);
        } else if (arg == "--version") {
            out << shell::programFileVersion() << "\n";
            return 0;
        } else if (arg == "--help" || arg == "-h") {
            printUsage(out, commands);
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            err << "norvane-cli: unknown option " << arg << "\n";
            printUsage(err, commands);
            return 2;
        } else {
            break;
        }
    }
    if (i >= argc) {
        printUsage(err, commands);
        return 2;
    }
    Command* command = nullptr;
    for (const auto& candidate : commands)
        if (candidate->name() == argv[i]) command = candidate.get();
    if (!command) {
        err << "norvane-cli: unknown command " << argv[i] << "\n";
        printUsage(err, commands);
        return 2;
    }
    std::vector<std::string> args(argv + i + 1, argv + argc);

    framework::ConsoleLine line(err, interactive, interactive ? terminalWidth() : 79);
    framework::ConsolePrompter prompter(err, assumeYes, &line);
    framework::ConsoleProgress progress(line);
    framework::ConsoleStatus status(line);
    framework::ConsoleReport report(out);
    PortsInstalled installed(framework::Ports{&prompter, &progress, &status, nullptr, &report});

    framework::utilities utilities;
    auto startup = shell::runStartupCore(workDir, utilities);
    if (!startup.isOk()) {
        utilities.msgbox(startup.status().message(), framework::msgtype::kSysError);
        return 1;
    }
    // The start-up's hold on the data folder ends with the command.
    struct Presence {
        ~Presence() { shell::releasePresence(); }
    } presence;
    if (command->checksStructure() && !shell::runStructureCheck(*startup, utilities)) {
        err << "norvane-cli: the data structures were not updated (answer with --yes to update "
               "them); "
            << command->name() << " did not run.\n";
        return 1;
    }
    CliContext context{std::move(*startup), out, utilities, &prompter};
    int exitStatus = 1;
    try {
        exitStatus = command->run(context, args);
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
