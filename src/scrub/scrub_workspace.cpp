#include "scrub/scrub_workspace.h"

#include <algorithm>
#include <cctype>

#include "platform/text.h"

namespace norvane::scrub {
namespace {}  // namespace

Result<std::unique_ptr<ScrubWorkspace>> ScrubWorkspace::open(store::DataSession& session) {
    auto fieldlist = session.useTable("FIELDLIST", store::OpenMode::Exclusive);
    if (!fieldlist.isOk()) return fieldlist.status();
    return std::unique_ptr<ScrubWorkspace>(new ScrubWorkspace(session, **fieldlist));
}

std::optional<ScrubWorkspace::FileStamp> ScrubWorkspace::stampOf(
    const std::filesystem::path& file) {
    std::error_code ec;
    FileStamp stamp;
    stamp.size = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt;
    stamp.changed = std::filesystem::last_write_time(file, ec);
    if (ec) return std::nullopt;
    return stamp;
}

void ScrubWorkspace::keepText(const std::filesystem::path& file, FileStamp stamp, TextLines lines) {
    kept_.emplace(KeptText{file, stamp, std::move(lines)});
}

const TextLines* ScrubWorkspace::keptText(const std::filesystem::path& file) const {
    if (!kept_ || kept_->file != file) return nullptr;
    const std::optional<FileStamp> now = stampOf(file);
    if (!now || !(*now == kept_->stamp)) return nullptr;
    return &kept_->lines;
}

Status ScrubWorkspace::emptyFieldList() {
    return fieldlist_.zap();
}

Status ScrubWorkspace::appendFieldList(const std::vector<FieldRow>& rows) {
    bool own = !session_.inTransaction();
    if (own) NORVANE_RETURN_IF_ERROR(session_.begin());
    for (const FieldRow& row : rows) {
        auto added =
            fieldlist_.appendRecord({std::int64_t{row.fld}, row.fldname, std::int64_t{row.fldsize},
                                     row.exportflag, row.scrubflag});
        if (!added.isOk()) {
            if (own) session_.rollback();
            return added.status();
        }
    }
    return own ? session_.commit() : Status::ok();
}

Result<std::vector<FieldRow>> ScrubWorkspace::fieldList() {
    std::vector<FieldRow> rows;
    store::ScanOptions options;
    options.orderTag = "fldnumber";
    Status scanned = fieldlist_.scan(options, [&](const store::Record& record) {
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

Status ScrubWorkspace::writeFlags(const FieldRow& row) {
    NORVANE_RETURN_IF_ERROR(fieldlist_.update(row.recno, "exportflag", row.exportflag));
    return fieldlist_.update(row.recno, "scrubflag", row.scrubflag);
}

WorkTable* ScrubWorkspace::table(std::string_view name) {
    for (auto& table : tables_)
        if (platform::equalsNoCase(table->name(), name)) return table.get();
    return nullptr;
}

const WorkTable* ScrubWorkspace::table(std::string_view name) const {
    for (const auto& table : tables_)
        if (platform::equalsNoCase(table->name(), name)) return table.get();
    return nullptr;
}

WorkTable& ScrubWorkspace::putTable(WorkTable table) {
    closeTable(table.name());
    tables_.push_back(std::make_unique<WorkTable>(std::move(table)));
    return *tables_.back();
}

void ScrubWorkspace::closeTable(std::string_view name) {
    std::erase_if(tables_,
                  [&](const auto& table) { return platform::equalsNoCase(table->name(), name); });
}

}  // namespace norvane::scrub
