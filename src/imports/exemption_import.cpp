/*
 * Imports a comma-separated list of exemptions into EXEMPTS, storing the lines that pass every
 * check and collecting the others with the reason. importExemptionList checks the file name, asks
 * before clearing and shows the outcome; importExemptionFile adds the audit record around
 * importExemptionFileUnrecorded. That one parses pieces of the text on several threads, merges
 * them in file order and hands the rows to appendPieces in one call. A line that
 * parseExemptionLine refuses is only reported, while a row that the table refuses ends the import
 * before anything is written.
 */
#include "imports/exemption_import.h"

#include "audit/audit_log.h"

#include <algorithm>

#include <fmt/format.h>

#include "exemptions/exemption_rules.h"
#include "framework/ports.h"
#include "imports/bulk_file.h"
#include "platform/parallel.h"
#include "platform/text.h"

namespace norvane::imports {
namespace {

// The fields of a line; a field in double quotes is taken without them.
std::vector<std::string> splitFields(std::string_view line) {
    // Returns as many fields as the line has, at least one, so the caller can judge the number.
    // Inside quotes a doubled quote stands for one: "a ""b"" c" becomes a "b" c. Blanks before a
    // field are skipped first, so a quote after a comma and a blank still opens a quoted field.
    std::vector<std::string> fields;
    std::size_t i = 0;
    for (;;) {
        std::string field;
        while (i < line.size() && line[i] == ' ') ++i;
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Whatever stands between the closing quote and the next comma is dropped. If the
            // quote is never closed, i is already at the line's end and this field is the last.
            const std::size_t comma = line.find(',', i);
            i = comma;
        } else {
            // Unquoted values lose the blanks at both ends; quoted ones keep those inside the
            // quotes.
            const std::size_t comma = line.find(',', i);
            field = std::string(
                platform::trim(line.substr(i, comma == line.npos ? line.npos : comma - i)));
            i = comma;
        }
        fields.push_back(std::move(field));
        // After a trailing comma i equals the line's size, and one more turn adds an empty field.
        // A line with four fields and a trailing comma therefore counts five.
        if (i == std::string_view::npos) break;
        ++i;
    }
    return fields;
}

bool allDigits(std::string_view text) {
    // The test for empty text is needed because all_of is true for an empty range.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Counts the bytes that are not UTF-8 continuation bytes, which gives characters: "é" is two bytes
// but counts one.
std::size_t characters(std::string_view text) {
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The exemptions of one piece of the file as rows of EXEMPTS, with the lines not stored.
struct ParsedPiece {
    explicit ParsedPiece(const store::TableDef& def) : rows(def) {}
    store::BulkRows rows;
    std::int64_t lines = 0;  // every line, empty ones included
    std::int64_t added = 0;
    std::vector<RefusedLine> refused;  // lines numbered from the piece's start
    Status failed;                     // a row the table refuses
};

void parseLines(std::string_view text, const store::Date& today, ParsedPiece& piece) {
    std::vector<store::Value> values(7);
    piece.lines = forEachLine(text, [&](std::string_view line, std::int64_t number) {
        // A line of blanks is neither stored nor refused, yet it keeps its number. After a row the
        // table refuses, the remaining lines are only counted.
        if (platform::trim(line).empty() || !piece.failed.isOk()) return;
        auto parsed = parseExemptionLine(line);
        if (auto* reason = std::get_if<std::string>(&parsed)) {
            // The line is copied because it is a view into the file's text, which is gone once the
            // import returns its outcome.
            piece.refused.push_back(
                {static_cast<std::size_t>(number), std::string(line), std::move(*reason)});
            return;
        }
        auto& entry = std::get<ExemptionEntry>(parsed);
        values[0] = std::move(entry.areacode);
        values[1] = std::move(entry.phone);
        values[2] = std::string(1, entry.kind);
        values[3] = entry.date;
        values[4] = entry.end;
        values[5] = std::move(entry.note);
        values[6] = today;
        piece.failed = piece.rows.add(values);
        if (piece.failed.isOk()) ++piece.added;
    });
}

}  // namespace

// Returns either the entry or the reason for refusing the line. The checks run from left to right
// and stop at the first failure, so a line with several faults reports one.
std::variant<ExemptionEntry, std::string> parseExemptionLine(std::string_view line) {
    const std::vector<std::string> fields = splitFields(line);
    if (fields.size() < 4)
        return std::string("a line holds at least area code, phone, kind and date");
    if (fields.size() > 6) return std::string("a line holds at most six fields");
    ExemptionEntry entry;
    entry.areacode = fields[0];
    if (entry.areacode.size() != 3 || !allDigits(entry.areacode))
        return fmt::format("the area code \"{}\" is not three digits", fields[0]);
    entry.phone = fields[1];
    // "555-1234" becomes "5551234". Only the copy is changed, so the message below still quotes
    // the phone as the file has it.
    if (entry.phone.size() == 8 && entry.phone[3] == '-') entry.phone.erase(3, 1);
    if (entry.phone.size() != 7 || !allDigits(entry.phone))
        return fmt::format("the phone \"{}\" is not seven digits", fields[1]);
    // The length is tested first, then the letter in upper case, so "p" is accepted and stored as
    // "P".
    if (fields[2].size() != 1 || !exemptions::isKind(platform::upper(fields[2][0])))
        return fmt::format("the kind \"{}\" is not P, I or C", fields[2]);
    entry.kind = platform::upper(fields[2][0]);
    auto date = parseMonthDayYear(fields[3]);
    if (!date) return fmt::format("the date \"{}\" is no date MM/DD/YYYY", fields[3]);
    entry.date = *date;
    // An absent or empty fifth field leaves `end` at its default, so a line may skip the end date
    // and still give a note.
    if (fields.size() > 4 && !fields[4].empty()) {
        auto end = parseMonthDayYear(fields[4]);
        if (!end) return fmt::format("the end date \"{}\" is no date MM/DD/YYYY", fields[4]);
        // Equal dates are refused too: the end has to be at least one day after the date.
        if (*end <= entry.date)
            return fmt::format("the end date {} is not after the date {}", fields[4], fields[3]);
        entry.end = *end;
    }
    if (fields.size() > 5) {
        entry.note = fields[5];
        if (characters(entry.note) > 60)
            return std::string("the note is longer than 60 characters");
    }
    return entry;
}

static Result<ExemptionImportOutcome> importExemptionFileUnrecorded(
    store::DataSession& session, const std::filesystem::path& file, bool clear,
    const store::Date& today, std::int64_t rebuildFrom) {
    auto text = readImportText(file);
    if (!text.isOk()) return text.status();
    auto table = session.useTable("EXEMPTS", store::OpenMode::Exclusive);
    if (!table.isOk()) return table.status();
    // The lines are parsed on several threads, piece by piece, and appended in the file's order.
    const std::vector<std::string_view> pieces = linePieces(*text);
    std::vector<ParsedPiece> parsed;
    parsed.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) parsed.emplace_back((*table)->def());
    // Each call fills only parsed[i], so the threads share nothing they write to.
    platform::forEachIndex(pieces.size(), 8,
                           [&](std::size_t i) { parseLines(pieces[i], today, parsed[i]); });
    ExemptionImportOutcome outcome;
    std::size_t linesBefore = 0;
    std::vector<store::BulkRows> rows;
    rows.reserve(parsed.size());
    for (ParsedPiece& piece : parsed) {
        // Checked before appendPieces, so a failure in any piece leaves the table untouched even
        // with `clear`.
        if (!piece.failed.isOk()) return piece.failed;
        for (RefusedLine& refused : piece.refused) {
            refused.line += linesBefore;
            outcome.refused.push_back(std::move(refused));
        }
        outcome.added += piece.added;
        linesBefore += static_cast<std::size_t>(piece.lines);
        rows.push_back(std::move(piece.rows));
    }
    NORVANE_RETURN_IF_ERROR(appendPieces(session, **table, rows, clear, rebuildFrom));
    return outcome;
}

Result<ExemptionImportOutcome> importExemptionFile(store::DataSession& session,
                                                   const std::filesystem::path& file, bool clear,
                                                   const store::Date& today,
                                                   std::int64_t rebuildFrom) {
    audit::Json details = {{"options", {{"clear", clear}}},
                           {"inputs", audit::Json::array({audit::fileFacts(file)})}};
    return audit::recorded<ExemptionImportOutcome>(
        session.dataDir(), "exemption import", std::move(details),
        [&] { return importExemptionFileUnrecorded(session, file, clear, today, rebuildFrom); },
        [](const ExemptionImportOutcome& outcome) {
            // Records how many lines were refused, not their text or reasons.
            return audit::Json{
                {"counts", {{"added", outcome.added}, {"refused", outcome.refused.size()}}}};
        });
}

framework::report::Document refusedLinesReport(const std::filesystem::path& file,
                                               const ExemptionImportOutcome& outcome) {
    namespace rep = framework::report;
    rep::Document document;
    document.name = "exemption_import";
    document.title = "Exemptions Not Imported";
    document.heading = {"File: " + file.string(),
                        fmt::format("{} exemptions stored, {} lines not stored.", outcome.added,
                                    outcome.refused.size())};
    document.columns = {{"Line", rep::Align::Right, 1},
                        {"Text", rep::Align::Left, 5},
                        {"Why it was not stored", rep::Align::Left, 5}};
    for (const RefusedLine& refused : outcome.refused)
        document.rows.push_back({{std::to_string(refused.line), refused.text, refused.reason}});
    document.emptyText = "Every line was stored.";
    return document;
}

std::optional<ExemptionImportOutcome> importExemptionList(store::DataSession& session,
                                                          const std::string& fileName, bool clear,
                                                          const store::Date& today,
                                                          framework::utilities& utilities) {
    const std::string name(platform::trim(fileName));
    if (name.empty()) {
        utilities.msgbox("You must select a file before the import process can begin!",
                         framework::msgtype::kDataError);
        return std::nullopt;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) {
        utilities.msgbox(name + " does not exist!\r\rPlease select another file...",
                         framework::msgtype::kDataError);
        return std::nullopt;
    }
    // Asked only when clearing, and before the import starts; any answer but Yes ends here with
    // the table as it was.
    if (clear &&
        utilities.msgbox("You have indicated that you want to clear the exemptions table before "
                         "importing the selected file.\rIf you proceed, every exemption will be "
                         "deleted!\r\rAre you sure you want to continue?",
                         framework::msgtype::kBigQuestion) != framework::box::kAnswerYes)
        return std::nullopt;
    framework::ports().busy->setBusy(true);
    framework::ports().status->show("Importing data...Please wait...");
    auto outcome = importExemptionFile(session, name, clear, today);
    // Both are reset before the outcome is tested, so neither the error box nor the report appears
    // under the hourglass.
    framework::ports().status->clear();
    framework::ports().busy->setBusy(false);
    if (!outcome.isOk()) {
        utilities.msgbox("The exemptions were not imported; the table is as it was before.\r\r" +
                             outcome.status().message(),
                         framework::msgtype::kSysError);
        return std::nullopt;
    }
    // The accepted lines are already stored at this point. The report has to be built before the
    // return below moves the outcome away.
    if (!outcome->refused.empty())
        framework::ports().report->show(refusedLinesReport(name, *outcome));
    return std::move(*outcome);
}

}  // namespace norvane::imports
