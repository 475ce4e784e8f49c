#include "scrub/call_list_loader.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <new>
#include <optional>

#include "formats/dbf_reader.h"
#include "formats/worksheet_reader.h"
#include "framework/ports.h"
#include "framework/utilities.h"
#include "platform/parallel.h"
#include "platform/text.h"
#include "scrub/customer_export_loader.h"
#include "scrub/field_names.h"
#include "scrub/file_types.h"
#include "store/value.h"

namespace norvane::scrub {
namespace {

constexpr const char* kUnableToOpen = "Unable to open selected file! Please select another file...";

LoadResult storeFailure(const Status& status) {
    framework::utilities().msgbox(status.message(), framework::msgtype::kSysError);
    return LoadResult::Error;
}

// `importfile` as FIELDLIST describes it: one text column per row, in `fld` order.
Result<WorkTable> importfileFromFieldList(ScrubWorkspace& workspace) {
    auto rows = workspace.fields().rows();
    if (!rows.isOk()) return rows.status();
    std::vector<WorkColumn> columns;
    for (const FieldRow& row : *rows) columns.push_back({row.fldname, row.fldsize});
    return WorkTable(std::string(kImportfile), std::move(columns));
}

void removeFirstVisible(WorkTable& table) {
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
        if (!table.isDeleted(row)) {
            table.markDeleted(row);
            return;
        }
    }
}

LoadResult finish(ScrubWorkspace& workspace, WorkTable table) {
    bool any = table.rowCount() > 0;
    workspace.putTable(std::move(table));
    return any ? LoadResult::Select : LoadResult::Error;
}

std::string upperTrimmed(std::string_view text) {
    return platform::upper(platform::trim(text));
}

// A table or spreadsheet read by its reader: NotOpened when the file cannot be read, Error with
// the reader's message when it is damaged.
template <class Read>
LoadResult loadTable(ScrubWorkspace& workspace, const std::filesystem::path& file,
                     bool namesFromFirstRow, bool headerrow, Read read) {
    auto table = read(file);
    if (!table.isOk()) {
        framework::utilities utilities;
        if (table.status().code() == Status::Code::Io) {
            utilities.msgbox(kUnableToOpen, framework::msgtype::kSysError);
            return LoadResult::NotOpened;
        }
        utilities.msgbox(table.status().message(), framework::msgtype::kSysError);
        return LoadResult::Error;
    }
    if (!fitsFieldLimit(table->columns.size())) return LoadResult::Error;
    Status written = popfieldlist(workspace, *table, namesFromFirstRow);
    if (!written.isOk()) return storeFailure(written);
    return makeimportfile(workspace, *table, headerrow);
}

constexpr std::size_t kPartBytes = std::size_t{4} << 20;
constexpr unsigned kMaxWorkers = 8;

// A table of two columns, the record number from 1 and the text, with a row for every piece of
// at most kLoadfileWidth characters of each line (an empty line is one empty piece). The pieces
// stay in the lines' text; only the record numbers are new.
WorkTable linePieces(const TextLines& lines, std::string name, std::vector<WorkColumn> columns) {
    WorkTable table(std::move(name), std::move(columns));
    table.shareText(lines.owner(), lines.text());
    table.reserve(lines.size(), 16);
    char number[24];
    std::size_t record = 0;
    for (std::string_view line : lines.lines()) {
        do {
            std::string_view piece = cutToChars(line, kLoadfileWidth);
            auto end = std::to_chars(number, number + sizeof number, ++record).ptr;
            std::string_view values[] = {
                std::string_view(number, static_cast<std::size_t>(end - number)), piece};
            table.appendRow(values);
            line.remove_prefix(piece.size());
        } while (!line.empty());
    }
    return table;
}

// Appends to `table` (sharing the lines' text) a row per line, split at `delimiter`. A long list is
// split in parts of the text, ending at line ends, by several threads: each part's lines are
// counted first, so that every row has its place, then found again and split into their rows.
void splitLines(WorkTable& table, const TextLines& lines, char delimiter) {
    const std::vector<std::string_view> parts =
        TextLines::partsAtLineEnds(lines.body(), kPartBytes);
    std::vector<std::size_t> sizes(parts.size());
    platform::forEachIndex(parts.size(), kMaxWorkers, [&](std::size_t part) {
        std::vector<std::string_view> found;
        TextLines::splitText(parts[part], found);
        sizes[part] = found.size();
    });
    struct PartLines {
        std::vector<std::string_view> lines;
        std::optional<DelimitedSplitter> splitter;
    };
    // A part is made whole, in order, by one thread: its first row finds its lines, its last lets
    // them go. The splitter stays until the load ends: the last row's values may still point into
    // it. No state outlives the load, and no part touches another's.
    std::vector<PartLines> states(parts.size());
    table.appendRowsInParts(
        sizes, kMaxWorkers,
        [&](std::size_t part, std::size_t i, std::vector<std::string_view>& values) {
            PartLines& current = states[part];
            if (i == 0) {
                TextLines::splitText(parts[part], current.lines);
                current.splitter.emplace(delimiter);
            }
            const auto& split = current.splitter->split(current.lines[i]);
            const std::size_t n = std::min(split.size(), values.size());
            std::copy(split.begin(), split.begin() + n, values.begin());
            if (i + 1 == current.lines.size()) std::vector<std::string_view>().swap(current.lines);
        });
}

}  // namespace

