// Identification of registry files by their first five lines, and the lines of each form.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "import_fixture.h"
#include "imports/format_ident.h"
#include "imports/import_figures.h"
#include "imports/record_parsers.h"
#include "platform/number_text.h"

namespace norvane::imports {
namespace {

using testing::ImportTest;

// Each copy brings its own line end, so the number of copies is the number of lines. The cases
// need exact counts, because the answer turns between four lines and five.
std::string times(int n, const std::string& line) {
    std::string out;
    for (int i = 0; i < n; ++i) out += line;
    return out;
}

// One file and its expected answer: the name is printed when the case fails, and the text is the
// whole content, line ends included.
struct IdentCase {
    const char* name;
    std::string text;
    FormatWord word;
};

// All five lines must fit one form. Four good lines are Unknown however well they fit, while a bad
// line in sixth place changes nothing. A header line takes one of the five places, so the good
// lines below it no longer help.
TEST_F(ImportTest, IdentificationNamesTheFormByTheFirstFiveLines) {
    const std::string full = "212,5551234\n";
    const std::string change = "2125551234,2026-01-02 10:11:12,A\n";
    const std::vector<IdentCase> cases{
        {"empty file", "", FormatWord::Unknown},
        {"four full lines", times(4, full), FormatWord::Unknown},
        {"five full lines", times(5, full), FormatWord::FlatFull},
        {"five full lines, the last without a line end", times(4, full) + "212,5551234",
         FormatWord::FlatFull},
        {"full lines with CR LF", times(5, "212,5551234\r\n"), FormatWord::FlatFull},
        {"full file with a header line", "areacode,phone\n" + times(5, full), FormatWord::Unknown},
        {"a blank after the number", times(4, full) + "212,5551234 \n", FormatWord::Unknown},
        {"a bad line after the fifth", times(5, full) + "garbage\n", FormatWord::FlatFull},
        {"five change lines", times(5, change), FormatWord::FlatChg},
        {"a blank after the action", times(4, change) + "2125551234,2026-01-02,A \n",
         FormatWord::Unknown},
        {"five tags",
         "<?xml version=\"1.0\"?>\n<list>\n<ac val=\"212\">\n<ph val=\"5551234\"/>\n"
         "</ac>\n",
         FormatWord::Xml},
        {"tags with trailing blanks", times(5, "<ph val=\"5551234\"/>   \n"), FormatWord::Xml},
        {"five tags, whatever follows", times(5, "<a>\n") + "212,5551234\n", FormatWord::Xml},
        {"an indented tag", times(4, "<a>\n") + " <a>\n", FormatWord::Unknown},
        {"an empty line among tags", times(2, "<a>\n") + "\n" + times(2, "<a>\n"),
         FormatWord::Unknown},
        {"a tag with a comma", times(4, "<a>\n") + "<a b=\"1,2\">\n", FormatWord::Unknown},
        // The full flat test counts characters, not digits; the readers check the digits.
        {"letters in the full form", times(5, "abc,defghij\n"), FormatWord::FlatFull},
        {"one line of 64 KiB and more", std::string(70000, 'x'), FormatWord::Unknown},
    };
    for (const IdentCase& c : cases) {
        auto path = file("ident.txt", c.text);
        // The words are compared as text so that a failure prints their names and not bare enum
        // values.
        EXPECT_EQ(formatWordText(doformatident(path, utilities_)), formatWordText(c.word))
            << c.name;
    }
    // Unknown is a quiet answer: no case above may open a box. Only Failed, tested below, comes
    // with a message.
    EXPECT_TRUE(prompter_.requests().empty());
}

// A missing file and a path that exists but cannot be read as a file both give Failed, with
// different texts. The second call passes the import folder itself, which is why its message names
// "import". The boxes are checked by position, so the order of the two calls matters.
TEST_F(ImportTest, IdentificationOfAFileThatCannotBeReadFailsWithItsMessage) {
    EXPECT_EQ(doformatident(importDir_ / "gone.txt", utilities_), FormatWord::Failed);
    EXPECT_EQ(doformatident(importDir_, utilities_), FormatWord::Failed);
    ASSERT_EQ(prompter_.requests().size(), 2u);
    EXPECT_EQ(boxes()[0],
              "System Error!: Invalid file: gone.txt\rCannot proceed with import process.\r\r"
              "Select a new file...");
    EXPECT_EQ(boxes()[1],
              "System Error!: Unable to open file: import\rFile may be damaged. Cannot proceed "
              "with import process.\r\rSelect a new file...");
    if (geteuid() != 0) {  // root reads any file
        auto locked = file("locked.txt", "212,5551234\n");
        // With mode 0 the file is still there but not readable, so the expected text is the one
        // for opening, not the one for a missing file.
        chmod(locked.c_str(), 0);
        EXPECT_EQ(doformatident(locked, utilities_), FormatWord::Failed);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The text is taken without the box title that boxes() puts in front.
        EXPECT_EQ(prompter_.last().text.rfind("Unable to open file: locked.txt\r", 0), 0u);
    }
}

// Leading zeros belong to the fixed width and vanish in the values: "001,0000012" gives 1 and 12.
// An empty line has its own kind, which lets the full reader pass over it without counting it
// among the lines it reports.
TEST(RecordParsers, FullFlatLinesMustBeThreeDigitsACommaAndSevenDigits) {
    struct Case {
        std::string_view line;
        LineKind kind;
        int areacode;
        std::uint32_t phone;
    };
    for (const Case& c : std::vector<Case>{{"212,5551234", LineKind::Record, 212, 5551234},
                                           {"001,0000012", LineKind::Record, 1, 12},
                                           {"", LineKind::Empty, 0, 0},
                                           {"212,555123", LineKind::Bad, 0, 0},
                                           {"212,5551234 ", LineKind::Bad, 0, 0},
                                           {"21a,5551234", LineKind::Bad, 0, 0},
                                           {"212;5551234", LineKind::Bad, 0, 0},
                                           {"212,555-234", LineKind::Bad, 0, 0}}) {
        int areacode = 0;
        std::uint32_t phone = 0;
        EXPECT_EQ(parseFlatFullLine(c.line, areacode, phone), c.kind) << c.line;
        // The values are compared for records alone; the zeros in the other rows are only fillers.
        if (c.kind == LineKind::Record) {
            EXPECT_EQ(areacode, c.areacode) << c.line;
            EXPECT_EQ(phone, c.phone) << c.line;
        }
    }
}

// The number must have exactly ten digits once quotes and surrounding blanks are gone, so nine and
// eleven are both bad. The date is not checked: "x" passes. A comma inside quotes does not split a
// field, so in the second row the action is still the third field, D. Only the first letter of the
// action counts, and fields after it are ignored.
TEST(RecordParsers, ChangeLinesTakeQuotedFieldsAndCheckTheTenDigits) {
    struct Case {
        std::string_view line;
        LineKind kind;
        // Stays 0 when the third field is absent or empty; such a line is still a record, and the
        // caller has to deal with the missing action.
        char action;
    };
    for (const Case& c : std::vector<Case>{
             {"2125551234,2026-01-02 10:11:12,A", LineKind::Record, 'A'},
             {"\"2125551234\",\"2026-01-02, 10:11\",\"D\"", LineKind::Record, 'D'},
             {"2125551234,2026-01-02,Delete,extra", LineKind::Record, 'D'},
             {" 2125551234 ,x,A", LineKind::Record, 'A'},
             {"2125551234,x", LineKind::Record, 0},
             {"2125551234,x,", LineKind::Record, 0},
             {"", LineKind::Empty, 0},
             {"212555123,x,A", LineKind::Bad, 0},
             {"21255512345,x,A", LineKind::Bad, 0},
             {"212555123a,x,A", LineKind::Bad, 0},
         }) {
        ChangeRow row;
        EXPECT_EQ(parseChangeLine(c.line, row), c.kind) << c.line;
        if (c.kind == LineKind::Record) {
            EXPECT_EQ(row.areacode, 212) << c.line;
            EXPECT_EQ(row.phone, 5551234u) << c.line;
            EXPECT_EQ(row.action, c.action) << c.line;
        }
    }
}

// A marker may stand anywhere in the line, with either kind of quote, and one line may give both
// an area code and a number. A value of the wrong length or with a letter sets bad and leaves its
// own flag unset. Lines with no marker set nothing and are not errors.
TEST(RecordParsers, XmlLinesGiveAreaCodesAndNumbersAfterTheirMarkers) {
    struct Case {
        std::string_view line;
        bool areacode, phone, bad;
    };
    for (const Case& c : std::vector<Case>{
             {"<ac val=\"212\">", true, false, false},
             {"  <ac val='212'>", true, false, false},
             {"<ph val=\"5551234\"/>", false, true, false},
             {"<ac val=\"212\"><ph val=\"5551234\"/></ac>", true, true, false},
             {"</ac>", false, false, false},
             {"<?xml version=\"1.0\"?>", false, false, false},
             {"<ac val=\"21\">", false, false, true},
             {"<ac val=\"2123\">", false, false, true},
             {"<ph val=\"555123x\"/>", false, false, true},
             {"<ph val=\"55512345\"/>", false, false, true},
         }) {
        XmlLine parsed = parseXmlLine(c.line);
        EXPECT_EQ(parsed.hasAreacode, c.areacode) << c.line;
        EXPECT_EQ(parsed.hasPhone, c.phone) << c.line;
        EXPECT_EQ(parsed.bad, c.bad) << c.line;
        if (c.areacode) {
            EXPECT_EQ(parsed.areacode, 212) << c.line;
        }
        if (c.phone) {
            EXPECT_EQ(parsed.phone, 5551234u) << c.line;
        }
    }
}

TEST(ImportFigures, CaptionsShowRatesWithSeparatorsAndMinutesWithTwoDecimals) {
    EXPECT_EQ(platform::groupedNumber(0), "0");
    EXPECT_EQ(platform::groupedNumber(999), "999");
    EXPECT_EQ(platform::groupedNumber(1000), "1,000");
    EXPECT_EQ(platform::groupedNumber(250000000), "250,000,000");
    EXPECT_EQ(platform::groupedNumber(-1234), "-1,234");
    // 1,000,000 records in 2.7 s: the whole seconds are 2.
    EXPECT_EQ(loadingCaption(1'000'000, 4'000'000, 2.7),
              "Loading DNC Data - Avg/Sec: 500,000 Minutes Left: 0.10");
    // During the first second the rate is the records so far.
    EXPECT_EQ(loadingCaption(300, 1000, 0.5), "Loading DNC Data - Avg/Sec: 300 Minutes Left: 0.03");
    // With a rate of 0 there is nothing to divide by, so dashes stand in for the minutes.
    EXPECT_EQ(loadingCaption(0, 1000, 0), "Loading DNC Data - Avg/Sec: 0 Minutes Left: --");
    // The arguments are the records left and the rate: 90,000,000 at 1,000 a second is 90,000
    // seconds, or 1,500 minutes.
    EXPECT_EQ(minutesLeft(90'000'000, 1000), "1,500.00");
    // A negative rest, as when more records come than the total foresaw, shows as zero.
    EXPECT_EQ(minutesLeft(-5, 10), "0.00");
    EXPECT_EQ(postingCaption(12345, 1.0), "Posting DNC Data - Avg/Sec: 12,345");
}

}  // namespace
}  // namespace norvane::imports
