// norvane-cli callable: one JSON line per number, the moment from --at in either writing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "cli_run.h"
#include "framework/clock.h"
#include "temp_dir.h"

namespace norvane::cli {
namespace {

// TZ set for one test and put back after it.
class ZoneScope {
  public:
    // The variable belongs to the whole process, so the zone holds for everything run while the
    // scope lives. old_ stays empty when TZ was not set, and the destructor then removes the
    // variable instead of setting it.
    explicit ZoneScope(const char* zone) {
        // The old value is copied into a string first, because the pointer from getenv need not
        // stay valid once setenv changes the variable.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
    }
    // Runs as well when a failed ASSERT leaves the test early, so the zone does not leak into the
    // next test of the same process.
    ~ZoneScope() {
        if (old_.empty())
            unsetenv("TZ");
        else
            setenv("TZ", old_.c_str(), 1);
    }

  private:
    std::string old_;
};

// Compares the whole output, which fixes the order of the lines (that of the arguments), the order
// of the keys and the number in the writing it was given in.
TEST(CallableCommand, OneJsonLinePerNumber) {
    ZoneScope zone("America/New_York");
    testing::TempDir dir;
    // 03/08/2026 09:00:00 PM in New York is 21:00 EDT: closed there, 20:00 in Chicago.
    auto run = testing::runCliIn(dir.path(), {"callable", "--at", "03/08/2026 09:00:00 PM",
                                              "212-555-0100", "(850) 230-1234", "999 555 0100"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The end of the hours is exclusive: at exactly 21:00 a window of 08:00-21:00 is closed.
    // "local" is in the number's own zone, but "opens" is in the zone of TZ: 09:00-04:00 for the
    // Chicago number is 08:00 there. A number with no known zone gets null, not false, and does
    // not change the exit status.
    EXPECT_EQ(run.out,
              "{\"number\": \"212-555-0100\", \"zones\": [\"America/New_York\"], \"states\": "
              "[\"NY\"], \"local\": [\"2026-03-08T21:00:00-04:00\"], \"callable\": false, "
              "\"opens\": \"2026-03-09T08:00:00-04:00\", \"reason\": \"country US: Sunday calls "
              "08:00-21:00; 21:00 in America/New_York (47 CFR 64.1200(c)(1); 16 CFR "
              "310.4(c))\"}\n"
              "{\"number\": \"(850) 230-1234\", \"zones\": [\"America/Chicago\"], \"states\": "
              "[\"FL\"], \"local\": [\"2026-03-08T20:00:00-05:00\"], \"callable\": false, "
              "\"opens\": \"2026-03-09T09:00:00-04:00\", \"reason\": \"state FL: Sunday calls "
              "08:00-20:00; 20:00 in America/Chicago (Fla. Stat. § 501.616(6)(a))\"}\n"
              "{\"number\": \"999 555 0100\", \"zones\": [], \"states\": [], \"local\": [], "
              "\"callable\": null, \"opens\": null, \"reason\": \"the time-zone table knows no "
              "prefix of 9995550100\"}\n");
}

// Takes an ISO moment, a record's state, a moment that cannot be read and a damaged rules file
// through the same working folder.
TEST(CallableCommand, IsoMomentRecordStateAndErrors) {
    ZoneScope zone("UTC");
    testing::TempDir dir;
    // The offset written in the moment counts, not TZ: 11:30-04:00 is 15:30 UTC, although the zone
    // here is UTC.
    auto open = testing::runCliIn(dir.path(),
                                  {"callable", "--at", "2026-03-15T11:30:00-04:00", "2125550100"});
    ASSERT_EQ(open.status, 0) << open.err;
    // For a number that may be called now, "opens" is the moment asked about, here written in UTC,
    // and there is no reason to give.
    EXPECT_NE(open.out.find("\"callable\": true, \"opens\": \"2026-03-15T15:30:00+00:00\", "
                            "\"reason\": null"),
              std::string::npos)
        << open.out;
    // --state adds to the states found from the number and does not replace them, so the call must
    // suit both. With TX the same moment is too early: the hours open at 16:00 UTC, which is noon
    // in New York, where the number is.
    auto texas = testing::runCliIn(dir.path(), {"callable", "--at", "2026-03-15T11:30:00-04:00",
                                                "--state", "TX", "2125550100"});
    ASSERT_EQ(texas.status, 0) << texas.err;
    EXPECT_NE(texas.out.find("\"states\": [\"NY\", \"TX\"]"), std::string::npos) << texas.out;
    EXPECT_NE(texas.out.find("\"callable\": false, \"opens\": \"2026-03-15T16:00:00+00:00\""),
              std::string::npos)
        << texas.out;

    auto badMoment = testing::runCliIn(dir.path(), {"callable", "--at", "tomorrow", "2125550100"});
    EXPECT_EQ(badMoment.status, 2);
    EXPECT_NE(badMoment.err.find("is no moment"), std::string::npos) << badMoment.err;

    // A calling_rules.csv in the working folder's resources is read, and a wrong header stops the
    // command before it prints any answer. This comes last because the file stays there for every
    // later run in the folder.
    std::filesystem::create_directories(dir.path() / "resources");
    std::ofstream(dir.path() / "resources" / "calling_rules.csv") << "applies_to,code\n";
    auto damaged = testing::runCliIn(dir.path(), {"callable", "2125550100"});
    EXPECT_EQ(damaged.status, 2);
    EXPECT_NE(damaged.err.find("calling_rules.csv, line 1: the header must be"), std::string::npos)
        << damaged.err;
    EXPECT_EQ(damaged.out, "");
}

// No national data is imported here, so all three numbers are coded *INVAC; the calling hours are
// worked out all the same.
TEST(ScrubCallingHoursCommand, AddsTheColumnsAndTheReportRows) {
    ZoneScope zone("America/New_York");
    testing::TempDir dir;
    testing::writeFile(dir / "calls.csv",
                       "Name,Phone,St\r\n"
                       "\"Ann\",\"212-555-0100\",\"NY\"\r\n"
                       "\"Bob\",\"212-555-0101\",\"TX\"\r\n"
                       "\"Cy\",\"999-555-0100\",\"\"\r\n");
    // Sunday 11:00 EDT: New York may be called, the Texan record only from noon.
    auto run = testing::runCliIn(dir.path(), {"scrub", "--header", "--scrub", "Phone", "--option",
                                              "3", "--out", (dir / "out.csv").string(),
                                              "--calling-hours", "--at", "03/15/2026 11:00:00 AM",
                                              "--state-field", "St", (dir / "calls.csv").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // The three new columns stand right behind the phone they judge. Bob shows that zone and rule
    // come from different places: the zone is EDT from his 212 number, the later opening comes
    // from TX in the St column. A number without a zone gets "?" and no opening time.
    EXPECT_EQ(testing::readFile(dir / "out.csv"),
              "\"NAME\",\"ERRPHONE\",\"PHONE\",\"PHONE_TZ\",\"PHONE_OK\",\"PHONE_OPENS\",\"ST\"\r\n"
              "\"Ann\",\"*INVAC\",\"212-555-0100\",\"EDT\",\"Y\",\"\",\"NY\"\r\n"
              "\"Bob\",\"*INVAC\",\"212-555-0101\",\"EDT\",\"N\",\"03/15/2026 12:00 PM\",\"TX\"\r\n"
              "\"Cy\",\"*INVAC\",\"999-555-0100\",\"\",\"?\",\"\",\"\"\r\n");
    EXPECT_NE(run.out.find("Calling hours at 03/15/2026 11:00 AM EDT, judged at each number's own "
                           "location:"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Records outside calling hours"), std::string::npos);

    // --at has a meaning for the scrub only together with --calling-hours; alone it is refused,
    // not ignored.
    auto withoutFlag = testing::runCliIn(
        dir.path(),
        {"scrub", "--header", "--at", "03/15/2026 11:00:00 AM", (dir / "calls.csv").string()});
    EXPECT_NE(withoutFlag.status, 0);
    EXPECT_NE(withoutFlag.err.find("--calling-hours"), std::string::npos) << withoutFlag.err;
    // In New York the clocks go from 02:00 to 03:00 on this day, so 02:30 names no moment. The
    // zone set above is what makes it fail.
    auto badMoment =
        testing::runCliIn(dir.path(), {"scrub", "--header", "--calling-hours", "--at",
                                       "03/08/2026 02:30:00 AM", (dir / "calls.csv").string()});
    EXPECT_NE(badMoment.status, 0);
    EXPECT_NE(badMoment.err.find("the clocks skip it"), std::string::npos) << badMoment.err;
}

// Without --at, "now" is the program's clock: a test that sets it sets the moment of callable,
// lookup and the scrub's calling hours alike.
TEST(CallingHoursNow, EveryCommandReadsTheProgramsClock) {
    ZoneScope zone("America/New_York");
    testing::TempDir dir;
    testing::writeFile(dir / "calls.csv", "Name,Phone\r\n\"Ann\",\"212-555-0100\"\r\n");
    // National data for 212, so that the look-up knows the area code.
    testing::writeFile(dir / "dnc.csv", "areacode,phone\n\"212\",5550199\n");
    ASSERT_EQ(testing::runCliIn(dir.path(), {"import-table", "DNCDATA", (dir / "dnc.csv").string()})
                  .status,
              0);
    // The first field is a label for failure messages; the clock is set from the seconds.
    struct Case {
        const char* instant;  // seconds since the epoch, UTC
        std::int64_t seconds;
        const char* local;
        const char* ok;
    };
    // One second apart, on both sides of the closing time: 20:59:59 is the last second that may be
    // called and 21:00:00 the first that may not.
    for (const Case& c : {
             // Sunday 03/15/2026 20:59:59 and 21:00:00 EDT.
             Case{"20:59:59 EDT", 1773622799, "2026-03-15T20:59:59-04:00", "Y"},
             Case{"21:00:00 EDT", 1773622800, "2026-03-15T21:00:00-04:00", "N"},
         }) {
        // The moment is declared before the clock built from it, so at the end of each pass the
        // clock goes first and never outlives it.
        framework::FixedClock moment{std::chrono::sys_seconds{std::chrono::seconds{c.seconds}}};
        framework::ScopedClock clock{moment};
        auto callable = testing::runCliIn(dir.path(), {"callable", "2125550100"});
        ASSERT_EQ(callable.status, 0) << callable.err;
        EXPECT_NE(callable.out.find(std::string("\"local\": [\"") + c.local + "\"]"),
                  std::string::npos)
            << c.instant << ": " << callable.out;
        EXPECT_NE(callable.out.find(std::string("\"callable\": ") +
                                    (std::string(c.ok) == "Y" ? "true" : "false")),
                  std::string::npos)
            << c.instant;
        auto lookup = testing::runCliIn(dir.path(), {"lookup", "212", "5550100"});
        // Only the wording is compared; the exit status of the look-up is not checked here.
        EXPECT_NE(lookup.out.find(std::string(c.ok) == "Y" ? "Calling allowed now"
                                                           : "Calling not allowed until"),
                  std::string::npos)
            << c.instant << ": " << lookup.out;
        auto scrub = testing::runCliIn(
            dir.path(), {"scrub", "--header", "--option", "3", "--out", (dir / "out.csv").string(),
                         "--calling-hours", (dir / "calls.csv").string()});
        ASSERT_EQ(scrub.status, 0) << scrub.err;
        // Searching for the zone and the answer together ties the Y or N to the calling-hours
        // column, so that the same letter elsewhere in the file cannot match.
        EXPECT_NE(testing::readFile(dir / "out.csv").find(std::string("\"EDT\",\"") + c.ok + "\""),
                  std::string::npos)
            << c.instant << ": " << testing::readFile(dir / "out.csv");
    }
}

}  // namespace
}  // namespace norvane::cli
