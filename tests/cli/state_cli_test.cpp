// norvane-cli import-state and state-stats over the imports tests' working folder.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <regex>

#include "cli_run.h"
#include "import_fixture.h"
#include "imports/import_folder.h"
#include "imports/state_list.h"
#include "store/data_session.h"
#include "store/state_table.h"

namespace norvane::imports {
namespace {

class StateTest : public testing::ImportTest {
  protected:
    void SetUp() override {
        ImportTest::SetUp();
        ASSERT_TRUE(stateupdate(dataDir()).isOk());
    }

    // The numbers of a state, in record order.
    std::vector<std::string> numbersOf(const std::string& state) {
        auto s = std::move(*store::DataSession::open(dataDir()));
        std::vector<std::string> out;
        auto numbers = (*s->useStates())->numbers(state);
        EXPECT_TRUE(numbers.isOk());
        for (std::uint64_t n : *numbers)
            out.push_back(fmt::format("{:03}/{:07}", n / 10'000'000, n % 10'000'000));
        return out;
    }

    // Sets a state's stored count, as a count gone wrong would leave it.
    void storeCount(const std::string& state, std::int64_t count) {
        auto s = std::move(*store::DataSession::open(dataDir()));
        auto rows = stateRows(*s);
        ASSERT_TRUE(rows.isOk());
        for (const StateRow& row : *rows) {
            if (row.state != state) continue;
            ASSERT_TRUE((*s->useTable("STATELIST"))->update(row.recno, "count", count).isOk());
        }
    }
};

TEST_F(StateTest, StateStatsAndTheReportShowWhatTheScreenShowsAfterItsRecount) {
    auto path = file("texas.txt", "214\t2145551234\n214\t2145551235\n", "2026-03-04 05:06:07");
    using norvane::testing::runCliIn;
    ASSERT_EQ(runCliIn(dir_.path(), {"--yes", "import-state", "TX", path.string()}).status, 0);

    // The screen recounts when the counts disagree with the numbers stored; so do the commands.
    storeCount("TX", 7);
    auto stats = runCliIn(dir_.path(), {"state-stats"});
    EXPECT_EQ(stats.status, 0) << stats.err;
    EXPECT_NE(stats.out.find("TX\tTexas\t2\t03/04/2026 05:06:07 AM\t06/02/2026\n"),
              std::string::npos)
        << stats.out;

    storeCount("TX", 7);
    auto report =
        runCliIn(dir_.path(), {"report", "state-statistics", "--now", "03/10/2026 09:00:00 AM"});
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_NE(report.out.find("State DNC Statistics"), std::string::npos) << report.out;
    EXPECT_NE(report.out.find("03/10/2026 09:00:00 AM"), std::string::npos) << report.out;
    EXPECT_TRUE(std::regex_search(
        report.out, std::regex("\nTX +Texas +2 +03/04/2026 05:06:07 AM +06/02/2026\n")))
        << report.out;
    EXPECT_TRUE(std::regex_search(report.out, std::regex("\n +Total +2\n"))) << report.out;
    EXPECT_NE(report.out.find("15 state lists"), std::string::npos) << report.out;
}

TEST_F(StateTest, CliImportsAStateFileAndPrintsTheStates) {
    auto path = file("texas.txt", "214\t2145551234\n214\t2145551235\n", "2026-03-04 05:06:07");
    using norvane::testing::runCliIn;
    auto declined = runCliIn(dir_.path(), {"import-state", "TX", path.string()});
    EXPECT_NE(declined.status, 0);
    EXPECT_NE(declined.err.find("you run the risk of importing duplicate records"),
              std::string::npos);
    EXPECT_EQ(numbersOf("TX").size(), 0u);

    auto run =
        runCliIn(dir_.path(), {"--yes", "import-state", "tx", path.string(), "--clear-state"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "TX: 2 numbers\n");

    auto stats = runCliIn(dir_.path(), {"state-stats"});
    EXPECT_EQ(stats.status, 0);
    EXPECT_NE(stats.out.find("TX\tTexas\t2\t03/04/2026 05:06:07 AM\t06/02/2026\n"),
              std::string::npos)
        << stats.out;
    EXPECT_EQ(stats.out.rfind("CO\tColorado\t\t\t\n", 0), 0u);

    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    for (const Case& c : std::vector<Case>{
             {{"--yes", "import-state", "NY", path.string()}, "There is no state NY"},
             {{"--yes", "import-state", "TX", path.string(), "--clear-all", "--clear-state"},
              "cannot be used together"},
             {{"--yes", "import-state", "TX", (importDir_ / "none.txt").string()},
              "does not exist"},
             {{"--yes", "import-state", "MA", path.string()}, "MMDDYYYY"}}) {
        auto failed = runCliIn(dir_.path(), c.args);
        EXPECT_NE(failed.status, 0) << c.says;
        EXPECT_NE(failed.err.find(c.says), std::string::npos) << failed.err;
    }
    EXPECT_EQ(numbersOf("TX").size(), 2u);
    // A file that fails its checks does not move the import folder.
    std::filesystem::create_directories(dir_ / "elsewhere");
    norvane::testing::writeFile(dir_ / "elsewhere" / "MA_list.txt", "5085551234\n");
    EXPECT_NE(runCliIn(dir_.path(), {"--yes", "import-state", "MA",
                                     (dir_ / "elsewhere" / "MA_list.txt").string()})
                  .status,
              0);
    EXPECT_EQ(*readImportFolder(dataDir()), importFolderText(importDir_));

    // Nor does a file that passes them and then fails while it is read; one that is imported
    // does.
    norvane::testing::writeFile(dir_ / "elsewhere" / "indiana.dbf", "not a table");
    auto unread = runCliIn(dir_.path(), {"--yes", "import-state", "IN",
                                         (dir_ / "elsewhere" / "indiana.dbf").string()});
    EXPECT_NE(unread.status, 0);
    EXPECT_NE(unread.err.find("This file was not imported"), std::string::npos) << unread.err;
    EXPECT_EQ(*readImportFolder(dataDir()), importFolderText(importDir_));
    norvane::testing::writeFile(dir_ / "elsewhere" / "wy.txt", "3075551234\n");
    EXPECT_EQ(runCliIn(dir_.path(),
                       {"--yes", "import-state", "WY", (dir_ / "elsewhere" / "wy.txt").string()})
                  .status,
              0);
    EXPECT_EQ(*readImportFolder(dataDir()), importFolderText(dir_ / "elsewhere"));
}

}  // namespace
}  // namespace norvane::imports
