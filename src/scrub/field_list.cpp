#include "scrub/field_list.h"

namespace norvane::scrub {

Result<std::unique_ptr<FieldList>> FieldList::open(store::DataSession& session) {
    auto table = session.useTable("FIELDLIST", store::OpenMode::Exclusive);
    if (!table.isOk()) return table.status();
    return std::unique_ptr<FieldList>(new FieldList(session, **table));
}

Status FieldList::clear() {
    return table_.zap();
}

Status FieldList::append(const std::vector<FieldRow>& rows) {
    bool own = !session_.inTransaction();
    if (own) NORVANE_RETURN_IF_ERROR(session_.begin());
    for (const FieldRow& row : rows) {
        auto added =
            table_.appendRecord({std::int64_t{row.fld}, row.fldname, std::int64_t{row.fldsize},
                                 row.exportflag, row.scrubflag});
        if (!added.isOk()) {
            if (own) session_.rollback();
            return added.status();
        }
    }
    return own ? session_.commit() : Status::ok();
}

Result<std::vector<FieldRow>> FieldList::rows() {
    std::vector<FieldRow> rows;
    store::ScanOptions options;
    options.orderTag = "fldnumber";
    Status scanned = table_.scan(options, [&](const store::Record& record) {
        FieldRow row;
        row.recno = record.recno;
        row.fld = static_cast<int>(std::get<std::int64_t>(record.values[0]));
        row.fldname = std::get<std::string>(record.values[1]);
        row.fldsize = static_cast<int>(std::get<std::int64_t>(record.values[2]));
        row.exportflag = std::get<bool>(record.values[3]);
        row.scrubflag = std::get<bool>(record.values[4]);
        rows.push_back(std::move(row));
        return true;
    });
    if (!scanned.isOk()) return scanned;
    return rows;
}

Status FieldList::writeFlags(const FieldRow& row) {
    NORVANE_RETURN_IF_ERROR(table_.update(row.recno, "exportflag", row.exportflag));
    return table_.update(row.recno, "scrubflag", row.scrubflag);
}

}  // namespace norvane::scrub
