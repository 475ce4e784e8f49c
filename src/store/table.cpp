/*
 * Builds SQL from a table definition and runs it for one table, on SQLite or PostgreSQL. Values
 * going in pass through storedValue, which checks them against the field and gives their stored
 * form; readValue turns columns back into values. Selected rows begin with the record number and
 * the deletion mark, so field positions elsewhere are offsets from those two. Appends and batch
 * reads share statements kept in Prepared, which appendWhole discards before it rewrites the
 * table. Deleting is a mark on the record until pack removes it and renumbers the rest. A bulk
 * append is bracketed by beginBulkAppend and endBulkAppend, which drop and rebuild the indexes
 * when that pays.
 */
#include "store/table.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>

#include "platform/parallel.h"
#include "platform/sqlite/whole_table.h"
#include "platform/text.h"
#include "store/field_shape.h"
#include "store/internal/connection.h"

namespace norvane::store {
namespace {

// Each name comes with a comma before it, so the list can follow a fixed column directly: fields a
// and b give `, "a", "b"` after _deleted. A definition without fields gives an empty text and the
// statement stays valid.
std::string columnList(const TableDef& def) {
    std::string list;
    for (const auto& field : def.fields) list += fmt::format(", \"{}\"", field.name);
    return list;
}

// The words are for the messages of storedValue about a value of the wrong type.
const char* typeName(FieldType type) {
    switch (type) {
        case FieldType::Character:
            return "text";
        case FieldType::Memo:
            return "memo";
        case FieldType::Integer:
            return "integer";
        case FieldType::Logical:
            return "logical";
        case FieldType::Date:
            return "date";
        case FieldType::DateTime:
            return "date-time";
    }
    return "value";
}

}  // namespace

// Both statements are empty until first use and then serve later calls on the same table object.
// Whoever steps one must leave it reset, since the next call binds it again.
struct SqlTable::Prepared {
    std::optional<Statement> append;
    std::optional<Statement> readMany;
};

SqlTable::SqlTable(Connection& connection, const TableDef& def)
    : connection_(connection), def_(def), prepared_(std::make_unique<Prepared>()) {}

// Defined here, where Prepared is a complete type, as the unique_ptr that holds it requires for
// its deletion.
SqlTable::~SqlTable() = default;

// The schema (on SQLite, the attached database) and the table share one name, so a table named
// items is addressed as "items"."items".
std::string SqlTable::qualified() const {
    return fmt::format("\"{0}\".\"{0}\"", def_.name);
}

// Schema, table and indexes go to the connection as one script, in that order because each needs
// the one before it. The deletion mark defaults to 0, which renumber relies on when it puts
// records back without naming that column.
Status SqlTable::create(Connection& connection, const TableDef& def) {
    std::string sql = fmt::format(
        "{1}CREATE TABLE \"{0}\".\"{0}\" (_recno {2}, _deleted INTEGER NOT NULL DEFAULT 0",
        def.name,
        connection.isPostgres() ? fmt::format("CREATE SCHEMA IF NOT EXISTS \"{}\";", def.name) : "",
        internal::recnoDeclaration(connection));
    for (const auto& field : def.fields)
        sql +=
            fmt::format(", \"{}\" {}", field.name, internal::columnDeclaration(connection, field));
    sql += ");";
    for (const auto& index : def.indexes)
        sql += internal::indexStatement(connection, def, index) + ";";
    return connection.exec(sql);
}

// Only a Candidate index is UNIQUE in the database. An index of kind Unique is built as a plain
// one and accepts duplicate keys; scan picks the first record of each key when it reads in that
// order. PostgreSQL needs the second pair of parentheses around a key that is an expression, and
// SQLite takes the table's name after ON without its database.
std::string internal::indexStatement(const Connection& connection, const TableDef& def,
                                     const IndexDef& index, bool ifNotExists) {
    const char* unique = index.kind == IndexKind::Candidate ? "UNIQUE " : "";
    const char* guard = ifNotExists ? "IF NOT EXISTS " : "";
    // SQLite names the index in the table's file; PostgreSQL puts it in the table's schema.
    if (connection.isPostgres())
        return fmt::format("CREATE {}INDEX {}\"{}\" ON \"{}\".\"{}\" (({}))", unique, guard,
                           index.tag, def.name, def.name, index.keyExpression);
    return fmt::format("CREATE {}INDEX {}\"{}\".\"{}\" ON \"{}\" ({})", unique, guard, def.name,
                       index.tag, def.name, index.keyExpression);
}

// After records left the end of the table for good, the next record takes the number after the
// last one kept, as SQLite's record numbers do.
Status SqlTable::restartNumbers() {
    // SQLite derives the next row id from the highest one present, so there is no sequence to set.
    if (!connection_.isPostgres()) return Status::ok();
    // The last argument, false, makes the given number the next one handed out. With 7 as the
    // highest record kept, the next is 8; with an empty table, coalesce gives 0 and the next is 1.
    return connection_.exec(fmt::format(
        "SELECT setval(pg_get_serial_sequence('{0}', '_recno'), coalesce(max(_recno), 0) + 1, "
        "false) FROM {0}",
        qualified()));
}

// Each drop stands directly before the create of the same index, and IF EXISTS lets a table that
// lacks one of its indexes be brought back to its definition.
Status SqlTable::rebuildIndexes() {
    std::string sql;
    for (const auto& index : def_.indexes)
        sql += fmt::format("DROP INDEX IF EXISTS \"{}\".\"{}\";{};", def_.name, index.tag,
                           internal::indexStatement(connection_, def_, index));
    return connection_.execAtomically(sql);
}

namespace {

// The form a value takes in the table's file: an integer, or a text (`text`, which points into
// the value or into `owned`).
struct Stored {
    bool isText = false;
    std::int64_t number = 0;
    std::string_view text;
    // Holds the text made for a date or date-time. Because `text` may point into it, a filled
    // Stored must stay where it is: copying or moving it can leave the view pointing at the old
    // object.
    std::string owned;
};

// Checks a value against its field and fills `out` with the form to store. No value is converted
// from another type: an integer given for a Character field is an error. The view in `out` is good
// only as long as both `value` and `out` live unchanged.
Status storedValue(std::string_view table, const FieldDef& field, const Value& value, Stored& out) {
    auto wrongType = [&] {
        return Status::invalid(fmt::format("Field {} of table {} takes a {} value.", field.name,
                                           table, typeName(field.type)));
    };
    // BulkRows::add reuses its Stored objects from row to row, so the flag of the previous value
    // must be cleared before an integer is set.
    out.isText = false;
    switch (field.type) {
        case FieldType::Character:
        case FieldType::Memo: {
            auto* text = std::get_if<std::string>(&value);
            if (!text) return wrongType();
            // Trailing blanks are cut before the width is measured and are not stored, so "AB"
            // followed by three spaces fits a Character field of width 2. A Memo is cut the same
            // way but has no width limit.
            std::string_view stored = platform::trimRight(*text);
            // The width counts characters, as every entry rule and message does.
            if (field.type == FieldType::Character &&
                platform::charCount(stored) > static_cast<std::size_t>(field.width))
                return Status::invalid(fmt::format(
                    "The value \"{}\" is longer than the {} characters of field {} of table {}.",
                    stored, field.width, field.name, table));
            out.isText = true;
            out.text = stored;
            return Status::ok();
        }
        case FieldType::Integer: {
            auto* number = std::get_if<std::int64_t>(&value);
            if (!number) return wrongType();
            // The value type carries 64 bits but the field takes 32: 2147483647 is accepted and
            // 2147483648 is refused instead of being cut down.
            if (*number < INT32_MIN || *number > INT32_MAX)
                return Status::invalid(
                    fmt::format("The number {} does not fit field {} of table {}.", *number,
                                field.name, table));
            out.number = *number;
            return Status::ok();
        }
        case FieldType::Logical: {
            auto* logical = std::get_if<bool>(&value);
            if (!logical) return wrongType();
            out.number = *logical ? 1 : 0;
            return Status::ok();
        }
        case FieldType::Date: {
            auto* date = std::get_if<Date>(&value);
            if (!date) return wrongType();
            // A blank date is a legal value, so it is let through before the calendar check, which
            // is meant for dates that were filled in.
            if (!date->isBlank() && !isValidDate(*date))
                return Status::invalid(
                    fmt::format("Field {} of table {} takes a valid date.", field.name, table));
            out.isText = true;
            out.owned = storageDate(*date);
            out.text = out.owned;
            return Status::ok();
        }
        case FieldType::DateTime: {
            auto* stamp = std::get_if<DateTime>(&value);
            if (!stamp) return wrongType();
            // Only the date part is checked here; a blank stamp passes as a blank date does.
            if (!stamp->isBlank() && !isValidDate(stamp->date))
                return Status::invalid(
                    fmt::format("Field {} of table {} takes a valid date.", field.name, table));
            out.isText = true;
            out.owned = storageDateTime(*stamp);
            out.text = out.owned;
            return Status::ok();
        }
    }
    return wrongType();
}

// The route into a statement for single values, used by appendRecord, update and
// updateIfUnchanged, so that all three apply the same checks. A refused value returns before
// anything is bound to its parameter.
Status bindValue(std::string_view table, Statement& stmt, int parameter, const FieldDef& field,
                 const Value& value) {
    Stored stored;
    NORVANE_RETURN_IF_ERROR(storedValue(table, field, value, stored));
    if (stored.isText)
        stmt.bind(parameter, stored.text);
    else
        stmt.bind(parameter, stored.number);
    return Status::ok();
}

// Must agree with storedValue on which types are kept as text. appendWhole uses it to check the
// column types of held records and to decide which fields may form an index key.
bool isTextField(FieldType type) {
    return type == FieldType::Character || type == FieldType::Memo || type == FieldType::Date ||
           type == FieldType::DateTime;
}

// The reverse of storedValue: a logical comes back from 0 or 1, and dates are parsed from their
// stored text. Trailing blanks cut on the way in do not come back.
Value readValue(const Statement& stmt, int column, const FieldDef& field) {
    switch (field.type) {
        case FieldType::Character:
        case FieldType::Memo:
            return std::string(stmt.columnText(column));
        case FieldType::Integer:
            return stmt.columnInt(column);
        case FieldType::Logical:
            return stmt.columnInt(column) != 0;
        case FieldType::Date:
            return dateFromStorage(stmt.columnText(column));
        case FieldType::DateTime:
            return dateTimeFromStorage(stmt.columnText(column));
    }
    return std::string();
}

// The statement must select _recno, _deleted and then columnList(def) in that order, since field i
// is taken from column i + 2.
Record readRecord(const TableDef& def, const Statement& stmt) {
    Record record;
    record.recno = stmt.columnInt(0);
    record.deleted = stmt.columnInt(1) != 0;
    record.values.reserve(def.fields.size());
    for (std::size_t i = 0; i < def.fields.size(); ++i)
        record.values.push_back(readValue(stmt, static_cast<int>(i) + 2, def.fields[i]));
    return record;
}

}  // namespace

// The deletion mark is written as a literal 0, so parameter i + 1 belongs to field i. For fields a
// and b of table t the SQLite text is INSERT INTO "t"."t" (_deleted, "a", "b") VALUES (0, ?, ?).
Status SqlTable::prepareAppend() {
    if (prepared_->append) return Status::ok();
    std::string sql =
        fmt::format("INSERT INTO {} (_deleted{}) VALUES (0", qualified(), columnList(def_));
    for (std::size_t i = 0; i < def_.fields.size(); ++i) sql += ", ?";
    // On PostgreSQL the new record's number comes back with the insert itself.
    sql += connection_.isPostgres() ? ") RETURNING _recno" : ")";
    auto stmt = connection_.prepare(sql);
    if (!stmt.isOk()) return stmt.status();
    prepared_->append.emplace(std::move(*stmt));
    return Status::ok();
}

// Appends one record and returns its number. Values are matched to fields by position; when fewer
// are given, the remaining fields get the blank value of their type, and more values than fields
// is an error.
Result<std::int64_t> SqlTable::appendRecord(const std::vector<Value>& values) {
    if (values.size() > def_.fields.size())
        return Status::invalid(
            fmt::format("Table {} has only {} fields.", def_.name, def_.fields.size()));
    NORVANE_RETURN_IF_ERROR(prepareAppend());
    for (std::size_t i = 0; i < def_.fields.size(); ++i) {
        const FieldDef& field = def_.fields[i];
        Status bound = bindValue(def_.name, *prepared_->append, static_cast<int>(i) + 1, field,
                                 i < values.size() ? values[i] : blankValue(field.type));
        // The statement is shared by later appends, so it is reset after a refused value; nothing
        // has been inserted at this point.
        if (!bound.isOk()) {
            prepared_->append->reset();
            return bound;
        }
    }
    if (connection_.isPostgres()) {
        auto row = prepared_->append->step();
        // The returned number has to be read before the reset, which ends the row it belongs to.
        std::int64_t recno = row.isOk() && *row ? prepared_->append->columnInt(0) : 0;
        prepared_->append->reset();
        if (!row.isOk()) return row.status();
        return recno;
    }
    NORVANE_RETURN_IF_ERROR(prepared_->append->run());
    // This asks the connection for its latest insert, so no other insert may come between the run
    // above and this call.
    return connection_.lastInsertRowid();
}

Status SqlTable::append(const std::vector<Value>& values) {
    auto recno = appendRecord(values);
    return recno.isOk() ? Status::ok() : recno.status();
}

// `run` holds the rows encoded so far; the other three members are working space for the row being
// added. `blanks` is a deque because adding to its end leaves earlier elements in place, while
// stored texts point into them; a vector could move them as it grows.
struct BulkRows::Rows {
    sqlite::RecordRun run;
    std::vector<sqlite::RecordValue> values;
    std::vector<Stored> stored;
    std::deque<Value> blanks;
};

// The definition is held by address, so it must outlive this object. appendWhole also compares
// that address with its own table's definition.
BulkRows::BulkRows(const TableDef& def) : def_(&def), rows_(std::make_unique<Rows>()) {}
BulkRows::~BulkRows() = default;
BulkRows::BulkRows(BulkRows&&) noexcept = default;
BulkRows& BulkRows::operator=(BulkRows&&) noexcept = default;

std::size_t BulkRows::size() const {
    return rows_->run.size();
}

// Checks and encodes one row without touching the database. A refused value returns before the row
// reaches the run, so the rows collected earlier are unaffected and no partial row is added.
Status BulkRows::add(const std::vector<Value>& values) {
    const TableDef& def = *def_;
    if (values.size() > def.fields.size())
        return Status::invalid(
            fmt::format("Table {} has only {} fields.", def.name, def.fields.size()));
    // The record as the table's file holds it: the record number (the row id), the deletion
    // mark, the fields.
    rows_->stored.resize(def.fields.size());
    // Two places come before the fields: the record number, left null because SQLite keeps a row
    // id outside the record itself, and the deletion mark 0. Field i therefore lands at position i
    // + 2, which appendRows counts on.
    rows_->values.assign(2, sqlite::RecordValue::of(std::int64_t{0}));
    rows_->values[0] = sqlite::RecordValue::null();
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef& field = def.fields[i];
        Stored& stored = rows_->stored[i];
        // The stored text points into the value: a blank one must outlive the row's encoding.
        if (i >= values.size()) rows_->blanks.push_back(blankValue(field.type));
        const Value& value = i < values.size() ? values[i] : rows_->blanks.back();
        NORVANE_RETURN_IF_ERROR(storedValue(def.name, field, value, stored));
        rows_->values.push_back(stored.isText ? sqlite::RecordValue::of(stored.text)
                                              : sqlite::RecordValue::of(stored.number));
    }
    rows_->run.add(rows_->values);
    rows_->blanks.clear();
    return Status::ok();
}

