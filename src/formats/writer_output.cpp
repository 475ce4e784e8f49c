/*
 * Decides whether a table fits an output format, adjusts what may be adjusted, and later sends the
 * adjusted table to that format's writer. planOutput takes the limits from rulesOf, fits the
 * names, then runs the values through a Storer, which converts them as the format would and counts
 * the losses. The resulting plan carries the final columns, the messages for the user and, for
 * some comma-separated output, the finished text. writeOutput relies on that plan and must be
 * given the same rows, since it repeats none of the value checks itself.
 */
#include "formats/writer_output.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <set>

#include "formats/csv_writer.h"
#include "formats/dbf_writer.h"
#include "formats/fixed_width_writer.h"
#include "formats/wk1_writer.h"
#include "formats/xls_writer.h"
#include "formats/xlsx_writer.h"
#include "platform/number_text.h"
#include "platform/text.h"

namespace norvane::formats {
namespace {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// Selects the conversion in Storer::length. Encoding means the one chosen in OutputOptions; the
// others are fixed by the format.
enum class Text { Encoding, Windows1252, Lotus850, Unicode };

// What planOutput checks for each format.
struct FormatRules {
    const char* name;
    std::size_t maxRows = kNoLimit;  // the names row included
    std::size_t maxColumns = kNoLimit;
    std::size_t maxValueChars = kNoLimit;
    // May stay null only while maxValueChars is kNoLimit: the messages that use it are reached
    // only when a name or value exceeds a finite limit.
    const char* valueHolder = nullptr;  // "An Excel 5.0 worksheet cell holds at most"
    Text text = Text::Encoding;
    bool namesWritten = true;
    bool fixedWidth = false;
    bool dbf = false;
};

// Fields left out keep their defaults, so a format without a stated limit has none. A new format
// needs an entry here as well as in outputExtension and writeOutput.
FormatRules rulesOf(OutputFormat format) {
    switch (format) {
        case OutputFormat::Csv:
            return {.name = "A comma-separated file"};
        case OutputFormat::Excel5:
            return {.name = kXlsFormatName,
                    .maxRows = kXlsMaxRows,
                    .maxColumns = kXlsMaxColumns,
                    .maxValueChars = kXlsMaxLabelChars,
                    .valueHolder = kXlsLabelHolder,
                    .text = Text::Windows1252};
        case OutputFormat::FixedWidth:
            return {.name = "A fixed-width file", .namesWritten = false, .fixedWidth = true};
        case OutputFormat::Lotus:
            return {.name = kWk1FormatName,
                    .maxRows = kWk1MaxRows,
                    .maxColumns = kWk1MaxColumns,
                    .maxValueChars = kWk1MaxLabelChars,
                    .valueHolder = kWk1LabelHolder,
                    .text = Text::Lotus850};
        case OutputFormat::Dbf:
            return {.name = kDbfFormatName,
                    .maxColumns = kDbfMaxFields,
                    .maxValueChars = kDbfMaxFieldWidth,
                    .valueHolder = kDbfFieldHolder,
                    .text = Text::Windows1252,
                    .dbf = true};
        case OutputFormat::Xlsx:
            return {.name = kXlsxFormatName,
                    .maxRows = kXlsxMaxRows,
                    .maxColumns = kXlsxMaxColumns,
                    .maxValueChars = kXlsxMaxCellChars,
                    .valueHolder = kXlsxCellHolder,
                    .text = Text::Unicode};
    }
    // Reached only by a value outside the enumeration; writeOutput refuses such a format.
    return {.name = "?"};
}

// Converts texts as the format stores them and counts what it could not keep.
class Storer {
  public:
    Storer(const FormatRules& rules, const OutputOptions& options)
        : rules_(rules), options_(options) {}

