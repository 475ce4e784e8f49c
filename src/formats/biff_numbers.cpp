/*
 * Turns the encoded parts of worksheet cells into a kind, a number or a text. The functions share
 * no state and do not call each other: a number format is sorted into a kind, from its text or
 * from its built-in index, and that kind tells the caller whether a decoded number is shown as a
 * date, a time or as it is. Input they do not know gets a fallback, a plain number or "#N/A", and
 * not a failure.
 */
#include "formats/biff_numbers.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/text.h"

namespace norvane::formats::biff {

// Notes the letters in one pass and decides at the end, because an m alone may be a month or
// minutes: "mm/yy" has a year and gives Date, "mm:ss" has seconds and gives Time, "mmm" alone
// gives Date.
NumberKind classifyFormat(std::string_view format) {
    bool day = false, month = false, year = false, hour = false, second = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        switch (platform::lower(c)) {
            case ';':
                // Ends the loop; the break below only leaves the switch.
                i = format.size();
                break;  // only the first section counts
            case '"': {
                auto end = format.find('"', i + 1);
                i = end == std::string_view::npos ? format.size() : end;
                break;
            }
            case '\\':
            case '_':
            case '*':
                ++i;
                break;
            case '[': {
                auto end = format.find(']', i + 1);
                std::string_view inside = format.substr(
                    i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
                if (!inside.empty()) {
                    char first = inside[0] | 0x20;
                    if (first == 'h' || first == 'm' || first == 's') hour = true;  // elapsed time
                }
                i = end == std::string_view::npos ? format.size() : end;
                break;
            }
            case 'a': {
                auto rest = format.substr(i);
                auto startsWith = [&](std::string_view word) {
                    if (rest.size() < word.size()) return false;
                    for (std::size_t k = 0; k < word.size(); ++k) {
                        if ((rest[k] | 0x20) != (word[k] | 0x20)) return false;
                    }
                    return true;
                };
                if (startsWith("am/pm")) {
                    hour = true;
                    // The loop's own ++i takes the fifth character. Without the jump the m of the
                    // marker would count as a month.
                    i += 4;
                } else if (startsWith("a/p")) {
                    hour = true;
                    i += 2;
                }
                break;
            }
            case 'd':
                day = true;
                break;
            case 'y':
                year = true;
                break;
            case 'm':
                month = true;
                break;
            case 'h':
                hour = true;
                break;
            case 's':
                second = true;
                break;
            default:
                break;
        }
    }
    // A day or a year outweighs a time part: "d/m/yy h:mm" is a Date.
    if (day || year) return NumberKind::Date;
    if (month && !hour && !second) return NumberKind::Date;
    if (hour || second || month) return NumberKind::Time;
    return NumberKind::Number;
}

NumberKind builtInFormatKind(std::uint16_t index) {
    if ((index >= 14 && index <= 17) || index == 22 || (index >= 27 && index <= 36) ||
        (index >= 50 && index <= 58)) {
        return NumberKind::Date;
    }
    if ((index >= 18 && index <= 21) || (index >= 45 && index <= 47)) return NumberKind::Time;
    return NumberKind::Number;
}

std::string errorText(std::uint8_t code) {
    switch (code) {
        case 0x00:
            return "#NULL!";
        case 0x07:
            return "#DIV/0!";
        case 0x0F:
            return "#VALUE!";
        case 0x17:
            return "#REF!";
        case 0x1D:
            return "#NAME?";
        case 0x24:
            return "#NUM!";
        case 0x2A:
            return "#N/A";
        default:
            return "#N/A";
    }
}

double decodeRk(std::uint32_t rk) {
    double value;
    if (rk & 0x02) {
        // The shift is done on a signed value so that negative numbers keep their sign. Example:
        // 0xC0E7 has both flags set; 49383 >> 2 is 12345, and divided by 100 it gives 123.45.
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        // The flags are masked off and the low 32 bits of the double are zero: 0x3FF00000 gives
        // 1.0.
        std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

std::string timeOfDay(double serial) {
    double fraction = serial - std::floor(serial);
    // Rounding can reach 86400, which the remainder turns into 00:00:00: 0.999999 of a day is
    // 86399.91 seconds.
    auto seconds = static_cast<long>(std::llround(fraction * 86400.0)) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

}  // namespace norvane::formats::biff
