#pragma once
// The rules of the company list screen maintain_cdnc_list: its columns and the order and search
// label each heading's click gives, the search, the count line and the date a new entry gets.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "store/buffered_table.h"

namespace norvane::imports {

struct CompanyColumn {
    std::string_view heading;
    std::string_view field;
    std::string_view order;        // the COMPDATA index a click on the heading sorts by
    std::string_view searchLabel;  // the search box's label in that order
};

// The grid's columns, left to right.
inline constexpr std::array<CompanyColumn, 4> kCompanyColumns{{
    {"Area Code", "areacode", "areaphone", "Area Code/Phone Search:"},
    {"Phone Number", "phone", "phone", "Phone Search:"},
    {"Name", "name", "name", "Name Search:"},
    {"Date Added", "dateadded", "dateadded", "Date Search:"},
}};

// The order the list opens in.
inline constexpr std::size_t kCompanyOpeningColumn = 2;

// Sorts the list by a column's order; the first row of the new order becomes current.
Status sortCompanyList(store::BufferedTable& table, std::size_t column);

// The search: the first row of the current order whose key begins with the text, blanks at its
// ends removed, letters compared exactly (in date order the key is the date as eight digits,
// year, month, day). When none does, no row is current. Returns whether one was found.
Result<bool> searchCompanyList(store::BufferedTable& table, std::string_view text);

// What "CDNC Count:" shows: the rows stored, deleted rows included, with thousands separators;
// blank when there are none.
std::string cdncCountText(std::int64_t count);

// What follows the control bar's Add: the new row's Date Added becomes `date`.
Status fillAddedEntry(store::BufferedTable& table, const store::Date& date);

}  // namespace norvane::imports
