#include "store/upgrade.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include <fmt/format.h>

#include "platform/secret_box.h"
#include "platform/sqlite/connection.h"
#include "platform/table_lock.h"
#include "platform/text.h"
#include "store/audit_log.h"
#include "store/cdxbuilder.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/internal/connection.h"
#include "store/repair.h"
#include "store/schema.h"
#include "store/state_table.h"
#include "store/store_address.h"
#include "store/table_makers.h"
#include "store/value.h"
#include "store/work_folder.h"

namespace norvane::store {
namespace {

constexpr std::string_view kUpgradePrefix = "data-upgrade-";
constexpr std::string_view kRecreatePrefix = "data-recreate-";
constexpr std::string_view kCarrySchema = "carried";

namespace fs = std::filesystem;

void step(const UpgradeOptions& options, UpgradeStep which) {
    if (options.onStep) options.onStep(which);
}

// Makes a file's contents, or a folder's entries, durable.
Status sync(const fs::path& path, bool folder) {
    int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return Status::io(
            fmt::format("{} cannot be opened: {}", path.string(), std::strerror(errno)));
    int rc = ::fsync(fd);
    int error = errno;
    ::close(fd);
    if (rc != 0 && !folder)
        return Status::io(
            fmt::format("{} cannot be written to disk: {}", path.string(), std::strerror(error)));
    return Status::ok();
}

// The permission bits of a folder.
Result<mode_t> folderMode(const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return Status::io(
            fmt::format("{} cannot be read: {}", folder.string(), std::strerror(errno)));
    return static_cast<mode_t>(info.st_mode & 07777);
}

// Gives a folder the permission bits `mode`, whatever the process's umask, so that a folder that
// holds the data is no more open than the data folder.
Status giveMode(const fs::path& folder, mode_t mode) {
    if (::chmod(folder.c_str(), mode) != 0)
        return Status::io(fmt::format("The permissions of {} cannot be set: {}", folder.string(),
                                      std::strerror(errno)));
    return Status::ok();
}

// Copies a file's bytes and permissions into `to` (created or emptied). The error names the
// cause that the failing call gave (a full disk, a file size limit), taken at that call.
Status copyFile(const fs::path& from, const fs::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return Status::io(std::strerror(errno));
    struct stat info {};
    if (::fstat(in, &info) != 0) {
        const int error = errno;
        ::close(in);
        return Status::io(std::strerror(error));
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return Status::io(std::strerror(error));
    }
    int error = 0;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;
        for (ssize_t done = 0; done < got && error == 0;) {
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0)
                error = errno;
            else if (put == 0)
                error = ENOSPC;
            else
                done += put;
        }
        if (error != 0) break;
    }
    if (error == 0 && ::fchmod(out, info.st_mode & 07777) != 0) error = errno;
    ::close(in);
    if (::close(out) != 0 && error == 0) error = errno;
    return error == 0 ? Status::ok() : Status::io(std::strerror(error));
}

// The password fields of SYSTEM, kept only in their protected form (platform/secret_box.h).
constexpr std::string_view kPasswordFields[] = {"rpassword", "dpassword"};

