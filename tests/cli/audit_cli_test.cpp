// The audit log through norvane-cli: a scrub's entry with its files' hashes, the chain check and
// each kind of tampering it finds, pruning, a process killed part-way, the Scrub Certificate.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "audit/audit_log.h"
#include "cli_run.h"
#include "framework/clock.h"
#include "peers.h"
#include "platform/sqlite/connection.h"
#include "scrub/scrub_run.h"
#include "store/audit_log.h"
#include "temp_dir.h"

extern char** environ;

namespace norvane::cli {
namespace {

using testing::CliRun;
using ::testing::HasSubstr;
using testing::writeFile;

std::vector<nlohmann::json> jsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// cli() runs the program inside the test process, so a time source or clock installed here reaches
// the entries it writes. The import in SetUp is itself logged, so the log already has one entry
// when a test begins, and indexes into the entries count from there.
class AuditCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        writeFile(dir_ / "dnc.csv", "areacode,phone\n\"212\",5551234\n");
        ASSERT_EQ(cli({"import-table", "DNCDATA", path("dnc.csv")}).status, 0);
        // 212-555-1234 is in the table imported above and 212-555-0100 is not, so a scrub reads
        // two records, one of them listed.
        writeFile(dir_ / "calls.csv",
                  "Name,Home\r\n\"Ann\",\"212-555-1234\"\r\n\"Bob\",\"212-555-0100\"\r\n");
    }
    // The time source belongs to the whole process, so one left set would give its time to the
    // entries of later tests.
    void TearDown() override { audit::setTimeSource(nullptr); }

    CliRun cli(const std::vector<std::string>& args) {
        return testing::runCliIn(dir_.path(), args);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    CliRun scrub(const std::string& out) {
        return cli({"scrub", "--header", "--out", path(out), path("calls.csv")});
    }
    // sha256sum starts its line with the 64 hex digits of the hash, followed by the file name.
    // Comparing with a tool outside the program means that a mistake in the program's own hashing
    // cannot confirm itself.
    std::string sha256sum(const std::string& name) {
        auto run = testing::runCommand("sha256sum " + testing::shellQuoted(path(name)));
        return run.output.substr(0, 64);
    }
    // The statements that replace a record's count and give it the hash its new content has.
    static std::string rehashedEdit(store::AuditRecord record) {
        // Works on its own copy of the record. The count drops from 2 to 1 in the body first and
        // the hash is taken after that, so it fits the new body; the statement leaves the other
        // columns as they were.
        const std::string from = "\"TOTREC\":2", to = "\"TOTREC\":1";
        const std::size_t at = record.body.find(from);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos) record.body.replace(at, from.size(), to);
        std::string quoted;
        for (char c : record.body) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        return "UPDATE auditlog SET body = '" + quoted + "', hash = '" +
               store::auditRecordHash(record) + "' WHERE seq = " + std::to_string(record.seq);
    }

    // Changes the log file without going through the audit code. The connection is a local and
    // closes on return, so the next run or a restored file meets no open handle from here.
    void sql(const std::string& statements) {
        auto connection = sqlite::Connection::open(store::auditLogFile(dir_ / "data").string());
        ASSERT_TRUE(connection.isOk());
        ASSERT_TRUE(connection->exec(statements).isOk()) << statements;
    }

    testing::TempDir dir_;
};

TEST_F(AuditCliTest, AScrubLeavesOneFinishedEntryWhoseHashesAreThoseOfSha256sum) {
    CliRun run = scrub("out.csv");
    ASSERT_EQ(run.status, 0) << run.err;
    auto lines = jsonLines(cli({"audit"}).out);
    // The import before the scrub is an entry of its own.
    ASSERT_FALSE(lines.empty());
    const nlohmann::json& entry = lines.back();
    EXPECT_EQ(entry["operation"], "scrub");
    EXPECT_EQ(entry["status"], "finished");
    EXPECT_EQ(entry["inputs"][0]["path"], path("calls.csv"));
    EXPECT_EQ(entry["inputs"][0]["size"], std::filesystem::file_size(dir_ / "calls.csv"));
    // The call list's hash is worked out beside the run and recorded with its completion.
    EXPECT_EQ(entry["completion"]["inputs"][0]["sha256"], sha256sum("calls.csv"));
    EXPECT_EQ(entry["completion"]["outputs"][0]["sha256"], sha256sum("out.csv"));
    EXPECT_EQ(entry["completion"]["counts"]["TOTREC"], 2);
    EXPECT_EQ(entry["relied"]["compliance_days"], 31);
    EXPECT_EQ(entry["options"]["output_option"], "Valid Only");
    // The report ends with the entry's number and the output's hash.
    const std::string number = std::to_string(entry["entry"].get<int>());
    EXPECT_THAT(run.out, HasSubstr("Audit entry: " + number +
                                   "\nOutput SHA-256: " + sha256sum("out.csv") + "\n"));
    CliRun verified = cli({"audit", "verify"});
    EXPECT_EQ(verified.status, 0) << verified.out;
    EXPECT_THAT(cli({"audit", "show", number}).out, HasSubstr("sha256: " + sha256sum("out.csv")));
}