    // The length, in characters, of `value` as the format stores it.
    std::size_t length(std::string_view value) {
        scratch_.clear();
        stored_.clear();
        std::string_view text = platform::trimRight(value);
        if (rules_.fixedWidth) {
            // Takes the untrimmed value and leaves the text to measure in scratch_. The counter
            // goes up by one for a value however many line breaks it holds.
            if (fixedWidthValue(value, scratch_) > 0) ++lineBreakValues_;
            text = scratch_;
        }
        std::size_t replaced = 0;
        std::size_t chars = 0;
        switch (rules_.text) {
            case Text::Encoding:
                // Only UTF-8 needs its characters counted; otherwise the byte count serves as the
                // length.
                replaced = appendText(options_.textEncoding, text, stored_);
                chars = options_.textEncoding == TextEncoding::Utf8 ? countChars(stored_)
                                                                    : stored_.size();
                break;
            case Text::Windows1252:
                replaced = appendEncoded(CodePage::Windows1252, text, stored_);
                chars = stored_.size();
                break;
            case Text::Lotus850:
                replaced = appendEncoded(CodePage::Lotus850, text, stored_);
                chars = stored_.size();
                break;
            case Text::Unicode:
                replaced = appendUtf8(text, stored_);
                chars = countChars(stored_);
                break;
        }
        // Counts texts, not characters: a value with five replaced characters adds one.
        if (replaced > 0) ++replacedValues_;
        return chars;
    }

    std::size_t replacedValues() const { return replacedValues_; }
    // For comma-separated output, where the text is made elsewhere and length() is not called; it
    // overwrites the count rather than adding to it.
    void setReplacedValues(std::size_t count) { replacedValues_ = count; }
    std::size_t lineBreakValues() const { return lineBreakValues_; }

    // What the format does with characters it has no place for, in words.
    std::string replacedText() const {
        // The Unicode forms have a place for every character, so only NULs and malformed bytes can
        // have been replaced, and the message has to say so instead of blaming a code page.
        const bool unicode =
            rules_.text == Text::Unicode ||
            (rules_.text == Text::Encoding && options_.textEncoding == TextEncoding::Utf8);
        const std::string count = platform::groupedNumber(replacedValues_);
        const std::string texts = replacedValues_ == 1 ? " text holds " : " texts hold ";
        if (unicode) {
            return count + texts + "NUL characters or bytes that are not text; they are " +
                   "written as \"?\".";
        }
        const char* page =
            rules_.text == Text::Lotus850 ? "code page 850 (Lotus 1-2-3)" : "Windows-1252";
        return count + texts + "characters that " + page +
               " has no place for; they are written as \"?\".";
    }