// Puts every password that SYSTEM in `schema` of the connection holds in the clear (an earlier
// version kept them so) into its protected form, in place and in one transaction; a value
// already protected is left as it is. Works on a table file of any version: only the password
// fields it holds are looked at. `box` is opened when a password first needs protecting.
Status sealSystemPasswords(sqlite::Connection& connection, std::string_view schema,
                           std::optional<platform::SecretBox>& box) {
    auto columns = connection.prepare(
        fmt::format("SELECT lower(name) FROM pragma_table_info('SYSTEM', '{}')", schema));
    if (!columns.isOk()) return columns.status();
    std::vector<std::string_view> fields;
    for (;;) {
        auto row = columns->step();
        if (!row.isOk()) return row.status();
        if (!*row) break;
        for (std::string_view field : kPasswordFields)
            if (columns->columnText(0) == field) fields.push_back(field);
    }
    struct Clear {
        std::string_view field;
        std::int64_t rowid;
        std::string value;
    };
    std::vector<Clear> found;
    for (std::string_view field : fields) {
        auto read = connection.prepare(fmt::format(
            "SELECT rowid, rtrim(CAST(coalesce(\"{0}\", '') AS TEXT)) FROM \"{1}\".SYSTEM", field,
            schema));
        if (!read.isOk()) return read.status();
        for (;;) {
            auto row = read->step();
            if (!row.isOk()) return row.status();
            if (!*row) break;
            std::string value(read->columnText(1));
            if (!value.empty() && !platform::isProtected(value))
                found.push_back({field, read->columnInt(0), std::move(value)});
        }
    }
    if (found.empty()) return Status::ok();
    if (!box) {
        auto opened = platform::SecretBox::open();
        if (!opened.isOk())
            return Status::error("The passwords of the system record cannot be protected: " +
                                 opened.status().message());
        box.emplace(std::move(*opened));
    }
    // The clear values are overwritten where they stood, not left behind in free pages.
    NORVANE_RETURN_IF_ERROR(
        connection.exec(fmt::format("PRAGMA \"{}\".secure_delete = ON", schema)));
    auto transaction = sqlite::Transaction::begin(connection);
    if (!transaction.isOk()) return transaction.status();
    for (const Clear& clear : found) {
        auto write = connection.prepare(fmt::format(
            "UPDATE \"{}\".SYSTEM SET \"{}\" = ?1 WHERE rowid = ?2", schema, clear.field));
        if (!write.isOk()) return write.status();
        write->bind(1, box->protect(clear.value)).bind(2, clear.rowid);
        NORVANE_RETURN_IF_ERROR(write->run());
    }
    return (*transaction)->commit();
}

Status backup(const fs::path& dataDir, const fs::path& backupDir, const UpgradeOptions& options,
              std::optional<platform::SecretBox>& box) {
    auto mode = folderMode(dataDir);
    if (!mode.isOk()) return mode.status();
    std::error_code ec;
    fs::create_directories(backupDir, ec);
    if (ec)
        return Status::io(fmt::format("The backup folder {} cannot be created: {}",
                                      backupDir.string(), ec.message()));
    // A full copy of the data is kept as privately as the data itself.
    NORVANE_RETURN_IF_ERROR(giveMode(backupDir, *mode));
    options.report.step("Backing Up Data Prior to Conversion...");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dataDir, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    if (ec)
        return Status::io(
            fmt::format("The data folder {} cannot be read: {}", dataDir.string(), ec.message()));
    std::sort(files.begin(), files.end());
    bool first = true;
    for (const fs::path& file : files) {
        // A backup file is replaced only by a whole copy.
        fs::path target = backupDir / file.filename();
        fs::path copying = target;
        copying += ".copying";
        if (Status copied = copyFile(file, copying); !copied.isOk()) {
            fs::remove(copying, ec);
            return Status::io(fmt::format("{} cannot be copied into {}: {}", file.string(),
                                          backupDir.string(), copied.message()));
        }
        // The backup holds the passwords protected, as the new tables do.
        if (file.filename() == tableFile(dataDir, "SYSTEM").filename()) {
            Status sealed;
            {
                auto copy = sqlite::Connection::open(copying.string(), false);
                sealed = copy.isOk() ? sealSystemPasswords(*copy, "main", box) : copy.status();
            }
            if (!sealed.isOk()) {
                fs::remove(copying, ec);
                return sealed;
            }
        }
        NORVANE_RETURN_IF_ERROR(sync(copying, false));
        fs::rename(copying, target, ec);
        if (ec)
            return Status::io(
                fmt::format("{} cannot be put in place: {}", target.string(), ec.message()));
        if (first) step(options, UpgradeStep::BackingUp);
        first = false;
    }
    return sync(backupDir, true);
}

// The columns a table file holds for its table, upper-cased.
Result<std::vector<std::string>> carriedColumns(sqlite::Connection& connection,
                                                std::string_view table) {
    auto stmt = connection.prepare(
        fmt::format("SELECT upper(name) FROM pragma_table_info(?1, '{}')", kCarrySchema));
    if (!stmt.isOk()) return stmt.status();
    stmt->bind(1, table);
    std::vector<std::string> columns;
    for (;;) {
        auto row = stmt->step();
        if (!row.isOk()) return row.status();
        if (!*row) break;
        columns.emplace_back(stmt->columnText(0));
    }
    return columns;
}

