/*
 * Turns a settings text into a number, capped at INT64_MAX.
 */
#include "store/work_folder.h"

#include <cstdint>

namespace norvane::store {

std::int64_t settingNumber(const std::string& text) {
    std::size_t pos = text.find_first_not_of(' ');
    std::int64_t number = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        // Checked before the multiplication, so that number * 10 + 9 can't overflow, which is
        // undefined for signed numbers.
        if (number > (INT64_MAX - 9) / 10) return INT64_MAX;
        number = number * 10 + (text[pos] - '0');
    }
    return number;
}

}  // namespace norvane::store
