#pragma once
// The in-memory work tables of a scrub: the loaded call list, its scrub copy and their kin.
//
// A work table holds text columns, each named and with a width, and rows whose values are kept
// as they are (trailing blanks removed, cut to the column's width in characters): memory grows
// with the data, not with the widths. Rows can be marked deleted; a deleted row is invisible to
// later steps. Values live in one text arena per column, so a million-row list costs a few
// allocations; a table made from a text in memory can instead keep its values as views into that
// text (shareText), which it then keeps alive.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvane::scrub {

// The first `chars` characters of `text`: UTF-8 text is cut between characters, any other text
// (an 8-bit code page) after `chars` bytes.
std::string_view cutToChars(std::string_view text, std::size_t chars);
// The number of characters in `text`, counted as cutToChars counts them.
std::size_t charLength(std::string_view text);
// The `count` characters of `text` from character `from` (counted from 0), fewer where the text
// ends sooner; empty when it ends before `from`.
std::string_view charSlice(std::string_view text, std::size_t from, std::size_t count);

struct WorkColumn {
    std::string name;
    int width = 0;
};

class WorkTable {
  public:
    WorkTable(std::string name, std::vector<WorkColumn> columns);

    const std::string& name() const { return name_; }
    const std::vector<WorkColumn>& columns() const { return columns_; }
    // -1 when there is no such column (names match without regard to case).
    int columnIndex(std::string_view name) const;
    // Adds an empty column at the end; existing rows hold blanks in it.
    void addColumn(WorkColumn column);

    // Lets the rows appended from now on keep a value that lies within `text` as a view into it
    // instead of a copy; `owner` keeps the text alive for as long as the table (or a copy of it)
    // lives. A table that holds rows already keeps copying.
    void shareText(std::shared_ptr<const void> owner, std::string_view text);
    // Appends a row; missing values are blank, values beyond the last column are dropped.
    void appendRow(std::span<const std::string_view> values);
    // Appends the rows of `parts`, tables of the same columns (made, say, by other threads from
    // shares of the same text), in their order and with their deletion marks.
    void appendRows(std::span<const WorkTable> parts);
    // Appends `rows` rows made by several threads (up to `threads`), `partRows` rows to a thread
    // at a time: make(i, values) fills `values` (as many as the table has columns) with the
    // values of the i-th new row (from 0), as appendRow takes them; a value outside the shared
    // text need only live until make is called again on that thread. The rows keep their order.
    void appendRowsInParts(
        std::size_t rows, std::size_t partRows, unsigned threads,
        const std::function<void(std::size_t, std::vector<std::string_view>&)>& make);
    // Room for `rows` rows holding about `bytesPerRow` bytes of text in all, so that a load whose
    // size is known grows each column once.
    void reserve(std::size_t rows, std::size_t bytesPerRow = 0);
    std::size_t rowCount() const { return deleted_.size(); }
    std::string_view value(std::size_t row, std::size_t column) const;
    void setValue(std::size_t row, std::size_t column, std::string_view text);
    bool isDeleted(std::size_t row) const { return deleted_[row]; }
    void markDeleted(std::size_t row, bool deleted = true) { deleted_[row] = deleted; }
    std::size_t visibleRowCount() const;

  private:
    struct ColumnData {
        std::string arena;
        // Of each row's value: whether it lies in the shared text rather than the arena (top
        // bit), its offset there (the next 39 bits) and its length (lower 24 bits).
        std::vector<std::uint64_t> spans;
    };
    std::string_view fit(std::size_t column, std::string_view text) const;
    std::uint64_t store(ColumnData& data, std::string_view text);

    std::string name_;
    std::vector<WorkColumn> columns_;
    std::vector<ColumnData> data_;
    std::vector<bool> deleted_;
    std::shared_ptr<const void> sharedOwner_;
    std::string_view shared_;
};

}  // namespace norvane::scrub
