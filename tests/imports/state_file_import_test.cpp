// The state import as one operation, without the screen: what it refuses before anything
// changes, what a failure part-way leaves, the clear options, and the totals check.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "audit/audit_log.h"
#include "import_fixture.h"
#include "imports/state_file_import.h"
#include "imports/state_import.h"
#include "imports/state_list.h"
#include "imports/state_totals.h"
#include "store/data_session.h"
#include "store/state_table.h"

namespace norvane::imports {
namespace {

class StateFileImportTest : public testing::ImportTest {
  protected:
    void SetUp() override {
        ImportTest::SetUp();
        ASSERT_TRUE(stateupdate(dataDir()).isOk());
        auto opened = store::DataSession::open(dataDir());
        ASSERT_TRUE(opened.isOk());
        session_ = std::move(*opened);
    }

    // Each state's numbers as "CODE AAA/NNNNNNN", then each row's count and last update, as one
    // text: what the two tables hold that a user sees.
    std::string tables() {
        std::string text;
        auto rows = stateRows(*session_);
        EXPECT_TRUE(rows.isOk());
        auto states = session_->useStates();
        EXPECT_TRUE(states.isOk());
        for (const StateRow& row : *rows) {
            auto numbers = (*states)->numbers(row.state);
            EXPECT_TRUE(numbers.isOk());
            for (std::uint64_t n : *numbers)
                text += fmt::format("{} {:03}/{:07}\n", row.state, n / 10'000'000, n % 10'000'000);
            text += fmt::format("{}:{}:{}\n", row.state, row.count, lastUpdateText(row));
        }
        EXPECT_TRUE(session_->close("STATEDNC").isOk());
        return text;
    }

    // The status of each audit entry, "operation status", in order.
    std::vector<std::string> auditTrail() {
        std::vector<std::string> trail;
        auto entries = audit::readEntries(dataDir());
        EXPECT_TRUE(entries.isOk());
        for (const audit::Entry& entry : *entries)
            trail.push_back(entry.body.value("operation", std::string()) + " " + entry.status);
        return trail;
    }

    Result<StateImportOutcome> import(std::string_view code, const std::filesystem::path& file,
                                      StateClear clear) {
        auto outcome = importStateFile(*session_, code, file, clear);
        // The tables are free for the next look, as they are once a command or a screen is done.
        EXPECT_TRUE(session_->closeAll().isOk());
        return outcome;
    }

