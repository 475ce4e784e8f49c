#include "store/table_makers.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "platform/private_folder.h"
#include "platform/table_lock.h"
#include "platform/text.h"
#include "store/data_session.h"
#include "store/internal/connection.h"
#include "store/national_table.h"
#include "store/state_table.h"
#include "store/table.h"

namespace norvane::store {
namespace {

Result<sqlite::Connection> openContainer(const std::filesystem::path& folder) {
    auto connection = sqlite::Connection::open(containerFile(folder).string());
    if (!connection.isOk()) return connection.status();
    NORVANE_RETURN_IF_ERROR(connection->exec(
        "CREATE TABLE IF NOT EXISTS tables (position INTEGER PRIMARY KEY, name TEXT NOT NULL "
        "UNIQUE)"));
    return connection;
}

Status registerTable(const std::filesystem::path& folder, std::string_view name) {
    auto container = openContainer(folder);
    if (!container.isOk()) return container.status();
    auto stmt = container->prepare("INSERT OR IGNORE INTO tables (name) VALUES (?)");
    if (!stmt.isOk()) return stmt.status();
    stmt->bind(1, name);
    return stmt->run();
}

// Builds the table in a file of its own beside the target and moves it into place, so that a
// failure leaves the old table as it was.
Status makeTableFile(const std::filesystem::path& folder, const TableDef& def) {
    std::error_code ec;
    NORVANE_RETURN_IF_ERROR(platform::createPrivateFolder(folder));
    auto target = tableFile(folder, def.name);
    platform::TableLock lock;
    if (std::filesystem::exists(target, ec)) {
        auto held = platform::TableLock::acquire(target, std::string(def.name),
                                                 platform::LockMode::Exclusive);
        if (!held.isOk()) return held.status();
        lock = std::move(*held);
    }
    auto building = target;
    building += ".new";
    std::filesystem::remove(building, ec);
    {
        auto opened = sqlite::Connection::open(":memory:");
        if (!opened.isOk()) return opened.status();
        Connection connection(std::move(*opened));
        NORVANE_RETURN_IF_ERROR(connection.attach(building, def.name));
        Status made = &def == &dncdataTable()    ? NationalTable::create(connection)
                      : &def == &statedncTable() ? StateTable::create(connection)
                                                 : SqlTable::create(connection, def);
        if (!made.isOk()) {
            std::filesystem::remove(building, ec);
            return Status::io(
                fmt::format("Table {} cannot be created: {}", def.name, made.message()));
        }
    }
    // A journal left by a crash belongs to the old file and must not be played into the new one.
    std::filesystem::remove(target.string() + "-journal", ec);
    std::filesystem::rename(building, target, ec);
    if (ec) {
        std::filesystem::remove(building, ec);
        return Status::io(
            fmt::format("Table {} cannot be put in place: {}", def.name, ec.message()));
    }
    return registerTable(folder, def.name);
}

}  // namespace

Status MakeTable_SYSTEM(const std::filesystem::path& folder) {
    return makeTableFile(folder, systemTable());
}
Status MakeTable_DNCDATA(const std::filesystem::path& folder) {
    return makeTableFile(folder, dncdataTable());
}
Status MakeTable_STATEDNC(const std::filesystem::path& folder) {
    return makeTableFile(folder, statedncTable());
}
Status MakeTable_STATELIST(const std::filesystem::path& folder) {
    return makeTableFile(folder, statelistTable());
}
Status MakeTable_FIELDLIST(const std::filesystem::path& folder) {
    return makeTableFile(folder, fieldlistTable());
}
Status MakeTable_COMPDATA(const std::filesystem::path& folder) {
    return makeTableFile(folder, compdataTable());
}
Status MakeTable_ACSTATS(const std::filesystem::path& folder) {
    return makeTableFile(folder, acstatsTable());
}

Status MakeTable_EXEMPTS(const std::filesystem::path& folder) {
    return makeTableFile(folder, exemptsTable());
}

Status makeTable(const std::filesystem::path& folder, std::string_view name) {
    std::string key(platform::trim(name));
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return c == ' ' ? '_' : platform::upper(c); });
    const TableDef* def = findTable(key);
    if (!def) return Status::notFound(fmt::format("There is no table named {}.", name));
    return makeTableFile(folder, *def);
}

Status createDatabase(const std::filesystem::path& folder, const StatusReport& report) {
    report.step("Creating database...");
    NORVANE_RETURN_IF_ERROR(createContainer(folder));
    for (const TableDef* table : allTables()) {
        report.step(fmt::format("Creating table {}...", table->name));
        NORVANE_RETURN_IF_ERROR(makeTable(folder, table->name));
    }
    return Status::ok();
}

Status createContainer(const std::filesystem::path& folder) {
    std::error_code ec;
    NORVANE_RETURN_IF_ERROR(platform::createPrivateFolder(folder));
    auto target = containerFile(folder);
    auto building = target;
    building += ".new";
    std::filesystem::remove(building, ec);
    {
        auto connection = sqlite::Connection::open(building.string());
        if (!connection.isOk()) return connection.status();
        NORVANE_RETURN_IF_ERROR(connection->exec(
            "CREATE TABLE tables (position INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)"));
    }
    std::filesystem::rename(building, target, ec);
    if (ec)
        return Status::io(fmt::format("The container cannot be put in place: {}", ec.message()));
    return Status::ok();
}

Result<std::vector<std::string>> containerTables(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(containerFile(folder), ec))
        return Status::notFound(
            fmt::format("The data folder {} holds no database.", folder.string()));
    auto container = openContainer(folder);
    if (!container.isOk()) return container.status();
    auto stmt = container->prepare("SELECT name FROM tables ORDER BY position");
    if (!stmt.isOk()) return stmt.status();
    std::vector<std::string> names;
    for (;;) {
        auto row = stmt->step();
        if (!row.isOk()) return row.status();
        if (!*row) break;
        names.emplace_back(stmt->columnText(0));
    }
    return names;
}

}  // namespace norvane::store
