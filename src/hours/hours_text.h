#pragma once
// The calling hours of one number as the look-up shows them: its local time in each of its zones
// and whether it may be called now.

#include <string>

#include "hours/calling_hours.h"

namespace date {
class time_zone;
}

namespace norvane::hours {

inline constexpr std::string_view kCallingAllowedNow = "Calling allowed now";
inline constexpr std::string_view kCallingNotAllowedUntil = "Calling not allowed until ";

struct HoursText {
    Answer answer = Answer::Unknown;
    // "Local time: Sunday 03/08/2026 09:00 PM EDT (America/New_York)", one zone after another.
    std::string localTime;
    // "Calling allowed now", "Calling not allowed until 03/09/2026 08:00 AM EDT" (in the user's
    // zone), or why the hours are not known.
    std::string verdict;
    std::string reason;  // the rule that closed it
};

HoursText hoursText(const Verdict& verdict, Instant at, const date::time_zone* user);

}  // namespace norvane::hours
