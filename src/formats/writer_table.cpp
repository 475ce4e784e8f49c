/*
 * Supplies rows to the writers and checks that a source delivers what it announced. RowReader
 * wraps a RowSource: both of its read methods pass their outcome through counted, which numbers
 * the records and compares them with rowCount and the column count. The rest is the shared column
 * check and the wording of errors, kept here so that planning and writing report a problem alike.
 */
#include "formats/writer_table.h"

#include "platform/number_text.h"

namespace norvane::formats {

Status MemoryRows::rewind() {
    next_ = 0;
    return Status::ok();
}

Result<bool> MemoryRows::next(OutputRow& row) {
    if (next_ >= rows_.size()) return false;
    // Copies the row and leaves the stored one intact, so that the rows can be read again after
    // rewind.
    row = rows_[next_++];
    return true;
}

// The count and the source go back together; rewinding the source alone would make a second pass
// look like too many records.
Status RowReader::start() {
    number_ = 0;
    return source_.rewind();
}

// Fallback for sources that only produce whole rows. The values stay in the member copy_, which
// the next call overwrites, so the views must be used before then.
Result<bool> RowSource::nextViews(OutputRowView& row) {
    Result<bool> more = next(copy_);
    if (!more.isOk() || !*more) return more;
    row.assign(copy_.begin(), copy_.end());
    return true;
}

// Ignores the position and yields no values; a source that offers reading by position has to
// override it.
void RowSource::rowAt(std::size_t, OutputRowView& row) const {
    row.clear();
}

Result<bool> RowReader::next(OutputRow& row) {
    Result<bool> more = source_.next(row);
    // The row's size is taken only when a row was delivered, since at the end or on failure it
    // says nothing.
    const std::size_t values = more.isOk() && *more ? row.size() : 0;
    return counted(std::move(more), values);
}

Result<bool> RowReader::nextViews(OutputRowView& row) {
    Result<bool> more = source_.nextViews(row);
    const std::size_t values = more.isOk() && *more ? row.size() : 0;
    return counted(std::move(more), values);
}

Result<bool> RowReader::counted(Result<bool> more, std::size_t values) {
    if (!more.isOk()) return more.status();
    if (!*more) {
        // Catches a source that stops early: 3 announced and 2 delivered is an error, not a normal
        // end. Without it a short file would look complete.
        if (number_ != source_.rowCount()) {
            return Status::error("The rows to write ended after " +
                                 platform::groupedNumber(number_) + " records; " +
                                 platform::groupedNumber(source_.rowCount()) + " were announced.");
        }
        return false;
    }
    // Counted before the checks, so records are numbered from 1 and the messages below name the
    // current one. A fourth row when 3 were announced fails at once, before the caller uses it.
    ++number_;
    if (number_ > source_.rowCount()) {
        return Status::error("The rows to write hold more records than the " +
                             platform::groupedNumber(source_.rowCount()) + " announced.");
    }
    if (values != columnCount_) {
        return Status::invalid("Record " + platform::groupedNumber(number_) + " has " +
                               platform::groupedNumber(values) + " values for " +
                               platform::groupedNumber(columnCount_) + " columns.");
    }
    return true;
}

Status noColumnsError() {
    return Status::invalid("There are no columns to write.");
}

Status negativeWidthError(const OutputColumn& column) {
    return Status::invalid("Column \"" + column.name + "\" has a negative width (" +
                           std::to_string(column.width) + ").");
}

Status tooManyColumnsError(std::string_view format, std::size_t limit, std::size_t columns) {
    return Status::invalid(std::string(format) + " holds at most " +
                           platform::groupedNumber(limit) + " columns. This output has " +
                           platform::groupedNumber(columns) + ".");
}

// `limitRows` includes the names row and must be at least 1, or the subtraction wraps. 8192 rows
// are reported as 8191 records.
Status tooManyRecordsError(std::string_view format, std::size_t limitRows, std::size_t records) {
    return Status::invalid(std::string(format) + " holds at most " +
                           platform::groupedNumber(limitRows) + " rows: the column names and " +
                           platform::groupedNumber(limitRows - 1) + " records. This output has " +
                           platform::groupedNumber(records) + " records.");
}

// Record 0 stands for the column's name, as records count from 1.
Status valueTooLongError(std::string_view holder, std::size_t limit, const OutputColumn& column,
                         std::size_t record, std::size_t length) {
    std::string where =
        record == 0 ? std::string("its name") : "record " + platform::groupedNumber(record);
    return Status::invalid(std::string(holder) + " " + platform::groupedNumber(limit) +
                           " characters. Column \"" + column.name + "\" holds " +
                           platform::groupedNumber(length) + " in " + where + ".");
}

Status valueWiderThanColumnError(const OutputColumn& column, std::size_t record,
                                 std::size_t length) {
    return Status::invalid("Column \"" + column.name + "\" is " +
                           platform::groupedNumber(static_cast<std::size_t>(column.width)) +
                           " characters wide; record " + platform::groupedNumber(record) +
                           " holds a value of " + platform::groupedNumber(length) +
                           " characters there.");
}

Status checkColumns(const std::vector<OutputColumn>& columns, std::string_view format,
                    std::size_t maxColumns) {
    // Writers rely on this check: writeWk1, for one, takes columns.size() - 1 as its last column,
    // which would wrap for an empty list.
    if (columns.empty()) return noColumnsError();
    if (columns.size() > maxColumns) {
        return tooManyColumnsError(format, maxColumns, columns.size());
    }
    for (const OutputColumn& column : columns) {
        // Later code casts widths to unsigned types, where a negative one would turn into a huge
        // number.
        if (column.width < 0) return negativeWidthError(column);
    }
    return Status::ok();
}

}  // namespace norvane::formats
