#pragma once
// A thin layer over SQLite: one Connection per data session, prepared Statements, RAII
// Transactions and incremental BLOB access. Only the store and its engine use it; every value
// from outside is bound as a parameter, and identifiers come only from the program's own schema.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace norvane::sqlite {

class Statement;

class Connection {
  public:
    // Opens a database file (creating it when missing and `create` is set), or ":memory:".
    static Result<Connection> open(const std::string& path, bool create = true);

    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    ~Connection();

    // Runs one or more statements that take no parameters.
    Status exec(std::string_view sql);
    // Runs the statements as one unit (a savepoint, inside or outside a transaction): either all
    // of them take effect or none.
    Status execAtomically(std::string_view sql);
    // Runs statements that sort much (CREATE INDEX over a big table) with the engine's sorter
    // spread over up to `threads` threads: the sorter then sorts runs of a few megabytes each on
    // worker threads and merges them, instead of sorting everything on this thread. The
    // connection's settings are as before afterwards.
    Status execSortingInParallel(std::string_view sql, unsigned threads);
    // Gives the space of deleted rows in an attached file back to the file system. Outside a
    // transaction it runs at once. Inside one, where SQLite cannot vacuum, it runs once that
    // transaction commits through commit() below, so the records still change in one
    // transaction; a rollback forgets it.
    Status vacuum(std::string_view schema);
    // Commits the open transaction, then runs the vacuums asked for during it. The result is the
    // commit's: a vacuum that fails afterwards leaves the committed records as they are, and its
    // failure is kept for vacuumStatus().
    Status commit();
    // Rolls the open transaction back, with the vacuums asked for during it.
    void rollback();
    // How the vacuums of the last commit went (ok when there were none).
    const Status& vacuumStatus() const { return vacuumStatus_; }
    Result<Statement> prepare(std::string_view sql);

    // Attaches a database file under a schema name, creating the file when missing.
    Status attach(const std::filesystem::path& file, std::string_view schema);
    Status detach(std::string_view schema);

    std::int64_t lastInsertRowid() const;
    int changes() const;
    bool inTransaction() const;
    // The page cache of one database of this connection ("main" or an attached schema), in bytes.
    Status setCacheBytes(std::int64_t bytes, std::string_view schema = "main");

    sqlite3* handle() const { return db_; }

  private:
    explicit Connection(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
    std::vector<std::string> pendingVacuums_;
    Status vacuumStatus_;
};

class Statement {
  public:
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    ~Statement();

    // Parameters count from 1, as in SQLite.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view text);
    Statement& bindBlob(int index, const void* data, std::size_t size);

    // True while a row is available; false at the end. A failure is a failed Result.
    Result<bool> step();
    // Runs a statement that returns no rows.
    Status run();
    void reset();

    std::int64_t columnInt(int column) const;
    std::string_view columnText(int column) const;
    const void* columnBlob(int column) const;
    int columnBytes(int column) const;

  private:
    friend class Connection;
    Statement(sqlite3_stmt* stmt, sqlite3* db) : stmt_(stmt), db_(db) {}
    sqlite3_stmt* stmt_ = nullptr;
    sqlite3* db_ = nullptr;
};

// Begins a transaction that rolls back unless commit() is called. Nested use is not supported:
// the store runs one transaction per bulk operation.
class Transaction {
  public:
    static Result<std::unique_ptr<Transaction>> begin(Connection& connection);
    ~Transaction();
    Status commit();

  private:
    explicit Transaction(Connection& connection) : connection_(&connection) {}
    Connection* connection_;
    bool done_ = false;
};

// Process-wide memory limits of the engine: the page cache of each connection (the foreground
// buffer) and the heap the engine as a whole may use before it gives back caches (the background
// buffer). A cap of 0 keeps the default.
struct MemoryLimits {
    static constexpr std::int64_t kDefaultForeground = 512LL * 1024 * 1024;
    static constexpr std::int64_t kDefaultBackground = 1024LL * 1024 * 1024;
    std::int64_t foreground = kDefaultForeground;
    std::int64_t background = kDefaultBackground;
};
// Lowers each limit to `cap` where the cap is smaller than its default; returns the limits now
// in force. New connections take the foreground limit as their cache size.
MemoryLimits capMemory(std::int64_t cap);
MemoryLimits memoryLimits();

}  // namespace norvane::sqlite
