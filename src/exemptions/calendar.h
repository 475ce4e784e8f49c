#pragma once
// Calendar arithmetic of the exemptions: whole days and calendar months over store::Date.

#include <cstdint>

#include "store/value.h"

namespace norvane::exemptions {

// The date `months` calendar months after `date` (before it when negative): the same day of the
// month, or the month's last day when the month has no such day (31 January + 1 month is 28 or
// 29 February). A blank date stays blank.
store::Date addMonths(const store::Date& date, int months);

// The date `days` days after `date` (before it when negative). A blank date stays blank.
store::Date addDays(const store::Date& date, std::int64_t days);

// Days from 1 January 1970 to a valid date.
std::int64_t dayNumber(const store::Date& date);

}  // namespace norvane::exemptions
