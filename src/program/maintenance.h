#pragma once
// What the repair screen and norvane-cli share beyond the store's repair tools: the question
// before a re-creation and the structure update from the description file.

#include <filesystem>

#include "platform/status.h"
#include "program/startup.h"
#include "store/structure_update.h"

namespace norvane::program {

inline constexpr const char* kRecreateQuestion =
    "This process will destroy the existing file and\rrecreate the file from scratch. Current "
    "data in\rthe file will be lost!\r\rAre you sure you want to do this?";

// The description file: norvane.drf in the working folder, else the shipped one.
std::filesystem::path descriptionFile(const std::filesystem::path& workDir);

// Reads the description file and brings the table files of the working folder's data folder up
// to it (the caller holds the database for exclusive use).
Result<store::StructureUpdate> updateStructureFromDescription(const WorkFolder& folder);

}  // namespace norvane::program