// Inserts collected rows one at a time through the shared statement, so it works on either engine.
// The values were checked when add encoded them and are not checked again. An error midway leaves
// the earlier rows inserted; undoing them is for the caller's transaction.
Status SqlTable::appendRows(const BulkRows& rows) {
    NORVANE_RETURN_IF_ERROR(prepareAppend());
    std::vector<sqlite::RecordValue> values;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // A row built for a definition with another number of fields is caught here too, before
        // any of its values is bound.
        if (!sqlite::decodeRecord(rows.rows_->run.record(row), values) ||
            values.size() != def_.fields.size() + 2)
            return Status::error(fmt::format("A row for table {} is damaged.", def_.name));
        for (std::size_t i = 0; i < def_.fields.size(); ++i) {
            const sqlite::RecordValue& value = values[i + 2];
            if (value.kind == sqlite::RecordValue::Kind::Text)
                prepared_->append->bind(static_cast<int>(i) + 1, value.text);
            else
                prepared_->append->bind(static_cast<int>(i) + 1, value.integer);
        }
        NORVANE_RETURN_IF_ERROR(prepared_->append->run());
    }
    return Status::ok();
}

// Writes the held records and the new pieces as one complete table instead of inserting row by
// row. The early returns of false come before anything is written, so the caller can still load
// the rows another way. `held` decides whether the present records stay as they are, stay marked
// deleted, or are left out.
Result<bool> SqlTable::appendWhole(std::span<const BulkRows> pieces, Held held) {
    // The layout is of SQLite's file; a server engine loads through its own bulk path.
    sqlite::Connection* engine = connection_.sqliteConnection();
    if (!engine) return false;
    // Each index's key must be fields of text joined by ||, which the layout can make itself.
    std::vector<sqlite::WholeIndex> indexes;
    for (const IndexDef& index : def_.indexes) {
        // Nothing on this path compares keys with each other, so an index that must refuse
        // duplicates rules it out.
        if (index.kind == IndexKind::Candidate) return false;
        sqlite::WholeIndex whole{std::string(index.tag), std::string(index.keyExpression), {}};
        std::string_view rest = index.keyExpression;
        // Takes the key apart at each ||. With code as field 0 and name as field 3, the key `code
        // || name` gives columns 2 and 5, counted past the record number and deletion mark. A part
        // that is not exactly a field's name, such as a function call, or that names an integer or
        // logical field, ends the attempt with false.
        for (;;) {
            const std::size_t bar = rest.find("||");
            const int field = def_.fieldIndex(platform::trim(rest.substr(0, bar)));
            if (field < 0 ||
                def_.fields[std::size_t(field)].name != platform::trim(rest.substr(0, bar)) ||
                !isTextField(def_.fields[std::size_t(field)].type))
                return false;
            whole.columns.push_back(field + 2);
            if (bar == std::string_view::npos) break;
            rest.remove_prefix(bar + 2);
        }
        indexes.push_back(std::move(whole));
    }
    // The records held come first, as they are (or marked deleted).
    std::string check = "typeof(_deleted) = 'integer'";
    // SQLite can hold a value of any type in any column. The check is computed per record and
    // finds values, NULL among them, that would come out changed when read as text or integer and
    // written back.
    for (const FieldDef& field : def_.fields)
        check += fmt::format(" AND typeof(\"{}\") = '{}'", field.name,
                             isTextField(field.type) ? "text" : "integer");
    sqlite::RecordRun before;
    std::vector<sqlite::RecordValue> values;
    // The check is column 2 of this result, so the fields start at column 3. With Held::Remove the
    // condition WHERE 0 selects nothing, and the new table starts without any earlier record.
    auto stmt = connection_.prepare(
        fmt::format("SELECT _recno, _deleted, {}{} FROM {} {} ORDER BY _recno", check,
                    columnList(def_), qualified(), held == Held::Remove ? "WHERE 0" : ""));
    if (!stmt.isOk()) return stmt.status();
    for (;;) {
        auto row = stmt->step();
        if (!row.isOk()) return row.status();
        if (!*row) break;
        if (stmt->columnInt(2) == 0) return false;
        // The record's own place for its number stays null, as in BulkRows::add; the number itself
        // is passed to the run separately below, so held records keep it.
        values.assign(1, sqlite::RecordValue::null());
        values.push_back(
            sqlite::RecordValue::of(held == Held::MarkDeleted ? 1 : stmt->columnInt(1)));
        for (std::size_t i = 0; i < def_.fields.size(); ++i) {
            const int column = static_cast<int>(i) + 3;
            values.push_back(isTextField(def_.fields[i].type)
                                 ? sqlite::RecordValue::of(stmt->columnText(column))
                                 : sqlite::RecordValue::of(stmt->columnInt(column)));
        }
        // The texts in `values` are views into the current row and end with the next step, so the
        // row must be encoded within this turn of the loop.
        before.add(values, stmt->columnInt(0));
    }
    stmt->reset();  // the read ends before the file is written
    std::vector<const sqlite::RecordRun*> runs{&before};
    for (const BulkRows& piece : pieces) {
        // The comparison is by address: a piece built from an equal copy of the definition is
        // turned down as well. The index columns worked out above are positions in this one
        // definition.
        if (piece.def_ != &def_) return false;
        runs.push_back(&piece.rows_->run);
    }
    // Lets go of the kept append and readMany statements before the table is written anew beneath
    // them; each is prepared again on its next use.
    prepared_ = std::make_unique<Prepared>();
    return sqlite::writeWholeTable(*engine, def_.name, def_.name, indexes, runs);
}

