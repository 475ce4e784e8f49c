#pragma once

#include <filesystem>

#include "platform/status.h"

namespace norvane::platform {

// Creates `folder` and its missing parents with mode 0700 (readable by the user alone), so that
// what the program keeps in a folder it makes stays private unless the user shares the folder on
// purpose. Folders that exist already keep their permissions.
Status createPrivateFolder(const std::filesystem::path& folder);

}  // namespace norvane::platform
