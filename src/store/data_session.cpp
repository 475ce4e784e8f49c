#include "store/data_session.h"

#include <fmt/format.h>

#include "store/internal/connection.h"
#include "store/internal/seat_lock.h"

namespace norvane::store {

std::filesystem::path tableFile(const std::filesystem::path& dataDir, std::string_view table) {
    return dataDir / (std::string(table) + ".db");
}

std::filesystem::path containerFile(const std::filesystem::path& dataDir) {
    return dataDir / (std::string(kContainerName) + ".dbc");
}

Result<std::unique_ptr<DataSession>> DataSession::open(const std::filesystem::path& dataDir,
                                                       Environment environment) {
    return openAt(storeAddress(), dataDir, environment);
}

Result<std::unique_ptr<DataSession>> DataSession::openAt(const StoreAddress& address,
                                                         const std::filesystem::path& dataDir,
                                                         Environment environment) {
    if (address.engine == Engine::PostgreSql) {
        NORVANE_RETURN_IF_ERROR(internal::holdSeat(address.conninfo));
        auto connection = internal::openPostgres(address.conninfo);
        if (!connection.isOk()) return connection.status();
        auto present = (*connection)->hasTable("norvane", "tables");
        if (!present.isOk()) return present.status();
        if (!*present)
            return Status::notFound(
                fmt::format("The database {} holds no tables yet.", address.conninfo));
        return std::unique_ptr<DataSession>(
            new DataSession(dataDir, address, std::move(*connection), environment));
    }
    // The container is the connection's main database, so that a commit over several table
    // files is atomic across them (SQLite keeps a super-journal beside the main database; with
    // an in-memory main database each file would commit on its own).
    std::error_code ec;
    auto container = containerFile(dataDir);
    if (!std::filesystem::is_regular_file(container, ec))
        return Status::notFound(
            fmt::format("The data folder {} holds no database.", dataDir.string()));
    auto connection = internal::openSqlite(container.string(), false);
    if (!connection.isOk()) return connection.status();
    return std::unique_ptr<DataSession>(
        new DataSession(dataDir, address, std::move(*connection), environment));
}

DataSession::DataSession(std::filesystem::path dataDir, StoreAddress address,
                         std::unique_ptr<Connection> connection, Environment environment)
    : dataDir_(std::move(dataDir)),
      address_(std::move(address)),
      connection_(std::move(connection)),
      environment_(environment) {}

Connection& internal::connectionOf(DataSession& session) {
    return *session.connection_;
}

const Status& DataSession::spaceRelease() const {
    return connection_->vacuumStatus();
}

bool DataSession::inTransaction() const {
    return connection_->inTransaction();
}

DataSession::~DataSession() {
    if (inTransaction()) rollback();
    (void)closeAll();
}

Result<DataSession::OpenTable*> DataSession::openTable(std::string_view name, OpenMode mode) {
    const TableDef* def = findTable(name);
    if (!def) return Status::notFound(fmt::format("There is no table named {}.", name));
    auto lockMode =
        mode == OpenMode::Exclusive ? platform::LockMode::Exclusive : platform::LockMode::Shared;
    auto file = tableFile(dataDir_, def->name);
    if (auto it = tables_.find(def->name); it != tables_.end()) {
        OpenTable& open = it->second;
        if (mode == OpenMode::Exclusive && !connection_->isPostgres() &&
            open.lock.mode() != platform::LockMode::Exclusive) {
            auto lock = platform::TableLock::acquire(file, std::string(def->name), lockMode, this);
            if (!lock.isOk()) return lock.status();
            open.lock = std::move(*lock);
        }
        return &open;
    }
    platform::TableLock lock;
    if (connection_->isPostgres()) {
        // Seats share the tables of a server: each transaction sees its own snapshot, and the
        // work that needs the database to itself holds the whole of it (see repair.h).
        Status present = connection_->attach(file, def->name);
        if (!present.isOk())
            return present.code() == Status::Code::NotFound
                       ? Status::notFound(
                             fmt::format("The table {} is missing from the database.", def->name))
                       : present;
    } else {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec))
            return Status::notFound(fmt::format("The table {} is missing from the data folder {}.",
                                                def->name, dataDir_.string()));
        auto held = platform::TableLock::acquire(file, std::string(def->name), lockMode, this);
        if (!held.isOk()) return held.status();
        lock = std::move(*held);
    }
    Status attached = connection_->attach(file, def->name);
    if (!attached.isOk())
        return Status::io(
            fmt::format("The table {} cannot be read: {}", def->name, attached.message()));

    OpenTable open;
    open.def = def;
    open.lock = std::move(lock);
    if (def == &dncdataTable())
        open.access = std::make_unique<NationalTable>(*connection_);
    else if (def == &statedncTable())
        open.access = std::make_unique<StateTable>(*connection_);
    else
        open.access = std::make_unique<SqlTable>(*connection_, *def);
    // A file that is not a table of ours is reported now rather than at the first read.
    auto count = open.access->recordCount();
    if (!count.isOk()) {
        (void)connection_->detach(def->name);
        return Status::io(
            fmt::format("The table {} cannot be read: {}", def->name, count.status().message()));
    }
    auto [it, inserted] = tables_.emplace(std::string(def->name), std::move(open));
    return &it->second;
}

