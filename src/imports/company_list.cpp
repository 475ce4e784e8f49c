#include "imports/company_list.h"

#include <ctime>

#include "platform/number_text.h"
#include "platform/text.h"

namespace norvane::imports {

Status sortCompanyList(store::BufferedTable& table, std::size_t column) {
    if (column >= kCompanyColumns.size()) return Status::invalid("The list has no such column.");
    return table.setOrder(kCompanyColumns[column].order);
}

Result<bool> searchCompanyList(store::BufferedTable& table, std::string_view text) {
    return table.seekPrefix(platform::trim(text));
}

std::string cdncCountText(std::int64_t count) {
    return count <= 0 ? std::string() : platform::groupedNumber(count);
}

Status fillAddedEntry(store::BufferedTable& table, const store::Date& date) {
    return table.setValue("dateadded", date);
}

}  // namespace norvane::imports
