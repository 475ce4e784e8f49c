#pragma once
// The cell values of BIFF worksheets that need decoding before they are text: what a number
// format shows (a date, a time of day or a plain number), the built-in formats, RK numbers,
// error codes and times of day.

#include <cstdint>
#include <string>
#include <string_view>

namespace norvane::formats::biff {

enum class NumberKind : std::uint8_t { Number, Date, Time };

// What a number format shows. Quoted text, escaped characters, [colour] and [$-locale] parts and
// AM/PM markers are not format codes; only the first section counts.
NumberKind classifyFormat(std::string_view format);

// The built-in number formats of BIFF5 and BIFF8 that a file need not write out.
NumberKind builtInFormatKind(std::uint16_t index);

// The text of a cell's error code ("#DIV/0!"); unknown codes show as "#N/A".
std::string errorText(std::uint8_t code);

// An RK number: a 30-bit value over two flags, bit 0 "divided by 100", bit 1 "a whole number"
// (else the top 30 bits of a double).
double decodeRk(std::uint32_t rk);

// The time of day of a serial date-time as "hh:mm:ss", rounded to the second.
std::string timeOfDay(double serial);

}  // namespace norvane::formats::biff