Result<TableAccess*> DataSession::use(std::string_view table, OpenMode mode) {
    auto open = openTable(table, mode);
    if (!open.isOk()) return open.status();
    return (*open)->access.get();
}

Result<SqlTable*> DataSession::useTable(std::string_view table, OpenMode mode) {
    auto open = openTable(table, mode);
    if (!open.isOk()) return open.status();
    auto* sql = dynamic_cast<SqlTable*>((*open)->access.get());
    if (!sql) return Status::invalid(fmt::format("Table {} has no records of its own.", table));
    return sql;
}

Result<StateTable*> DataSession::useStates(OpenMode mode) {
    auto open = openTable(statedncTable().name, mode);
    if (!open.isOk()) return open.status();
    return static_cast<StateTable*>((*open)->access.get());
}

Result<NationalTable*> DataSession::useNational(OpenMode mode) {
    auto open = openTable(dncdataTable().name, mode);
    if (!open.isOk()) return open.status();
    return static_cast<NationalTable*>((*open)->access.get());
}

Result<BufferedTable*> DataSession::buffered(std::string_view table, Buffering buffering) {
    auto open = openTable(table, OpenMode::Shared);
    if (!open.isOk()) return open.status();
    OpenTable& held = **open;
    if (held.buffered) return held.buffered.get();
    auto* sql = dynamic_cast<SqlTable*>(held.access.get());
    if (!sql)
        return Status::invalid(fmt::format("Table {} cannot be edited record by record.", table));
    if (buffering == Buffering::Table && !environment_.multiLocks)
        return Status::invalid(fmt::format(
            "Table {} can be buffered as a whole only with multi-record locking on.", table));
    held.buffered = std::make_unique<BufferedTable>(*sql, environment_, buffering);
    return held.buffered.get();
}

BufferedTable* DataSession::bufferedTable(std::string_view table) const {
    const TableDef* def = findTable(table);
    if (!def) return nullptr;
    auto it = tables_.find(def->name);
    return it == tables_.end() ? nullptr : it->second.buffered.get();
}

Result<platform::TableLock> DataSession::holdExclusive(std::string_view table) {
    auto open = openTable(table, OpenMode::Shared);
    if (!open.isOk()) return open.status();
    const std::string name((*open)->def->name);
    if (connection_->isPostgres()) return platform::TableLock();
    return platform::TableLock::acquire(tableFile(dataDir_, name), name,
                                        platform::LockMode::Exclusive, this);
}

bool DataSession::isOpen(std::string_view table) const {
    const TableDef* def = findTable(table);
    return def && tables_.find(def->name) != tables_.end();
}

Status DataSession::close(std::string_view table) {
    const TableDef* def = findTable(table);
    if (!def) return Status::ok();
    auto it = tables_.find(def->name);
    if (it == tables_.end()) return Status::ok();
    Status flushed = it->second.access->flush();
    if (inTransaction()) {
        // A table cannot leave the connection while a transaction holds it.
        return flushed.isOk() ? Status::error(fmt::format(
                                    "Table {} cannot be closed during a transaction.", def->name))
                              : flushed;
    }
    tables_.erase(it);
    Status detached = connection_->detach(def->name);
    return flushed.isOk() ? detached : flushed;
}

Status DataSession::closeAll() {
    Status first = Status::ok();
    while (!tables_.empty()) {
        const std::string name = tables_.begin()->first;
        Status status = close(name);
        if (!status.isOk()) {
            if (first.isOk()) first = status;
            if (inTransaction()) return first;
            // close() may already have let the table go (a failed detach comes after it).
            tables_.erase(name);
        }
    }
    return first;
}

Status DataSession::begin() {
    return connection_->begin();
}

Status DataSession::commit() {
    for (auto& [name, open] : tables_) {
        Status flushed = open.access->flush();
        if (!flushed.isOk()) {
            rollback();
            return flushed;
        }
    }
    Status status = connection_->commit();
    if (!status.isOk()) rollback();
    return status;
}

Result<ReadSnapshot> DataSession::readSnapshot() {
    if (!connection_->isPostgres()) return ReadSnapshot();
    // Inside the caller's transaction the reads are the caller's to order.
    if (inTransaction()) return ReadSnapshot();
    // The tables' memory of what they read before goes: the snapshot's moment is now.
    for (auto& [name, open] : tables_) {
        NORVANE_RETURN_IF_ERROR(open.access->flush());
        open.access->discard();
    }
    NORVANE_RETURN_IF_ERROR(connection_->exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    return ReadSnapshot(this);
}

ReadSnapshot& ReadSnapshot::operator=(ReadSnapshot&& other) noexcept {
    if (this != &other) {
        end();
        session_ = other.session_;
        other.session_ = nullptr;
    }
    return *this;
}

void ReadSnapshot::end() {
    if (!session_) return;
    // What the tables read in the snapshot is forgotten with it.
    session_->rollback();
    session_ = nullptr;
}

void DataSession::rollback() {
    connection_->rollback();
    for (auto& [name, open] : tables_) open.access->discard();
}

}  // namespace norvane::store
