#pragma once
// The engine under the store's tables: for the store's own files only. The store's public
// headers name `store::Connection` without its definition, so that the logic and the screens see
// tables, records, sessions and transactions, never the engine, and another engine can take
// SQLite's place behind the same headers.

#include <string>
#include <utility>

#include "platform/sqlite/connection.h"
#include "store/schema.h"

namespace norvane::store {

class DataSession;

// The connection of one data session: the container as its main database, each open table's
// file attached under the table's name.
class Connection : public sqlite::Connection {
  public:
    explicit Connection(sqlite::Connection&& engine) : sqlite::Connection(std::move(engine)) {}
};

namespace internal {

// The connection under a data session.
Connection& connectionOf(DataSession& session);

// The CREATE INDEX statement of one index of a table.
std::string indexStatement(const TableDef& def, const IndexDef& index);

}  // namespace internal
}  // namespace norvane::store
