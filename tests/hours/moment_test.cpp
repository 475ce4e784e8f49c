/*
 * Checks the conversion between written times and UTC instants in both directions, mostly around
 * the daylight saving changes of New York. parseMoment uses the given zone only for text without
 * an offset. The expected instants come from utc, which calls parseMoment with no zone, so they
 * are written with a Z.
 */
#include <gtest/gtest.h>

#include <date/tz.h>
#include <cstdlib>

#include "hours_fixture.h"

namespace norvane::hours {
namespace {

using testing::utc;

TEST(Moment, ReadsBothWaysOfWritingIt) {
    const date::time_zone* ny = date::locate_zone("America/New_York");
    const struct {
        const char* text;
        // The rows with an offset are given Phoenix on purpose: 01:59:59-05:00 is 06:59:59Z, while
        // reading it as Phoenix time would give 08:59:59Z.
        const char* zone;
        const char* expected;  // UTC
    } cases[] = {
        {"03/08/2026 01:59:59 AM", "America/New_York", "2026-03-08T06:59:59Z"},
        {"03/08/2026 03:00:00 AM", "America/New_York", "2026-03-08T07:00:00Z"},
        {"11/01/2026 12:00:00 PM", "America/New_York", "2026-11-01T17:00:00Z"},
        {"11/01/2026 12:30 AM", "America/New_York", "2026-11-01T04:30:00Z"},
        {"07/15/2026 09:15:00 PM", "America/Phoenix", "2026-07-16T04:15:00Z"},
        {"2026-03-08T01:59:59-05:00", "America/Phoenix", "2026-03-08T06:59:59Z"},
        {"2026-03-08 12:00:00+10:00", "America/Phoenix", "2026-03-08T02:00:00Z"},
    };
    for (const auto& c : cases) {
        auto moment = parseMoment(c.text, date::locate_zone(c.zone));
        ASSERT_TRUE(moment.isOk()) << c.text << ": " << moment.status().message();
        EXPECT_EQ(*moment, utc(c.expected)) << c.text;
    }
    // The first time is skipped by the spring change and the second occurs twice in autumn, so
    // neither names one instant. The ISO text without an offset is refused even though a zone is
    // given.
    for (const char* bad :
         {"03/08/2026 02:30:00 AM", "11/01/2026 01:30:00 AM", "13/01/2026 01:00:00 AM",
          "03/08/2026 13:00:00 PM", "2026-03-08T01:59:59", "2026-02-30T01:00:00Z", "tomorrow"}) {
        auto moment = parseMoment(bad, ny);
        EXPECT_FALSE(moment.isOk()) << bad;
    }
}

TEST(Moment, WritesLocalTimesWithTheirOffsets) {
    const date::time_zone* ny = date::locate_zone("America/New_York");
    // One second later in UTC, the local clock jumps from 01:59:59 to 03:00:00 and the offset
    // changes with it.
    EXPECT_EQ(isoLocal(utc("2026-03-08T06:59:59Z"), ny), "2026-03-08T01:59:59-05:00");
    EXPECT_EQ(isoLocal(utc("2026-03-08T07:00:00Z"), ny), "2026-03-08T03:00:00-04:00");
    EXPECT_EQ(isoLocal(utc("2026-01-15T22:00:00Z"), date::locate_zone("Pacific/Guam")),
              "2026-01-16T08:00:00+10:00");
    EXPECT_EQ(usMinutes(utc("2026-11-02T02:00:00Z"), ny), "11/01/2026 09:00 PM");
    EXPECT_EQ(usMinutes(utc("2026-03-09T12:00:00Z"), ny), "03/09/2026 08:00 AM");
}

// The suite runs under TZ=UTC and TZ=America/New_York: the user's zone follows it.
TEST(Moment, UserZoneFollowsTz) {
    const char* tz = std::getenv("TZ");
    if (!tz) GTEST_SKIP() << "TZ is not set";
    EXPECT_EQ(userZone()->name(), date::locate_zone(tz)->name());
    auto moment = parseMoment("03/08/2026 08:00:00 AM", userZone());
    ASSERT_TRUE(moment.isOk());
    // The first 19 characters are the date and time without the offset, which depends on TZ.
    EXPECT_EQ(isoLocal(*moment, userZone()).substr(0, 19), "2026-03-08T08:00:00");
}

}  // namespace
}  // namespace norvane::hours
