// No-sell zones: marking only area codes with national data, all or none.
#include <gtest/gtest.h>

#include "import_fixture.h"
#include "shell/nosell.h"

namespace norvane::imports {
namespace {

using testing::ImportTest;

// The base SetUp must run first, because it creates the table that is seeded here. The rows are
// deliberately out of order, so the sorted result below does not simply repeat the seeding order.
class NosellTest : public ImportTest {
  protected:
    void SetUp() override {
        ImportTest::SetUp();
        seedStats({"NDNC|305|5|F|2026-01-01 00:00:00", "NDNC|201|9|F|2026-01-01 00:00:00",
                   "NDNC|212|1|F|2026-01-01 00:00:00"});
    }
};

// One unknown area code rejects the whole call: 212 has data but comes with 999, and it is absent
// from the zones read afterwards. Unmarking 305 then leaves 201 marked.
TEST_F(NosellTest, OnlyAreaCodesWithNationalDataAreMarkedAndAllOrNone) {
    auto session = std::move(*store::DataSession::open(dataDir()));
    struct Case {
        std::vector<std::string> areacodes;
        bool ok;
    };
    for (const Case& c : {Case{{"212", "999"}, false}, Case{{"21"}, false}, Case{{"2a1"}, false},
                          Case{{"305", "201"}, true}}) {
        EXPECT_EQ(shell::setNosell(*session, c.areacodes, true).isOk(), c.ok) << c.areacodes[0];
    }
    EXPECT_EQ(*shell::nosellZones(*session), (std::vector<std::string>{"201", "305"}));
    ASSERT_TRUE(shell::setNosell(*session, {"305"}, false).isOk());
    EXPECT_EQ(*shell::nosellZones(*session), std::vector<std::string>{"201"});
}

}  // namespace
}  // namespace norvane::imports
