#include "platform/private_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace norvane::platform {

Status createPrivateFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(folder, ec)) return Status::ok();
    NORVANE_RETURN_IF_ERROR(createPrivateFolder(folder.parent_path()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return Status::io("The folder " + folder.string() +
                          " cannot be created: " + std::strerror(errno));
    return Status::ok();
}

}  // namespace norvane::platform
