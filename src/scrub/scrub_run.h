#pragma once
// The scrub run, `doscrub`: the Finish button of the scrub wizard.
//
// Design. The run takes the loaded call list (`importfile`), the field choices of FIELDLIST and
// the output settings, and makes one walk over its work table per pass (the classification,
// statistics and output passes in blocks of records on several threads, each block's records its
// own, the counts added in block order):
//   copy            ScrubList gets one record per visible importfile record (code columns blank);
//   classification  every scrubbed value gets its code, or is blanked when it holds no digit;
//   statistics      the counters of repttable, gathered before any record is dropped;
//   output          the option blanks numbers with their codes, then records whose scrubbed
//                   fields and codes are all blank are dropped;
// and then writes the remaining records in the chosen format (comma-separated values in chunks
// made on several threads from the work table's views, joined in order and hashed for the audit
// log as they are written). The format is checked against the
// whole output before the file is touched (see formats/writer_output.h): names that do
// not fit are made to fit and said so, and output the format cannot hold is refused with a
// message, so no file is ever cut short. The user's call list file is never opened.
// The classification pass ends with the exemptions of EXEMPTS (scrub/exemption_check.h), judged
// on the date of `now`.

#include <cstddef>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/writer_output.h"
#include "framework/report_document.h"
#include "platform/status.h"
#include "scrub/calling_hours_columns.h"
#include "scrub/report_table.h"
#include "scrub/scrub_list.h"
#include "scrub/work_table.h"
#include "store/data_session.h"
#include "store/value.h"

namespace norvane::scrub {

class ExemptionCheck;  // scrub/exemption_check.h
// A check being opened (ExemptionCheck::openInBackground), for a caller that starts it before
// the scrub, while it still loads the call list.
using PendingExemptionCheck = std::shared_future<Result<std::unique_ptr<ExemptionCheck>>>;

// The output formats in the order the format list shows them: positions 1 to 5 are the formats
// every call-list tool reads (CSV, Excel 5.0, fixed width, Lotus WK1, dBASE); 6, the Excel
// workbook, comes after them.
struct OutputFormatEntry {
    int position;
    std::string_view shown;
    formats::OutputFormat format;
};
inline constexpr OutputFormatEntry kOutputFormats[] = {
    {1, "Comma Separated Values", formats::OutputFormat::Csv},
    {2, "Excel Worksheet", formats::OutputFormat::Excel5},
    {3, "Fixed Field Length", formats::OutputFormat::FixedWidth},
    {4, "Lotus 1-2-3 Spreadsheet", formats::OutputFormat::Lotus},
    {5, "xBase (DBF)", formats::OutputFormat::Dbf},
    {6, "Excel Workbook (xlsx)", formats::OutputFormat::Xlsx},
};

// The captions of the output options, by option.
std::string_view outputOptionCaption(OutputOption option);

// The output settings of the wizard's last page and the call list's file name from its first.
struct ScrubSettings {
    std::filesystem::path callListFile;  // for the report's IMPFILE line
    std::filesystem::path outputPath;    // a folder
    std::string outputName;              // the file name; blanks around it are dropped
    int outputFormat = 1;                // a position of kOutputFormats
    OutputOption outputOption = OutputOption::ValidOnly;
    // Whether the person is asked to go on when the call list's area codes include national
    // data older than the Compliance Days (the wizard); false: warned, and the run goes on (the
    // command line).
    bool askAboutOldData = true;
    // "Add calling hours": the calling-hours columns and report rows; none when unset, and the
    // output is then exactly what it is without them.
    std::optional<CallingHoursChoice> callingHours;
    // The call list field that holds each record's state, for the exemptions' state limits;
    // empty when none is named.
    std::string stateField;
    // The exemptions' check when the caller started it already (for the scrub's data folder and
    // day; one for another day is not used); else the run opens its own.
    PendingExemptionCheck exemptions;
};

// The warning before a scrub whose area codes include national data older than the Compliance
// Days, naming up to ten of them.
std::string oldDataWarning(const std::vector<std::string>& areaCodes, std::int64_t complyDays,
                           bool asking);

// The output file: the output path followed by the trimmed file name.
std::filesystem::path outputFileName(const ScrubSettings& settings);

struct ScrubOutcome {
    std::filesystem::path outputFile;  // its full name
    std::size_t recordsWritten = 0;
    std::vector<std::string> formatChanges;  // what the format changed, in words
    bool listsUpToDate = true;
    std::int64_t auditEntry = 0;   // the number of the run's entry in the audit log
    std::string outputSha256;      // the output file's SHA-256, as the entry records it
    std::uint64_t outputSize = 0;  // its size in bytes
};

// The lines the statistics report ends with: the run's audit entry and the output's SHA-256.
void addAuditLines(framework::report::Document& report, const ScrubOutcome& outcome);

// Runs the whole scrub over `importfile` (its records not marked deleted) with the FIELDLIST
// rows and the system record of `session`, counting into `repttable` (read afresh for each run)
// and writing the output file, which an existing file of that name is replaced by. `now` is the
// moment the lists' age is measured to.
//
// The run reaches the person through the progress window ("Scrubbing Call List...") and the
// message box service: the format's changes are shown before the file is written (a question
// when characters would be replaced, so the person can choose another format), and every
// failure is shown as a PROCESSERROR message and returned as the failed Status: among them a run
// in which no field is marked both for export and for scrubbing, which would drop every record,
// and an output file that is the call list file itself.
// The caller shows statistics_report over `repttable` afterwards.
//
// The run is recorded in the audit log: a started entry before anything is done (the options, the
// call list file's size and SHA-256, the lists' dates it relies on), completed after it with the
// output file's size and SHA-256 and the counts by result code, or with the failure's message.
Result<ScrubOutcome> doscrub(store::DataSession& session, const WorkTable& importfile,
                             ReportTable& repttable, const ScrubSettings& settings,
                             const store::DateTime& now);

}  // namespace norvane::scrub
