// The SQLite engine of the store: the data folder's files, attached to one connection.

#include <fmt/format.h>

#include "platform/sqlite/connection.h"
#include "store/internal/connection.h"

namespace norvane::store {
namespace {

// Holds the platform statement by value and passes each call straight through, so that code
// written against StatementEngine needs no knowledge of SQLite.
class SqliteStatement final : public StatementEngine {
  public:
    explicit SqliteStatement(sqlite::Statement&& stmt) : stmt_(std::move(stmt)) {}
    void bind(int index, std::int64_t value) override { stmt_.bind(index, value); }
    void bind(int index, std::string_view text) override { stmt_.bind(index, text); }
    void bindBlob(int index, const void* data, std::size_t size) override {
        stmt_.bindBlob(index, data, size);
    }
    Result<bool> step() override { return stmt_.step(); }
    Status run() override { return stmt_.run(); }
    void reset() override { stmt_.reset(); }
    std::int64_t columnInt(int column) const override { return stmt_.columnInt(column); }
    std::string_view columnText(int column) const override { return stmt_.columnText(column); }
    const void* columnBlob(int column) const override { return stmt_.columnBlob(column); }
    int columnBytes(int column) const override { return stmt_.columnBytes(column); }

  private:
    sqlite::Statement stmt_;
};

class SqliteConnection final : public Connection {
  public:
    explicit SqliteConnection(sqlite::Connection&& db) : db_(std::move(db)) {}

    Engine engine() const override { return Engine::Sqlite; }
    Status exec(std::string_view sql) override { return db_.exec(sql); }
    Status execAtomically(std::string_view sql) override { return db_.execAtomically(sql); }
    Status execSortingInParallel(std::string_view sql, unsigned threads) override {
        return db_.execSortingInParallel(sql, threads);
    }
    Status vacuum(std::string_view schema) override { return db_.vacuum(schema); }
    // A plain BEGIN is deferred in SQLite: no lock is taken until the first read or write.
    // Transaction::begin therefore sends BEGIN IMMEDIATE itself on this engine.
    Status begin() override { return db_.exec("BEGIN"); }
    Status commit() override { return db_.commit(); }
    void rollback() override { db_.rollback(); }
    const Status& vacuumStatus() const override { return db_.vacuumStatus(); }
    Result<Statement> prepare(std::string_view sql) override {
        auto stmt = db_.prepare(sql);
        if (!stmt.isOk()) return stmt.status();
        return Statement(std::make_unique<SqliteStatement>(std::move(*stmt)));
    }
    Status attach(const std::filesystem::path& file, std::string_view schema) override {
        return db_.attach(file, schema);
    }
    Status detach(std::string_view schema) override { return db_.detach(schema); }
    // The schema is an identifier and cannot be bound, so it goes into the SQL text in quotes,
    // while the table name is bound. The name must match in case as well, and a step that finds a
    // row gives true.
    Result<bool> hasTable(std::string_view schema, std::string_view table) override {
        auto stmt = db_.prepare(fmt::format(
            "SELECT 1 FROM \"{}\".sqlite_master WHERE type = 'table' AND name = ?", schema));
        if (!stmt.isOk()) return stmt.status();
        stmt->bind(1, table);
        return stmt->step();
    }
    Result<std::int64_t> lastInsertRowid() override { return db_.lastInsertRowid(); }
    int changes() const override { return db_.changes(); }
    bool inTransaction() const override { return db_.inTransaction(); }
    // Inserts a flat list of values, row after row, through one prepared INSERT: with 2 columns, 6
    // values make 3 rows. It opens no transaction, so when a row fails the rows before it stay
    // unless the caller rolls back.
    Status bulkLoad(std::string_view schema, std::string_view table,
                    std::span<const std::string_view> columns,
                    std::span<const BulkValue> values) override {
        if (columns.empty()) return Status::ok();
        std::string names;
        std::string marks;
        for (std::string_view column : columns) {
            // For columns a and b this builds "a", "b" and the marks ?, ?; the emptiness tests put
            // a comma before each item but the first.
            names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", column);
            marks += marks.empty() ? "?" : ", ?";
        }
        auto stmt = db_.prepare(
            fmt::format("INSERT INTO \"{}\".\"{}\" ({}) VALUES ({})", schema, table, names, marks));
        if (!stmt.isOk()) return stmt.status();
        const std::size_t width = columns.size();
        // Only whole rows are taken: with 2 columns and 5 values the loop stops after the second
        // row.
        for (std::size_t row = 0; row + width <= values.size(); row += width) {
            for (std::size_t i = 0; i < width; ++i) {
                const BulkValue& value = values[row + i];
                if (value.isBlob)
                    stmt->bindBlob(static_cast<int>(i) + 1, value.bytes.data(), value.bytes.size());
                else
                    stmt->bind(static_cast<int>(i) + 1, value.number);
            }
            NORVANE_RETURN_IF_ERROR(stmt->run());
        }
        return Status::ok();
    }
    // The pointer stays owned by this object and is valid only as long as it lives.
    sqlite::Connection* sqliteConnection() override { return &db_; }

  private:
    sqlite::Connection db_;
};

}  // namespace

Result<std::unique_ptr<Connection>> internal::openSqlite(const std::string& path, bool create) {
    auto db = sqlite::Connection::open(path, create);
    if (!db.isOk()) return db.status();
    return wrapSqlite(std::move(*db));
}

std::unique_ptr<Connection> internal::wrapSqlite(sqlite::Connection&& connection) {
    return std::make_unique<SqliteConnection>(std::move(connection));
}

// On SQLite the write lock is taken at the start, so a database busy with another writer is
// reported here and not in the middle of the work, when a read has to turn into a write.
Result<std::unique_ptr<Transaction>> Transaction::begin(Connection& connection) {
    NORVANE_RETURN_IF_ERROR(connection.isPostgres() ? connection.begin()
                                                    : connection.exec("BEGIN IMMEDIATE"));
    return std::unique_ptr<Transaction>(new Transaction(connection));
}

// Leaving a scope early, for example through an error return, undoes the work unless commit() was
// called. The connection must outlive the transaction, because only a pointer to it is kept.
Transaction::~Transaction() {
    if (!done_) connection_->rollback();
}

Status Transaction::commit() {
    done_ = true;
    return connection_->commit();
}

}  // namespace norvane::store
