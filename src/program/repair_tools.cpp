/*
 * Runs the repair screen's tools against the data folder and reports their outcome through message
 * boxes or the screen's callbacks. The tools that work on the database directly first acquire a
 * DatabaseHold, and give up with a message when it is refused. Where the hold is released differs
 * from tool to tool, depending on what still has to happen under it. Re-creation goes through a
 * wrapper that brackets the work with an audit entry.
 */
#include "program/repair_tools.h"

#include "audit/audit_log.h"

#include <fstream>

#include "framework/open_link.h"
#include "framework/ports.h"
#include "platform/ini_file.h"
#include "platform/text.h"
#include "program/maintenance.h"
#include "program/shipped_files.h"
#include "program/status_messages.h"
#include "store/record_helpers.h"
#include "store/repair.h"
#include "store/structure_update.h"
#include "store/value.h"

namespace norvane::program {

std::string remoteSupportAddress(const std::filesystem::path& workDir) {
    auto file = shippedFile("maker.ini", workDir);
    return file.empty() ? std::string() : platform::iniRead(file, "MAKER", "RemoteSupportAddress");
}

// The folder is kept by value but the utilities by reference, so that object must outlive this
// one.
RepairTools::RepairTools(WorkFolder folder, framework::utilities& utilities)
    : folder_(std::move(folder)), utilities_(utilities) {}

std::vector<std::string> RepairTools::objects() const {
    return store::repairObjects();
}

// The result tells the screen whether it may close, not whether the tool succeeded: a failed
// validation still gives true, and only a re-creation without a chosen item gives false.
bool RepairTools::run(Tool tool, const std::string& item, const RepairViews& views) {
    switch (tool) {
        case Tool::Validate:
            validate(views);
            return true;
        case Tool::RebuildIndexes:
            rebuildIndexes(views);
            return true;
        case Tool::ImportExport:
            if (views.openImportExport) views.openImportExport();
            return true;
        case Tool::UpdateStructure:
            updateStructure();
            return true;
        case Tool::Recreate:
            return recreate(item);
    }
    return true;
}

void RepairTools::validate(const RepairViews& views) {
    auto held = store::DatabaseHold::acquire(folder_.dataDir());
    if (!held.isOk()) {
        utilities_.msgbox(store::kNotExclusive, framework::msgtype::kSysInfo);
        return;
    }
    const auto report = folder_.root / store::kValidationReportName;
    std::error_code ec;
    // Clears a report left from an earlier run; the error code keeps a missing file from throwing.
    std::filesystem::remove(report, ec);
    // A placeholder only, overwritten by the validation below; it is declared out here because the
    // result is needed after the status display is cleared.
    Result<store::Validation> found = Status::error("");
    {
        framework::ports().status->show("VALIDATING NORVANE DATABASE");
        found = store::validateDatabase(folder_.dataDir());
        if (found.isOk()) {
            // The stream closes at the end of this block, so the report is fully written before
            // the viewer opens it.
            std::ofstream out(report, std::ios::binary | std::ios::trunc);
            out << found->report;
        }
        framework::ports().status->clear();
    }
    if (!found.isOk()) {
        utilities_.msgbox("The database cannot be validated:\r" + found.status().message(),
                          framework::msgtype::kSysError);
        return;
    }
    // Lets go of the database before the viewer opens, so it is not held for as long as someone
    // reads the report.
    held->release();
    if (views.showText) views.showText(report, "Validation Results:");
    // The viewer has to be modal: the file is deleted as soon as the callback returns.
    std::filesystem::remove(report, ec);
}

void RepairTools::rebuildIndexes(const RepairViews& views) {
    auto held = store::DatabaseHold::acquire(folder_.dataDir());
    if (!held.isOk()) {
        utilities_.msgbox(store::kNotExclusive, framework::msgtype::kSysInfo);
        return;
    }
    auto failed = store::rebuildIndexes(folder_.dataDir(), {}, [&](const std::string& note) {
        if (views.note) views.note(note);
    });
    // Called after success and failure alike, so the notes window is closed before an error
    // message appears.
    if (views.notesDone) views.notesDone();
    if (!failed.isOk())
        utilities_.msgbox("The indexes cannot be rebuilt:\r" + failed.status().message(),
                          framework::msgtype::kSysError);
}

void RepairTools::updateStructure() {
    auto held = store::DatabaseHold::acquire(folder_.dataDir());
    if (!held.isOk()) {
        utilities_.msgbox(store::kNotExclusive, framework::msgtype::kSysInfo);
        return;
    }
    // Must run while the hold is in force, as updateStructureFromDescription takes none itself.
    auto update = updateStructureFromDescription(folder_);
    held->release();
    if (!update.isOk()) {
        utilities_.msgbox("The structure cannot be updated:\r" + update.status().message(),
                          framework::msgtype::kSysError);
        return;
    }
    utilities_.msgbox(store::structureUpdateMessage(*update), framework::msgtype::kSysInfo);
}

bool RepairTools::recreate(const std::string& item) {
    if (item.empty()) {
        utilities_.msgbox("Select the file to re-create in the list...",
                          framework::msgtype::kDataError);
        return false;
    }
    // Any answer but Yes ends here with true, so declining does not keep the screen open the way a
    // missing choice does.
    if (utilities_.msgbox(kRecreateQuestion, framework::msgtype::kBiggerQuestion) !=
        framework::box::kAnswerYes)
        return true;
    auto held = store::DatabaseHold::acquire(folder_.dataDir());
    if (!held.isOk()) {
        utilities_.msgbox(store::kNotExclusive, framework::msgtype::kSysInfo);
        return true;
    }
    Status made = recreateRecorded(item, folder_.dataDir(), statusMessages());
    // Released before the messages and before the follow-up steps below, which work on the data
    // folder without this hold.
    held->release();
    if (!made.isOk()) {
        utilities_.msgbox("The file cannot be re-created:\r" + made.message(),
                          framework::msgtype::kSysError);
        return true;
    }
    // A whole new database has a new container: this program holds that one now.
    if (platform::trim(item) == "<<< Create All >>>") (void)holdPresence(folder_.dataDir());
    // The program relies on the system record; a new SYSTEM table gets it at once.
    auto system = store::checksys(folder_.dataDir(), statusMessages());
    if (!system.isOk()) utilities_.msgbox(system.status().message(), framework::msgtype::kSysError);
    return true;
}

void RepairTools::remoteSupport() {
    framework::gourl(remoteSupportAddress(folder_.root));
}

// The audit entry is opened first, and if that fails nothing is re-created. Afterwards it is
// closed as finished or failed; the outcome of closing it is ignored, so the caller gets the
// result of the re-creation itself.
Status recreateRecorded(const std::string& item, const std::filesystem::path& dataDir,
                        const store::StatusReport& report) {
    auto entry = audit::Operation::begin(dataDir, "re-creation", {{"options", {{"object", item}}}});
    if (!entry.isOk()) return entry.status();
    Status made = store::recreateObject(item, dataDir, report);
    (void)(made.isOk() ? entry->finish() : entry->fail(made.message()));
    return made;
}

}  // namespace norvane::program
