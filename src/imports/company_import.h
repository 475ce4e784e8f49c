#pragma once
// The company list import: a comma-separated file appended to COMPDATA, and the import button of
// the screen maintain_cdnc_list_import.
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
#include <string>
#include <string_view>

#include "framework/utilities.h"
#include "imports/national_import.h"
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

// The import button: checks the file name, asks before clearing, and imports with the hourglass
// and the status message up.
class CompanyImport {
  public:
    CompanyImport(store::DataSession& session, framework::utilities& utilities)
        : session_(session), utilities_(utilities) {}

    // How long "Checking for valid filenames..." stands (half a second; none on the command line
    // and in tests).
    void setStatusPause(std::chrono::milliseconds pause) { statusPause_ = pause; }

    // True when the file was imported (the screen then closes; lines whose date is no date are
    // reported first); false when the import stopped at a check, a declined question or a
    // failure, all reported (the screen then puts the focus in the file name box).
    bool importbutton(const std::string& fileName, bool clear);
    // The rows the last import appended.
    std::int64_t added() const { return added_; }

  private:
    store::DataSession& session_;
    framework::utilities& utilities_;
    std::chrono::milliseconds statusPause_{500};
    std::int64_t added_ = 0;
};

}  // namespace norvane::imports
