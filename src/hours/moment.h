#pragma once
// Moments as a person writes and reads them: the program's "MM/DD/YYYY hh:mm:ss AM" in the
// user's zone, or ISO 8601 with an offset; and the local time of a moment in a zone.

#include <chrono>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace date {
class time_zone;
}

namespace norvane::hours {

// The user's zone: the one TZ names when it is set to a zone name, else the system's; UTC when
// neither can be found.
const date::time_zone* userZone();

// "MM/DD/YYYY hh:mm:ss AM" (seconds may be left out) in `zone`, or ISO 8601 with an offset or Z
// ("2026-03-08T06:59:59Z", "2026-03-08T01:59:59-05:00"). A wall-clock time that the zone skips
// or passes twice is refused as ambiguous.
Result<std::chrono::sys_seconds> parseMoment(std::string_view text, const date::time_zone* zone);

// "2026-03-08T01:59:59-05:00": the moment's local time in `zone` with its offset.
std::string isoLocal(std::chrono::sys_seconds moment, const date::time_zone* zone);
// "03/08/2026 01:59 AM" in `zone`.
std::string usMinutes(std::chrono::sys_seconds moment, const date::time_zone* zone);
// "Sunday 03/08/2026 01:59 AM EST" in `zone`: for a person reading the look-up.
std::string spokenLocal(std::chrono::sys_seconds moment, const date::time_zone* zone);

}  // namespace norvane::hours
