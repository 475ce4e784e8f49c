#pragma once
// A table held in its own SQLite file, opened in a data session.
//
// Each record is a row whose rowid is the record number; a hidden column carries the deletion
// mark. Every field is NOT NULL and holds the blank value of its type unless set. Indexes are the
// table's tags, in machine collation; a candidate tag is a UNIQUE index.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "store/record.h"
#include "store/schema.h"

namespace norvane::store {

// The engine's connection of a data session, known only inside the store (store/internal).
class Connection;

// Rows gathered for one bulk append to a table (SqlTable::appendWhole and appendRows), each
// value checked as append() checks it and kept in the form the table stores it. Pieces of a big
// file may be gathered on several threads, one BulkRows each.
class BulkRows {
  public:
    explicit BulkRows(const TableDef& def);
    ~BulkRows();
    BulkRows(BulkRows&&) noexcept;
    BulkRows& operator=(BulkRows&&) noexcept;

    // Adds one row; `values` in field order, missing trailing values take blanks. A value that
    // append() would refuse is refused here with the same message, and nothing is added.
    Status add(const std::vector<Value>& values);
    std::size_t size() const;

  private:
    friend class SqlTable;
    struct Rows;
    const TableDef* def_;
    std::unique_ptr<Rows> rows_;
};

struct ScanOptions {
    bool includeDeleted = false;
    std::string_view orderTag;  // empty: record-number order
};

// The common face of every table, whatever its storage, used by the exchange files, the upgrade
// and the generic look-ups.
class TableAccess {
  public:
    virtual ~TableAccess() = default;
    virtual const TableDef& def() const = 0;
    // Calls `visit` for each record in order until it returns false.
    virtual Status scan(const ScanOptions& options,
                        const std::function<bool(const Record&)>& visit) = 0;
    // Appends one record; `values` in field order, missing trailing values take blanks.
    virtual Status append(const std::vector<Value>& values) = 0;
    // All records, those marked for deletion included.
    virtual Result<std::int64_t> recordCount() = 0;
    // True when the index holds a visible entry whose key equals `key` exactly.
    virtual Result<bool> hasKey(std::string_view tag, std::string_view key,
                                bool includeDeleted) = 0;
    // Removes every record for good.
    virtual Status zap() = 0;
    // Removes the records marked for deletion for good.
    virtual Status pack() = 0;
    // Around a bulk append of about `records` records inside a transaction: a table may build its
    // indexes once at the end instead of record by record. endBulkAppend() must follow the last
    // append before the commit; a rollback undoes both.
    virtual Status beginBulkAppend(std::int64_t /*records*/) { return Status::ok(); }
    virtual Status endBulkAppend() { return Status::ok(); }
    // Writes what the table holds in memory to its file (the session calls it before a commit
    // and before it closes the table); forgets it after a rollback.
    virtual Status flush() { return Status::ok(); }
    virtual void discard() {}
};

// Records numbered from `first` to `last`, both included.
struct RecnoRange {
    std::int64_t first = 1;
    std::int64_t last = std::numeric_limits<std::int64_t>::max();
};

class SqlTable final : public TableAccess {
  public:
    SqlTable(Connection& connection, const TableDef& def);
    ~SqlTable() override;

    const TableDef& def() const override { return def_; }
    Status scan(const ScanOptions& options,
                const std::function<bool(const Record&)>& visit) override;
    Status append(const std::vector<Value>& values) override;
    Result<std::int64_t> recordCount() override;
    Result<bool> hasKey(std::string_view tag, std::string_view key, bool includeDeleted) override;
    Status zap() override;
    Status pack() override;
    // Drops the indexes when the append adds at least kBulkRecords records and more than the
    // table holds, and the table has no candidate index (whose refusal of a duplicate must come
    // with the record that makes it); endBulkAppend() then makes them again.
    Status beginBulkAppend(std::int64_t records) override;
    Status endBulkAppend() override;
    static constexpr std::int64_t kBulkRecords = 100'000;