// Carries the records of an old table file not marked for deletion into the new table, field
// by field name. Names in the statement come from our own schema only; the old file decides
// only which of them it holds.
Status carrySqlTable(DataSession& session, const TableDef& def, const fs::path& oldFile) {
    auto table = session.useTable(def.name, OpenMode::Exclusive);
    if (!table.isOk()) return table.status();
    sqlite::Connection* engine = internal::connectionOf(session).sqliteConnection();
    if (!engine) return Status::error("Old table files are carried into SQLite files only.");
    sqlite::Connection& connection = *engine;
    NORVANE_RETURN_IF_ERROR(connection.attach(oldFile, kCarrySchema));
    struct Detach {
        sqlite::Connection& connection;
        ~Detach() { (void)connection.detach(kCarrySchema); }
    } detach{connection};
    auto columns = carriedColumns(connection, def.name);
    if (!columns.isOk()) return columns.status();
    if (columns->empty()) return Status::ok();  // the old file holds no such table
    auto has = [&](std::string_view name) {
        return std::find(columns->begin(), columns->end(), platform::upper(name)) != columns->end();
    };
    std::string targets, values;
    for (const FieldDef& field : def.fields) {
        if (!has(field.name)) continue;  // a new field keeps its blank value
        // The SELECT reads one table, so its column names need no qualifier.
        std::string from = fmt::format("\"{}\"", field.name);
        std::string value;
        switch (field.type) {
            case FieldType::Character:
                value = fmt::format("substr(rtrim(CAST(coalesce({}, '') AS TEXT)), 1, {})", from,
                                    field.width);
                break;
            case FieldType::Integer:
            case FieldType::Logical:
                value = fmt::format("CAST(coalesce({}, 0) AS INTEGER)", from);
                break;
            default:
                value = fmt::format("CAST(coalesce({}, '') AS TEXT)", from);
        }
        targets += fmt::format("{}\"{}\"", targets.empty() ? "" : ", ", field.name);
        values += (values.empty() ? "" : ", ") + value;
    }
    if (targets.empty()) return Status::ok();
    std::string sql = fmt::format("INSERT INTO \"{0}\".\"{0}\" ({1}) SELECT {2} FROM {3}.\"{0}\"",
                                  def.name, targets, values, kCarrySchema);
    if (has("_deleted")) sql += " WHERE _deleted = 0";
    if (has("_recno")) sql += " ORDER BY _recno";
    return connection.execAtomically(sql);
}

// Carries the national list area code by area code, its deleted records left behind, and builds
// its keys anew.
Status carryNational(DataSession& session, const fs::path& oldDataDir) {
    auto target = session.useNational(OpenMode::Exclusive);
    if (!target.isOk()) return target.status();
    auto old = DataSession::open(oldDataDir);
    if (!old.isOk()) return old.status();
    auto source = (*old)->useNational(OpenMode::Exclusive);
    if (!source.isOk()) return source.status();
    auto counts = (*source)->areaCounts();
    if (!counts.isOk()) return counts.status();
    for (auto [areacode, live] : *counts) {
        auto bits = (*source)->area(areacode);
        if (!bits.isOk()) return bits.status();
        if (*bits) NORVANE_RETURN_IF_ERROR((*target)->appendArea(areacode, **bits));
        // One area code in memory at a time, on either side.
        NORVANE_RETURN_IF_ERROR((*target)->unload(areacode));
        NORVANE_RETURN_IF_ERROR((*source)->unload(areacode));
    }
    return (*old)->closeAll();
}

// Carries the state list state by state (it keeps no deleted records).
Status carryStates(DataSession& session, const fs::path& oldDataDir) {
    auto target = session.useStates(OpenMode::Exclusive);
    if (!target.isOk()) return target.status();
    auto old = DataSession::open(oldDataDir);
    if (!old.isOk()) return old.status();
    auto source = (*old)->useStates(OpenMode::Exclusive);
    if (!source.isOk()) return source.status();
    auto counts = (*source)->stateCounts();
    if (!counts.isOk()) return counts.status();
    for (const auto& [state, count] : *counts) {
        auto numbers = (*source)->numbers(state);
        if (!numbers.isOk()) return numbers.status();
        NORVANE_RETURN_IF_ERROR((*target)->appendNumbers(state, *numbers));
    }
    NORVANE_RETURN_IF_ERROR((*target)->flush());
    return (*old)->closeAll();
}

