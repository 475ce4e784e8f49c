/*
 * Turns a state's import file into packed phone numbers. statePlan pairs a way of reading with a
 * row rule; readStateRows passes the file to the text, table or worksheet reader, which cuts the
 * fields to their widths and hands each row to a RowSink. The sink counts the row, drops it if the
 * reading does not look at it, and otherwise lets applyRowRule accept or refuse it. What the
 * first, second and third field mean depends on the reading, so a rule works only with a reading
 * that supplies its fields.
 */
#include "imports/state_rules.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "formats/dbf_reader.h"
#include "formats/worksheet_reader.h"
#include "imports/import_figures.h"
#include "platform/text.h"
#include "scrub/delimited_loader.h"
#include "scrub/text_lines.h"
#include "store/state_table.h"
#include "store/value.h"

namespace norvane::imports {
namespace {

constexpr std::size_t kLoadfieldWidth = 128;
constexpr std::size_t kPhonenumWidth = 10;
constexpr std::size_t kAreacodeWidth = 3;
constexpr std::size_t kPrefixWidth = 3;
constexpr std::size_t kSuffixWidth = 4;

std::string upper(std::string_view text) {
    // The cast to unsigned char is needed because std::toupper is undefined for the negative
    // values a plain char can have.
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string_view cut(std::string_view text, std::size_t width) {
    // The result is a view into `text`, which must outlive it.
    return text.substr(0, std::min(text.size(), width));
}

bool isDigits(std::string_view text) {
    // True for an empty text too, so a caller that needs at least one digit has to test for that
    // itself.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "ten characters long": exactly ten characters once blanks at both ends are removed.
bool tenLong(std::string_view text) {
    return platform::trim(text).size() == 10;
}

bool isBlankText(std::string_view text) {
    return platform::trim(text).empty();
}

// A number cell of digits shorter than its field had its leading zeros dropped by the
// spreadsheet; a text cell keeps what was typed into it.
std::string withZeros(std::string_view value, std::size_t width, bool number) {
    std::string text(cut(value, width));
    // Only a cell made up of digits is filled: 7 in a field of width 3 becomes 007, while 1.5
    // stays as it is. A longer value has already been cut to the width and gets nothing added.
    if (number && !text.empty() && text.size() < width && isDigits(text))
        text.insert(0, width - text.size(), '0');
    return text;
}

std::optional<std::uint64_t> stored(std::string_view areacode, std::string_view phone,
                                    bool& notNumber) {
    auto number = store::stateNumber(areacode, phone);
    // The flag is only ever set here; applyRowRule clears it at the start of each row.
    if (!number) notNumber = true;
    return number;
}

// The rows the reading rule looks at.
bool lookedAt(StateReading reading, std::string_view first, std::string_view second) {
    // Readings with two delimited fields are judged by the phone, the others by their first field.
    // For a spreadsheet this means that a row without a non-zero area code never reaches the Idaho
    // rule, even if its prefix or suffix has a value. A loadfield line only has to be non-blank.
    switch (reading) {
        case StateReading::Spreadsheet:
            return numericNonZero(first);
        case StateReading::FixedLoadfield:
            return !isBlankText(first);
        case StateReading::CommaAreaPhone:
        case StateReading::TabAreaPhone:
            return numericNonZero(second);
        default:
            return numericNonZero(first);
    }
}

// Keeps the counters of StateRows consistent: each row raises `rows`, and one that is looked at
// also raises `lookedAt` and then ends as a stored number, as a `notNumbers` count or as refused
// by the rule. The refused ones have no counter; with 10 looked at, 7 stored and 1 not a number,
// they are the other 2. It holds references, so the plan and the result must outlive it.
struct RowSink {
    const StatePlan& plan;
    StateRows& out;
    void row(std::string_view first, std::string_view second = {}, std::string_view third = {}) {
        ++out.rows;
        if (!lookedAt(plan.reading, first, second)) return;
        ++out.lookedAt;
        bool notNumber = false;
        if (auto number = applyRowRule(plan.rule, first, second, third, notNumber))
            out.numbers.push_back(*number);
        else if (notNumber)
            ++out.notNumbers;
    }
};

// Passes progress on only when the refresh step says it is due, to spare the callback a call for
// every row. end() reports without asking the step, so the last report is always the full total;
// for a file without rows that is 0 of 0, which the callback has to cope with. The callback is
// held by reference and may be empty.
class Progress {
  public:
    Progress(const RowProgress& progress, std::int64_t total)
        : progress_(progress), total_(total), step_(total) {}
    void at(std::int64_t done) {
        if (progress_ && step_.due(done)) progress_(done, total_);
    }
    void end() {
        if (progress_) progress_(total_, total_);
    }

  private:
    const RowProgress& progress_;
    std::int64_t total_;
    RefreshStep step_;
};

Status readText(const StatePlan& plan, const std::filesystem::path& file, const FileRead& fileRead,
                const RowProgress& progress, StateRows& out) {
    auto text = scrub::TextLines::read(file);
    if (!text.isOk()) return text.status();
    if (fileRead) fileRead();
    const auto& lines = text->lines();
    const auto total = static_cast<std::int64_t>(lines.size());
    // A line gives at most one number, so the vector never has to grow during the loop.
    out.numbers.reserve(lines.size());
    RowSink sink{plan, out};
    Progress shown(progress, total);
    const char delimiter = plan.reading == StateReading::TabAreaPhone ? '\t' : ',';
    scrub::DelimitedSplitter splitter(delimiter);
    for (std::int64_t i = 0; i < total; ++i) {
        shown.at(i);
        std::string_view line = lines[static_cast<std::size_t>(i)];
        switch (plan.reading) {
            case StateReading::FixedLoadfield:
                sink.row(cut(line, kLoadfieldWidth));
                break;
            case StateReading::FixedPhonenum:
                sink.row(cut(line, kPhonenumWidth));
                break;
            case StateReading::CommaPhonenum:
                // Taking the first field without a test relies on the splitter giving at least one
                // field, even for an empty line.
                sink.row(cut(splitter.split(line)[0], kPhonenumWidth));
                break;
            case StateReading::CommaAreaPhone:
            case StateReading::TabAreaPhone: {
                const auto& values = splitter.split(line);
                // A line with a single field gets an empty phone, which lookedAt turns away, so it
                // counts in `rows` and nowhere else.
                sink.row(cut(values[0], kAreacodeWidth),
                         values.size() > 1 ? cut(values[1], kPhonenumWidth) : std::string_view());
                break;
            }
            default:
                break;
        }
    }
    shown.end();
    return Status::ok();
}

Status readTable(const StatePlan& plan, const std::filesystem::path& file, const FileRead& fileRead,
                 const RowProgress& progress, StateRows& out) {
    auto table = formats::readDbf(file);
    if (!table.isOk()) return table.status();
    if (fileRead) fileRead();
    // The names are compared in capitals, and if several columns match, the first one is used for
    // every row.
    auto column =
        std::find_if(table->columns.begin(), table->columns.end(),
                     [](const formats::Column& c) { return upper(c.name) == "PHONENUM"; });
    if (column == table->columns.end())
        return Status::invalid(
            fmt::format("The table {} has no field named phonenum.", file.string()));
    const auto index = static_cast<std::size_t>(column - table->columns.begin());
    RowSink sink{plan, out};
    const auto total = static_cast<std::int64_t>(table->rows.size());
    Progress shown(progress, total);
    for (std::int64_t i = 0; i < total; ++i) {
        shown.at(i);
        sink.row(cut(table->rows[static_cast<std::size_t>(i)][index], kPhonenumWidth));
    }
    shown.end();
    return Status::ok();
}

Status readSheet(const StatePlan& plan, const std::filesystem::path& file, const FileRead& fileRead,
                 const RowProgress& progress, StateRows& out) {
    auto sheet = formats::readWorksheet(file);
    if (!sheet.isOk()) return sheet.status();
    if (fileRead) fileRead();
    RowSink sink{plan, out};
    const auto total = static_cast<std::int64_t>(sheet->rows.size());
    Progress shown(progress, total);
    for (std::int64_t i = 0; i < total; ++i) {
        shown.at(i);
        const auto& cells = sheet->rows[static_cast<std::size_t>(i)];
        // A row may have fewer cells than the three fields; a missing cell reads as empty text.
        // The same position is asked for its number type, which decides whether zeros are put
        // back.
        auto cell = [&](std::size_t c, std::size_t width) {
            return c < cells.size()
                       ? withZeros(cells[c], width, sheet->isNumber(static_cast<std::size_t>(i), c))
                       : std::string();
        };
        const std::string areacode = cell(0, kAreacodeWidth);
        const std::string prefix = cell(1, kPrefixWidth);
        const std::string suffix = cell(2, kSuffixWidth);
        sink.row(areacode, prefix, suffix);
    }
    shown.end();
    return Status::ok();
}

}  // namespace

// An IN or TN file of an unsuitable kind is marked by statePlan through the pairing of Phonenum
// with FixedLoadfield, which is what the first case detects. IN with list.xls gets that pairing
// and gives false.
bool StatePlan::readable() const {
    switch (rule) {
        case StateRowRule::Phonenum:
            return reading != StateReading::FixedLoadfield;
        case StateRowRule::IdahoSheet:
            return reading == StateReading::Spreadsheet;
        default:
            return true;
    }
}

StatePlan statePlan(std::string_view stateCode, const std::filesystem::path& file) {
    const std::string state = upper(platform::trim(stateCode));
    std::string extension = upper(file.extension().string());
    // The extension comes with its dot, so list.Txt goes from .TXT to TXT. A name without an
    // extension leaves an empty text, which takes the fallback branch of ID, IN and TN.
    if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
    using R = StateReading;
    using Rule = StateRowRule;
    if (state == "ID")
        return extension == "XLS" ? StatePlan{R::Spreadsheet, Rule::IdahoSheet}
                                  : StatePlan{R::FixedLoadfield, Rule::TenLong};
    if (state == "IN") {
        R reading = extension == "TXT"   ? R::FixedPhonenum
                    : extension == "CSV" ? R::CommaPhonenum
                    : extension == "DBF" ? R::TablePhonenum
                                         : R::FixedLoadfield;
        return {reading, Rule::Phonenum};
    }
    if (state == "LA" || state == "OK") return {R::CommaPhonenum, Rule::Phonenum};
    if (state == "TN")
        return {extension == "TXT" ? R::CommaPhonenum : R::FixedLoadfield, Rule::Phonenum};
    if (state == "PA") return {R::CommaAreaPhone, Rule::Pennsylvania};
    if (state == "TX") return {R::TabAreaPhone, Rule::Texas};
    if (state == "CO") return {R::FixedLoadfield, Rule::Colorado};
    if (state == "FL" || state == "MO") return {R::FixedLoadfield, Rule::TenLong};
    if (state == "MA" || state == "MS" || state == "WI" || state == "WY" || state == "XX")
        return {R::FixedLoadfield, Rule::FirstTen};
    // Such a file is still read and its rows counted, but the rule refuses each of them, so
    // `numbers` stays empty.
    return {R::FixedLoadfield, Rule::None};
}

// These texts must be kept in step with the branches of statePlan, as nothing ties the two
// together.
std::string readableExtensions(std::string_view stateCode) {
    const std::string state = upper(platform::trim(stateCode));
    if (state == "IN") return "TXT, CSV or DBF";
    if (state == "TN") return "TXT";
    return {};
}

// Stops at the first character that is not a digit and builds no number, so long texts cannot
// overflow. "  00-5" gives false because the dash ends the digits before the 5. Only spaces are
// skipped in front, not tabs.
bool numericNonZero(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        if (text[at] != '0') return true;
    return false;
}

std::optional<std::uint64_t> applyRowRule(StateRowRule rule, std::string_view first,
                                          std::string_view second, std::string_view third,
                                          bool& notNumber) {
    // Cleared first, so an empty result with the flag still false means that the rule itself
    // refused the row.
    notNumber = false;
    switch (rule) {
        case StateRowRule::Colorado:
            // Position 10 is the 11th character, and finding the comma there also proves the text
            // long enough for both cuts. "3035551234,A" gives 303 and 5551234; a text without a
            // comma is refused.
            if (first.find(',') != 10) return std::nullopt;
            return stored(first.substr(0, 3), first.substr(3, 7), notNumber);
        case StateRowRule::TenLong:
        case StateRowRule::Phonenum:
            // The length is measured without the outer blanks, but the cuts below count from the
            // start of the field. The loadfield " 2125551234" passes, yields " 21" and "2555123",
            // and ends as not a number.
            if (!tenLong(first) || !numericNonZero(first)) return std::nullopt;
            return stored(first.substr(0, 3), first.substr(3, 7), notNumber);
        case StateRowRule::FirstTen: {
            std::string_view ten = cut(first, 10);
            // Here the cut comes before the trim: " 2125551234" becomes " 212555123", which is
            // nine characters once trimmed, so the row is refused and not counted as not a number.
            if (!tenLong(ten) || !numericNonZero(ten)) return std::nullopt;
            return stored(ten.substr(0, 3), ten.substr(3, 7), notNumber);
        }
        case StateRowRule::IdahoSheet: {
            // None of the three values can be negative, so their sum is 0 exactly when each of
            // them is.
            if (!numericNonZero(first) && !numericNonZero(second) && !numericNonZero(third))
                return std::nullopt;
            return stored(first, std::string(second) + std::string(third), notNumber);
        }
        case StateRowRule::Pennsylvania:
        case StateRowRule::Texas: {
            std::string_view areacode = platform::trim(first);
            std::string_view phonenum = platform::trim(second);
            // The length also fixes where the last seven characters start. For Texas, 2145551234
            // is cut from position 3 to 5551234; for Pennsylvania the cut starts at 0 and keeps
            // the whole phone. The first three digits of a Texas phone are not compared with the
            // area code field.
            const std::size_t phoneLength = rule == StateRowRule::Texas ? 10 : 7;
            if (areacode.size() != 3 || phonenum.size() != phoneLength ||
                !numericNonZero(std::string(areacode) + std::string(phonenum)))
                return std::nullopt;
            return stored(areacode, phonenum.substr(phoneLength - 7), notNumber);
        }
        case StateRowRule::None:
            return std::nullopt;
    }
    return std::nullopt;
}

// The plan is not tested here, so callers have to ask readable() first.
Result<StateRows> readStateRows(const StatePlan& plan, const std::filesystem::path& file,
                                const FileRead& fileRead, const RowProgress& progress) {
    StateRows out;
    Status read = Status::ok();
    switch (plan.reading) {
        case StateReading::Spreadsheet:
            read = readSheet(plan, file, fileRead, progress, out);
            break;
        case StateReading::TablePhonenum:
            read = readTable(plan, file, fileRead, progress, out);
            break;
        default:
            read = readText(plan, file, fileRead, progress, out);
            break;
    }
    if (!read.isOk()) return read;
    return out;
}

}  // namespace norvane::imports