    // For a reader of a few fields of many records: calls `visit` with the record number and the
    // stored text of `fields` (in that order; dates as YYYY-MM-DD, see storageDate) of every
    // record not marked deleted, in record-number order, until it returns false. The texts last
    // until `visit` returns. A name that is no field of the table is an error. With `recnos`,
    // only the records numbered from its first to its last (both included), so that several
    // readers can share a large table between them.
    Status scanStoredText(
        std::span<const std::string_view> fields,
        const std::function<bool(std::int64_t, std::span<const std::string_view>)>& visit,
        RecnoRange recnos = {});
    // The highest record number in the table, deleted records included; 0 when it is empty.
    Result<std::int64_t> lastRecno();

    // The record number of the appended record.
    Result<std::int64_t> appendRecord(const std::vector<Value>& values);
    Result<std::optional<Record>> read(std::int64_t recno);
    Status update(std::int64_t recno, std::string_view field, const Value& value);
    Status markDeleted(std::int64_t recno, bool deleted = true);
    // Marks every record deleted.
    Status markAllDeleted();
    // For a bulk append inside a transaction that adds more records than the table holds: the
    // indexes are dropped first and made again from the whole table afterwards, which is several
    // times faster than keeping them up to date record by record. A rollback restores them.
    Status dropIndexes();
    Status createIndexes();
    // The first record, in the tag's order, whose key equals `key`.
    Result<std::optional<std::int64_t>> seek(std::string_view tag, std::string_view key,
                                             bool includeDeleted);

    // The record numbers in the tag's order (record-number order for an empty tag).
    Result<std::vector<std::int64_t>> recnosInOrder(std::string_view tag, bool includeDeleted);
    // The first record, in the tag's order, whose key begins with `prefix` (every key begins with
    // an empty prefix). A key over one date field is matched as the eight digits year, month,
    // day.
    Result<std::optional<std::int64_t>> seekPrefix(std::string_view tag, std::string_view prefix,
                                                   bool includeDeleted);
    // The records of these numbers, in the order asked; a number no record has is left out.
    Result<std::vector<Record>> readMany(std::span<const std::int64_t> recnos);
    // Writes `edited` over the record `asRead.recno` only where the record still holds every
    // value and the deletion mark of `asRead`; false (nothing written) when it does not, or when
    // the record is gone.
    Result<bool> updateIfUnchanged(const Record& asRead, const Record& edited);
    // Drops each index of the definition and builds it anew, in the listed order.
    Status rebuildIndexes();
    // pack() and then rebuildIndexes(), each index built once.
    Status packAndRebuildIndexes();

    // Appends the rows of each piece in turn, inside the open transaction, record by record.
    Status appendRows(const BulkRows& rows);
    // What appendWhole() does with the records held before.
    enum class Held { Keep, MarkDeleted, Remove };
    // Appends the rows of the pieces in order, the records held before kept, marked deleted or
    // removed (the new records then numbered from 1, as after zap()),
    // by writing the table's file anew with its indexes laid out at once: for an append of more
    // records than the table holds, several times faster than making the indexes afresh. Runs
    // outside a transaction, as one transaction of its own: a failure or a crash part-way leaves
    // the table as it was. False, with nothing changed, where the table's file is not one this
    // way can write (a trigger on it, a unique index, a value too long for one page); the caller
    // then appends within its own transaction.
    Result<bool> appendWhole(std::span<const BulkRows> pieces, Held held);

    // Creates the table and its indexes in its (empty) attached file.
    static Status create(Connection& connection, const TableDef& def);

  private:
    struct Prepared;  // statements kept for repeated appends and reads
    std::string qualified() const;
    Status prepareAppend();
    Status packRecords(bool reindex);
    Status renumber(bool reindex);
    Status restartNumbers();

    Connection& connection_;
    const TableDef& def_;
    std::unique_ptr<Prepared> prepared_;
    bool indexesDropped_ = false;
};

}  // namespace norvane::store
