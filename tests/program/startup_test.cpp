/*
 * Exercises the program's start-up against real temporary folders, checking both the state it
 * returns and the files it leaves behind. The tests call the screenless core first, which yields
 * the folder, memory limits and environment, and one test then passes that state on to the
 * start-up checks. Message boxes go to a scripted prompter that supplies queued answers and
 * records requests, so a test can prove that a question was asked or that none was. Stored rows
 * are counted through a data session opened separately from the start-up.
 */
#include "program/startup.h"

#include <gtest/gtest.h>

#include "framework/recording_ports.h"
#include "imports/state_list.h"
#include "platform/ini_file.h"
#include "program/compliance_alerts.h"
#include "store/data_session.h"
#include "store/record_helpers.h"
#include "store/upgrade.h"
#include "temp_dir.h"

namespace norvane::program {
namespace {

using store::MemoryLimits;

// Installed ports are shared by the whole process, so the fixture swaps in its own recorders and
// puts the earlier ones back after each test.
class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before installPorts, or TearDown would reinstall pointers to this fixture's
        // own members, which are destroyed with it.
        previous_ = framework::ports();
        framework::installPorts({&prompter_, &progress_, &status_});
    }
    void TearDown() override { framework::installPorts(previous_); }

    // Nothing is cached: a second call runs the start-up again on the same folder and meets the
    // files left by the first.
    Result<StartupState> start() { return runStartupCore(dir_.path(), utilities_); }

    testing::TempDir dir_;
    framework::utilities utilities_;
    framework::ScriptedPrompter prompter_;
    framework::RecordingProgress progress_;
    framework::RecordingStatus status_;
    framework::Ports previous_;
};

TEST_F(StartupTest, FirstStartCreatesSettingsDataFolderAndSystemRecord) {
    auto state = start();
    ASSERT_TRUE(state.isOk()) << state.status().message();
    // The whole text is compared, so an extra key or changed spacing fails too. The number is 320
    // * 1024 * 1024 bytes.
    EXPECT_EQ(testing::readFile(dir_ / "norvane.ini"), "[CONFIG]\nMEM_BUFFER=335544320\n");
    EXPECT_EQ(state->limits.foreground, 335544320);
    EXPECT_EQ(state->limits.background, 335544320);
    EXPECT_FALSE(state->systemRecordExisted);
    EXPECT_TRUE(state->environment.showDeleted);
    EXPECT_FALSE(state->environment.exactCompare);
    for (auto name : {"SYSTEM", "DNCDATA", "ACSTATS"})
        EXPECT_TRUE(std::filesystem::exists(store::tableFile(dir_ / "data", name)));
    EXPECT_FALSE(programExecutable().empty());

    // The same folder again: the system record made by the first start must now be found, and
    // neither start may have asked anything.
    auto again = start();
    ASSERT_TRUE(again.isOk());
    EXPECT_TRUE(again->systemRecordExisted);
    EXPECT_TRUE(prompter_.requests().empty());
}

TEST_F(StartupTest, AnExistingSettingsFileIsNeverRewrittenAndCapsOnlyLower) {
    struct Case {
        const char* file;
        std::int64_t foreground;
        std::int64_t background;
    };
    const std::int64_t fg = MemoryLimits::kDefaultForeground, bg = MemoryLimits::kDefaultBackground;
    // One MEM_BUFFER value caps both limits, each against its own default. 600000000 lies above
    // the foreground default but below the background one, so only the background limit drops to
    // it; 1048576 lowers both. The second case also shows that letter case and spaces around the
    // equals sign do not matter.
    for (const Case& c : {Case{"[CONFIG]\nIMPORT_BUFFER=1728\n", fg, bg},
                          Case{"[config]\nmem_buffer = 1048576\n", 1048576, 1048576},
                          Case{"[CONFIG]\nMEM_BUFFER=999999999999\n", fg, bg},
                          Case{"[CONFIG]\nMEM_BUFFER=600000000\n", fg, 600000000},
                          Case{"[CONFIG]\nMEM_BUFFER=lots\n", fg, bg}, Case{"", fg, bg}}) {
        testing::writeFile(dir_ / "norvane.ini", c.file);
        auto state = start();
        ASSERT_TRUE(state.isOk());
        EXPECT_EQ(testing::readFile(dir_ / "norvane.ini"), c.file);
        EXPECT_EQ(state->limits.foreground, c.foreground) << c.file;
        EXPECT_EQ(state->limits.background, c.background) << c.file;
    }
}

