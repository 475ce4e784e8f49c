#include "imports/exemption_list.h"

namespace norvane::imports {

Status sortExemptionList(store::BufferedTable& table, std::size_t column) {
    if (column >= kExemptionColumns.size()) return Status::invalid("The list has no such column.");
    return table.setOrder(kExemptionColumns[column].order);
}

Status fillAddedExemption(store::BufferedTable& table, const store::Date& date) {
    NORVANE_RETURN_IF_ERROR(table.setValue("exdate", date));
    return table.setValue("dateadded", date);
}

}  // namespace norvane::imports
