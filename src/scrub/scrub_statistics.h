#pragma once
// What a scrub run counts: records, phone values by what the classification found, the area
// codes without national data, and whether the national lists are up to date.
//
// The counters are gathered in plain integers during the statistics pass and added to the rows
// of `repttable` once at its end, so the pass never searches the table.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "scrub/report_table.h"
#include "store/data_session.h"
#include "store/value.h"

namespace norvane::scrub {

// A value that holds nothing but blanks, tabs and line ends is blank.
bool isBlankText(std::string_view text);

struct StatisticsCounts {
    std::int64_t records = 0;   // TOTREC
    std::int64_t blank = 0;     // TOTBLANK
    std::int64_t examined = 0;  // TOTEXAM
    std::int64_t valid = 0;     // TOTVALID
    std::int64_t national = 0;  // TOTNDNC
    std::int64_t noSell = 0;    // TOTNSZN
    std::int64_t state = 0;     // TOTSDNC
    std::int64_t company = 0;   // TOTCDNC
    std::int64_t business = 0;  // TOTEBR: exempt by a business relationship
    std::int64_t consent = 0;   // TOTCONS: exempt by written consent
    std::int64_t incomplete = 0;
    std::int64_t unknown = 0;
    std::int64_t invalidArea = 0;
    bool operator==(const StatisticsCounts&) const = default;
};

class ScrubStatistics {
  public:
    void countRecord() { ++counts_.records; }
    // One scrubbed field of a record after classification: its value and its code (as stored,
    // trailing blanks removed or not). A blank value without a code is blank; anything else is
    // examined, and then valid when the code is blank and the digits form a number above 0, or
    // else counted by its code. An "*INVAC" value counts under the area code of its ten digits.
    void countValue(std::string_view value, std::string_view code);

    // Adds the counts of `later`, gathered over the records after these: the missing area codes
    // keep the order they were first met in over both.
    void add(const ScrubStatistics& later);

    const StatisticsCounts& counts() const { return counts_; }
    // The "*INVAC" count of an area code, and the area codes in the order first met.
    std::int64_t missingCount(int areacode) const { return missing_[areacode]; }
    const std::vector<int>& missingAreas() const { return missingOrder_; }

    // Adds every count to its row of `table` (a key the table lacks is not counted) and the
    // missing-area-code counts to their rows, adding those in the order their area codes were
    // first met.
    void addTo(ReportTable& table) const;

  private:
    StatisticsCounts counts_;
    std::array<std::int64_t, 1000> missing_{};
    std::vector<int> missingOrder_;
};

// The text of the DNCDATES row.
inline constexpr std::string_view kListsUpToDate = "NATIONAL DNC LISTS ARE UP TO DATE!";
inline constexpr std::string_view kListsOutOfDate =
    "AT LEAST ONE NATIONAL DNC LIST IS OUT OF DATE!";

// The system record's complydays and notifydays (SYSTEM, sysid 1). NotFound when there is no
// system record.
struct ComplianceDays {
    std::int64_t complydays = 0;
    std::int64_t notifydays = 0;
};
Result<ComplianceDays> readComplianceDays(store::DataSession& session);

// False when some national ACSTATS row (type "NDNC") was last updated at least complydays -
// notifydays days before `now`; a row never updated counts as older than any limit. Records
// marked deleted take part only when the session's environment shows them.
Result<bool> nationalListsUpToDate(store::DataSession& session, const ComplianceDays& days,
                                   const store::DateTime& now);

}  // namespace norvane::scrub
