// norvane-cli import-exemptions, exemptions and the exemptions in scrub and lookup, end to end
// on a working folder, at a fixed moment.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli_run.h"
#include "framework/clock.h"
#include "temp_dir.h"

namespace norvane::cli {
namespace {

using testing::CliRun;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::readFile;
using testing::writeFile;

// Every run in a test shares one folder and one moment, 06/01/2026 10:00, so the last days and the
// counts of days expected below do not depend on when the tests run.
class ExemptionsCliTest : public ::testing::Test {
  protected:
    CliRun cli(const std::vector<std::string>& args) {
        return testing::runCliIn(dir_.path(), args);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    testing::TempDir dir_;
    // The order of these two members matters: clock_ is built from moment_, so moment_ has to be
    // made first and destroyed last.
    framework::FixedClock moment_{store::DateTime{{2026, 6, 1}, 10, 0, 0}};
    framework::ScopedClock clock_{moment_};
};

TEST_F(ExemptionsCliTest, ImportStoresTheGoodLinesAndListsEveryOtherWithWhy) {
    struct Line {
        const char* text;
        const char* reason;  // nullptr: stored
    };
    // The order is part of the test: these lines open the file, so the entry at index i is line i
    // + 1, the number looked for in the output. New cases belong at the end of the list.
    const Line lines[] = {
        {"212,5550001,P,01/15/2026,,order 42", nullptr},
        {"212,555-0002,c,3/1/2025", nullptr},
        {"\"212\",\"5550003\",\"I\",\"05/20/2026\",\"\",\"a note, with a comma\"", nullptr},
        {"212,5550004,C,01/01/2026,12/31/2026", nullptr},
        {"21,5550005,P,01/15/2026", "the area code \"21\" is not three digits"},
        {"212,555000,P,01/15/2026", "the phone \"555000\" is not seven digits"},
        {"212,5550005,X,01/15/2026", "the kind \"X\" is not P, I or C"},
        {"212,5550005,PI,01/15/2026", "the kind \"PI\" is not P, I or C"},
        {"212,5550005,P,02/30/2026", "the date \"02/30/2026\" is no date MM/DD/YYYY"},
        {"212,5550005,P,2026-01-15", "the date \"2026-01-15\" is no date MM/DD/YYYY"},
        {"212,5550005,P,", "the date \"\" is no date MM/DD/YYYY"},
        {"212,5550005,C,01/15/2026,13/01/2026", "the end date \"13/01/2026\" is no date"},
        {"212,5550005,C,01/15/2026,01/15/2026", "the end date 01/15/2026 is not after"},
        {"212,5550005,P", "a line holds at least area code, phone, kind and date"},
        {"212,5550005,P,01/15/2026,,x,y", "a line holds at most six fields"},
    };
    std::string file;
    for (const Line& line : lines) file += std::string(line.text) + "\r\n";
    file += "\r\n";  // an empty line is skipped, not reported
    file += "212,5550006,P,01/15/2026,," + std::string(61, 'n') + "\r\n";
    writeFile(dir_ / "ex.csv", file);
    CliRun run = cli({"import-exemptions", path("ex.csv")});
    // The status is 3 when some lines were stored and others were not; a good line is kept even if
    // a later one is bad.
    EXPECT_EQ(run.status, 3) << run.err;
    // Of the list above 11 lines are refused, and the note of 61 characters, one more than
    // allowed, makes 12. The empty line is in neither count.
    EXPECT_THAT(run.out, HasSubstr("4 exemptions added, 12 lines not stored."));
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        if (!lines[i].reason) continue;
        EXPECT_THAT(run.out, HasSubstr(lines[i].reason)) << lines[i].text;
        // The line number is followed by two spaces in the listing, so the first refused line, at
        // index 4, is looked for as "5  ".
        EXPECT_THAT(run.out, HasSubstr(std::to_string(i + 1) + "  ")) << lines[i].text;
    }
    EXPECT_THAT(run.out, HasSubstr("the note is longer than 60 characters"));

