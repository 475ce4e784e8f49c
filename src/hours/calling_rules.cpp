/*
 * Turns the rows of the calling rules into scopes and answers which holiday, if any, a date is.
 * parse() checks each row, files it under the scope its key names and, once every row is in,
 * checks that scopes with hours cover the whole week. The first row that fails ends the parse with
 * a Status, and the partly filled rules are dropped. Holidays are stored as patterns, not dates:
 * Scope::holidayOn() has Holiday::daysIn() work out the dates whenever it is asked.
 */
#include "hours/calling_rules.h"

#include <algorithm>

#include "hours/csv_lines.h"
#include "platform/text.h"

namespace norvane::hours {
namespace {

// The column order here is the one parse() relies on when it reads values 0 to 8.
constexpr std::string_view kHeader =
    "applies_to,code,kind,days,hours,observed,name,statute,reviewed";
// The position is the day kind, so the order must stay Monday first.
constexpr std::string_view kDays[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};

// The pieces are views into `text`, which must outlive them. Runs of blanks and blanks at either
// end yield no empty pieces.
std::vector<std::string_view> tokens(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::size_t from = 0; from <= text.size();) {
        // find() gives npos for the last piece, which min() turns into the end of the text; end +
        // 1 then passes the size and ends the loop.
        std::size_t end = std::min(text.find(' ', from), text.size());
        if (end > from) out.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return out;
}

// Letter case is ignored. The word "holiday" is no weekday and gives -1, so callers that accept it
// must test for it first.
int dayIndex(std::string_view name) {
    for (std::size_t i = 0; i < 7; ++i)
        if (platform::lower(name) == kDays[i]) return int(i);
    return -1;
}

// Day kind (0 Monday) to date::weekday's encoding (0 Sunday) and back.
unsigned toWeekday(int kind) {
    // Saturday, kind 5, becomes 6; Sunday, kind 6, becomes 7 % 7 = 0.
    return unsigned((kind + 1) % 7);
}

// Takes digits only, no sign or blank; four at most keep the value within 9999. On failure `value`
// may hold a part of the number, 12 for "12a", and must not be used.
bool number(std::string_view text, int& value) {
    if (text.empty() || text.size() > 4) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// HH:MM, 00:00 to 24:00.
bool minuteOf(std::string_view text, int& minute) {
    int h = 0, m = 0;
    // The length and the colon's place force two digits on each side. 24:00 gives 1440, which a
    // window needs as its closing to include minute 1439, because closing minutes are outside.
    if (text.size() != 5 || text[2] != ':' || !number(text.substr(0, 2), h) ||
        !number(text.substr(3), m) || m > 59 || h > 24 || (h == 24 && m != 0))
        return false;
    minute = h * 60 + m;
    return true;
}

std::string twoDigits(int n) {
    return std::string(1, char('0' + n / 10)) + char('0' + n % 10);
}

}  // namespace

// `kind` must be 0 to 7; it is not checked.
std::string_view dayKindName(std::size_t kind) {
    static constexpr std::string_view kNames[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                  "Friday", "Saturday", "Sunday",    "holiday"};
    return kNames[kind];
}

std::string windowText(const Window& window) {
    // Tested first, because the -1 of a closed window has no clock time.
    if (window.closed()) return "closed";
    return twoDigits(window.opens / 60) + ":" + twoDigits(window.opens % 60) + "-" +
           twoDigits(window.closes / 60) + ":" + twoDigits(window.closes % 60);
}

// A date the year does not have, such as 29 February in a common year or a fifth Thursday in a
// month with four, gives no days. The observed day is added to the actual one and may fall in a
// neighbouring year: 1 January 2022 was a Saturday, so sat>fri also gives 31 December 2021.
std::vector<date::sys_days> Holiday::daysIn(int year) const {
    using namespace date;
    sys_days actual;
    const auto y = date::year{year};
    if (nth == 0) {
        const year_month_day ymd = y / date::month{month} / date::day{day};
        if (!ymd.ok()) return {};
        actual = sys_days(ymd);
    } else if (nth > 0) {
        const year_month_weekday ymw =
            y / date::month{month} / date::weekday{weekday}[unsigned(nth)];
        if (!ymw.ok()) return {};
        actual = sys_days(ymw);
    } else {
        actual = sys_days(y / date::month{month} / date::weekday{weekday}[date::last]);
    }
    std::vector<sys_days> out{actual};
    const unsigned wd = date::weekday(actual).c_encoding();
    // `from` was stored through toWeekday(), so both sides count from Sunday. Each shift that
    // matches adds a day.
    for (const auto& [from, by] : shifts)
        if (from == wd) out.push_back(actual + date::days{by});
    return out;
}

// The years on either side are tried as well because an observed day can cross New Year: 31
// December 2021 is found only through 2022. When two holidays share a date, the one listed first
// in the file wins.
const Holiday* Scope::holidayOn(date::sys_days day) const {
    const int year = int(date::year_month_day(day).year());
    for (const Holiday& holiday : holidays)
        for (int y = year - 1; y <= year + 1; ++y)
            for (date::sys_days d : holiday.daysIn(y))
                if (d == day) return &holiday;
    return nullptr;
}

Result<CallingRules> CallingRules::read(const std::filesystem::path& file) {
    auto text = readTextFile(file);
    if (!text.isOk()) return text.status();
    return parse(*text, file.string());
}

// The match is exact, so the key must be spelt as parse() builds it: the word in lower case, the
// code in upper case.
const Scope* CallingRules::find(std::string_view key) const {
    for (const Scope& scope : scopes_)
        if (scope.key == key) return &scope;
    return nullptr;
}

Result<CallingRules> CallingRules::parse(std::string_view text, std::string_view name) {
    auto lines = csvLines(text, name, kHeader);
    if (!lines.isOk()) return lines.status();
    CallingRules rules;
    // Runs parallel to scopes_: the line on which each scope first appears, for the check of the
    // week at the end.
    std::vector<std::size_t> firstLines;
    for (const CsvLine& line : *lines) {
        auto fail = [&](std::string_view what) {
            return Status::invalid(lineMessage(name, line.number, what));
        };
        const std::string appliesTo = platform::lower(line.values[0]);
        const std::string code = platform::upper(line.values[1]);
        const std::string kind = platform::lower(line.values[2]);
        const std::string_view days = line.values[3];
        const std::string_view hours = line.values[4];
        const std::string_view observed = line.values[5];
        const std::string_view holidayName = line.values[6];
        const std::string_view statute = line.values[7];
        const std::string_view reviewed = line.values[8];

        std::string key, label;
        if (appliesTo == "all") {
            if (!code.empty()) return fail("a rule for all numbers takes no code");
            key = "all";
            label = "every number";
        } else if (appliesTo == "country" || appliesTo == "state") {
            if (code.size() != 2 || !std::isalpha((unsigned char)code[0]) ||
                !std::isalpha((unsigned char)code[1]))
                return fail("the code must be two letters, not \"" + code + "\"");
            key = appliesTo + ":" + code;
            label = appliesTo + " " + code;
        } else {
            return fail("applies_to must be all, country or state, not \"" +
                        std::string(line.values[0]) + "\"");
        }
        if (statute.empty()) return fail("the row names no statute");
        int y = 0, m = 0, d = 0;
        // The shape is tested first so that the substrings exist, then the calendar: 2026-02-30 is
        // refused. The date is only checked, not kept.
        if (reviewed.size() != 10 || reviewed[4] != '-' || reviewed[7] != '-' ||
            !number(reviewed.substr(0, 4), y) || !number(reviewed.substr(5, 2), m) ||
            !number(reviewed.substr(8, 2), d) ||
            !(date::year{y} / date::month{unsigned(m)} / date::day{unsigned(d)}).ok())
            return fail("the review date must be YYYY-MM-DD, not \"" + std::string(reviewed) +
                        "\"");

        // Rows of one scope need not stand together; a later row joins the scope its key already
        // has.
        auto found = std::find_if(rules.scopes_.begin(), rules.scopes_.end(),
                                  [&](const Scope& s) { return s.key == key; });
        if (found == rules.scopes_.end()) {
            Scope added;
            added.key = key;
            added.label = label;
            rules.scopes_.push_back(std::move(added));
            firstLines.push_back(line.number);
            // push_back() may move the scopes, so the iterator is taken anew. For the same reason
            // the reference below is good for this row only.
            found = rules.scopes_.end() - 1;
        }
        Scope& scope = *found;

        if (kind == "hours") {
            Window window;
            // For "closed" the window keeps its default of -1, which is what closed() tests.
            if (platform::lower(hours) != "closed") {
                const std::size_t dash = hours.find('-');
                if (dash == std::string_view::npos ||
                    !minuteOf(hours.substr(0, dash), window.opens) ||
                    !minuteOf(hours.substr(dash + 1), window.closes) ||
                    window.opens >= window.closes)
                    return fail(
                        "the hours must be HH:MM-HH:MM, opening before closing, or "
                        "closed, not \"" +
                        std::string(hours) + "\"");
            }
            if (!observed.empty() || !holidayName.empty())
                return fail("an hours row takes no observed shift and no holiday name");
            std::vector<std::size_t> kinds;
            for (std::string_view token : tokens(days)) {
                if (platform::lower(token) == "holiday") {
                    kinds.push_back(kHolidayKind);
                    continue;
                }
                const std::size_t dash = token.find('-');
                // Without a dash, substr() to npos is the whole piece and the range is one day.
                // "mon-fri" gives 0 to 4, while "sat-mon" is refused because 5 is after 0.
                const int from = dayIndex(token.substr(0, dash));
                const int to =
                    dash == std::string_view::npos ? from : dayIndex(token.substr(dash + 1));
                if (from < 0 || to < 0 || to < from)
                    return fail("unknown days \"" + std::string(token) +
                                "\" (mon to sun, a range such as mon-fri, or holiday)");
                for (int k = from; k <= to; ++k) kinds.push_back(std::size_t(k));
            }
            if (kinds.empty()) return fail("the row names no days");
            for (std::size_t k : kinds) {
                // A line number other than 0 marks a kind as given. As it is set within this loop,
                // a day named twice in one row, as in "mon mon-fri", is caught too.
                if (scope.lines[k] != 0)
                    return fail("the hours of " + std::string(dayKindName(k)) + " for " +
                                scope.label + " are given twice (first on line " +
                                std::to_string(scope.lines[k]) + ")");
                scope.windows[k] = window;
                scope.statutes[k] = std::string(statute);
                scope.lines[k] = line.number;
            }
            // Even a row for holidays alone sets this, so the scope must then give all seven
            // weekdays.
            scope.hasHours = true;
        } else if (kind == "holiday") {
            if (!hours.empty()) return fail("a holiday row takes no hours");
            if (holidayName.empty()) return fail("the holiday has no name");
            Holiday holiday;
            holiday.name = std::string(holidayName);
            holiday.text = std::string(days);
            holiday.statute = std::string(statute);
            const auto parts = tokens(days);
            int mm = 0, dd = 0;
            // The leap year 2024 lets 02-29 through; daysIn() leaves it out in years without that
            // day. nth stays 0, which marks a fixed date.
            if (parts.size() == 1 && days.size() == 5 && days[2] == '-' &&
                number(days.substr(0, 2), mm) && number(days.substr(3), dd) &&
                (date::year{2024} / date::month{unsigned(mm)} / date::day{unsigned(dd)}).ok()) {
                holiday.month = unsigned(mm);
                holiday.day = unsigned(dd);
            } else if (parts.size() == 3) {
                // 0 means no valid count and is refused below, since neither "last" (-1) nor 1 to
                // 5 gives it. "4 thu nov" becomes nth 4, weekday 4 (kind 3 counted from Sunday)
                // and month 11.
                int nth = 0;
                if (platform::lower(parts[0]) == "last")
                    nth = -1;
                else if (!number(parts[0], nth) || nth < 1 || nth > 5)
                    nth = 0;
                const int wd = dayIndex(parts[1]);
                int month = 0;
                for (int i = 0; i < 12; ++i)
                    if (platform::lower(parts[2]) == kMonths[i]) month = i + 1;
                if (nth == 0 || wd < 0 || month == 0)
                    return fail(
                        "the holiday's date must be MM-DD or \"N DAY MONTH\" (such as "
                        "4 thu nov or last mon may), not \"" +
                        std::string(days) + "\"");
                holiday.nth = nth;
                holiday.weekday = toWeekday(wd);
                holiday.month = unsigned(month);
            } else {
                return fail(
                    "the holiday's date must be MM-DD or \"N DAY MONTH\" (such as "
                    "4 thu nov or last mon may), not \"" +
                    std::string(days) + "\"");
            }
            for (std::string_view token : tokens(observed)) {
                const std::size_t arrow = token.find('>');
                const int from = dayIndex(token.substr(0, arrow));
                // Without an arrow the target is -1, which matches none of the pairs below and is
                // refused.
                const int to =
                    arrow == std::string_view::npos ? -1 : dayIndex(token.substr(arrow + 1));
                // No accepted shift is 0 days, so 0 can stand for a pair that is not allowed.
                int by = 0;
                if (from == 5 && to == 4)
                    by = -1;  // sat>fri
                else if (from == 5 && to == 0)
                    by = 2;  // sat>mon
                else if (from == 6 && to == 0)
                    by = 1;  // sun>mon
                else if (from == 6 && to == 4)
                    by = -2;  // sun>fri
                if (by == 0)
                    return fail(
                        "the observed shift must be sat>fri, sat>mon, sun>mon or "
                        "sun>fri, not \"" +
                        std::string(token) + "\"");
                // "sat>fri sun>mon" is stored as (6, -1) and (0, 1), in the weekday encoding that
                // daysIn() compares with.
                holiday.shifts.emplace_back(toWeekday(from), by);
            }
            // File order is kept and matters: holidayOn() returns the first match, and with it the
            // name and statute shown.
            scope.holidays.push_back(std::move(holiday));
        } else {
            return fail("the kind must be hours or holiday, not \"" + std::string(line.values[2]) +
                        "\"");
        }
    }
    // The week can be checked only after the last row, since a scope may spread its days over
    // several. Scopes with holidays alone are passed over, as they leave other days open.
    for (std::size_t s = 0; s < rules.scopes_.size(); ++s) {
        Scope& scope = rules.scopes_[s];
        if (!scope.hasHours) continue;
        for (std::size_t k = 0; k < 7; ++k)
            if (scope.lines[k] == 0)
                return Status::invalid(lineMessage(
                    name, firstLines[s],
                    "the hours of " + scope.label + " leave out " + std::string(dayKindName(k))));
        // A holiday without hours of its own is a day without calls.
        if (scope.lines[kHolidayKind] == 0 && !scope.holidays.empty())
            scope.statutes[kHolidayKind] = scope.holidays.front().statute;
    }
    return rules;
}

}  // namespace norvane::hours
