#include "shell/clock.h"

#include <ctime>

namespace norvane::shell {
namespace {

const Clock*& installed() {
    static const Clock* current = nullptr;
    return current;
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
long long dayNumber(const store::Date& date) {
    const long long y = date.year - (date.month <= 2 ? 1 : 0);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long mp = (date.month + 9) % 12;
    const long long doy = (153 * mp + 2) / 5 + date.day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

long long secondsOf(const store::DateTime& moment) {
    return dayNumber(moment.date) * 86400 + moment.hour * 3600 + moment.minute * 60 + moment.second;
}

}  // namespace

store::DateTime SystemClock::now() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return store::DateTime{{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                           local.tm_hour,
                           local.tm_min,
                           local.tm_sec};
}

const Clock& clock() {
    static const SystemClock system;
    return installed() ? *installed() : system;
}

void installClock(const Clock* clock) {
    installed() = clock;
}

ScopedClock::ScopedClock(const Clock& clock) : previous_(installed()) {
    installed() = &clock;
}

ScopedClock::~ScopedClock() {
    installed() = previous_;
}

long long daysBetween(const store::Date& from, const store::Date& to) {
    return dayNumber(to) - dayNumber(from);
}

double daysBetween(const store::DateTime& from, const store::DateTime& to) {
    return double(secondsOf(to) - secondsOf(from)) / 86400.0;
}

}  // namespace norvane::shell
