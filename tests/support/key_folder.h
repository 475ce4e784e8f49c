#pragma once
// The user's key file (platform/secret_box.h) in a folder of the test's own while the object
// lives: XDG_CONFIG_HOME points there and is put back as it was afterwards.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace norvane::testing {

class KeyFolder {
  public:
    explicit KeyFolder(const std::filesystem::path& folder) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~KeyFolder() {
        if (saved_)
            ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    KeyFolder(const KeyFolder&) = delete;
    KeyFolder& operator=(const KeyFolder&) = delete;

  private:
    std::optional<std::string> saved_;
};

}  // namespace norvane::testing
