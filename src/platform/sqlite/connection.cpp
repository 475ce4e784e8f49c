#include "platform/sqlite/connection.h"

#include <algorithm>
#include <atomic>

#include <fmt/format.h>

namespace norvane::sqlite {
namespace {

std::atomic<std::int64_t> gForeground{MemoryLimits::kDefaultForeground};
std::atomic<std::int64_t> gBackground{MemoryLimits::kDefaultBackground};

// The size of one sorted run of a parallel sort: small enough that a big index makes many runs
// for the worker threads, big enough that merging them stays cheap.
constexpr int kParallelSortRunKiB = 8 * 1024;

Status failure(sqlite3* db, int rc, std::string_view what) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    std::string message = fmt::format("{}: {}", what, text);
    int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return Status::busy(message);
    if (primary == SQLITE_CONSTRAINT) return Status::invalid(message);
    if (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN ||
        primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_CORRUPT ||
        primary == SQLITE_NOTADB)
        return Status::io(message);
    return Status::error(message);
}

}  // namespace

Result<Connection> Connection::open(const std::string& path, bool create) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        Status status = failure(db, rc, fmt::format("Cannot open {}", path));
        sqlite3_close(db);
        return status;
    }
    sqlite3_extended_result_codes(db, 1);
    // Another process may hold a table for a moment (a commit); wait briefly rather than fail.
    sqlite3_busy_timeout(db, 5000);
    // Attached table files plus the program's work tables.
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 125);
    Connection connection(db);
    NORVANE_RETURN_IF_ERROR(connection.setCacheBytes(gForeground.load()));
    return connection;
}

Connection::Connection(Connection&& other) noexcept
    : db_(other.db_),
      pendingVacuums_(std::move(other.pendingVacuums_)),
      vacuumStatus_(std::move(other.vacuumStatus_)) {
    other.db_ = nullptr;
}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        if (db_) sqlite3_close_v2(db_);
        db_ = other.db_;
        other.db_ = nullptr;
        pendingVacuums_ = std::move(other.pendingVacuums_);
        vacuumStatus_ = std::move(other.vacuumStatus_);
    }
    return *this;
}

Connection::~Connection() {
    if (db_) sqlite3_close_v2(db_);
}

Status Connection::exec(std::string_view sql) {
    std::string text(sql);
    char* error = nullptr;
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        return failure(nullptr, rc, message);
    }
    return Status::ok();
}

Status Connection::execAtomically(std::string_view sql) {
    NORVANE_RETURN_IF_ERROR(exec("SAVEPOINT norvane_unit"));
    Status status = exec(sql);
    if (!status.isOk()) {
        (void)exec("ROLLBACK TO norvane_unit");
        (void)exec("RELEASE norvane_unit");
        return status;
    }
    return exec("RELEASE norvane_unit");
}

Status Connection::execSortingInParallel(std::string_view sql, unsigned threads) {
    // The sorter takes the main database's cache size as the size of one sorted run and uses its
    // worker threads only once there is more than one run; with the program's big caches one run
    // holds everything and is sorted on this thread alone. A small cache for the time of the
    // statements makes many runs (the main database is the container, which they do not write).
    auto cacheSize = [&]() -> Result<std::int64_t> {
        auto stmt = prepare("PRAGMA main.cache_size");
        if (!stmt.isOk()) return stmt.status();
        auto row = stmt->step();
        if (!row.isOk()) return row.status();
        return *row ? stmt->columnInt(0) : std::int64_t{0};
    };
    auto cache = cacheSize();
    if (!cache.isOk()) return cache.status();
    const int workers = std::clamp(static_cast<int>(threads) - 1, 0, 8);
    if (workers == 0) return exec(sql);
    NORVANE_RETURN_IF_ERROR(exec(fmt::format("PRAGMA threads = {}", workers)));
    Status status = exec(fmt::format("PRAGMA main.cache_size = -{}", kParallelSortRunKiB));
    if (status.isOk()) status = exec(sql);
    Status restored = exec(fmt::format("PRAGMA main.cache_size = {}; PRAGMA threads = 0", *cache));
    return status.isOk() ? restored : status;
}

