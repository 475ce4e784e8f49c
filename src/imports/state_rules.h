#pragma once
// How each state's file is read and which of its rows become STATEDNC records.
//
// The reading rule is chosen by the state code and the file's extension (compared without regard
// to case); it gives each row the fields of the work table STATEIMPORT: `loadfield` (the first 128
// characters of a line), `phonenum` (10), `areacode` (3), or the spreadsheet's `areacode`,
// `prefix` and `suffix` (3, 3, 4). The row rule of the state then decides which rows are stored
// and how:
//
//   CO             the first comma of loadfield is its 11th character; characters 1-3 and 4-10
//   FL, MO, ID     loadfield is ten characters long (blanks at both ends removed) and its numeric
//                  value is not 0; characters 1-3 and 4-10 (ID read from a spreadsheet: the sum
//                  of the numeric values of its three fields is not 0; areacode, prefix + suffix)
//   IN, LA, OK, TN as FL, on phonenum
//   MA, MS, WI, WY, XX  as FL, on the first ten characters of loadfield
//   PA             areacode is 3 and phonenum 7 characters long once trimmed, the two joined have
//                  a numeric value other than 0; both trimmed
//   TX             areacode is 3 and phonenum 10 characters long once trimmed, numeric value of
//                  the two joined not 0; areacode, the last seven characters of phonenum
//   any other code (MN among the defaults): nothing is stored.
// Characters are counted in the field as read, blanks included; the numeric value of a text is
// the number its leading digits form after blanks, 0 without any.
//
// A row that its rule accepts is stored only when the area code it gives is three digits and the
// phone seven digits: a number written with dashes and cut to ten characters ("212-555-12"), a
// line with a blank before the number or a Colorado line whose first ten characters are not
// digits would otherwise store characters that never match a number, and is counted as not a
// number instead. A spreadsheet drops the leading zeros of a number, so an Idaho number cell of
// digits shorter than its field is read with its zeros put back (suffix 123 is 0123); a text cell
// is read as it was typed ("20" stays "20", and is no area code).
//
// Because only digits are ever stored, the rules work on the bytes of a text file: wherever a
// rule accepts a row, the characters it measures and takes are ASCII digits and blanks, whose
// positions are the same counted in bytes or in characters of any encoding the program reads.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace norvane::imports {

enum class StateReading {
    Spreadsheet,     // ID .XLS: areacode, prefix, suffix
    FixedPhonenum,   // IN .TXT: phonenum = the first ten characters of a line
    CommaPhonenum,   // IN .CSV, LA, OK, TN .TXT: phonenum = the first field
    TablePhonenum,   // IN .DBF: the field named phonenum
    CommaAreaPhone,  // PA: areacode, phonenum = the first two fields
    TabAreaPhone,    // TX: the same, separated by tabs
    FixedLoadfield,  // every other case: loadfield = the first 128 characters of a line
};

enum class StateRowRule {
    Colorado,
    TenLong,     // FL, MO, ID read as text
    IdahoSheet,  // ID read from a spreadsheet
    Phonenum,    // IN, LA, OK, TN
    FirstTen,    // MA, MS, WI, WY, XX
    Pennsylvania,
    Texas,
    None,  // nothing is stored
};

struct StatePlan {
    StateReading reading = StateReading::FixedLoadfield;
    StateRowRule rule = StateRowRule::None;
    // False when the reading gives no field the rule needs (an Indiana file that is not TXT, CSV
    // or DBF, a Tennessee file that is not TXT): such a file cannot be imported.
    bool readable() const;
};

// The plan for a state code (blanks at the ends ignored, any case) and a file.
StatePlan statePlan(std::string_view state, const std::filesystem::path& file);

// The extensions a state's rule can read, for the message about a file of another kind
// ("TXT, CSV or DBF"); empty when any file is read.
std::string readableExtensions(std::string_view state);

// The numeric value of a text, as far as it tells whether it is 0: true when the digits that
// begin it (after blanks) are not all zeros.
bool numericNonZero(std::string_view text);

// What the rows of a file gave.
struct StateRows {
    std::vector<std::uint64_t> numbers;  // area code * 10,000,000 + phone, in file order
    std::int64_t rows = 0;               // rows read from the file
    std::int64_t lookedAt = 0;           // rows the reading rule looks at
    std::int64_t notNumbers = 0;         // accepted by the rule but not three and seven digits
};

// Called with the rows done and the rows in all while the rows are gone through.
using RowProgress = std::function<void(std::int64_t done, std::int64_t total)>;
// Called once the file has been read, before its rows are gone through.
using FileRead = std::function<void()>;

// Reads `file` by the plan and applies its row rule to every row in file order. A file that
// cannot be read, a damaged table or worksheet and a table without a field named phonenum (in
// any case) fail with a message that names the file.
Result<StateRows> readStateRows(const StatePlan& plan, const std::filesystem::path& file,
                                const FileRead& fileRead = {}, const RowProgress& progress = {});

// The rule applied to the fields of one row, as STATEIMPORT holds them (missing fields blank,
// each cut to its width): the stored number, or nullopt. `notNumber` is set when the rule
// accepted the row but its area code and phone are not all digits.
std::optional<std::uint64_t> applyRowRule(StateRowRule rule, std::string_view first,
                                          std::string_view second, std::string_view third,
                                          bool& notNumber);

}  // namespace norvane::imports
