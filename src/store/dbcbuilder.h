#pragma once

#include <filesystem>
#include <string_view>

#include "platform/status.h"
#include "store/status_report.h"

namespace norvane::store {

inline constexpr std::string_view kCreateAll = "<<< CREATE ALL >>>";

// Creates the whole database in `folder` (name "<<< CREATE ALL >>>", recognised after trimming
// and upper-casing): a new, empty container and the eight tables. A database that is there is
// replaced whole (recreateDatabase, store/upgrade.h): a crash leaves the old one or the new one.
// Any other name re-creates that one table empty and leaves the others untouched. `kind` selects
// the makers; only tables exist, so every kind builds a table. Each step is shown through
// `report`. Fails without replacing a table that another process holds.
Status dbcbuilder(std::string_view name, std::string_view container,
                  const std::filesystem::path& folder, std::string_view kind = "TABLE",
                  const StatusReport& report = {});

}  // namespace norvane::store
