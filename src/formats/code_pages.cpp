/*
 * Turns single-byte text into Unicode and writes it as UTF-8, tells UTF-8 input from Windows-1252,
 * and reduces Latin letters to ASCII. The three tables share one layout, the byte minus 0x80 as
 * index, so bytes below 0x80 must be handled before a lookup. To import text, isUtf8Text() decides
 * for the whole of it and appendWindows1252AsUtf8() converts what is not UTF-8, passing its
 * non-ASCII bytes through kCp1252 and appendUtf8(). The functions keep no state between calls, and
 * the tables are constant.
 */
#include "formats/code_pages.h"

#include <cstring>
#include <iterator>

namespace norvane::formats {
namespace {

// Takes the place of a value that UTF-8 cannot carry; being below 0x10000, it goes out as the
// three bytes EF BF BD.
constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

// Entries from index 0x20 (byte 0xA0) up equal their byte, and windows1252Defined() relies on this
// layout. No entry is 0, which leaves 0 free to mean "undefined" there.
extern const char16_t kCp1252[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
    0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB,
    0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3,
    0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
    0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// No byte keeps its own number as a rule here: 0x80 gives U+00C7 and 0xFF gives U+00A0.
extern const char16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Agrees with kCp850 for bytes 0x80 to 0x9A and first differs at 0x9B, U+00A2 here against U+00F8
// there, so a mix-up of the two can go unnoticed in text with few accents.
extern const char16_t kCp437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The byte must be 0x80 or higher, since a lower one would give a negative index. For example,
// 0x80 gives U+20AC, 0x81 finds its own number in the table and gives 0, and 0xA9 also finds its
// own number but is returned because it is not below 0xA0.
char16_t windows1252Defined(unsigned char byte) {
    const char16_t c = kCp1252[byte - 0x80];
    // Below 0xA0 only the undefined bytes map to themselves (from 0xA0 up every byte does).
    return byte < 0xA0 && c == byte ? 0 : c;
}

// Picks the shortest form by range, then puts the top bits in the lead byte and six bits in each
// byte after it. U+20AC takes three bytes: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C, that is E2 82
// AC.
void appendUtf8(std::string& out, char32_t cp) {
    // Must come before the range tests, so that the replacement is itself encoded by the branches
    // below.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        // With cp at most 0x10FFFF here, cp >> 18 is at most 4 and the lead byte never passes
        // 0xF4.
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Keeps p at the start of a character at the top of the loop, and stops at the first malformed
// sequence. Empty input is valid.
bool isValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        // Eight ASCII bytes at a time.
        if (end - p >= 8) {
            std::uint64_t word;
            // Copied rather than read through a cast pointer, because p may have any alignment.
            // The mask is the same in every byte, so byte order does not matter.
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080u) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        std::size_t length = 0;
        char32_t c = 0;
        char32_t minimum = 0;
        // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
        // Continuation bytes (0x80 to 0xBF) and leads above 0xF4 end in the last branch.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, c = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, c = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        // Rejects a sequence cut off by the end of the text, and must precede the loop, which
        // reads p[1] to p[length - 1].
        if (static_cast<std::size_t>(end - p) < length) return false;
        for (std::size_t i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            c = (c << 6) | (p[i] & 0x3F);
        }
        // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below its minimum of
        // 0x800, ED A0 80 to the surrogate 0xD800, and F4 90 80 80 to 0x110000.
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        p += length;
    }
    return true;
}

bool isUtf8Text(std::string_view bytes) {
    // The byte order mark decides alone, so malformed bytes after it do not change the answer.
    // Plain ASCII and empty text count as UTF-8 too.
    return bytes.starts_with("\xEF\xBB\xBF") || isValidUtf8(bytes);
}

// Copies runs of ASCII whole and converts the single byte that ends each run. "a", 0x80, "b"
// becomes "a", E2 82 AC, "b".
void appendWindows1252AsUtf8(std::string& out, std::string_view bytes) {
    // An estimate only: a converted byte grows to two or three, and the string still grows by
    // itself if an eighth more is too little.
    out.reserve(out.size() + bytes.size() + bytes.size() / 8);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t run = pos;
        while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80) ++run;
        out.append(bytes.data() + pos, run - pos);
        // The text ended in ASCII, so there is no byte at run to convert.
        if (run == bytes.size()) break;
        // The cast keeps the index right where char is signed and such a byte would be negative.
        appendUtf8(out, kCp1252[static_cast<unsigned char>(bytes[run]) - 0x80]);
        pos = run + 1;
    }
}

