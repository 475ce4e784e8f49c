#pragma once
// Moving the store from one engine to the other (`norvane-cli move-store`): the SQLite files of
// the data folder to a PostgreSQL database that every seat then shares, or back.
//
// The move copies every table, records marked deleted and record numbers included, into an empty
// store of the other engine in one transaction there, checks that the copy holds what the source
// holds, validates the copy, and only then points the settings file at it. The source is only
// read (held for exclusive use meanwhile, so no seat changes it half-way) and stays as it was, so
// that a failure at any step leaves the program working on it as before.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/status.h"
#include "store/data_session.h"
#include "store/status_report.h"
#include "store/store_address.h"
#include "store/work_folder.h"

namespace norvane::program {

// What one table held, as the copy found it on both sides.
struct TableTally {
    std::string table;
    std::int64_t records = 0;  // copied, those marked deleted included
    std::int64_t deleted = 0;  // of them, marked deleted
    // The national list keeps no record marked deleted in a copy (as the upgrade leaves them
    // behind): how many the source held.
    std::int64_t leftBehind = 0;
};

// Copies every table of `source` into the tables of `target`, which must all be empty, in one
// transaction of `target`, and checks each table's counts on both sides afterwards. The tables of
// `source` are read, never changed. A table with a gap in its record numbers (which only a pack
// closes) is refused, since its copy would renumber it. A failure rolls the target back.
Result<std::vector<TableTally>> copyStoreTables(store::DataSession& source,
                                                store::DataSession& target,
                                                const store::StatusReport& report = {});

struct MoveOutcome {
    std::vector<TableTally> tables;
    std::string validation;  // the copy's validation report
};

// Moves the working folder's store (the process's store address) to `target` as the design above
// says, and writes `target` into the settings file. A SQLite target is the data folder, which
// must not hold a database yet; a PostgreSQL target must hold no records. The copy is built for
// SQLite in a folder beside the data folder and put in place only when it is whole and valid.
Result<MoveOutcome> moveStore(const store::WorkFolder& folder, const store::StoreAddress& target,
                              const store::StatusReport& report = {});

}  // namespace norvane::program
