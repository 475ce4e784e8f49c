#include "cli/cli.h"

#include <filesystem>
#include <string>
#include <vector>

#include "cli/command.h"
#include "framework/console_ports.h"
#include "framework/ports.h"
#include "imports/state_list.h"

namespace norvane::cli {
namespace {

void printUsage(std::ostream& err, const std::vector<std::unique_ptr<Command>>& commands) {
    err << "usage: norvane-cli [--workdir DIR] [--yes] COMMAND ...\n\n"
           "  --workdir DIR  the working folder (default: the current folder)\n"
           "  --yes          answer Yes to every question\n\ncommands:\n";
    // A usage line is "ARGUMENTS  what it does": the description goes on a line of its own.
    for (const auto& command : commands) {
        std::string_view usage = command->usage();
        std::size_t gap = usage.find("  ");
        std::size_t text = gap == std::string_view::npos ? gap : usage.find_first_not_of(' ', gap);
        err << "  " << usage.substr(0, gap) << "\n";
        if (text != std::string_view::npos) err << "      " << usage.substr(text) << "\n";
    }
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
    std::filesystem::path workDir = std::filesystem::current_path();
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

    framework::ConsolePrompter prompter(err, assumeYes);
    framework::ConsoleProgress progress(err, interactive);
    framework::ConsoleStatus status(err, interactive);
    PortsInstalled installed(framework::Ports{&prompter, &progress, &status});

    framework::utilities utilities;
    auto startup = shell::runStartupCore(workDir, utilities);
    if (!startup.isOk()) {
        utilities.msgbox(startup.status().message(), "SYSERROR");
        return 1;
    }
    // The state list holds the default states (stateupdate), after the structure check.
    if (Status seeded = imports::stateupdate(startup->folder.dataDir()); !seeded.isOk())
        utilities.msgbox("The state list cannot be completed:\r" + seeded.message(), "SYSERROR");
    CliContext context{std::move(*startup), out, utilities};
    int exitStatus = command->run(context, args);
    if (exitStatus == 0 && prompter.errorShown()) exitStatus = 1;
    return exitStatus;
}

}  // namespace norvane::cli
