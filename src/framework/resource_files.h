#pragma once
// The program's shipped files (file types, the report table and layouts, pictures, cursors, the
// maker's contact lines): one finder for the desktop program, norvane-cli and the tests.
//
// A file is looked for, one file at a time, in this order:
//   1. the folder set with setResourceFolder() (tests);
//   2. the working folder itself, where a user puts filetypes.txt or repttable.txt of their own;
//   3. resources/ in the working folder: a copy there overrides the shipped one as well;
//   4. the source tree's resources/, when the executable runs from the build tree it was built in;
//   5. share/norvane/resources under the install prefix, the folder above the executable's bin/.
// Nothing needs to be linked or copied into a working folder.

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace norvane::framework {

// The folders looked in for a shipped file, in the order above: the one place that order is kept.
// An empty `executable` stands for the running one.
std::vector<std::filesystem::path> resourceFolders(const std::filesystem::path& workFolder,
                                                   const std::filesystem::path& executable);

// `name` in the first of resourceFolders() that holds it as a regular file; NotFound naming every
// folder looked in when none does.
Result<std::filesystem::path> findResource(std::string_view name,
                                           const std::filesystem::path& workFolder,
                                           const std::filesystem::path& executable);

// findResource() for the current folder (the desktop program works in its working folder) and the
// running executable; an empty path when the file is nowhere.
std::filesystem::path resourceFile(std::string_view name);

// A folder looked in before all others; an empty path takes it away again (tests).
void setResourceFolder(const std::filesystem::path& folder);

// The running executable (/proc/self/exe); empty when the system does not say.
std::filesystem::path runningExecutable();

}  // namespace norvane::framework
