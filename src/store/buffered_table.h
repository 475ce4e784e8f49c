#pragma once
// Buffered editing of one table, as the data-entry screens do it.
//
// A BufferedTable is a view of a table in one order (the records marked for deletion hidden when
// the session hides them) with a current record, and a buffer of pending changes: for each
// record it keeps the values as read and as edited, which fields were changed, the deletion
// mark's state and whether the record is newly appended. Nothing reaches the table until a
// commit. A commit is optimistic: it writes a record only where the table still holds the values
// as read, so that a change another user or process committed to the same record meanwhile is
// never overwritten; it is refused with an error number and message instead (lastError()).
//
// With row buffering only the current record can hold pending changes, and moving to another
// record (or appending one) commits them first; with table buffering every record keeps its
// changes until commit().
//
// Rows are read in pages as they are asked for, so that a table of millions of records opens at
// the cost of reading its record numbers in order.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/status.h"
#include "store/environment.h"
#include "store/record.h"
#include "store/table.h"

namespace norvane::store {

enum class Buffering { Row, Table };

// The state of a field of a buffered record.
enum class FieldState {
    Unchanged = 1,
    Changed = 2,
    Appended = 3,         // in a newly appended record, not edited
    AppendedChanged = 4,  // in a newly appended record, edited
};

// The store's error numbers of a refused commit.
inline constexpr int kErrorRecordInUse = 109;
inline constexpr int kErrorWrite = 1105;
inline constexpr int kErrorUpdateConflict = 1585;
inline constexpr int kErrorUniqueness = 1884;

struct CommitError {
    int number = 0;
    std::string message;
};

class BufferedTable {
  public:
    // Over a table of a session; `environment` is the session's (it says whether the records
    // marked for deletion are hidden). Call setOrder() before use.
    BufferedTable(SqlTable& table, const Environment& environment, Buffering buffering);

    const TableDef& def() const { return table_.def(); }
    SqlTable& table() { return table_; }
    Buffering buffering() const { return buffering_; }

    // Takes the order of a tag (empty: record-number order), reloads the view and makes its
    // first row current. Pending changes are committed first under row buffering; a refused
    // commit keeps the old order and is returned.
    Status setOrder(std::string_view tag);
    const std::string& order() const { return order_; }
    // Reads the view again (after an import, say), keeping the current record current when it
    // is still shown, else making the first row current. Pending changes stay pending.
    Status requery();

    // Rows of the view, newly appended records included.
    std::size_t rowCount() const { return view_.size(); }
    // The record shown in a row, with its pending edits. Record numbers of appended records not
    // yet committed are negative.
    Result<Record> row(std::size_t row);
    std::int64_t recnoAt(std::size_t row) const { return view_[row]; }
    std::optional<std::size_t> rowOf(std::int64_t recno) const;
    // Changes whenever rows enter, leave or move in the view, so that a grid knows to lay its
    // rows out again.
    std::uint64_t viewVersion() const { return viewVersion_; }

    // The current row; none when the pointer stands past the last row (a search that found
    // nothing, an empty view).
    std::optional<std::size_t> currentRow() const { return current_; }
    std::int64_t currentRecno() const { return current_ ? view_[*current_] : 0; }
    // Moves the pointer. Under row buffering a record with pending changes is committed when
    // the pointer leaves it; a refused commit keeps the pointer where it was.
    Status go(std::size_t row);
    Status goEnd();
    // Moves to the next row; past the last row, to the last row (the rule of the control bar's
    // Delete). A record the move committed as deleted leaves the view.
    Status skipOrLast();
    // Makes current the first row, in the current order, whose key begins with `prefix`; when
    // none does, no row is current. Returns whether one was found.
    Result<bool> seekPrefix(std::string_view prefix);

    // Edits the current record: the value must be of the field's type, a text no longer than
    // its width. A value equal to the one held changes nothing.
    Status setValue(std::string_view field, Value value);
    // Appends a blank record to the buffer and makes it current; under row buffering the
    // current record is committed first. In a tag's order the blank record stands first (a
    // blank key sorts before every other); in record order last.
    Status appendBlank();
    // Marks the current record deleted, or removes the mark.
    Status markDeleted(bool deleted);

    // The pending-change states of the current record (all unchanged when there is none).
    FieldState fieldState(std::size_t field) const;
    bool deletionChanged() const;
    bool isAppended() const;
    // The current record's value as read from the table (its pending edits not applied).
    Result<Value> oldValue(std::string_view field) const;
    // Whether the current record, or any record, has pending changes.
    bool currentHasPending() const;
    bool anyPending() const { return !pending_.empty(); }

    // Commits the pending changes: under row buffering those of the current record, under
    // table buffering all. A refused record keeps its changes (and so do those after it) and
    // the error is returned and kept in lastError().
    Status commit();
    // Discards the current record's pending changes; a newly appended record leaves the view.
    void revert();
    void revertAll();
    const CommitError& lastError() const { return lastError_; }

    // All records of the table, those marked for deletion included.
    Result<std::int64_t> recordCount() { return table_.recordCount(); }

  private:
    struct Pending {
        Record asRead;
        Record edited;
        std::vector<bool> changed;
        bool appended = false;
    };

    Status commitRecord(std::int64_t recno);
    Status refuse(int number, std::string message);
    Status leaveCurrent();
    Result<Record> stored(std::size_t row);
    Pending* currentPending();
    const Pending* currentPending() const;
    Result<Pending*> pendingForCurrent();
    Status reload(std::int64_t keep);
    void removeRow(std::size_t row);
    bool hidesDeleted() const { return !environment_.showDeleted; }

    SqlTable& table_;
    const Environment& environment_;
    Buffering buffering_;
    std::string order_;
    std::vector<std::int64_t> view_;
    std::optional<std::size_t> current_;
    std::map<std::int64_t, Pending> pending_;
    std::int64_t nextAppended_ = -1;
    std::uint64_t viewVersion_ = 0;
    CommitError lastError_;
    // Pages of rows read from the table, by page number of the view.
    std::unordered_map<std::size_t, std::vector<Record>> pages_;
};

// The pending-change test of the data-entry control bar: under table buffering, any record's
// pending change; else (or when none) the current record's deletion mark changed or the record
// newly appended; else any field of the current record in a state other than unchanged.
bool chkchg(const BufferedTable& table);

}  // namespace norvane::store
