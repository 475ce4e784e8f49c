#pragma once
// The files shipped beside the program (the description file, the maker's details), for the
// logic that reads them without a screen.

#include <filesystem>
#include <string>
#include <string_view>

namespace norvane::program {

// `name` in the working folder's resources/ folder (a copy there overrides), else in the
// installed share/norvane/resources beside the executable's bin/ folder, else in the source
// tree's resources/ (a program run from its build folder). Empty when none holds it.
std::filesystem::path shippedFile(std::string_view name, const std::filesystem::path& workDir);

// The support telephone number of the maker's details ("(503) 555-0142"); empty when unknown.
std::string supportPhone(const std::filesystem::path& workDir);

}  // namespace norvane::program
