// norvane-cli nosell: listing, marking and clearing no-sell zones, and what it refuses.
#include <gtest/gtest.h>

#include "cli_run.h"
#include "import_fixture.h"

namespace norvane::imports {
namespace {

using testing::ImportTest;

class NosellCliTest : public ImportTest {
  protected:
    void SetUp() override {
        ImportTest::SetUp();
        seedStats({"NDNC|305|5|F|2026-01-01 00:00:00", "NDNC|201|9|F|2026-01-01 00:00:00",
                   "NDNC|212|1|F|2026-01-01 00:00:00"});
    }
    norvane::testing::CliRun cli(const std::vector<std::string>& args) {
        return norvane::testing::runCliIn(dir_.path(), args);
    }
};

TEST_F(NosellCliTest, SetsListsAndRefuses) {
    EXPECT_EQ(cli({"nosell"}).out, "");
    auto set = cli({"nosell", "212", "201", "--on"});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(cli({"nosell"}).out, "201\n212\n");
    auto refused = cli({"nosell", "201", "818", "--off"});
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.err.find("Area code 818 has no national data"), std::string::npos);
    EXPECT_EQ(cli({"nosell"}).out, "201\n212\n");
    EXPECT_EQ(cli({"nosell", "201", "--off"}).status, 0);
    EXPECT_EQ(cli({"nosell"}).out, "212\n");
    for (auto args : {std::vector<std::string>{"nosell", "--on"},
                      {"nosell", "201"},
                      {"nosell", "201", "--on", "--off"}})
        EXPECT_NE(cli(args).status, 0);
}

}  // namespace
}  // namespace norvane::imports
