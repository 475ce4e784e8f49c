#pragma once
// The repair tools over a data folder: holding the whole database for exclusive use, validating
// it, re-indexing every table and re-creating one table or all of them. The repair screen and
// norvane-cli call them; the structure update lives in structure_update.h.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/table_lock.h"
#include "store/status_report.h"

namespace norvane::store {

inline constexpr const char* kValidationReportName = "valdbc.txt";
inline constexpr const char* kNotExclusive =
    "Unable to open database exclusively.\r\rPlease ask all users to exit the program and try "
    "again.";

// The container and every table file of the data folder held for exclusive use (on a database
// server, the database itself). Fails (Busy) while another process has the program open or holds
// a table; this process's own handles do not count.
class DatabaseHold {
  public:
    static Result<DatabaseHold> acquire(const std::filesystem::path& dataDir);
    DatabaseHold() = default;
    void release() {
        locks_.clear();
        seats_.reset();
    }

  private:
    std::vector<platform::TableLock> locks_;
    std::shared_ptr<void> seats_;  // the other seats of a database server kept out
};

struct Validation {
    std::string report;  // the findings, one per line
    int problems = 0;
};

// Checks the database of a data folder: the container opens, passes SQLite's integrity check
// and registers the eight tables; each table file is there, opens and passes the integrity check;
// each table has the fields (type, width), the record number and deletion mark and the indexes of
// its definition; DNCDATA's blocks, copies and change runs decode and its counts agree with its
// numbers; ACSTATS counts for each area code what DNCDATA holds. Changes nothing.
Result<Validation> validateDatabase(const std::filesystem::path& dataDir);

// Packs and re-indexes every table the container registers, in its order (or the named tables),
// each held for exclusive use: notes "Reindexing: NAME" before each and "ERROR REINDEXING: NAME"
// (with the reason on the next note) after a failure, and the other tables are still done; then
// "Indexing Complete.". Returns the number of tables that failed.
Result<int> rebuildIndexes(const std::filesystem::path& dataDir,
                           const std::vector<std::string>& tables,
                           const std::function<void(const std::string&)>& note);

// The repair screen's object list: "FILE - " and each table's name in proper case, and
// "<<< Create All >>>", sorted.
std::vector<std::string> repairObjects();

// Re-creates what an item of the object list names, empty: one table, or with
// "<<< Create All >>>" the whole database. The kind comes from the item's first four
// characters, the name from what follows its seven-character prefix. Each step is shown through
// `report`.
Status recreateObject(const std::string& item, const std::filesystem::path& dataDir,
                      const StatusReport& report = {});

}  // namespace norvane::store
