#include "platform/text.h"

#include <gtest/gtest.h>

namespace norvane::platform {
namespace {

using namespace std::string_view_literals;

TEST(TextHelpers, TrimRemovesOnlyTheNamedBlanksAtEachEnd) {
    struct Case {
        std::string_view text, blanks, left, right, both;
    };
    const Case cases[] = {
        {"  a b  ", " ", "a b  ", "  a b", "a b"},
        {"", " ", "", "", ""},
        {"   ", " ", "", "", ""},
        {"\ta\t", " ", "\ta\t", "\ta\t", "\ta\t"},  // a tab is no blank unless named
        {" \ta\t ", " \t", "a\t ", " \ta", "a"},
        {"\0 NAME \0\0"sv, " \0"sv, "NAME \0\0"sv, "\0 NAME"sv, "NAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
        EXPECT_EQ(trimLeft(c.text, c.blanks), c.left);
        EXPECT_EQ(trimRight(c.text, c.blanks), c.right);
        EXPECT_EQ(trim(c.text, c.blanks), c.both);
        for (std::string_view part :
             {trimLeft(c.text, c.blanks), trimRight(c.text, c.blanks), trim(c.text, c.blanks)}) {
            EXPECT_GE(part.data(), c.text.data());  // a part of the text, even when empty
            EXPECT_LE(part.data() + part.size(), c.text.data() + c.text.size());
        }
    }
    EXPECT_EQ(trim("  x  "), "x");  // a space by default
}

TEST(TextHelpers, CaseChangesTouchAsciiLettersAlone) {
    const std::string mixed = "Zip 9 t\xC3\xA9l\xC3\x89";  // "Zip 9 télÉ" in UTF-8
    EXPECT_EQ(upper(mixed), "ZIP 9 T\xC3\xA9L\xC3\x89");
    EXPECT_EQ(lower(mixed), "zip 9 t\xC3\xA9l\xC3\x89");
    EXPECT_EQ(capitalized("dNCDATA"), "Dncdata");
    EXPECT_EQ(capitalized(""), "");
    EXPECT_EQ(upper('q'), 'Q');
    EXPECT_EQ(lower('\xC3'), '\xC3');
}

TEST(TextHelpers, EqualsNoCaseFoldsAsciiOnly) {
    EXPECT_TRUE(equalsNoCase("AreaCode", "AREACODE"));
    EXPECT_TRUE(equalsNoCase("", ""));
    EXPECT_FALSE(equalsNoCase("AREA", "AREACODE"));
    EXPECT_FALSE(equalsNoCase("\xC3\xA9", "\xC3\x89"));  // é and É differ beyond ASCII
}

TEST(TextHelpers, PluralTakesTheOneWordForOneOnly) {
    struct Case {
        long long count;
        const char* expected;
    } cases[] = {{0, "rows"}, {1, "row"}, {2, "rows"}, {-1, "row"}, {11, "rows"}, {21, "rows"}};
    for (const Case& c : cases) EXPECT_EQ(plural(c.count, "row", "rows"), c.expected) << c.count;
}

}  // namespace
}  // namespace norvane::platform
