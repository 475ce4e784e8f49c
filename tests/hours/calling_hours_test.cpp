/*
 * Checks whether a phone number may be called at a given moment, and when calling opens next,
 * against shipped rules and rules made up here. Tables of cases go through one helper, which asks
 * CallingHours for the full verdict and then a CallingSnapshot of the same moment for the short
 * answer, and requires the two to agree. Moments are written in UTC, while the rules are about
 * local time, so the expected values depend on the zones of the number. The remaining tests cover
 * the prefix table that supplies those zones: its look-up, its error messages and its shipped
 * content.
 */
#include <gtest/gtest.h>

#include <date/tz.h>

#include "hours_fixture.h"

namespace norvane::hours {
namespace {

using testing::shippedHours;
using testing::utc;

// State NY made up for the tests: no calls on Sundays, nor on Independence Day (observed on the
// Friday before when it falls on a Saturday) nor on Thanksgiving.
constexpr std::string_view kMadeUpRules =
    "state,NY,hours,mon-sat,08:00-21:00,,,Test Law 1,2026-12-30\n"
    "state,NY,hours,sun,closed,,,Test Law 2,2026-12-30\n"
    "state,NY,holiday,07-04,,sat>fri sun>mon,Independence Day,Test Law 3,2026-12-30\n"
    "state,NY,holiday,4 thu nov,,,Thanksgiving Day,Test Law 4,2026-12-30\n";

// One question and its full expected answer. All times are UTC, so a case in New York in summer is
// four hours ahead of the local time named in its description.
struct Case {
    const char* what;
    const char* number;
    // The state in the customer's record, which may differ from the number's own; its rules are
    // applied in addition. Empty means the number alone decides.
    const char* recordState;
    const char* at;  // UTC
    Answer answer;
    const char* opens;  // UTC; "" when none, "at" when the moment itself
    // Each abbreviation appears once, in alphabetical order and joined by a slash. 907 gives
    // "AKST/HST" although its zone list has Adak, the HST one, first; 928 in winter gives a single
    // "MST" for two zones.
    const char* abbreviations;
};

class CallingHoursTest : public ::testing::TestWithParam<Case> {};

// The window includes its first second and excludes its end: 08:00:00 is open, 20:59:59 is open,
// 21:00:00 is closed. A number with several possible zones needs all of them open, so 928 on a
// summer evening waits until 15:00 UTC, 08:00 in Phoenix, though Denver opens an hour earlier. A
// record's state brings its hours but not its clock: the Texas Sunday noon for a New York number
// is noon EDT, 16:00 UTC. The last case has a known zone but no rule, hence Unknown with an
// abbreviation.
const Case kShipped[] = {
    // 2026-03-08: clocks go forward in the US at 02:00 local.
    {"DST start: 08:30 EDT is open", "2125550100", "", "2026-03-08T12:30:00Z", Answer::Yes, "at",
     "EDT"},
    {"DST start: 07:59:59 EDT is closed", "2125550100", "", "2026-03-08T11:59:59Z", Answer::No,
     "2026-03-08T12:00:00Z", "EDT"},
    {"DST start, evening: 20:59:59 EDT is open", "2125550100", "", "2026-03-09T00:59:59Z",
     Answer::Yes, "at", "EDT"},
    {"DST start, evening: 21:00:00 EDT is closed", "2125550100", "", "2026-03-09T01:00:00Z",
     Answer::No, "2026-03-09T12:00:00Z", "EDT"},
    // 2026-11-01: clocks go back at 02:00 local.
    {"DST end: 07:30 EST is closed", "2125550100", "", "2026-11-01T12:30:00Z", Answer::No,
     "2026-11-01T13:00:00Z", "EST"},
    {"DST end: 20:59:59 EST is open", "2125550100", "", "2026-11-02T01:59:59Z", Answer::Yes, "at",
     "EST"},
    {"DST end: 21:00:00 EST is closed", "2125550100", "", "2026-11-02T02:00:00Z", Answer::No,
     "2026-11-02T13:00:00Z", "EST"},
    // 928 may be in Phoenix (no daylight saving) or Denver (the Navajo Nation keeps it).
    {"928 in winter: both zones on MST", "9285550100", "", "2026-01-15T15:00:00Z", Answer::Yes,
     "at", "MST"},
    {"928 in summer: 08:30 MDT but 07:30 MST", "9285550100", "", "2026-07-15T14:30:00Z", Answer::No,
     "2026-07-15T15:00:00Z", "MDT/MST"},
    {"928 in summer: 20:30 MST but 21:30 MDT", "9285550100", "", "2026-07-16T03:30:00Z", Answer::No,
     "2026-07-16T15:00:00Z", "MDT/MST"},
    // 850: the western exchanges keep Central time.
    {"850-230 is Central: 07:30 CST", "8502301234", "", "2026-01-15T13:30:00Z", Answer::No,
     "2026-01-15T14:00:00Z", "CST"},
    {"850-555 is Eastern: 08:30 EST", "8505551234", "", "2026-01-15T13:30:00Z", Answer::Yes, "at",
     "EST"},
    {"Hawaii: 08:00 HST", "8085550100", "", "2026-07-15T18:00:00Z", Answer::Yes, "at", "HST"},
    {"Hawaii: 07:59:59 HST", "8085550100", "", "2026-07-15T17:59:59Z", Answer::No,
     "2026-07-15T18:00:00Z", "HST"},
    {"Alaska: 08:30 in Anchorage, 07:30 on Adak", "9075550100", "", "2026-01-15T17:30:00Z",
     Answer::No, "2026-01-15T18:00:00Z", "AKST/HST"},
    {"Puerto Rico keeps AST all year", "7875550100", "", "2026-07-15T12:00:00Z", Answer::Yes, "at",
     "AST"},
    {"Puerto Rico: 07:59:59 AST", "7875550100", "", "2026-07-15T11:59:59Z", Answer::No,
     "2026-07-15T12:00:00Z", "AST"},
    {"Guam: 08:00 ChST the next day", "6715550100", "", "2026-01-15T22:00:00Z", Answer::Yes, "at",
     "ChST"},
    {"Guam: 07:59:59 ChST", "6715550100", "", "2026-01-15T21:59:59Z", Answer::No,
     "2026-01-15T22:00:00Z", "ChST"},
    // Texas: 09:00 on weekdays, noon on Sundays.
    {"Texas weekday: 08:30 CDT is inside the federal hours only", "2145550100", "",
     "2026-03-16T13:30:00Z", Answer::No, "2026-03-16T14:00:00Z", "CDT"},
    {"Texas Sunday: 11:00 CDT", "2145550100", "", "2026-03-15T16:00:00Z", Answer::No,
     "2026-03-15T17:00:00Z", "CDT"},
    {"a New York number of a Texas record on Sunday 11:00 EDT", "2125550100", "TX",
     "2026-03-15T15:00:00Z", Answer::No, "2026-03-15T16:00:00Z", "EDT"},
    {"the same number without the record's state", "2125550100", "", "2026-03-15T15:00:00Z",
     Answer::Yes, "at", "EDT"},
    {"record state in lower case", "2125550100", " tx ", "2026-03-15T15:00:00Z", Answer::No,
     "2026-03-15T16:00:00Z", "EDT"},
    // Canada: weekdays to 21:30, weekends 10:00 to 18:00; the US window does not apply.
    {"Toronto Monday 21:15 EDT", "4165550100", "", "2026-03-17T01:15:00Z", Answer::Yes, "at",
     "EDT"},
    {"Toronto Saturday 18:30 EDT", "4165550100", "", "2026-03-14T22:30:00Z", Answer::No,
     "2026-03-15T14:00:00Z", "EDT"},
    {"a number written with its country code", "+1 (212) 555-0100", "", "2026-03-08T12:30:00Z",
     Answer::Yes, "at", "EDT"},
    {"an unknown area code", "9995550100", "", "2026-03-08T12:30:00Z", Answer::Unknown, "", ""},
    {"not ten digits", "555-0100", "", "2026-03-08T12:30:00Z", Answer::Unknown, "", ""},
    {"a country no rule covers", "8765550100", "", "2026-03-09T15:00:00Z", Answer::Unknown, "",
     "EST"},
};

// The July case shows days adding up: Friday the 3rd is closed as the observed day, Saturday as
// the holiday itself and Sunday by the ban, so calling opens on Monday the 6th at 08:00 EDT, 12:00
// UTC. In the last case 13:00 CDT is past the Texas Sunday opening, so the New York ban alone
// closes it; Monday then opens at 09:00 CDT, 14:00 UTC, by the later Texas start.
const Case kMadeUp[] = {
    {"Sunday ban", "2125550100", "", "2026-03-15T16:00:00Z", Answer::No, "2026-03-16T12:00:00Z",
     "EDT"},
    {"Saturday July 4th is observed on Friday", "2125550100", "", "2026-07-03T16:00:00Z",
     Answer::No, "2026-07-06T12:00:00Z", "EDT"},
    {"Thursday before the observed day is open", "2125550100", "", "2026-07-02T16:00:00Z",
     Answer::Yes, "at", "EDT"},
    {"Thanksgiving 2026 is November 26", "2125550100", "", "2026-11-26T16:00:00Z", Answer::No,
     "2026-11-27T13:00:00Z", "EST"},
    {"the record's state's ban reaches a Texas number", "2145550100", "NY", "2026-03-15T18:00:00Z",
     Answer::No, "2026-03-16T14:00:00Z", "CDT"},
};

void expectCase(const CallingHours& hours, const Case& c) {
    // The cases run in a loop inside one test, so the trace is what tells which of them failed.
    SCOPED_TRACE(c.what);
    const Instant at = utc(c.at);
    const Verdict verdict = hours.check(c.number, c.recordState, at);
    EXPECT_EQ(verdict.answer, c.answer) << verdict.reason;
    const std::string opens = c.opens;
    if (opens.empty()) {
        // No opening time at all is different from a late one: it is expected where the answer is
        // Unknown.
        EXPECT_FALSE(verdict.opens.has_value());
    } else if (opens == "at") {
        EXPECT_EQ(verdict.opens, at);
    } else {
        EXPECT_EQ(verdict.opens, utc(c.opens))
            << (verdict.opens ? isoLocal(*verdict.opens, date::locate_zone("Etc/UTC")) : "none");
    }
    EXPECT_EQ(verdict.abbreviations(), c.abbreviations);
    // A refusal and an Unknown must both explain themselves; a Yes may come without a reason.
    if (c.answer != Answer::Yes) {
        EXPECT_FALSE(verdict.reason.empty());
    }

    // The scrub's quick path gives the same answer.
    CallingSnapshot snapshot(hours, at);
    // The snapshot is asked with the number already reduced to its digits, whereas check() above
    // takes it as written, such as "+1 (212) 555-0100".
    const std::string digits = tenDigits(c.number);
    // The second round repeats the same question, so an answer remembered from the first round has
    // to be as right as a fresh one.
    for (int twice = 0; twice < 2; ++twice) {
        const CallingSnapshot::Quick& quick = snapshot.lookUp(digits, c.recordState);
        EXPECT_EQ(quick.answer, verdict.answer);
        EXPECT_EQ(quick.opens, verdict.opens);
        // For an Unknown answer the abbreviations are not compared, since check() may still report
        // some, such as EST for 8765550100.
        if (!digits.empty() && c.answer != Answer::Unknown) {
            EXPECT_EQ(quick.abbreviations, c.abbreviations);
        }
    }
}

TEST(CallingHours, ShippedRulesAtInstants) {
    const CallingHours hours = shippedHours();
    for (const Case& c : kShipped) expectCase(hours, c);
}

TEST(CallingHours, StateSundayBanAndHolidays) {
    const CallingHours hours = shippedHours(std::string(kMadeUpRules));
    for (const Case& c : kMadeUp) expectCase(hours, c);
}

TEST(CallingHours, VerdictNamesZonesStatesLocalTimesAndTheClosingRule) {
    const CallingHours hours = shippedHours();
    // The same moment is 21:30 in Denver and 20:30 in Phoenix, both still on July 15 though the
    // UTC date is the 16th. Denver alone is past 21:00, so the reason has to name it. The states
    // join AZ from the number with the record's "tx", put in capitals.
    const Verdict verdict = hours.check("9285550100", "tx", utc("2026-07-16T03:30:00Z"));
    ASSERT_EQ(verdict.zones.size(), 2u);
    EXPECT_EQ(verdict.zones[0].zone, "America/Denver");
    EXPECT_EQ(verdict.zones[0].local, "2026-07-15T21:30:00-06:00");
    EXPECT_EQ(verdict.zones[1].zone, "America/Phoenix");
    EXPECT_EQ(verdict.zones[1].local, "2026-07-15T20:30:00-07:00");
    EXPECT_EQ(verdict.states, (std::vector<std::string>{"AZ", "TX"}));
    EXPECT_NE(verdict.reason.find("America/Denver"), std::string::npos) << verdict.reason;
    EXPECT_NE(verdict.reason.find("47 CFR 64.1200(c)(1)"), std::string::npos) << verdict.reason;
}

TEST(CallingHours, SnapshotKeepsRecordStatesApart) {
    const CallingHours hours = shippedHours();
    // The moment is Sunday 11:00 EDT: closed under the Texas noon start, open without it. Asking
    // for one number with changing states, and for TX again at the end, would expose an answer
    // stored by number alone. ZZ adds no rule, so it stays open.
    CallingSnapshot snapshot(hours, utc("2026-03-15T15:00:00Z"));
    EXPECT_EQ(snapshot.lookUp("2125550100", "TX").answer, Answer::No);
    EXPECT_EQ(snapshot.lookUp("2125550100").answer, Answer::Yes);
    EXPECT_EQ(snapshot.lookUp("2125550100", "ZZ").answer, Answer::Yes);
    EXPECT_EQ(snapshot.lookUp("2125550100", "TX").answer, Answer::No);
}

TEST(ZoneTable, LongestPrefixWins) {
    auto table = ZoneTable::parse(
        "prefix,country,states,zones\n"
        "850,US,FL,America/New_York\n"
        "8502,US,FL,America/Chicago\n"
        "85023,US,FL,America/New_York\n"
        "850239,US,FL,America/Chicago\n",
        "t.csv");
    ASSERT_TRUE(table.isOk()) << table.status().message();
    auto zoneOf = [&](std::string_view number) {
        // A negative index means that no prefix fits, which the helper turns into an empty name.
        const int entry = table->find(number);
        return entry < 0 ? std::string() : table->entry(entry).zoneNames.front();
    };
    EXPECT_EQ(zoneOf("8501000000"), "America/New_York");
    EXPECT_EQ(zoneOf("8502000000"), "America/Chicago");
    // The numbers sit at the edges of the nested prefixes. 850229 is the last block before 85023,
    // and 850240 the first after it; both must fall back to 8502 and Chicago, not to the shorter
    // 850.
    EXPECT_EQ(zoneOf("8502299999"), "America/Chicago");
    EXPECT_EQ(zoneOf("8502300000"), "America/New_York");
    EXPECT_EQ(zoneOf("8502390000"), "America/Chicago");
    EXPECT_EQ(zoneOf("8502400000"), "America/Chicago");
    EXPECT_EQ(zoneOf("8503000000"), "America/New_York");
    EXPECT_EQ(zoneOf("2125550100"), "");
}

TEST(ZoneTable, RefusesABadLineNamingIt) {
    const struct {
        const char* text;
        // The part the message must contain, not all of it. The number in it counts every line of
        // the text, so with a header and a "#" comment first, the bad prefix is reported as the
        // third.
        const char* message;
    } cases[] = {
        {"prefix,country,states,zones\n201,US,NJ,America/Nowhere\n",
         "t.csv, line 2: the system's time-zone data has no zone America/Nowhere"},
        {"prefix,country,states,zones\n# note\n20,US,NJ,America/New_York\n",
         "t.csv, line 3: the prefix must be three to six digits"},
        {"prefix,country,states,zones\n201,US,NJ\n", "t.csv, line 2: expected 4 values, found 3"},
        {"prefix,country,states,zones\n201,US,NJ,America/New_York\n201,US,NJ,America/Chicago\n",
         "t.csv, line 3: the prefix 201 comes twice"},
        {"prefix,zones\n", "t.csv, line 1: the header must be"},
    };
    for (const auto& c : cases) {
        auto table = ZoneTable::parse(c.text, "t.csv");
        ASSERT_FALSE(table.isOk()) << c.text;
        EXPECT_NE(table.status().message().find(c.message), std::string::npos)
            << table.status().message();
    }
}

TEST(ZoneTable, ShippedTableHoldsTheKnownSplits) {
    auto table = ZoneTable::read(testing::shipped(kTimeZonesFile));
    ASSERT_TRUE(table.isOk()) << table.status().message();
    EXPECT_GT(table->size(), 1500u);
    // The entries are held by reference, so the table has to live as long as they are used.
    // 850-230 must give Chicago alone, the split that the Central time case among the shipped
    // rules depends on.
    const ZoneEntry& fl = table->entry(table->find("8502301234"));
    EXPECT_EQ(fl.zoneNames, std::vector<std::string>{"America/Chicago"});
    EXPECT_EQ(fl.states, std::vector<std::string>{"FL"});
    const ZoneEntry& ak = table->entry(table->find("9075550100"));
    EXPECT_EQ(ak.zoneNames, (std::vector<std::string>{"America/Adak", "America/Anchorage"}));
    // Canada is told apart by the country, while Puerto Rico is found under the states as PR.
    EXPECT_EQ(table->entry(table->find("4165550100")).country, "CA");
    EXPECT_EQ(table->entry(table->find("7875550100")).states, std::vector<std::string>{"PR"});
}

}  // namespace
}  // namespace norvane::hours
