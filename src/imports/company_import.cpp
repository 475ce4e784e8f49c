#include "imports/company_import.h"

#include "audit/audit_log.h"

#include <algorithm>
#include <thread>

#include <fmt/format.h>

#include "framework/ports.h"
#include "imports/bulk_file.h"
#include "imports/import_figures.h"
#include "platform/number_text.h"
#include "platform/parallel.h"
#include "platform/text.h"

namespace norvane::imports {
namespace {

// The first `width` characters of a UTF-8 text.
std::string cut(std::string_view text, int width) {
    std::size_t i = 0;
    for (int chars = 0; i < text.size() && chars < width; ++chars) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return std::string(text.substr(0, i));
}

std::vector<std::string> splitFields(std::string_view line, std::size_t wanted) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (fields.size() < wanted && i <= line.size()) {
        std::string field;
        if (i < line.size() && line[i] == '"') {
            std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) close = line.size();
            field = std::string(line.substr(i + 1, close - i - 1));
            // Anything between the closing quote and the next comma is not part of the value.
            i = line.find(',', close);
        } else {
            std::size_t comma = line.find(',', i);
            field = std::string(
                line.substr(i, comma == std::string_view::npos ? line.npos : comma - i));
            i = comma;
        }
        fields.push_back(std::move(field));
        if (i == std::string_view::npos) break;
        ++i;
    }
    fields.resize(wanted);
    return fields;
}

// The entries of one piece of the file as rows of COMPDATA, with what the import's figures need
// of it.
struct ParsedPiece {
    explicit ParsedPiece(const store::TableDef& def) : rows(def) {}
    store::BulkRows rows;
    std::int64_t lines = 0;        // every line, empty ones included
    CompanyImportFigures figures;  // lines numbered from the piece's start
    Status failed;                 // a row the table refuses
};

void parseLines(std::string_view text, ParsedPiece& piece) {
    std::vector<store::Value> values(4);
    piece.lines = forEachLine(text, [&](std::string_view line, std::int64_t number) {
        if (line.empty() || !piece.failed.isOk()) return;
        CompanyEntry entry = parseCompanyLine(line);
        if (entry.undated && piece.figures.undated++ == 0) {
            piece.figures.firstUndatedLine = number;
            piece.figures.firstUndatedText = std::string(platform::trim(splitFields(line, 4)[3]));
        }
        values[0] = std::move(entry.areacode);
        values[1] = std::move(entry.phone);
        values[2] = std::move(entry.name);
        values[3] = entry.dateadded;
        piece.failed = piece.rows.add(values);
        if (piece.failed.isOk()) ++piece.figures.added;
    });
}

}  // namespace

CompanyEntry parseCompanyLine(std::string_view line) {
    const store::TableDef& def = store::compdataTable();
    auto fields = splitFields(line, 4);
    CompanyEntry entry;
    entry.areacode = cut(fields[0], def.fields[0].width);
    entry.phone = cut(fields[1], def.fields[1].width);
    entry.name = cut(fields[2], def.fields[2].width);
    if (auto date = parseMonthDayYear(platform::trim(fields[3])))
        entry.dateadded = *date;
    else
        entry.undated = !platform::trim(fields[3]).empty();
    return entry;
}

std::string undatedMessage(const std::filesystem::path& file, const CompanyImportFigures& figures) {
    if (figures.undated == 0) return {};
    constexpr std::string_view kWhatADateIs =
        "month/day/year with four digits, a day the month has";
    const std::string name = file.filename().string();
    if (figures.undated == 1)
        return fmt::format(
            "1 line of {} holds a date added that is no date ({}); its Date Added is left "
            "empty.\rIt is line {}: \"{}\".",
            name, kWhatADateIs, platform::groupedNumber(figures.firstUndatedLine),
            figures.firstUndatedText);
    return fmt::format(
        "{} lines of {} hold a date added that is no date ({}); their Date Added is left "
        "empty.\rThe first is line {}: \"{}\".",
        platform::groupedNumber(figures.undated), name, kWhatADateIs,
        platform::groupedNumber(figures.firstUndatedLine), figures.firstUndatedText);
}

