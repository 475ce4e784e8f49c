#include "store/repair.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "platform/text.h"
#include "store/audit_log.h"
#include "store/cdxbuilder.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/field_shape.h"
#include "store/internal/connection.h"
#include "store/internal/seat_lock.h"
#include "store/national_table.h"
#include "store/schema.h"
#include "store/state_table.h"
#include "store/table_makers.h"
#include "store/value.h"

namespace norvane::store {
namespace {

using platform::trim;
using platform::trimRight;
using platform::upper;

namespace fs = std::filesystem;

// Collects the findings: a heading line per part and its problems below it.
class Findings {
  public:
    void heading(const std::string& text) { report_ += "\n" + text + "\n"; }
    void problem(const std::string& text) {
        report_ += "  " + text + "\n";
        ++problems_;
    }
    void fine(const std::string& text) { report_ += "  " + text + "\n"; }
    Validation done() {
        report_ += problems_ == 0 ? "\nNo problems were found.\n"
                                  : fmt::format("\n{} problem{} found.\n", problems_,
                                                problems_ == 1 ? " was" : "s were");
        return Validation{report_, problems_};
    }
    int problems() const { return problems_; }
    std::string report_;

  private:
    int problems_ = 0;
};

// The first column of each row of a query.
Result<std::vector<std::string>> texts(Connection& connection, const std::string& sql,
                                       std::string_view parameter = {}) {
    auto stmt = connection.prepare(sql);
    if (!stmt.isOk()) return stmt.status();
    if (!parameter.empty()) stmt->bind(1, parameter);
    std::vector<std::string> rows;
    for (;;) {
        auto row = stmt->step();
        if (!row.isOk()) return row.status();
        if (!*row) break;
        rows.emplace_back(stmt->columnText(0));
    }
    return rows;
}

// "ok", or what SQLite's integrity check of one database found.
Result<std::vector<std::string>> integrity(Connection& connection, std::string_view schema) {
    auto rows = texts(connection, fmt::format("PRAGMA \"{}\".integrity_check(20)", schema));
    if (!rows.isOk()) return rows.status();
    if (rows->size() == 1 && rows->front() == "ok") rows->clear();
    return rows;
}

// A table's stored columns by upper-case name, as the engine's catalog gives them.
struct StoredColumn {
    std::string type;
    bool notNull = false;
    std::string collation;  // PostgreSQL only
    bool key = false;
};
using StoredColumns = std::map<std::string, StoredColumn>;

// Reads the catalog rows of `stmt` into columns with `make`; false (the problem noted) on a
// failure or when the table is absent from `where` ("file", "database").
template <class Make>
bool readColumns(Statement& stmt, const TableDef& def, std::string_view where, Findings& findings,
                 StoredColumns& columns, Make make) {
    for (;;) {
        auto row = stmt.step();
        if (!row.isOk()) {
            findings.problem(row.status().message());
            return false;
        }
        if (!*row) break;
        columns[platform::upper(stmt.columnText(0))] = make(stmt);
    }
    if (columns.empty()) {
        findings.problem(fmt::format("the {} holds no table {}", where, def.name));
        return false;
    }
    return true;
}

// The checks both engines share: the record number, the deletion mark, and each field present,
// then `checkField(field, wanted shape, its column)` for the engine's own comparison.
template <class CheckField>
void checkFields(const TableDef& def, const StoredColumns& columns, Findings& findings,
                 CheckField checkField) {
    if (auto it = columns.find("_RECNO"); it == columns.end() || !it->second.key)
        findings.problem("the record number is missing");
    if (!columns.count("_DELETED")) findings.problem("the deletion mark is missing");
    for (const FieldDef& field : def.fields) {
        FieldShape wanted = fieldShape(field);
        auto it = columns.find(platform::upper(field.name));
        if (it == columns.end()) {
            findings.problem(fmt::format("field {} ({}) is missing", field.name, describe(wanted)));
            continue;
        }
        checkField(field, wanted, it->second);
    }
}

void checkSqlTable(Connection& connection, const TableDef& def, Findings& findings) {
    auto stmt = connection.prepare(fmt::format(
        "SELECT name, type, \"notnull\", pk FROM pragma_table_info('{0}', '{0}')", def.name));
    if (!stmt.isOk()) {
        findings.problem(stmt.status().message());
        return;
    }
    StoredColumns columns;
    if (!readColumns(*stmt, def, "file", findings, columns, [](Statement& row) {
            return StoredColumn{
                std::string(row.columnText(1)), row.columnInt(2) != 0, {}, row.columnInt(3) != 0};
        }))
        return;
    checkFields(def, columns, findings,
                [&](const FieldDef& field, const FieldShape& wanted, const StoredColumn& column) {
                    auto stored = parseColumnType(column.type, column.notNull);
                    if (!stored || !(*stored == wanted))
                        findings.problem(fmt::format("field {} is {}, not {}", field.name,
                                                     stored ? describe(*stored) : column.type,
                                                     describe(wanted)));
                });
    auto indexes = connection.prepare(
        fmt::format("SELECT name, \"unique\" FROM pragma_index_list('{0}', '{0}')", def.name));
    if (!indexes.isOk()) {
        findings.problem(indexes.status().message());
        return;
    }
    std::map<std::string, bool> unique;
    for (;;) {
        auto row = indexes->step();
        if (!row.isOk() || !*row) break;
        unique[std::string(indexes->columnText(0))] = indexes->columnInt(1) != 0;
    }
    for (const IndexDef& index : def.indexes) {
        auto it = unique.find(std::string(index.tag));
        if (it == unique.end())
            findings.problem(fmt::format("index {} is missing", index.tag));
        else if (it->second != (index.kind == IndexKind::Candidate))
            findings.problem(
                fmt::format("index {} is {}a candidate key", index.tag, it->second ? "" : "not "));
    }
}

// The state list's storage (runs of numbers per state, and the per-area-code form a scrub
// probes): its two tables are there and every run decodes. A file still kept as rows of the
// state list's fields is checked as a table of records.
void checkStates(Connection& connection, const fs::path& dataDir, Findings& findings) {
    std::int64_t present = 0;
    for (const char* part : {"runs", "areas"}) {
        auto held = connection.hasTable("STATEDNC", part);
        if (!held.isOk()) {
            findings.problem(held.status().message());
            return;
        }
        present += *held ? 1 : 0;
    }
    if (present == 0) {
        checkSqlTable(connection, statedncTable(), findings);
        return;
    }
    if (present != 2) {
        findings.problem("the state list's storage is incomplete");
        return;
    }
    auto session = DataSession::open(dataDir);
    if (!session.isOk()) {
        findings.problem(session.status().message());
        return;
    }
    auto states = (*session)->useStates();
    if (!states.isOk()) {
        findings.problem(states.status().message());
        return;
    }
    if (auto numbers = (*states)->numbers(); !numbers.isOk())
        findings.problem(numbers.status().message());
}

// DNCDATA's numbers against its own counts; returns the count per area code its numbers give.
// The numbers of each area code, counted from the blocks; nullopt when the table cannot be read
// (a block that does not decode is a finding, its area code's count left as far as it goes).
std::optional<std::map<int, std::int64_t>> checkNational(Connection& connection,
                                                         Findings& findings) {
    std::map<int, std::int64_t> counted;
    NationalTable national(connection);
    auto check = national.check();
    if (!check.isOk()) {
        findings.problem(check.status().message());
        return std::nullopt;
    }
    for (const std::string& damage : check->damage) findings.problem(damage);
    for (const auto& area : check->areas) {
        if (area.recorded != area.counted)
            findings.problem(fmt::format(
                "area code {:03}: the table counts {} {}, its numbers make {}", area.areacode,
                area.recorded, platform::plural(area.recorded, "record", "records"), area.counted));
        if (area.counted > 0) counted[area.areacode] = area.counted;
    }
    return counted;
}

void checkAcstats(Connection& connection, const std::map<int, std::int64_t>& national,
                  Findings& findings) {
    auto stmt = connection.prepare(
        "SELECT areacode, sum(count), count(*) FROM \"ACSTATS\".\"ACSTATS\" WHERE _deleted = 0 "
        "AND rtrim(type) = 'NDNC' GROUP BY areacode ORDER BY areacode");
    if (!stmt.isOk()) {
        findings.problem(stmt.status().message());
        return;
    }
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> stats;
    for (;;) {
        auto row = stmt->step();
        if (!row.isOk()) {
            findings.problem(row.status().message());
            return;
        }
        if (!*row) break;
        stats[std::string(stmt->columnText(0))] = {stmt->columnInt(1), stmt->columnInt(2)};
    }
    for (const auto& [areacode, held] : national) {
        auto it = stats.find(fmt::format("{:03}", areacode));
        if (it == stats.end())
            findings.problem(
                fmt::format("area code {:03}: DNCDATA holds {} {}, ACSTATS has no row for it",
                            areacode, held, platform::plural(held, "number", "numbers")));
        else if (it->second.first != held)
            findings.problem(
                fmt::format("area code {:03}: DNCDATA holds {} {}, ACSTATS counts {}", areacode,
                            held, platform::plural(held, "number", "numbers"), it->second.first));
    }
    for (const auto& [areacode, row] : stats) {
        if (row.second > 1)
            findings.problem(
                fmt::format("area code {}: ACSTATS has {} rows for it", areacode, row.second));
        int code = -1;
        if (areacode.size() == 3 && std::all_of(areacode.begin(), areacode.end(), ::isdigit))
            code = std::stoi(areacode);
        if (row.first != 0 && !national.count(code))
            findings.problem(fmt::format("area code {}: ACSTATS counts {} {}, DNCDATA holds none",
                                         areacode, row.first,
                                         platform::plural(row.first, "number", "numbers")));
    }
}

// The type PostgreSQL reports for a field of the definition (format_type), and whether it is
// text, which the store keeps in machine collation.
std::pair<std::string, bool> postgresType(const FieldDef& field) {
    FieldShape shape = fieldShape(field);
    switch (shape.letter) {
        case 'I':
        case 'L':
            return {"integer", false};
        case 'N':
            return {fmt::format("numeric({},{})", shape.width, shape.decimals), false};
        case 'F':
            return {"double precision", false};
        case 'C':
            return {fmt::format("character varying({})", shape.width), true};
        default:
            return {"text", true};
    }
}

void checkPostgresTable(Connection& connection, const TableDef& def, Findings& findings) {
    auto stmt = connection.prepare(
        "SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
        "coalesce(co.collname, ''), EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = c.oid "
        "AND i.indisprimary AND a.attnum = ANY (i.indkey)) FROM pg_attribute a JOIN pg_class c ON "
        "c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace LEFT JOIN pg_collation "
        "co ON co.oid = a.attcollation WHERE n.nspname = ? AND c.relname = ? AND a.attnum > 0 AND "
        "NOT a.attisdropped");
    if (!stmt.isOk()) {
        findings.problem(stmt.status().message());
        return;
    }
    stmt->bind(1, def.name).bind(2, def.name);
    StoredColumns columns;
    if (!readColumns(*stmt, def, "database", findings, columns, [](Statement& row) {
            return StoredColumn{std::string(row.columnText(1)), row.columnInt(2) != 0,
                                std::string(row.columnText(3)), row.columnInt(4) != 0};
        }))
        return;
    checkFields(def, columns, findings,
                [&](const FieldDef& field, const FieldShape& wanted, const StoredColumn& column) {
                    auto [type, text] = postgresType(field);
                    if (column.type != type || column.notNull != !wanted.nullable)
                        findings.problem(
                            fmt::format("field {} is {}{}, not {}", field.name, column.type,
                                        column.notNull ? "" : " (may be empty)", describe(wanted)));
                    else if (text && column.collation != "C")
                        findings.problem(
                            fmt::format("field {} does not sort in machine order", field.name));
                });
    auto indexes = connection.prepare(
        "SELECT ci.relname, i.indisunique, i.indisvalid FROM pg_index i JOIN pg_class ci ON ci.oid "
        "= i.indexrelid JOIN pg_class c ON c.oid = i.indrelid JOIN pg_namespace n ON n.oid = "
        "c.relnamespace WHERE n.nspname = ? AND c.relname = ? AND NOT i.indisprimary");
    if (!indexes.isOk()) {
        findings.problem(indexes.status().message());
        return;
    }
    indexes->bind(1, def.name).bind(2, def.name);
    std::map<std::string, std::pair<bool, bool>> found;  // unique, valid
    for (;;) {
        auto row = indexes->step();
        if (!row.isOk() || !*row) break;
        found[std::string(indexes->columnText(0))] = {indexes->columnInt(1) != 0,
                                                      indexes->columnInt(2) != 0};
    }
    for (const IndexDef& index : def.indexes) {
        auto it = found.find(std::string(index.tag));
        if (it == found.end())
            findings.problem(fmt::format("index {} is missing", index.tag));
        else if (it->second.first != (index.kind == IndexKind::Candidate))
            findings.problem(fmt::format("index {} is {}a candidate key", index.tag,
                                         it->second.first ? "" : "not "));
        else if (!it->second.second)
            findings.problem(fmt::format("index {} is not usable", index.tag));
    }
}

// The B-tree check of PostgreSQL's amcheck, where the database has it: each index of a schema
// against its own structure.
void checkPostgresIndexes(Connection& connection, std::string_view schema, Findings& findings) {
    auto present = connection.prepare("SELECT 1 FROM pg_extension WHERE extname = 'amcheck'");
    if (!present.isOk()) return;
    auto row = present->step();
    if (!row.isOk() || !*row) return;
    auto stmt = connection.prepare(
        "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace JOIN "
        "pg_am am ON am.oid = c.relam WHERE n.nspname = ? AND c.relkind = 'i' AND am.amname = "
        "'btree' ORDER BY 1");
    if (!stmt.isOk()) return;
    stmt->bind(1, schema);
    std::vector<std::string> names;
    for (;;) {
        auto next = stmt->step();
        if (!next.isOk() || !*next) break;
        names.emplace_back(stmt->columnText(0));
    }
    for (const std::string& name : names) {
        Status checked = connection.execAtomically(
            fmt::format("SELECT bt_index_check('\"{}\".\"{}\"'::regclass)", schema, name));
        if (!checked.isOk()) findings.problem(fmt::format("index {}: {}", name, checked.message()));
    }
}

// Validation of a database on a server: the same checks as on the data folder's files, each
// table a schema of the database, all read in one snapshot.
Result<Validation> validatePostgres(const fs::path& dataDir) {
    Findings findings;
    findings.report_ = fmt::format("Validation of the database {} at {}\n",
                                   platform::upper(kContainerName), storeAddress().conninfo);
    auto opened = internal::openPostgres(storeAddress().conninfo);
    if (!opened.isOk()) return opened.status();
    Connection& connection = **opened;
    NORVANE_RETURN_IF_ERROR(connection.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    struct End {
        Connection& connection;
        ~End() { connection.rollback(); }
    } end{connection};
    findings.heading("Container (schema norvane)");
    auto held = connection.hasTable("norvane", "tables");
    if (!held.isOk() || !*held) {
        findings.problem("the table of tables is missing");
    } else {
        auto names = texts(connection, "SELECT name FROM norvane.tables ORDER BY position");
        if (!names.isOk()) {
            findings.problem("it cannot be read: " + names.status().message());
        } else {
            for (const TableDef* def : allTables())
                if (std::find(names->begin(), names->end(), def->name) == names->end())
                    findings.problem(fmt::format("table {} is not registered", def->name));
            for (const auto& name : *names)
                if (!findTable(name))
                    findings.problem(
                        fmt::format("it registers {}, which is no table of the database", name));
        }
    }
    if (findings.problems() == 0) findings.fine("OK");
    std::map<int, std::int64_t> national;
    bool acstatsReadable = false, nationalReadable = false;
    for (const TableDef* def : allTables()) {
        findings.heading(fmt::format("{} (schema {})", def->name, def->name));
        int before = findings.problems();
        if (Status present = connection.attach({}, def->name); !present.isOk()) {
            findings.problem("the table is missing");
            continue;
        }
        checkPostgresIndexes(connection, def->name, findings);
        if (def == &dncdataTable()) {
            auto counted = checkNational(connection, findings);
            nationalReadable = counted.has_value();
            if (counted) national = std::move(*counted);
        } else if (def == &statedncTable()) {
            checkStates(connection, dataDir, findings);
        } else {
            checkPostgresTable(connection, *def, findings);
            if (def == &acstatsTable()) acstatsReadable = findings.problems() == before;
        }
        if (findings.problems() == before) findings.fine("OK");
    }
    findings.heading(fmt::format("Audit log ({})", kAuditLogFileName));
    {
        int logBefore = findings.problems();
        for (const std::string& line : auditLogFindings(dataDir)) findings.problem(line);
        if (findings.problems() == logBefore) findings.fine("OK");
    }
    findings.heading("National counts (DNCDATA and ACSTATS)");
    int before = findings.problems();
    if (nationalReadable && acstatsReadable)
        checkAcstats(connection, national, findings);
    else
        findings.fine("not compared: a table above cannot be read");
    if (findings.problems() == before && nationalReadable && acstatsReadable) findings.fine("OK");
    return findings.done();
}

}  // namespace

Result<DatabaseHold> DatabaseHold::acquire(const fs::path& dataDir) {
    DatabaseHold hold;
    if (storeAddress().engine == Engine::PostgreSql) {
        auto seats = internal::holdDatabaseExclusively(storeAddress().conninfo);
        if (!seats.isOk()) return seats.status();
        hold.seats_ = std::move(*seats);
        return hold;
    }
    std::error_code ec;
    auto take = [&](const fs::path& file, const std::string& name) -> Status {
        if (!fs::exists(file, ec)) return Status::ok();
        auto lock = platform::TableLock::acquire(file, name, platform::LockMode::Exclusive);
        if (!lock.isOk()) return lock.status();
        hold.locks_.push_back(std::move(*lock));
        return Status::ok();
    };
    NORVANE_RETURN_IF_ERROR(take(containerFile(dataDir), std::string(kContainerName)));
    for (const TableDef* def : allTables())
        NORVANE_RETURN_IF_ERROR(take(tableFile(dataDir, def->name), std::string(def->name)));
    return hold;
}

Result<Validation> validateDatabase(const fs::path& dataDir) {
    if (storeAddress().engine == Engine::PostgreSql) return validatePostgres(dataDir);
    Findings findings;
    findings.report_ = fmt::format("Validation of the database {} in {}\n",
                                   platform::upper(kContainerName), dataDir.string());
    std::error_code ec;
    fs::path container = containerFile(dataDir);
    findings.heading(fmt::format("Container {}", container.filename().string()));
    std::vector<std::string> registered;
    if (!fs::is_regular_file(container, ec)) {
        findings.problem("the container file is missing");
    } else {
        auto connection = internal::openSqlite(container.string(), false);
        auto names = connection.isOk()
                         ? texts(**connection, "SELECT name FROM tables ORDER BY position")
                         : Result<std::vector<std::string>>(connection.status());
        if (!names.isOk()) {
            findings.problem("it cannot be read: " + names.status().message());
        } else {
            registered = *names;
            auto damage = integrity(**connection, "main");
            if (damage.isOk())
                for (const auto& line : *damage) findings.problem(line);
            for (const TableDef* def : allTables())
                if (std::find(registered.begin(), registered.end(), def->name) == registered.end())
                    findings.problem(fmt::format("table {} is not registered", def->name));
            for (const auto& name : registered)
                if (!findTable(name))
                    findings.problem(
                        fmt::format("it registers {}, which is no table of the "
                                    "database",
                                    name));
        }
        if (findings.problems() == 0) findings.fine("OK");
    }

    auto opened = internal::openSqlite(":memory:");
    if (!opened.isOk()) return opened.status();
    auto connection = std::move(*opened);
    std::map<int, std::int64_t> national;
    bool acstatsReadable = false, nationalReadable = false;
    for (const TableDef* def : allTables()) {
        fs::path file = tableFile(dataDir, def->name);
        findings.heading(fmt::format("{} ({})", def->name, file.filename().string()));
        int before = findings.problems();
        if (!fs::is_regular_file(file, ec)) {
            findings.problem("the table file is missing");
            continue;
        }
        if (Status attached = connection->attach(file, def->name); !attached.isOk()) {
            findings.problem("it cannot be opened: " + attached.message());
            continue;
        }
        auto damage = integrity(*connection, def->name);
        if (!damage.isOk()) {
            findings.problem("it cannot be read: " + damage.status().message());
        } else {
            for (const auto& line : *damage) findings.problem(line);
            // Readable: whole pages whose rows can be counted, whatever else is wrong with them
            // (a missing index, a count that disagrees).
            const bool whole = damage->empty();
            if (def == &dncdataTable()) {
                auto counted = checkNational(*connection, findings);
                nationalReadable = whole && counted.has_value();
                if (counted) national = std::move(*counted);
            } else if (def == &statedncTable()) {
                checkStates(*connection, dataDir, findings);
            } else {
                checkSqlTable(*connection, *def, findings);
                if (def == &acstatsTable()) acstatsReadable = whole;
            }
        }
        if (findings.problems() == before) findings.fine("OK");
    }
    findings.heading(fmt::format("Audit log ({})", kAuditLogFileName));
    {
        int logBefore = findings.problems();
        for (const std::string& line : auditLogFindings(dataDir)) findings.problem(line);
        if (findings.problems() == logBefore) findings.fine("OK");
    }
    findings.heading("National counts (DNCDATA and ACSTATS)");
    int before = findings.problems();
    if (nationalReadable && acstatsReadable)
        checkAcstats(*connection, national, findings);
    else
        findings.fine("not compared: a table above cannot be read");
    if (findings.problems() == before && nationalReadable && acstatsReadable) findings.fine("OK");
    return findings.done();
}

Result<int> rebuildIndexes(const fs::path& dataDir, const std::vector<std::string>& tables,
                           const std::function<void(const std::string&)>& note) {
    std::vector<std::string> names = tables;
    if (names.empty()) {
        auto registered = containerTables(dataDir);
        if (!registered.isOk()) return registered.status();
        names = *registered;
    }
    int failed = 0;
    for (const std::string& name : names) {
        const TableDef* def = findTable(name);
        std::string shown = platform::upper(name);
        note("Reindexing: " + shown);
        Status status =
            def ? Status::ok() : Status::notFound(fmt::format("There is no table named {}.", name));
        if (status.isOk()) {
            auto session = DataSession::open(dataDir);
            status = session.isOk() ? cdxbuilder(**session, def->name) : session.status();
            if (status.isOk() && session.isOk()) status = (*session)->closeAll();
        }
        if (!status.isOk()) {
            note("ERROR REINDEXING: " + shown);
            note("  " + status.message());
            ++failed;
        }
    }
    note("Indexing Complete.");
    return failed;
}

std::vector<std::string> repairObjects() {
    std::vector<std::string> items;
    for (const TableDef* def : allTables())
        items.push_back("FILE - " + platform::capitalized(def->name));
    items.emplace_back("<<< Create All >>>");
    std::sort(items.begin(), items.end());
    return items;
}

Status recreateObject(const std::string& item, const fs::path& dataDir,
                      const StatusReport& report) {
    if (upper(trim(item)) == kCreateAll)
        return dbcbuilder(kCreateAll, kContainerName, dataDir, "TABLE", report);
    std::string prefix = item.substr(0, 4);
    std::string kind = prefix == "CONN" ? "CONNECTION" : prefix == "VIEW" ? "VIEW" : "FILE";
    std::string name =
        platform::upper(platform::trim(item.size() > 7 ? item.substr(7) : std::string()));
    if (name.empty()) return Status::invalid("No table was chosen to re-create.");
    return dbcbuilder(name, kContainerName, dataDir, kind, report);
}

}  // namespace norvane::store
