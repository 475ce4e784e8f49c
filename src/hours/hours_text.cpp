#include "hours/hours_text.h"

#include <date/tz.h>

#include "hours/moment.h"

namespace norvane::hours {

HoursText hoursText(const Verdict& verdict, Instant at, const date::time_zone* user) {
    HoursText text;
    text.answer = verdict.answer;
    text.reason = verdict.reason;
    for (const ZoneTime& zone : verdict.zones) {
        text.localTime += text.localTime.empty() ? "Local time: " : "; ";
        text.localTime += spokenLocal(at, date::locate_zone(zone.zone)) + " (" + zone.zone + ")";
    }
    if (text.localTime.empty()) text.localTime = "Local time: unknown";
    switch (verdict.answer) {
        case Answer::Yes:
            text.verdict = std::string(kCallingAllowedNow);
            break;
        case Answer::No:
            text.verdict =
                verdict.opens
                    ? std::string(kCallingNotAllowedUntil) + usMinutes(*verdict.opens, user) + " " +
                          user->get_info(*verdict.opens).abbrev
                    : "Calling not allowed within " + std::to_string(kSearchDays) + " days";
            break;
        case Answer::Unknown:
            text.verdict = "Calling hours unknown: " + verdict.reason;
            break;
    }
    return text;
}

}  // namespace norvane::hours