bool fitsFieldLimit(std::size_t fields) {
    if (fields <= kMaxCallListFields) return true;
    auto thousands = [](std::size_t n) {
        std::string digits = std::to_string(n);
        for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
            digits.insert(static_cast<std::size_t>(at), ",");
        return digits;
    };
    framework::utilities().msgbox("The call list has " + thousands(fields) +
                                      " fields; the program takes at most " +
                                      thousands(kMaxCallListFields) +
                                      " fields of a call list.\rRemove the fields you do not "
                                      "need and try again.",
                                  framework::msgtype::kDataError);
    return false;
}

void showImportErrors() {
    framework::utilities().msgbox(
        "There were errors during the import process!\rCheck the import file and try again...",
        framework::msgtype::kFatalError);
}

namespace {

// A list too large for the memory the program can have is refused like a damaged one.
template <class Load>
LoadResult guarded(Load load) {
    try {
        return load();
    } catch (const std::bad_alloc&) {
        framework::utilities().msgbox(
            "There is not enough memory to load this call list.\rClose other programs or split "
            "the list, and try again.",
            framework::msgtype::kSysError);
    } catch (const std::exception& e) {
        framework::utilities().msgbox(std::string("The call list could not be loaded: ") + e.what(),
                                      framework::msgtype::kSysError);
    }
    return LoadResult::Error;
}

LoadResult loadList(ScrubWorkspace& workspace, std::string_view typecode,
                    const std::filesystem::path& file, bool headerrow);

}  // namespace

LoadResult doimportlist(ScrubWorkspace& workspace, std::string_view typecode,
                        const std::filesystem::path& file, bool headerrow) {
    framework::StatusShown shown("Analyzing File Structure...Please Wait...");
    return guarded([&] { return loadList(workspace, typecode, file, headerrow); });
}

