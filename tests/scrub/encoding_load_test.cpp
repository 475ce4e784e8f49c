// Call lists in either encoding a list comes in: UTF-8 (with or without its byte order mark) or
// Windows-1252. Positions, widths, the phone-field sample and field names count characters.

#include <gtest/gtest.h>

#include "load_test_fixture.h"
#include "scrub/call_list_loader.h"
#include "scrub/classification.h"
#include "scrub/field_names.h"
#include "scrub/text_lines.h"
#include "temp_dir.h"

namespace norvane::scrub {
namespace {

using testing::Encoded;
using testing::encodings;
using testing::LoadTest;
using testing::Rows;

TEST(TextLinesEncoding, TheWholeTextDecidesEvenWhenItIsCheckedInParts) {
    // The text is checked in parts of 8 MiB: the cases put a character across the first boundary
    // and a lone Windows-1252 byte past it.
    constexpr std::size_t kPart = std::size_t{8} << 20;
    const struct {
        const char* name;
        std::string tail;
        bool fromWindows1252;
    } cases[] = {{"UTF-8 across the boundary", "\xC3\xA9x\n", false},
                 {"three bytes across the boundary", "x\xE2\x82\xAC\n", false},
                 {"Windows-1252 in the second part", "xxxx\xE9\n", true},
                 {"a sequence cut short at the end", "x\xC3", true}};
    for (const auto& c : cases) {
        TextLines lines = TextLines::fromText(std::string(kPart - 1, 'a') + c.tail);
        EXPECT_EQ(lines.fromWindows1252(), c.fromWindows1252) << c.name;
    }
}

class EncodingLoadTest : public LoadTest {};

// The text cut into parts at line ends, at every part size: the parts hold the text whole and
// their lines are the text's lines, a carriage return and line feed never parted, a last line
// without an end kept, a line end at the very end starting no further line.
TEST(TextLinesParts, PartsAtLineEndsHoldTheTextsLinesAtEverySize) {
    const std::string texts[] = {
        "a\r\nbb\r\nccc\r\n", "a\rb\rc", "a\nb\r\n\r\nc\rd\n", "\r\n\r\n", "one line", "x\r", "\n",
        "ab\rcd\n",
    };
    for (const std::string& text : texts) {
        std::vector<std::string_view> whole;
        TextLines::splitText(text, whole);
        EXPECT_EQ(whole, TextLines::fromText(text).lines()) << text;
        for (std::size_t size = 1; size <= text.size() + 1; ++size) {
            std::string joined;
            std::vector<std::string_view> lines;
            for (std::string_view part : TextLines::partsAtLineEnds(text, size)) {
                joined += part;
                TextLines::splitText(part, lines);
            }
            EXPECT_EQ(joined, text) << size;
            EXPECT_EQ(lines, whole) << text << " in parts of " << size;
        }
    }
}

TEST_F(EncodingLoadTest, HeaderNamesFoldAccentsToTheirBaseLetters) {
    const std::string utf8 =
        "T\xC3\xA9l\xC3\xA9phone,Stra\xC3\x9F"
        "e,\xC3\x86gir,\xE2\x82\xAC\r\n"
        "2125551234,x,y,z\r\n";
    const std::string cp1252 =
        "T\xE9l\xE9phone,Stra\xDF"
        "e,\xC6gir,\x80\r\n2125551234,x,y,z\r\n";
    for (const Encoded& e : encodings(utf8, cp1252)) {
        auto path = write("list.csv", e.bytes);
        ASSERT_EQ(doimportlist(*workspace_, "DELIMITED", path, true), LoadResult::Delimited);
        ASSERT_EQ(selectDelimiter(*workspace_, path, DelimiterOption::Comma, {}, true),
                  LoadResult::Select)
            << e.name;
        EXPECT_EQ(fieldNames(), (std::vector<std::string>{"TELEPHONE:100", "STRASSE:100",
                                                          "AEGIR:100", "FIELD4:100"}))
            << e.name;
    }
    // The rule for tables and spreadsheets keeps the letters' case.
    EXPECT_EQ(tableFieldName("", "T\xC3\xA9l\xC3\xA9phone 2", true, 1), "Telephone2");
    EXPECT_EQ(usableFieldName("\xC3\x85ngstr\xC3\xB6m", 1), "Angstrom");
}

TEST_F(EncodingLoadTest, ThePhoneFieldSampleIsTwelveCharacters) {
    // Twelve characters take seven digits ("ÉÉÉÉ 2125551"); twelve bytes would take three.
    WorkTable table("importfile", {{"FIELD1", 100}});
    for (std::string_view v : {"\xC3\x89\xC3\x89\xC3\x89\xC3\x89 2125551234",
                               "\xC3\x89\xC3\x89\xC3\x89\xC3\x89 3055550000"})
        table.appendRow(std::span<const std::string_view>(&v, 1));
    EXPECT_EQ(isphone(&table, "FIELD1"), IsPhoneAnswer{true});
}

}  // namespace
}  // namespace norvane::scrub