// The indexes into lines follow the order of the operations: 0 is the import in SetUp, 1 the
// settings change, 2 the company import, 3 the re-creation, 4 the exemption import, 5 the failed
// import and 6 the upgrade. An operation added in between shifts them.
TEST_F(AuditCliTest, EveryOperationLeavesItsEntryAndTheUpgradeCarriesTheLog) {
    writeFile(dir_ / "company.csv", "212,5550100,Ann,01/02/2026\n");
    writeFile(dir_ / "exempt.csv", "212,5550101,P,01/02/2026\n");
    ASSERT_EQ(cli({"settings", "--set", "complydays=30"}).status, 0);
    ASSERT_EQ(cli({"settings", "--set", "complydays=30"}).status, 0);  // no change: no entry
    ASSERT_EQ(cli({"import-company", path("company.csv")}).status, 0);
    ASSERT_EQ(cli({"--yes", "recreate", "COMPDATA"}).status, 0);
    ASSERT_EQ(cli({"import-exemptions", path("exempt.csv")}).status, 0);
    writeFile(dir_ / "bad.csv", "areacode,phone\n\"212\",notanumber\n");
    EXPECT_NE(cli({"import-table", "DNCDATA", path("bad.csv")}).status, 0);
    ASSERT_EQ(cli({"--yes", "upgrade"}).status, 0);
    std::vector<std::string> seen;
    for (const auto& line : jsonLines(cli({"audit"}).out))
        seen.push_back(line["operation"].get<std::string>() + " " +
                       line["status"].get<std::string>());
    EXPECT_EQ(seen, (std::vector<std::string>{"table import finished", "settings change finished",
                                              "company import finished", "re-creation finished",
                                              "exemption import finished", "table import failed",
                                              "upgrade finished"}));
    auto lines = jsonLines(cli({"audit"}).out);
    EXPECT_EQ(lines[1]["options"]["changes"][0]["field"], "complydays");
    EXPECT_EQ(lines[1]["options"]["changes"][0]["to"], 30);
    EXPECT_EQ(lines[2]["completion"]["counts"]["added"], 1);
    EXPECT_EQ(lines[2]["inputs"][0]["sha256"], sha256sum("company.csv"));
    EXPECT_EQ(lines[4]["completion"]["counts"]["added"], 1);
    EXPECT_THAT(lines[5]["completion"]["message"].get<std::string>(), HasSubstr("notanumber"));
    EXPECT_EQ(cli({"audit", "verify"}).status, 0);
    // Re-creating the whole database keeps the log.
    ASSERT_EQ(cli({"--yes", "recreate", "ALL"}).status, 0);
    // The earlier entries survive and the re-creation adds its own, so 7 become 8.
    EXPECT_EQ(jsonLines(cli({"audit"}).out).size(), lines.size() + 1);
    EXPECT_EQ(cli({"audit", "verify"}).status, 0);
}

