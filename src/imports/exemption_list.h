#pragma once
// The rules of the screen "Maintain Exemptions": its columns and the order and search label each
// heading's click gives, and what a new row gets. The search and the count follow the company
// list screen's (company_list.h).

#include <array>
#include <string_view>

#include "platform/status.h"
#include "store/buffered_table.h"

namespace norvane::imports {

struct ExemptionColumn {
    std::string_view heading;
    std::string_view field;
    std::string_view order;        // the EXEMPTS index a click on the heading sorts by
    std::string_view searchLabel;  // the search box's label in that order
};

// The grid's columns, left to right.
inline constexpr std::array<ExemptionColumn, 7> kExemptionColumns{{
    {"Area Code", "areacode", "areaphone", "Area Code/Phone Search:"},
    {"Phone Number", "phone", "phone", "Phone Search:"},
    {"Kind", "kind", "kind", "Kind Search:"},
    {"Date", "exdate", "exdate", "Date Search:"},
    {"End Date", "enddate", "enddate", "End Date Search:"},
    {"Note", "note", "note", "Note Search:"},
    {"Date Added", "dateadded", "dateadded", "Date Added Search:"},
}};

// The order the list opens in: area code and phone.
inline constexpr std::size_t kExemptionOpeningColumn = 0;

// Sorts the list by a column's order; the first row of the new order becomes current.
Status sortExemptionList(store::BufferedTable& table, std::size_t column);

// What follows the control bar's Add: the new row's date and date added become `date`; its kind
// stays blank, so that it is never in force until a person says which kind it is.
Status fillAddedExemption(store::BufferedTable& table, const store::Date& date);

}  // namespace norvane::imports