// Visits records in record order, or in the order of an index with the record number settling
// equal keys. A visitor that returns false ends the scan, and the result is still ok.
Status SqlTable::scan(const ScanOptions& options, const std::function<bool(const Record&)>& visit) {
    std::string where = options.includeDeleted ? "1 = 1" : "_deleted = 0";
    std::string order = "_recno";
    if (!options.orderTag.empty()) {
        const IndexDef* index = def_.index(options.orderTag);
        if (!index)
            return Status::invalid(
                fmt::format("Table {} has no index {}.", def_.name, options.orderTag));
        order = fmt::format("{}, _recno", index->keyExpression);
        // Keeps the lowest record number of each key: of records 3 and 8 with key A, only 3 is
        // visited. The inner query repeats the deletion condition, so when 3 is marked deleted and
        // such records are left out, 8 stands for the key instead of the key vanishing.
        if (index->kind == IndexKind::Unique)
            where += fmt::format(" AND _recno IN (SELECT min(_recno) FROM {} WHERE {} GROUP BY {})",
                                 qualified(), where, index->keyExpression);
    }
    auto stmt =
        connection_.prepare(fmt::format("SELECT _recno, _deleted{} FROM {} WHERE {} ORDER BY {}",
                                        columnList(def_), qualified(), where, order));
    if (!stmt.isOk()) return stmt.status();
    // One Record is refilled for every row, so a visitor that wants to keep it must copy it.
    Record record;
    for (;;) {
        auto row = stmt->step();
        if (!row.isOk()) return row.status();
        if (!*row) break;
        record.recno = stmt->columnInt(0);
        record.deleted = stmt->columnInt(1) != 0;
        record.values.clear();
        for (std::size_t i = 0; i < def_.fields.size(); ++i)
            record.values.push_back(readValue(*stmt, static_cast<int>(i) + 2, def_.fields[i]));
        if (!visit(record)) break;
    }
    return Status::ok();
}