namespace {

LoadResult loadList(ScrubWorkspace& workspace, std::string_view typecode,
                    const std::filesystem::path& file, bool headerrow) {
    // A new load replaces what the previous one left.
    workspace.closeTable(kImportfile);
    workspace.closeTable(kDelimitedview);
    workspace.dropText();
    Status emptied = workspace.fields().clear();
    if (!emptied.isOk()) return storeFailure(emptied);

    switch (loaderFor(typecode)) {
        case LoaderKind::Delimited: {
            const auto stamp = ScrubWorkspace::stampOf(file);
            auto lines = TextLines::read(file);
            if (!lines.isOk()) {
                framework::utilities().msgbox(kUnableToOpen, framework::msgtype::kSysError);
                return LoadResult::NotOpened;
            }
            // Page 2's preview holds the same pieces, cut shorter; it is made meanwhile.
            std::optional<WorkTable> preview;
            std::optional<WorkTable> loadfile;
            platform::forEachIndex(2, 2, [&](std::size_t which) {
                if (which == 0)
                    preview.emplace(linePieces(*lines, std::string(kDelimitedview),
                                               {{"record", 10}, {"data", kPreviewWidth}}));
                else
                    loadfile.emplace(
                        linePieces(*lines, std::string(kLoadfile),
                                   {{"importrecord", 10}, {"importdata", kLoadfileWidth}}));
            });
            workspace.putTable(std::move(*loadfile));
            workspace.putTable(std::move(*preview));
            if (stamp) workspace.keepText(file, *stamp, std::move(*lines));
            return LoadResult::Delimited;
        }
        case LoaderKind::Fixed: {
            auto lines = TextLines::read(file);
            if (!lines.isOk()) {
                framework::utilities().msgbox(kUnableToOpen, framework::msgtype::kSysError);
                return LoadResult::NotOpened;
            }
            workspace.fixedWidth().setLines(std::move(*lines));
            return LoadResult::Fixed;
        }
        case LoaderKind::Table:
            return loadTable(workspace, file, false, headerrow,
                             [](const std::filesystem::path& f) { return formats::readDbf(f); });
        case LoaderKind::Spreadsheet:
            return loadTable(
                workspace, file, headerrow, headerrow,
                [](const std::filesystem::path& f) { return formats::readWorksheet(f); });
        case LoaderKind::CustomerExport:
            return loadCustomerExport(workspace, file, headerrow);
        case LoaderKind::None:
            break;
    }
    return LoadResult::Error;
}

}  // namespace

bool makePreview(ScrubWorkspace& workspace, const std::filesystem::path& file) {
    auto lines = TextLines::read(file);
    if (!lines.isOk()) {
        framework::utilities().msgbox(kUnableToOpen, framework::msgtype::kSysError);
        return false;
    }
    workspace.putTable(
        linePieces(*lines, std::string(kDelimitedview), {{"record", 10}, {"data", kPreviewWidth}}));
    return true;
}

bool doloadfile(ScrubWorkspace& workspace, const std::filesystem::path& file) {
    auto lines = TextLines::read(file);
    if (!lines.isOk()) {
        framework::utilities().msgbox(kUnableToOpen, framework::msgtype::kSysError);
        return false;
    }
    doloadfile(workspace, *lines);
    return true;
}

void doloadfile(ScrubWorkspace& workspace, const TextLines& lines) {
    workspace.putTable(linePieces(lines, std::string(kLoadfile),
                                  {{"importrecord", 10}, {"importdata", kLoadfileWidth}}));
}

Status popfieldlist(ScrubWorkspace& workspace, const formats::TableData& table, bool headerrow) {
    std::vector<FieldRow> rows;
    FieldNameSet names(FieldNameSet::Taken::Exactly);
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        std::string_view first = headerrow && !table.rows.empty()
                                     ? std::string_view(table.rows[0][i])
                                     : std::string_view();
        std::string name =
            names.add(tableFieldName(table.columns[i].name, first, headerrow, i + 1));
        int width = std::clamp(table.columns[i].width, kMinTableWidth, kMaxTableWidth);
        rows.push_back({0, static_cast<int>(i + 1), std::move(name), width, false, false});
    }
    return workspace.fields().append(rows);
}

LoadResult makeimportfile(ScrubWorkspace& workspace, const formats::TableData& table,
                          bool headerrow) {
    auto importfile = importfileFromFieldList(workspace);
    if (!importfile.isOk()) return storeFailure(importfile.status());
    importfile->reserve(table.rows.size());
    std::vector<std::string_view> values;
    for (const auto& row : table.rows) {
        values.assign(row.begin(), row.end());
        importfile->appendRow(values);
    }
    if (headerrow) removeFirstVisible(*importfile);
    return finish(workspace, std::move(*importfile));
}

