/*
 * Turns the ACSTATS rows of type NDNC into figures per area code and a grand total, then lays them
 * out as fixed-width text lines or as a report document. One table scan fills an NdncStatistics,
 * and both layouts work from that value without going back to the table. The report that takes a
 * session gets the compliance days from the system record and gives the same number to the reader
 * and to the layout, so the heading agrees with the dates.
 */
#include "program/dnc_statistics.h"

#include <chrono>

#include <fmt/format.h>

#include "framework/clock.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "program/system_settings.h"
#include "store/schema.h"

namespace norvane::program {
namespace {

// The reader and the report heading both go through here, so a 0 counts as 90 days in the dates
// and in the printed figure alike.
std::int64_t effectiveDays(std::int64_t complyDays) {
    return complyDays == 0 ? kFallbackComplyDays : complyDays;
}

// Pads on the left only: "1,234" in a width of 11 gets six blanks, while a text already wider is
// kept whole and pushes the rest of its line to the right.
std::string rightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A blank stamp keeps its place in the line, so the columns stay under their labels.
std::string shownStamp(const store::DateTime& stamp) {
    // A shown stamp takes 10 + 1 + 8 + 1 + 2 = 22 characters: date, blank, time, blank, AM or PM.
    return stamp.isBlank() ? std::string(22, ' ') : store::formatDateTime(stamp);
}

std::string shownDate(const store::Date& date) {
    return date.isBlank() ? std::string(10, ' ') : store::formatDate(date);
}

}  // namespace

Result<NdncStatistics> readNdncStatistics(store::DataSession& session, std::int64_t complyDays) {
    auto table = session.useTable("ACSTATS");
    if (!table.isOk()) return table.status();
    const store::TableDef& def = store::acstatsTable();
    const auto at = [&](std::string_view name) {
        return static_cast<std::size_t>(def.fieldIndex(name));
    };
    const std::size_t type = at("type"), areacode = at("areacode"), count = at("count"),
                      exclude = at("exclude"), lastupdate = at("lastupdate");
    NdncStatistics statistics;
    const std::int64_t days = effectiveDays(complyDays);
    Status scanned = (*table)->scan({false, "typeac"}, [&](const store::Record& record) {
        // Returning true moves the scan on, so a row of another type is passed over without ending
        // it.
        if (platform::trim(std::get<std::string>(record.values[type])) != "NDNC") return true;
        NdncAreaStatistics area;
        area.areacode = std::get<std::string>(record.values[areacode]);
        area.exclude = std::get<bool>(record.values[exclude]);
        area.lastupdate = std::get<store::DateTime>(record.values[lastupdate]);
        area.count = std::get<std::int64_t>(record.values[count]);
        // Without a last update there is no day to count from, so the update-before date stays
        // blank.
        if (!area.lastupdate.isBlank())
            area.updateBefore = framework::addDays(area.lastupdate.date, days);
        statistics.total += area.count;
        statistics.areas.push_back(std::move(area));
        return true;
    });
    if (!scanned.isOk()) return scanned;
    return statistics;
}

std::vector<std::string> ndncStatisticsLines(const NdncStatistics& statistics) {
    if (statistics.areas.empty()) return {std::string(kNoNdncData)};
    std::vector<std::string> lines;
    for (const NdncAreaStatistics& area : statistics.areas) {
        std::string code = area.areacode;
        // Pads or cuts the code to exactly three characters, which keeps the columns after it in
        // place.
        code.resize(3, ' ');
        lines.push_back(code + (area.exclude ? "*" : " ") + "    " + shownStamp(area.lastupdate) +
                        "   " + rightAligned(platform::groupedNumber(area.count), 11) + "   " +
                        shownDate(area.updateBefore));
    }
    // The label part is 4 + 19 + 6 = 29 characters, and 15 more make 44; an area line reaches its
    // count's end at 3 + 1 + 4 + 22 + 3 + 11 = 44, so the total ends under the counts.
    lines.push_back("    TOTAL NDNC NUMBERS:      " +
                    rightAligned(platform::groupedNumber(statistics.total), 15));
    return lines;
}

framework::report::Document vyxdnc_statistics(const NdncStatistics& statistics,
                                              std::int64_t complyDays, const store::DateTime& now) {
    using framework::report::Align;
    framework::report::Document doc;
    doc.name = "vyxdnc_statistics";
    doc.title = "Norvane NDNC Statistics";
    // The update-before dates were worked out when the rows were read, so `complyDays` must be the
    // value used then.
    doc.heading.push_back(fmt::format("Compliance Days: {}", effectiveDays(complyDays)));
    doc.heading.push_back("* marks a no-sell zone");
    doc.columns = {{"AreaCd", Align::Left, 1},
                   {"No-Sell", Align::Center, 1},
                   {"Last Update", Align::Left, 3},
                   {"Count", Align::Right, 2},
                   {"Update Before", Align::Left, 2}};
    for (const NdncAreaStatistics& area : statistics.areas)
        doc.rows.push_back(
            {{area.areacode, area.exclude ? "*" : "", store::formatDateTime(area.lastupdate),
              platform::groupedNumber(area.count), store::formatDate(area.updateBefore)}});
    if (!statistics.areas.empty())
        doc.totals.push_back(
            {{"TOTAL NDNC NUMBERS:", "", "", platform::groupedNumber(statistics.total), ""}});
    doc.printed = store::formatDateTime(now);
    doc.emptyText = std::string(kNoNdncData);
    return doc;
}

Result<framework::report::Document> vyxdnc_statistics(store::DataSession& session,
                                                      const store::DateTime& now) {
    auto record = readSystemRecord(session);
    if (!record.isOk()) return record.status();
    // The default applies only when there is no system record; a stored 0 goes through unchanged
    // and becomes 90 further down.
    const std::int64_t complyDays =
        *record ? std::get<std::int64_t>((*record)->get("complydays")) : kDefaultComplyDays;
    auto statistics = readNdncStatistics(session, complyDays);
    if (!statistics.isOk()) return statistics.status();
    return vyxdnc_statistics(*statistics, complyDays, now);
}

}  // namespace norvane::program
