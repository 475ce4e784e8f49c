#pragma once
// The structure check: whether the data folder has the tables of this version, and the upgrade
// when it has not and the person agrees.

#include <filesystem>
#include <string>

#include "framework/utilities.h"
#include "store/upgrade.h"

namespace norvane::program {

struct ConvertSettings {
    std::filesystem::path workDir;
    std::string programVersion;  // the program's file version
    std::string supportPhone;    // shown in the version file messages
    store::UpgradeOptions upgrade;
    bool* declined = nullptr;  // when given, set to whether the person answered No to the update
};

// The structure check (`dbc_convert`): true when the data may be used, because the version file
// names the program's version (blanks around it ignored) or because the person agreed to the
// upgrade, it ran and the version file now names the version. False, with the message shown,
// when the version file cannot be opened, created or updated, when the person declines (a
// version file that was missing stays behind empty), or when the upgrade failed. The upgrade's
// steps are shown as the status message, unless `settings.upgrade` brings its own report.
bool dbc_convert(const ConvertSettings& settings, framework::utilities& utilities);

// The upgrade of the data folder (store::updatedbc), recorded in the audit log.
Status upgradeRecorded(const std::filesystem::path& workDir, const store::UpgradeOptions& options);

}  // namespace norvane::program
