#include "scrub/scrub_list.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/text.h"
#include "scrub/calling_hours_columns.h"

namespace norvane::scrub {
namespace {

constexpr std::uint8_t kBlankMark = 0x80;
constexpr std::uint8_t kCodeMask = 0x0F;
// The numbers of the exemptions' codes, which do not flag a number.
constexpr std::uint8_t kFirstExemption = 8;

// The codes by their number in a result byte; 0 is no code.
constexpr std::string_view kCodes[] = {{},
                                       code::kIncomplete,
                                       code::kInvalidArea,
                                       code::kNoSellZone,
                                       code::kNational,
                                       code::kState,
                                       code::kCompany,
                                       code::kUnknown,
                                       code::kBusinessRelationship,
                                       code::kConsent};

std::uint8_t codeNumber(std::string_view code) {
    if (code.size() < 4 || code[0] != '*') return 0;
    switch (code[1]) {
        case 'I':
            return code[3] == 'C' ? 1 : 2;  // *INC, *INVAC
        case 'N':
            return code[2] == 'S' ? 3 : 4;  // *NSZN, *NDNC
        case 'S':
            return 5;
        case 'C':
            return code[2] == 'O' ? 9 : 6;  // *CONS, *CDNC
        case 'E':
            return 8;
        case 'U':
            return 7;
    }
    return 0;
}

bool beginsWithErr(std::string_view name) {
    return platform::upper(name.substr(0, kCodePrefix.size())) == kCodePrefix;
}

}  // namespace

Result<std::vector<FieldChoice>> readFieldChoices(store::DataSession& session) {
    auto fieldlist = session.use("FIELDLIST");
    if (!fieldlist.isOk()) return fieldlist.status();
    const store::TableDef& def = (*fieldlist)->def();
    const int fld = def.fieldIndex("fld");
    const int fldname = def.fieldIndex("fldname");
    const int fldsize = def.fieldIndex("fldsize");
    const int exportflag = def.fieldIndex("exportflag");
    const int scrubflag = def.fieldIndex("scrubflag");
    std::vector<FieldChoice> fields;
    store::ScanOptions options;
    options.includeDeleted = session.environment().showDeleted;
    options.orderTag = "fldnumber";
    NORVANE_RETURN_IF_ERROR((*fieldlist)->scan(options, [&](const store::Record& record) {
        FieldChoice field;
        field.fld = static_cast<int>(std::get<std::int64_t>(record.values[fld]));
        field.fldname = std::string(platform::trim(std::get<std::string>(record.values[fldname])));
        field.fldsize = static_cast<int>(std::get<std::int64_t>(record.values[fldsize]));
        field.exportflag = std::get<bool>(record.values[exportflag]);
        field.scrubflag = std::get<bool>(record.values[scrubflag]);
        fields.push_back(std::move(field));
        return true;
    }));
    return fields;
}

Result<ScrubList> ScrubList::create(const std::vector<FieldChoice>& fields,
                                    const WorkTable& importfile, bool callingHours) {
    std::set<std::string> taken = {platform::upper(kRecordNumberColumn)};
    for (const FieldChoice& field : fields)
        if (field.exportflag) taken.insert(platform::upper(field.fldname));

    std::vector<Column> columns = {{std::string(kRecordNumberColumn), 0, Kind::RecordNumber}};
    std::vector<std::size_t> scrubbedSources;
    for (const FieldChoice& field : fields) {
        if (!field.exportflag) continue;
        const int found = importfile.columnIndex(field.fldname);
        if (found < 0)
            return Status::invalid("The field " + field.fldname + " is not in the loaded list " +
                                   importfile.name() + ".");
        const auto source = static_cast<std::size_t>(found);
        if (field.scrubflag) {
            const std::string base = std::string(kCodePrefix) + field.fldname;
            std::string name = base;
            for (int n = 2; taken.count(platform::upper(name)) > 0; ++n)
                name = base + "_" + std::to_string(n);
            taken.insert(platform::upper(name));
            columns.push_back({name, kCodeWidth, Kind::Code, source, scrubbedSources.size()});
        }
        // As wide as the field, or as the loaded column should that be wider: no value is cut.
        const int width = std::max(field.fldsize, importfile.columns()[source].width);
        columns.push_back(
            {field.fldname, width, Kind::Field, source, scrubbedSources.size(), field.scrubflag});
        if (field.scrubflag && callingHours) {
            for (std::size_t part = 0; part < 3; ++part) {
                const std::string base = field.fldname + std::string(kHoursSuffixes[part]);
                std::string name = base;
                for (int n = 2; taken.count(platform::upper(name)) > 0; ++n)
                    name = base + "_" + std::to_string(n);
                taken.insert(platform::upper(name));
                columns.push_back(
                    {name, 1, Kind::Hours, source, scrubbedSources.size(), false, part});
            }
        }
        if (field.scrubflag) scrubbedSources.push_back(source);
    }
    ScrubList list(importfile, std::move(columns));
    list.scrubbedSources_ = std::move(scrubbedSources);
    return list;
}

void ScrubList::setHoursCells(const CallingHoursCells* cells) {
    hoursCells_ = cells;
    for (Column& column : columns_)
        if (column.kind == Kind::Hours && cells) column.width = cells->width(column.part);
}

void ScrubList::reserve(std::size_t rows) {
    sources_.reserve(rows);
    results_.reserve(rows * scrubbedSources_.size());
    deleted_.reserve(rows);
}

void ScrubList::copyRecord(std::size_t row) {
    sources_.push_back(static_cast<std::uint32_t>(row));
    results_.resize(results_.size() + scrubbedSources_.size(), 0);
    deleted_.push_back(0);
}

std::string_view ScrubList::scrubbedValue(std::size_t row, std::size_t scrubbed) const {
    if (results_[row * scrubbedSources_.size() + scrubbed] & kBlankMark) return {};
    return importfile_->value(sources_[row], scrubbedSources_[scrubbed]);
}

std::string_view ScrubList::code(std::size_t row, std::size_t scrubbed) const {
    return kCodes[results_[row * scrubbedSources_.size() + scrubbed] & kCodeMask];
}

bool ScrubList::flagged(std::size_t row, std::size_t scrubbed) const {
    const std::uint8_t number = results_[row * scrubbedSources_.size() + scrubbed] & kCodeMask;
    return number != 0 && number < kFirstExemption;
}

void ScrubList::setResult(std::size_t row, std::size_t scrubbed, const PhoneResult& result) {
    results_[row * scrubbedSources_.size() + scrubbed] =
        result.blank ? kBlankMark : codeNumber(result.code);
}

void ScrubList::blank(std::size_t row, std::size_t scrubbed) {
    results_[row * scrubbedSources_.size() + scrubbed] = kBlankMark;
}

std::size_t ScrubList::visibleRowCount() const {
    return static_cast<std::size_t>(std::count(deleted_.begin(), deleted_.end(), 0));
}

std::string_view ScrubList::value(std::size_t row, std::size_t column) const {
    const Column& c = columns_[column];
    switch (c.kind) {
        case Kind::RecordNumber:
            return {};
        case Kind::Code:
            return code(row, c.scrubbed);
        case Kind::Field:
            return c.isScrubbed ? scrubbedValue(row, c.scrubbed)
                                : importfile_->value(sources_[row], c.source);
        case Kind::Hours:
            // A value blanked for the output takes its cells with it.
            if (!hoursCells_ || (results_[row * scrubbedSources_.size() + c.scrubbed] & kBlankMark))
                return {};
            return hoursCells_->cell(row, c.scrubbed, c.part);
    }
    return {};
}

std::vector<std::size_t> ScrubList::outputColumns(OutputOption option) const {
    std::vector<std::size_t> out;
    for (std::size_t c = 1; c < columns_.size(); ++c) {
        if (option == OutputOption::ValidOnly && beginsWithErr(columns_[c].name)) continue;
        out.push_back(c);
    }
    return out;
}

ScrubListRows::ScrubListRows(const ScrubList& list, std::vector<std::size_t> columns)
    : list_(list), columns_(std::move(columns)), count_(list.visibleRowCount()) {
    visible_.reserve(count_);
    for (std::size_t row = 0; row < list.rowCount(); ++row)
        if (!list.isDeleted(row)) visible_.push_back(static_cast<std::uint32_t>(row));
}

void ScrubListRows::rowAt(std::size_t index, formats::OutputRowView& row) const {
    const std::size_t record = visible_[index];
    row.resize(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) row[i] = list_.value(record, columns_[i]);
}

std::vector<formats::OutputColumn> ScrubListRows::outputColumns() const {
    std::vector<formats::OutputColumn> out;
    for (std::size_t c : columns_) {
        const ScrubList::Column& column = list_.columns()[c];
        out.push_back({column.name, std::max(column.width, 0)});
    }
    return out;
}

Status ScrubListRows::rewind() {
    next_ = 0;
    return Status::ok();
}

Result<bool> ScrubListRows::next(formats::OutputRow& row) {
    while (next_ < list_.rowCount() && list_.isDeleted(next_)) ++next_;
    if (next_ >= list_.rowCount()) return false;
    row.resize(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i)
        row[i].assign(list_.value(next_, columns_[i]));
    ++next_;
    return true;
}

Result<bool> ScrubListRows::nextViews(formats::OutputRowView& row) {
    while (next_ < list_.rowCount() && list_.isDeleted(next_)) ++next_;
    if (next_ >= list_.rowCount()) return false;
    row.resize(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) row[i] = list_.value(next_, columns_[i]);
    ++next_;
    return true;
}

}  // namespace norvane::scrub
