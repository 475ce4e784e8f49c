#pragma once
// The exemptions import: a comma-separated file appended to EXEMPTS, for norvane-cli
// import-exemptions and the Import button of the screen "Maintain Exemptions".
//
// The file has no header line and one exemption a line: area code, phone, kind, date[, end
// date, note]. The area code is three digits, the phone seven (a dash after the third allowed),
// the kind P (purchase or transaction), I (inquiry or application) or C (express written
// consent), upper or lower case; the dates are MM/DD/YYYY, the end date after the date; the note
// at most 60 characters. A field in double quotes is taken without them (a comma inside belongs
// to it, two double quotes stand for one). Every line that is not stored is reported with its
// number and why: nothing is stored on a guess. Empty lines are skipped. The text is UTF-8 when
// it starts with a UTF-8 byte order mark or is valid UTF-8, else Windows-1252.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "framework/report_document.h"
#include "framework/utilities.h"
#include "platform/status.h"
#include "store/data_session.h"
#include "store/value.h"

namespace norvane::imports {

struct ExemptionEntry {
    std::string areacode;
    std::string phone;
    char kind = 'P';
    store::Date date;
    store::Date end;
    std::string note;
};

// One line of the file: the entry, or why it cannot be stored.
std::variant<ExemptionEntry, std::string> parseExemptionLine(std::string_view line);

struct RefusedLine {
    std::size_t line = 0;  // from 1
    std::string text;
    std::string reason;
};

struct ExemptionImportOutcome {
    std::int64_t added = 0;
    std::vector<RefusedLine> refused;
};

// Appends every good line to EXEMPTS with `today` as its date added, after marking every row
// deleted when `clear` is set, in one transaction of the session: a failure part-way leaves
// EXEMPTS as it was. A file of at least `rebuildFrom` lines, more than the table holds, is
// appended with the indexes made afresh afterwards.
Result<ExemptionImportOutcome> importExemptionFile(store::DataSession& session,
                                                   const std::filesystem::path& file, bool clear,
                                                   const store::Date& today,
                                                   std::int64_t rebuildFrom = 100'000);

// The report of the lines not stored: "Exemptions Not Imported", one row per line (line number,
// the line, why).
framework::report::Document refusedLinesReport(const std::filesystem::path& file,
                                               const ExemptionImportOutcome& outcome);

// The import as a person starts it, from the screen or from norvane-cli import-exemptions: checks
// the file name (blanks around it ignored) and the file, asks before clearing, imports with the
// hourglass and the status message up, and shows the report of the lines not stored through
// framework::ports().report when there are any. The outcome when the file was imported (some
// lines may not have been stored); nothing when the import stopped at a check, a declined
// question or a failure, all reported.
std::optional<ExemptionImportOutcome> importExemptionList(store::DataSession& session,
                                                          const std::string& fileName, bool clear,
                                                          const store::Date& today,
                                                          framework::utilities& utilities);

}  // namespace norvane::imports
