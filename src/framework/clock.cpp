/*
 * Supplies the present moment and the arithmetic on the store's dates. Readers go through clock(),
 * which follows one process-wide pointer that installClock and ScopedClock change, so a clock
 * installed there also governs today(). Differences between dates are taken from day numbers,
 * while conversions to and from instants go through the C library and this machine's zone.
 */
#include "framework/clock.h"

#include <chrono>

namespace norvane::framework {
namespace {

// Returns the pointer by reference, so callers both read and assign it; null means the system
// clock.
const Clock*& installed() {
    static const Clock* current = nullptr;
    return current;
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
long long dayNumber(const store::Date& date) {
    // Years start in March here, which puts the leap day last: 2024-02-29 has y 2023, mp 11 and
    // doy 365, and comes out as day 19782.
    const long long y = date.year - (date.month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted to round down: y -1 gives era
    // -1 and yoe 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long mp = (date.month + 9) % 12;
    const long long doy = (153 * mp + 2) / 5 + date.day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Counts wall-clock seconds without a zone, so each calendar day is 86400 long even across a
// daylight-saving change.
long long secondsOf(const store::DateTime& moment) {
    return dayNumber(moment.date) * 86400 + moment.hour * 3600 + moment.minute * 60 + moment.second;
}

}  // namespace

std::chrono::sys_seconds Clock::instant() const {
    return std::chrono::sys_seconds{std::chrono::seconds{localTime(now())}};
}

store::DateTime SystemClock::now() const {
    return localDateTime(std::time(nullptr));
}

std::chrono::sys_seconds SystemClock::instant() const {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

FixedClock::FixedClock(std::chrono::sys_seconds instant)
    : moment_(localDateTime(std::time_t(instant.time_since_epoch().count()))), instant_(instant) {}

std::chrono::sys_seconds FixedClock::instant() const {
    // A clock made from an instant returns it unconverted, since moment_ alone cannot tell the two
    // passes of a repeated hour apart.
    return instant_ ? *instant_ : Clock::instant();
}

const Clock& clock() {
    static const SystemClock system;
    return installed() ? *installed() : system;
}

void installClock(const Clock* clock) {
    installed() = clock;
}

// The previous pointer, possibly null, is saved before the body overwrites it; nested scopes must
// end in reverse order.
ScopedClock::ScopedClock(const Clock& clock) : previous_(installed()) {
    installed() = &clock;
}

ScopedClock::~ScopedClock() {
    installed() = previous_;
}

store::Date today() {
    return clock().now().date;
}

store::DateTime localDateTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return store::DateTime{{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                           local.tm_hour,
                           local.tm_min,
                           local.tm_sec};
}

std::time_t localTime(const store::DateTime& moment) {
    std::tm local{};
    local.tm_year = moment.date.year - 1900;
    local.tm_mon = moment.date.month - 1;
    local.tm_mday = moment.date.day;
    local.tm_hour = moment.hour;
    local.tm_min = moment.minute;
    local.tm_sec = moment.second;
    // Lets mktime decide whether daylight saving applies; 0 would read summer times as standard
    // time.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

long long daysBetween(const store::Date& from, const store::Date& to) {
    return dayNumber(to) - dayNumber(from);
}

double daysBetween(const store::DateTime& from, const store::DateTime& to) {
    return double(secondsOf(to) - secondsOf(from)) / 86400.0;
}

store::Date addDays(const store::Date& date, std::int64_t days) {
    using namespace std::chrono;
    const year_month_day from{year{date.year}, month{static_cast<unsigned>(date.month)},
                              day{static_cast<unsigned>(date.day)}};
    // Going through sys_days carries over month and year ends: 2024-02-28 plus 2 is 2024-03-01.
    const year_month_day to{sys_days{from} + std::chrono::days{days}};
    return {static_cast<int>(to.year()), static_cast<int>(static_cast<unsigned>(to.month())),
            static_cast<int>(static_cast<unsigned>(to.day()))};
}

}  // namespace norvane::framework
