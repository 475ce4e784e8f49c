#pragma once
// The calling rules, resources/calling_rules.csv: the hours in which a telephone solicitation
// may be made at the called person's location, by day kind, and the holidays on which the
// holiday hours (else none) apply, per scope: every number, a country's numbers, or a state's.
//
// Each row carries the statute it comes from and the date it was last reviewed, so that a
// compliance officer can check it. A file that cannot be read is refused whole, naming the file
// and the line: nothing is half-applied.
//
//   applies_to,code,kind,days,hours,observed,name,statute,reviewed
//   country,US,hours,mon-sun,08:00-21:00,,,47 CFR 64.1200(c)(1),2026-12-30
//   state,XX,hours,sun,closed,,,...
//   state,XX,holiday,4 thu nov,,,Thanksgiving Day,...
//   state,XX,holiday,07-04,,sat>fri sun>mon,Independence Day,...
//
// applies_to: all (code blank), country (a region code of time_zones.csv) or state (a postal
// code). kind hours: days are day names and ranges (mon-fri, sat, sun, holiday) separated by
// blanks, hours HH:MM-HH:MM (the closing minute itself is outside) or "closed"; a scope with
// hours rows must give every day of the week exactly once. kind holiday: days is MM-DD or
// "N DAY MONTH" (N 1 to 5 or "last"), observed the shifts of a weekend holiday (sat>fri,
// sun>mon, sat>mon, sun>fri): the holiday and its observed day are both holidays.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <date/date.h>

#include "platform/status.h"

namespace norvane::hours {

inline constexpr std::string_view kCallingRulesFile = "calling_rules.csv";
inline constexpr std::size_t kHolidayKind = 7;  // day kinds: 0 Monday .. 6 Sunday, 7 holiday

struct Window {
    int opens = -1;  // minutes after midnight; -1: closed all day
    int closes = -1;
    bool closed() const { return opens < 0; }
    bool contains(int minute) const { return !closed() && minute >= opens && minute < closes; }
};

struct Holiday {
    std::string name;
    std::string text;      // as the file gives it
    unsigned month = 0;    // 1..12
    unsigned day = 0;      // a fixed date, else 0
    int nth = 0;           // 1..5, or -1 for the last
    unsigned weekday = 0;  // date::weekday encoding (0 Sunday) when nth != 0
    std::vector<std::pair<unsigned, int>> shifts;  // weekday -> days moved
    std::string statute;

    // The days this holiday takes in `year`: its date and, shifted, its observed day.
    std::vector<date::sys_days> daysIn(int year) const;
};

struct Scope {
    std::string key;    // "all", "country:US", "state:TX"
    std::string label;  // "every number", "country US", "state TX"
    bool hasHours = false;
    std::array<Window, 8> windows;        // by day kind
    std::array<std::string, 8> statutes;  // the row each window comes from
    std::array<std::size_t, 8> lines{};   // 0: not given
    std::vector<Holiday> holidays;

    // The holiday `day` is, if any.
    const Holiday* holidayOn(date::sys_days day) const;
};

class CallingRules {
  public:
    static Result<CallingRules> read(const std::filesystem::path& file);
    static Result<CallingRules> parse(std::string_view text, std::string_view name);

    // The scope of "all", "country:XX" or "state:XX"; nullptr when the file has none.
    const Scope* find(std::string_view key) const;
    const std::vector<Scope>& scopes() const { return scopes_; }

  private:
    std::vector<Scope> scopes_;
};

// "mon-fri" etc. for a day kind.
std::string_view dayKindName(std::size_t kind);
// "08:00-21:00" or "closed".
std::string windowText(const Window& window);

}  // namespace norvane::hours
