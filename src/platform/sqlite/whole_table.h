#pragma once
// A table written whole: its rows and every index laid out as the engine's b-tree pages in memory
// (on several threads, one tree each, the index keys sorted there), then copied over the table's
// file in one write transaction of the engine (the backup interface), which journals the pages
// it replaces as any transaction does: a failure or a crash part-way leaves the file as it was.
//
// This is how a big bulk append goes in: the engine's own CREATE INDEX sorts with a slow
// record comparison on one thread, and a table of five indexes over millions of rows took
// seconds an index. The layout follows the engine's documented file format (database header,
// b-tree pages, record format); what it does not cover (rows or keys too long for one page,
// triggers, an auto-vacuum file, a file past the lock-byte page, indexes other than columns
// joined by ||) is reported as not done, and the caller appends record by record instead.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sqlite/connection.h"

namespace norvane::sqlite {

// One value of a record.
struct RecordValue {
    enum class Kind { Null, Integer, Text };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    std::string_view text;

    static RecordValue null() { return {}; }
    static RecordValue of(std::int64_t value) { return {Kind::Integer, value, {}}; }
    static RecordValue of(std::string_view value) { return {Kind::Text, 0, value}; }
};

// Rows in the engine's record format, one after another, each with its row id (0: the next one
// after the row before).
class RecordRun {
  public:
    void add(std::span<const RecordValue> values, std::int64_t rowid = 0);
    std::size_t size() const { return starts_.size(); }
    std::size_t bytes() const { return bytes_.size(); }
    std::string_view record(std::size_t row) const;
    std::int64_t rowid(std::size_t row) const { return rowids_[row]; }

  private:
    std::string bytes_;
    std::vector<std::size_t> starts_;
    std::vector<std::int64_t> rowids_;
};

// The values of a record made by RecordRun (texts point into it); false when it is no record.
bool decodeRecord(std::string_view record, std::vector<RecordValue>& values);

// An index of the table: its name in the schema, its key as the file declares it, and the columns
// (counted from 0 in the table's order) whose texts, joined, are that key.
struct WholeIndex {
    std::string name;
    std::string expression;
    std::vector<int> columns;
};

// Writes table `table` of the attached database `schema` anew with the rows of `runs`, in order,
// and its indexes `indexes` (which must be every index the file holds). Rows whose row id is 0
// take the one after the row before; row ids must rise. Must run outside a transaction. Returns
// false, with the file untouched, when the table or the rows are outside what the layout covers.
Result<bool> writeWholeTable(Connection& connection, std::string_view schema,
                             std::string_view table, std::span<const WholeIndex> indexes,
                             std::span<const RecordRun* const> runs);

}  // namespace norvane::sqlite