  private:
    // References, not copies: the rules and options must outlive the Storer. Both do in
    // planOutput, where it is a local declared after them.
    const FormatRules& rules_;
    const OutputOptions& options_;
    std::string scratch_;
    std::string stored_;
    std::size_t replacedValues_ = 0;
    std::size_t lineBreakValues_ = 0;
};

// Gives every name that does not fit the format one that does and that no other column has.
// Names that fit keep them: for dBASE the first of names equal in upper case, for the others
// every one (a worksheet may repeat a name). `maxChars` is the spreadsheets' name limit.
std::vector<std::string> fitNames(const std::vector<OutputColumn>& columns, bool dbf,
                                  std::size_t maxChars) {
    const std::size_t limit = dbf ? kDbfMaxNameChars : maxChars;
    std::vector<std::string> names(columns.size());
    std::vector<bool> settled(columns.size(), false);
    std::set<std::string> taken;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string& name = columns[i].name;
        if (dbf) {
            const std::string upper = platform::upper(name);
            // The insert both tests and claims the name. With "Name" and "NAME", the first column
            // gets NAME, and the second fails the insert and is left for the second pass.
            if (isDbfFieldName(upper) && taken.insert(platform::lower(upper)).second) {
                names[i] = upper;
                settled[i] = true;
            }
        } else if (countChars(name) <= limit) {
            // The result of the insert is not looked at, so repeated names that fit are all kept;
            // they are recorded only to keep generated names away from them.
            names[i] = name;
            settled[i] = true;
            taken.insert(platform::lower(name));
        }
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (settled[i]) continue;
        const std::string base =
            dbf ? dbfFieldName(columns[i].name) : std::string(firstChars(columns[i].name, limit));
        std::string candidate = base;
        // The base is cut again for each suffix so that the whole stays within the limit. With a
        // limit of 10, a ten-character base keeps 8 characters before "_1" and 7 before "_10".
        // Cutting from `base`, not from the last candidate, stops suffixes from piling up.
        for (std::size_t n = 1; taken.count(platform::lower(candidate)) > 0; ++n) {
            const std::string suffix = "_" + std::to_string(n);
            candidate = std::string(firstChars(base, limit - suffix.size())) + suffix;
        }
        taken.insert(platform::lower(candidate));
        names[i] = candidate;
    }
    return names;
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The check of comma-separated values, which can hold any text: it comes down to the characters
// the encoding lacks, found while the lines are made, and the lines are kept for writeOutput.
Status planCsv(OutputPlan& plan, RowSource& rows, Storer& storer) {
    // Rows that stay where they are are only checked here, on several threads; writing makes the
    // text once, in chunks, without keeping it.
    if (rows.indexed()) {
        storer.setReplacedValues(csvReplacedValues(plan.columns, rows, plan.options.textEncoding));
        return Status::ok();
    }
    // Shared because the plan holds the pieces by shared pointer, so copying a plan does not copy
    // up to 512 MB of text.
    auto pieces = std::make_shared<std::vector<std::string>>();
    std::size_t kept = 0;
    bool keep = true;
    std::size_t replaced = 0;
    NORVANE_RETURN_IF_ERROR(makeCsvText(
        plan.columns, rows, plan.options.textEncoding,
        [&](std::string& piece) {
            // Once the total passes the limit, the pieces so far are dropped and `keep` never
            // turns true again, as a partial text would be useless to writeOutput. The pass still
            // runs to the end, because `replaced` must cover all rows.
            kept += piece.size();
            if (keep && kept > kKeptOutputBytes) {
                // Too much to keep: the lines are only checked, and writing makes them again.
                keep = false;
                pieces->clear();
            }
            if (keep) pieces->push_back(std::move(piece));
            return Status::ok();
        },
        replaced));
    storer.setReplacedValues(replaced);
    // Left null when the text was too large, which tells writeOutput to read the rows again.
    if (keep) plan.prepared = std::move(pieces);
    return Status::ok();
}

}  // namespace

const char* outputExtension(OutputFormat format) {
    switch (format) {
        case OutputFormat::Csv:
            return "csv";
        case OutputFormat::Excel5:
            return "xls";
        case OutputFormat::FixedWidth:
            return "txt";
        case OutputFormat::Lotus:
            return "wk1";
        case OutputFormat::Dbf:
            return "dbf";
        case OutputFormat::Xlsx:
            return "xlsx";
    }
    return "";
}

Result<OutputPlan> planOutput(OutputFormat format, const std::vector<OutputColumn>& columns,
                              RowSource& rows, const OutputOptions& options) {
    const FormatRules rules = rulesOf(format);
    NORVANE_RETURN_IF_ERROR(checkColumns(columns, rules.name, rules.maxColumns));
    // One row is set aside for the names: a limit of 8192 rows allows 8191 records.
    if (rules.maxRows != kNoLimit && rows.rowCount() > rules.maxRows - 1) {
        return tooManyRecordsError(rules.name, rules.maxRows, rows.rowCount());
    }

    OutputPlan plan;
    plan.format = format;
    plan.options = options;
    plan.columns = columns;
    plan.rowCount = rows.rowCount();

    Storer storer(rules, options);
    if (rules.namesWritten) {
        const std::vector<std::string> names = fitNames(columns, rules.dbf, rules.maxValueChars);
        // The naming rule once, then each column it renames on a line of its own.
        std::string renamed;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // Set even when the column is not reported as renamed, so that a dBASE name changed
            // only to upper case is still written that way.
            plan.columns[i].name = names[i];
            if (platform::lower(names[i]) == platform::lower(columns[i].name)) continue;
            plan.renames.push_back({i, columns[i].name, names[i]});
            renamed += "\r  " + inQuotes(columns[i].name) + " is written as " + inQuotes(names[i]);
        }
        if (!renamed.empty()) {
            std::string why =
                rules.dbf ? "a dBASE field name is at most 10 letters, digits or underscores, "
                            "begins with a letter and is unique."
                          : std::string(rules.valueHolder) + " " +
                                platform::groupedNumber(rules.maxValueChars) + " characters.";
            // The holder texts begin with a capital, as they also open error messages; here the
            // text follows "since".
            why[0] = platform::lower(why[0]);
            plan.changes.push_back(
                std::string(plan.renames.size() == 1 ? "A column is" : "Columns are") +
                " renamed, since " + why + renamed);
        }
        // Comma-separated output ends here: planCsv has already gone through the rows, and the
        // format has no value limits or widths to check below.
        if (format == OutputFormat::Csv) {
            NORVANE_RETURN_IF_ERROR(planCsv(plan, rows, storer));
            if (storer.replacedValues() > 0) plan.changes.push_back(storer.replacedText());
            return plan;
        }
        // Called for its counting alone, so that names with replaced characters are part of the
        // reported total. The planned names are measured, not the originals, since those are what
        // gets written.
        for (const OutputColumn& column : plan.columns) storer.length(column.name);
    }

