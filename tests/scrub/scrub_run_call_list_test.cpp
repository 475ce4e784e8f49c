// The scrub as one operation (the wizard's Finish, norvane-cli scrub): the shipped files found
// once, the statistics table read afresh for each run, the report built beside the output.
#include <gtest/gtest.h>

#include "scrub/scrub_call_list.h"
#include "scrub_run_fixture.h"

namespace norvane::scrub {
namespace {

class ScrubCallListTest : public ScrubRunTest {
  protected:
    void SetUp() override {
        ScrubRunTest::SetUp();
        setFields({{"phone", true, true}});
        addRecord({"2125551234"});
        addRecord({"2125559999"});
        auto found = readScrubResources(dir_.path(), {});
        ASSERT_TRUE(found.isOk()) << found.status().message();
        resources_ = std::move(*found);
    }
    Result<ScrubReport> scrub(const ScrubSettings& s) {
        return scrubCallList(*session_, *importfile_, resources_, s, kNow, utilities_);
    }
    static std::int64_t counted(const ScrubReport& report, std::string_view key) {
        const ReportRow* row = report.repttable.find(key);
        return row ? row->count : -1;
    }

    ScrubResources resources_;
    framework::utilities utilities_;
};

TEST_F(ScrubCallListTest, EachRunCountsFromTheFilesCountsAndReportsBesideItsOutput) {
    auto first = scrub(settings(1, OutputOption::AllWithCodes, "first"));
    ASSERT_TRUE(first.isOk()) << first.status().message();
    EXPECT_EQ(counted(*first, "TOTREC"), 2);
    EXPECT_EQ(first->outcome.outputFile, dir_ / "first.csv");
    EXPECT_EQ(first->document.folder, dir_.path().string());
    EXPECT_FALSE(first->document.rows.empty());
    ASSERT_GE(first->document.footer.size(), 2u);
    EXPECT_EQ(first->document.footer.back(), "Output SHA-256: " + first->outcome.outputSha256);

    // A second run over the same list counts the same, not on top of the first.
    auto second = scrub(settings(1, OutputOption::AllWithCodes, "second"));
    ASSERT_TRUE(second.isOk()) << second.status().message();
    EXPECT_EQ(counted(*second, "TOTREC"), 2);
    EXPECT_TRUE(prompter_.requests().empty());
}

TEST_F(ScrubCallListTest, AStatisticsTableSpoiltBeforeTheRunIsShownAndNothingIsWritten) {
    const std::filesystem::path copy = dir_ / "repttable.txt";
    std::filesystem::copy_file(resources_.repttableFile, copy);
    resources_.repttableFile = copy;
    testing::writeFile(copy, "\"TOTREC\",zero,200,\"Records\"\n");
    auto run = scrub(settings(1, OutputOption::AllWithCodes, "never"));
    ASSERT_FALSE(run.isOk());
    ASSERT_EQ(prompter_.requests().size(), 1u);
    EXPECT_EQ(prompter_.last().title, "System Error!");
    EXPECT_EQ(prompter_.last().text, run.status().message());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "never.csv"));
}

TEST_F(ScrubCallListTest, AWorkingFoldersOwnStatisticsTableIsCheckedBeforeAnyWork) {
    // The working folder's copy overrides the shipped one, and a line of it that is not four
    // values stops the work with the line named.
    std::filesystem::create_directories(dir_ / "resources");
    testing::writeFile(dir_ / "resources" / "repttable.txt",
                       "\"TOTREC\",0,200,\"Records\"\n\"BROKEN\",0\n");
    auto found = readScrubResources(dir_.path(), {});
    ASSERT_FALSE(found.isOk());
    EXPECT_EQ(found.status().message(),
              "repttable.txt, line 2: four values are needed, 2 are there");
}

}  // namespace
}  // namespace norvane::scrub
