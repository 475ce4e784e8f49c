#include "scrub/customer_export_loader.h"

#include <algorithm>

#include "framework/utilities.h"
#include "scrub/call_list_loader.h"
#include "scrub/delimited_loader.h"
#include "scrub/field_names.h"

namespace norvane::scrub {

std::vector<FieldRow> customerExportFieldRows(const TextLines& lines) {
    const auto& all = lines.lines();
    auto header = std::find_if(all.begin(), all.end(),
                               [](std::string_view line) { return line.starts_with("!CUST\t"); });
    if (header == all.end()) return {};
    DelimitedSplitter splitter('\t');
    std::vector<FieldRow> rows;
    FieldNameSet names(FieldNameSet::Taken::Exactly);
    const auto& headings = splitter.split(*header);
    for (std::size_t i = 0; i < headings.size(); ++i) {
        std::string name(headings[i]);
        std::erase(name, '!');
        rows.push_back(
            {0, static_cast<int>(i + 1), names.add(usableFieldName(name, i + 1)), 0, false, false});
    }
    for (std::string_view line : all) {
        const auto& values = splitter.split(line);
        std::size_t count = std::min(values.size(), rows.size());
        for (std::size_t i = 0; i < count; ++i) {
            if (values[i].size() <= static_cast<std::size_t>(rows[i].fldsize)) continue;
            rows[i].fldsize = std::max(rows[i].fldsize, static_cast<int>(charLength(values[i])));
        }
    }
    for (FieldRow& row : rows)
        if (row.fldsize == 0) row.fldsize = kCustomerDefaultWidth;
    return rows;
}

LoadResult loadCustomerExport(ScrubWorkspace& workspace, const std::filesystem::path& file,
                              bool headerrow) {
    auto lines = TextLines::read(file);
    if (!lines.isOk()) {
        framework::utilities().msgbox("Unable to open selected file! Please select another file...",
                                      framework::msgtype::kSysError);
        return LoadResult::NotOpened;
    }
    doloadfile(workspace, *lines);
    std::vector<FieldRow> rows = customerExportFieldRows(*lines);
    if (rows.empty()) return LoadResult::Error;
    if (!fitsFieldLimit(rows.size())) return LoadResult::Error;
    Status written = workspace.fields().append(rows);
    if (!written.isOk()) {
        framework::utilities().msgbox(written.message(), framework::msgtype::kSysError);
        return LoadResult::Error;
    }
    return makeimportfile(workspace, *lines, "QBP2003", headerrow, '\t');
}

}  // namespace norvane::scrub
