// No-sell zones: marking only area codes with national data, all or none; a mark lost with its
// row when an import empties the area code.
#include <gtest/gtest.h>

#include "import_fixture.h"
#include "program/nosell.h"
#include "scrub/classification.h"
#include "store/data_session.h"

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

TEST_F(NosellTest, OnlyAreaCodesWithNationalDataAreMarkedAndAllOrNone) {
    auto session = std::move(*store::DataSession::open(dataDir()));
    struct Case {
        std::vector<std::string> areacodes;
        bool ok;
    };
    for (const Case& c : {Case{{"212", "999"}, false}, Case{{"21"}, false}, Case{{"2a1"}, false},
                          Case{{"305", "201"}, true}}) {
        EXPECT_EQ(program::setNosell(*session, c.areacodes, true).isOk(), c.ok) << c.areacodes[0];
    }
    EXPECT_EQ(*program::nosellZones(*session), (std::vector<std::string>{"201", "305"}));
    ASSERT_TRUE(program::setNosell(*session, {"305"}, false).isOk());
    EXPECT_EQ(*program::nosellZones(*session), std::vector<std::string>{"201"});
}

// An import that empties an area code deletes its ACSTATS row with the no-sell mark; a later
// import that brings numbers back adds a new row, unmarked: the old mark removes nothing.
TEST_F(ImportTest, ANoSellMarkGoesWithTheRowAnImportDeleted) {
    seedNumbers({"212/5551234", "305/5550001"});
    seedStats({"NDNC|212|1|F|2025-01-01 00:00:00", "NDNC|305|1|F|2025-01-01 00:00:00"});
    auto classified = [&](const char* value) {
        auto session = std::move(*store::DataSession::open(dataDir()));
        auto lists = scrub::ClassificationLists::open(*session);
        EXPECT_TRUE(lists.isOk()) << lists.status().message();
        return std::string(scrub::classifyphone(value, **lists).code);
    };
    {
        auto session = std::move(*store::DataSession::open(dataDir()));
        ASSERT_TRUE(program::setNosell(*session, {"212"}, true).isOk());
    }
    ASSERT_EQ(classified("2125551234"), scrub::code::kNoSellZone);

    ASSERT_EQ(doimport_flatchg(context(), file("gone.txt", "2125551234,2026-01-02 10:00:00,D\n")),
              ReadOutcome::Imported);
    ASSERT_EQ(acstats(), std::vector<std::string>{"NDNC|305|1|F|2025-01-01 00:00:00"});
    ASSERT_EQ(doimport_flatchg(context(), file("back.txt", "2125559999,2026-01-03 10:00:00,A\n")),
              ReadOutcome::Imported);
    EXPECT_EQ(acstats(), (std::vector<std::string>{"NDNC|212|1|F|2026-03-04 05:06:07",
                                                   "NDNC|305|1|F|2025-01-01 00:00:00"}));
    EXPECT_EQ(classified("2125559999"), scrub::code::kNational);
    EXPECT_EQ(classified("2125550000"), scrub::code::kCallable);
    auto session = std::move(*store::DataSession::open(dataDir()));
    EXPECT_TRUE(program::nosellZones(*session)->empty());
}

}  // namespace
}  // namespace norvane::imports
