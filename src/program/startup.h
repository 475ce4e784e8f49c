#pragma once
// The start-up steps that need no screen: the settings file and the engine's memory caps, the
// program's executable, the data folder and the system record, and the start-up environment.
// The desktop program runs them before its splash screen; norvane-cli before every command.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "framework/utilities.h"
#include "platform/status.h"
#include "store/environment.h"
#include "store/memory_limits.h"
#include "store/upgrade.h"
#include "store/value.h"
#include "store/work_folder.h"

namespace norvane::program {

using store::kConfigSection;
using store::kDataFolderName;
using store::kDefaultMemBuffer;
using store::kImportBufferKey;
using store::kMemBufferKey;
using store::kSettingsFileName;
using store::settingNumber;
using store::WorkFolder;

struct StartupState {
    WorkFolder folder;
    store::MemoryLimits limits;
    bool systemRecordExisted = false;
    store::Environment environment;
    bool upgradeDeclined = false;  // the structure check's update was answered No
};

// The program's hold on its data folder: the container held shared for the program's life, so
// that the repair tools and the upgrade of other users see that this one has the program open.
// The start-up takes it; holdPresence() takes it anew after the container was replaced (an
// upgrade, a re-creation of the whole database); releasePresence() lets go.
Status holdPresence(const std::filesystem::path& dataDir);
void releasePresence();

// Runs the start-up's screenless steps in `workDir`, in this order: creates the settings file
// with MEM_BUFFER when it is missing (an existing file is never rewritten; a file that cannot be
// created shows its message and the start-up goes on with the default caps); caps the engine's
// memory from MEM_BUFFER; sets the program-wide executable; puts back the data folder of an
// upgrade that a crash cut short; creates a data folder that does not exist yet with the
// container and all eight tables, and the version file with the program's version; holds the
// data folder shared for the program's life (this fails while a repair tool holds it); makes sure
// the system record exists; and applies the start-up environment. Fails when the data folder cannot
// be made or read.
//
// Before it touches the data, it points the process's store (store/store_address.h) at the store
// that the settings file's [Database] section names, or at `database` when that is given (the
// command line's --database: "sqlite" or a PostgreSQL connection); a setting that cannot be used
// (an unknown engine, a password in the connection) fails the start-up with its message.
Result<StartupState> runStartupCore(const std::filesystem::path& workDir,
                                    framework::utilities& utilities,
                                    std::string_view database = {});

// The structure check of the start-up (`dbc_convert`) for the working folder: true when the data
// may be used; false when the program must end (the message has been shown). After an upgrade
// the start-up's hold on the data folder moves to the new one.
bool runStructureCheck(StartupState& state, framework::utilities& utilities,
                       const store::UpgradeOptions& options = {});

// What the start-up checks after its screenless steps (runStartupChecks).
struct StartupChecks {
    // The structure check: every start of the desktop program and every command that opens the
    // data.
    bool structure = true;
    // The compliance alerts (national list, subscription, state lists, exemptions), shown through
    // these utilities at `now` (else the clock's moment when they run); none when null (the
    // command line raises them by a command of their own).
    framework::utilities* alerts = nullptr;
    std::optional<store::DateTime> now;
};

// The start-up sequence after runStartupCore, in this order: the structure check when asked for;
// the default states of the state list (stateupdate; a failure is shown and the start goes on);
// the compliance alerts when asked for. False when the program (or the command) must end because
// the structure check refused the data (its message has been shown): the later steps do not run.
bool runStartupChecks(StartupState& state, framework::utilities& utilities,
                      const StartupChecks& checks);

// The program's file version, as the version file records it.
std::string programFileVersion();

// The program-wide executable whose version record the screens show.
const std::filesystem::path& programExecutable();
void setProgramExecutable(const std::filesystem::path& file);

}  // namespace norvane::program
