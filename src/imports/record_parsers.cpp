#include "imports/record_parsers.h"

#include "platform/text.h"

namespace norvane::imports {
namespace {

std::string_view trimBlanks(std::string_view text) {
    return platform::trim(text, " \t");
}

// The next comma-separated field of `line` from `pos`; moves `pos` past its comma (to npos after
// the last field).
std::string_view nextField(std::string_view line, std::size_t& pos) {
    if (pos >= line.size()) {
        pos = std::string_view::npos;
        return {};
    }
    std::size_t start = pos;
    std::size_t lead = start;
    while (lead < line.size() && line[lead] == ' ') ++lead;
    if (lead < line.size() && line[lead] == '"') {
        std::size_t close = line.find('"', lead + 1);
        if (close != std::string_view::npos) {
            std::size_t comma = line.find(',', close + 1);
            pos = comma == std::string_view::npos ? std::string_view::npos : comma + 1;
            return line.substr(lead + 1, close - lead - 1);
        }
    }
    std::size_t comma = line.find(',', start);
    pos = comma == std::string_view::npos ? std::string_view::npos : comma + 1;
    return line.substr(start,
                       comma == std::string_view::npos ? std::string_view::npos : comma - start);
}

// The digits after a marker: `width` digits, optionally inside quotes.
bool markerValue(std::string_view line, std::size_t markerEnd, int width, std::int32_t& value) {
    std::string_view rest = line.substr(markerEnd);
    char quote = 0;
    if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
        quote = rest.front();
        rest.remove_prefix(1);
    }
    if (static_cast<int>(rest.size()) < width) return false;
    value = digitsValue(rest.data(), width);
    if (value < 0) return false;
    rest.remove_prefix(static_cast<std::size_t>(width));
    if (quote) return !rest.empty() && rest.front() == quote;
    return rest.empty() || rest.front() < '0' || rest.front() > '9';
}

}  // namespace

LineKind parseChangeLine(std::string_view line, ChangeRow& row) {
    if (line.empty()) return LineKind::Empty;
    std::size_t pos = 0;
    std::string_view number = trimBlanks(nextField(line, pos));
    if (number.size() != 10) return LineKind::Bad;
    std::int32_t area = digitsValue(number.data(), 3);
    std::int32_t phone = digitsValue(number.data() + 3, 7);
    if (!isRegistryAreacode(area) || phone < 0) return LineKind::Bad;
    (void)nextField(line, pos);  // the date of the change
    std::string_view action = nextField(line, pos);
    row.areacode = area;
    row.phone = static_cast<std::uint32_t>(phone);
    row.action = action.empty() ? 0 : action.front();
    return LineKind::Record;
}

XmlLine parseXmlLine(std::string_view line) {
    static constexpr std::string_view kAreaMarker = "<ac val=";
    static constexpr std::string_view kPhoneMarker = "<ph val=";
    XmlLine out;
    if (line.find('<') == std::string_view::npos) return out;
    if (std::size_t at = line.find(kAreaMarker); at != std::string_view::npos) {
        std::int32_t value = 0;
        if (markerValue(line, at + kAreaMarker.size(), 3, value) && isRegistryAreacode(value)) {
            out.hasAreacode = true;
            out.areacode = value;
        } else {
            out.bad = true;
        }
    }
    if (std::size_t at = line.find(kPhoneMarker); at != std::string_view::npos) {
        std::int32_t value = 0;
        if (markerValue(line, at + kPhoneMarker.size(), 7, value)) {
            out.hasPhone = true;
            out.phone = static_cast<std::uint32_t>(value);
        } else {
            out.bad = true;
        }
    }
    return out;
}

}  // namespace norvane::imports
