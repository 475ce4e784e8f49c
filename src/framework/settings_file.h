#pragma once
// The settings file (norvane.ini) as the program reads and writes it: one entry at a time, a
// write that fails shown as a FATALERROR message through the message box service.

#include <filesystem>
#include <string>

namespace norvane::framework {

// The entry's value in the section of the settings file (at most 254 characters), or empty when
// the file, the section or the entry is missing.
std::string ini_read(const std::string& section, const std::string& entry,
                     const std::filesystem::path& file);

// Writes the entry into its section of the settings file, creating the file when missing. A file
// that cannot be created shows the FATALERROR message naming its full path and returns false
// without writing; a write that fails shows a FATALERROR message with the reason and returns
// false as well. Returns true once written.
bool ini_write(const std::string& section, const std::string& entry, const std::string& value,
               const std::filesystem::path& file);

}  // namespace norvane::framework