TEST_F(AuditCliTest, OldNationalDataIsWarnedAboutTheScrubGoesOnAndTheEntryRecordsIt) {
    // 212 was last updated years ago; 213 a day before the scrub.
    const std::string yesterday = [] {
        // No fixed time is installed here, so the program goes by the real clock and the date has
        // to be worked out: now less 86400 seconds, one day, written in local time in the
        // MM/DD/YYYY form with AM or PM.
        std::time_t t = std::time(nullptr) - 86400;
        std::tm tm{};
        ::localtime_r(&t, &tm);
        char text[40];
        std::strftime(text, sizeof text, "%m/%d/%Y %I:%M:%S %p", &tm);
        return std::string(text);
    }();
    writeFile(dir_ / "ac.csv",
              "type,areacode,count,exclude,lastupdate\n"
              "\"NDNC\",\"212\",1,F,01/02/2020 10:00:00 AM\n"
              "\"NDNC\",\"213\",1,F," +
                  yesterday + "\n");
    ASSERT_EQ(cli({"import-table", "ACSTATS", path("ac.csv")}).status, 0);
    // Replaces the list of SetUp so that Bob has area code 213: the list then holds one old area
    // code and one recent one, and the warning must name 212 alone.
    writeFile(dir_ / "calls.csv",
              "Name,Home\r\n\"Ann\",\"212-555-1234\"\r\n\"Bob\",\"213-555-0100\"\r\n");
    CliRun run = scrub("out.csv");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("The national data of 1 area code in this call list is older "
                                   "than the Compliance Days (31):\n212\n\nThe scrub goes on."));
    auto entry = jsonLines(cli({"audit"}).out).back();
    EXPECT_EQ(entry["status"], "finished");
    EXPECT_EQ(entry["old_data_area_codes"], nlohmann::json::array({"212"}));
    EXPECT_THAT(entry["old_data_answer"].get<std::string>(), HasSubstr("goes on"));
    const auto& national = entry["completion"]["relied"]["national"];
    ASSERT_EQ(national.size(), 2u);
    EXPECT_EQ(national[0]["older_than_compliance_days"], true);
    EXPECT_EQ(national[1]["older_than_compliance_days"], false);
}

TEST(OldDataWarning, NamesUpToTenAreaCodes) {
    std::vector<std::string> codes;
    // Twelve codes, 201 to 212: the first ten are named and 12 - 10 = 2 are only counted. The text
    // expected is the one that asks; a scrub from the command line ends with "The scrub goes on."
    // instead.
    for (int i = 0; i < 12; ++i) codes.push_back(std::to_string(201 + i));
    EXPECT_EQ(scrub::oldDataWarning(codes, 31, true),
              "The national data of 12 area codes in this call list is older than the Compliance "
              "Days (31):\r201, 202, 203, 204, 205, 206, 207, 208, 209, 210 and 2 more\r\rScrub "
              "the list anyway?");
}

TEST_F(AuditCliTest, NationalImportsAreRecordedAndAFileThatWasNotImportedFailsTheEntry) {
    writeFile(dir_ / "list.txt",
              "305,5551234\n305,5551235\n305,5551236\n305,5551237\n305,5551238\n");
    writeFile(dir_ / "notes.txt", "hello\n");
    ASSERT_EQ(cli({"import-national", path("list.txt")}).status, 0);
    (void)cli({"import-national", path("notes.txt")});
    auto lines = jsonLines(cli({"audit"}).out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["operation"], "national import");
    EXPECT_EQ(lines[1]["status"], "finished");
    EXPECT_EQ(lines[1]["inputs"][0]["sha256"], sha256sum("list.txt"));
    EXPECT_EQ(lines[1]["completion"]["counts"]["files_imported"], 1);
    EXPECT_EQ(lines[2]["status"], "failed");
    EXPECT_EQ(lines[2]["completion"]["message"], "1 of 1 files were not imported.");
}

