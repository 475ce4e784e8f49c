/*
 * Does date arithmetic for store::Date by converting to the C++20 chrono calendar types and back.
 * Month steps clamp the day to the target month, while day steps go through a serial day count.
 */
#include "exemptions/calendar.h"

#include <chrono>

namespace norvane::exemptions {
namespace {

using namespace std::chrono;

year_month_day ymdOf(const store::Date& date) {
    return year_month_day(year(date.year), month(static_cast<unsigned>(date.month)),
                          day(static_cast<unsigned>(date.day)));
}

store::Date dateOf(const year_month_day& ymd) {
    return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

}  // namespace

store::Date addMonths(const store::Date& date, int months) {
    if (date.isBlank()) return date;
    // Counts months from year 0 so that carrying over a year is plain division. 31 January 2023
    // plus 1 gives 2023 * 12 + 0 + 1 = 24277, which is year 2023, remainder 1, so February, and
    // day 31 is cut to 28.
    const int total = date.year * 12 + (date.month - 1) + months;
    const int y = total / 12;
    const int m = total % 12 + 1;
    const unsigned last =
        unsigned(year_month_day_last(year(y), month_day_last(month(unsigned(m)))).day());
    return {y, m, std::min(date.day, int(last))};
}

store::Date addDays(const store::Date& date, std::int64_t days) {
    if (date.isBlank()) return date;
    return dateOf(year_month_day(sys_days(ymdOf(date)) + std::chrono::days(days)));
}

std::int64_t dayNumber(const store::Date& date) {
    return sys_days(ymdOf(date)).time_since_epoch().count();
}

}  // namespace norvane::exemptions
