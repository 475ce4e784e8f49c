#pragma once
// The calling-hours columns of a scrub run ("Add calling hours"): each scrubbed phone field gains
// <FIELD>_TZ (the zones' abbreviations at the moment, "EST" or "CST/EST"), <FIELD>_OK (Y, N, or
// ? when the zone or the rules are unknown) and <FIELD>_OPENS (for a number that may not be called
// at the moment, the next moment it may, in the user's zone, MM/DD/YYYY hh:mm AM; blank for one
// that may be called then, and when no opening is known), and the statistics report gains the
// records outside calling hours at the moment and those with a number of unknown zone.
//
// The cells are worked out once per run, after the classification: each distinct answer once
// (hours::CallingSnapshot), per value only its index. A blank value has blank cells.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hours/calling_hours.h"
#include "platform/status.h"
#include "scrub/report_table.h"
#include "scrub/work_table.h"

namespace date {
class time_zone;
}

namespace norvane::scrub {

class ScrubList;

// The choice of the wizard's last page, or of norvane-cli scrub --calling-hours.
struct CallingHoursChoice {
    hours::Instant at{};
    std::string stateField;  // a call list field holding the record's state; empty: none
    std::shared_ptr<const hours::CallingHours> tables;
    const date::time_zone* userZone = nullptr;  // null: hours::userZone()
};

inline constexpr std::string_view kHoursSuffixes[] = {"_TZ", "_OK", "_OPENS"};

// The choice from what a person gives: the moment as hours::parseMoment() reads it in the user's
// zone (blank: now), the state field (blank: none), and the shipped tables read from the working
// folder's or the program's resources. Fails with the message to show.
Result<CallingHoursChoice> makeCallingHoursChoice(std::string_view moment, std::string stateField,
                                                  const std::filesystem::path& workFolder,
                                                  const std::filesystem::path& executable);

class CallingHoursCells {
  public:
    // The cells of every record of `list` (its scrubbed values as the classification left
    // them). Fails when the state field is no field of `importfile`.
    static Result<CallingHoursCells> compute(const ScrubList& list, const WorkTable& importfile,
                                             const CallingHoursChoice& choice);

    // Part 0 TZ, 1 OK, 2 OPENS of a scrubbed value; empty for a blank value.
    std::string_view cell(std::size_t row, std::size_t scrubbed, std::size_t part) const {
        const std::uint32_t index = cells_[row * scrubbedCount_ + scrubbed];
        return index == kBlank ? std::string_view() : std::string_view(texts_[index][part]);
    }
    // The widest cell of a part: the column's width.
    int width(std::size_t part) const { return widths_[part]; }

    std::int64_t recordsOutside() const { return outside_; }
    std::int64_t recordsUnknown() const { return unknown_; }
    // The report's rows for the counts, after the file's rows and before the missing area codes.
    void addTo(ReportTable& repttable) const;

  private:
    static constexpr std::uint32_t kBlank = 0xffffffffu;
    std::size_t scrubbedCount_ = 0;
    std::vector<std::uint32_t> cells_;               // per record and scrubbed field
    std::vector<std::array<std::string, 3>> texts_;  // per distinct answer
    std::array<int, 3> widths_{};
    std::int64_t outside_ = 0;
    std::int64_t unknown_ = 0;
    std::string moment_;  // the moment as the report says it
};

}  // namespace norvane::scrub
