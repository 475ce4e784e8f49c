#pragma once
// The table makers: each creates its table empty, with its fields and indexes, in the database
// container of a folder, replacing a table of that name. A table that another process holds is
// not replaced.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "store/status_report.h"

namespace norvane::store {

Status MakeTable_SYSTEM(const std::filesystem::path& folder);
Status MakeTable_DNCDATA(const std::filesystem::path& folder);
Status MakeTable_STATEDNC(const std::filesystem::path& folder);
Status MakeTable_STATELIST(const std::filesystem::path& folder);
Status MakeTable_FIELDLIST(const std::filesystem::path& folder);
Status MakeTable_COMPDATA(const std::filesystem::path& folder);
Status MakeTable_ACSTATS(const std::filesystem::path& folder);
Status MakeTable_EXEMPTS(const std::filesystem::path& folder);

// Runs the maker of a table by its name (upper-cased, blanks turned into underscores).
Status makeTable(const std::filesystem::path& folder, std::string_view name);

// Creates the container and the seven tables in `folder`, in their order, each step shown
// through `report`; replaces what is there in place (for a folder that holds no database yet).
Status createDatabase(const std::filesystem::path& folder, const StatusReport& report = {});

// Creates the container of a folder anew, empty, replacing an existing one.
Status createContainer(const std::filesystem::path& folder);
// The tables the container of a folder registers, in the order they were made.
Result<std::vector<std::string>> containerTables(const std::filesystem::path& folder);

}  // namespace norvane::store
