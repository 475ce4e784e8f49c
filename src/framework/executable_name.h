#pragma once
// Finding the program's executable by the file description its version record gives
// (platform/version_record.h).

#include <filesystem>
#include <optional>
#include <string>

namespace norvane::framework {

// The name of the first executable (a regular file with an execute bit) in `folder` (empty: the
// current folder), in the order the folder lists them, whose version record gives this file
// description (both trimmed and upper-cased); nothing when none does.
std::optional<std::string> getexename(const std::string& description = "MAIN PROGRAM",
                                      const std::filesystem::path& folder = {});

}  // namespace norvane::framework
