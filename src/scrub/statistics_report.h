#pragma once
// The statistics report `statistics_report`: what a scrub run found, one line per repttable row
// in report order, built as a plain document and handed on as the report document every renderer
// draws (print preview, PDF, text).
//
// The report's frame comes from its layout file, statistics_report.layout, beside repttable.txt:
// lines "key: text", where the key is one of
//   title    the report's title (once)
//   heading  a line under the title (any number); {date} and {time} stand for the run's moment
//   columns  the captions of the text column and the count column, separated by a bar "|"
//   footer   a line after the rows (any number)
// Lines beginning with "#" and blank lines are skipped.
//
// Rows the run counts (the TOT counters and the missing-area-code rows) show their count beside
// their text; every other row (the list dates, the file names, any heading or spacer row the
// table holds) is a line of text alone.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "framework/report_document.h"
#include "platform/status.h"
#include "scrub/report_table.h"
#include "store/value.h"

namespace norvane::scrub {

struct ReportLayout {
    std::string title;
    std::vector<std::string> heading;
    std::string textCaption;
    std::string countCaption;
    std::vector<std::string> footer;
};

// A layout text; an unknown key, a line without a key, a second title or columns line, or a
// missing title or columns line is an error naming its line.
Result<ReportLayout> parseReportLayout(std::string_view text);
Result<ReportLayout> readReportLayout(const std::filesystem::path& file);

struct ReportLine {
    std::string text;
    bool counted = false;  // a count stands beside the text
    std::int64_t count = 0;
    bool operator==(const ReportLine&) const = default;
};

struct ReportDocument {
    std::string title;
    std::vector<std::string> heading;
    std::string textCaption;
    std::string countCaption;
    std::vector<ReportLine> lines;
    std::vector<std::string> footer;
};

// The report over `repttable` in report order, framed by `layout`, for a run at `when`.
ReportDocument statistics_report(const ReportTable& repttable, const ReportLayout& layout,
                                 const store::DateTime& when);

// The report as the document every report renderer draws: a text column and a right-aligned count
// column; rows without a count leave the count cell blank.
framework::report::Document statisticsDocument(const ReportDocument& report);

}  // namespace norvane::scrub
