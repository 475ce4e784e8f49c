#include "formats/writer_text.h"

#include <gtest/gtest.h>

namespace norvane::formats {
namespace {

using namespace std::string_view_literals;

struct EncodeCase {
    std::string_view text;
    CodePage page;
    std::string_view bytes;
    std::size_t replaced;
};

TEST(WriterText, EncodesIntoTheCodePageOfTheFormat) {
    const EncodeCase cases[] = {
        {"plain, \"quoted\"", CodePage::Windows1252, "plain, \"quoted\"", 0},
        {"Jos\xc3\xa9 N\xc3\xba\xc3\xb1"
         "ez",
         CodePage::Windows1252,
         "Jos\xe9 N\xfa\xf1"
         "ez",
         0},
        // The upper Windows-1252 range that is not Latin-1.
        {"O\xe2\x80\x99"
         "Brien \xe2\x80\x94 5 \xe2\x82\xac",
         CodePage::Windows1252,
         "O\x92"
         "Brien \x97 5 \x80",
         0},
        {"\xe2\x98\x83 snow", CodePage::Windows1252, "? snow", 1},
        {"a\0b"sv, CodePage::Windows1252, "a?b", 1},
        {"Jos\xc3\xa9 \xc3\x80 \xc3\x98", CodePage::Lotus850, "Jos\x82 \xb7 \x9d", 0},
        {"O\xe2\x80\x99"
         "Brien 5 \xe2\x82\xac",
         CodePage::Lotus850, "O?Brien 5 ?", 2},
        // Lotus readers take low control bytes as character-set selectors; tab stays.
        {"a\x01"
         "b\tc",
         CodePage::Lotus850, "a?b\tc", 1},
    };
    for (const EncodeCase& c : cases) {
        std::string out;
        EXPECT_EQ(appendEncoded(c.page, c.text, out), c.replaced) << c.text;
        EXPECT_EQ(out, c.bytes) << c.text;
    }
}

TEST(WriterText, ReadsBytesThatAreNotUtf8AsWindows1252) {
    // A Latin-1 byte that was never converted, a lone continuation byte, a truncated sequence,
    // an overlong encoding of '/', and 0x81, which Windows-1252 leaves undefined.
    const std::string text = "caf\xe9 \x80 \xc3 \xc0\xaf \x81";
    std::string utf8;
    EXPECT_EQ(appendUtf8(text, utf8), 1u);
    EXPECT_EQ(utf8, "caf\xc3\xa9 \xe2\x82\xac \xc3\x83 \xc3\x80\xc2\xaf ?");
    std::string legacy;
    EXPECT_EQ(appendEncoded(CodePage::Windows1252, text, legacy), 1u);
    EXPECT_EQ(legacy, "caf\xe9 \x80 \xc3 \xc0\xaf ?");
    EXPECT_EQ(countChars(text), 13u);
}

TEST(WriterText, CountsAndCutsWholeCharacters) {
    const std::string text = "\xc3\xa9t\xc3\xa9 \xe2\x82\xac";  // été €
    EXPECT_EQ(countChars(text), 5u);
    EXPECT_EQ(firstChars(text, 1), "\xc3\xa9");
    EXPECT_EQ(firstChars(text, 3), "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(firstChars(text, 9), text);
}

}  // namespace
}  // namespace norvane::formats
