// The fixed-width page: scrolling, marking fields, the field_definition checks, the layout with
// fillers, and the append by position.

#include <gtest/gtest.h>

#include "load_test_fixture.h"
#include "scrub/call_list_loader.h"
#include "scrub/fixed_width_layout.h"

namespace norvane::scrub {
namespace {

using testing::Rows;
using Layout = std::vector<LayoutColumn>;

// The page belongs to the workspace, so within one test its scroll position outlives a load, while
// its field list starts afresh.
class FixedWidthLayoutTest : public testing::LoadTest {
  protected:
    FixedWidthPage& page() { return workspace_->fixedWidth(); }

    // Writes the same file name each time, so a second load in a test replaces the first file. A
    // failed ASSERT here leaves this helper but not the test that called it.
    void load(const std::string& text) {
        ASSERT_EQ(doimportlist(*workspace_, "FIXED", write("fixed.txt", text), false),
                  LoadResult::Fixed);
    }
    // Defines a field as the command line does, by position.
    bool define(const std::string& name, int start, int length) {
        // False has two causes: no definition is given, as when the start lies past the longest
        // line, or save() refuses the name. Tests tell them apart by the messages.
        auto definition = page().fieldDefinition(start, length);
        return definition && definition->save(name);
    }
};

// The step is the first line's length beyond the 100 characters of the window, divided by 50: (300
// - 100) / 50 = 4 and (120 - 100) / 50 = 0.4. A line shorter than the window gives a negative
// step, and then neither button moves past position 1.
TEST_F(FixedWidthLayoutTest, ScrollingFollowsTheFirstLine) {
    struct Case {
        std::size_t length;
        double step;
        std::vector<int> rightPresses;  // the window's start after each press of Right
        int end;                        // after To end
    };
    // The position keeps its fraction and the window starts at its whole part: with a step of 0.4
    // it goes 1.4, 1.8, 2.2, 2.6, 3.0, so the window starts at 1, 1, 2, 2, 3. To end leads to the
    // length less 99, which is 201 for 300 characters, and never below 1.
    const Case cases[] = {
        {300, 4, {5, 9, 13}, 201},
        {80, -0.4, {1, 1}, 1},
        {100, 0, {1}, 1},
        {120, 0.4, {1, 1, 2, 2, 3}, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string line;
        // The changing letters make a window that is off by one character differ from the expected
        // text.
        for (std::size_t i = 0; i < c.length; ++i) line += static_cast<char>('a' + i % 26);
        load(line + "\nshort\n");
        // Needed because the cases share one page, and the position the last case left would
        // otherwise carry over.
        page().scrollToStart();
        EXPECT_EQ(page().linelength(), c.length);
        EXPECT_DOUBLE_EQ(page().stepvalue(), c.step);
        for (int expected : c.rightPresses) {
            page().scrollRight();
            EXPECT_EQ(page().windowStart(), expected);
        }
        page().scrollToEnd();
        EXPECT_EQ(page().windowStart(), c.end);
        std::string_view window = page().window(1);
        // Lines and positions count from 1, hence the 1 taken off for substr. The window is cut
        // short when the line has fewer than 100 characters.
        EXPECT_EQ(window, std::string_view(line).substr(c.end - 1, 100));
        EXPECT_TRUE(window.ends_with(line.back()));  // the window reaches the line's end
        page().scrollLeft();
        // The fraction counts here too: from 21 a step of 0.4 leads to 20.6, so the window starts
        // at 20. With a step of zero or less Left goes straight to 1.
        EXPECT_EQ(page().windowStart(),
                  c.step > 0 ? std::max(1, static_cast<int>(c.end - c.step)) : 1);
    }
}

TEST_F(FixedWidthLayoutTest, RightStopsOnceTheLastHundredCharactersShow) {
    load(std::string(300, 'x') + "\n");
    // With a step of 4, fifty presses lead from 1 to 201, where characters 201 to 300 fill the
    // window. The ten further presses must change nothing.
    for (int i = 0; i < 60; ++i) page().scrollRight();
    EXPECT_EQ(page().currleft(), 201);
    EXPECT_EQ(page().window(1).size(), 100u);
    // A later, shorter file keeps the scroll position; Left then returns to the start.
    load(std::string(80, 'y') + "\n");
    EXPECT_EQ(page().windowStart(), 201);
    // Position 201 lies past the 80 characters of the new line, so the window is empty text rather
    // than an error.
    EXPECT_EQ(page().window(1), "");
    page().scrollLeft();
    EXPECT_EQ(page().windowStart(), 1);
}

// The page holds all 150 lines while the list box is given the first 100. Lines are selected by
// number from 1, and their line ends are not part of the text shown. Once the lines are dropped
// the list is empty.
TEST_F(FixedWidthLayoutTest, TheListShowsTheFirstHundredLinesAndTheClickedOne) {
    std::string text;
    for (int i = 1; i <= 150; ++i) text += "line " + std::to_string(i) + "\r\n";
    load(text);
    EXPECT_EQ(page().lines().size(), 150u);
    auto entries = page().updatelistbox();
    ASSERT_EQ(entries.size(), 100u);
    EXPECT_EQ(entries[99], "line 100");
    page().selectLine(3);
    EXPECT_EQ(page().selectionBox(), "line 3");
    page().dropLines();
    EXPECT_TRUE(page().updatelistbox().empty());
}

// A mark is an offset from 0 within the window plus a length, and the field's start counts from 1
// in the line: window start 11 plus offset 2 gives 13. A mark of length 0 gives no definition,
// just the message.
TEST_F(FixedWidthLayoutTest, MarkedCharactersStartFromTheWindowsWholePosition) {
    load(std::string(350, 'x') + "\n");  // a step of 5
    page().scrollRight();
    page().scrollRight();
    EXPECT_EQ(page().windowStart(), 11);
    EXPECT_FALSE(page().addField(0, 0).has_value());
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"DATAERROR: You must select some text in order to define a "
                                        "field..."}));
    auto definition = page().addField(2, 5);  // characters 3 to 7 of the window
    ASSERT_TRUE(definition.has_value());
    EXPECT_EQ(definition->start(), 13);
    EXPECT_EQ(definition->length(), 5);
    EXPECT_EQ(definition->proposedName(), "FIELD1");
    EXPECT_TRUE(definition->save("FIELD1"));
    EXPECT_EQ(page().fields(), (std::vector<DefinedField>{{"FIELD1", 13, 5}}));
    // The proposed name moves on once a field has been saved: FIELD1 is taken, so FIELD2 is
    // offered.
    EXPECT_EQ(page().addField(0, 1)->proposedName(), "FIELD2");
    // Pads on the left to four places; a longer number is kept whole.
    EXPECT_EQ(fourPlaces(15), "  15");
    EXPECT_EQ(fourPlaces(12345), "12345");
}

