#include "platform/number_text.h"

namespace norvane::platform {

std::string groupedNumber(std::int64_t number) {
    const bool negative = number < 0;
    // Unsigned, so that the smallest number has a magnitude.
    const auto magnitude = static_cast<std::uint64_t>(number);
    const std::string digits = std::to_string(negative ? 0 - magnitude : magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) out += '-';
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace norvane::platform
