#include "scrub/scrub_workspace.h"

#include <algorithm>
#include <cctype>

#include "platform/text.h"

namespace norvane::scrub {
namespace {}  // namespace

Result<std::unique_ptr<ScrubWorkspace>> ScrubWorkspace::open(store::DataSession& session) {
    auto fields = FieldList::open(session);
    if (!fields.isOk()) return fields.status();
    return std::unique_ptr<ScrubWorkspace>(new ScrubWorkspace(session, std::move(*fields)));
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

std::optional<TextLines> ScrubWorkspace::takeText(const std::filesystem::path& file) {
    std::optional<KeptText> kept = std::move(kept_);
    kept_.reset();
    if (!kept || kept->file != file) return std::nullopt;
    const std::optional<FileStamp> now = stampOf(file);
    if (!now || !(*now == kept->stamp)) return std::nullopt;
    return std::move(kept->lines);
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
