/*
 * Moves the whole database to another store, either between the data folder and a server or
 * between two servers. moveStore() takes the exclusive hold, prepares an empty target, lets
 * copyStoreTables() fill it in one transaction, validates it, puts SQLite files in place and only
 * then writes the new address to the settings file. Each table goes through one of three copiers,
 * which refuse a target that holds records and compare counts at the end. On an early return local
 * objects undo what was built, so the order in which they are declared matters.
 */
#include "program/store_move.h"

#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>

#include "program/store_settings.h"
#include "store/dbcbuilder.h"
#include "store/repair.h"
#include "store/schema.h"

namespace norvane::program {
namespace {

namespace fs = std::filesystem;
using store::DataSession;
using store::OpenMode;

// The process's store address pointed elsewhere while it lives (the store's tools that take a
// data folder work on the process's store); the address before comes back at the end.
class AddressSwitch {
  public:
    // previous_ is read in the initialiser list, before the body sets the new address. The address
    // is process-wide, so while this object lives all code that asks for the process's store gets
    // the new one.
    explicit AddressSwitch(const store::StoreAddress& address) : previous_(store::storeAddress()) {
        store::setStoreAddress(address);
    }
    // Runs on early returns too, so a failing step does not leave the process pointing at the
    // other store.
    ~AddressSwitch() { store::setStoreAddress(previous_); }
    AddressSwitch(const AddressSwitch&) = delete;
    AddressSwitch& operator=(const AddressSwitch&) = delete;

