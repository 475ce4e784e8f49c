#pragma once
// The engine under the store's tables: for the store's own files only. The store's public
// headers name `store::Connection` without its definition, so that the logic and the screens see
// tables, records, sessions and transactions, never the engine.
//
// Two engines sit behind this door: the SQLite files of the data folder and one PostgreSQL
// database. A table of the data folder is a schema of the connection on either: an attached file
// on SQLite, a schema of that name on PostgreSQL, so that "NAME"."table" names the same thing on
// both. Statements take `?` (or `?N`) parameters on both engines; every value from outside is a
// bound parameter and identifiers come only from the program's own schema.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/status.h"
#include "store/schema.h"
#include "store/store_address.h"

namespace norvane::sqlite {
class Connection;
}

namespace norvane::store {

class DataSession;

// One prepared statement of an engine.
class StatementEngine {
  public:
    virtual ~StatementEngine() = default;
    virtual void bind(int index, std::int64_t value) = 0;
    virtual void bind(int index, std::string_view text) = 0;
    virtual void bindBlob(int index, const void* data, std::size_t size) = 0;
    virtual Result<bool> step() = 0;
    virtual Status run() = 0;
    virtual void reset() = 0;
    virtual std::int64_t columnInt(int column) const = 0;
    virtual std::string_view columnText(int column) const = 0;
    virtual const void* columnBlob(int column) const = 0;
    virtual int columnBytes(int column) const = 0;
};

class Statement {
  public:
    explicit Statement(std::unique_ptr<StatementEngine> engine) : engine_(std::move(engine)) {}

    // Parameters count from 1.
    Statement& bind(int index, std::int64_t value) {
        engine_->bind(index, value);
        return *this;
    }
    Statement& bind(int index, std::string_view text) {
        engine_->bind(index, text);
        return *this;
    }
    Statement& bindBlob(int index, const void* data, std::size_t size) {
        engine_->bindBlob(index, data, size);
        return *this;
    }
    // True while a row is available; false at the end. A failure is a failed Result.
    Result<bool> step() { return engine_->step(); }
    // Runs a statement that returns no rows.
    Status run() { return engine_->run(); }
    // Back to before the first step; the bound values stay.
    void reset() { engine_->reset(); }
    std::int64_t columnInt(int column) const { return engine_->columnInt(column); }
    std::string_view columnText(int column) const { return engine_->columnText(column); }
    const void* columnBlob(int column) const { return engine_->columnBlob(column); }
    int columnBytes(int column) const { return engine_->columnBytes(column); }

  private:
    std::unique_ptr<StatementEngine> engine_;
};

// The connection of one data session.
class Connection {
  public:
    virtual ~Connection() = default;

    virtual Engine engine() const = 0;
    bool isPostgres() const { return engine() == Engine::PostgreSql; }

    // Runs one or more statements that take no parameters.
    virtual Status exec(std::string_view sql) = 0;
    // Runs the statements as one unit (inside or outside a transaction): all or none.
    virtual Status execAtomically(std::string_view sql) = 0;
    // Runs statements that sort much (CREATE INDEX over a big table) with the engine's sorter
    // spread over up to `threads` threads where the engine can.
    virtual Status execSortingInParallel(std::string_view sql, unsigned threads) = 0;
    // Gives the space of deleted rows of a table's schema back. Inside a transaction it runs once
    // that transaction commits through commit(); a rollback forgets it.
    virtual Status vacuum(std::string_view schema) = 0;
    virtual Status begin() = 0;
    // Commits the open transaction, then runs the vacuums asked for during it; the result is the
    // commit's, the vacuums' is kept for vacuumStatus().
    virtual Status commit() = 0;
    virtual void rollback() = 0;
    virtual const Status& vacuumStatus() const = 0;
    virtual Result<Statement> prepare(std::string_view sql) = 0;

    // Makes a table's schema part of the connection: on SQLite the table's file is attached
    // (created when missing), on PostgreSQL the schema must be there.
    virtual Status attach(const std::filesystem::path& file, std::string_view schema) = 0;
    virtual Status detach(std::string_view schema) = 0;
    // Whether the schema of a table holds a table of that name.
    virtual Result<bool> hasTable(std::string_view schema, std::string_view table) = 0;

    // The record number the last insert into a table with a record number gave.
    virtual Result<std::int64_t> lastInsertRowid() = 0;
    // The rows the last statement changed.
    virtual int changes() const = 0;
    virtual bool inTransaction() const = 0;

    // Loads rows into a table in one go (COPY on PostgreSQL, one prepared insert on SQLite). The
    // values run row by row, `columns.size()` to a row; each is a number or a blob.
    struct BulkValue {
        std::int64_t number = 0;
        std::string_view bytes;  // a blob when `isBlob`
        bool isBlob = false;
    };
    virtual Status bulkLoad(std::string_view schema, std::string_view table,
                            std::span<const std::string_view> columns,
                            std::span<const BulkValue> values) = 0;

    // The SQLite connection under this one; nullptr on PostgreSQL.
    virtual sqlite::Connection* sqliteConnection() { return nullptr; }
};

// A transaction that rolls back unless commit() is called.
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

namespace internal {

// The connection under a data session.
Connection& connectionOf(DataSession& session);

// The CREATE INDEX statement of one index of a table on the connection's engine.
std::string indexStatement(const Connection& connection, const TableDef& def, const IndexDef& index,
                           bool ifNotExists = false);

// A SQLite connection over a database file or ":memory:" (created when missing and `create`).
Result<std::unique_ptr<Connection>> openSqlite(const std::string& path, bool create = true);
// A SQLite connection over one that is open.
std::unique_ptr<Connection> wrapSqlite(sqlite::Connection&& connection);
// A PostgreSQL connection over a libpq connection string.
Result<std::unique_ptr<Connection>> openPostgres(const std::string& conninfo);

// The SQL type of a field on the connection's engine (with NOT NULL and its blank default).
std::string columnDeclaration(const Connection& connection, const FieldDef& field);
// The SQL type of a blob column and of a record number column on the connection's engine.
std::string_view blobType(const Connection& connection);
std::string_view recnoDeclaration(const Connection& connection);

}  // namespace internal
}  // namespace norvane::store