Status carryAll(const fs::path& oldDataDir, const fs::path& newDir, const UpgradeOptions& options,
                std::optional<platform::SecretBox>& box) {
    auto names = containerTables(newDir);
    if (!names.isOk()) return names.status();
    auto session = DataSession::open(newDir, screenEnvironment());
    if (!session.isOk()) return session.status();
    bool first = true;
    for (const std::string& name : *names) {
        const TableDef* def = findTable(name);
        if (!def) continue;
        options.report.step(fmt::format("Updating:{}.DBF", def->name));
        std::error_code ec;
        fs::path oldFile = tableFile(oldDataDir, def->name);
        if (fs::is_regular_file(oldFile, ec)) {
            if (def == &dncdataTable()) {
                NORVANE_RETURN_IF_ERROR(carryNational(**session, oldDataDir));
                Status indexed = cdxbuilder(**session, def->name);
                if (!indexed.isOk()) {
                    options.report.step(fmt::format("ERROR!!! REINDEXING FILE:{}.DBF", def->name));
                    return Status::io(fmt::format("ERROR!!! REINDEXING FILE:{}.DBF\r{}", def->name,
                                                  indexed.message()));
                }
                options.report.step(fmt::format("Indexing:{}.DBF", def->name));
            } else {
                Status carried = def == &statedncTable() ? carryStates(**session, oldDataDir)
                                                         : carrySqlTable(**session, *def, oldFile);
                if (carried.isOk() && def == &systemTable())
                    carried = sealSystemPasswords(
                        *internal::connectionOf(**session).sqliteConnection(), def->name, box);
                if (!carried.isOk())
                    return Status::io(fmt::format("The records of {} cannot be carried over: {}",
                                                  def->name, carried.message()));
            }
        }
        NORVANE_RETURN_IF_ERROR((*session)->close(def->name));
        if (first) step(options, UpgradeStep::Carrying);
        first = false;
    }
    NORVANE_RETURN_IF_ERROR((*session)->closeAll());
    session->reset();
    for (const auto& entry : fs::directory_iterator(newDir))
        if (entry.is_regular_file()) NORVANE_RETURN_IF_ERROR(sync(entry.path(), false));
    return sync(newDir, true);
}

std::string uniqueId() {
    std::random_device device;
    auto now = std::chrono::system_clock::now().time_since_epoch().count();
    return fmt::format("{:x}-{:x}-{:08x}", static_cast<unsigned long long>(now),
                       static_cast<unsigned>(::getpid()), device());
}

bool exchange(const fs::path& a, const fs::path& b) {
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

// The version file held for exclusive use while an upgrade or a re-creation runs or a recovery
// looks at their leftovers, so that a program starting beside them leaves their folders alone.
Result<platform::TableLock> holdUpgrade(const fs::path& workDir) {
    fs::path file = workDir / kVersionFileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
    auto lock = platform::TableLock::acquire(file, kVersionFileName, platform::LockMode::Exclusive);
    if (!lock.isOk() && lock.status().code() == Status::Code::Busy)
        return Status::busy("Another user is updating the data structures right now.");
    return lock;
}

// The temporary folders of one replacement of the data folder (an upgrade or a re-creation),
// beside it in the working folder.
class Replacement {
  public:
    Replacement(const fs::path& workDir, std::string_view prefix) {
        const std::string id = uniqueId();
        auto folder = [&](std::string_view kind) {
            return workDir / fmt::format("{}{}.{}", prefix, id, kind);
        };
        workDir_ = workDir;
        building_ = folder("new");
        ready_ = folder("ready");
        aside_ = folder("old");
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    // Until the new folder is in place, a failure takes the temporary folders away.
    ~Replacement() {
        if (placed_) return;
        std::error_code ignored;
        fs::remove_all(building_, ignored);
        fs::remove_all(ready_, ignored);
    }

    const fs::path& building() const { return building_; }

    // Creates the empty folder in which the new data folder is built, with the data folder's
    // permissions.
    Status create(const fs::path& dataDir) {
        std::error_code ec;
        fs::create_directory(building_, ec);
        if (ec)
            return Status::io(fmt::format("The temporary folder {} cannot be created: {}",
                                          building_.string(), ec.message()));
        auto mode = folderMode(dataDir);
        if (!mode.isOk()) return mode.status();
        return giveMode(building_, *mode);
    }

    // Puts the finished folder in place of the data folder (steps 4 to 6 of the design in
    // upgrade.h); `held` is let go once the new folder is in place.
    Status place(const fs::path& dataDir, const UpgradeOptions& options, DatabaseHold& held) {
        std::error_code ec;
        fs::rename(building_, ready_, ec);
        if (ec) return Status::io("ERROR RENAMING TEMPORARY FOLDER!\r" + ec.message());
        NORVANE_RETURN_IF_ERROR(sync(workDir_, true));
        step(options, UpgradeStep::Ready);

        if (options.exchangeRename && exchange(dataDir, ready_)) {
            placed_ = true;
            (void)sync(workDir_, true);
            step(options, UpgradeStep::Swapped);
            fs::rename(ready_, aside_, ec);  // the name `ready` now holds the old folder
            (void)sync(workDir_, true);
        } else {
            fs::rename(dataDir, aside_, ec);
            if (ec) return Status::io("ERROR RENAMING TEMPORARY FOLDER!\r" + ec.message());
            (void)sync(workDir_, true);
            step(options, UpgradeStep::Swapped);
            fs::rename(ready_, dataDir, ec);
            if (ec) {
                std::error_code undo;
                fs::rename(aside_, dataDir, undo);
                // Without the old folder back in place the new one stays for the next start.
                placed_ = static_cast<bool>(undo);
                return Status::io("ERROR RENAMING TEMPORARY FOLDER!\r" + ec.message());
            }
            placed_ = true;
            (void)sync(workDir_, true);
        }
        step(options, UpgradeStep::Placed);
        held.release();
        fs::remove_all(aside_, ec);
        fs::remove_all(ready_, ec);
        step(options, UpgradeStep::Done);
        return Status::ok();
    }

  private:
    fs::path workDir_, building_, ready_, aside_;
    bool placed_ = false;
};

// Every file of a folder, and the folder's entries, durable.
Status syncFolder(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec)) NORVANE_RETURN_IF_ERROR(sync(entry.path(), false));
    if (ec)
        return Status::io(
            fmt::format("The folder {} cannot be read: {}", folder.string(), ec.message()));
    return sync(folder, true);
}