// Gives the chosen fields as the table holds them, without building values: a date arrives as its
// storage text. Records marked deleted are passed over, and both ends of `recnos` belong to the
// range. The views are replaced on the next row, so the visitor must copy what it keeps.
Status SqlTable::scanStoredText(
    std::span<const std::string_view> fields,
    const std::function<bool(std::int64_t, std::span<const std::string_view>)>& visit,
    RecnoRange recnos) {
    std::string columns;
    for (std::string_view field : fields) {
        const int index = def_.fieldIndex(field);
        if (index < 0)
            return Status::invalid(fmt::format("Table {} has no field {}.", def_.name, field));
        // The name is taken from the definition, not from the caller's text, so only known column
        // names enter the SQL.
        columns += fmt::format(", \"{}\"", def_.fields[std::size_t(index)].name);
    }
    auto stmt = connection_.prepare(fmt::format(
        "SELECT _recno{} FROM {} WHERE _deleted = 0 AND _recno BETWEEN ?1 AND ?2 ORDER BY _recno",
        columns, qualified()));
    if (!stmt.isOk()) return stmt.status();
    stmt->bind(1, recnos.first);
    stmt->bind(2, recnos.last);
    std::vector<std::string_view> values(fields.size());
    for (;;) {
        auto row = stmt->step();
        if (!row.isOk()) return row.status();
        if (!*row) break;
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = stmt->columnText(static_cast<int>(i) + 1);
        if (!visit(stmt->columnInt(0), values)) break;
    }
    return Status::ok();
}