TEST_F(AuditCliTest, EachKindOfTamperingIsFoundAndTheFirstBadEntryNamed) {
    for (int i = 0; i < 3; ++i) ASSERT_EQ(scrub("out" + std::to_string(i) + ".csv").status, 0);
    const std::filesystem::path log = store::auditLogFile(dir_ / "data");
    const std::string pristine = testing::readFile(log);
    auto records = store::readAuditLog(dir_ / "data");
    ASSERT_TRUE(records.isOk());
    ASSERT_GE(records->size(), 6u);
    // The second scrub: its started record and its completion after it.
    const std::int64_t n = (*records)[2].seq;
    // readAuditLog gives single records, where the audit command joins a started record and its
    // completion into one entry. Records [2] and [3] are such a pair, numbered n and n + 1, and
    // the count TOTREC stands in the completion.
    ASSERT_EQ((*records)[2].kind, "started");
    struct Case {
        const char* what;
        std::string statements;
        std::int64_t named;
    };
    const std::string s = std::to_string(n), next = std::to_string(n + 1);
    // An edited body no longer fits its own hash, so n + 1 is named; a removed, swapped or wrongly
    // hashed record shows at n. The edit hashed anew fits itself and shows one later: with n = 3,
    // record 4 is edited and record 5 still holds the old hash of 4. The swap parks one record at
    // -1, because otherwise both would share a number for a moment and the next UPDATE would move
    // them together.
    const Case cases[] = {
        {"an edited count",
         "UPDATE auditlog SET body = replace(body, '\"TOTREC\":2', '\"TOTREC\":1') WHERE seq = " +
             next,
         n + 1},
        {"a removed entry", "DELETE FROM auditlog WHERE seq = " + s, n},
        {"two entries swapped",
         "UPDATE auditlog SET seq = -1 WHERE seq = " + s + "; UPDATE auditlog SET seq = " + s +
             " WHERE seq = " + next + "; UPDATE auditlog SET seq = " + next + " WHERE seq = -1",
         n},
        {"a changed hash",
         "UPDATE auditlog SET hash = '" + std::string(64, 'a') + "' WHERE seq = " + s, n},
        // Whoever knows how an entry is hashed can edit one and give it a hash that fits:
        // only the next entry's link gives it away.
        {"an edited entry hashed anew", rehashedEdit((*records)[3]), n + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql(c.statements);
        CliRun run = cli({"audit", "verify"});
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.out, HasSubstr("Entry " + std::to_string(c.named) + " breaks the chain"));
        // Puts the log back byte for byte, so that the cases do not build on one another; the
        // verify after it shows that the chain holds again.
        writeFile(log, pristine);
        EXPECT_EQ(cli({"audit", "verify"}).status, 0);
    }
    // The validation of the database checks the chain as well.
    sql("DELETE FROM auditlog WHERE seq = " + s);
    CliRun validated = cli({"validate"});
    EXPECT_EQ(validated.status, 1);
    EXPECT_THAT(validated.out, HasSubstr("entry " + s + " is missing"));
}

