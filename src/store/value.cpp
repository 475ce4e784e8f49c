/*
 * Makes blank values, checks calendar dates, and turns dates and date-times into text and back in
 * two forms: a shown one with a 12-hour clock and a storage one with a 24-hour clock. The parsers
 * walk the text with one position that readNumber() and expect() move forward, so the order of
 * those calls spells out the format. Malformed shown text gives nullopt, but malformed storage
 * text gives the blank value, which a caller can't tell from an empty field.
 */
#include "store/value.h"

#include <charconv>

#include <fmt/format.h>

#include "platform/text.h"

namespace norvane::store {

Value blankValue(FieldType type) {
    switch (type) {
        case FieldType::Character:
        case FieldType::Memo:
            return std::string();
        case FieldType::Integer:
            return std::int64_t{0};
        case FieldType::Logical:
            return false;
        case FieldType::Date:
            return Date{};
        case FieldType::DateTime:
            return DateTime{};
    }
    // Reached only by a number outside the enum; with no default label, a compiler that checks
    // enum switches can point out a new FieldType.
    return std::string();
}

// A field set to 0 or false counts as blank, just like one that was left unset; text of nothing
// but blanks does too.
bool isBlank(const Value& value) {
    struct Visitor {
        bool operator()(const std::string& s) const { return platform::trimRight(s).empty(); }
        bool operator()(std::int64_t n) const { return n == 0; }
        bool operator()(bool b) const { return !b; }
        bool operator()(const Date& d) const { return d.isBlank(); }
        bool operator()(const DateTime& t) const { return t.isBlank(); }
    };
    return std::visit(Visitor{}, value);
}

// The empty date (year 0) is not valid here, so parseDate() returns it before it gets to this
// check. The month's range is checked first because the month indexes kDays.
bool isValidDate(const Date& d) {
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 and 2000 are leap years, 1900 is not: 02/29/2024 passes with 28 + 1 days.
    bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    int days = kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
    return d.day <= days;
}

std::string formatDate(const Date& d) {
    if (d.isBlank()) return {};
    return fmt::format("{:02}/{:02}/{:04}", d.month, d.day, d.year);
}

std::string formatDateTime(const DateTime& t) {
    if (t.isBlank()) return {};
    // Hour 0 becomes 12 AM, 12 stays 12 PM and 15 becomes 03 PM.
    int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    return fmt::format("{} {:02}:{:02}:{:02} {}", formatDate(t.date), hour12, t.minute, t.second,
                       t.hour < 12 ? "AM" : "PM");
}

namespace {

// Takes exactly `digits` characters and moves `pos` only when the number fills them all: "3/"
// fails as a two-character number, so 3/5/2026 is refused. `out` may already be changed on
// failure, so callers drop it.
bool readNumber(std::string_view text, std::size_t& pos, std::size_t digits, int& out) {
    if (pos + digits > text.size()) return false;
    auto begin = text.data() + pos;
    auto [end, ec] = std::from_chars(begin, begin + digits, out);
    if (ec != std::errc() || end != begin + digits) return false;
    pos += digits;
    return true;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

std::optional<Date> parseDate(std::string_view text) {
    text = platform::trim(text);
    if (text.empty()) return Date{};
    Date d;
    std::size_t pos = 0;
    if (!readNumber(text, pos, 2, d.month) || !expect(text, pos, '/') ||
        !readNumber(text, pos, 2, d.day) || !expect(text, pos, '/') ||
        !readNumber(text, pos, 4, d.year) || pos != text.size() || !isValidDate(d))
        return std::nullopt;
    return d;
}

std::optional<DateTime> parseDateTime(std::string_view text) {
    text = platform::trim(text);
    if (text.empty()) return DateTime{};
    if (text.size() < 10) return std::nullopt;
    auto date = parseDate(text.substr(0, 10));
    if (!date || date->isBlank()) return std::nullopt;
    DateTime t;
    t.date = *date;
    std::size_t pos = 10;
    if (!expect(text, pos, ' ') || !readNumber(text, pos, 2, t.hour) || !expect(text, pos, ':') ||
        !readNumber(text, pos, 2, t.minute) || !expect(text, pos, ':') ||
        !readNumber(text, pos, 2, t.second) || !expect(text, pos, ' '))
        return std::nullopt;
    std::string_view half = text.substr(pos);
    // The hour is checked while still on the 12-hour clock, before the half of the day turns 12 AM
    // into 0 and 02 PM into 14.
    if (t.hour < 1 || t.hour > 12 || t.minute > 59 || t.second > 59) return std::nullopt;
    if (half == "AM")
        t.hour = t.hour == 12 ? 0 : t.hour;
    else if (half == "PM")
        t.hour = t.hour == 12 ? 12 : t.hour + 12;
    else
        return std::nullopt;
    return t;
}

// Year first and zero padding make text order follow time: 2026-02-09 sorts before 2026-10-01,
// where an unpadded 2026-2-9 would sort after it.
std::string storageDate(const Date& d) {
    if (d.isBlank()) return {};
    return fmt::format("{:04}-{:02}-{:02}", d.year, d.month, d.day);
}

std::string storageDateTime(const DateTime& t) {
    if (t.isBlank()) return {};
    return fmt::format("{} {:02}:{:02}:{:02}", storageDate(t.date), t.hour, t.minute, t.second);
}

// Ignores what follows the tenth character, which lets dateTimeFromStorage() pass its whole text.
Date dateFromStorage(std::string_view text) {
    Date d;
    std::size_t pos = 0;
    if (!readNumber(text, pos, 4, d.year) || !expect(text, pos, '-') ||
        !readNumber(text, pos, 2, d.month) || !expect(text, pos, '-') ||
        !readNumber(text, pos, 2, d.day))
        return Date{};
    return d;
}

DateTime dateTimeFromStorage(std::string_view text) {
    DateTime t;
    t.date = dateFromStorage(text);
    if (t.date.isBlank() || text.size() < 19) return DateTime{};
    std::size_t pos = 11;
    if (!readNumber(text, pos, 2, t.hour) || !expect(text, pos, ':') ||
        !readNumber(text, pos, 2, t.minute) || !expect(text, pos, ':') ||
        !readNumber(text, pos, 2, t.second))
        return DateTime{};
    return t;
}

std::string toText(const Value& value) {
    struct Visitor {
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(std::int64_t n) const { return std::to_string(n); }
        std::string operator()(bool b) const { return b ? "T" : "F"; }
        std::string operator()(const Date& d) const { return formatDate(d); }
        std::string operator()(const DateTime& t) const { return formatDateTime(t); }
    };
    return std::visit(Visitor{}, value);
}

bool textEquals(std::string_view left, std::string_view right, bool exact) {
    if (exact) return platform::trimRight(left) == platform::trimRight(right);
    // "AB" equals "AB  " here because the rest is blank, but it does not equal "ABC".
    if (right.size() > left.size()) {
        // The left-hand text is padded with blanks to the right-hand text's length.
        if (left != right.substr(0, left.size())) return false;
        return platform::trimRight(right.substr(left.size())).empty();
    }
    // Blanks at the end of `right` count: "ABC" equals "AB" but not "AB ".
    return left.substr(0, right.size()) == right;
}

}  // namespace norvane::store