// True for the files of the database in a data folder: the container, the table files and
// what the engine and the table makers keep beside them.
bool isDatabaseFile(const fs::path& dataDir, const fs::path& file) {
    std::vector<fs::path> owned{containerFile(dataDir)};
    for (const TableDef* def : allTables()) owned.push_back(tableFile(dataDir, def->name));
    for (const fs::path& base : owned)
        for (std::string_view suffix : {"", "-journal", "-wal", "-shm", ".new"})
            if (file == fs::path(base.string() + std::string(suffix))) return true;
    return false;
}

}  // namespace

Status updatedbc(const fs::path& workDir, const UpgradeOptions& options) {
    if (storeAddress().engine == Engine::PostgreSql)
        return Status::error(std::string(kNoUpgradeOnServer));
    const fs::path dataDir = workDir / kDataFolderName;
    std::error_code ec;
    if (!fs::is_directory(dataDir, ec))
        return Status::notFound(
            fmt::format("The data folder {} does not exist.", dataDir.string()));
    auto upgrading = holdUpgrade(workDir);
    if (!upgrading.isOk()) return upgrading.status();
    auto held = DatabaseHold::acquire(dataDir);
    if (!held.isOk())
        return Status::busy(
            "Other users have the program open.\rPlease ask all users to exit the program and "
            "try again.");
    step(options, UpgradeStep::Held);

    // Passwords held in the clear go into the backup and the new tables protected.
    std::optional<platform::SecretBox> box;
    NORVANE_RETURN_IF_ERROR(backup(dataDir, workDir / kBackupFolderName, options, box));
    step(options, UpgradeStep::BackedUp);

    Replacement replacement(workDir, kUpgradePrefix);
    NORVANE_RETURN_IF_ERROR(replacement.create(dataDir));
    NORVANE_RETURN_IF_ERROR(
        dbcbuilder(kCreateAll, kContainerName, replacement.building(), "TABLE", options.report));
    // The audit log is carried as it stands: its records are never rewritten.
    std::error_code logError;
    if (fs::exists(auditLogFile(dataDir), logError)) {
        fs::copy_file(auditLogFile(dataDir), auditLogFile(replacement.building()),
                      fs::copy_options::overwrite_existing, logError);
        if (logError)
            return Status::io("The audit log cannot be carried over: " + logError.message());
    }
    step(options, UpgradeStep::Built);
    NORVANE_RETURN_IF_ERROR(carryAll(dataDir, replacement.building(), options, box));
    step(options, UpgradeStep::Carried);
    options.report.step("Finished.");
    return replacement.place(dataDir, options, *held);
}

