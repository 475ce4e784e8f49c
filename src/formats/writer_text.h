#pragma once
// Text conversion for the output writers: UTF-8 in, the code page of the format out.
//
// The binary formats store 8-bit text: the Excel 5.0 worksheet and the dBASE table in
// Windows-1252 (both say so in the file), the Lotus 1-2-3 worksheet in IBM PC code page 850,
// which is what Lotus readers take (Gnumeric reads WK1 labels as code page 850, LibreOffice as
// its near twin 437). A character the code page has no place for is written as '?', and the
// functions count them so that the caller can say so before writing.

#include <cstddef>
#include <string>
#include <string_view>

namespace norvane::formats {

enum class CodePage {
    Windows1252,
    // Code page 850 without the control characters other than tab, line feed and carriage return:
    // Lotus readers take bytes below 0x20 as LMBCS group selectors.
    Lotus850,
};

// The encoding of the plain-text formats (comma-separated values, fixed-width text).
enum class TextEncoding { Windows1252, Utf8 };

// Reads the character at `pos` and moves `pos` past it. A byte that does not begin a valid UTF-8
// sequence is read as the Windows-1252 character it stands for, or U+FFFD where there is none.
char32_t nextChar(std::string_view text, std::size_t& pos);

// Appends `text` in code page `page`. A character that has no place in it, and NUL, are written as
// '?'. Returns how many characters were written so.
std::size_t appendEncoded(CodePage page, std::string_view text, std::string& out);

// Appends `text` as valid UTF-8 (read as nextChar reads it); NUL and unreadable bytes become '?'.
// Returns how many characters were written so.
std::size_t appendUtf8(std::string_view text, std::string& out);

// Appends `text` in `encoding` (see appendEncoded and appendUtf8).
std::size_t appendText(TextEncoding encoding, std::string_view text, std::string& out);

// How many bytes at the start of `text` are ASCII other than NUL: the bytes every conversion
// here keeps as they are (but for the control bytes of code page Lotus850).
std::size_t plainPrefix(std::string_view text);

// The number of characters in `text`, counted as nextChar reads them.
std::size_t countChars(std::string_view text);

// The first `count` characters of `text` (all of it when shorter).
std::string_view firstChars(std::string_view text, std::size_t count);

}  // namespace norvane::formats