LoadResult makeimportfile(ScrubWorkspace& workspace, const std::filesystem::path& file,
                          std::string_view sourcetype, bool headerrow, char appendext) {
    auto lines = TextLines::read(file);
    if (!lines.isOk()) return LoadResult::Error;
    return makeimportfile(workspace, *lines, sourcetype, headerrow, appendext);
}

LoadResult makeimportfile(ScrubWorkspace& workspace, const TextLines& lines,
                          std::string_view sourcetype, bool headerrow, char appendext) {
    std::string source = upperTrimmed(sourcetype);
    bool customers = source == "QBP2003";
    if (!customers && source != "DELIMITED") return LoadResult::Error;
    auto importfile = importfileFromFieldList(workspace);
    if (!importfile.isOk()) return storeFailure(importfile.status());
    // Values stay in the lines' text; only those rebuilt without their doubled quotes are new.
    importfile->shareText(lines.owner(), lines.text());
    importfile->reserve(lines.size());
    splitLines(*importfile, lines, customers ? '\t' : appendext);
    if (customers && !importfile->columns().empty()) {
        for (std::size_t row = 0; row < importfile->rowCount(); ++row)
            if (importfile->value(row, 0) != "CUST") importfile->markDeleted(row);
    }
    if (headerrow) removeFirstVisible(*importfile);
    return finish(workspace, std::move(*importfile));
}

LoadResult selectDelimiter(ScrubWorkspace& workspace, const std::filesystem::path& file,
                           DelimiterOption option, std::string_view otherCharacter,
                           bool headerrow) {
    std::optional<char> delimiter = delimiterFor(option, otherCharacter);
    if (!delimiter) {
        framework::utilities().msgbox(
            "You must enter the character that separates the fields beside 'Other Character:'...",
            framework::msgtype::kDataError);
        return LoadResult::Delimited;
    }
    // The text is UTF-8: a character beyond ASCII is several bytes, and splitting at one of them
    // would cut characters apart.
    if (static_cast<unsigned char>(*delimiter) >= 0x80) {
        framework::utilities().msgbox(
            "Only a character of the ASCII set (a letter without accent, a digit or a sign such "
            "as | or ~) can separate the fields.\rPlease enter another character beside 'Other "
            "Character:'...",
            framework::msgtype::kDataError);
        return LoadResult::Delimited;
    }
    // The text page 1 read, unless the file changed since; else the file is read again.
    std::optional<TextLines> lines = workspace.takeText(file);
    if (!lines) {
        auto again = TextLines::read(file);
        if (!again.isOk()) {
            showImportErrors();
            return LoadResult::Error;
        }
        lines.emplace(std::move(*again));
    }
    std::string_view first = lines->size() > 0 ? lines->lines().front() : std::string_view();
    std::vector<FieldRow> rows = delimitedFieldRows(first, *delimiter, headerrow);
    if (!fitsFieldLimit(rows.size())) return LoadResult::Error;
    Status written = workspace.fields().clear();
    if (written.isOk()) written = workspace.fields().append(rows);
    if (!written.isOk()) return storeFailure(written);
    // Page 1's tables of the lines are not read after this page; the records take their place, so
    // that a long list is held once more rather than three times (a return to page 2 makes the
    // preview again, see makePreview).
    workspace.closeTable(kLoadfile);
    workspace.closeTable(kDelimitedview);
    // The records are split from the text itself; its list of lines goes too.
    lines->releaseLines();
    LoadResult result;
    {
        framework::StatusShown shown("Loading Data...Please wait...");
        result = guarded(
            [&] { return makeimportfile(workspace, *lines, "DELIMITED", headerrow, *delimiter); });
    }
    if (result != LoadResult::Select) {
        showImportErrors();
        return LoadResult::Error;
    }
    return LoadResult::Select;
}

}  // namespace norvane::scrub
