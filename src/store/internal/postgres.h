/*
 * Declares the connection class the store uses when its database runs on PostgreSQL, built around
 * one libpq handle. Code gets an object from open(), since the constructor is private, and then
 * works through the virtual calls of Connection. handle(), setChanges() and deallocate() lie
 * outside that interface, for code that deals with this engine directly.
 */
#pragma once
// The PostgreSQL connection of the store (store/internal/connection.h), for the store's own files.

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

#include "store/internal/connection.h"

namespace norvane::store {

class PostgresConnection final : public Connection {
  public:
    static Result<std::unique_ptr<PostgresConnection>> open(const std::string& conninfo);
    ~PostgresConnection() override;

    Engine engine() const override { return Engine::PostgreSql; }
    Status exec(std::string_view sql) override;
    Status execAtomically(std::string_view sql) override;
    // The second argument is ignored: the statement goes through exec() like any other, with the
    // same result and the same failures.
    Status execSortingInParallel(std::string_view sql, unsigned) override { return exec(sql); }
    Status vacuum(std::string_view schema) override;
    Status begin() override;
    Status commit() override;
    void rollback() override;
    const Status& vacuumStatus() const override { return vacuumStatus_; }
    Result<Statement> prepare(std::string_view sql) override;
    Status attach(const std::filesystem::path& file, std::string_view schema) override;
    Status detach(std::string_view schema) override;
    Result<bool> hasTable(std::string_view schema, std::string_view table) override;
    Result<std::int64_t> lastInsertRowid() override;
    int changes() const override { return changes_; }
    bool inTransaction() const override;
    Status bulkLoad(std::string_view schema, std::string_view table,
                    std::span<const std::string_view> columns,
                    std::span<const BulkValue> values) override;

    PGconn* handle() const { return conn_; }
    // changes() only reads changes_, so code outside the class that runs a statement has to store
    // its count here.
    void setChanges(int changes) { changes_ = changes; }
    void deallocate(const std::string& name);

  private:
    explicit PostgresConnection(PGconn* conn);
    Status vacuumNow(std::string_view schema);

    PGconn* conn_ = nullptr;
    int changes_ = 0;
    long statementCount_ = 0;
    std::vector<std::string> pendingVacuums_;
    std::vector<std::string> leaked_;
    Status vacuumStatus_;
};

}  // namespace norvane::store