Status Connection::vacuum(std::string_view schema) {
    if (inTransaction()) {
        if (std::find(pendingVacuums_.begin(), pendingVacuums_.end(), schema) ==
            pendingVacuums_.end())
            pendingVacuums_.emplace_back(schema);
        return Status::ok();
    }
    return exec(fmt::format("VACUUM \"{}\"", schema));
}

Status Connection::commit() {
    vacuumStatus_ = Status::ok();
    Status committed = exec("COMMIT");
    if (!committed.isOk()) {
        rollback();
        return committed;
    }
    std::vector<std::string> schemas;
    schemas.swap(pendingVacuums_);
    for (const std::string& schema : schemas) {
        Status vacuumed = vacuum(schema);
        if (!vacuumed.isOk() && vacuumStatus_.isOk())
            vacuumStatus_ = Status::io(fmt::format("The space of {} could not be given back: {}",
                                                   schema, vacuumed.message()));
    }
    return Status::ok();
}

void Connection::rollback() {
    pendingVacuums_.clear();
    if (inTransaction()) (void)exec("ROLLBACK");
}

Result<Statement> Connection::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) return failure(db_, rc, "Cannot prepare a statement");
    return Statement(stmt, db_);
}

Status Connection::attach(const std::filesystem::path& file, std::string_view schema) {
    auto stmt = prepare(fmt::format("ATTACH DATABASE ?1 AS \"{}\"", schema));
    if (!stmt.isOk()) return stmt.status();
    stmt->bind(1, file.string());
    NORVANE_RETURN_IF_ERROR(stmt->run());
    // Each attached database has a page cache of its own.
    return setCacheBytes(gForeground.load(), schema);
}

Status Connection::detach(std::string_view schema) {
    return exec(fmt::format("DETACH DATABASE \"{}\"", schema));
}

std::int64_t Connection::lastInsertRowid() const {
    return sqlite3_last_insert_rowid(db_);
}
int Connection::changes() const {
    return sqlite3_changes(db_);
}
bool Connection::inTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

Status Connection::setCacheBytes(std::int64_t bytes, std::string_view schema) {
    // A negative cache_size is a size in KiB.
    return exec(fmt::format("PRAGMA \"{}\".cache_size = -{}", schema, bytes / 1024));
}

Statement::Statement(Statement&& other) noexcept : stmt_(other.stmt_), db_(other.db_) {
    other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        if (stmt_) sqlite3_finalize(stmt_);
        stmt_ = other.stmt_;
        db_ = other.db_;
        other.stmt_ = nullptr;
    }
    return *this;
}

Statement::~Statement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindBlob(int index, const void* data, std::size_t size) {
    sqlite3_bind_blob64(stmt_, index, data, size, SQLITE_TRANSIENT);
    return *this;
}

Result<bool> Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Status status = failure(db_, rc, "Table operation failed");
    sqlite3_reset(stmt_);
    return status;
}

Status Statement::run() {
    auto stepped = step();
    reset();
    return stepped.isOk() ? Status::ok() : stepped.status();
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::columnInt(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string_view Statement::columnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!text) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

const void* Statement::columnBlob(int column) const {
    return sqlite3_column_blob(stmt_, column);
}
int Statement::columnBytes(int column) const {
    return sqlite3_column_bytes(stmt_, column);
}

Result<std::unique_ptr<Transaction>> Transaction::begin(Connection& connection) {
    NORVANE_RETURN_IF_ERROR(connection.exec("BEGIN IMMEDIATE"));
    return std::unique_ptr<Transaction>(new Transaction(connection));
}

Transaction::~Transaction() {
    if (!done_) connection_->rollback();
}

Status Transaction::commit() {
    done_ = true;
    return connection_->commit();
}

MemoryLimits capMemory(std::int64_t cap) {
    if (cap > 0) {
        gForeground = std::min(cap, MemoryLimits::kDefaultForeground);
        gBackground = std::min(cap, MemoryLimits::kDefaultBackground);
    } else {
        gForeground = MemoryLimits::kDefaultForeground;
        gBackground = MemoryLimits::kDefaultBackground;
    }
    sqlite3_soft_heap_limit64(gBackground.load());
    return memoryLimits();
}

MemoryLimits memoryLimits() {
    return MemoryLimits{gForeground.load(), gBackground.load()};
}

}  // namespace norvane::sqlite