    // The values: the longest of each column, and the first that does not fit.
    std::vector<std::size_t> longest(columns.size(), 0);
    RowReader reader(rows, columns.size());
    NORVANE_RETURN_IF_ERROR(reader.forEach([&](OutputRow& row) -> Status {
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::size_t length = storer.length(row[c]);
            // Without a limit, maxValueChars is the largest size_t and this can't be true. The
            // message uses the caller's column name, which the user knows, not the fitted one.
            if (length > rules.maxValueChars) {
                return valueTooLongError(rules.valueHolder, rules.maxValueChars, columns[c],
                                         reader.number(), length);
            }
            // The cast can't turn a negative width into a huge one, because checkColumns has
            // refused those.
            if (rules.fixedWidth && length > static_cast<std::size_t>(columns[c].width)) {
                return valueWiderThanColumnError(columns[c], reader.number(), length);
            }
            longest[c] = std::max(longest[c], length);
        }
        return Status::ok();
    }));

    if (rules.dbf) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const auto declared = static_cast<std::size_t>(columns[c].width);
            // A field is widened to its longest value but not narrowed to it, then brought into
            // range. Declared 10 with a longest value of 37 gives 37; declared 300 gives 254;
            // declared 0 with only empty values gives 1. The clamp can't cut a value, since the
            // loop above refused longer ones.
            std::size_t width = std::max(declared, longest[c]);
            width = std::clamp<std::size_t>(width, 1, kDbfMaxFieldWidth);
            if (width == declared) continue;
            plan.columns[c].width = static_cast<int>(width);
            const std::string wide = width == 1 ? " character wide" : " characters wide";
            // The first reason holds only if the data caused the widening. An empty column raised
            // from 0 to 1, or one cut from 300 to 254, gets the range as its reason.
            std::string why = width == longest[c] && width > declared
                                  ? ", as wide as its longest value."
                                  : ": a dBASE field is 1 to 254 characters wide.";
            plan.changes.push_back("Column " + inQuotes(columns[c].name) + " is written " +
                                   std::to_string(width) + wide + why);
        }
    }
    if (storer.replacedValues() > 0) plan.changes.push_back(storer.replacedText());
    if (storer.lineBreakValues() > 0) {
        plan.changes.push_back(platform::groupedNumber(storer.lineBreakValues()) +
                               (storer.lineBreakValues() == 1 ? " value holds" : " values hold") +
                               " line breaks; fixed-width text writes each as a blank.");
    }
    return plan;
}

Status writeOutput(const OutputPlan& plan, const std::filesystem::path& file, RowSource& rows,
                   platform::FileDigest* digest) {
    // Compared before a writer is called, so a mismatch leaves an existing file alone. Only the
    // counts are compared; keeping the values the same is up to the caller.
    if (rows.rowCount() != plan.rowCount) {
        return Status::error("The rows to write changed since they were checked: " +
                             platform::groupedNumber(plan.rowCount) + " records then, " +
                             platform::groupedNumber(rows.rowCount()) + " now.");
    }
    switch (plan.format) {
        case OutputFormat::Csv:
            // The kept pieces already are the whole output, so `rows` is not read on this path.
            if (plan.prepared) return writeCsvText(file, *plan.prepared, digest);
            return writeCsv(file, plan.columns, rows,
                            {.encoding = plan.options.textEncoding, .digest = digest});
        case OutputFormat::Excel5:
            return writeXls(file, plan.columns, rows);
        case OutputFormat::FixedWidth:
            return writeFixedWidth(file, plan.columns, rows,
                                   {.encoding = plan.options.textEncoding});
        case OutputFormat::Lotus:
            return writeWk1(file, plan.columns, rows);
        case OutputFormat::Dbf:
            return writeDbf(file, plan.columns, rows);
        case OutputFormat::Xlsx:
            return writeXlsx(file, plan.columns, rows);
    }
    return Status::invalid("Unknown output format.");
}

}  // namespace norvane::formats