TEST_F(FixedWidthLayoutTest, FieldDefinitionChecksNames) {
    load("xxxx\n");
    // Typed text is put in capitals and cut to 20 characters, spaces included; "PHONE NUMBER ONE
    // TWO" is exactly 20. Spaces pass here and are refused later by save().
    EXPECT_EQ(FieldDefinition::typed("phone number one two three"), "PHONE NUMBER ONE TWO");
    // FIELD10 is defined before FIELD1 so that a check for a taken name must compare whole names;
    // a search for the beginning of a name would refuse FIELD1.
    ASSERT_TRUE(define("FIELD10", 1, 1));
    ASSERT_TRUE(define("FIELD2", 2, 1));
    EXPECT_TRUE(define(" FIELD1 ", 3, 1));  // trimmed; FIELD10 does not take it
    EXPECT_EQ(page().fields().back().name, "FIELD1");
    EXPECT_FALSE(define("FIELD2", 4, 1));
    EXPECT_FALSE(define("TWO WORDS", 4, 1));
    EXPECT_FALSE(define("E-MAIL", 4, 1));
    EXPECT_EQ(messages(),
              (std::vector<std::string>{
                  "FATALERROR: You have entered a field name that already exists. Please "
                  "Re-Enter!",
                  "DATAERROR: Invalid characters were found in the field name!\rDo not use "
                  "spaces or characters other than letters and numbers.\r\rPlease enter a new "
                  "field name...",
                  "DATAERROR: Invalid characters were found in the field name!\rDo not use "
                  "spaces or characters other than letters and numbers.\r\rPlease enter a new "
                  "field name..."}));
    // The three refused names left nothing behind in the field list.
    EXPECT_EQ(page().fields().size(), 3u);
}