TEST_F(StartupTest, ASettingsFileThatCannotBeCreatedIsReportedAndTheStartGoesOn) {
    // Nobody, root included, can create files in /proc: the settings file fails first, and the
    // start-up goes on to the data folder, which fails as well.
    auto state = runStartupCore("/proc", utilities_);
    ASSERT_FALSE(prompter_.requests().empty());
    EXPECT_EQ(prompter_.requests().front().title, "Fatal Error!");
    EXPECT_NE(prompter_.requests().front().text.find("/proc/norvane.ini"), std::string::npos);
    ASSERT_FALSE(state.isOk());
    // The returned error is the data folder's; the settings file's failure appears only in the
    // message box.
    EXPECT_NE(state.status().message().find("/proc/data"), std::string::npos);
}

TEST_F(StartupTest, AMissingWorkingFolderIsAnError) {
    auto state = runStartupCore(dir_ / "nowhere", utilities_);
    ASSERT_FALSE(state.isOk());
    EXPECT_NE(state.status().message().find("nowhere"), std::string::npos);
}

// The checks after the screenless steps, in their order: the structure check, the state list's
// default states, the alerts (which see the states just added).
TEST_F(StartupTest, TheStartupChecksRunInTheirOrderAndADeclinedUpdateEndsThem) {
    auto state = start();
    ASSERT_TRUE(state.isOk()) << state.status().message();
    // Opens a new session on each call, and reads the folder through the captured state, so it
    // follows a later reassignment of that variable.
    auto stateCount = [&] {
        auto session = store::DataSession::open(state->folder.dataDir());
        EXPECT_TRUE(session.isOk());
        auto rows = imports::stateRows(**session);
        EXPECT_TRUE(rows.isOk());
        return rows->size();
    };
    auto titles = [&] {
        std::vector<std::string> shown;
        for (const auto& request : prompter_.requests()) shown.push_back(request.title);
        return shown;
    };
    StartupChecks withAlerts;
    withAlerts.alerts = &utilities_;
    withAlerts.now = store::DateTime{{2026, 3, 5}, 14, 0, 0};

    // Data of another version, the update declined: nothing after the check runs.
    ASSERT_TRUE(store::writeVersionFile(dir_.path(), "0.0.1").isOk());
    // Only one box is expected; the spare answer lets a run that wrongly goes on show up as an
    // extra title.
    prompter_.answers() = {framework::box::kAnswerNo, framework::box::kAnswerNo};
    EXPECT_FALSE(runStartupChecks(*state, utilities_, withAlerts));
    EXPECT_EQ(titles(), std::vector<std::string>{"Version Mis-Match!"});
    EXPECT_TRUE(state->upgradeDeclined);
    EXPECT_EQ(stateCount(), 0u);

    // The alerts come last and see the states added just before them: none imported yet.
    ASSERT_TRUE(store::writeVersionFile(dir_.path(), programFileVersion()).isOk());
    // Drops the declined update's box, so that the last request below belongs to this run.
    prompter_.clear();
    prompter_.answers() = {framework::box::kAnswerNo};
    EXPECT_TRUE(runStartupChecks(*state, utilities_, withAlerts));
    EXPECT_EQ(stateCount(), imports::defaultStates().size());
    ASSERT_FALSE(prompter_.requests().empty());
    // A prefix test: rfind limited to position 0 returns 0 only when the text begins with
    // kStateAlert.
    EXPECT_EQ(prompter_.requests().back().text.rfind(std::string(kStateAlert), 0), 0u)
        << prompter_.requests().back().text;

    // Without the check (a command that does not open the data) the states are added all the
    // same, and nothing is asked, whatever the version file says.
    std::filesystem::create_directory(dir_ / "other");
    auto other = runStartupCore(dir_ / "other", utilities_);
    ASSERT_TRUE(other.isOk()) << other.status().message();
    ASSERT_TRUE(store::writeVersionFile(dir_ / "other", "0.0.1").isOk());
    // From here stateCount looks into the other folder, whose state list has not been filled yet.
    state = std::move(other);
    prompter_.clear();
    StartupChecks noCheck;
    noCheck.structure = false;
    EXPECT_TRUE(runStartupChecks(*state, utilities_, noCheck));
    EXPECT_TRUE(prompter_.requests().empty());
    EXPECT_EQ(stateCount(), imports::defaultStates().size());
}

// Leading blanks are skipped and reading stops at the first character that is not a digit, so "
// 42abc" gives 42. Text without leading digits gives 0, and a minus sign counts as such text: "-5"
// is 0, not a negative number.
TEST(SettingNumber, TakesTheLeadingDigits) {
    EXPECT_EQ(settingNumber("335544320"), 335544320);
    EXPECT_EQ(settingNumber("  42abc"), 42);
    EXPECT_EQ(settingNumber(""), 0);
    EXPECT_EQ(settingNumber("abc"), 0);
    EXPECT_EQ(settingNumber("-5"), 0);
}

}  // namespace
}  // namespace norvane::program
