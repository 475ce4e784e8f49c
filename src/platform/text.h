#pragma once
// Small text helpers shared by every layer: blanks trimmed, ASCII letters upper- or lower-cased,
// names compared without regard to case, characters counted.
//
// Case changes touch the ASCII letters a-z and A-Z alone; every other byte, and so every byte of a
// UTF-8 sequence, is kept as it is. Trimming works on bytes: `blanks` names the bytes that count as
// blank (a single space unless the caller names others).

#include <cstddef>
#include <string>
#include <string_view>

namespace norvane::platform {

inline constexpr std::string_view kSpace = " ";

// The text without the leading, the trailing, or both leading and trailing bytes of `blanks`: a
// part of `text`, so an all-blank text gives an empty view into it (never a null one, which a
// bound SQL value would take for NULL).
std::string_view trimLeft(std::string_view text, std::string_view blanks = kSpace);
std::string_view trimRight(std::string_view text, std::string_view blanks = kSpace);
std::string_view trim(std::string_view text, std::string_view blanks = kSpace);

// One ASCII letter upper- or lower-cased; any other byte unchanged.
char upper(char c);
char lower(char c);

// The text with its ASCII letters upper-cased, or lower-cased.
std::string upper(std::string_view text);
std::string lower(std::string_view text);

// The text with its first byte upper-cased and every other lower-cased ("dncdata" -> "Dncdata").
std::string capitalized(std::string_view text);

// True when the two texts are equal once their ASCII letters are folded to one case.
bool equalsNoCase(std::string_view left, std::string_view right);

// The word for `count` things: `one` for exactly 1 (and -1), `many` for any other count
// ("1 row", "0 rows", "2 rows").
std::string_view plural(long long count, std::string_view one, std::string_view many);

// The characters of a UTF-8 text (its code points: the bytes that do not continue a character).
// A field's width and every limit shown to a user count these, never bytes.
std::size_t charCount(std::string_view text);

}  // namespace norvane::platform
