#pragma once
// The time-zone table, resources/time_zones.csv: per dialling prefix of the North American
// numbering plan (an area code, or an area code and the first digits of its exchange) the
// country, the area code's state and the IANA zones a number of the prefix may be in.
//
// Design. The longest matching prefix wins. The table is flattened when it is read: per area
// code either one entry or a block of 1,000 entries, one per exchange, so that finding a
// number's entry is two array reads.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace date {
class time_zone;
}

namespace norvane::hours {

inline constexpr std::string_view kTimeZonesFile = "time_zones.csv";

struct ZoneEntry {
    std::string prefix;
    std::string country;              // region code; US for the states and US territories
    std::vector<std::string> states;  // the area code's state(s); may be empty
    std::vector<std::string> zoneNames;
    std::vector<const date::time_zone*> zones;  // as zoneNames, from the system's tzdata
};

class ZoneTable {
  public:
    // Reads a table file. A line that cannot be read, a zone the system's time-zone data does
    // not hold or a prefix given twice fails naming the file and the line.
    static Result<ZoneTable> read(const std::filesystem::path& file);
    // The same over text already in memory; `name` names it in messages.
    static Result<ZoneTable> parse(std::string_view text, std::string_view name);

    // The entry of a ten-digit number (area code first), or -1 when no prefix matches.
    int find(std::string_view tenDigits) const {
        const int area = three(tenDigits.data());
        if (area < 0) return -1;
        const std::int32_t slot = areas_[area];
        if (slot >= 0 || slot == kNone) return slot;
        const int exchange = three(tenDigits.data() + 3);
        if (exchange < 0) return -1;
        return blocks_[std::size_t(-slot - 2) * 1000 + std::size_t(exchange)];
    }
    const ZoneEntry& entry(int index) const { return entries_[std::size_t(index)]; }
    std::size_t size() const { return entries_.size(); }

  private:
    static constexpr std::int32_t kNone = -1;
    static int three(const char* p) {
        const unsigned a = unsigned(p[0] - '0'), b = unsigned(p[1] - '0'), c = unsigned(p[2] - '0');
        if (a > 9 || b > 9 || c > 9) return -1;
        return int(a * 100 + b * 10 + c);
    }

    std::vector<ZoneEntry> entries_;
    // Per area code: an entry, kNone, or -2 - n for block n of blocks_.
    std::array<std::int32_t, 1000> areas_{};
    std::vector<std::int32_t> blocks_;
};

// The ten digits of a North American number written in any common way ("(850) 230-1234",
// "1-850-230-1234", "+1 850 230 1234"); empty when the value holds another count of digits.
std::string tenDigits(std::string_view value);
// The same into `out` without allocating; false when the value holds another count of digits.
bool tenDigits(std::string_view value, char (&out)[10]);

}  // namespace norvane::hours
