#include "imports/import_figures.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/number_text.h"

namespace norvane::imports {

std::int64_t recordsPerSecond(std::int64_t records, double elapsedSeconds) {
    double seconds = std::max(1.0, std::floor(elapsedSeconds));
    if (records <= 0) return 0;
    return std::llround(static_cast<double>(records) / seconds);
}

std::string minutesLeft(std::int64_t recordsLeft, std::int64_t rate) {
    if (rate <= 0) return "--";
    if (recordsLeft < 0) recordsLeft = 0;
    std::int64_t seconds =
        std::llround(static_cast<double>(recordsLeft) / static_cast<double>(rate));
    // Two decimals of seconds / 60, rounded, without going through a binary fraction twice.
    std::int64_t hundredths = (seconds * 100 + 30) / 60;
    return fmt::format("{}.{:02}", platform::groupedNumber(hundredths / 100), hundredths % 100);
}

std::string loadingCaption(std::int64_t loaded, std::int64_t estimated, double elapsedSeconds) {
    std::int64_t rate = recordsPerSecond(loaded, elapsedSeconds);
    return fmt::format("Loading DNC Data - Avg/Sec: {} Minutes Left: {}",
                       platform::groupedNumber(rate), minutesLeft(estimated - loaded, rate));
}

std::string postingCaption(std::int64_t posted, double elapsedSeconds) {
    return fmt::format("Posting DNC Data - Avg/Sec: {}",
                       platform::groupedNumber(recordsPerSecond(posted, elapsedSeconds)));
}

}  // namespace norvane::imports
