#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace norvane::cli {

class Command;

// What norvane-cli's own options, before the command, say.
struct ProgramOptions {
    std::string workDir;   // empty: the current folder
    std::string database;  // empty: the settings file's store
    bool assumeYes = false;
    bool version = false;
};

// The parser of norvane-cli's own options, bound to `into`; the command and its arguments are
// left to the command. Its help lists `commands`, which must outlive it. The manual page and the
// shell completion are written from the same parser.
std::unique_ptr<CLI::App> programParser(ProgramOptions& into,
                                        const std::vector<std::unique_ptr<Command>>& commands);

// norvane-cli [--workdir DIR] [--database CONNINFO] [--yes] COMMAND ...: installs the terminal's
// message, progress and status ports (on `err`), runs the start-up's screenless steps in the
// working folder (the current folder unless --workdir names one) and then the command. Returns the
// exit status: 0 on success, 1 when an error was reported, 2 for a usage error. `interactive` tells
// whether `err` is a terminal, where progress bars are drawn.
int runCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           bool interactive = false);

// The same over the commands given instead of norvane-cli's own.
int runCli(std::vector<std::unique_ptr<Command>> commands, int argc, const char* const* argv,
           std::ostream& out, std::ostream& err, bool interactive = false);

}  // namespace norvane::cli