  private:
    store::StoreAddress previous_;
};

// The same kind of failure with another message.
Status recast(const Status& status, std::string message) {
    switch (status.code()) {
        case Status::Code::NotFound:
            return Status::notFound(std::move(message));
        case Status::Code::Busy:
            return Status::busy(std::move(message));
        case Status::Code::Invalid:
            return Status::invalid(std::move(message));
        case Status::Code::Io:
            return Status::io(std::move(message));
        // Codes without a case of their own become a plain error, so a caller can count only on
        // the four kinds above being kept. The status passed in must be a failure.
        default:
            return Status::error(std::move(message));
    }
}

Status tableFailed(std::string_view table, const Status& status) {
    return recast(status, fmt::format("{}: {}", table, status.message()));
}

// Takes the Result itself, so that a count that failed and a count above zero are both turned down
// in one call. Starting from an empty target lets the copiers compare totals and record numbers
// directly with the source's.
Status mustBeEmpty(std::string_view table, Result<std::int64_t> count) {
    if (!count.isOk()) return tableFailed(table, count.status());
    if (*count != 0)
        return Status::invalid(fmt::format(
            "The new store already holds {} records in {}; a move needs an empty store.", *count,
            table));
    return Status::ok();
}

// Works through the source's areaCounts(), handing over each area code's data in one piece, and
// then compares the two sets of counts.
Result<TableTally> copyNational(DataSession& source, DataSession& target) {
    const std::string name(store::dncdataTable().name);
    auto from = source.useNational(OpenMode::Exclusive);
    if (!from.isOk()) return tableFailed(name, from.status());
    auto to = target.useNational(OpenMode::Exclusive);
    if (!to.isOk()) return tableFailed(name, to.status());
    NORVANE_RETURN_IF_ERROR(mustBeEmpty(name, (*to)->recordCount()));
    auto all = (*from)->recordCount();
    if (!all.isOk()) return tableFailed(name, all.status());
    auto counts = (*from)->areaCounts();
    if (!counts.isOk()) return tableFailed(name, counts.status());
    TableTally tally{name};
    for (auto [areacode, live] : *counts) {
        auto bits = (*from)->area(areacode);
        if (!bits.isOk()) return tableFailed(name, bits.status());
        if (*bits) NORVANE_RETURN_IF_ERROR((*to)->appendArea(areacode, **bits));
        // One area code in memory at a time, on either side.
        NORVANE_RETURN_IF_ERROR((*to)->unload(areacode));
        NORVANE_RETURN_IF_ERROR((*from)->unload(areacode));
        tally.records += live;
    }
    // With 1000 records in all and area counts that add up to 990, leftBehind is 10: records in
    // the source's total that no area count includes.
    tally.leftBehind = *all - tally.records;
    auto copied = (*to)->areaCounts();
    if (!copied.isOk()) return tableFailed(name, copied.status());
    if (*copied != *counts)
        return Status::error(fmt::format(
            "{}: the copy's numbers per area code differ from the source's ({} area codes there, "
            "{} in the copy).",
            name, counts->size(), copied->size()));
    return tally;
}

// The most numbers appended at once when copying the state list.
constexpr std::size_t kStateRun = 1'000'000;

Result<TableTally> copyStates(DataSession& source, DataSession& target) {
    const std::string name(store::statedncTable().name);
    auto from = source.useStates(OpenMode::Exclusive);
    if (!from.isOk()) return tableFailed(name, from.status());
    auto to = target.useStates(OpenMode::Exclusive);
    if (!to.isOk()) return tableFailed(name, to.status());
    NORVANE_RETURN_IF_ERROR(mustBeEmpty(name, (*to)->recordCount()));
    auto counts = (*from)->stateCounts();
    if (!counts.isOk()) return tableFailed(name, counts.status());
    // In record order, each run of records of one state appended as one: the copy keeps the
    // record numbers.
    TableTally tally{name};
    std::string state;
    std::vector<std::uint64_t> run;
    Status failed = Status::ok();
    // Returns false after a failed append, which ends the scan. The run is cleared either way, so
    // the extra call after the scan then finds nothing to append and leaves the error in failed.
    auto flushRun = [&] {
        if (!run.empty()) failed = (*to)->appendNumbers(state, run);
        run.clear();
        return failed.isOk();
    };
    Status scanned = (*from)->scan({}, [&](const store::Record& record) {
        const std::string& recordState = std::get<std::string>(record.values[0]);
        // States in the order OR, OR, WA, OR give three runs of 2, 1 and 1, not two groups. The
        // size is checked before the push, so a run holds at most kStateRun numbers: 2.5 million
        // of one state go as 1, 1 and 0.5 million.
        if (recordState != state || run.size() >= kStateRun) {
            if (!flushRun()) return false;
            state = recordState;
        }
        // 503 and 5550142 become 503 * 10000000 + 5550142 = 5035550142, which needs more than 32
        // bits. The last field may have at most seven digits, or it would run into the one before,
        // and stoull throws on text that does not start with a number.
        const std::uint64_t number =
            std::stoull(std::get<std::string>(record.values[1])) * 10'000'000ULL +
            std::stoull(std::get<std::string>(record.values[2]));
        run.push_back(number);
        ++tally.records;
        return true;
    });
    if (scanned.isOk()) flushRun();
    if (!scanned.isOk()) return tableFailed(name, scanned);
    if (!failed.isOk()) return tableFailed(name, failed);
    NORVANE_RETURN_IF_ERROR((*to)->flush());
    auto copied = (*to)->stateCounts();
    if (!copied.isOk()) return tableFailed(name, copied.status());
    if (*copied != *counts)
        return Status::error(
            fmt::format("{}: the copy's numbers per state differ from the source's.", name));
    return tally;
}

// Counts the records of a table, and those marked deleted.
Result<std::pair<std::int64_t, std::int64_t>> countRecords(store::SqlTable& table) {
    std::pair<std::int64_t, std::int64_t> counts{0, 0};
    // Passing true takes in the records marked deleted: first is the total including them, second
    // the marked ones alone.
    Status scanned = table.scan({true, {}}, [&](const store::Record& record) {
        ++counts.first;
        if (record.deleted) ++counts.second;
        return true;
    });
    if (!scanned.isOk()) return scanned;
    return counts;
}

// Appends the records in scan order, deleted ones included, demands that each gets the number it
// had, and then counts the copy by reading it again.
Result<TableTally> copyRecords(DataSession& source, DataSession& target, const std::string& name) {
    auto from = source.useTable(name, OpenMode::Exclusive);
    if (!from.isOk()) return tableFailed(name, from.status());
    auto to = target.useTable(name, OpenMode::Exclusive);
    if (!to.isOk()) return tableFailed(name, to.status());
    NORVANE_RETURN_IF_ERROR(mustBeEmpty(name, (*to)->recordCount()));
    auto all = (*from)->recordCount();
    if (!all.isOk()) return tableFailed(name, all.status());
    NORVANE_RETURN_IF_ERROR((*to)->beginBulkAppend(*all));
    TableTally tally{name};
    Status failed = Status::ok();
    Status scanned = (*from)->scan({true, {}}, [&](const store::Record& record) {
        auto recno = (*to)->appendRecord(record.values);
        if (!recno.isOk()) {
            failed = recno.status();
            return false;
        }
        // Source records 1, 2 and 4 would become 1, 2 and 3: the third append returns 3, which
        // differs from 4 and stops the copy.
        if (*recno != record.recno) {
            failed = Status::invalid(fmt::format(
                "record {} would be record {} in the copy (the record numbers have a gap); pack "
                "the table (norvane-cli rebuild-indexes) and move again.",
                record.recno, *recno));
            return false;
        }
        // The deleted mark is not among record.values, so it is set in a second step on the record
        // just appended.
        if (record.deleted) {
            failed = (*to)->markDeleted(*recno);
            if (!failed.isOk()) return false;
            ++tally.deleted;
        }
        ++tally.records;
        return true;
    });
    if (!scanned.isOk()) return tableFailed(name, scanned);
    if (!failed.isOk()) return tableFailed(name, failed);
    NORVANE_RETURN_IF_ERROR((*to)->endBulkAppend());
    auto copied = countRecords(**to);
    if (!copied.isOk()) return tableFailed(name, copied.status());
    // Three totals have to agree: the records read back from the copy, the source's count taken
    // before the copy, and the records appended. The deleted marks are compared separately.
    if (copied->first != *all || copied->first != tally.records || copied->second != tally.deleted)
        return Status::error(fmt::format(
            "{}: the copy holds {} records ({} marked deleted), the source {} ({} marked deleted).",
            name, copied->first, copied->second, *all, tally.deleted));
    return tally;
}

// A SQLite database just built in `newDir` takes the data folder's place, file by file, the
// container last: until it is there the data folder holds no database, and a move can start
// again.
Status placeDatabase(const fs::path& newDir, const fs::path& dataDir) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec)
        return Status::io(
            fmt::format("The data folder {} cannot be made: {}", dataDir.string(), ec.message()));
    // On POSIX a rename replaces an existing file and fails across file systems, so newDir has to
    // lie on the same one as the data folder.
    auto place = [&](const fs::path& from, const fs::path& to) -> Status {
        fs::rename(from, to, ec);
        if (ec)
            return Status::io(fmt::format("{} cannot be put in {}: {}", from.filename().string(),
                                          dataDir.string(), ec.message()));
        return Status::ok();
    };
    for (const store::TableDef* def : store::allTables())
        if (fs::exists(store::tableFile(newDir, def->name), ec))
            NORVANE_RETURN_IF_ERROR(
                place(store::tableFile(newDir, def->name), store::tableFile(dataDir, def->name)));
    NORVANE_RETURN_IF_ERROR(place(store::containerFile(newDir), store::containerFile(dataDir)));
    fs::remove_all(newDir, ec);
    return Status::ok();
}

}  // namespace

