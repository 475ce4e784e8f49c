/*
 * Fills in the defaults of a shell request, treating whitespace alone as empty, and passes it to
 * the installed shell port.
 */
#include "framework/open_link.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "framework/ports.h"
#include "platform/text.h"

namespace norvane::framework {
namespace {

bool blank(std::string_view s) {
    return platform::trim(s, " \t\r\n").empty();
}

}  // namespace

int gourl(const std::string& target, const std::string& action, const std::string& folder,
          const std::string& parameters) {
    // Being below 33, -1 reads as a failure to callers that test the shell's result.
    if (blank(target)) return -1;
    ShellRequest request;
    request.target = target;
    request.action = blank(action) ? "OPEN" : action;
    request.folder = folder;
    if (blank(folder)) {
        std::error_code ec;
        // If no temporary folder can be determined, the path comes back empty and the request
        // still goes out, with an empty folder.
        request.folder = std::filesystem::temp_directory_path(ec).string();
    }
    request.parameters = parameters;
    return ports().shell->open(request);
}

}  // namespace norvane::framework
