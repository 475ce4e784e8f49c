#include "imports/company_import.h"

#include "audit/audit_log.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "framework/ports.h"
#include "imports/import_figures.h"
#include "platform/formats/code_pages.h"
#include "platform/number_text.h"
#include "platform/parallel.h"
#include "platform/text.h"

namespace norvane::imports {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        if (byte >= 0xC2 && byte <= 0xDF)
            extra = 1;
        else if (byte >= 0xE0 && byte <= 0xEF)
            extra = 2;
        else if (byte >= 0xF0 && byte <= 0xF4)
            extra = 3;
        else if (byte >= 0x80)
            return false;
        if (extra > text.size() - i - 1) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

std::string fromWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += c;
        else
            formats::appendUtf8(out, formats::kCp1252[byte - 0x80]);
    }
    return out;
}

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

// month/day/year: one or two digits each for the month and the day, four for the year.
std::optional<store::Date> parseAddedDate(std::string_view text) {
    text = platform::trim(text);
    int parts[3] = {0, 0, 0};
    const std::size_t most[3] = {2, 2, 4};
    std::size_t pos = 0;
    for (int part = 0; part < 3; ++part) {
        std::size_t digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < most[part]) {
            parts[part] = parts[part] * 10 + (text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || (part == 2 && digits != 4)) return std::nullopt;
        if (part < 2 && (pos >= text.size() || text[pos++] != '/')) return std::nullopt;
    }
    store::Date date{parts[2], parts[0], parts[1]};
    if (pos != text.size() || !store::isValidDate(date)) return std::nullopt;
    return date;
}

// Every non-empty line of `text` (lines end at "\r\n", "\r" or "\n"), in order.
// The entries of one piece of the file, with what the import's figures need of it.
struct ParsedPiece {
    std::vector<CompanyEntry> entries;
    std::int64_t lines = 0;        // every line, empty ones included
    CompanyImportFigures figures;  // lines numbered from the piece's start; `added` unused
};

void parseLines(std::string_view text, ParsedPiece& piece) {
    piece.entries.clear();
    piece.lines = 0;
    piece.figures = {};
    while (!text.empty()) {
        std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        if (end == std::string_view::npos)
            text = {};
        else
            text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
        ++piece.lines;
        if (line.empty()) continue;
        piece.entries.push_back(parseCompanyLine(line));
        if (piece.entries.back().undated && piece.figures.undated++ == 0) {
            piece.figures.firstUndatedLine = piece.lines;
            piece.figures.firstUndatedText = std::string(platform::trim(splitFields(line, 4)[3]));
        }
    }
}

// The text cut into pieces of about 256 KB just after a "\n", which ends a line whichever
// line ends the file uses, so that the pieces can be parsed apart.
std::vector<std::string_view> textPieces(std::string_view text) {
    constexpr std::size_t kPieceBytes = 256 * 1024;
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        std::size_t cut = text.size();
        if (text.size() > kPieceBytes) {
            std::size_t newline = text.find('\n', kPieceBytes);
            if (newline != std::string_view::npos) cut = newline + 1;
        }
        pieces.push_back(text.substr(0, cut));
        text.remove_prefix(cut);
    }
    return pieces;
}

}  // namespace

CompanyEntry parseCompanyLine(std::string_view line) {
    const store::TableDef& def = store::compdataTable();
    auto fields = splitFields(line, 4);
    CompanyEntry entry;
    entry.areacode = cut(fields[0], def.fields[0].width);
    entry.phone = cut(fields[1], def.fields[1].width);
    entry.name = cut(fields[2], def.fields[2].width);
    if (auto date = parseAddedDate(fields[3]))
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
    std::ifstream in(file, std::ios::binary);
    if (!in) return Status::io("The file " + file.string() + " cannot be read.");
    std::ostringstream whole;
    whole << in.rdbuf();
    if (in.bad()) return Status::io("The file " + file.string() + " cannot be read.");
    std::string text = whole.str();
    if (std::string_view(text).starts_with(kBom))
        text.erase(0, kBom.size());
    else if (!isValidUtf8(text))
        text = fromWindows1252(text);

    auto table = session.useTable("COMPDATA");
    if (!table.isOk()) return table.status();
    // The list stays shared for its screens; the import itself is a bulk operation and holds it
    // for exclusive use, so that a second import at the same time is refused at once.
    auto exclusive = session.holdExclusive("COMPDATA");
    if (!exclusive.isOk()) return exclusive.status();
    NORVANE_RETURN_IF_ERROR(session.begin());
    auto fail = [&](const Status& status) -> Result<CompanyImportFigures> {
        session.rollback();
        return status;
    };
    if (clear) {
        Status cleared = (*table)->markAllDeleted();
        if (!cleared.isOk()) return fail(cleared);
    }
    // A list bigger than the table goes in faster with the indexes made afresh afterwards.
    auto held = (*table)->recordCount();
    if (!held.isOk()) return fail(held.status());
    auto lines = static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
    bool rebuild = lines >= rebuildFrom && lines > *held;
    if (rebuild) {
        Status dropped = (*table)->dropIndexes();
        if (!dropped.isOk()) return fail(dropped);
    }
    // The lines are parsed on several threads, a few pieces at a time (what waits for its
    // append stays small), and appended in the file's order.
    constexpr std::size_t kPiecesAtOnce = 16;
    const std::vector<std::string_view> pieces = textPieces(text);
    std::vector<ParsedPiece> parsed(std::min(kPiecesAtOnce, pieces.size()));
    std::vector<store::Value> values(4);
    CompanyImportFigures figures;
    std::int64_t linesBefore = 0;
    for (std::size_t first = 0; first < pieces.size(); first += kPiecesAtOnce) {
        const std::size_t count = std::min(kPiecesAtOnce, pieces.size() - first);
        platform::forEachIndex(count, 8,
                               [&](std::size_t i) { parseLines(pieces[first + i], parsed[i]); });
        for (std::size_t i = 0; i < count; ++i) {
            ParsedPiece& piece = parsed[i];
            if (piece.figures.undated > 0 && figures.undated == 0) {
                figures.firstUndatedLine = linesBefore + piece.figures.firstUndatedLine;
                figures.firstUndatedText = std::move(piece.figures.firstUndatedText);
            }
            figures.undated += piece.figures.undated;
            linesBefore += piece.lines;
            for (CompanyEntry& entry : piece.entries) {
                values[0] = std::move(entry.areacode);
                values[1] = std::move(entry.phone);
                values[2] = std::move(entry.name);
                values[3] = entry.dateadded;
                Status appended = (*table)->append(values);
                if (!appended.isOk()) return fail(appended);
                ++figures.added;
            }
        }
    }
    if (rebuild) {
        Status indexed = (*table)->createIndexes();
        if (!indexed.isOk()) return fail(indexed);
    }
    Status committed = session.commit();
    if (!committed.isOk()) return committed;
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
    if (statusPause.count() > 0) std::this_thread::sleep_for(statusPause);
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
