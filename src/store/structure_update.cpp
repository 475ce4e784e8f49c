/*
 * Brings the table files of a data folder in line with a description, a text with one field per
 * line, and writes such a text from the program's own definitions. Parsing yields every row or an
 * error; the rows are then grouped by table and each group is applied to its table's file. For
 * each table the stored columns are compared with the wanted shapes, and the statements this calls
 * for are gathered and run in one call. What cannot be applied is noted as skipped, while a
 * failing step ends the run and leaves tables already done as they are.
 */
#include "store/structure_update.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include <fmt/format.h>

#include "platform/text.h"
#include "store/data_session.h"
#include "store/field_shape.h"
#include "store/internal/connection.h"
#include "store/schema.h"
#include "store/store_address.h"
#include "store/table.h"
#include "store/table_makers.h"
#include "store/value.h"

namespace norvane::store {
namespace {

// A field name the update may put into a statement: letters, digits and underscores, not
// starting with a digit, at most 100 characters.
bool plainName(std::string_view name) {
    // Names go into statements between double quotes without escaping, so a quote character must
    // not get past this test. Emptiness is tested first because name[0] needs a character.
    if (name.empty() || name.size() > 100 || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// Splits one line at commas outside double quotes; quotes removed.
std::vector<std::string> splitLine(std::string_view line) {
    // Starts with one empty field, so the result holds one field more than there are commas
    // outside quotes: a,,b gives a, an empty text and b.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            // Within quotes a doubled quote stands for one quote character. Both are consumed
            // here, so the pair does not end the quoted part.
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// Reads a width or a number of decimals: "254" grows as 2, 25, 254. Three digits at most keep it
// below 1000, and signs, points and blank text are refused. After a refusal out may hold a partial
// value, so use it only when this returns true.
bool number(std::string_view text, int& out) {
    text = platform::trim(text);
    if (text.empty() || text.size() > 3) return false;
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

FieldShape shapeOf(const DescribedField& row) {
    FieldShape shape;
    shape.letter = row.fieldType;
    // Width and decimals are taken over only for the types that use them. A date described with
    // the size 8, as storedSize gives it, would otherwise carry a width into the comparison with
    // the stored column.
    if (row.fieldType == 'C' || row.fieldType == 'N' || row.fieldType == 'F')
        shape.width = row.fieldSize;
    if (row.fieldType == 'N' || row.fieldType == 'F') shape.decimals = row.fieldDec;
    shape.nullable = row.fieldNull;
    shape.nocp = row.fieldNocp;
    return shape;
}

// The width column of a written description: the declared width for C, N and F, a fixed size for
// the other types.
int storedSize(const FieldShape& shape) {
    switch (shape.letter) {
        case 'C':
        case 'N':
        case 'F':
            return shape.width;
        case 'D':
        case 'T':
            return 8;
        case 'L':
            return 1;
        default:
            return 4;
    }
}

// The value of an old column converted to a column of `shape`.
std::string converted(const std::string& column, const FieldShape& shape) {
    std::string blank(blankLiteral(shape.letter));
    // A NULL in a column that must not hold one becomes the blank of its type; copied as it is, it
    // would break the NOT NULL rule of the rebuilt table. Nullable columns keep their NULLs.
    std::string value = shape.nullable ? column : fmt::format("coalesce({}, {})", column, blank);
    switch (shape.letter) {
        case 'C':
            // Trailing blanks go first, then the text is cut: with width 5, "Smithson  " becomes
            // "Smith".
            return fmt::format("substr(rtrim(CAST({} AS TEXT)), 1, {})", value, shape.width);
        case 'I':
        case 'L':
            return fmt::format("CAST({} AS INTEGER)", value);
        case 'N':
        case 'F':
            // With two decimals, 2.71828 is stored as 2.72.
            return fmt::format("round(CAST({} AS REAL), {})", value, shape.decimals);
        default:
            return fmt::format("CAST({} AS TEXT)", value);
    }
}

// A column as read from the file, or one that a description row adds. The list keeps table order,
// and changes refer to it by index.
struct StoredColumn {
    std::string name;  // as the file has it
    std::string declaration;
    bool notNull = false;
    bool key = false;
    std::optional<FieldShape> added;  // added by this update
};

Result<std::vector<StoredColumn>> storedColumns(Connection& connection, std::string_view table) {
    // The two arguments are the table and the schema. They are equal because each file is attached
    // under its table's name. Ordering by cid lets a rebuild keep the column order.
    auto stmt = connection.prepare(fmt::format(
        "SELECT name, type, \"notnull\", pk FROM pragma_table_info('{0}', '{0}') ORDER BY cid",
        table));
    if (!stmt.isOk()) return stmt.status();
    std::vector<StoredColumn> columns;
    for (;;) {
        auto row = stmt->step();
        if (!row.isOk()) return row.status();
        if (!*row) break;
        // pk is the column's place in the primary key counted from 1, and 0 outside it, so any
        // nonzero value marks a key column.
        columns.push_back(StoredColumn{std::string(stmt->columnText(0)),
                                       std::string(stmt->columnText(1)), stmt->columnInt(2) != 0,
                                       stmt->columnInt(3) != 0, std::nullopt});
    }
    return columns;
}

// Applies one table's rows to its file. Nothing is altered until all statements are gathered, so
// an error while reading the columns or indexes leaves the file as it was.
Status updateTable(const std::filesystem::path& dataDir, const TableDef& def,
                   const std::vector<const DescribedField*>& rows, StructureUpdate& update) {
    // The main database is an empty one in memory; the table's file is attached beside it, so
    // every statement names the schema as well as the table.
    auto opened = internal::openSqlite(":memory:");
    if (!opened.isOk()) return opened.status();
    auto& connection = *opened;
    NORVANE_RETURN_IF_ERROR(connection->attach(tableFile(dataDir, def.name), def.name));
    auto columns = storedColumns(*connection, def.name);
    if (!columns.isOk()) return columns.status();
    if (columns->empty())
        return Status::io(fmt::format("The file of {} holds no such table.", def.name));

    std::string sql;
    std::vector<std::pair<std::size_t, FieldShape>> changes;  // column index, new definition
    int modified = 0, added = 0;
    for (const DescribedField* row : rows) {
        std::string name(platform::trim(row->fieldName));
        if (!plainName(name)) {
            update.skipped.push_back(
                fmt::format("{}: \"{}\" is not a field name", def.name, row->fieldName));
            continue;
        }
        FieldShape wanted = shapeOf(*row);
        // The comparison is exact, including upper and lower case.
        auto it = std::find_if(columns->begin(), columns->end(),
                               [&](const StoredColumn& c) { return c.name == name; });
        if (it == columns->end()) {
            sql += fmt::format("ALTER TABLE \"{0}\".\"{0}\" ADD COLUMN \"{1}\" {2};", def.name,
                               name, columnDeclaration(wanted));
            // Listed at once, so that a rebuild caused by another row carries the new column
            // along. The push may move the vector's storage, so the iterator is not used after it.
            columns->push_back(StoredColumn{name, "", !wanted.nullable, false, wanted});
            ++added;
            continue;
        }
        // A declaration that cannot be parsed counts as different and is replaced by the described
        // one.
        auto stored = parseColumnType(it->declaration, it->notNull);
        if (stored && *stored == wanted) continue;
        // Kept as an index, not an iterator, because later rows may still add columns and so move
        // the vector's storage.
        changes.emplace_back(static_cast<std::size_t>(it - columns->begin()), wanted);
        ++modified;
    }
    if (!changes.empty()) {
        // SQLite cannot change a column: the table is built anew beside the old one and takes
        // its place, its records converted.
        std::string create = fmt::format("CREATE TABLE \"{0}\".\"norvane_update\" (", def.name);
        // Both lists grow together, one entry per column, so that each value in the SELECT meets
        // its own column in the INSERT.
        std::string targets, values;
        for (std::size_t i = 0; i < columns->size(); ++i) {
            const StoredColumn& column = (*columns)[i];
            if (!plainName(column.name)) continue;  // a column the description cannot name
            std::string quoted = fmt::format("\"{}\"", column.name);
            std::string declaration;
            std::string value = quoted;
            auto change = std::find_if(changes.begin(), changes.end(),
                                       [&](const auto& c) { return c.first == i; });
            // The key comes before any change the description asks for. Its values are copied
            // unconverted, so the records keep their numbers.
            if (column.key) {
                declaration = "INTEGER PRIMARY KEY";
            } else if (change != changes.end()) {
                declaration = columnDeclaration(change->second);
                value = converted(quoted, change->second);
            } else if (column.added) {
                declaration = columnDeclaration(*column.added);
            } else {
                declaration = column.declaration + (column.notNull ? " NOT NULL" : "");
                if (column.notNull) {
                    auto stored = parseColumnType(column.declaration, true);
                    declaration +=
                        fmt::format(" DEFAULT {}", blankLiteral(stored ? stored->letter : 'C'));
                }
            }
            // An empty target list marks the first column, which takes no comma, so this line must
            // come before targets is extended.
            create += fmt::format("{}{} {}", targets.empty() ? "" : ", ", quoted, declaration);
            targets += (targets.empty() ? "" : ", ") + quoted;
            values += (values.empty() ? "" : ", ") + value;
        }
        // Appended after the ADD COLUMN statements, so the SELECT below can already read the added
        // columns from the old table.
        sql += create + ");";
        sql += fmt::format(
            "INSERT INTO \"{0}\".\"norvane_update\" ({1}) SELECT {2} FROM "
            "\"{0}\".\"{0}\";",
            def.name, targets, values);
        // The old table may go only after its records are copied, and it must be gone before the
        // new one can take its name.
        sql += fmt::format("DROP TABLE \"{0}\".\"{0}\";", def.name);
        sql += fmt::format("ALTER TABLE \"{0}\".\"norvane_update\" RENAME TO \"{0}\";", def.name);
    }
    // The indexes of the definition that the file lacks (a rebuilt table has none left).
    auto present = connection->prepare(
        fmt::format("SELECT name FROM pragma_index_list('{0}', '{0}')", def.name));
    if (!present.isOk()) return present.status();
    std::vector<std::string> indexes;
    for (;;) {
        auto row = present->step();
        if (!row.isOk()) return row.status();
        if (!*row) break;
        indexes.emplace_back(present->columnText(0));
    }
    // The list of present indexes describes the file before the update. Without a rebuild only
    // missing indexes are made; after one, each index of the definition is made again.
    for (const IndexDef& index : def.indexes) {
        bool there = std::find(indexes.begin(), indexes.end(), index.tag) != indexes.end();
        if (!changes.empty() && there)
            sql += fmt::format("DROP INDEX IF EXISTS \"{}\".\"{}\";", def.name, index.tag);
        if (!changes.empty() || !there)
            sql += internal::indexStatement(*connection, def, index) + ";";
    }
    // With no statement gathered the file already matches and is not written to.
    if (!sql.empty()) {
        Status changed = connection->execAtomically(sql);
        if (!changed.isOk())
            return Status::io(fmt::format("The structure of {} cannot be updated: {}", def.name,
                                          changed.message()));
    }
    // Counted only once the statements have succeeded, so a failed table adds nothing to the
    // totals.
    update.modifiedFields += modified;
    update.addedFields += added;
    return connection->detach(def.name);
}

}  // namespace

// Reads the description line by line and stops at the first bad line, returning its error and no
// rows. Columns after the eighth are ignored. Lines are cut before quotes are looked at, so a
// quoted value cannot span two lines.
Result<std::vector<DescribedField>> parseDescription(std::string_view text) {
    std::vector<DescribedField> rows;
    int lineNumber = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline: find then gives npos, substr takes the rest, and the
        // empty remainder ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank lines are counted too, so the number in an error matches the line in the file.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (platform::trim(line).empty()) continue;
        auto fields = splitLine(line);
        auto bad = [&](const char* what) {
            return Status::invalid(
                fmt::format("Line {} of the description: {}.", lineNumber, what));
        };
        if (fields.size() < 8) return bad("it holds fewer than eight columns");
        // Tested before the type, since a heading there would be refused as an unknown type
        // letter. Such a line is skipped wherever it stands, but it too needs eight columns.
        if (platform::upper(platform::trim(fields[1])) == "FIELD_NAME") continue;  // a heading line
        DescribedField row;
        row.dbcName = std::string(platform::trim(fields[0]));
        row.fieldName = std::string(platform::trim(fields[1]));
        std::string type = platform::upper(platform::trim(fields[2]));
        // The length is tested first, so type[0] is read only from a text of exactly one letter.
        if (type.size() != 1 || std::string_view("CIDTLMNFRV").find(type[0]) == std::string::npos)
            return bad("the field type is none of C, I, D, T, L, M, N, F, R, V");
        row.fieldType = type[0];
        if (!number(fields[3], row.fieldSize) || !number(fields[4], row.fieldDec))
            return bad("the width and the decimals must be numbers of up to three digits");
        row.fieldNull = platform::upper(platform::trim(fields[5])) == "Y";
        row.fieldNocp = platform::upper(platform::trim(fields[6])) == "Y";
        row.tableName = std::string(platform::trim(fields[7]));
        if (row.tableName.empty()) return bad("the table name is missing");
        if (row.fieldType == 'C' && (row.fieldSize < 1 || row.fieldSize > 254))
            return bad("a text field is 1 to 254 characters wide");
        rows.push_back(std::move(row));
    }
    return rows;
}

Result<std::vector<DescribedField>> readDescription(const std::filesystem::path& file) {
    // Binary mode leaves line ends untouched; parseDescription drops the carriage returns itself.
    // An empty file gives no rows and no error.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Status::notFound(
            fmt::format("The description file {} cannot be read.", file.string()));
    std::stringstream text;
    text << in.rdbuf();
    return parseDescription(text.str());
}

// Describes the tables from the program's definitions, not from the files in a data folder, so
// fields that a description added to a file do not appear.
std::vector<DescribedField> currentDescription() {
    std::vector<DescribedField> rows;
    for (const TableDef* def : allTables()) {
        for (const FieldDef& field : def->fields) {
            FieldShape shape = fieldShape(field);
            DescribedField row;
            row.dbcName = std::string(kContainerName);
            row.fieldName = std::string(field.name);
            row.fieldType = shape.letter;
            row.fieldSize = storedSize(shape);
            row.tableName = std::string(def->name);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// Writes lines that parseDescription can read back, without a heading: texts and flags in quotes,
// numbers bare, and a closing F as a ninth column that the parser ignores.
std::string formatDescription(const std::vector<DescribedField>& rows) {
    std::string text;
    for (const DescribedField& row : rows)
        text += fmt::format("\"{}\",\"{}\",\"{}\",{},{},\"{}\",\"{}\",\"{}\",F\r\n", row.dbcName,
                            row.fieldName, row.fieldType, row.fieldSize, row.fieldDec,
                            row.fieldNull ? 'Y' : 'N', row.fieldNocp ? 'Y' : 'N', row.tableName);
    return text;
}

Result<StructureUpdate> updateStructure(const std::filesystem::path& dataDir,
                                        const std::vector<DescribedField>& rows) {
    if (storeAddress().engine == Engine::PostgreSql)
        return Status::error(
            "The structure of a PostgreSQL database cannot be updated from a description file by "
            "this version of the program.");
    StructureUpdate update;
    // In table name order, the rows of each table in the file's order.
    std::map<std::string, std::vector<const DescribedField*>> tables;
    // The groups hold pointers into rows, which outlives them. Table names are put in upper case,
    // so rows that differ only in the case of the name meet in one group.
    for (const DescribedField& row : rows) {
        if (row.fieldType == 'R') {
            ++update.connections;  // the database has no connections to re-create
        } else if (row.fieldType == 'V') {
            ++update.views;  // nor views
        } else {
            tables[platform::upper(row.tableName)].push_back(&row);
        }
    }
    for (const auto& [name, fields] : tables) {
        const TableDef* def = findTable(name);
        if (!def) {
            update.skipped.push_back(
                fmt::format("{}: the program has no table of that name", name));
            continue;
        }
        // With the error code passed, exists reports a failure as false instead of throwing.
        std::error_code ec;
        if (!std::filesystem::exists(tableFile(dataDir, def->name), ec)) {
            NORVANE_RETURN_IF_ERROR(makeTable(dataDir, def->name));
            ++update.addedFiles;
        }
        // Compared by address: these are the definition objects themselves, not copies with equal
        // contents.
        if (def == &dncdataTable() || def == &statedncTable()) {
            // The national and state lists' storage is fixed: each answers to exactly the fields
            // of its definition.
            for (const DescribedField* row : fields) {
                int at = def->fieldIndex(platform::trim(row->fieldName));
                // A field passes only if the definition has it with the same shape; any other is
                // reported as skipped and the file stays as it is.
                if (at < 0 || !(fieldShape(def->fields[at]) == shapeOf(*row)))
                    update.skipped.push_back(
                        fmt::format("{}: its storage cannot take the field {} as described",
                                    def->name, row->fieldName));
            }
            continue;
        }
        // A file made just above goes through this too, so described fields beyond the definition
        // are added to it. An error returns at once, without the counts gathered so far.
        NORVANE_RETURN_IF_ERROR(updateTable(dataDir, *def, fields, update));
    }
    return update;
}

// Lines are parted by bare carriage returns, and the list of skipped items appears only when there
// are any.
std::string structureUpdateMessage(const StructureUpdate& update) {
    std::string text = fmt::format(
        "{} fields were Modified and \r{} fields were Added to tables and\r{} Files were Added "
        "to the database.\r\r{} Connections were Updated.\r{} Views were Updated.",
        update.modifiedFields, update.addedFields, update.addedFiles, update.connections,
        update.views);
    if (!update.skipped.empty()) {
        text += "\r\rNot applied:";
        for (const auto& line : update.skipped) text += "\r" + line;
    }
    return text;
}

}  // namespace norvane::store
