#pragma once
// `ScrubList`, the work table of one scrub run, and the rows it writes.
//
// Its columns, in order: `ERRrecnumber` (the source record's number in `importfile`), then for
// every field marked for export, in `fld` order, the field's code column "ERR" + its name (six
// characters, only when the field is also marked for scrubbing) followed by the field itself. A
// field marked for scrubbing but not for export takes no part. Every pass of the run addresses
// the columns by position, so a call list field whose name equals a code column's cannot be
// confused with it; the code column is then given a name of its own ("ERRPHONE_2"). A run with
// calling hours follows each scrubbed field with its three calling-hours columns
// (scrub/calling_hours_columns.h), named the same way when a call list field holds the name.
//
// Design. A run changes nothing in a record but its codes and the blanking of its scrubbed
// fields, so the table keeps exactly that: per record the number of its source record, per
// scrubbed field a code and a blank mark (one byte), and a deletion mark. Every other value is
// read from `importfile` where it stands, which must therefore outlive the ScrubList and stay
// unchanged. A million-record list costs a few megabytes and no copy of its text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/writer_table.h"
#include "platform/status.h"
#include "scrub/classification.h"
#include "scrub/work_table.h"
#include "store/data_session.h"

namespace norvane::scrub {

inline constexpr std::string_view kScrubList = "ScrubList";
inline constexpr std::string_view kRecordNumberColumn = "ERRrecnumber";
inline constexpr std::string_view kCodePrefix = "ERR";
inline constexpr int kCodeWidth = 6;

// One FIELDLIST row as the run reads it.
struct FieldChoice {
    int fld = 0;
    std::string fldname;
    int fldsize = 0;
    bool exportflag = false;
    bool scrubflag = false;
};

// The FIELDLIST rows in `fld` order (records marked deleted as the session's environment says),
// whatever filter a screen had on them.
Result<std::vector<FieldChoice>> readFieldChoices(store::DataSession& session);

// The output options of the run's last page.
enum class OutputOption {
    ValidOnly = 1,         // "Valid Only": callable numbers, no code columns
    InvalidWithCodes = 2,  // "Invalid w/Codes": flagged numbers with their codes
    AllWithCodes = 3,      // "All w/Codes": every number with its code
};

class CallingHoursCells;

class ScrubList {
  public:
    enum class Kind { RecordNumber, Code, Field, Hours };
    struct Column {
        std::string name;
        int width = 0;
        Kind kind = Kind::Field;
        std::size_t source = 0;    // a field's column in importfile
        std::size_t scrubbed = 0;  // a code column's, or a scrubbed field's, scrubbed index
        bool isScrubbed = false;   // a field that is scrubbed
        std::size_t part = 0;      // a calling-hours column's part (CallingHoursCells::cell)
    };

    // The columns for `fields`, matched to the columns of `importfile` by name. Fails naming a
    // field to export that `importfile` lacks.
    static Result<ScrubList> create(const std::vector<FieldChoice>& fields,
                                    const WorkTable& importfile, bool callingHours = false);
    // The calling-hours cells the Hours columns show (and take their widths from); they must
    // outlive the list's use.
    void setHoursCells(const CallingHoursCells* cells);

    const std::vector<Column>& columns() const { return columns_; }
    // The scrubbed fields' importfile columns, in `fld` order.
    const std::vector<std::size_t>& scrubbedSources() const { return scrubbedSources_; }
    std::size_t scrubbedCount() const { return scrubbedSources_.size(); }

    // Appends a record for the record `row` of importfile, its codes blank.
    void copyRecord(std::size_t row);
    // Room for `rows` records.
    void reserve(std::size_t rows);
    std::size_t rowCount() const { return sources_.size(); }
    // The record's row in importfile.
    std::size_t sourceRow(std::size_t row) const { return sources_[row]; }

    // A scrubbed field's value and code as the run has left them (the code six characters, or
    // empty).
    std::string_view scrubbedValue(std::size_t row, std::size_t scrubbed) const;
    std::string_view code(std::size_t row, std::size_t scrubbed) const;
    // Takes the classification's result: its code, or the field blanked.
    void setResult(std::size_t row, std::size_t scrubbed, const PhoneResult& result);
    // Blanks a scrubbed field together with its code.
    void blank(std::size_t row, std::size_t scrubbed);
    bool flagged(std::size_t row, std::size_t scrubbed) const;

    // Different records may be changed (setResult, blank, markDeleted) by different threads at
    // once.
    bool isDeleted(std::size_t row) const { return deleted_[row] != 0; }
    void markDeleted(std::size_t row) { deleted_[row] = 1; }
    std::size_t visibleRowCount() const;

    // The value of any column but the record number's.
    std::string_view value(std::size_t row, std::size_t column) const;

    // The positions of the columns the option writes: under ValidOnly every column whose name
    // begins with ERR (the record number, the code columns and any call list field so named) is
    // left out, under the others only the record number.
    std::vector<std::size_t> outputColumns(OutputOption option) const;

  private:
    ScrubList(const WorkTable& importfile, std::vector<Column> columns)
        : importfile_(&importfile), columns_(std::move(columns)) {}

    const WorkTable* importfile_;
    const CallingHoursCells* hoursCells_ = nullptr;
    std::vector<Column> columns_;
    std::vector<std::size_t> scrubbedSources_;
    std::vector<std::uint32_t> sources_;  // per record: its row in importfile
    std::vector<std::uint8_t> results_;   // per record and scrubbed field: code and blank mark
    std::vector<std::uint8_t> deleted_;
};

// The rows of a ScrubList not marked deleted, in record order, under the chosen columns, as the
// writers read them.
class ScrubListRows final : public formats::RowSource {
  public:
    ScrubListRows(const ScrubList& list, std::vector<std::size_t> columns);

    // The columns written: names and widths.
    std::vector<formats::OutputColumn> outputColumns() const;

    std::size_t rowCount() const override { return count_; }
    Status rewind() override;
    Result<bool> next(formats::OutputRow& row) override;
    // The values stay in the scrub list and its call list while the rows are written.
    Result<bool> nextViews(formats::OutputRowView& row) override;
    // Any row by its position among those written, from several threads at once.
    bool indexed() const override { return true; }
    void rowAt(std::size_t index, formats::OutputRowView& row) const override;

  private:
    const ScrubList& list_;
    std::vector<std::size_t> columns_;
    std::vector<std::uint32_t> visible_;  // the records not marked deleted, in order
    std::size_t count_ = 0;
    std::size_t next_ = 0;
};

}  // namespace norvane::scrub
