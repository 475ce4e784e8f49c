#include "scrub/field_samples.h"

#include "platform/text.h"
#include "scrub/classification.h"
#include "store/value.h"

namespace norvane::scrub {

std::vector<std::string> showsamples(const ScrubWorkspace& workspace, std::string_view fieldname) {
    std::vector<std::string> samples;
    const WorkTable* importfile = workspace.table(kImportfile);
    if (!importfile) return samples;
    int column = importfile->columnIndex(fieldname);
    if (column < 0) return samples;
    for (std::size_t row = 0; row < importfile->rowCount() && samples.size() < kSampleCount;
         ++row) {
        if (importfile->isDeleted(row)) continue;
        std::string_view value = importfile->value(row, static_cast<std::size_t>(column));
        if (platform::trim(value).empty()) continue;
        samples.push_back(" " + std::string(value));
    }
    return samples;
}

Result<bool> phoneident(ScrubWorkspace& workspace) {
    auto rows = workspace.fields().rows();
    if (!rows.isOk()) return rows.status();
    const WorkTable* importfile = workspace.table(kImportfile);
    bool found = false;
    for (FieldRow& row : *rows) {
        if (!row.exportflag) continue;
        IsPhoneAnswer answer = isphone(importfile, row.fldname);
        const bool* phone = std::get_if<bool>(&answer);
        if (!phone || !*phone) continue;
        found = true;
        if (row.scrubflag) continue;
        row.scrubflag = true;
        NORVANE_RETURN_IF_ERROR(workspace.fields().writeFlags(row));
    }
    return found;
}

}  // namespace norvane::scrub
