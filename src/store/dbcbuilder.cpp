#include "store/dbcbuilder.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/table_lock.h"
#include "platform/text.h"
#include "store/data_session.h"
#include "store/schema.h"
#include "store/table_makers.h"
#include "store/upgrade.h"
#include "store/value.h"

namespace norvane::store {
namespace {

std::string upper(std::string_view text) {
    return platform::upper(platform::trim(text));
}

}  // namespace

Status dbcbuilder(std::string_view name, std::string_view container,
                  const std::filesystem::path& folder, std::string_view kind,
                  const StatusReport& report) {
    (void)container;  // the container's name is fixed: the database is always `norvane`
    report.step("Re-Creating Database Files...");
    if (upper(name) == kCreateAll) {
        // A database that is there is replaced whole, built aside and swapped in, so that a
        // failure or a crash never leaves some tables new and others old.
        std::error_code ec;
        bool existing = std::filesystem::exists(containerFile(folder), ec);
        for (const TableDef* table : allTables())
            existing = existing || std::filesystem::exists(tableFile(folder, table->name), ec);
        UpgradeOptions options;
        options.report = report;
        NORVANE_RETURN_IF_ERROR(existing ? recreateDatabase(folder, options)
                                         : createDatabase(folder, report));
    } else {
        std::string kindWord = upper(kind.empty() ? "TABLE" : kind);
        report.step(fmt::format("Re-Creating {} - {}...", kindWord, name));
        NORVANE_RETURN_IF_ERROR(makeTable(folder, name));
    }
    report.step("Finished.");
    return Status::ok();
}

}  // namespace norvane::store
