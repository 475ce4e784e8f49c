#pragma once
// The desktop program's command line, after Qt has taken the arguments it knows (-platform and
// the like): norvane [--workdir DIR | DIR]. Declared with CLI11, so that `norvane --help` and the
// manual page norvane(1) list the same options.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/status.h"

namespace CLI {
class App;
}

namespace norvane::app {

struct DesktopArguments {
    std::string workDir;  // --workdir DIR
    std::string folder;   // DIR
};

// The parser of the program's arguments, bound to `into`.
std::unique_ptr<CLI::App> desktopParser(DesktopArguments& into);

// The working folder when none is given: Norvane in the user's home ($HOME, else the password
// database's home folder); empty when neither names one.
std::filesystem::path defaultWorkFolder();

// The working folder the arguments name, or the default one, made (readable by the user alone)
// when it is missing. A folder that is named must exist already: a mistyped name is an error, not
// a new empty database.
Result<std::filesystem::path> chooseWorkFolder(const DesktopArguments& given);

}  // namespace norvane::app
