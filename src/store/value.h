#pragma once
// Field values of the table store. Every field holds a value of its type and is never null: a
// field a record does not set holds the blank value of its type (blank text, 0, the empty date
// or date-time, false).
//
// Text fields are kept without their trailing blanks; their width is a limit, and the blanks that
// pad a value to its width are added only where a rule depends on them (padded()).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace norvane::store {

enum class FieldType { Character, Integer, Date, DateTime, Logical, Memo };

struct Date {
    int year = 0;  // 0: the empty date
    int month = 0;
    int day = 0;
    bool isBlank() const { return year == 0; }
    auto operator<=>(const Date&) const = default;
};

struct DateTime {
    Date date;  // blank date: the empty date-time
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool isBlank() const { return date.isBlank(); }
    auto operator<=>(const DateTime&) const = default;
};

using Value = std::variant<std::string, std::int64_t, bool, Date, DateTime>;

Value blankValue(FieldType type);
bool isBlank(const Value& value);

// Text forms shown to people: MM/DD/YYYY and MM/DD/YYYY hh:mm:ss AM; empty for a blank date.
std::string formatDate(const Date& date);
std::string formatDateTime(const DateTime& dateTime);
// Parses the shown forms back; an empty text is the blank value; nullopt when malformed.
std::optional<Date> parseDate(std::string_view text);
std::optional<DateTime> parseDateTime(std::string_view text);
bool isValidDate(const Date& date);

// Storage forms: YYYY-MM-DD and YYYY-MM-DD hh:mm:ss (ordering as text is chronological).
std::string storageDate(const Date& date);
std::string storageDateTime(const DateTime& dateTime);
Date dateFromStorage(std::string_view text);
DateTime dateTimeFromStorage(std::string_view text);

// The value as readable text (numbers plain, logicals T/F, dates as shown).
std::string toText(const Value& value);

// The `=` comparison of two texts with exact comparison off: equal when `left` begins with
// `right` (so an empty right-hand text equals anything). With `exact` on, the texts compare
// whole after trailing blanks are removed from both.
bool textEquals(std::string_view left, std::string_view right, bool exact);

}  // namespace norvane::store