static Result<CompanyImportFigures> importCompanyFileUnrecorded(store::DataSession& session,
                                                                const std::filesystem::path& file,
                                                                bool clear,
                                                                std::int64_t rebuildFrom) {
    auto text = readImportText(file);
    if (!text.isOk()) return text.status();
    auto table = session.useTable("COMPDATA");
    if (!table.isOk()) return table.status();
    // The list stays shared for its screens; the import itself is a bulk operation and holds it
    // for exclusive use, so that a second import at the same time is refused at once.
    auto exclusive = session.holdExclusive("COMPDATA");
    if (!exclusive.isOk()) return exclusive.status();
    // The lines are parsed on several threads, piece by piece, and appended in the file's order.
    const std::vector<std::string_view> pieces = linePieces(*text);
    std::vector<ParsedPiece> parsed;
    parsed.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) parsed.emplace_back((*table)->def());
    platform::forEachIndex(pieces.size(), 8,
                           [&](std::size_t i) { parseLines(pieces[i], parsed[i]); });
    CompanyImportFigures figures;
    std::int64_t linesBefore = 0;
    std::vector<store::BulkRows> rows;
    rows.reserve(parsed.size());
    for (ParsedPiece& piece : parsed) {
        if (!piece.failed.isOk()) return piece.failed;
        if (piece.figures.undated > 0 && figures.undated == 0) {
            figures.firstUndatedLine = linesBefore + piece.figures.firstUndatedLine;
            figures.firstUndatedText = std::move(piece.figures.firstUndatedText);
        }
        figures.undated += piece.figures.undated;
        figures.added += piece.figures.added;
        linesBefore += piece.lines;
        rows.push_back(std::move(piece.rows));
    }
    NORVANE_RETURN_IF_ERROR(appendPieces(session, **table, rows, clear, rebuildFrom));
    return figures;
}

Result<CompanyImportFigures> importCompanyFile(store::DataSession& session,
                                               const std::filesystem::path& file, bool clear,
                                               std::int64_t rebuildFrom) {
    audit::Json details = {{"options", {{"clear", clear}}},
                           {"inputs", audit::Json::array({audit::fileFacts(file)})}};
    return audit::recorded<CompanyImportFigures>(
        session.dataDir(), "company import", std::move(details),
        [&] { return importCompanyFileUnrecorded(session, file, clear, rebuildFrom); },
        [](const CompanyImportFigures& figures) {
            return audit::Json{
                {"counts", {{"added", figures.added}, {"undated", figures.undated}}}};
        });
}

std::optional<CompanyImportFigures> importCompanyList(store::DataSession& session,
                                                      const std::string& fileName, bool clear,
                                                      framework::utilities& utilities,
                                                      std::chrono::milliseconds statusPause) {
    std::string name(platform::trim(fileName));
    if (name.empty()) {
        utilities.msgbox("You must select a file before the import process can begin!",
                         framework::msgtype::kDataError);
        return std::nullopt;
    }
    framework::ports().status->show("Checking for valid filenames...");
    framework::ports().status->pause(statusPause);
    framework::ports().status->clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) {
        utilities.msgbox(platform::upper(name) +
                             " does not exist in the default NDNC path!\r\rPlease select "
                             "another file...",
                         framework::msgtype::kDataError);
        return std::nullopt;
    }
    if (clear &&
        utilities.msgbox("You have indicated that you want to clear the Company DNC table before "
                         "importing the selected file.\rIf you proceed, all company DNC data will "
                         "be deleted!\r\rAre you sure you want to continue?",
                         framework::msgtype::kBigQuestion) != framework::box::kAnswerYes)
        return std::nullopt;
    framework::ports().busy->setBusy(true);
    framework::ports().status->show("Importing data...Please wait...");
    auto added = importCompanyFile(session, name, clear);
    framework::ports().status->clear();
    framework::ports().busy->setBusy(false);
    if (!added.isOk()) {
        utilities.msgbox("The company list was not imported; the list is as it was before.\r\r" +
                             added.status().message(),
                         framework::msgtype::kSysError);
        return std::nullopt;
    }
    if (const std::string undated = undatedMessage(name, *added); !undated.empty())
        utilities.msgbox(undated, framework::msgtype::kSysInfo);
    return std::move(*added);
}

}  // namespace norvane::imports
