/*
 * Compares the first line of the version file with the program's version and, when they differ,
 * asks the person, upgrades the data folder and writes the new version. The version is written
 * only after the upgrade has succeeded, so a declined or failed one is offered again at the next
 * check. The upgrade itself runs through upgradeRecorded, which puts an audit entry around it when
 * there is a data folder.
 */
#include "program/structure_check.h"

#include "audit/audit_log.h"
#include "store/work_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include <fmt/format.h>

#include "framework/ports.h"
#include "program/status_messages.h"

namespace norvane::program {

namespace fs = std::filesystem;

bool dbc_convert(const ConvertSettings& settings, framework::utilities& utilities) {
    const fs::path file = settings.workDir / store::kVersionFileName;
    const std::string support =
        "Make a note of the error above and contact Technical Support: " + settings.supportPhone;
    // A missing file is created empty, which then reads as a version mismatch. Asking for write
    // access as well makes a file that may not be written fail here, before any upgrade starts.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        utilities.msgbox(fmt::format("Unable to open Version File!\r\rError: {}\r\r{}",
                                     std::strerror(errno), support),
                         framework::msgtype::kFatalError);
        return false;
    }
    std::string content;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
        // Only the first line matters, so reading stops at the first newline, even if it arrives
        // in a later block.
        if (content.find('\n') != std::string::npos) break;
    }
    ::close(fd);
    std::string_view firstLine = content;
    // Cutting at "\r" too lets a file with Windows line ends match: " 2.1 \r\n" comes down to
    // "2.1" after the trimming below.
    firstLine = firstLine.substr(0, firstLine.find_first_of("\r\n"));
    while (!firstLine.empty() && (firstLine.front() == ' ' || firstLine.front() == '\t'))
        firstLine.remove_prefix(1);
    while (!firstLine.empty() && (firstLine.back() == ' ' || firstLine.back() == '\t'))
        firstLine.remove_suffix(1);
    if (firstLine == settings.programVersion) return true;

    int answer = utilities.messagebox(
        "Application version change detected...\r\rNorvane needs to update data "
        "structures...\r\rProceed with update?",
        "Version Mis-Match!", framework::box::kYesNo, framework::box::kIconQuestion);
    // Set only once the question has been asked. The earlier returns leave the caller's flag
    // alone, so the caller must give it a starting value.
    if (settings.declined) *settings.declined = answer != framework::box::kAnswerYes;
    if (answer != framework::box::kAnswerYes) return false;

    // A copy, because the settings are const and the report may have to be filled in.
    store::UpgradeOptions upgrade = settings.upgrade;
    if (!upgrade.report.show) upgrade.report = statusMessages();
    Status upgraded = upgradeRecorded(settings.workDir, upgrade);
    // Ends the status message on success and failure alike, before a message box can appear.
    upgrade.report.done();
    if (!upgraded.isOk()) {
        utilities.msgbox(fmt::format("The data structures could not be updated:\r{}\r\rThe data "
                                     "folder is as it was before the update.",
                                     upgraded.message()),
                         framework::msgtype::kSysError);
        return false;
    }
    // If this write fails the upgrade stays done, but the result is false and the next check finds
    // the old version again.
    Status written = store::writeVersionFile(settings.workDir, settings.programVersion);
    if (!written.isOk()) {
        utilities.msgbox(fmt::format("Unable to update Version File!\r\rError: {}\r\r{}",
                                     written.message(), support),
                         framework::msgtype::kFatalError);
        return false;
    }
    return true;
}

Status upgradeRecorded(const std::filesystem::path& workDir, const store::UpgradeOptions& options) {
    const std::filesystem::path dataDir = workDir / store::kDataFolderName;
    std::error_code ec;
    // Without a data folder there is nothing to upgrade, nor a log to write in.
    if (!std::filesystem::is_directory(dataDir, ec)) return store::updatedbc(workDir, options);
    // Begun before the data is touched: if the entry cannot be written, the upgrade does not run.
    auto entry = audit::Operation::begin(dataDir, "upgrade", audit::Json::object());
    if (!entry.isOk()) return entry.status();
    // The started entry is carried into the new data folder, where the completion follows it.
    Status upgraded = store::updatedbc(workDir, options);
    (void)(upgraded.isOk() ? entry->finish() : entry->fail(upgraded.message()));
    // The upgrade's own result is returned; a failure to write the closing audit entry does not
    // change it.
    return upgraded;
}

}  // namespace norvane::program
