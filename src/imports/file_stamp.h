#pragma once
// The last-update stamp of an imported file: its last-modified date and time, in local time.

#include <ctime>
#include <filesystem>

#include "platform/status.h"
#include "store/value.h"

namespace norvane::imports {

Result<store::DateTime> fileStamp(const std::filesystem::path& file);

}  // namespace norvane::imports