TEST_F(AuditCliTest, AnEntryTakesItsTimeFromTheProgramsClock) {
    // 1,900,000,000 seconds are 21,990 whole days of 86,400 and 64,000 seconds more, which is
    // 17:46:40 on 2030-03-17.
    const framework::FixedClock fixed{
        std::chrono::sys_seconds{std::chrono::seconds{1'900'000'000}}};
    framework::ScopedClock installed(fixed);
    ASSERT_EQ(scrub("out.csv").status, 0);
    auto entries = jsonLines(cli({"audit"}).out);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back()["time"]["utc"], "2030-03-17T17:46:40Z");
}

TEST_F(AuditCliTest, PruneAsksKeepsAClosingEntryAndTheChainStillHolds) {
    // Takes off the part of the day, 64,000 seconds, so that start is midnight UTC and the three
    // scrubs fall at 00:00 on 03/17, 03/18 and 03/19. The third lies exactly on the prune date.
    const std::int64_t day = 86400, start = 1'900'000'000 - 1'900'000'000 % day;  // 2030-03-17
    for (int i = 0; i < 3; ++i) {
        audit::setTimeSource([=] { return start + i * day; });
        ASSERT_EQ(scrub("out" + std::to_string(i) + ".csv").status, 0);
    }
    auto before = jsonLines(cli({"audit"}).out);
    // Without --yes the question is answered No and nothing changes.
    EXPECT_EQ(cli({"audit", "prune", "--before", "2030-03-19"}).status, 1);
    EXPECT_EQ(jsonLines(cli({"audit"}).out).size(), before.size());

    // The date may be given as 2030-03-19 or 03/19/2030. An entry at the very start of that day is
    // kept, since the prune takes only what lies before it.
    CliRun pruned = cli({"--yes", "audit", "prune", "--before", "03/19/2030"});
    ASSERT_EQ(pruned.status, 0) << pruned.err;
    auto after = jsonLines(cli({"audit"}).out);
    ASSERT_FALSE(after.empty());
    // The third scrub (03/19) is left, then the closing entry.
    EXPECT_EQ(after.front()["time"]["utc"], "2030-03-19T00:00:00Z");
    EXPECT_EQ(after.back()["status"], "pruned");
    EXPECT_EQ(after.back()["removed_first"], before.front()["entry"]);
    // Entries keep their numbers after a prune, so the count removed follows from the first one
    // kept: if that is 7, then 6 are gone.
    EXPECT_EQ(after.back()["removed_count"], after.front()["entry"].get<int>() - 1);
    EXPECT_EQ(cli({"audit", "verify"}).status, 0);
    EXPECT_EQ(cli({"audit", "--since", "2030-03-19"}).out, cli({"audit"}).out);
    // Taking away one more old entry after the prune is found.
    sql("DELETE FROM auditlog WHERE seq = " + std::to_string(after.front()["entry"].get<int>()));
    EXPECT_EQ(cli({"audit", "verify"}).status, 1);
}

TEST_F(AuditCliTest, AProcessKilledDuringAScrubLeavesAnInterruptedEntry) {
    {
        // The block closes the stream, and so writes out its last buffer, before the child opens
        // the file. The 1,500,000 rows make the scrub last long enough to be caught part-way.
        std::ofstream big(dir_ / "big.csv");
        big << "Name,Home\n";
        for (int i = 0; i < 1'500'000; ++i)
            big << "N" << i << ",212-" << (5550000 + i % 10000) << "\n";
    }
    // A process of its own is needed, since SIGKILL on a run inside the test would end the test.
    const std::string cliPath = NORVANE_CLI_PATH;
    std::vector<std::string> args{cliPath,    "--workdir", dir_.path().string(), "scrub",
                                  "--header", "--out",     path("big-out.csv"),  path("big.csv")};
    // posix_spawn takes an array of char pointers ended by a null. They point into the strings of
    // args, which must stay unchanged until the call returns.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, cliPath.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    // Kill it as soon as its started entry stands.
    bool started = false;
    // Up to 2000 looks with a pause of 5 ms, at least 10 seconds in all. A read that fails while
    // the child is at work is just tried again. SetUp's import ended with its completion, so a
    // started scrub as the last record can only be the child's.
    for (int i = 0; i < 2000 && !started; ++i) {
        auto records = store::readAuditLog(dir_ / "data");
        if (records.isOk() && !records->empty() && records->back().kind == "started")
            started = nlohmann::json::parse(records->back().body)["operation"] == "scrub";
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(child, SIGKILL);
    // Waiting makes sure that the child is gone, with its locks on the files, before the log is
    // read. The check of started comes after it, so a failure there leaves no process running.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(started);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the scrub ended before it could be killed";
    auto lines = jsonLines(cli({"audit"}).out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["operation"], "scrub");
    // The killed process could not write this status itself: it follows from a started record with
    // no completion.
    EXPECT_EQ(lines.back()["status"], "interrupted");
    EXPECT_FALSE(lines.back().contains("completion"));
    EXPECT_EQ(cli({"audit", "verify"}).status, 0);
    // The next operation goes on from it.
    ASSERT_EQ(scrub("out.csv").status, 0);
    EXPECT_EQ(cli({"audit", "verify"}).status, 0);
}

TEST_F(AuditCliTest, TheCertificateIsOnePageThatReadsBackWithItsHashes) {
    if (!testing::onPath("pdftotext") || !testing::onPath("pdfinfo"))
        GTEST_SKIP() << "poppler-utils is not installed";
    ASSERT_EQ(scrub("out.csv").status, 0);
    const int number = jsonLines(cli({"audit"}).out).back()["entry"].get<int>();
    CliRun run = cli({"audit", "certificate", std::to_string(number), "--pdf", path("cert.pdf")});
    ASSERT_EQ(run.status, 0) << run.err;
    auto info = testing::runCommand("pdfinfo " + testing::shellQuoted(path("cert.pdf")));
    EXPECT_THAT(info.output, ::testing::ContainsRegex("Pages: +1\n"));
    // pdftotext may give the fi of Certificate as one character, three bytes in UTF-8; sed turns
    // it back into two letters, or the search for the title would fail.
    auto text = testing::runCommand("pdftotext -layout " + testing::shellQuoted(path("cert.pdf")) +
                                    " - | sed 's/\xEF\xAC\x81/fi/g'");  // the fi ligature
    EXPECT_THAT(text.output, HasSubstr("Scrub Certificate"));
    EXPECT_THAT(text.output, HasSubstr(sha256sum("calls.csv")));
    EXPECT_THAT(text.output, HasSubstr(sha256sum("out.csv")));
    EXPECT_THAT(text.output, HasSubstr("Audit entry " + std::to_string(number) + ": scrub"));
    EXPECT_THAT(text.output, HasSubstr("Compliance Days      31"));
    // No entry has the number 999, and a certificate for it is refused with status 1.
    EXPECT_EQ(cli({"audit", "certificate", "999", "--pdf", path("x.pdf")}).status, 1);
}

}  // namespace
}  // namespace norvane::cli
