#pragma once
// The statistics table `repttable` of a scrub run: one row per counter or line of the report.
//
// repttable.txt holds one line per row: four values separated by commas, in the order rectype,
// count, reptsort, desc; texts in double quotes. The file gives each row's key, starting count,
// place in the report and text; the run finds the rows it counts by key and adds one row of its
// own for every area code it met without national data.
//
// Report order is ascending reptsort, rows of equal sort value in the order they were added. The
// run's own missing-area-code rows always follow the file's rows, whatever their sort values:
// 900000 minus a very large count would otherwise climb above the file's rows.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace norvane::scrub {

// The keys the run knows.
namespace rectype {
inline constexpr std::string_view kTotalRecords = "TOTREC";
inline constexpr std::string_view kTotalBlank = "TOTBLANK";
inline constexpr std::string_view kTotalExamined = "TOTEXAM";
inline constexpr std::string_view kTotalValid = "TOTVALID";
inline constexpr std::string_view kTotalNational = "TOTNDNC";
inline constexpr std::string_view kTotalNoSell = "TOTNSZN";
inline constexpr std::string_view kTotalState = "TOTSDNC";
inline constexpr std::string_view kTotalCompany = "TOTCDNC";
inline constexpr std::string_view kTotalBusiness = "TOTEBR";
inline constexpr std::string_view kTotalConsent = "TOTCONS";
inline constexpr std::string_view kTotalIncomplete = "TOTINC";
inline constexpr std::string_view kTotalUnknown = "TOTUNK";
inline constexpr std::string_view kTotalInvalidArea = "TOTINVAC";
inline constexpr std::string_view kListDates = "DNCDATES";
inline constexpr std::string_view kImportFile = "IMPFILE";
inline constexpr std::string_view kOutputFile = "OUTFILE";
inline constexpr std::string_view kMissingArea = "MISSAC";
// Added by a run with calling hours (scrub/calling_hours_columns.h).
inline constexpr std::string_view kHoursHeading = "HEADHRS";
inline constexpr std::string_view kHoursOutside = "TOTHRSOUT";
inline constexpr std::string_view kHoursUnknown = "TOTHRSUNK";
inline constexpr std::string_view kHoursGap = "GAPHRS";
}  // namespace rectype

// Sort values of the missing-area-code rows: 900000 plus the area code while counting, 900000
// minus the count once counting is done.
inline constexpr std::int64_t kMissingAreaSortBase = 900000;

struct ReportRow {
    std::string rectype;  // the key, without surrounding blanks
    std::int64_t count = 0;
    std::int64_t reptsort = 0;
    std::string desc;
    int areacode = -1;  // a missing-area-code row added by the run: its area code
    bool operator==(const ReportRow&) const = default;
};

class ReportTable {
  public:
    // The rows of a repttable.txt text, in file order. A line that does not hold the four values,
    // or whose count or sort value is no whole number, is an error naming its line; blank lines
    // are skipped.
    static Result<ReportTable> parse(std::string_view text);
    static Result<ReportTable> read(const std::filesystem::path& file);

    // The first row whose key is `key` (exactly, blanks around the stored key aside); nullptr
    // when the file holds none.
    ReportRow* find(std::string_view key);
    const ReportRow* find(std::string_view key) const;

    // The missing-area-code row of an area code (0-999), added with a count of 0 and the sort
    // value 900000 plus the area code when the run meets the area code first.
    ReportRow& missingArea(int areacode);
    // Appends a row of the run's own (not a missing-area-code row).
    void add(ReportRow row) { rows_.push_back(std::move(row)); }
    // Gives every missing-area-code row the sort value 900000 minus its count.
    void sortMissingAreas();

    const std::vector<ReportRow>& rows() const { return rows_; }
    // The rows as the report shows them (see above).
    std::vector<const ReportRow*> inReportOrder() const;

  private:
    std::vector<ReportRow> rows_;
    std::array<int, 1000> missing_ = makeMissing();  // row index by area code, -1: none yet
    static std::array<int, 1000> makeMissing() {
        std::array<int, 1000> none;
        none.fill(-1);
        return none;
    }
};

}  // namespace norvane::scrub
