#pragma once
// The national list's statistics per area code, from the "NDNC" rows of ACSTATS: the lines of
// the settings screen's statistics list and the report `vyxdnc_statistics`.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/report_document.h"
#include "platform/status.h"
#include "store/data_session.h"
#include "store/value.h"

namespace norvane::program {

inline constexpr std::string_view kNoNdncData = "<No NDNC Data Available>";
// The days a list stays current when Compliance Days is 0.
inline constexpr int kFallbackComplyDays = 90;

struct NdncAreaStatistics {
    std::string areacode;
    bool exclude = false;  // a no-sell zone
    store::DateTime lastupdate;
    std::int64_t count = 0;
    store::Date updateBefore;  // the date of lastupdate plus the compliance days
};

struct NdncStatistics {
    std::vector<NdncAreaStatistics> areas;  // in `typeac` order
    std::int64_t total = 0;
};

// The ACSTATS rows whose trimmed type is exactly "NDNC", records marked deleted left out, with
// the update-before date `complyDays` days after each last update (90 days when it is 0).
Result<NdncStatistics> readNdncStatistics(store::DataSession& session, std::int64_t complyDays);

// The statistics list's lines: one per area code, then the total line; the single line
// "<No NDNC Data Available>" when there are no rows. An area code's line is its three digits,
// "*" for a no-sell zone (else a blank), four blanks, the last update as MM/DD/YYYY hh:mm:ss AM,
// three blanks, the count right-aligned in 11 characters with grouped digits, three blanks and
// the update-before date. The total line is four blanks, "TOTAL NDNC NUMBERS:", six blanks and
// the sum of the counts right-aligned in 15 characters.
std::vector<std::string> ndncStatisticsLines(const NdncStatistics& statistics);

// The report `vyxdnc_statistics` over the statistics with `complyDays` compliance days, printed
// at `now`.
framework::report::Document vyxdnc_statistics(const NdncStatistics& statistics,
                                              std::int64_t complyDays, const store::DateTime& now);
// The report with the Compliance Days of the session's system record.
Result<framework::report::Document> vyxdnc_statistics(store::DataSession& session,
                                                      const store::DateTime& now);

}  // namespace norvane::program
