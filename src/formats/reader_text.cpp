/*
 * Turns stored numbers, dates and strings into UTF-8 text. All date functions meet in one count of
 * days from 1970-01-01: formatDate() converts to it and back to test the date, and
 * formatSerialDate() shifts a serial onto it for formatDaysSince1970(). CodepageDecoder works from
 * either a built-in table or an iconv handle; setCodepage() picks one and append() follows that
 * choice.
 */
#include "formats/reader_text.h"

#include "formats/code_pages.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace norvane::formats {

namespace {

// Upper halves (0x80-0xFF) of the built-in code pages.

constexpr char32_t kReplacement = 0xFFFD;

// Days from 1970-01-01 to a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end. 1970-01-01 becomes year 1969, day 306, which gives 719468
    // before the final subtraction and so 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days passed so far in the 400-year era, so that dividing by 365 gives the
    // right year even on a leap day.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March = 0, so 10 and 11 are January and February, which the next line
    // moves back to the following calendar year.
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

std::string mmddyyyy(std::int64_t year, unsigned month, unsigned day) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d", month, day, static_cast<int>(year));
    return text;
}

// Null means no built-in table, which sends setCodepage() to iconv.
const char16_t* builtInTable(int codepage) {
    switch (codepage) {
        case 850:
            return kCp850;
        case 437:
            return kCp437;
        case 0:
        case 367:  // US-ASCII
        case 1252:
        case 20127:  // US-ASCII
        case 28591:  // ISO 8859-1, close enough for what such files hold
        case 32769:  // Windows 1252 as Excel 2.x to 4.0 number it
            return kCp1252;
        default:
            return nullptr;
    }
}

std::string iconvName(int codepage) {
    switch (codepage) {
        case 10000:
        case 32768:
            return "MACINTOSH";
        case 1361:
            return "JOHAB";
        default:
            return "CP" + std::to_string(codepage);
    }
}

}  // namespace

std::string formatNumber(double value) {
    if (!std::isfinite(value)) return {};
    if (value == 0) return "0";  // also -0
    char text[400];
    std::to_chars_result result;
    // Without the fixed format, to_chars picks the shorter notation, and 100000 would come out as
    // "1e+05".
    if (std::fabs(value) < 1e21 && value == std::trunc(value)) {
        result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    } else {
        result = std::to_chars(text, text + sizeof text, value);
    }
    return std::string(text, result.ptr);
}

std::optional<std::string> formatDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) {
        return std::nullopt;
    }
    // A day past the month's end would roll over into the next month: refuse it.
    std::int64_t days =
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    std::int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    // 31 April counts as the same day as 1 May, so the month comes back as 5 instead of 4 and the
    // date is refused.
    if (m != static_cast<unsigned>(month) || d != static_cast<unsigned>(day)) return std::nullopt;
    return mmddyyyy(year, m, d);
}

std::optional<std::string> formatDaysSince1970(std::int64_t days) {
    // 0001-01-01 and 9999-12-31.
    if (days < -719162 || days > 2932896) return std::nullopt;
    std::int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    return mmddyyyy(y, m, d);
}

std::optional<std::string> formatSerialDate(double serial, bool system1904) {
    if (!std::isfinite(serial)) return std::nullopt;
    // Half a millisecond of slack, so that a serial stored a hair below midnight keeps its day.
    double day = std::floor(serial + 0.5 / 86400000.0);
    // The range is tested before the cast, because converting a double too large for the integer
    // type is undefined. Day 24107 is 1970-01-01 here, and the last day let through, 2957003,
    // lands on 2932896, 12/31/9999.
    if (system1904) {
        if (day < 0 || day >= 2957004) return std::nullopt;
        return formatDaysSince1970(static_cast<std::int64_t>(day) - 24107);
    }
    if (day < 1 || day >= 2958466) return std::nullopt;
    // This day has no place in the real calendar, so the conversion below could not produce it.
    if (day == 60) return std::string("02/29/1900");
    // Before the phantom 29 February the serials run one day later than the calendar.
    auto offset = day < 60 ? 25568 : 25569;
    // Serial 59 gives -25509 (02/28/1900) and 61 gives -25508 (03/01/1900), so the two offsets
    // join without a gap around day 60.
    return formatDaysSince1970(static_cast<std::int64_t>(day) - offset);
}

void appendUtf16le(std::string& out, std::string_view bytes) {
    auto unit = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    std::size_t n = bytes.size() & ~std::size_t{1};
    for (std::size_t i = 0; i < n; i += 2) {
        char32_t u = unit(i);
        // i + 3 < n makes sure that both bytes of the second unit are there. The units D83D DE00
        // combine to 0x10000 + 0xF400 + 0x200 = U+1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < n) {
            char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        appendUtf8(out, u);  // an unpaired surrogate becomes U+FFFD there
    }
}

void appendLatin1(std::string& out, std::string_view bytes) {
    for (char c : bytes) appendUtf8(out, static_cast<unsigned char>(c));
}

CodepageDecoder::CodepageDecoder(int codepage) {
    setCodepage(codepage);
}

CodepageDecoder::~CodepageDecoder() {
    closeIconv();
}

void CodepageDecoder::closeIconv() {
    if (iconv_) iconv_close(static_cast<iconv_t>(iconv_));
    iconv_ = nullptr;
}

void CodepageDecoder::setCodepage(int codepage) {
    // codepage_ starts as 1252 with nothing set up, so the number alone can't show that the work
    // is done; the constructor's call has to get through.
    if (codepage == codepage_ && (table_ || iconv_)) return;
    closeIconv();
    codepage_ = codepage;
    table_ = builtInTable(codepage);
    if (table_) return;
    iconv_t handle = iconv_open("UTF-8", iconvName(codepage).c_str());
    if (handle == reinterpret_cast<iconv_t>(-1)) {
        // codepage_ keeps the number asked for, so setting the same unknown page again returns
        // early instead of trying iconv_open again.
        table_ = kCp1252;
        return;
    }
    iconv_ = handle;
}

void CodepageDecoder::append(std::string& out, std::string_view bytes) {
    if (table_) {
        for (char c : bytes) {
            auto b = static_cast<unsigned char>(c);
            if (b < 0x80) {
                out.push_back(c);
            } else {
                appendUtf8(out, table_[b - 0x80]);
            }
        }
        return;
    }
    auto handle = static_cast<iconv_t>(iconv_);
    // The handle is kept between calls, so any shift state left from earlier text must be reset
    // first.
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t rc = iconv(handle, &in, &inLeft, &outPtr, &outLeft);
        // iconv advances in and outPtr even when it stops with an error, so what it converted up
        // to there is kept.
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (rc != static_cast<std::size_t>(-1)) continue;
        // Only the buffer was full; the next round goes on from the advanced input with an empty
        // buffer.
        if (errno == E2BIG) continue;
        // An invalid or incomplete sequence: one replacement character for its first byte.
        appendUtf8(out, kReplacement);
        // Stepping over a single byte guarantees progress and lets decoding resume with the byte
        // after it, which may start a valid character.
        ++in;
        --inLeft;
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
}

}  // namespace norvane::formats
