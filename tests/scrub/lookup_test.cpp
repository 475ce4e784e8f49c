/*
 * Checks the look-up rules without a window, on the database that LookUpTest fills anew for each
 * test. entryValue() turns typed text into a fixed width with blanks for missing digits, and the
 * case table feeds lookUp() text of that form. An area code that is not accepted gives a box and
 * no answer; otherwise the answer comes without a box. The last test covers the notice shown on
 * opening when there are no national numbers.
 */
#include "scrub/lookup.h"

#include <gtest/gtest.h>

#include "framework/recording_ports.h"
#include "lookup_fixture.h"

namespace norvane::scrub {
namespace {

using testing::LookUpTest;

// The width applies once the dash is gone: "555-" leaves three digits and gets four blanks to make
// seven.
TEST(EntryValue, TheDashIsDroppedAndMissingPositionsAreBlanks) {
    EXPECT_EQ(entryValue("555-1234", 7), "5551234");
    EXPECT_EQ(entryValue("555-", 7), "555    ");
    EXPECT_EQ(entryValue("21", 3), "21 ");
    EXPECT_EQ(entryValue("", 3), "   ");
}

TEST_F(LookUpTest, EachNumberGetsTheAnswerOfTheLookUpsOwnRules) {
    struct Case {
        const char* areacode;
        const char* number;
        std::optional<LookUpAnswer> answer;  // nullopt: the area code is refused
    };
    using enum LookUpAnswer;
    // Whether an area code is accepted depends on the national and company lists: 718 passes
    // through its company row alone, 646 fails although the state list holds that very number, and
    // 416 fails because number 42, written 0000042, was deleted with its area.
    const Case cases[] = {
        {"212", "5551234", DoNotCall},  // national
        {"212", "5550001", DoNotCall},  // a state list, exactly as the national one
        {"212", "5552222", DoNotCall},  // company
        {"212", "5559999", Good},       // its company row is deleted
        {"212", "5550002", Good},
        {"718", "5550000", Good},  // area code known only to the company list
        {"718", "5554444", DoNotCall},
        {"646", "5550000", std::nullopt},  // known only to a state list
        {"305", "9999999", Good},          // a no-sell zone is not consulted
        {"305", "5550000", DoNotCall},
        {"416", "0000042", std::nullopt},  // only deleted national numbers
        {"212", "555    ", Good},          // fewer than seven digits
        {"21 ", "5551234", std::nullopt},  // incomplete area code
        {"   ", "       ", std::nullopt},
    };
    framework::ScriptedPrompter prompter;
    framework::ScopedPorts ports({.prompter = &prompter});
    framework::utilities utilities;
    auto session = std::move(*store::DataSession::open(dataDir_));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.areacode) + " " + c.number);
        prompter.clear();
        EXPECT_EQ(lookUp(*session, c.areacode, c.number, utilities), c.answer);
        if (c.answer) {
            EXPECT_TRUE(prompter.requests().empty());
        } else {
            ASSERT_EQ(prompter.requests().size(), 1u);
            EXPECT_EQ(prompter.last().text, kUnknownAreaMessage);
            EXPECT_EQ(prompter.last().title, "Data Entry Error!");
        }
        // All cases share one session, so a table left open by one look-up would show here, after
        // refusals as well as answers.
        for (const char* table : {"DNCDATA", "STATEDNC", "COMPDATA"})
            EXPECT_FALSE(session->isOpen(table)) << table;
    }
}

TEST_F(LookUpTest, TheOpeningNoticeIsShownOnlyWithoutNationalNumbers) {
    framework::ScriptedPrompter prompter;
    framework::ScopedPorts ports({.prompter = &prompter});
    framework::utilities utilities;
    EXPECT_FALSE(lookUpOpeningNotice(dataDir_, utilities));
    EXPECT_TRUE(prompter.requests().empty());

    testing::TempDir empty;
    ASSERT_TRUE(store::dbcbuilder(store::kCreateAll, "norvane", empty / "data").isOk());
    EXPECT_TRUE(lookUpOpeningNotice(empty / "data", utilities));
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_EQ(prompter.last().text,
              "Do-Not-Call Registry data MUST be imported before scrubbing a call list!\r\r"
              "Otherwise, all telephone numbers checked will be invalid.");
    EXPECT_EQ(prompter.last().title, "System Message...");
}

}  // namespace
}  // namespace norvane::scrub
