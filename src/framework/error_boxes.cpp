/*
 * Turns error numbers into OK boxes shown through utilities(): errchk asks the platform layer for
 * the latest file error and stays silent on zero, while errhandler shows whatever number its
 * caller passes.
 */
#include "framework/error_boxes.h"

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "framework/utilities.h"
#include "platform/low_level_file.h"

namespace norvane::framework {
namespace {

// What the file errors are called in errchk's title.
std::string_view fileErrorText(int error) {
    switch (error) {
        case 2:
            return "File not found";
        case 4:
            return "Too many files open (out of handles)";
        case 5:
            return "Access denied";
        case 6:
            return "Invalid file handle given";
        case 8:
            return "Out of memory";
        case 25:
            return "Seek error (cannot seek before the start of a file!)";
        case 29:
            return "Disk full";
        case 31:
            return "General Failure";
        default:
            // A number outside the table leaves the title text empty; the box's text still carries
            // the number.
            return "";
    }
}

}  // namespace

bool errchk() {
    // Read once, so that the number tested, the number shown and the title agree: 5 gives "#    5"
    // under "Access denied".
    int error = platform::lastFileError();
    if (error == 0) return false;
    utilities().messagebox(fmt::format("Read/Write Operation Failed...#{:>5}", error),
                           std::string(fileErrorText(error)), box::kOk, box::kIconStop);
    return true;
}

void errhandler(int number) {
    utilities().messagebox(fmt::format("Error #: {:>5}", number), "Application Error!", box::kOk,
                           box::kIconExclamation);
}

}  // namespace norvane::framework
