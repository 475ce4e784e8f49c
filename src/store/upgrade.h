#pragma once
// The upgrade of the data folder to the tables of this version, and the version file that says
// which version the data has.
//
// Design. The upgrade never has a moment without a whole data folder:
//   1. every table of the data folder is held for exclusive use (another user of the program
//      holds the container shared, which stops the upgrade before anything changes);
//   2. every file of the data folder is copied into the backup folder `bkup` (each through a
//      temporary name, so that an older backup file is replaced only by a whole new one);
//   3. a new database is built in a temporary folder of the working folder,
//      `data-upgrade-<id>.new`, and the old records are carried into it by field name (new fields
//      blank, old fields dropped, records marked deleted left behind); DNCDATA's keys are built
//      anew; everything is committed and synced;
//   4. the finished folder is renamed `data-upgrade-<id>.ready`;
//   5. the data folder and the ready folder change places in one rename where the file system
//      can (Linux renameat2 RENAME_EXCHANGE); elsewhere the data folder is renamed
//      `data-upgrade-<id>.old` and the ready folder renamed into its place;
//   6. the old folder is removed.
// A crash at any step leaves either the old data folder or, after step 5, the new one.
// recoverUpgrade(), which the start-up runs before it looks at the data folder, finishes what a
// crash cut short between the two renames of the fallback (the ready folder goes into place) and
// removes the leftovers of every other step.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "store/status_report.h"

namespace norvane::store {

inline constexpr const char* kVersionFileName = "vyx_ver.gid";
inline constexpr const char* kBackupFolderName = "bkup";

// The points between the upgrade's steps, for tests that cut it short there.
enum class UpgradeStep {
    Held,       // the tables are held; nothing has changed
    BackingUp,  // the first file has been copied into bkup
    BackedUp,   // bkup is complete
    Built,      // the empty database stands in the temporary folder
    Carrying,   // the first table has been carried (not yet committed)
    Carried,    // every table is carried and committed
    Ready,      // the temporary folder is renamed ready
    Swapped,    // the data folder has moved aside (and, by exchange, the new one is in place)
    Placed,     // the new folder is the data folder; the old one still exists
    Done,       // the old folder is removed
};

struct UpgradeOptions {
    // Called at each step; a test may end the process there.
    std::function<void(UpgradeStep)> onStep;
    // False: always the two renames of the fallback, never the exchange.
    bool exchangeRename = true;
    // Shows each step of the work.
    StatusReport report;
};

// The upgrade (`updatedbc`): backs up the data folder of `workDir` into bkup, builds and fills a
// new database and puts it in place of the data folder (the design above). Each step is shown
// through `options.report`. A failure leaves the data folder as it was and says what went wrong.
// The answer of the upgrade on a database server, which this version cannot yet carry.
inline constexpr std::string_view kNoUpgradeOnServer =
    "The data of a PostgreSQL database cannot be upgraded by this version of the program.\rMove "
    "the data to the SQLite files of a data folder, upgrade them there and move them back.";
Status updatedbc(const std::filesystem::path& workDir, const UpgradeOptions& options = {});

// Replaces the whole database of the data folder `dataDir` by a new, empty one (the container and
// the seven tables) the way the upgrade replaces it: built in `data-recreate-<id>.new` beside it,
// synced, and put in place by steps 4 to 6 of the design above, every table held for exclusive
// use meanwhile. Other files of the data folder are kept. A failure or a crash leaves either the
// old database whole or the new one, never a mix.
Status recreateDatabase(const std::filesystem::path& dataDir, const UpgradeOptions& options = {});

// Puts a data folder back in place when a crash left none, and removes the temporary folders of
// an upgrade or a re-creation that did not finish. Returns a note of what it put in place, empty
// when nothing.
Result<std::string> recoverUpgrade(const std::filesystem::path& workDir);

// Writes the version file of a working folder anew: the version and a line end.
Status writeVersionFile(const std::filesystem::path& workDir, const std::string& version);

}  // namespace norvane::store
