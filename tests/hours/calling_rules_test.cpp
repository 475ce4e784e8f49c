/*
 * Checks that the calling rules turn CSV text into per-place scopes, and that damaged text is
 * refused with its file and line. A scope is looked up by a key such as "state:TX" and holds a
 * window and a statute for each weekday, plus its holidays. CallingRules::read takes a file, while
 * parse takes the text and the file name to put in messages, so most cases need no file on disk.
 * The last test goes through CallingHours::loadShipped to show that a bad rules table stops the
 * whole load.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "hours_fixture.h"

namespace norvane::hours {
namespace {

constexpr std::string_view kHeader =
    "applies_to,code,kind,days,hours,observed,name,statute,reviewed\n";

TEST(CallingRules, ShippedFileReadsAndEveryRowCitesItsStatute) {
    auto rules = CallingRules::read(testing::shipped(kCallingRulesFile));
    ASSERT_TRUE(rules.isOk()) << rules.status().message();
    const Scope* us = rules->find("country:US");
    ASSERT_NE(us, nullptr);
    for (std::size_t day = 0; day < 7; ++day) {
        EXPECT_EQ(windowText(us->windows[day]), "08:00-21:00");
        EXPECT_FALSE(us->statutes[day].empty());
    }
    const Scope* tx = rules->find("state:TX");
    ASSERT_NE(tx, nullptr);
    // The days are indexed from Monday as 0, so 6 is Sunday and 5 is Saturday.
    EXPECT_EQ(windowText(tx->windows[6]), "12:00-21:00");
    EXPECT_EQ(windowText(tx->windows[5]), "09:00-21:00");
    const Scope* ca = rules->find("country:CA");
    ASSERT_NE(ca, nullptr);
    EXPECT_EQ(windowText(ca->windows[4]), "09:00-21:30");
    EXPECT_EQ(windowText(ca->windows[5]), "10:00-18:00");
}

TEST(CallingRules, HolidayDatesAndObservedDays) {
    // A holiday row puts its date in the days column. The three rows cover a fixed month and day,
    // the last weekday of a month, and a numbered weekday of a month.
    auto rules = CallingRules::parse(
        std::string(kHeader) +
            "state,ZZ,holiday,07-04,,sat>fri sun>mon,Independence Day,Law,2026-01-01\n"
            "state,ZZ,holiday,last mon may,,,Memorial Day,Law,2026-01-01\n"
            "state,ZZ,holiday,1 mon sep,,,Labor Day,Law,2026-01-01\n",
        "r.csv");
    ASSERT_TRUE(rules.isOk()) << rules.status().message();
    const Scope& zz = *rules->find("state:ZZ");
    using date::sys_days;
    // A day without a holiday gives an empty string. That cannot be confused with a nameless
    // holiday, because parse refuses those.
    auto on = [&](date::year_month_day day) {
        const Holiday* h = zz.holidayOn(sys_days(day));
        return h ? h->name : std::string();
    };
    using namespace date::literals;
    EXPECT_EQ(on(2026_y / 7 / 3), "Independence Day");  // Saturday's, observed Friday
    EXPECT_EQ(on(2026_y / 7 / 4), "Independence Day");
    // July 4, 2026 is a Saturday, so the sun>mon shift must not apply to this Monday.
    EXPECT_EQ(on(2026_y / 7 / 6), "");
    EXPECT_EQ(on(2027_y / 7 / 5), "Independence Day");  // Sunday's, observed Monday
    EXPECT_EQ(on(2027_y / 7 / 2), "");
    EXPECT_EQ(on(2026_y / 5 / 25), "Memorial Day");
    // The Mondays of May 2026 are 4, 11, 18 and 25, so the 18th is a Monday but not the last one.
    EXPECT_EQ(on(2026_y / 5 / 18), "");
    EXPECT_EQ(on(2026_y / 9 / 7), "Labor Day");
    EXPECT_EQ(on(2026_y / 9 / 14), "");
}

TEST(CallingRules, RefusesADamagedFileNamingTheLine) {
    // Most rows are sound but for one field, so the message shows which check refused them. Days
    // are checked for gaps in order: mon-fri reports Saturday, the first one left out.
    const struct {
        const char* rows;
        // The text expected right after the file name. It may stop early, since it is searched for
        // within the whole message.
        const char* message;
    } cases[] = {
        {"country,US,hours,mon-fri,08:00-21:00,,,Law,2026-01-01\n",
         "line 2: the hours of country US leave out Saturday"},
        {"country,US,hours,mon-sun,08:00-21:00,,,Law,2026-01-01\n"
         "country,US,hours,sun,09:00-21:00,,,Law,2026-01-01\n",
         "line 3: the hours of Sunday for country US are given twice (first on line 2)"},
        {"country,US,hours,mon-sun,21:00-08:00,,,Law,2026-01-01\n", "line 2: the hours must be"},
        {"country,US,hours,mon-sun,8-21,,,Law,2026-01-01\n", "line 2: the hours must be"},
        {"country,US,hours,mon-sun,08:00-21:00,,,,2026-01-01\n",
         "line 2: the row names no statute"},
        {"country,US,hours,mon-sun,08:00-21:00,,,Law,2026-02-30\n", "line 2: the review date"},
        {"country,US,hours,mon-sun,08:00-21:00,,,Law\n", "line 2: expected 9 values, found 8"},
        {"county,US,hours,mon-sun,08:00-21:00,,,Law,2026-01-01\n", "line 2: applies_to must be"},
        {"state,TEX,hours,mon-sun,08:00-21:00,,,Law,2026-01-01\n", "line 2: the code must be"},
        {"state,TX,hours,weekdays,08:00-21:00,,,Law,2026-01-01\n", "line 2: unknown days"},
        {"state,TX,holiday,13-01,,,New Year,Law,2026-01-01\n", "line 2: the holiday's date"},
        {"state,TX,holiday,5 mon xyz,,,Odd,Law,2026-01-01\n", "line 2: the holiday's date"},
        {"state,TX,holiday,12-25,,sat>thu,Christmas,Law,2026-01-01\n",
         "line 2: the observed shift"},
        {"state,TX,holiday,12-25,,,,Law,2026-01-01\n", "line 2: the holiday has no name"},
        {"state,TX,window,mon-sun,08:00-21:00,,,Law,2026-01-01\n", "line 2: the kind must be"},
    };
    for (const auto& c : cases) {
        auto rules = CallingRules::parse(std::string(kHeader) + c.rows, "r.csv");
        ASSERT_FALSE(rules.isOk()) << c.rows;
        EXPECT_NE(rules.status().message().find(std::string("r.csv, ") + c.message),
                  std::string::npos)
            << rules.status().message();
    }
    // Without the header the first line is refused as such and is not taken for a row.
    auto noHeader = CallingRules::parse("country,US,hours\n", "r.csv");
    ASSERT_FALSE(noHeader.isOk());
    EXPECT_NE(noHeader.status().message().find("r.csv, line 1: the header must be"),
              std::string::npos);
}

TEST(CallingRules, DamagedShippedCopyIsRefusedWhole) {
    norvane::testing::TempDir dir;
    std::filesystem::create_directories(dir.path() / "resources");
    {
        // The inner block closes both streams, so their text is on disk before loadShipped reads
        // it.
        std::ofstream zones(dir.path() / "resources" / std::string(kTimeZonesFile));
        // The zone table is well formed, so the refusal can only come from the rules.
        zones << "prefix,country,states,zones\n212,US,NY,America/New_York\n";
        std::ofstream rules(dir.path() / "resources" / std::string(kCallingRulesFile));
        rules << kHeader << "country,US,hours,mon-sun,08:00-21:00,,,Law,2026-01-01\n"
              << "state,NY,hours,sun,closed,,,Law,2026-01-01\n";
    }
    auto hours = CallingHours::loadShipped(dir.path(), {});
    ASSERT_FALSE(hours.isOk());
    // The New York row gives Sunday only, so Monday is the first day missing. The complete US row
    // above it does not fill the gap.
    EXPECT_NE(hours.status().message().find("calling_rules.csv, line 3: the hours of state NY "
                                            "leave out Monday"),
              std::string::npos)
        << hours.status().message();
}

}  // namespace
}  // namespace norvane::hours
