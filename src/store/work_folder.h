#pragma once
// The working folder: its settings file and its data folder, and the settings the store's callers
// read from that file.

#include <cstdint>
#include <filesystem>
#include <string>

namespace norvane::store {

inline constexpr const char* kSettingsFileName = "norvane.ini";
inline constexpr const char* kDataFolderName = "data";
inline constexpr const char* kConfigSection = "CONFIG";
inline constexpr const char* kMemBufferKey = "MEM_BUFFER";
inline constexpr const char* kImportBufferKey = "IMPORT_BUFFER";
inline constexpr const char* kDefaultMemBuffer = "335544320";

// The files of a working folder.
struct WorkFolder {
    std::filesystem::path root;
    std::filesystem::path settingsFile() const { return root / kSettingsFileName; }
    std::filesystem::path dataDir() const { return root / kDataFolderName; }
};

// The number a settings value stands for: its leading digits after blanks; 0 when there are none.
std::int64_t settingNumber(const std::string& text);

}  // namespace norvane::store
