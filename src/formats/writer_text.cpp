/*
 * Text is converted to 8-bit code pages or UTF-8 and measured in characters. The loops of
 * appendEncoded, appendUtf8 and countChars alternate two steps: plainPrefix measures a run of
 * bytes that need no decoding, then nextChar decodes the character that ended the run. Each round
 * consumes at least one byte, so malformed input cannot stall them. No state is kept between
 * calls, and converted text goes to the end of the caller's string.
 */
#include "formats/writer_text.h"

#include "formats/code_pages.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace norvane::formats {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// A control byte that Lotus readers take as a character-set selector.
bool isLotusControl(char32_t c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// The byte of `c` in `page`, or -1 when it has none.
int byteOf(CodePage page, char32_t c) {
    // NUL is refused first, since it would pass the ASCII test below and be written as itself.
    if (c == 0) return -1;
    if (c < 0x80) {
        if (page == CodePage::Lotus850 && isLotusControl(c)) return -1;
        return static_cast<int>(c);
    }
    if (page == CodePage::Windows1252) {
        // The upper half of Windows-1252 from 0xA0 is Latin-1 itself; the C1 controls it has none.
        if (c >= 0xA0 && c <= 0xFF) return static_cast<int>(c);
        if (c < 0xA0) return -1;
    }
    // The tables hold 16-bit units, so a larger value cannot match. They cover the upper half
    // only: the entry at index i belongs to byte 0x80 + i.
    if (c > 0xFFFF) return -1;
    const char16_t* high = page == CodePage::Windows1252 ? kCp1252 : kCp850;
    for (std::size_t i = 0; i < 128; ++i) {
        if (high[i] == c) return static_cast<int>(0x80 + i);
    }
    return -1;
}

}  // namespace

// `pos` must be below text.size(), because the lead byte is read without a check.
char32_t nextChar(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    }
    // Length 0 means the byte cannot lead a sequence. The size test keeps a sequence cut off by
    // the end of the text from being read past it. For E2 82 AC, `c` goes from 0x2 to 0x82 to
    // 0x20AC.
    bool valid = length > 0 && pos + length <= text.size();
    for (std::size_t i = 1; valid && i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        valid = isContinuation(next);
        c = (c << 6) | (next & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80. Surrogates are no
    // characters either.
    valid = valid && c >= minimum && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    if (!valid) {
        // Not UTF-8: the byte is taken as Windows-1252 text that was never converted.
        ++pos;
        // Only the lead byte was consumed, so the bytes after it are read afresh: E9 74 gives
        // U+00E9, then 't'.
        const char16_t legacy = windows1252Defined(lead);
        return legacy != 0 ? legacy : kReplacement;
    }
    pos += length;
    return c;
}

std::size_t plainPrefix(std::string_view text) {
    // Eight bytes at a time: a word is plain when no byte has its top bit set and none is 0.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    const char* const begin = text.data();
    const char* p = begin;
    const char* const end = begin + text.size();
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        // Subtracting 1 from a zero byte sets its top bit. The test only tells that some byte in
        // the word ends the run; the loop below finds which, as 0 - 1u wraps to a huge value and
        // 0x80 - 1 is not below 0x7F.
        if (((word | ((word - kOnes) & ~word)) & kHighs) != 0) break;
    }
    while (p < end && static_cast<unsigned char>(*p) - 1u < 0x7Fu) ++p;
    return static_cast<std::size_t>(p - begin);
}

std::size_t appendEncoded(CodePage page, std::string_view text, std::string& out) {
    std::size_t replaced = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Runs of bytes that stand for themselves are copied whole.
        std::size_t run = plainPrefix(text.substr(pos));
        if (page == CodePage::Lotus850) {
            std::size_t i = 0;
            while (i < run && !isLotusControl(static_cast<unsigned char>(text[pos + i]))) ++i;
            // The run ends before the control byte, which then goes through byteOf and becomes
            // '?'.
            run = i;
        }
        out.append(text.data() + pos, run);
        pos += run;
        if (pos == text.size()) break;
        const int byte = byteOf(page, nextChar(text, pos));
        if (byte < 0) {
            out += '?';
            ++replaced;
        } else {
            out += static_cast<char>(byte);
        }
    }
    return replaced;
}

std::size_t appendUtf8(std::string_view text, std::string& out) {
    std::size_t replaced = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t run = plainPrefix(text.substr(pos));
        out.append(text.data() + pos, run);
        pos += run;
        if (pos == text.size()) break;
        const char32_t c = nextChar(text, pos);
        // A U+FFFD already present in the input is replaced and counted too.
        if (c == 0 || c == kReplacement) {
            out += '?';
            ++replaced;
        } else {
            appendUtf8(out, c);
        }
    }
    return replaced;
}

std::size_t appendText(TextEncoding encoding, std::string_view text, std::string& out) {
    return encoding == TextEncoding::Utf8 ? appendUtf8(text, out)
                                          : appendEncoded(CodePage::Windows1252, text, out);
}

std::size_t countChars(std::string_view text) {
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t run = plainPrefix(text.substr(pos));
        count += run;
        pos += run;
        if (pos == text.size()) break;
        // After a plain run, a byte below 0x80 can only be NUL, which counts as one character.
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
        } else {
            nextChar(text, pos);
        }
        ++count;
    }
    return count;
}

// Stepping by whole characters never splits a sequence. The result points into the storage of
// `text`.
std::string_view firstChars(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < text.size(); ++n) nextChar(text, pos);
    return text.substr(0, pos);
}

}  // namespace norvane::formats
