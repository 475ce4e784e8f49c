#pragma once
// The lines of the three registry file forms, taken apart. Each parser gets one line without its
// line end (a carriage return before the line feed already removed) and says whether it holds a
// record, nothing, or something that is not of its form. A line whose area code or number is not
// all digits is never turned into a record.

#include <cstdint>
#include <string_view>

namespace norvane::imports {

enum class LineKind {
    Record,  // the line holds a record
    Empty,   // an empty line: nothing to take, nothing wrong
    Bad,     // not of the file's form: reported, not stored
};

// Takes a carriage return off the end of a line whose line feed is already gone.
inline std::string_view withoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Area code 000 is no area code of the registry: a line that gives it is not of its file's form,
// for every reader alike, so it is reported with the other lines that are not stored.
inline bool isRegistryAreacode(std::int32_t areacode) {
    return areacode > 0;
}

// The value of `count` digits at `text`, or -1 when one of them is not a digit.
inline std::int32_t digitsValue(const char* text, int count) {
    std::int32_t value = 0;
    bool bad = false;
    for (int i = 0; i < count; ++i) {
        auto digit = static_cast<unsigned>(static_cast<unsigned char>(text[i])) - '0';
        bad |= digit > 9;
        value = value * 10 + static_cast<std::int32_t>(digit);
    }
    return bad ? -1 : value;
}

// A full flat line "DDD,DDDDDDD": area code (001 to 999), comma, local number. Nothing else is
// accepted, not even a trailing blank, so that every stored record is the one the line means.
inline LineKind parseFlatFullLine(std::string_view line, int& areacode, std::uint32_t& phone) {
    if (line.empty()) return LineKind::Empty;
    if (line.size() != 11 || line[3] != ',') return LineKind::Bad;
    std::int32_t area = digitsValue(line.data(), 3);
    std::int32_t number = digitsValue(line.data() + 4, 7);
    if (!isRegistryAreacode(area) || number < 0) return LineKind::Bad;
    areacode = area;
    phone = static_cast<std::uint32_t>(number);
    return LineKind::Record;
}

// A change line: the ten-digit number, the date of the change (not used), the action. Fields are
// separated by commas; a field in double quotes is taken without them; fields after the third are
// ignored. The number, blanks around it removed, must be exactly ten digits (a longer one is not
// cut down to a different number), and its area code 001 to 999. The action is the first character
// of the third field: 'A' adds, 'D' deletes, anything else (a missing field too) changes nothing.
struct ChangeRow {
    int areacode = 0;
    std::uint32_t phone = 0;
    char action = 0;
};
LineKind parseChangeLine(std::string_view line, ChangeRow& row);

// An XML line. A line holding `<ac val=` sets the current area code, one holding `<ph val=` gives
// a number of it; the value follows the marker, inside quotes (double or single) or bare, and must
// be three (area code, 001 to 999) or seven (number) digits. Every other line carries nothing.
struct XmlLine {
    bool hasAreacode = false;
    bool hasPhone = false;
    bool bad = false;  // a marker whose value is not of its digits
    int areacode = 0;
    std::uint32_t phone = 0;
};
XmlLine parseXmlLine(std::string_view line);

}  // namespace norvane::imports
