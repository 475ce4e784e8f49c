#pragma once
// The table every output writer takes: named text columns and the rows to write under them.
//
// Values are UTF-8 text. A writer that stores another code page converts them (see writer_text.h);
// bytes that are not UTF-8 are read as Windows-1252, so text that never was converted still
// comes out as it went in.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace norvane::formats {

struct OutputColumn {
    std::string name;
    int width = 0;  // in characters
};

// One row: a value for every column, in column order.
using OutputRow = std::vector<std::string>;
using OutputRowView = std::vector<std::string_view>;

// The rows to write, read in order. planOutput reads them once to check them and the writer once
// more to write them, so a source must be able to start again.
class RowSource {
  public:
    virtual ~RowSource() = default;
    // How many rows the source yields. Formats that state the row count before the rows rely on
    // it; a writer fails when the rows it reads do not match it.
    virtual std::size_t rowCount() const = 0;
    // Goes back before the first row.
    virtual Status rewind() = 0;
    // Reads the next row into `row`; false once every row was read.
    virtual Result<bool> next(OutputRow& row) = 0;
    // The next row as views, valid until the next read or rewind; false once every row was read.
    // A source whose values stay where they are gives them without copying; the default reads a
    // copy with next().
    virtual Result<bool> nextViews(OutputRowView& row);

    // A source that holds its rows where they stand can give any of them by its position, to
    // several threads at once: writers then make their bytes in chunks on several threads and
    // join them in order. rowAt(index, row) gives the row `index` (from 0, below rowCount()) as
    // views, valid while the source lives; it is called only when indexed() is true.
    virtual bool indexed() const { return false; }
    virtual void rowAt(std::size_t index, OutputRowView& row) const;

  private:
    OutputRow copy_;
};

// A RowSource over rows held in memory. The rows must outlive it.
class MemoryRows final : public RowSource {
  public:
    explicit MemoryRows(const std::vector<OutputRow>& rows) : rows_(rows) {}
    std::size_t rowCount() const override { return rows_.size(); }
    Status rewind() override;
    Result<bool> next(OutputRow& row) override;

  private:
    const std::vector<OutputRow>& rows_;
    std::size_t next_ = 0;
};

// Reads the rows of `source` one after the other for a writer, checking that every row has a value
// for each of `columnCount` columns and that the source yields exactly rowCount() rows.
class RowReader {
  public:
    RowReader(RowSource& source, std::size_t columnCount)
        : source_(source), columnCount_(columnCount) {}
    // Rewinds the source; call once before the first read.
    Status start();
    // The next row into `row`; false after the last. `number()` is then the row's 1-based number.
    Result<bool> next(OutputRow& row);
    // The same, as views (see RowSource::nextViews).
    Result<bool> nextViews(OutputRowView& row);
    std::size_t number() const { return number_; }
    // Rewinds the source and calls `visit(row)` (returning a Status) for every row in order,
    // stopping at the first failure.
    template <class Visit>
    Status forEach(Visit visit) {
        NORVANE_RETURN_IF_ERROR(start());
        OutputRow row;
        for (;;) {
            Result<bool> more = next(row);
            if (!more.isOk()) return more.status();
            if (!*more) return Status::ok();
            NORVANE_RETURN_IF_ERROR(visit(row));
        }
    }

  private:
    // Counts a row read and checks it against what the source announced.
    Result<bool> counted(Result<bool> more, std::size_t values);

    RowSource& source_;
    std::size_t columnCount_;
    std::size_t number_ = 0;
};

// Lays a table out as the label cells of a worksheet: the names in row 0, then each row's values.
// `encode(value, column, record, text)` makes a cell's text (failing when it does not fit),
// `put(row, column, text)` adds the cell's record to `bytes`, and `flush(bytes)` takes the bytes
// whenever they pass `flushAt`. Empty values get no cell.
template <class Encode, class Put, class Flush>
Status writeLabelCells(const std::vector<OutputColumn>& columns, RowSource& rows,
                       std::string& bytes, std::size_t flushAt, Encode encode, Put put,
                       Flush flush) {
    std::string text;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        NORVANE_RETURN_IF_ERROR(encode(columns[c].name, columns[c], 0, text));
        if (!text.empty()) put(0, static_cast<std::uint16_t>(c), text);
    }
    RowReader reader(rows, columns.size());
    return reader.forEach([&](OutputRow& row) -> Status {
        const auto sheetRow = static_cast<std::uint16_t>(reader.number());
        for (std::size_t c = 0; c < row.size(); ++c) {
            NORVANE_RETURN_IF_ERROR(encode(row[c], columns[c], reader.number(), text));
            if (!text.empty()) put(sheetRow, static_cast<std::uint16_t>(c), text);
        }
        if (bytes.size() >= flushAt) {
            NORVANE_RETURN_IF_ERROR(flush(bytes));
            bytes.clear();
        }
        return Status::ok();
    });
}

// The failures of a format's limits, worded once so that planOutput and the writers say the same.
// `format` names the format as a sentence begins: "An Excel 5.0 worksheet".
Status noColumnsError();
Status negativeWidthError(const OutputColumn& column);
Status tooManyColumnsError(std::string_view format, std::size_t limit, std::size_t columns);
// `limitRows` counts the names row, `records` does not.
Status tooManyRecordsError(std::string_view format, std::size_t limitRows, std::size_t records);
// `holder` says what holds the value and how much: "An Excel 5.0 worksheet cell holds at most".
Status valueTooLongError(std::string_view holder, std::size_t limit, const OutputColumn& column,
                         std::size_t record, std::size_t length);
// A value longer than the width of its column, in a format whose positions are its structure.
Status valueWiderThanColumnError(const OutputColumn& column, std::size_t record,
                                 std::size_t length);

// Checks the columns every writer needs: at least one, none of negative width, at most
// `maxColumns`.
Status checkColumns(const std::vector<OutputColumn>& columns, std::string_view format,
                    std::size_t maxColumns);

}  // namespace norvane::formats
