#pragma once
// The single-byte code pages the worksheet and table formats use, shared by the readers and the
// writers: the characters of bytes 0x80 to 0xFF, and UTF-8 encoding of one character.

#include <cstdint>
#include <string>
#include <string_view>

namespace norvane::formats {

// Upper halves (bytes 0x80-0xFF). Windows-1252 leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D undefined;
// the table maps them to the C1 controls of the same number, as Windows does when it converts.
extern const char16_t kCp1252[128];
extern const char16_t kCp850[128];
extern const char16_t kCp437[128];

// The character of a Windows-1252 byte from 0x80 up, or 0 for the five bytes it leaves undefined.
char16_t windows1252Defined(unsigned char byte);

// Appends one character as UTF-8; a surrogate or a value past U+10FFFF becomes U+FFFD.
void appendUtf8(std::string& out, char32_t cp);

// How a call list's text is read, decided once for the whole file: UTF-8 when it begins with a
// UTF-8 byte order mark or is valid UTF-8 throughout, else Windows-1252 (what the program's own
// writers write and what Windows programs of the kind save).
bool isUtf8Text(std::string_view bytes);
// True when `bytes` is valid UTF-8 throughout (no overlong form, surrogate or value past
// U+10FFFF).
bool isValidUtf8(std::string_view bytes);
// Appends Windows-1252 text as UTF-8; the five bytes the code page leaves undefined become the C1
// controls of the same number, so that nothing is lost.
void appendWindows1252AsUtf8(std::string& out, std::string_view bytes);

// The plain letters a Latin letter stands for where a name must be ASCII: the letter itself for
// A-Z and a-z, its base letter for one with a diacritic ("e" for U+00E9), two letters for a
// ligature or sharp s ("AE", "oe", "ss"); empty for any other character.
std::string_view latinBaseLetters(char32_t c);

}  // namespace norvane::formats
