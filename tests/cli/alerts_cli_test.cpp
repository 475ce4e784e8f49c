// norvane-cli alerts and report: the checks of the start-up with their exit status, the reports as
// text, and a report written as PDF and read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli_run.h"
#include "imports/state_list.h"
#include "peers.h"
#include "store/data_session.h"
#include "temp_dir.h"

namespace norvane::cli {
namespace {

using testing::CliRun;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::writeFile;

// Passed as --now, so that ages come out the same on whatever day the tests run: 03/01 at the same
// hour is 4.0 days back, and 02/09 is 19 days of February plus 5 of March, 24.0 days.
constexpr const char* kNow = "03/05/2026 02:00:00 PM";

// Each test has its own temporary working folder, and what fill() stores there is what the later
// cli() calls of the test read.
class AlertsCliTest : public ::testing::Test {
  protected:
    CliRun cli(const std::vector<std::string>& args) {
        return testing::runCliIn(dir_.path(), args);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // The system record with these settings, and the national and state stamps given as
    // exchange-file lines. Day counts outside the settings screen's limits, which an exchange
    // file may not bring in, are stored as a damaged record would hold them.
    void fill(const std::string& complyNotify, const std::string& expires,
              const std::string& acstats, const std::string& statelist) {
        // The pair has the form "comply,notify": "0,7" gives 0 and 7. The same text also goes into
        // the CSV row below as two columns, so it must hold exactly one comma.
        const std::size_t comma = complyNotify.find(',');
        const std::int64_t comply = std::stoll(complyNotify.substr(0, comma));
        const std::int64_t notify = std::stoll(complyNotify.substr(comma + 1));
        // A value outside 1 to 31 may not come in by the import, so "0,7" is imported as 31,7 and
        // the real numbers are written into the table afterwards.
        const bool damaged = comply < 1 || comply > 31 || notify < 1 || notify > 31;
        writeFile(dir_ / "system.csv",
                  "sysid,registered,organization,rpassword,dpassword,san,sanexpires,complydays,"
                  "notifydays\n1,\"CO\",\"\",\"\",\"\",\"\"," +
                      expires + "," + (damaged ? std::string("31,7") : complyNotify) + "\n");
        writeFile(dir_ / "acstats.csv", "type,areacode,count,exclude,lastupdate\n" + acstats);
        writeFile(dir_ / "statelist.csv", "state,name,count,lastupdate,nextupdate\n" + statelist);
        for (auto [table, file] : {std::pair{"SYSTEM", "system.csv"},
                                   {"ACSTATS", "acstats.csv"},
                                   {"STATELIST", "statelist.csv"}}) {
            // A test may call fill() once for each of its cases in the same folder, so --clear has
            // to drop the rows of the case before; otherwise the stale 213 of one case would still
            // fire in the next.
            CliRun run = cli({"import-table", table, path(file), "--clear"});
            ASSERT_EQ(run.status, 0) << run.err;
        }
        if (!damaged) return;
        // Writes to the table directly instead of through the import. The session is a local, so
        // it is released when fill() returns, before the next cli() run.
        auto session = store::DataSession::open(dir_ / "data");
        ASSERT_TRUE(session.isOk());
        auto system = (*session)->useTable("SYSTEM");
        ASSERT_TRUE(system.isOk());
        ASSERT_TRUE((*system)->update(1, "complydays", comply).isOk());
        ASSERT_TRUE((*system)->update(1, "notifydays", notify).isOk());
    }

    testing::TempDir dir_;
};

const std::string kFresh = "\"NDNC\",\"212\",10,F,\"03/01/2026 02:00:00 PM\"\n";
// With 31 Compliance Days this row has 31 - 24 = 7 days left, just inside the 7 notify days, so it
// tests the edge where the alert begins to fire.
const std::string kStale = "\"NDNC\",\"213\",1500,F,\"02/09/2026 02:00:00 PM\"\n";  // 24 days
// Every state of the list the start-up keeps, imported four days before the clock's now; a state
// named in `never` was never imported.
std::string statesFresh(std::string_view never = "") {
    std::string lines;
    for (const imports::DefaultState& state : imports::defaultStates()) {
        const bool imported = state.code != never;
        // A state that was imported gets count 5 and a time; the other gets count 0 and an empty
        // lastupdate. The closing comma leaves nextupdate empty in both, so the row still has its
        // five columns.
        lines += "\"" + std::string(state.code) + "\",\"" + std::string(state.name) + "\"," +
                 (imported ? "5,\"03/01/2026 02:00:00 PM\"" : "0,") + ",\n";
    }
    return lines;
}
const std::string kStateFresh = statesFresh();

// The exit status is 0 when no check fires and 1 when one does. A corrected setting alone keeps 0
// and speaks only on standard error. An expiry on 03/12 is exactly 7 days after 03/05 and fires.
TEST_F(AlertsCliTest, ExitStatusTellsWhetherACheckFired) {
    const struct {
        const char* name;
        std::string complyNotify, expires, acstats, statelist;
        int status;
        std::vector<std::string> out;  // what standard output holds
        std::string err;
    } cases[] = {
        {"nothing stale", "31,7", "", kFresh, kStateFresh, 0, {}, ""},
        {"an area code 24 days old",
         "31,7",
         "",
         kFresh + kStale,
         kStateFresh,
         1,
         {"At least one area code in your Nation Do Not Call List\nhas not been downloaded "
          "recently.\n\n",
          "National DNC List Compliance Alert",
          "\n213          1,500  02/09/2026 02:00:00 PM          24.0  Due within 7.0 days\n"},
         ""},
        {"subscription expires in exactly A days",
         "31,7",
         "03/12/2026",
         kFresh,
         kStateFresh,
         1,
         {"Your FTC Download Subscription will expire in 7 days.\nPlease visit the Do Not Call "
          "Registry website to renew your subscription!\n\nhttps://telemarketing.donotcall.gov/\n"},
         ""},
        // An expired subscription says nothing ("will expire in -2 days" would be wrong).
        {"subscription expired", "31,7", "03/03/2026", kFresh, kStateFresh, 0, {}, ""},
        {"a state never imported",
         "31,7",
         "",
         kFresh,
         statesFresh("TX"),
         1,
         {"At least one state in your State Do Not Call List\n",
          "\nTX      Texas           0  Never                         Out of compliance\n"},
         ""},
        {"corrected settings, nothing stale",
         "0,7",
         "",
         kFresh,
         kStateFresh,
         0,
         {},
         "Data Entry Error!: Please check the System Settings screen and correct the Compliance "
         "Days setting!\n\nFederal Rules reguire downloads every 31 days to remain in "
         "compliance.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.complyNotify, c.expires, c.acstats, c.statelist);
        CliRun run = cli({"alerts", "--now", kNow});
        EXPECT_EQ(run.status, c.status) << run.err;
        // An empty list means that nothing may be printed; the loop below would check nothing in
        // that case. Standard error is compared whole, so a stray warning fails the case too.
        if (c.out.empty()) {
            EXPECT_EQ(run.out, "");
        }
        for (const std::string& text : c.out) EXPECT_THAT(run.out, HasSubstr(text));
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(AlertsCliTest, AnErrorExitsWithTwo) {
    // The stale area code alone would give status 1, so a 2 can come only from the error: a month
    // of 13, an unknown option, or a missing table file.
    fill("31,7", "", kStale, kStateFresh);
    EXPECT_EQ(cli({"alerts", "--now", "13/05/2026 02:00:00 PM"}).status, 2);
    EXPECT_EQ(cli({"alerts", "--later"}).status, 2);
    std::filesystem::remove(dir_ / "data" / "STATELIST.db");
    CliRun run = cli({"alerts", "--now", kNow});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr("STATELIST"));
}

TEST_F(AlertsCliTest, ReportsPrintAsTextOrRefuse) {
    fill("31,7", "", kFresh + kStale, kStateFresh);
    CliRun run = cli({"report", "dnc-alerts", "--now", kNow});
    ASSERT_EQ(run.status, 0) << run.err;
    // At least A = 7 days old: only 213; the fresh 212 is left out.
    EXPECT_THAT(run.out, HasSubstr("Area codes last updated 7 days or more ago\n"));
    // The line break before and the blank after tie the code to the start of a row, so the same
    // digits elsewhere in the report do not match.
    EXPECT_THAT(run.out, HasSubstr("\n213 "));
    EXPECT_THAT(run.out, Not(HasSubstr("\n212 ")));

    const struct {
        std::vector<std::string> args;
        const char* message;
    } refused[] = {
        {{"report", "sales"}, "There is no report named sales; the reports are dnc-statistics"},
        {{"report"}, "report needs the name of one report"},
        {{"report", "dnc-alerts", "--paper", "legal"}, "--paper: takes letter or a4, not legal."},
    };
    // A refused report exits with 1, while a failed alerts run exits with 2; there, 1 already
    // means that a check fired.
    for (const auto& c : refused) {
        CliRun refusal = cli(c.args);
        EXPECT_EQ(refusal.status, 1) << c.message;
        EXPECT_THAT(refusal.err, HasSubstr(c.message));
    }

    CliRun statistics = cli({"report", "dnc-statistics", "--now", kNow});
    ASSERT_EQ(statistics.status, 0) << statistics.err;
    EXPECT_THAT(statistics.out, HasSubstr("Norvane NDNC Statistics"));
    EXPECT_THAT(statistics.out, HasSubstr("\n213 "));
}

TEST_F(AlertsCliTest, WritesAReportAsPdfOnTheChosenPaper) {
    if (!testing::onPath("pdftotext") || !testing::onPath("pdfinfo"))
        GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) is not installed";
    fill("31,7", "", kStale, statesFresh("TX"));
    const struct {
        const char* paper;
        const char* size;
    } papers[] = {{"letter", "612 x 792 pts (letter)"}, {"a4", "595 x 842 pts (A4)"}};
    // The sizes are in points, 72 to the inch: letter is 8.5 x 72 = 612 by 11 x 72 = 792, and A4,
    // 210 x 297 mm, rounds to 595 x 842.
    for (const auto& paper : papers) {
        SCOPED_TRACE(paper.paper);
        const std::string file = path(std::string("state-") + paper.paper + ".pdf");
        CliRun run =
            cli({"report", "state-alerts", "--now", kNow, "--pdf", file, "--paper", paper.paper});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        const auto info = testing::runCommand("pdfinfo " + testing::shellQuoted(file));
        EXPECT_THAT(info.output, HasSubstr("Pages:           1\n"));
        EXPECT_THAT(info.output, HasSubstr(paper.size));
        const auto text =
            testing::runCommand("pdftotext -layout " + testing::shellQuoted(file) + " -");
        EXPECT_THAT(text.output, HasSubstr("State DNC List Compliance Alert"));
        EXPECT_THAT(text.output, HasSubstr("Texas"));
        EXPECT_THAT(text.output, HasSubstr("Printed: 03/05/2026 02:00:00 PM"));
        EXPECT_THAT(text.output, HasSubstr("Page 1 of 1"));
    }
    // A target in a folder that does not exist is refused, and the folder is not made on the way.
    EXPECT_EQ(cli({"report", "dnc-alerts", "--pdf", path("missing/folder/x.pdf")}).status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

}  // namespace
}  // namespace norvane::cli
