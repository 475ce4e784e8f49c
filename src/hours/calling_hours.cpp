/*
 * Decides whether a telephone number may be called at a moment and, when not, finds the next
 * moment at which it may. check() turns the number into an entry of the zone table, gathers the
 * scopes with scopesFor(), tests them with allowed() and searches with nextOpening(), which tries
 * candidate moments through allowed() again. CallingSnapshot takes the same steps for one fixed
 * moment and keeps each result by entry and state slot; it holds a reference, so the CallingHours
 * must outlive it.
 */
#include "hours/calling_hours.h"

#include <date/tz.h>
#include <algorithm>

#include "framework/resource_files.h"
#include "hours/moment.h"
#include "platform/text.h"

namespace norvane::hours {
namespace {

using date::sys_days;

struct LocalDay {
    sys_days day;    // the local date, as a day count
    int minute = 0;  // of the local day
    // The weekday only, 0 Monday to 6 Sunday. Whether the date is a holiday differs from scope to
    // scope, so windowOn() settles that.
    std::size_t kind = 0;
};

LocalDay localDay(const date::time_zone* zone, Instant at) {
    const auto local = zone->to_local(at);
    const auto day = date::floor<date::days>(local);
    LocalDay out;
    // The local day count is relabelled, not converted to UTC, so that it compares directly with
    // the dates from Holiday::daysIn().
    out.day = sys_days(day.time_since_epoch());
    // Seconds are cut off: 20:59:59 is minute 1259, still before a closing at 21:00, minute 1260.
    out.minute = int(std::chrono::duration_cast<std::chrono::minutes>(local - day).count());
    // From 0 Sunday to 0 Monday: Monday gives (1 + 6) % 7 = 0, Sunday (0 + 6) % 7 = 6.
    out.kind = (date::weekday(out.day).c_encoding() + 6) % 7;
    return out;
}

// The window of `scope` on a local day, and the holiday that makes it, if any.
Window windowOn(const Scope& scope, sys_days day, std::size_t kind, const Holiday** holiday) {
    *holiday = scope.holidayOn(day);
    // A holiday replaces the weekday's window altogether. Without holiday hours the default Window
    // is closed and contains no minute.
    if (*holiday) return scope.lines[kHolidayKind] != 0 ? scope.windows[kHolidayKind] : Window{};
    // A scope that lists only holidays restricts nothing on other days.
    if (!scope.hasHours) return Window{0, 24 * 60};
    return scope.windows[kind];
}

// For 605 the digits are 605 / 600 = 1, 10 % 10 = 0, 5 / 10 = 0 and 605 % 10 = 5: "10:05". The
// last digit needs no % 60 because 60 is a multiple of 10.
std::string minuteText(int minute) {
    std::string out = "00:00";
    out[0] = char('0' + minute / 600);
    out[1] = char('0' + minute / 60 % 10);
    out[3] = char('0' + minute % 60 / 10);
    out[4] = char('0' + minute % 10);
    return out;
}

}  // namespace

std::string_view answerText(Answer answer) {
    switch (answer) {
        case Answer::Yes:
            return "Y";
        case Answer::No:
            return "N";
        case Answer::Unknown:
            return "?";
    }
    return "?";
}

std::string Verdict::abbreviations() const {
    std::vector<std::string> seen;
    std::string out;
    for (const ZoneTime& zone : zones) {
        if (std::find(seen.begin(), seen.end(), zone.abbrev) != seen.end()) continue;
        seen.push_back(zone.abbrev);
    }
    // Sorted, so that the text does not depend on the order of the zones.
    std::sort(seen.begin(), seen.end());
    for (const std::string& abbrev : seen) out += (out.empty() ? "" : "/") + abbrev;
    return out;
}

Result<CallingHours> CallingHours::load(const std::filesystem::path& zonesFile,
                                        const std::filesystem::path& rulesFile) {
    auto zones = ZoneTable::read(zonesFile);
    if (!zones.isOk()) return zones.status();
    auto rules = CallingRules::read(rulesFile);
    if (!rules.isOk()) return rules.status();
    return CallingHours(std::move(*zones), std::move(*rules));
}

// Both files are located before either is read, so a rules file that is not found is reported
// ahead of a zone table that cannot be read.
Result<CallingHours> CallingHours::loadShipped(const std::filesystem::path& workFolder,
                                               const std::filesystem::path& executable) {
    auto zones = framework::findResource(kTimeZonesFile, workFolder, executable);
    if (!zones.isOk()) return zones.status();
    auto rules = framework::findResource(kCallingRulesFile, workFolder, executable);
    if (!rules.isOk()) return rules.status();
    return load(*zones, *rules);
}

// The pointers lead into rules_ and are valid only as long as it is.
std::vector<const Scope*> CallingHours::scopesFor(int entry, std::string_view recordState) const {
    const ZoneEntry& zone = zones_.entry(entry);
    std::vector<const Scope*> scopes;
    auto add = [&](const std::string& key) {
        const Scope* scope = rules_.find(key);
        // A key without a rule adds nothing, and a scope reached twice, as when the record's state
        // is also the area code's, is checked once.
        if (scope && std::find(scopes.begin(), scopes.end(), scope) == scopes.end())
            scopes.push_back(scope);
    };
    // These two come before the test for hours below, so that a state's rule alone cannot make a
    // number callable.
    add("all");
    add("country:" + zone.country);
    // Without a rule for every number or for the number's country nothing says when it may be
    // called: no answer rather than a guess.
    if (std::none_of(scopes.begin(), scopes.end(), [](const Scope* s) { return s->hasHours; }))
        return {};
    for (const std::string& state : zone.states) add("state:" + state);
    if (!recordState.empty()) add("state:" + std::string(recordState));
    return scopes;
}

// The first closed window ends the search, so the reason names one rule even when several forbid
// the call. With no scopes nothing could object and the result would be true; check() and
// compute() therefore deal with an empty list first.
bool CallingHours::allowed(int entry, const std::vector<const Scope*>& scopes, Instant at,
                           std::string* reason) const {
    const ZoneEntry& zone = zones_.entry(entry);
    for (std::size_t z = 0; z < zone.zones.size(); ++z) {
        const LocalDay local = localDay(zone.zones[z], at);
        for (const Scope* scope : scopes) {
            const Holiday* holiday = nullptr;
            const Window window = windowOn(*scope, local.day, local.kind, &holiday);
            if (window.contains(local.minute)) continue;
            // Reads like "state TX: holiday Christmas Day, no calls; 10:05 in America/Chicago
            // (statute)". On a holiday the statute is the holiday's own, even when holiday hours
            // apply.
            if (reason) {
                const std::string statute =
                    holiday ? holiday->statute : scope->statutes[local.kind];
                *reason = scope->label + ": " +
                          (holiday ? "holiday " + holiday->name + ", "
                                   : std::string(dayKindName(local.kind)) + " ") +
                          (holiday && window.closed() ? std::string("no calls")
                                                      : "calls " + windowText(window)) +
                          "; " + minuteText(local.minute) + " in " + zone.zoneNames[z] + " (" +
                          statute + ")";
            }
            return false;
        }
    }
    return true;
}

std::optional<Instant> CallingHours::nextOpening(int entry, const std::vector<const Scope*>& scopes,
                                                 Instant at) const {
    if (allowed(entry, scopes, at, nullptr)) return at;
    // Every stretch in which a call is allowed begins where one of the windows opens.
    const ZoneEntry& zone = zones_.entry(entry);
    std::vector<Instant> candidates;
    for (const date::time_zone* tz : zone.zones) {
        const LocalDay start = localDay(tz, at);
        // Day 0 is included because a window may still open later today.
        for (int d = 0; d <= kSearchDays; ++d) {
            const sys_days day = start.day + date::days{d};
            const std::size_t kind = (date::weekday(day).c_encoding() + 6) % 7;
            for (const Scope* scope : scopes) {
                const Holiday* holiday = nullptr;
                const Window window = windowOn(*scope, day, kind, &holiday);
                if (window.closed()) continue;
                const date::local_seconds opens{std::chrono::duration_cast<std::chrono::seconds>(
                    day.time_since_epoch() + std::chrono::minutes(window.opens))};
                // A local time that occurs twice when clocks go back is taken at its second
                // occurrence. Without a choice to_sys() throws for such a time, and for one
                // skipped when clocks go forward.
                const Instant moment = tz->to_sys(opens, date::choose::latest);
                if (moment > at) candidates.push_back(moment);
            }
        }
    }
    // In ascending order the first candidate that passes is the earliest. With 08:00-21:00 in both
    // New York and Chicago in winter, 13:00 UTC fails, being 07:00 in Chicago, and 14:00 UTC
    // passes.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (Instant candidate : candidates)
        if (allowed(entry, scopes, candidate, nullptr)) return candidate;
    return std::nullopt;
}

Verdict CallingHours::check(std::string_view number, std::string_view recordState,
                            Instant at) const {
    Verdict verdict;
    const std::string state = platform::upper(platform::trim(recordState));
    const std::string digits = tenDigits(number);
    const int entry = digits.empty() ? -1 : zones_.find(digits);
    // The answer stays Unknown, with no zones; the record's state is still reported.
    if (entry < 0) {
        verdict.reason = digits.empty() ? "not a ten-digit North American number"
                                        : "the time-zone table knows no prefix of " + digits;
        if (!state.empty()) verdict.states.push_back(state);
        return verdict;
    }
    const ZoneEntry& zone = zones_.entry(entry);
    verdict.states = zone.states;
    if (!state.empty() &&
        std::find(verdict.states.begin(), verdict.states.end(), state) == verdict.states.end())
        verdict.states.push_back(state);
    for (std::size_t z = 0; z < zone.zones.size(); ++z)
        verdict.zones.push_back(
            {zone.zoneNames[z], zone.zones[z]->get_info(at).abbrev, isoLocal(at, zone.zones[z])});
    const auto scopes = scopesFor(entry, state);
    if (scopes.empty()) {
        verdict.reason = "no calling rule covers country " +
                         (zone.country.empty() ? std::string("(none named)") : zone.country);
        return verdict;
    }
    const bool yes = allowed(entry, scopes, at, &verdict.reason);
    verdict.answer = yes ? Answer::Yes : Answer::No;
    // Gives `at` itself when the call is allowed now.
    verdict.opens = nextOpening(entry, scopes, at);
    if (!verdict.opens && !yes)
        verdict.reason += "; no opening within " + std::to_string(kSearchDays) + " days";
    return verdict;
}

CallingSnapshot::CallingSnapshot(const CallingHours& hours, Instant at) : hours_(hours), at_(at) {
    // Slot 0, the empty code, stands for no state. The codes must be complete before cache_ is
    // sized, since their count is the width of an entry's row.
    stateCodes_.emplace_back();
    for (const Scope& scope : hours.rules().scopes())
        if (scope.key.rfind("state:", 0) == 0) stateCodes_.push_back(scope.key.substr(6));
    cache_.assign(hours.zones().size() * stateCodes_.size(), -1);
    // Index 0 is taken by the unknown answer, which key 0 leads to.
    quick_.emplace_back();
    quick_.back().reason = "unknown prefix";
}

// A state without rules shares slot 0 with no state at all, as neither adds a scope. The parser
// admits only two-letter codes, so both characters of a stored code exist.
std::size_t CallingSnapshot::stateSlot(std::string_view recordState) const {
    recordState = platform::trim(recordState);
    if (recordState.size() != 2) return 0;
    const char a = platform::upper(recordState[0]), b = platform::upper(recordState[1]);
    for (std::size_t i = 1; i < stateCodes_.size(); ++i)
        if (stateCodes_[i][0] == a && stateCodes_[i][1] == b) return i;
    return 0;
}

std::size_t CallingSnapshot::compute(int entry, std::size_t slot) {
    Quick quick;
    const ZoneEntry& zone = hours_.zones().entry(entry);
    std::vector<std::string> abbrevs;
    for (const date::time_zone* tz : zone.zones) {
        std::string abbrev = tz->get_info(at_).abbrev;
        if (std::find(abbrevs.begin(), abbrevs.end(), abbrev) == abbrevs.end())
            abbrevs.push_back(std::move(abbrev));
    }
    std::sort(abbrevs.begin(), abbrevs.end());
    for (const std::string& abbrev : abbrevs)
        quick.abbreviations += (quick.abbreviations.empty() ? "" : "/") + abbrev;
    const auto scopes = hours_.scopesFor(entry, stateCodes_[slot]);
    if (scopes.empty()) {
        quick.reason = "no calling rule covers country " + zone.country;
    } else {
        quick.answer = hours_.allowed(entry, scopes, at_, &quick.reason) ? Answer::Yes : Answer::No;
        quick.opens = hours_.nextOpening(entry, scopes, at_);
    }
    // The size before the push is the index the new answer gets. With 5 slots, entry 3 and slot 2
    // use cell 3 * 5 + 2 = 17, which indexOfKey() reaches from key 18.
    cache_[std::size_t(entry) * stateCodes_.size() + slot] = int(quick_.size());
    quick_.push_back(std::move(quick));
    return quick_.size() - 1;
}

}  // namespace norvane::hours