// An unknown number gives an empty optional, not an error. A record marked deleted is returned
// like any other, with its flag set.
Result<std::optional<Record>> SqlTable::read(std::int64_t recno) {
    std::optional<Record> found;
    auto stmt = connection_.prepare(fmt::format(
        "SELECT _recno, _deleted{} FROM {} WHERE _recno = ?", columnList(def_), qualified()));
    if (!stmt.isOk()) return stmt.status();
    stmt->bind(1, recno);
    auto row = stmt->step();
    if (!row.isOk()) return row.status();
    if (*row) {
        Record record;
        record.recno = stmt->columnInt(0);
        record.deleted = stmt->columnInt(1) != 0;
        for (std::size_t i = 0; i < def_.fields.size(); ++i)
            record.values.push_back(readValue(*stmt, static_cast<int>(i) + 2, def_.fields[i]));
        found = std::move(record);
    }
    return found;
}

// Changes one field with the same checks as an append. The number of changed rows is not looked
// at, so an unknown record number is not reported; updateIfUnchanged is the method that tells.
Status SqlTable::update(std::int64_t recno, std::string_view fieldName, const Value& value) {
    int index = def_.fieldIndex(fieldName);
    if (index < 0)
        return Status::invalid(fmt::format("Table {} has no field {}.", def_.name, fieldName));
    const FieldDef& field = def_.fields[index];
    auto stmt = connection_.prepare(
        fmt::format("UPDATE {} SET \"{}\" = ? WHERE _recno = ?", qualified(), field.name));
    if (!stmt.isOk()) return stmt.status();
    NORVANE_RETURN_IF_ERROR(bindValue(def_.name, *stmt, 1, field, value));
    stmt->bind(2, recno);
    return stmt->run();
}

// Sets or clears the mark; the record keeps its number and values, so a deletion can be taken back
// until the next pack.
Status SqlTable::markDeleted(std::int64_t recno, bool deleted) {
    auto stmt = connection_.prepare(
        fmt::format("UPDATE {} SET _deleted = ? WHERE _recno = ?", qualified()));
    if (!stmt.isOk()) return stmt.status();
    stmt->bind(1, std::int64_t{deleted ? 1 : 0}).bind(2, recno);
    return stmt->run();
}

Status SqlTable::dropIndexes() {
    std::string sql;
    for (const auto& index : def_.indexes)
        sql += fmt::format("DROP INDEX IF EXISTS \"{}\".\"{}\";", def_.name, index.tag);
    return connection_.exec(sql);
}

// IF NOT EXISTS makes this usable when some of the indexes are still there: only the absent ones
// are built.
Status SqlTable::createIndexes() {
    std::string sql;
    for (const auto& index : def_.indexes)
        sql += internal::indexStatement(connection_, def_, index, true) + ";";
    // Each index is a sort of the whole table: spread over the cores it takes a fraction of the
    // time.
    return connection_.execSortingInParallel(sql, platform::workerCount(SIZE_MAX, 8));
}

// Drops the indexes ahead of a large append, so that they are built once at the end and not
// updated row by row. Call endBulkAppend afterwards; until then the table may have no indexes.
Status SqlTable::beginBulkAppend(std::int64_t records) {
    indexesDropped_ = false;
    if (records < kBulkRecords) return Status::ok();
    // A Candidate index has to stay, since it is what refuses a duplicate key as each record
    // arrives.
    for (const auto& index : def_.indexes)
        if (index.kind == IndexKind::Candidate) return Status::ok();
    auto held = recordCount();
    if (!held.isOk()) return held.status();
    // Rebuilding sorts the held records along with the new ones, so it is chosen only when the new
    // ones outnumber them. Given enough records to count as bulk, 5000 new ones against 5000 held
    // keep the indexes, and 5001 drop them.
    if (records <= *held) return Status::ok();
    NORVANE_RETURN_IF_ERROR(dropIndexes());
    indexesDropped_ = true;
    return Status::ok();
}

// Does nothing unless beginBulkAppend dropped the indexes, so a caller can pair the two without
// knowing which choice was made.
Status SqlTable::endBulkAppend() {
    if (!indexesDropped_) return Status::ok();
    indexesDropped_ = false;
    return createIndexes();
}

