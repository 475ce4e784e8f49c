#include "imports/file_stamp.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include <fmt/format.h>

#include "framework/clock.h"

namespace norvane::imports {

Result<store::DateTime> fileStamp(const std::filesystem::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0)
        return Status::io(
            fmt::format("The time of {} cannot be read: {}", file.string(), std::strerror(errno)));
    return framework::localDateTime(info.st_mtime);
}

}  // namespace norvane::imports