Result<std::vector<TableTally>> copyStoreTables(DataSession& source, DataSession& target,
                                                const store::StatusReport& report) {
    // One transaction spans all the tables, so a failure in the last one also takes back the
    // records of the first.
    NORVANE_RETURN_IF_ERROR(target.begin());
    std::vector<TableTally> tallies;
    Status failed = Status::ok();
    for (const store::TableDef* def : store::allTables()) {
        const std::string name(def->name);
        store::StatusShown shown(report, fmt::format("Copying:{}", name));
        // Compared by address: the two tables with a copier of their own must be the same objects
        // that allTables() points to.
        Result<TableTally> tally = def == &store::dncdataTable() ? copyNational(source, target)
                                   : def == &store::statedncTable()
                                       ? copyStates(source, target)
                                       : copyRecords(source, target, name);
        if (!tally.isOk()) {
            failed = tally.status();
            break;
        }
        tallies.push_back(std::move(*tally));
    }
    if (failed.isOk()) failed = target.commit();
    if (!failed.isOk()) {
        target.rollback();
        return failed;
    }
    return tallies;
}

Result<MoveOutcome> moveStore(const store::WorkFolder& folder, const store::StoreAddress& target,
                              const store::StatusReport& report) {
    const store::StoreAddress source = store::storeAddress();
    const fs::path dataDir = folder.dataDir();
    // Two SQLite addresses mean the same data folder, so the engine alone decides there; servers
    // are told apart by their connection text.
    if (target.engine == source.engine &&
        (target.engine == store::Engine::Sqlite || target.conninfo == source.conninfo))
        return Status::invalid(
            fmt::format("The store is already {}.", describeStore(source, dataDir)));
    if (target.engine == store::Engine::PostgreSql)
        NORVANE_RETURN_IF_ERROR(checkNoPassword(target.conninfo, "--to"));
    std::error_code ec;
    // Putting the new files in place would rename over this database, so the move is refused
    // before anything is built.
    if (target.engine == store::Engine::Sqlite && fs::exists(store::containerFile(dataDir), ec))
        return Status::invalid(fmt::format(
            "The data folder {} already holds a database ({}); move it away before moving the "
            "store into the data folder.",
            dataDir.string(), store::containerFile(dataDir).filename().string()));

    // No seat may change the source while it is copied.
    auto held = store::DatabaseHold::acquire(dataDir);
    // The hold is taken while the process's address is still the source's, before the first
    // AddressSwitch. Whatever the cause, a failure is reported as Busy.
    if (!held.isOk()) return Status::busy(store::kNotExclusive);

    // The new store is built empty in a folder of its own beside the data folder (for SQLite its
    // files; a server keeps its tables itself), never in the data folder: the store's tools
    // replace a database they find in the folder they are given.
    const fs::path newDir =
        folder.root / fmt::format("data-move-{}.new", static_cast<long>(::getpid()));
    // Declared before the sessions and before filled, and so destroyed after them: the folder goes
    // only when nothing here uses it any more. An empty dir switches the removal off.
    struct Leftover {
        fs::path dir;
        ~Leftover() {
            std::error_code ignored;
            if (!dir.empty()) fs::remove_all(dir, ignored);
        }
    } leftover;
    // Process ids are used again, so remains under the same name are cleared first.
    fs::remove_all(newDir, ec);
    leftover.dir = newDir;
    {
        // dbcbuilder is given a folder and no address, so the process has to point at the target
        // while it runs; the end of this block puts the source's address back.
        AddressSwitch onTarget(target);
        // A server database that already has the tables is used as it is; the copy then refuses
        // any table that holds a record.
        auto existing = target.engine == store::Engine::PostgreSql
                            ? DataSession::openAt(target, newDir)
                            : Result<std::unique_ptr<DataSession>>(Status::notFound(""));
        if (!existing.isOk()) {
            Status built = store::dbcbuilder(store::kCreateAll, store::kContainerName, newDir,
                                             "TABLE", report);
            if (!built.isOk())
                return recast(built, fmt::format("The new store ({}) cannot be made: {}",
                                                 describeStore(target, newDir), built.message()));
        }
    }

    // A server database that the copy filled and that is not taken into use is emptied again
    // (it held no record before), so that the move can simply be tried once more.
    struct Filled {
        const store::StoreAddress* target = nullptr;
        fs::path dir;
        ~Filled() {
            if (!target) return;
            AddressSwitch onTarget(*target);
            (void)store::dbcbuilder(store::kCreateAll, store::kContainerName, dir);
        }
    } filled{nullptr, newDir};
    MoveOutcome outcome;
    {
        auto from = DataSession::openAt(source, dataDir);
        if (!from.isOk()) return from.status();
        auto to = DataSession::openAt(target, newDir);
        if (!to.isOk())
            return recast(to.status(),
                          fmt::format("The new store ({}) cannot be opened: {}",
                                      describeStore(target, dataDir), to.status().message()));
        auto copied = copyStoreTables(**from, **to, report);
        if (!copied.isOk()) return copied.status();
        // Set only after copyStoreTables() has committed: a copy that failed was rolled back there
        // and needs no emptying. For SQLite it stays null, because removing newDir is enough.
        filled.target = target.engine == store::Engine::PostgreSql ? &target : nullptr;
        outcome.tables = std::move(*copied);
        // Both sides are closed before the copy is validated and its files are renamed; an error
        // on closing counts as a failed move.
        NORVANE_RETURN_IF_ERROR((*to)->closeAll());
        NORVANE_RETURN_IF_ERROR((*from)->closeAll());
    }
    {
        AddressSwitch onTarget(target);
        store::StatusShown shown(report, "Validating the copy");
        auto validation = store::validateDatabase(newDir);
        if (!validation.isOk()) return validation.status();
        outcome.validation = validation->report;
        if (validation->problems != 0)
            return Status::error(fmt::format(
                "The copy did not pass validation ({} problems); the store stays {}.\r{}",
                validation->problems, describeStore(source, dataDir), validation->report));
    }
    if (target.engine == store::Engine::Sqlite) {
        NORVANE_RETURN_IF_ERROR(placeDatabase(newDir, dataDir));
        leftover.dir.clear();
    }
    // From here on the copy is kept even if the settings file cannot be written, as the message
    // below tells the user.
    filled.target = nullptr;
    held->release();
    // Comes last because this is what makes the next start use the target; until it succeeds the
    // settings file still names the source.
    Status switched = writeStoreSettings(folder.settingsFile(), target);
    if (!switched.isOk())
        return recast(switched,
                      fmt::format("The copy is whole and valid, but the settings file {} cannot "
                                  "be switched to it: {}",
                                  folder.settingsFile().string(), switched.message()));
    return outcome;
}

}  // namespace norvane::program