// The condition leaves records that already carry the mark unwritten.
Status SqlTable::markAllDeleted() {
    return connection_.exec(
        fmt::format("UPDATE {} SET _deleted = 1 WHERE _deleted = 0", qualified()));
}

// Finds the lowest record number whose whole key equals `key`. The key is compared with the stored
// form as given: a date key must be written YYYY-MM-DD here, whereas seekPrefix takes plain
// digits.
Result<std::optional<std::int64_t>> SqlTable::seek(std::string_view tag, std::string_view key,
                                                   bool includeDeleted) {
    const IndexDef* index = def_.index(tag);
    if (!index) return Status::invalid(fmt::format("Table {} has no index {}.", def_.name, tag));
    auto stmt = connection_.prepare(
        fmt::format("SELECT _recno FROM {} WHERE ({}) = ?1 {} ORDER BY _recno LIMIT 1", qualified(),
                    index->keyExpression, includeDeleted ? "" : "AND _deleted = 0"));
    if (!stmt.isOk()) return stmt.status();
    stmt->bind(1, key);
    auto row = stmt->step();
    if (!row.isOk()) return row.status();
    std::optional<std::int64_t> recno;
    if (*row) recno = stmt->columnInt(0);
    return recno;
}

Result<bool> SqlTable::hasKey(std::string_view tag, std::string_view key, bool includeDeleted) {
    auto recno = seek(tag, key, includeDeleted);
    if (!recno.isOk()) return recno.status();
    return recno->has_value();
}

// An empty table gives 0. Records marked deleted count, since they still hold their numbers. The
// query yields exactly one row, so the step's result needs no test for a missing one.
Result<std::int64_t> SqlTable::lastRecno() {
    auto stmt =
        connection_.prepare(fmt::format("SELECT coalesce(max(_recno), 0) FROM {}", qualified()));
    if (!stmt.isOk()) return stmt.status();
    auto row = stmt->step();
    if (!row.isOk()) return row.status();
    return stmt->columnInt(0);
}

// Includes records marked deleted; beginBulkAppend wants it so, because they are sorted into the
// indexes too.
Result<std::int64_t> SqlTable::recordCount() {
    auto stmt = connection_.prepare(fmt::format("SELECT count(*) FROM {}", qualified()));
    if (!stmt.isOk()) return stmt.status();
    auto row = stmt->step();
    if (!row.isOk()) return row.status();
    return stmt->columnInt(0);
}

// Removes every record at once, marked or not, and the next append gets number 1 again. The
// indexes stay in place.
Status SqlTable::zap() {
    NORVANE_RETURN_IF_ERROR(connection_.exec(fmt::format("DELETE FROM {}", qualified())));
    return restartNumbers();
}

Status SqlTable::pack() {
    return packRecords(false);
}

Status SqlTable::packAndRebuildIndexes() {
    return packRecords(true);
}

Status SqlTable::packRecords(bool reindex) {
    // A pack is one unit: a savepoint inside the caller's transaction, or (on PostgreSQL, where
    // a savepoint needs one) a transaction of its own.
    const bool own = connection_.isPostgres() && !connection_.inTransaction();
    // SQLite accepts a savepoint with or without an open transaction, so the savepoint serves
    // there in both cases.
    NORVANE_RETURN_IF_ERROR(own ? connection_.begin() : connection_.exec("SAVEPOINT norvane_pack"));
    Status packed = renumber(reindex);
    // Rolling back to a savepoint leaves it open, hence the release after it. The results of this
    // cleanup are dropped so that the caller sees the error that stopped the pack.
    if (!packed.isOk()) {
        if (own) {
            connection_.rollback();
        } else {
            (void)connection_.exec("ROLLBACK TO SAVEPOINT norvane_pack");
            (void)connection_.exec("RELEASE SAVEPOINT norvane_pack");
        }
        return packed;
    }
    NORVANE_RETURN_IF_ERROR(own ? connection_.commit()
                                : connection_.exec("RELEASE SAVEPOINT norvane_pack"));
    // VACUUM cannot run inside a transaction, so it waits until the pack's own unit has ended.
    return connection_.vacuum(def_.name);
}

