/*
 * Builds the lookup from area code to states out of a comma-separated table. Reading a file loads
 * its whole text and hands it to the parser, which walks it line by line, requires the header
 * before any row, and passes each state of a row to add. That method keeps two views of the same
 * data in step: a list per area code and one set of all the codes. The first malformed line ends
 * the parse with an error, so no partly filled table is returned.
 */
#include "exemptions/area_states.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "platform/text.h"

namespace norvane::exemptions {

void AreaStates::add(int areacode, std::string_view state) {
    // The list array has 1000 slots, 0 to 999; other codes are ignored, not reported.
    if (areacode < 0 || areacode >= 1000) return;
    std::string code = platform::upper(platform::trim(state));
    // An empty part, as in "TN/" or a blank states column, names no state.
    if (code.empty()) return;
    auto& list = states_[std::size_t(areacode)];
    all_.insert(code);
    // Several prefixes can share an area code, so a state may arrive repeatedly. The set was given
    // its copy above, which leaves the string free to be moved here.
    if (std::find(list.begin(), list.end(), code) == list.end()) list.push_back(std::move(code));
}

Result<AreaStates> AreaStates::parse(std::string_view text, std::string_view name) {
    AreaStates table;
    bool header = false;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = platform::trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank and "#" lines are skipped, so messages give the line's real place
        // in the file.
        ++number;
        if (line.empty() || line.front() == '#') continue;
        if (!header) {
            if (line != "prefix,country,states,zones")
                return Status::invalid(fmt::format(
                    "{}, line {}: the header line must be \"prefix,country,states,zones\"", name,
                    number));
            header = true;
            continue;
        }
        const std::size_t first = line.find(',');
        // A missing comma is passed on as npos; searching from npos + 1 would wrap to 0 and find
        // the first comma again.
        const std::size_t second =
            first == std::string_view::npos ? first : line.find(',', first + 1);
        const std::size_t third =
            second == std::string_view::npos ? second : line.find(',', second + 1);
        const std::string_view prefix = line.substr(0, first);
        if (third == std::string_view::npos || prefix.size() < 3 ||
            !std::all_of(prefix.begin(), prefix.begin() + 3,
                         [](char c) { return c >= '0' && c <= '9'; }))
            return Status::invalid(fmt::format(
                "{}, line {}: a line holds a prefix of at least three digits, the country, the "
                "states and the zones",
                name, number));
        // Just the first three digits count: "212" and "21255" both give 2 * 100 + 1 * 10 + 2 =
        // 212.
        const int areacode = (prefix[0] - '0') * 100 + (prefix[1] - '0') * 10 + (prefix[2] - '0');
        // In "212,US,NY,zone" the commas stand at 3, 6 and 9, so this takes 9 - 6 - 1 = 2
        // characters from position 7: "NY".
        std::string_view states = line.substr(second + 1, third - second - 1);
        for (;;) {
            const std::size_t slash = states.find('/');
            table.add(areacode, states.substr(0, slash));
            if (slash == std::string_view::npos) break;
            states.remove_prefix(slash + 1);
        }
    }
    if (!header) return Status::invalid(fmt::format("{} holds no header line", name));
    return table;
}

Result<AreaStates> AreaStates::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Status::io("The area code table " + file.string() + " cannot be read.");
    std::ostringstream whole;
    whole << in.rdbuf();
    // The parser works on views of this temporary text, which is sound because add stores its own
    // copies.
    return parse(whole.str(), file.string());
}

}  // namespace norvane::exemptions
