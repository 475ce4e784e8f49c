// norvane-cli lookup: its exit status and output tell the look-up's answer.
#include <gtest/gtest.h>

#include "cli_run.h"
#include "cli_store.h"
#include "lookup_fixture.h"
#include "scrub/lookup.h"

namespace norvane::scrub {
namespace {

using testing::LookUpTest;

// The working folder on the store of each engine.
class LookUpCommand : public ::testing::TestWithParam<store::Engine> {
  protected:
    void SetUp() override {
        testing::pointAtStore(dir.path(), store_);
        ASSERT_EQ(testing::runCliIn(dir.path(), {"init"}).status, 0);
        LookUpTest::fillLists(dir / "data");
    }
    testing::TestStore store_{GetParam()};
    testing::TempDir dir;
};

TEST_P(LookUpCommand, ExitStatusAndOutputTellTheAnswer) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;  // a part of standard error
    };
    const Case cases[] = {
        {{"lookup", "212", "5551234"}, 1, "DO NOT CALL!\n", ""},
        {{"lookup", "212", "555-0002"}, 0, "Good Number!\n", ""},
        {{"lookup", "718", "5550000"}, 0, "Good Number!\n", ""},
        {{"lookup", "212", "555"}, 0, "Good Number!\n", ""},
        {{"lookup", "646", "5550000"}, 2, "", std::string(kUnknownAreaMessage)},
        {{"lookup", "2125", "5551234"}, 2, "", "AREACODE"},
        {{"lookup", "212", "55a1234"}, 2, "", "NUMBER"},
        {{"lookup", "212"}, 2, "", "lookup AREACODE NUMBER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + (c.args.size() > 2 ? c.args[2] : ""));
        auto run = testing::runCliIn(dir.path(), c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), c.out);  // the calling hours follow
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

TEST_P(LookUpCommand, ShowsTheNumbersLocalTimeAndCallingHours) {
    auto closed =
        testing::runCliIn(dir.path(), {"lookup", "212", "5551234", "--at", "2026-03-09T01:00:00Z"});
    EXPECT_EQ(closed.status, 1) << closed.err;
    const std::string head =
        "DO NOT CALL!\n"
        "Local time: Sunday 03/08/2026 09:00 PM EDT (America/New_York)\n"
        "Calling not allowed until 03/09/2026 ";
    EXPECT_EQ(closed.out.substr(0, head.size()), head) << closed.out;
    EXPECT_NE(closed.out.find("\nClosed by country US: Sunday calls 08:00-21:00; 21:00 in "
                              "America/New_York"),
              std::string::npos)
        << closed.out;
    auto open = testing::runCliIn(dir.path(),
                                  {"lookup", "212", "555-0002", "--at", "2026-03-09T00:59:59Z"});
    EXPECT_EQ(open.status, 0) << open.err;
    EXPECT_EQ(open.out,
              "Good Number!\n"
              "Local time: Sunday 03/08/2026 08:59 PM EDT (America/New_York)\n"
              "Calling allowed now\n");
}

INSTANTIATE_TEST_SUITE_P(Engines, LookUpCommand, ::testing::ValuesIn(testing::engines()),
                         testing::engineTestName);

}  // namespace
}  // namespace norvane::scrub
