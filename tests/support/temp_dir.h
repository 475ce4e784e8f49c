#pragma once
// Test helpers shared by every suite.

#include <filesystem>
#include <string>

namespace norvane::testing {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes out of scope.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Writes text to a file, replacing it.
void writeFile(const std::filesystem::path& file, const std::string& text);
// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);
// The repository's top folder (tests/data lives below it).
std::filesystem::path sourceDir();
// tests/data/corpus: files written by other programs, with their licence notes.
std::filesystem::path corpusDir();

}  // namespace norvane::testing