    std::unique_ptr<store::DataSession> session_;
};

TEST_F(StateFileImportTest, ARefusedStateOrFileChangesNothingAndIsNotRecorded) {
    auto texas = file("texas.txt", "214\t2145551234\n");
    ASSERT_TRUE(import("TX", texas, StateClear::None).isOk());
    const std::string before = tables();
    const std::vector<std::string> trail = auditTrail();

    struct Case {
        const char* code;
        std::filesystem::path file;
        Status::Code code_;
        const char* says;
    };
    const std::vector<Case> cases{
        {"NY", texas, Status::Code::NotFound, "There is no state NY in the state list."},
        {"TX", importDir_ / "gone.txt", Status::Code::NotFound, "gone.txt does not exist."},
        {"TN", file("tennessee.csv", "6155551234\n"), Status::Code::Invalid,
         "cannot be imported for Tennessee"},
        {"MA", file("MA_list.txt", "5085551234\n"), Status::Code::Invalid, "MMDDYYYY"},
        {"MA", file("MA_02302026.txt", "5085551234\n"), Status::Code::Invalid, "MMDDYYYY"},
    };
    for (const Case& c : cases) {
        // Clearing every state is the option that would lose the most.
        auto outcome = import(c.code, c.file, StateClear::All);
        ASSERT_FALSE(outcome.isOk()) << c.says;
        EXPECT_EQ(outcome.status().code(), c.code_) << c.says;
        EXPECT_NE(outcome.status().message().find(c.says), std::string::npos)
            << outcome.status().message();
        // Shown as what the person got wrong, not as a fault of the program.
        prompter_.clear();
        showStateImportFailure(outcome.status(), utilities_);
        EXPECT_EQ(prompter_.last().title, "Data Entry Error!") << c.says;
    }
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(auditTrail(), trail);
}

TEST_F(StateFileImportTest, AFileThatFailsWhileItIsReadLeavesBothTablesAndIsRecordedAsFailed) {
    ASSERT_TRUE(
        import("IN", file("indiana.txt", "3175551234\n", "2026-01-02 03:04:05"), StateClear::None)
            .isOk());
    const std::string before = tables();
    // Past its checks (a DBF is a kind Indiana's rule reads), then unreadable, with the state's
    // own numbers to be cleared first.
    auto broken = file("indiana.dbf", "not a table", "2026-05-06 07:08:09");
    auto outcome = import("IN", broken, StateClear::State);
    ASSERT_FALSE(outcome.isOk());
    EXPECT_EQ(outcome.status().code(), Status::Code::Error);
    EXPECT_EQ(outcome.status().message().rfind(broken.string() + "\r", 0), 0u)
        << outcome.status().message();
    EXPECT_NE(outcome.status().message().find(
                  "This file was not imported; the state lists are as they were before it."),
              std::string::npos);
    EXPECT_EQ(tables(), before);  // the numbers, the count and the stamp
    EXPECT_EQ(auditTrail().back(), "state import failed");
    prompter_.clear();
    showStateImportFailure(outcome.status(), utilities_);
    EXPECT_EQ(prompter_.last().title, "System Error!");
}

TEST_F(StateFileImportTest, EachClearOptionRemovesWhatItSaysAndTheOutcomeNamesTheListsCode) {
    auto texas = file("texas.txt", "214\t2145551234\n214\t21455512x4\n", "2026-03-04 05:06:07");
    auto florida = file("florida.txt", "3055550001\n", "2026-03-05 05:06:07");
    ASSERT_TRUE(import("FL", florida, StateClear::None).isOk());

    // The code as typed, blanks and case aside; the outcome names it as the list holds it.
    auto first = import(" tx ", texas, StateClear::State);
    ASSERT_TRUE(first.isOk()) << first.status().message();
    EXPECT_TRUE(first->imported);
    EXPECT_EQ(first->state, "TX");
    EXPECT_EQ(first->stored, 1);
    EXPECT_EQ(first->notNumbers, 1);
    EXPECT_EQ(first->count, 1);
    EXPECT_EQ(stateImportNote(texas, *first),
              "1 row of texas.txt was not stored: its area code or number holds characters "
              "other than digits.");
    EXPECT_EQ(auditTrail().back(), "state import finished");

    struct Step {
        StateClear clear;
        std::int64_t texasCount;
        std::int64_t floridaCount;
    };
    // Neither: a second copy (counted); the state's own: Florida kept; all: Florida gone, and its
    // last update with it.
    for (const Step& step : std::vector<Step>{
             {StateClear::None, 2, 1}, {StateClear::State, 1, 1}, {StateClear::All, 1, 0}}) {
        auto outcome = import("TX", texas, step.clear);
        ASSERT_TRUE(outcome.isOk()) << outcome.status().message();
        EXPECT_EQ(outcome->count, step.texasCount);
        const std::string held = tables();
        EXPECT_NE(held.find(fmt::format("TX:{}:03/04/2026 05:06:07 AM\n", step.texasCount)),
                  std::string::npos)
            << held;
        EXPECT_NE(held.find(step.floridaCount ? "FL:1:03/05/2026 05:06:07 AM\n" : "FL:0:\n"),
                  std::string::npos)
            << held;
    }
    // A file with nothing left out tells nothing afterwards.
    EXPECT_EQ(stateImportNote(florida, StateImportOutcome{true, "FL", 1, 0, 1}), "");
}

TEST_F(StateFileImportTest, TheTotalsCheckRecountsOnlyWhenTheCountsDisagree) {
    ASSERT_TRUE(
        import("TX", file("texas.txt", "214\t2145551234\n214\t2145551235\n"), StateClear::None)
            .isOk());
    auto agreed = checkStateTotals(*session_);
    ASSERT_TRUE(agreed.isOk());
    EXPECT_FALSE(*agreed);

    // One count off by one, as a count gone wrong would leave it.
    auto rows = stateRows(*session_);
    ASSERT_TRUE(rows.isOk());
    for (const StateRow& row : *rows) {
        if (row.state != "TX") continue;
        ASSERT_TRUE((*session_->useTable("STATELIST"))->update(row.recno, "count", 3).isOk());
    }
    progress_.clear();
    auto recounted = checkStateTotals(*session_);
    ASSERT_TRUE(recounted.isOk());
    EXPECT_TRUE(*recounted);
    EXPECT_NE(tables().find("TX:2:"), std::string::npos);
    EXPECT_FALSE(progress_.events().empty());  // "Calculating State DNC totals..."
}

// The screen's import button lets its status message stand half a second through the port, which
// the desktop waits and the command line and the tests do not: the logic never sleeps.
TEST_F(StateFileImportTest, TheButtonsStatusMessageStandsThroughItsPort) {
    session_.reset();
    StateImport screen(work_, utilities_);
    ASSERT_TRUE(screen.open());
    ASSERT_TRUE(screen.selectState("TX"));
    ASSERT_TRUE(screen.fileChosen(file("texas.txt", "214\t2145551234\n")));
    const std::size_t before = status_.events().size();
    prompter_.answers() = {framework::box::kAnswerYes};
    const auto clicked = std::chrono::steady_clock::now();
    EXPECT_TRUE(screen.importbutton().ran);
    EXPECT_LT(std::chrono::steady_clock::now() - clicked, std::chrono::milliseconds(400));
    const auto& events = status_.events();
    ASSERT_GE(events.size(), before + 3);
    EXPECT_EQ(events[before].text, "Checking for valid filenames...");
    EXPECT_EQ(events[before + 1].kind, framework::StatusEvent::Kind::Pause);
    EXPECT_EQ(events[before + 1].pause, std::chrono::milliseconds(500));
    EXPECT_EQ(events[before + 2].kind, framework::StatusEvent::Kind::Clear);
}

}  // namespace
}  // namespace norvane::imports
