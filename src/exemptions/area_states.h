#pragma once
// The state (or states) each area code belongs to, for the states' exemption limits.
//
// The source is the time-zone table of the calling hours, resources/time_zones.csv (made from
// libphonenumber's data): its lines `prefix,country,states,zones` give an area code, or an area
// code and the first digits of an exchange, and its state(s), "/" between several. An area code
// takes the states of every line of its prefix, so an area code split between states answers
// with all of them and the strictest limit applies. Only the states column is read here; any
// table of that shape can stand in for it.

#include <array>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace norvane::exemptions {

inline constexpr std::string_view kAreaStatesFile = "time_zones.csv";

class AreaStates {
  public:
    // The table of a file's text; `name` names it in messages. A table without the header
    // "prefix,country,states,zones" or with a prefix that does not start with three digits fails
    // naming the file and the line; "#" lines and blank lines are skipped.
    static Result<AreaStates> parse(std::string_view text, std::string_view name);
    static Result<AreaStates> read(const std::filesystem::path& file);

    // The states of an area code (0 to 999), upper case; empty when the table names none.
    std::span<const std::string> states(int areacode) const {
        if (areacode < 0 || areacode >= 1000) return {};
        return states_[std::size_t(areacode)];
    }
    // Names the states of an area code; for tests and for callers without a table file.
    void add(int areacode, std::string_view state);
    // Every state the table names, upper case, in order.
    const std::set<std::string, std::less<>>& allStates() const { return all_; }

  private:
    std::array<std::vector<std::string>, 1000> states_;
    std::set<std::string, std::less<>> all_;
};

}  // namespace norvane::exemptions
