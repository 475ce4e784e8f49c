#include "framework/widgets/qt_shell_port.h"

#include <QDesktopServices>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "platform/shell_open.h"
#include "platform/text.h"

namespace norvane::framework {
namespace {

// An address rather than a file: a scheme ("https:", "mailto:") or a "www." name.
bool isAddress(const std::string& target) {
    if (platform::upper(target.substr(0, 4)) == "WWW.") return true;
    auto colon = target.find(':');
    if (colon == std::string::npos || colon < 2) return false;  // "C:" is no scheme
    for (std::size_t i = 0; i < colon; ++i) {
        char c = target[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                  (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) return false;
    }
    return true;
}

bool isExecutableFile(const std::filesystem::path& file) {
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    using std::filesystem::perms;
    return !ec && std::filesystem::is_regular_file(status) &&
           (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) !=
               perms::none;
}

}  // namespace

int QtShellPort::open(const ShellRequest& request) {
    std::string action = platform::upper(request.action);
    if (!action.empty() && action != "OPEN" && action != "EXPLORE")
        return platform::shell_result::kNoAssociation;
    if (request.target.empty()) return platform::shell_result::kFileNotFound;

    if (isAddress(request.target)) {
        QUrl url = QUrl::fromUserInput(QString::fromStdString(request.target));
        return QDesktopServices::openUrl(url) ? platform::shell_result::kOk
                                              : platform::shell_result::kNoAssociation;
    }

    std::filesystem::path file = request.target;
    std::error_code ec;
    if (file.is_relative()) {
        std::filesystem::path inFolder =
            request.folder.empty() ? file : std::filesystem::path(request.folder) / file;
        file =
            std::filesystem::exists(inFolder, ec) ? inFolder : std::filesystem::absolute(file, ec);
    }
    if (!std::filesystem::exists(file, ec)) {
        return std::filesystem::exists(file.parent_path(), ec)
                   ? platform::shell_result::kFileNotFound
                   : platform::shell_result::kPathNotFound;
    }
    // A program is started itself, with its parameters and working folder.
    if (isExecutableFile(file))
        return platform::shellOpen("OPEN", file.string(), request.parameters, request.folder);
    QUrl url =
        QUrl::fromLocalFile(QString::fromStdString(std::filesystem::absolute(file, ec).string()));
    return QDesktopServices::openUrl(url) ? platform::shell_result::kOk
                                          : platform::shell_result::kNoAssociation;
}

}  // namespace norvane::framework
