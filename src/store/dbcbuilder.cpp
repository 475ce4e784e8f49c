#include "store/dbcbuilder.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/table_lock.h"
#include "platform/text.h"
#include "store/audit_log.h"
#include "store/data_session.h"
#include "store/schema.h"
#include "store/table_makers.h"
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
        // Hold every existing table for exclusive use first, so that nothing is replaced when
        // another process still uses any of them.
        std::vector<platform::TableLock> held;
        for (const TableDef* table : allTables()) {
            auto file = tableFile(folder, table->name);
            std::error_code ec;
            if (!std::filesystem::exists(file, ec)) continue;
            auto lock = platform::TableLock::acquire(file, std::string(table->name),
                                                     platform::LockMode::Exclusive);
            if (!lock.isOk()) return lock.status();
            held.push_back(std::move(*lock));
        }
        report.step("Creating database...");
        NORVANE_RETURN_IF_ERROR(createContainer(folder));
        for (const TableDef* table : allTables()) {
            report.step(fmt::format("Creating table {}...", table->name));
            NORVANE_RETURN_IF_ERROR(makeTable(folder, table->name));
        }
        // The audit log outlives every table: it is made when missing, never replaced.
        NORVANE_RETURN_IF_ERROR(createAuditLog(folder));
    } else {
        std::string kindWord = upper(kind.empty() ? "TABLE" : kind);
        report.step(fmt::format("Re-Creating {} - {}...", kindWord, name));
        NORVANE_RETURN_IF_ERROR(makeTable(folder, name));
    }
    report.step("Finished.");
    return Status::ok();
}

}  // namespace norvane::store
