#pragma once
// The eight tables of the database: their fields in stored order, their widths and their indexes.
// The table makers, the exchange files, the upgrade and every look-up read these definitions;
// no other place lists a table's fields.

#include <span>
#include <string_view>
#include <vector>

#include "store/value.h"

namespace norvane::store {

struct FieldDef {
    std::string_view name;
    FieldType type;
    int width = 0;  // characters of a text field; 0 for other types
};

enum class IndexKind {
    Regular,
    Candidate,  // refuses a second record with the same key
    Unique,     // lists only the first record of each key; the table may hold several
};

struct IndexDef {
    std::string_view tag;
    // The key as an SQL expression over the table's fields (machine collation).
    std::string_view keyExpression;
    IndexKind kind = IndexKind::Regular;
};

struct TableDef {
    std::string_view name;  // upper case, also the name of the table's file
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;  // the first is the table's first index

    // -1 when the table has no such field (names match without regard to case).
    int fieldIndex(std::string_view fieldName) const;
    const IndexDef* index(std::string_view tag) const;
};

// The tables in the order the database creates them: SYSTEM, DNCDATA, STATEDNC, STATELIST,
// FIELDLIST, COMPDATA, ACSTATS, EXEMPTS.
std::span<const TableDef* const> allTables();
// nullptr when no table has the name (matched without regard to case).
const TableDef* findTable(std::string_view name);

const TableDef& systemTable();
const TableDef& dncdataTable();
const TableDef& statedncTable();
const TableDef& statelistTable();
const TableDef& fieldlistTable();
const TableDef& compdataTable();
const TableDef& acstatsTable();
const TableDef& exemptsTable();

}  // namespace norvane::store
