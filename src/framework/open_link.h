#pragma once
// Handing an address or a document to the operating system's shell, through
// framework::ports()'s ShellPort.

#include <string>

namespace norvane::framework {

// Asks the shell to perform `action` on `target`. An empty target does nothing and returns -1.
// An empty action is "OPEN", an empty folder the system's temporary folder. Returns the shell's
// result: greater than 32 is success.
int gourl(const std::string& target, const std::string& action = "OPEN",
          const std::string& folder = "", const std::string& parameters = "");

}  // namespace norvane::framework