Status recreateDatabase(const fs::path& dataDir, const UpgradeOptions& options) {
    if (storeAddress().engine == Engine::PostgreSql)
        return Status::error(std::string(kNoUpgradeOnServer));
    std::error_code ec;
    const fs::path folder = fs::absolute(dataDir, ec).lexically_normal();
    const fs::path workDir = folder.parent_path();
    // Only a working folder has a version file, and only its start-up looks for leftovers.
    platform::TableLock upgrading;
    if (fs::exists(workDir / kVersionFileName, ec)) {
        auto hold = holdUpgrade(workDir);
        if (!hold.isOk()) return hold.status();
        upgrading = std::move(*hold);
    }
    auto held = DatabaseHold::acquire(folder);
    if (!held.isOk()) return held.status();
    step(options, UpgradeStep::Held);

    Replacement replacement(workDir, kRecreatePrefix);
    NORVANE_RETURN_IF_ERROR(replacement.create(folder));
    NORVANE_RETURN_IF_ERROR(createDatabase(replacement.building(), options.report));
    // What else the data folder holds stays in it.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec) || isDatabaseFile(folder, entry.path())) continue;
        const fs::path target = replacement.building() / entry.path().filename();
        if (Status copied = copyFile(entry.path(), target); !copied.isOk())
            return Status::io(
                fmt::format("{} cannot be kept: {}", entry.path().string(), copied.message()));
    }
    if (ec)
        return Status::io(
            fmt::format("The data folder {} cannot be read: {}", folder.string(), ec.message()));
    NORVANE_RETURN_IF_ERROR(syncFolder(replacement.building()));
    step(options, UpgradeStep::Built);
    return replacement.place(folder, options, *held);
}

Result<std::string> recoverUpgrade(const fs::path& workDir) {
    std::error_code ec;
    std::vector<fs::path> leftovers;
    for (const auto& entry : fs::directory_iterator(workDir, ec)) {
        std::string name = entry.path().filename().string();
        if ((name.rfind(kUpgradePrefix, 0) == 0 || name.rfind(kRecreatePrefix, 0) == 0) &&
            entry.is_directory(ec))
            leftovers.push_back(entry.path());
    }
    if (leftovers.empty()) return std::string();
    // The folders of an upgrade that another process is running now are not leftovers.
    auto upgrading = holdUpgrade(workDir);
    if (!upgrading.isOk()) return std::string();
    std::sort(leftovers.begin(), leftovers.end());
    const fs::path dataDir = workDir / kDataFolderName;
    std::string note;
    if (!fs::exists(dataDir, ec)) {
        // Between the two renames of the fallback: the ready folder is whole, so it goes in; an
        // old folder alone goes back.
        auto pick = [&](std::string_view kind) -> const fs::path* {
            for (const fs::path& folder : leftovers)
                if (folder.extension() == fmt::format(".{}", kind)) return &folder;
            return nullptr;
        };
        const fs::path* chosen = pick("ready");
        const bool finished = chosen != nullptr;
        if (!chosen) chosen = pick("old");
        if (chosen) {
            const bool recreation = chosen->filename().string().rfind(kRecreatePrefix, 0) == 0;
            const char* what =
                recreation ? (finished ? "The re-creation of the database that was cut short "
                                         "has been finished: the new, empty data folder is in "
                                         "place."
                                       : "The re-creation of the database that was cut short "
                                         "has been undone: the data folder from before it is "
                                         "back in place.")
                : finished ? "The upgrade that was cut short has been finished: the new data "
                             "folder is in place."
                           : "The upgrade that was cut short has been undone: the data folder "
                             "from before it is back in place.";
            fs::rename(*chosen, dataDir, ec);
            if (ec)
                return Status::io(fmt::format("The data folder {} cannot be put back in place: {}",
                                              chosen->string(), ec.message()));
            (void)sync(workDir, true);
            note = what;
        }
    }
    for (const fs::path& folder : leftovers) fs::remove_all(folder, ec);
    return note;
}

Status writeVersionFile(const fs::path& workDir, const std::string& version) {
    fs::path file = workDir / kVersionFileName;
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Status::io(std::strerror(errno));
    std::string line = version + "\n";
    ssize_t written = ::write(fd, line.data(), line.size());
    int error = errno;
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (written != static_cast<ssize_t>(line.size()))
        return Status::io(written < 0 ? std::strerror(error) : "the disk is full");
    if (!synced) return Status::io(std::strerror(errno));
    return Status::ok();
}

}  // namespace norvane::store
