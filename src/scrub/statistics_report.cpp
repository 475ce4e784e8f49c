#include "scrub/statistics_report.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/number_text.h"
#include "platform/text.h"

namespace norvane::scrub {
namespace {

// The rows whose count the run keeps.
constexpr std::string_view kCounted[] = {
    rectype::kTotalRecords, rectype::kTotalBlank,       rectype::kTotalExamined,
    rectype::kTotalValid,   rectype::kTotalNational,    rectype::kTotalNoSell,
    rectype::kTotalState,   rectype::kTotalCompany,     rectype::kTotalIncomplete,
    rectype::kTotalUnknown, rectype::kTotalInvalidArea, rectype::kTotalBusiness,
    rectype::kTotalConsent, rectype::kHoursOutside,     rectype::kHoursUnknown,
};

bool isCounted(const ReportRow& row) {
    if (row.areacode >= 0) return true;
    return std::find(std::begin(kCounted), std::end(kCounted), row.rectype) != std::end(kCounted);
}

std::string replaced(std::string text, std::string_view name, std::string_view by) {
    for (std::size_t at = text.find(name); at != std::string::npos;
         at = text.find(name, at + by.size()))
        text.replace(at, name.size(), by);
    return text;
}

}  // namespace

Result<ReportLayout> parseReportLayout(std::string_view text) {
    ReportLayout layout;
    bool titled = false;
    bool columns = false;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\r'), text.find('\n'));
        std::string_view line = text.substr(0, end);
        ++number;
        if (end == std::string_view::npos) {
            text = {};
        } else {
            const bool pair = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
            text.remove_prefix(end + (pair ? 2 : 1));
        }
        std::string_view trimmed = platform::trim(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        auto where = [&] {
            return "statistics_report.layout, line " + std::to_string(number) + ": ";
        };
        const std::size_t colon = trimmed.find(':');
        if (colon == std::string_view::npos)
            return Status::invalid(where() + "a line is \"key: text\"");
        const std::string_view key = platform::trim(trimmed.substr(0, colon));
        const std::string value(platform::trim(trimmed.substr(colon + 1)));
        if (key == "title") {
            if (titled) return Status::invalid(where() + "the title is given twice");
            layout.title = value;
            titled = true;
        } else if (key == "heading") {
            layout.heading.push_back(value);
        } else if (key == "columns") {
            if (columns) return Status::invalid(where() + "the columns are given twice");
            const std::size_t bar = value.find('|');
            if (bar == std::string::npos)
                return Status::invalid(where() + "the two column captions are separated by |");
            layout.textCaption =
                std::string(platform::trim(std::string_view(value).substr(0, bar)));
            layout.countCaption =
                std::string(platform::trim(std::string_view(value).substr(bar + 1)));
            columns = true;
        } else if (key == "footer") {
            layout.footer.push_back(value);
        } else {
            return Status::invalid(where() + "unknown key \"" + std::string(key) + "\"");
        }
    }
    if (!titled) return Status::invalid("statistics_report.layout: the title is missing");
    if (!columns) return Status::invalid("statistics_report.layout: the columns line is missing");
    return layout;
}

Result<ReportLayout> readReportLayout(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Status::io("Unable to read " + file.string());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Status::io("Unable to read " + file.string());
    return parseReportLayout(text);
}

ReportDocument statistics_report(const ReportTable& repttable, const ReportLayout& layout,
                                 const store::DateTime& when) {
    const std::string date = store::formatDate(when.date);
    const std::string stamp = store::formatDateTime(when);
    const std::string time = stamp.substr(std::min(stamp.size(), date.size() + 1));
    auto filled = [&](const std::string& text) {
        return replaced(replaced(text, "{date}", date), "{time}", time);
    };
    ReportDocument document;
    document.title = filled(layout.title);
    for (const std::string& line : layout.heading) document.heading.push_back(filled(line));
    document.textCaption = layout.textCaption;
    document.countCaption = layout.countCaption;
    for (const ReportRow* row : repttable.inReportOrder())
        document.lines.push_back({row->desc, isCounted(*row), row->count});
    for (const std::string& line : layout.footer) document.footer.push_back(filled(line));
    return document;
}

framework::report::Document statisticsDocument(const ReportDocument& report) {
    namespace rep = framework::report;
    rep::Document document;
    document.name = "statistics_report";
    document.title = report.title;
    document.heading = report.heading;
    document.columns = {{report.textCaption, rep::Align::Left, 4},
                        {report.countCaption, rep::Align::Right, 1}};
    for (const ReportLine& line : report.lines)
        document.rows.push_back(
            {{line.text, line.counted ? platform::groupedNumber(line.count) : ""}});
    document.footer = report.footer;
    return document;
}

}  // namespace norvane::scrub
