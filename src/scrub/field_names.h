#pragma once
// The rules that turn a call list's column headings into field names of FIELDLIST and of the work
// table `importfile`, and make the names of one list distinct.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace norvane::scrub {

inline constexpr std::size_t kFieldNameLength = 20;

// "FIELD" followed by the 1-based position: FIELD1, FIELD2, ...
std::string positionalName(std::size_t position);

// Letters with diacritics count as their base letters wherever a rule below keeps letters
// ("Téléphone" -> TELEPHONE, "Straße" -> STRASSE); other characters that are not ASCII are dropped.

// A delimited file's heading: upper-cased, only its letters and digits, FIELD<position> when
// nothing is left, "Z" before a leading digit, at most 20 characters ("2nd Phone" -> Z2NDPHONE).
std::string delimitedFieldName(std::string_view heading, std::size_t position);

// The name of a table's or spreadsheet's column. With `header`, the column's value in the first
// record (blank: FIELD<position>); the name then keeps only its letters, periods and digits when
// that makes it shorter and leaves something ("Phone 10" -> Phone10, "E-Mail" -> EMail). The
// result is then made usable as usableFieldName() says.
std::string tableFieldName(std::string_view columnName, std::string_view firstValue, bool header,
                           std::size_t position);

// A name that can serve as a column name of the work tables and of every output file: letters,
// digits and underscores (a period becomes an underscore, anything else is dropped), beginning
// with a letter ("Z" is put before anything else), FIELD<position> when nothing is left, at most
// 20 characters. A name that is usable already comes back unchanged.
std::string usableFieldName(std::string_view name, std::size_t position);

// The names written for one call list, and the rule that makes a further one distinct from them
// (compared in upper case). While a name is taken, the first time its last two characters give
// way to "_A", each further time its last character to the next of A-Z then 1-9 and 0: a second
// PHONE becomes PHO_A, a third PHO_B. Beyond those, a number follows the underscore.
class FieldNameSet {
  public:
    enum class Taken {
        ByPrefix,  // a name is taken when a name already written begins with it (delimited lists)
        Exactly,   // a name is taken when it equals a name already written
    };
    explicit FieldNameSet(Taken rule) : rule_(rule) {}

    bool taken(std::string_view name) const;
    // Makes `name` distinct, records it and returns it.
    std::string add(std::string name);
    // Records a name as it stands.
    void reserve(std::string_view name);

  private:
    Taken rule_;
    std::vector<std::string> upper_;
};

}  // namespace norvane::scrub