TEST_F(FixedWidthLayoutTest, RemoveFieldAsksFirst) {
    load("x\n");
    ASSERT_TRUE(define("NAME", 1, 1));
    EXPECT_TRUE(page().nextEnabled());
    // With nothing selected the user is told so and no question is asked, so the answers set below
    // are still both there for the two real attempts.
    EXPECT_FALSE(page().removeField(std::nullopt));
    // Taken in order: No keeps the field and Yes removes it. With the last field gone, both Next
    // and Remove are disabled.
    prompter_.answers() = {framework::box::kAnswerNo, framework::box::kAnswerYes};
    EXPECT_FALSE(page().removeField(0));
    EXPECT_TRUE(page().removeField(0));
    EXPECT_FALSE(page().nextEnabled());
    EXPECT_FALSE(page().removeEnabled());
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"SYSINFO: You must first select an item to delete...",
                                        "BIGQUESTION: Are you sure you want to delete NAME",
                                        "BIGQUESTION: Are you sure you want to delete NAME"}));
}

// Fields are put in order of their start, and the characters no field covers become fillers, up to
// the end of the first line. The flag at the end of a column marks a filler.
TEST_F(FixedWidthLayoutTest, LayoutPutsFillersBetweenAndAfterTheFields) {
    struct Case {
        const char* what;
        std::vector<DefinedField> fields;
        std::size_t lineLength;
        Layout layout;
    };
    // A filler holds at most 100 characters, so a gap of 250 becomes 100, 100 and 50. After
    // overlapping fields the gap starts past the furthest end: WHOLE ends at 10, so the filler
    // starts at 11 although PART ends at 6. Filler names avoid field names whatever the case, so
    // FILLER1 pushes the numbering on to filler2. A field past the first line's end gets a filler
    // before it but none after it.
    const Case cases[] = {
        {"fields in any order, filler to the end of the first line",
         {{"B", 21, 10}, {"A", 1, 10}},
         40,
         {{"A", 1, 10, false},
          {"filler1", 11, 10, true},
          {"B", 21, 10, false},
          {"filler2", 31, 10, true}}},
        {"adjacent fields, whichever first",
         {{"B", 11, 10}, {"A", 1, 10}},
         20,
         {{"A", 1, 10, false}, {"B", 11, 10, false}}},
        {"a gap of 250 characters",
         {{"A", 251, 5}},
         255,
         {{"filler1", 1, 100, true},
          {"filler2", 101, 100, true},
          {"filler3", 201, 50, true},
          {"A", 251, 5, false}}},
        {"overlapping fields each take their own characters",
         {{"WHOLE", 1, 10}, {"PART", 4, 3}, {"NEXT", 15, 2}},
         16,
         {{"WHOLE", 1, 10, false},
          {"PART", 4, 3, false},
          {"filler1", 11, 4, true},
          {"NEXT", 15, 2, false}}},
        {"a field named like a filler",
         {{"FILLER1", 3, 2}},
         6,
         {{"filler2", 1, 2, true}, {"FILLER1", 3, 2, false}, {"filler3", 5, 2, true}}},
        {"a field beyond the first line",
         {{"A", 5, 2}},
         2,
         {{"filler1", 1, 4, true}, {"A", 5, 2, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fixedWidthLayout(c.fields, c.lineLength), c.layout);
    }
}

TEST_F(FixedWidthLayoutTest, NextWritesTheFieldListAndAppendsEveryLineByPosition) {
    // The first line sets the layout at 24 characters. The others are a line that stops inside the
    // phone number, an empty one, and one that runs on past the layout with EXTRA.
    load("Smith     2125551234NY  \r\nJones     212555\n\nLonger    2125550000NJxxEXTRA\n");
    ASSERT_TRUE(define("PHONE", 11, 10));
    ASSERT_TRUE(define("NAME", 1, 10));
    // Accepted as typed; Next turns the empty name into FIELD3, after its place in the list, and
    // 2ND into Z2ND. Both fields start at 21, so both take the N of the state.
    ASSERT_TRUE(define("", 21, 2));     // an empty name
    ASSERT_TRUE(define("2ND", 21, 1));  // a leading digit
    EXPECT_EQ(page().next(*workspace_), LoadResult::Select);
    std::vector<FieldRow> rows = fieldRows();
    ASSERT_EQ(rows.size(), 4u);
    // The field list keeps the order in which the fields were defined, while the table's columns
    // below follow their positions in the line.
    EXPECT_EQ(fieldNames(),
              (std::vector<std::string>{"PHONE:10", "NAME:10", "FIELD3:2", "Z2ND:1"}));
    for (const FieldRow& row : rows) {
        EXPECT_TRUE(row.exportflag);
        EXPECT_FALSE(row.scrubflag);
    }
    const WorkTable& importfile = *workspace_->table(kImportfile);
    std::vector<std::string> columns;
    for (const WorkColumn& column : importfile.columns())
        columns.push_back(column.name + ":" + std::to_string(column.width));
    // The defined fields end at character 22, so characters 23 and 24 of the first line make the
    // one filler.
    EXPECT_EQ(columns,
              (std::vector<std::string>{"NAME:10", "PHONE:10", "FIELD3:2", "Z2ND:1", "filler1:2"}));
    // A short line leaves its last columns blank; no line is a header; characters beyond the
    // first line's length are not loaded.
    EXPECT_EQ(visible(), (Rows{{"Smith", "2125551234", "NY", "N", ""},
                               {"Jones", "212555", "", "", ""},
                               {"", "", "", "", ""},
                               {"Longer", "2125550000", "NJ", "N", "xx"}}));
}

// A list of many megabytes is made in parts of its text on several threads: every line is a
// record in its place whatever its line end, and page 3, shown again, still has every line.
TEST_F(FixedWidthLayoutTest, ALongListKeepsEveryLineInItsPlaceAcrossItsParts) {
    const char* const ends[] = {"\r\n", "\n", "\r"};
    std::string text;
    constexpr std::size_t kLines = 200'000;  // about 12 MB
    for (std::size_t i = 0; i < kLines; ++i)
        text +=
            "N" + std::to_string(1'000'000 + i) + std::string(50, i % 2 ? 'x' : 'y') + ends[i % 3];
    load(text);
    ASSERT_TRUE(define("ID", 2, 7));
    // The last two of the 58 characters: a line end taken as text, or a line cut in the wrong
    // place, would show up here.
    ASSERT_TRUE(define("TAIL", 57, 2));
    ASSERT_EQ(page().next(*workspace_), LoadResult::Select);
    const WorkTable& importfile = *workspace_->table(kImportfile);
    ASSERT_EQ(importfile.rowCount(), kLines);
    const int id = importfile.columnIndex("ID");
    const int tail = importfile.columnIndex("TAIL");
    // Checked before the loop, since a negative index cast to std::size_t would become a huge one.
    ASSERT_TRUE(id >= 0 && tail >= 0);
    for (std::size_t i = 0; i < kLines; ++i) {
        ASSERT_EQ(importfile.value(i, std::size_t(id)), std::to_string(1'000'000 + i)) << i;
        ASSERT_EQ(importfile.value(i, std::size_t(tail)), std::string(2, i % 2 ? 'x' : 'y')) << i;
    }
    // Making the table must not use up the page's lines. The last line has an odd index, hence its
    // x.
    ASSERT_EQ(page().lines().size(), kLines);
    EXPECT_EQ(page().lines().back(),
              "N" + std::to_string(1'000'000 + kLines - 1) + std::string(50, 'x'));
}

// An empty file loads as a fixed-width list and gives a page without lines. Since no field can be
// defined on it, Next returns an error and leaves both the field list and the table empty.
TEST_F(FixedWidthLayoutTest, AnEmptyFileGivesAnEmptyPage) {
    load("");
    EXPECT_EQ(page().linelength(), 0u);
    EXPECT_TRUE(page().updatelistbox().empty());
    EXPECT_EQ(page().selectionBox(), "");
    // No line holds a character for a field to start at.
    EXPECT_FALSE(define("A", 1, 1));
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "DATAERROR: A field cannot start at position 1: it starts past the "
                              "end of the longest line of the file (0 characters)."}));
    EXPECT_EQ(page().next(*workspace_), LoadResult::Error);
    EXPECT_TRUE(fieldNames().empty());
    EXPECT_TRUE(visible().empty());
}

// Field positions belong to the file they were marked in, so loading another one clears them. A
// file that is not there is reported as not opened.
TEST_F(FixedWidthLayoutTest, ANewLoadStartsAnEmptyFieldList) {
    load("abc\n");
    ASSERT_TRUE(define("A", 1, 1));
    load("def\n");
    EXPECT_TRUE(page().fields().empty());
    EXPECT_EQ(doimportlist(*workspace_, "FIXED", dir_ / "missing.txt", false),
              LoadResult::NotOpened);
}

}  // namespace
}  // namespace norvane::scrub