// The views returned point into static storage, so they stay valid after the call.
std::string_view latinBaseLetters(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        static constexpr std::string_view kAscii =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        // The test above admits only the two letter ranges, so c <= 'Z' is enough to tell
        // capitals: 'C' gives index 2, 'c' gives 26 + 2 = 28.
        return kAscii.substr(c <= 'Z' ? c - 'A' : 26 + (c - 'a'), 1);
    }
    // U+00C0 to U+017F, Latin-1's letters and Latin Extended-A, one entry each ("" for the
    // multiplication and division signs); then the letters Windows-1252 adds from elsewhere.
    static constexpr const char* kLatin[] = {
        "A",
        "A",
        "A",
        "A",
        "A",
        "A",
        "AE",
        "C",
        "E",
        "E",
        "E",
        "E",
        "I",
        "I",
        "I",
        "I",
        "D",
        "N",
        "O",
        "O",
        "O",
        "O",
        "O",
        "",
        "O",
        "U",
        "U",
        "U",
        "U",
        "Y",
        "TH",
        "ss",
        "a",
        "a",
        "a",
        "a",
        "a",
        "a",
        "ae",
        "c",
        "e",
        "e",
        "e",
        "e",
        "i",
        "i",
        "i",
        "i",
        "d",
        "n",
        "o",
        "o",
        "o",
        "o",
        "o",
        "",
        "o",
        "u",
        "u",
        "u",
        "u",
        "y",
        "th",
        "y",
        // U+0100
        "A",
        "a",
        "A",
        "a",
        "A",
        "a",
        "C",
        "c",
        "C",
        "c",
        "C",
        "c",
        "C",
        "c",
        "D",
        "d",
        "D",
        "d",
        "E",
        "e",
        "E",
        "e",
        "E",
        "e",
        "E",
        "e",
        "E",
        "e",
        "G",
        "g",
        "G",
        "g",
        "G",
        "g",
        "G",
        "g",
        "H",
        "h",
        "H",
        "h",
        "I",
        "i",
        "I",
        "i",
        "I",
        "i",
        "I",
        "i",
        "I",
        "i",
        "IJ",
        "ij",
        "J",
        "j",
        "K",
        "k",
        "k",
        "L",
        "l",
        "L",
        "l",
        "L",
        "l",
        "L",
        "l",
        "L",
        "l",
        "N",
        "n",
        "N",
        "n",
        "N",
        "n",
        "n",
        "N",
        "n",
        "O",
        "o",
        "O",
        "o",
        "O",
        "o",
        "OE",
        "oe",
        "R",
        "r",
        "R",
        "r",
        "R",
        "r",
        "S",
        "s",
        "S",
        "s",
        "S",
        "s",
        "S",
        "s",
        "T",
        "t",
        "T",
        "t",
        "T",
        "t",
        "U",
        "u",
        "U",
        "u",
        "U",
        "u",
        "U",
        "u",
        "U",
        "u",
        "U",
        "u",
        "W",
        "w",
        "Y",
        "y",
        "Y",
        "Z",
        "z",
        "Z",
        "z",
        "Z",
        "z",
        "s",
    };
    // The lookup goes by position, so a row lost or added would shift the letters after it. This
    // catches a wrong count (192 are needed), but not two rows swapped.
    static_assert(std::size(kLatin) == 0x180 - 0xC0);
    // U+00E9 gives index 0x29 and so "e".
    if (c >= 0xC0 && c < 0x180) return kLatin[c - 0xC0];
    // Byte 0x83 of Windows-1252, which lies past the table's end at U+017F.
    if (c == 0x0192) return "f";
    return {};
}

}  // namespace norvane::formats