// Removes the marked records and closes the gaps they leave. When the last record alone was
// marked, the others are still numbered from 1 without gaps, and the costly copy is skipped; the
// indexes are then rebuilt only if `reindex` asks for it.
Status SqlTable::renumber(bool reindex) {
    NORVANE_RETURN_IF_ERROR(
        connection_.exec(fmt::format("DELETE FROM {} WHERE _deleted <> 0", qualified())));
    NORVANE_RETURN_IF_ERROR(restartNumbers());
    // Record numbers run from 1 without gaps after a pack, as they did before any deletion.
    bool gapless = false;
    {
        // The block ends this statement before the indexes are dropped: SQLite refuses to drop an
        // index while a read is still open on the connection.
        auto numbers = connection_.prepare(fmt::format(
            "SELECT count(*), coalesce(min(_recno), 1), coalesce(max(_recno), 0) FROM {}",
            qualified()));
        if (!numbers.isOk()) return numbers.status();
        auto row = numbers->step();
        if (!row.isOk()) return row.status();
        // Record numbers are distinct, so a lowest of 1 and a highest equal to the count leave no
        // room for a gap. Records 1 and 3 give count 2 and highest 3, a gap; an empty table gives
        // 0, 1 and 0 and counts as gapless.
        gapless = numbers->columnInt(1) == 1 && numbers->columnInt(2) == numbers->columnInt(0);
    }
    if (gapless && !reindex) return Status::ok();
    NORVANE_RETURN_IF_ERROR(dropIndexes());
    if (!gapless) {
        // The kept records go aside in record order and come back into the emptied table, which
        // numbers them from 1 as they arrive; the indexes are built once afterwards. Renumbering
        // in place would move every record and its index entries, record by record.
        std::string fields;
        // This list has no leading comma, unlike columnList, because it also stands alone as an
        // INSERT column list. The deletion mark is left out: the records still present are
        // unmarked, and the column's default restores the 0.
        for (const auto& field : def_.fields)
            fields += fmt::format("{}\"{}\"", fields.empty() ? "" : ", ", field.name);
        if (connection_.isPostgres()) {
            // Deleting rows does not turn a PostgreSQL sequence back, so it is set to 1 between
            // the delete and the insert. Without that step the records would continue from the old
            // numbers.
            NORVANE_RETURN_IF_ERROR(connection_.exec(fmt::format(
                "CREATE TEMP TABLE norvane_pack AS SELECT _recno AS norvane_old, {1} FROM {0};"
                "DELETE FROM {0};"
                "SELECT setval(pg_get_serial_sequence('{0}', '_recno'), 1, false);"
                "INSERT INTO {0} ({1}) SELECT {1} FROM pg_temp.norvane_pack ORDER BY norvane_old;"
                "DROP TABLE pg_temp.norvane_pack;",
                qualified(), fields)));
            return createIndexes();
        }
        // With the old number as its INTEGER PRIMARY KEY, the temporary table is already laid out
        // in record order, so reading it back needs no sort.
        NORVANE_RETURN_IF_ERROR(connection_.exec(fmt::format(
            "CREATE TEMP TABLE norvane_pack (norvane_old INTEGER PRIMARY KEY, {1});"
            "INSERT INTO temp.norvane_pack SELECT _recno, {1} FROM {0};"
            "DELETE FROM {0};"
            "INSERT INTO {0} ({1}) SELECT {1} FROM temp.norvane_pack ORDER BY norvane_old;"
            "DROP TABLE temp.norvane_pack;",
            qualified(), fields)));
    }
    return createIndexes();
}

}  // namespace norvane::store

namespace norvane::store {
namespace {

// The number of parameters in the statement readMany keeps. A fixed size lets one prepared
// statement serve a request of any length.
constexpr std::size_t kReadManyBatch = 128;

// The field a key names when the key is that one field alone.
const FieldDef* soleField(const TableDef& def, std::string_view keyExpression) {
    // A key that joins several fields or applies a function matches no field name and gives a null
    // pointer.
    int index = def.fieldIndex(keyExpression);
    return index < 0 ? nullptr : &def.fields[static_cast<std::size_t>(index)];
}

// A date key is searched as eight digits, year, month, day; it is stored as YYYY-MM-DD, which
// orders the same way. The digits of a prefix become the stored form's prefix; any other text
// begins no date key.
std::optional<std::string> storedDatePrefix(std::string_view digits) {
    if (digits.size() > 8) return std::nullopt;
    std::string stored;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (digits[i] < '0' || digits[i] > '9') return std::nullopt;
        // The dash is written only once a digit follows it: "2024" stays "2024", "20240" becomes
        // "2024-0" and "20240315" becomes "2024-03-15". An empty prefix stays empty and so fits
        // every date key.
        if (i == 4 || i == 6) stored += '-';
        stored += digits[i];
    }
    return stored;
}

}  // namespace

// Returns the numbers of all records in the order of an index, or in record order for an empty
// tag. Unlike scan, it does not reduce an index of kind Unique to one record per key.
Result<std::vector<std::int64_t>> SqlTable::recnosInOrder(std::string_view tag,
                                                          bool includeDeleted) {
    std::string order = "_recno";
    if (!tag.empty()) {
        const IndexDef* index = def_.index(tag);
        if (!index)
            return Status::invalid(fmt::format("Table {} has no index {}.", def_.name, tag));
        order = fmt::format("{}, _recno", index->keyExpression);
    }
    auto column = [&](std::string_view sql) -> Result<std::vector<std::int64_t>> {
        auto stmt = connection_.prepare(sql);
        if (!stmt.isOk()) return stmt.status();
        std::vector<std::int64_t> recnos;
        for (;;) {
            auto row = stmt->step();
            if (!row.isOk()) return row.status();
            if (!*row) break;
            recnos.push_back(stmt->columnInt(0));
        }
        return recnos;
    };
    // The index alone answers the order (its entries hold the record number); asking it for the
    // deletion mark as well would read every record in index order, some ten times slower on a
    // big table. The marked records come from one pass over the table instead.
    auto recnos = column(fmt::format("SELECT _recno FROM {} ORDER BY {}", qualified(), order));
    if (!recnos.isOk() || includeDeleted) return recnos;
    auto deleted = column(
        fmt::format("SELECT _recno FROM {} WHERE _deleted <> 0 ORDER BY _recno", qualified()));
    if (!deleted.isOk()) return deleted.status();
    if (deleted->empty()) return recnos;
    // The marked numbers were read in ascending order, which the binary search depends on. Erasing
    // keeps the remaining numbers in index order.
    std::erase_if(*recnos, [&](std::int64_t recno) {
        return std::binary_search(deleted->begin(), deleted->end(), recno);
    });
    return recnos;
}