    CliRun listed = cli({"exemptions"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // What was typed loosely is stored in one form: "c" as C, 555-0002 as 5550002, 3/1/2025 as
    // 03/01/2025. in_force_until is the last day that counts: 18 months from 01/15/2026 less a day
    // for P, three months from 05/20/2026 less a day for I. A consent's end date is itself no
    // longer in force, so 12/31/2026 gives 12/30/2026. That is also why an end equal to the start
    // is refused above.
    EXPECT_EQ(listed.out,
              "{\"areacode\": \"212\", \"phone\": \"5550001\", \"kind\": \"P\", \"date\": "
              "\"01/15/2026\", \"end\": null, \"note\": \"order 42\", \"in_force_until\": "
              "\"07/14/2027\"}\n"
              "{\"areacode\": \"212\", \"phone\": \"5550002\", \"kind\": \"C\", \"date\": "
              "\"03/01/2025\", \"end\": null, \"note\": \"\", \"in_force_until\": null}\n"
              "{\"areacode\": \"212\", \"phone\": \"5550003\", \"kind\": \"I\", \"date\": "
              "\"05/20/2026\", \"end\": null, \"note\": \"a note, with a comma\", "
              "\"in_force_until\": \"08/19/2026\"}\n"
              "{\"areacode\": \"212\", \"phone\": \"5550004\", \"kind\": \"C\", \"date\": "
              "\"01/01/2026\", \"end\": \"12/31/2026\", \"note\": \"\", \"in_force_until\": "
              "\"12/30/2026\"}\n");
    // The inquiry's last day, 08/19/2026, is 79 days after 06/01/2026.
    CliRun expiring = cli({"exemptions", "--expiring", "78"});
    EXPECT_EQ(expiring.out, "");
    // The limit is inclusive: a last day exactly 79 days ahead is listed with 79 and not with 78.
    expiring = cli({"exemptions", "--expiring", "79"});
    EXPECT_THAT(expiring.out, HasSubstr("5550003"));
    EXPECT_THAT(expiring.out, Not(HasSubstr("5550001")));

    // Clearing asks; only --yes answers.
    writeFile(dir_ / "one.csv", "305,5550001,P,01/15/2026\n");
    // The refused clearing leaves the old list as it was, and the file is not added to it either.
    EXPECT_EQ(cli({"import-exemptions", path("one.csv"), "--clear"}).status, 1);
    EXPECT_THAT(cli({"exemptions"}).out, HasSubstr("5550004"));
    EXPECT_EQ(cli({"--yes", "import-exemptions", path("one.csv"), "--clear"}).status, 0);
    // Unlike the refusal before it, this run leaves only the new file's exemption in the listing.
    EXPECT_EQ(cli({"exemptions"}).out,
              "{\"areacode\": \"305\", \"phone\": \"5550001\", \"kind\": \"P\", \"date\": "
              "\"01/15/2026\", \"end\": null, \"note\": \"\", \"in_force_until\": "
              "\"07/14/2027\"}\n");
    EXPECT_EQ(cli({"import-exemptions", path("none.csv")}).status, 1);
}

// Puts the same six numbers through scrub, classify and lookup, which have to agree. The first
// five are on the national list, so each one that may be called owes it to its exemption; the
// sixth is on no list.
TEST_F(ExemptionsCliTest, TheScrubAndTheLookUpCallAnExemptNumberAndCountIt) {
    writeFile(dir_ / "dnc.csv",
              "areacode,phone\n\"212\",5550001\n\"212\",5550002\n\"212\",5550003\n"
              "\"212\",5550004\n\"212\",5550005\n");
    ASSERT_EQ(cli({"import-table", "DNCDATA", path("dnc.csv")}).status, 0);
    // This number has an exemption as well, to show which of the two wins.
    writeFile(dir_ / "c.csv", "212,5550003,Asked not to call,01/01/2026\n");
    ASSERT_EQ(cli({"import-company", path("c.csv")}).status, 0);
    writeFile(dir_ / "ex.csv",
              "212,5550001,P,01/15/2026\n"  // in force
              "212,5550002,C,01/01/2020\n"  // consent
              "212,5550003,P,01/15/2026\n"  // on the company list too
              "212,5550004,I,01/15/2026\n"  // an inquiry past its 3 months
              "212,5550005,P,01/15/2026\n");
    ASSERT_EQ(cli({"import-exemptions", path("ex.csv")}).status, 0);
    writeFile(dir_ / "calls.csv",
              "Name,Phone\r\nA,212-555-0001\r\nB,212-555-0002\r\nC,212-555-0003\r\n"
              "D,212-555-0004\r\nE,212-555-0005\r\nF,212-555-0009\r\n");
    CliRun all = cli({"scrub", "--header", "--option", "3", "--out", path("all.csv"),
                      "--report-json", path("rows.json"), path("calls.csv")});
    ASSERT_EQ(all.status, 0) << all.err;
    // An exemption lifts the national listing but not the company's own: C stays *CDNC although
    // its P is in force. D's inquiry of 01/15/2026 ran out on 04/14/2026, so the national listing
    // counts again.
    EXPECT_EQ(readFile(dir_ / "all.csv"),
              "\"NAME\",\"ERRPHONE\",\"PHONE\"\r\n"
              "\"A\",\"*EBR\",\"212-555-0001\"\r\n"
              "\"B\",\"*CONS\",\"212-555-0002\"\r\n"
              "\"C\",\"*CDNC\",\"212-555-0003\"\r\n"
              "\"D\",\"*NDNC\",\"212-555-0004\"\r\n"
              "\"E\",\"*EBR\",\"212-555-0005\"\r\n"
              "\"F\",\"\",\"212-555-0009\"\r\n");
    const std::string rows = readFile(dir_ / "rows.json");
    // Each number is counted once, under the code it got: 2 + 1 + 1 + 1 + 1 make the six records.
    // The exempt ones are not in TOTVALID, which holds F alone.
    EXPECT_THAT(rows, HasSubstr("{\"rectype\": \"TOTEBR\", \"count\": 2,"));
    EXPECT_THAT(rows, HasSubstr("{\"rectype\": \"TOTCONS\", \"count\": 1,"));
    EXPECT_THAT(rows, HasSubstr("{\"rectype\": \"TOTNDNC\", \"count\": 1,"));
    EXPECT_THAT(rows, HasSubstr("{\"rectype\": \"TOTCDNC\", \"count\": 1,"));
    EXPECT_THAT(rows, HasSubstr("{\"rectype\": \"TOTVALID\", \"count\": 1,"));
    EXPECT_THAT(all.out, HasSubstr("established business relationship (*EBR)"));

    // classify gives each value the code the scrub gave it.
    CliRun classified = cli({"classify", "212-555-0001", "212-555-0002", "212-555-0003",
                             "212-555-0004", "212-555-0005", "212-555-0009"});
    ASSERT_EQ(classified.status, 0) << classified.err;
    std::string codes;
    // The mark searched for is nine characters long. Moving the position past it reaches the
    // six-character code and also keeps the next search from finding the same place again.
    for (std::size_t at = 0; (at = classified.out.find("\"code\": \"", at)) != std::string::npos;)
        codes += classified.out.substr(at += 9, 6) + "|";
    EXPECT_EQ(codes, "*EBR  |*CONS |*CDNC |*NDNC |*EBR  |      |");
    EXPECT_THAT(cli({"classify", "--help"}).out, HasSubstr("exemptions"));

    // Valid Only keeps the exempt numbers as numbers that may be called.
    CliRun valid =
        cli({"scrub", "--header", "--option", "1", "--out", path("valid.csv"), path("calls.csv")});
    ASSERT_EQ(valid.status, 0) << valid.err;
    // Only C and D are missing, the two that no exemption frees. The column with the codes is left
    // out with this option.
    EXPECT_EQ(readFile(dir_ / "valid.csv"),
              "\"NAME\",\"PHONE\"\r\n\"A\",\"212-555-0001\"\r\n\"B\",\"212-555-0002\"\r\n"
              "\"E\",\"212-555-0005\"\r\n\"F\",\"212-555-0009\"\r\n");

    // The answer's line, before the number's calling hours.
    auto answer = [&](const char* phone, int status) {
        CliRun run = cli({"lookup", "212", phone});
        EXPECT_EQ(run.status, status) << phone;
        return run.out.substr(0, run.out.find('\n'));
    };
    EXPECT_EQ(answer("5550001", 0), "Exempt until 07/14/2027: established business relationship");
    EXPECT_EQ(answer("5550003", 1), "DO NOT CALL!");
    EXPECT_EQ(answer("5550004", 1), "DO NOT CALL!");
    EXPECT_EQ(answer("5550002", 0), "Exempt with no end date: express written consent");
}

// Each kind of last day has its own number: on the limit, one day past it, already over, today,
// and none at all.
TEST_F(ExemptionsCliTest, TheAlertsTellOfExemptionsEndingWithinTheAlertDays) {
    // Alert Days 7 from 06/01/2026: last days 06/08 (7 days on) count, 06/09 and 05/31 do not.
    writeFile(dir_ / "ex.csv",
              "212,5550001,I,03/09/2026\n"             // last day 06/08/2026
              "212,5550002,I,03/10/2026\n"             // last day 06/09/2026
              "212,5550003,I,03/01/2026\n"             // ended 05/31/2026
              "212,5550004,C,01/01/2026,06/02/2026\n"  // last day 06/01/2026, today
              "212,5550005,C,01/01/2026\n");           // no end
    ASSERT_EQ(cli({"import-exemptions", path("ex.csv")}).status, 0);
    CliRun run = cli({"alerts"});
    // Status 1 here means that there is something to tell, not that the command failed.
    EXPECT_EQ(run.status, 1) << run.err;
    // The two are 5550001, whose last day is the seventh day on, and 5550004, whose last day is
    // today.
    EXPECT_THAT(run.out, HasSubstr("2 exemptions end within 7 days.\n"));
    EXPECT_THAT(run.out, HasSubstr("Exemptions Ending Soon"));
    const auto today = run.out.find("212-5550004");
    const auto soon = run.out.find("212-5550001");
    // Both positions are checked before they are compared: npos is the largest value, so a missing
    // 5550001 would otherwise pass as coming later.
    ASSERT_NE(today, std::string::npos);
    ASSERT_NE(soon, std::string::npos);
    EXPECT_LT(today, soon);  // the soonest first
    EXPECT_THAT(run.out, Not(HasSubstr("212-5550002")));
    EXPECT_THAT(run.out, Not(HasSubstr("212-5550003")));
    EXPECT_THAT(run.out, Not(HasSubstr("212-5550005")));
}

}  // namespace
}  // namespace norvane::cli
