/*
 * Runs the program's commands on a working folder and checks the exit status, both output streams
 * and the files left behind. The fixture gives each test its own folder, which all runs of that
 * test share, so what init or import-table stores is there for the next command. export-tables
 * serves as the way to read a table back after a command has changed it or failed. Two tests go
 * beyond one process: one has another process hold a table, the other starts the built program
 * through a shell, to see its real streams and exit code.
 */
#include "cli/cli.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "cli_run.h"
#include "process_holder.h"
#include "store/data_session.h"
#include "temp_dir.h"

namespace norvane::cli {
namespace {

using testing::CliRun;

class CliTest : public ::testing::Test {
  protected:
    // Each call is a run of its own on the same folder; only what a command has written to disk
    // carries over to the next.
    CliRun cli(const std::vector<std::string>& args) {
        return testing::runCliIn(dir_.path(), args);
    }
    testing::TempDir dir_;
};

// The new data folder is checked through an export: SYSTEM already holds one record with its
// defaults. Texts are quoted even when empty, while an empty date, here sanexpires, leaves nothing
// between its commas.
TEST_F(CliTest, InitPreparesANewWorkingFolderSilently) {
    CliRun run = cli({"init"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(testing::readFile(dir_ / "norvane.ini"), "[CONFIG]\nMEM_BUFFER=335544320\n");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "norvane.dbc"));
    EXPECT_EQ(cli({"export-tables", dir_.path().string(), "SYSTEM"}).status, 0);
    EXPECT_EQ(testing::readFile(dir_ / "System.csv"),
              "sysid,registered,organization,rpassword,dpassword,san,sanexpires,complydays,"
              "notifydays\r\n1,\"YOUR COMPANY NAME\",\"\",\"\",\"\",\"\",,31,7\r\n");
}

TEST_F(CliTest, InitMakesAMissingWorkingFolderWithItsParentsAndNoOtherCommandDoes) {
    // Another command refuses a folder that is not there and makes nothing.
    const auto missing = dir_ / "other" / "work";
    CliRun refused = testing::runCliIn(missing, {"settings"});
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.err.find("does not exist"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "other"));