// Returns the first record in key order, not the lowest record number, whose key begins with the
// prefix; equal keys are settled by record number. An empty prefix finds the first record of the
// index.
Result<std::optional<std::int64_t>> SqlTable::seekPrefix(std::string_view tag,
                                                         std::string_view prefix,
                                                         bool includeDeleted) {
    const IndexDef* index = def_.index(tag);
    if (!index) return Status::invalid(fmt::format("Table {} has no index {}.", def_.name, tag));
    std::string stored(prefix);
    if (const FieldDef* field = soleField(def_, index->keyExpression);
        field && field->type == FieldType::Date) {
        auto datePrefix = storedDatePrefix(prefix);
        // A text that cannot begin a date is a search without a match, not an error, so a user's
        // half-typed entry gives an empty result.
        if (!datePrefix) return std::optional<std::int64_t>();
        stored = *datePrefix;
    }
    // Every key that begins with the prefix lies in [prefix, prefix + 0xFF): a range the index
    // answers without reading the keys past it.
    // (PostgreSQL holds only valid UTF-8 text: the last character there, U+10FFFF, ends the range.)
    std::string bound = stored + (connection_.isPostgres() ? "\xF4\x8F\xBF\xBF" : "\xFF");
    // For the prefix AB on SQLite the range runs from "AB" up to "AB" and the byte FF: "AB" and
    // "ABZ" lie inside it, "AC" does not.
    auto stmt = connection_.prepare(fmt::format(
        "SELECT _recno FROM {0} WHERE ({1}) >= ?1 AND ({1}) < ?2 {2} ORDER BY {1}, _recno LIMIT 1",
        qualified(), index->keyExpression, includeDeleted ? "" : "AND _deleted = 0"));
    if (!stmt.isOk()) return stmt.status();
    stmt->bind(1, std::string_view(stored)).bind(2, std::string_view(bound));
    auto row = stmt->step();
    if (!row.isOk()) return row.status();
    std::optional<std::int64_t> recno;
    if (*row) recno = stmt->columnInt(0);
    stmt->reset();
    return recno;
}

// Returns records in the order of `recnos`, marked ones included. Numbers without a record are
// passed over, so the result can be shorter than the request and must be matched by recno, not by
// position. A number asked for twice comes back twice.
Result<std::vector<Record>> SqlTable::readMany(std::span<const std::int64_t> recnos) {
    if (!prepared_->readMany) {
        std::string sql = fmt::format("SELECT _recno, _deleted{} FROM {} WHERE _recno IN (?",
                                      columnList(def_), qualified());
        for (std::size_t i = 1; i < kReadManyBatch; ++i) sql += ", ?";
        sql += ")";
        auto stmt = connection_.prepare(sql);
        if (!stmt.isOk()) return stmt.status();
        prepared_->readMany.emplace(std::move(*stmt));
    }
    std::vector<Record> found;
    found.reserve(recnos.size());
    for (std::size_t start = 0; start < recnos.size(); start += kReadManyBatch) {
        std::size_t count = std::min(kReadManyBatch, recnos.size() - start);
        // Every parameter is bound on each round, or the last batch would still carry numbers from
        // the one before. For 300 numbers the batches are 128, 128 and 44, and the last is filled
        // up with 84 zeros, a number that records counted from 1 do not have.
        for (std::size_t i = 0; i < kReadManyBatch; ++i)
            prepared_->readMany->bind(static_cast<int>(i) + 1,
                                      i < count ? recnos[start + i] : std::int64_t{0});
        std::vector<Record> batch;
        for (;;) {
            auto row = prepared_->readMany->step();
            if (!row.isOk()) return row.status();
            if (!*row) break;
            batch.push_back(readRecord(def_, *prepared_->readMany));
        }
        prepared_->readMany->reset();
        // IN promises no order of rows, so the batch is sorted by number and each requested number
        // is then found by binary search.
        std::sort(batch.begin(), batch.end(),
                  [](const Record& a, const Record& b) { return a.recno < b.recno; });
        for (std::size_t i = 0; i < count; ++i) {
            auto it = std::lower_bound(
                batch.begin(), batch.end(), recnos[start + i],
                [](const Record& record, std::int64_t recno) { return record.recno < recno; });
            // The record is copied, not moved, because the same number may be asked for again
            // later in the batch.
            if (it != batch.end() && it->recno == recnos[start + i]) found.push_back(*it);
        }
    }
    return found;
}

// Writes the edited record only if the table still holds it exactly as it was read, in a single
// statement, so no other change can slip in between a check and the write. False means the record
// has since changed or gone, and nothing was written.
Result<bool> SqlTable::updateIfUnchanged(const Record& asRead, const Record& edited) {
    if (asRead.values.size() != def_.fields.size() || edited.values.size() != def_.fields.size())
        return Status::invalid(
            fmt::format("A record of table {} has {} fields.", def_.name, def_.fields.size()));
    std::string set = "_deleted = ?";
    std::string where = "_recno = ? AND _deleted = ?";
    for (const auto& field : def_.fields) {
        set += fmt::format(", \"{}\" = ?", field.name);
        where += fmt::format(" AND \"{}\" = ?", field.name);
    }
    auto stmt =
        connection_.prepare(fmt::format("UPDATE {} SET {} WHERE {}", qualified(), set, where));
    if (!stmt.isOk()) return stmt.status();
    // Parameters run: new mark, n new values, record number, old mark, n old values. With two
    // fields these are 1, 2 to 3, 4, 5 and 6 to 7, so the offsets here must change together with
    // the SQL above.
    int n = static_cast<int>(def_.fields.size());
    stmt->bind(1, std::int64_t{edited.deleted ? 1 : 0});
    stmt->bind(n + 2, asRead.recno);
    stmt->bind(n + 3, std::int64_t{asRead.deleted ? 1 : 0});
    for (int i = 0; i < n; ++i) {
        const FieldDef& field = def_.fields[static_cast<std::size_t>(i)];
        NORVANE_RETURN_IF_ERROR(
            bindValue(def_.name, *stmt, i + 2, field, edited.values[static_cast<std::size_t>(i)]));
        NORVANE_RETURN_IF_ERROR(bindValue(def_.name, *stmt, n + 4 + i, field,
                                          asRead.values[static_cast<std::size_t>(i)]));
    }
    NORVANE_RETURN_IF_ERROR(stmt->run());
    // The count belongs to the connection's latest statement, so it is read directly after the
    // run. The record number picks at most one row, so the count is 1 or 0.
    return connection_.changes() == 1;
}

}  // namespace norvane::store
