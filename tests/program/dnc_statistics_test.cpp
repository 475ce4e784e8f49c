/*
 * Checks the national statistics at three levels: the date and number helpers, the fixed-width
 * text list, and the printable report. The SettingsTest cases add area code rows first, then open
 * a session and read them back through readNdncStatistics or vyxdnc_statistics. Both paths must
 * agree on which rows count, how they are ordered and what the total is. The list takes its
 * compliance days as an argument, while the report takes them from the stored settings.
 */
#include "program/dnc_statistics.h"

#include <gtest/gtest.h>

#include "framework/clock.h"
#include "framework/recording_ports.h"
#include "platform/number_text.h"
#include "program/system_settings.h"
#include "settings_fixture.h"

namespace norvane::program {
namespace {

using testing::SettingsTest;

// Hours are on the 24-hour clock, so at(2026, 1, 15, 13, 5, 9) is expected in the output as
// 01/15/2026 01:05:09 PM.
store::DateTime at(int y, int mo, int d, int h, int mi, int s) {
    return {{y, mo, d}, h, mi, s};
}

TEST(UpdateBefore, CalendarDaysAreAddedAcrossMonthsYearsAndLeapDays) {
    struct Case {
        store::Date from;
        int days;
        store::Date to;
    };
    // The last case crosses three month ends: from January 31, 28 days reach February 28, 59 reach
    // March 31, 89 reach April 30, and the 90th is May 1. The two February cases differ only in
    // the leap year.
    for (Case c : {Case{{2026, 1, 15}, 31, {2026, 2, 15}}, Case{{2026, 12, 15}, 31, {2027, 1, 15}},
                   Case{{2028, 2, 28}, 1, {2028, 2, 29}}, Case{{2027, 2, 28}, 1, {2027, 3, 1}},
                   Case{{2026, 1, 31}, 90, {2026, 5, 1}}})
        EXPECT_EQ(framework::addDays(c.from, c.days), c.to)
            << store::formatDate(c.from) << " + " << c.days;
}

TEST(GroupedNumber, DigitsAreGroupedInThrees) {
    // INT64_MIN has no positive counterpart in 64 bits, so grouping that simply negated a negative
    // number would overflow on it.
    for (auto [n, text] : std::initializer_list<std::pair<std::int64_t, std::string>>{
             {0, "0"},
             {999, "999"},
             {1000, "1,000"},
             {1234567, "1,234,567"},
             {-1234, "-1,234"},
             {INT64_MIN, "-9,223,372,036,854,775,808"}})
        EXPECT_EQ(platform::groupedNumber(n), text);
}

TEST_F(SettingsTest, TheListHasOneLinePerNationalAreaCodeInOrderThenTheTotal) {
    // The rows go in out of order, 305 before 201, so the sorted result cannot come from insertion
    // order.
    addAcstats({
        {"NDNC", "305", 9999999, false, at(2026, 12, 15, 0, 5, 9)},
        {"NDNC", "201", 1234567, true, at(2026, 1, 15, 13, 5, 9)},
        {"SDNC", "202", 5, false, at(2026, 1, 1, 1, 1, 1)},         // not a national row
        {"NDNC", "203", 77, false, at(2026, 1, 1, 1, 1, 1), true},  // marked deleted
        {"NDNC  ", "212", 0, false, {}},                            // trailing blanks, no stamp
    });
    auto s = session();
    auto statistics = readNdncStatistics(*s, 31);
    ASSERT_TRUE(statistics.isOk()) << statistics.status().message();
    // Lines are compared to the last blank, so the padding after the row without a stamp matters.
    // Hour 0 prints as 12 AM. The total is 1,234,567 + 0 + 9,999,999 = 11,234,566; the SDNC row's
    // 5 and the deleted row's 77 stay out.
    const std::vector<std::string> expected{
        "201*    01/15/2026 01:05:09 PM     1,234,567   02/15/2026",
        "212                                        0             ",
        "305     12/15/2026 12:05:09 AM     9,999,999   01/15/2027",
        "    TOTAL NDNC NUMBERS:           11,234,566",
    };
    EXPECT_EQ(ndncStatisticsLines(*statistics), expected);

    // Compliance Days 0 counts as 90.
    auto ninety = readNdncStatistics(*s, 0);
    // Area 201 sorts first, and January 15 plus 90 days is April 15.
    ASSERT_TRUE(ninety.isOk());
    EXPECT_EQ(ninety->areas[0].updateBefore, (store::Date{2026, 4, 15}));
}

TEST_F(SettingsTest, WithoutNationalRowsTheListSaysSoAndHasNoTotal) {
    addAcstats({{"SDNC", "202", 5, false, at(2026, 1, 1, 1, 1, 1)}});
    auto s = session();
    auto statistics = readNdncStatistics(*s, 31);
    ASSERT_TRUE(statistics.isOk());
    EXPECT_EQ(ndncStatisticsLines(*statistics),
              std::vector<std::string>{"<No NDNC Data Available>"});
    auto doc = vyxdnc_statistics(*s, at(2026, 3, 1, 9, 0, 0));
    ASSERT_TRUE(doc.isOk());
    EXPECT_TRUE(doc->rows.empty());
    EXPECT_TRUE(doc->totals.empty());
    EXPECT_EQ(doc->emptyText, "<No NDNC Data Available>");
}

TEST_F(SettingsTest, TheReportShowsTheRowsOfTheListWithTheRecordsComplianceDays) {
    addAcstats({{"NDNC", "201", 1500, true, at(2026, 1, 15, 13, 5, 9)},
                {"NDNC", "212", 2, false, at(2026, 2, 1, 8, 0, 0)}});
    auto s = session();
    // The report gets no day count from its caller, so the setting has to be stored before it is
    // built. January 15 plus 10 days then gives 01/25/2026.
    const std::vector<std::string> set{"complydays=10", "notifydays=3"};
    ASSERT_TRUE(applySettings(*s, set).isOk());
    auto doc = vyxdnc_statistics(*s, at(2026, 3, 1, 21, 30, 0));
    ASSERT_TRUE(doc.isOk()) << doc.status().message();
    EXPECT_EQ(doc->name, "vyxdnc_statistics");
    EXPECT_EQ(doc->title, "Norvane NDNC Statistics");
    EXPECT_EQ(doc->heading.front(), "Compliance Days: 10");
    // ASSERT ends the test here, where EXPECT would go on to index into a vector that may be too
    // short.
    ASSERT_EQ(doc->columns.size(), 5u);
    EXPECT_EQ(doc->columns[0].caption, "AreaCd");
    ASSERT_EQ(doc->rows.size(), 2u);
    // The asterisk has a cell of its own here, while the text list attaches it to the area code.
    EXPECT_EQ(doc->rows[0].cells, (std::vector<std::string>{"201", "*", "01/15/2026 01:05:09 PM",
                                                            "1,500", "01/25/2026"}));
    EXPECT_EQ(doc->rows[1].cells[1], "");
    ASSERT_EQ(doc->totals.size(), 1u);
    EXPECT_EQ(doc->totals[0].cells[0], "TOTAL NDNC NUMBERS:");
    EXPECT_EQ(doc->totals[0].cells[3], "1,502");
    EXPECT_EQ(doc->printed, "03/01/2026 09:30:00 PM");

    // Shown through the report port, as the screen's print button and the command line do.
    framework::RecordingReport report;
    // The recorder is declared before the scope that points to it, so it is destroyed after it.
    framework::ScopedPorts ports({.report = &report});
    framework::ports().report->show(*doc);
    ASSERT_EQ(report.documents().size(), 1u);
    EXPECT_EQ(report.documents()[0].rows.size(), 2u);
}

}  // namespace
}  // namespace norvane::program