    const auto work = dir_ / "new" / "deeper" / "work";
    CliRun run = testing::runCliIn(work, {"init"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(std::filesystem::exists(work / "norvane.ini"));
    EXPECT_TRUE(std::filesystem::exists(work / "data" / "norvane.dbc"));
    // Made for its user alone, as the data folder in it is; the folders above it too.
    for (const auto& folder : {dir_ / "new", work}) {
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        // The mask drops the file type bits that st_mode also holds and leaves the permissions
        // alone.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_EQ(testing::runCliIn(work, {"settings"}).status, 0);
}

TEST_F(CliTest, ClassifyPrintsOneJsonLinePerValueAndTakesValuesAfterDashDashAsTheyStand) {
    testing::writeFile(dir_ / "dnc.csv", "areacode,phone\n\"212\",5551234\n");
    ASSERT_EQ(cli({"import-table", "DNCDATA", (dir_ / "dnc.csv").string()}).status, 0);
    CliRun run =
        cli({"classify", "(212) 555-1234", "N/A", "--", "-212-555-0000", "\"quoted\"\\", ""});
    EXPECT_EQ(run.status, 0) << run.err;
    // The code is padded to six characters, and six spaces mean that no code applies. "blank" is
    // true for values that hold text but no digit, such as N/A, and false for the empty value.
    // Quotes and backslashes come out escaped, so each line stays valid JSON.
    EXPECT_EQ(run.out,
              "{\"value\": \"(212) 555-1234\", \"code\": \"*NDNC \", \"blank\": false}\n"
              "{\"value\": \"N/A\", \"code\": \"      \", \"blank\": true}\n"
              "{\"value\": \"-212-555-0000\", \"code\": \"      \", \"blank\": false}\n"
              "{\"value\": \"\\\"quoted\\\"\\\\\", \"code\": \"      \", \"blank\": true}\n"
              "{\"value\": \"\", \"code\": \"      \", \"blank\": false}\n");
    // Without the separator a value that starts with a dash is taken for an option; the message
    // has to point to "--".
    CliRun dash = cli({"classify", "-5"});
    EXPECT_NE(dash.status, 0);
    EXPECT_NE(dash.err.find("--"), std::string::npos);
}

TEST_F(CliTest, ExportThenClearingImportGivesBackTheSameTable) {
    // Picked for what a round trip could lose: a comma inside quotes, a date with a time, a plain
    // date and dates left empty. The table is named in other letter cases further down, which must
    // not matter.
    testing::writeFile(dir_ / "in.csv",
                       "state,name,count,lastupdate,nextupdate\n\"NY\",\"New, York\",3,"
                       "01/02/2026 03:04:05 PM,04/02/2026\n\"TX\",\"Texas\",0,,\n");
    ASSERT_EQ(cli({"import-table", "statelist", (dir_ / "in.csv").string()}).status, 0);
    auto out = dir_ / "out";
    std::filesystem::create_directory(out);
    // An older export is in the way and has to be replaced whole.
    testing::writeFile(out / "Statelist.csv", "stale");
    CliRun exported = cli({"export-tables", out.string()});
    ASSERT_EQ(exported.status, 0) << exported.err;
    for (auto name :
         {"System", "Dncdata", "Statednc", "Statelist", "Fieldlist", "Compdata", "Acstats"})
        EXPECT_TRUE(std::filesystem::exists(out / (std::string(name) + ".csv"))) << name;
    std::string first = testing::readFile(out / "Statelist.csv");
    // Every command's start-up has seeded the fifteen default states first.
    const std::string imported =
        "\"NY\",\"New, York\",3,01/02/2026 03:04:05 PM,04/02/2026\r\n\"TX\",\"Texas\",0,,\r\n";
    EXPECT_EQ(
        first.rfind("state,name,count,lastupdate,nextupdate\r\n\"CO\",\"Colorado\",0,,\r\n", 0),
        0u);
    EXPECT_EQ(first.substr(first.size() - imported.size()), imported);
    // One line for the header, fifteen seeded states and the two imported ones: 18 line ends.
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1 + 15 + 2);
    // The 17 exported records replace the 17 in the table. The equal export afterwards also shows
    // that the seeding at start-up does not add its states a second time.
    ASSERT_EQ(
        cli({"import-table", "STATELIST", (out / "Statelist.csv").string(), "--clear"}).status, 0);
    ASSERT_EQ(cli({"export-tables", out.string(), "Statelist"}).status, 0);
    EXPECT_EQ(testing::readFile(out / "Statelist.csv"), first);
    // Without --clear the records are added to those already there.
    ASSERT_EQ(cli({"import-table", "STATELIST", (out / "Statelist.csv").string()}).status, 0);
    ASSERT_EQ(cli({"export-tables", out.string(), "STATELIST"}).status, 0);
    std::string twice = testing::readFile(out / "Statelist.csv");
    // The header and twice 17 records make 35 lines: importing does not drop duplicates.
    EXPECT_EQ(std::count(twice.begin(), twice.end(), '\n'), 1 + 2 * 17);
}

TEST_F(CliTest, ErrorsAreOneMessageOnStderrAndANonZeroExit) {
    ASSERT_EQ(cli({"init"}).status, 0);
    testing::writeFile(dir_ / "bad.csv",
                       "fld,fldname,fldsize,exportflag,scrubflag\n1,\"A\",5,T,F\n2,\"B\",x,F,F\n");
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // In the SYSTEM, NOPE case a good name comes before the unknown one. The check for System.csv
    // below holds only if all names are looked at before the first file is written.
    for (const Case& c : std::vector<Case>{
             {{"import-table", "PHONES", (dir_ / "bad.csv").string()},
              "There is no table named PHONES."},
             {{"import-table", "FIELDLIST", (dir_ / "bad.csv").string()},
              "Line 3: \"x\" is not a whole number"},
             {{"import-table", "FIELDLIST", (dir_ / "missing.csv").string()},
              "valid file to import"},
             {{"export-tables", (dir_ / "norvane.ini").string()},
              "The path you have selected is invalid"},
             {{"export-tables", dir_.path().string(), "SYSTEM", "NOPE"},
              "There is no table named NOPE."},
             {{"frobnicate"}, "unknown command frobnicate"},
         }) {
        CliRun run = cli(c.args);
        EXPECT_NE(run.status, 0) << c.says;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // The failed import added nothing, and the failed export wrote nothing.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "System.csv"));
    ASSERT_EQ(cli({"export-tables", dir_.path().string(), "FIELDLIST"}).status, 0);
    EXPECT_EQ(testing::readFile(dir_ / "Fieldlist.csv"),
              "fld,fldname,fldsize,exportflag,scrubflag\r\n");
}

TEST_F(CliTest, ExportTablesMakesItsFolderFollowsNoPlantedLinkAndKeepsOutOfTheDataFolder) {
    ASSERT_EQ(cli({"init"}).status, 0);
    const auto out = dir_ / "exports" / "today";
    std::filesystem::create_directories(out);
    // A link where a careless writer would put its temporary file.
    testing::writeFile(dir_ / "victim.txt", "keep");
    // Writing through this link would overwrite victim.txt. The export has to leave that file
    // alone and still succeed.
    std::filesystem::create_symlink(dir_ / "victim.txt", out / "System.csv.partial");
    ASSERT_EQ(cli({"export-tables", out.string(), "SYSTEM"}).status, 0);
    EXPECT_EQ(testing::readFile(dir_ / "victim.txt"), "keep");
    EXPECT_NE(testing::readFile(out / "System.csv").find("YOUR COMPANY NAME"), std::string::npos);

    const auto fresh = dir_ / "new" / "folder";
    CliRun made = cli({"export-tables", fresh.string(), "SYSTEM"});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(fresh / "System.csv"));

    // The data folder exists and could be written to, so the refusal rests on where the folder
    // lies, not on a failing write.
    CliRun inside = cli({"export-tables", (dir_ / "data").string(), "SYSTEM"});
    EXPECT_NE(inside.status, 0);
    EXPECT_NE(inside.err.find("inside the data folder"), std::string::npos) << inside.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "System.csv"));
}

TEST_F(CliTest, ATableThatAnotherProcessHoldsIsReportedByName) {
    ASSERT_EQ(cli({"init"}).status, 0);
    std::unique_ptr<store::DataSession> held;  // lives in the other process while it holds
    // The function runs in the other process, so held is filled there and stays null here. Its
    // result says whether the exclusive open worked.
    testing::ProcessHolder holder([&] {
        held = std::move(*store::DataSession::open(dir_ / "data"));
        return held->use("COMPDATA", store::OpenMode::Exclusive).isOk();
    });
    // Without this check a holder that failed to get the table would let the import succeed, and
    // the test would fail for the wrong reason.
    ASSERT_TRUE(holder.holding());
    // A header without records is valid, so the held table is the only thing that can make the
    // import fail.
    testing::writeFile(dir_ / "c.csv", "areacode,phone,name,dateadded\n");
    CliRun run = cli({"import-table", "COMPDATA", (dir_ / "c.csv").string()});
    holder.release();
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("COMPDATA"), std::string::npos) << run.err;
}

TEST(CliProgram, SeparatesResultsFromMessagesAndExitsWithTheStatus) {
    testing::TempDir dir;
    // The shell sends the messages to a file while the pipe carries the results, so a message on
    // the wrong stream shows up in either check.
    std::string command = std::string(NORVANE_CLI_PATH) + " --workdir " + dir.path().string() +
                          " classify 5551234 2>" + (dir / "err").string();
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // The buffer is not ended by a null, so the loop below appends exactly the n bytes read; it
    // stops when fread returns 0 at the end of the output.
    char buffer[256] = {};
    std::string out;
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // pclose gives a wait status, not the exit code; WEXITSTATUS takes the code out of it.
    int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(out, "{\"value\": \"5551234\", \"code\": \"*INC  \", \"blank\": false}\n");
    EXPECT_EQ(testing::readFile(dir / "err"), "");
    EXPECT_EQ(WEXITSTATUS(std::system((std::string(NORVANE_CLI_PATH) + " --workdir " +
                                       dir.path().string() + " import-table X Y 2>/dev/null")
                                          .c_str())),
              1);
}

}  // namespace
}  // namespace norvane::cli
