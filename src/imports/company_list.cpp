#include "imports/company_list.h"

#include <ctime>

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
    if (count <= 0) return {};
    std::string digits = std::to_string(count);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

Status fillAddedEntry(store::BufferedTable& table, const store::Date& date) {
    return table.setValue("dateadded", date);
}

}  // namespace norvane::imports
