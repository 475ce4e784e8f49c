#pragma once
// The company list import: a comma-separated file appended to COMPDATA, as the screen
// maintain_cdnc_list_import and norvane-cli import-company run it.
//
// The file has no header line and one entry a line: area code, local number, name, date added
// (month/day/year with four digits). A field in double quotes is taken without them (a comma
// inside the quotes belongs to the field); a value longer than its field is cut; missing fields
// stay empty; extra fields are ignored. Nothing is validated: every line becomes a row as read,
// duplicates included, and a date that is no date (02/30/2026, 13/01/2026, a two-digit year)
// leaves Date Added empty; the import counts those lines and reports them. The text is UTF-8
// when it starts with a UTF-8 byte order mark or is valid UTF-8, else Windows-1252.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "framework/utilities.h"
#include "platform/status.h"
#include "store/data_session.h"

namespace norvane::imports {

struct CompanyEntry {
    std::string areacode;
    std::string phone;
    std::string name;
    store::Date dateadded;
    bool undated = false;  // the date field holds text that is no date (Date Added stays empty)
};

// What one import did.
struct CompanyImportFigures {
    std::int64_t added = 0;
    // The lines whose date field holds text that is no date, the first of them by its number
    // (from 1) and its text.
    std::int64_t undated = 0;
    std::int64_t firstUndatedLine = 0;
    std::string firstUndatedText;
};

// The report of the lines whose date is no date; empty when there are none.
std::string undatedMessage(const std::filesystem::path& file, const CompanyImportFigures& figures);

// One line of the file (UTF-8, without its line end).
CompanyEntry parseCompanyLine(std::string_view line);

// Appends every line of the file to COMPDATA as a new row, after marking every row deleted when
// `clear` is set, in one transaction of the session: a failure part-way leaves COMPDATA as it
// was. An empty line adds nothing. Returns the number of rows appended and the lines whose date
// is no date. A file of at least `rebuildFrom` lines, more than the table holds, is appended with
// the indexes made afresh afterwards.
Result<CompanyImportFigures> importCompanyFile(store::DataSession& session,
                                               const std::filesystem::path& file, bool clear,
                                               std::int64_t rebuildFrom = 100'000);

// The import as a person starts it: checks the file name (blanks around it ignored) and the
// file, asks before clearing, and imports with the hourglass and the status message up, after
// "Checking for valid filenames..." has stood for `statusPause` where the status message is
// watched (StatusMessage::pause: the desktop waits, the command line and the tests do not). The
// figures when the file was imported (lines whose date is no date have been reported then); nothing
// when the import stopped at a check, a declined question or a failure, all reported.
std::optional<CompanyImportFigures> importCompanyList(
    store::DataSession& session, const std::string& fileName, bool clear,
    framework::utilities& utilities,
    std::chrono::milliseconds statusPause = std::chrono::milliseconds(500));

}  // namespace norvane::imports
