/*
 * Reads and writes single settings entries through the platform's ini functions and turns a failed
 * write into a message box. ini_read reports nothing to the user, while ini_write shows one box
 * per failure before it returns false, so callers need not show another.
 */
#include "framework/settings_file.h"

#include <system_error>

#include "framework/utilities.h"
#include "platform/ini_file.h"

namespace norvane::framework {
namespace {

std::string fullPath(const std::filesystem::path& file) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(file, ec);
    return (ec ? file : absolute.lexically_normal()).string();
}

}  // namespace

std::string ini_read(const std::string& section, const std::string& entry,
                     const std::filesystem::path& file) {
    return platform::iniRead(file, section, entry);
}

bool ini_write(const std::string& section, const std::string& entry, const std::string& value,
               const std::filesystem::path& file) {
    std::error_code ec;
    // Has to be asked before the write, since the write may itself create the file.
    bool existed = std::filesystem::exists(file, ec);
    Status status = platform::iniWrite(file, section, entry, value);
    if (status.isOk()) return true;
    // A file that was absent before and is still absent after an Io failure could not be created.
    // If it was there before, has appeared since, or failed with another code, the second message
    // gives the reason from the status.
    if (!existed && status.code() == Status::Code::Io && !std::filesystem::exists(file, ec)) {
        utilities().msgbox(
            "Unable to create file: \r" + fullPath(file) + "\r\rPlease contact technical support!",
            msgtype::kFatalError);
    } else {
        utilities().msgbox("Unable to write file: \r" + fullPath(file) + "\r\r" + status.message() +
                               "\r\rPlease contact technical support!",
                           msgtype::kFatalError);
    }
    return false;
}

}  // namespace norvane::framework
