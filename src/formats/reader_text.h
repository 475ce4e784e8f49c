#pragma once
// How the readers turn stored values into text: numbers, dates and 8-bit or UTF-16 strings.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/code_pages.h"

namespace norvane::formats {

// A number as the readers show it. A whole number below 1e21 prints with all its digits and no
// decimals (2125551234, never 2.12555e+09); any other number prints in the shortest form that
// reads back as the same double. Not-a-number and infinities print as an empty text.
std::string formatNumber(double value);

// "MM/DD/YYYY" of a calendar date; nullopt outside the years 1 to 9999 or for a day that does not
// exist.
std::optional<std::string> formatDate(int year, int month, int day);

// The calendar date `days` days after 1 January 1970 (negative: before it), as "MM/DD/YYYY";
// nullopt outside the years 1 to 9999.
std::optional<std::string> formatDaysSince1970(std::int64_t days);

// The date of a spreadsheet serial number, "MM/DD/YYYY", ignoring the time of day. In the 1900
// date system day 1 is 01/01/1900 and day 60 the 29 February 1900 that spreadsheets count; in the
// 1904 system day 0 is 01/01/1904. nullopt for serials outside those calendars up to 12/31/9999,
// so that a number that never was a date (a phone number under a date format) stays a number.
std::optional<std::string> formatSerialDate(double serial, bool system1904);

// Appends UTF-16LE text (pairs of bytes; a final odd byte is dropped) as UTF-8. Unpaired
// surrogates become U+FFFD.
void appendUtf16le(std::string& out, std::string_view bytes);

// Appends bytes that are the low halves of UTF-16 units (ISO 8859-1) as UTF-8.
void appendLatin1(std::string& out, std::string_view bytes);

// Turns 8-bit text of one Windows or DOS code page into UTF-8. Code pages 1252, 850 and 437 are
// built in; others go through iconv, and a code page iconv does not know is read as 1252. Bytes
// that do not decode become U+FFFD. Not shared between threads.
class CodepageDecoder {
  public:
    explicit CodepageDecoder(int codepage = 1252);
    ~CodepageDecoder();
    CodepageDecoder(const CodepageDecoder&) = delete;
    CodepageDecoder& operator=(const CodepageDecoder&) = delete;

    // Switches to another code page (a number as the files store it: 1252, 850, 32768 for Mac
    // Roman, ...).
    void setCodepage(int codepage);
    int codepage() const { return codepage_; }

    void append(std::string& out, std::string_view bytes);
    std::string decode(std::string_view bytes) {
        std::string out;
        append(out, bytes);
        return out;
    }

  private:
    void closeIconv();

    int codepage_ = 1252;
    const char16_t* table_ = nullptr;  // the upper half of a built-in code page
    void* iconv_ = nullptr;            // iconv_t of another code page
};

}  // namespace norvane::formats
