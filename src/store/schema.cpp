#include "store/schema.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/text.h"

namespace norvane::store {
namespace {

using enum FieldType;

const TableDef kSystem{"SYSTEM",
                       {{"sysid", Integer},
                        {"registered", Character, 60},
                        {"organization", Character, 20},
                        // Hold the protected form of a password, which is longer than the
                        // 15 characters a password may have.
                        {"rpassword", Character, 160},
                        {"dpassword", Character, 160},
                        {"san", Character, 15},
                        {"sanexpires", Date},
                        {"dncpath", Memo},
                        {"scrubpath", Memo},
                        {"scruboutput", Memo},
                        {"complydays", Integer},
                        {"notifydays", Integer}},
                       {{"sysid", "sysid", IndexKind::Candidate}}};

// The national table is stored as per-area-code bitmaps (see national_table.h); these are the
// fields and keys it answers to.
const TableDef kDncdata{
    "DNCDATA",
    {{"areacode", Character, 3}, {"phone", Integer}},
    {{"areaphone", "areacode || printf('%07d', phone)"}, {"areacode", "areacode"}}};

const TableDef kStatednc{
    "STATEDNC",
    {{"state", Character, 2}, {"areacode", Character, 3}, {"phone", Character, 7}},
    {{"areaphone", "areacode || phone"}, {"areacode", "areacode"}, {"state", "state"}}};

const TableDef kStatelist{"STATELIST",
                          {{"state", Character, 2},
                           {"name", Character, 30},
                           {"count", Integer},
                           {"lastupdate", DateTime},
                           {"nextupdate", Date}},
                          {{"name", "name"}, {"state", "state"}}};

const TableDef kFieldlist{"FIELDLIST",
                          {{"fld", Integer},
                           {"fldname", Character, 20},
                           {"fldsize", Integer},
                           {"exportflag", Logical},
                           {"scrubflag", Logical}},
                          {{"fldnumber", "fld"}, {"fldname", "upper(trim(fldname))"}}};

const TableDef kCompdata{"COMPDATA",
                         {{"areacode", Character, 3},
                          {"phone", Character, 7},
                          {"name", Character, 100},
                          {"dateadded", Date}},
                         {{"areaphone", "areacode || phone"},
                          {"areacode", "areacode", IndexKind::Unique},
                          {"name", "name"},
                          {"phone", "phone"},
                          // Stored as YYYY-MM-DD, which orders chronologically as text.
                          {"dateadded", "dateadded"}}};

const TableDef kAcstats{"ACSTATS",
                        {{"type", Character, 10},
                         {"areacode", Character, 3},
                         {"count", Integer},
                         {"exclude", Logical},
                         {"lastupdate", DateTime}},
                        {{"typeac", "rtrim(type) || areacode"}}};

// The exemptions: a number the seller may call although a list holds it, by an established
// business relationship (kind P: a purchase or transaction, I: an inquiry or application) or the
// person's express written consent (C), from `exdate` and, when `enddate` is set, before it.
const TableDef kExempts{"EXEMPTS",
                        {{"areacode", Character, 3},
                         {"phone", Character, 7},
                         {"kind", Character, 1},
                         {"exdate", Date},
                         {"enddate", Date},
                         {"note", Character, 60},
                         {"dateadded", Date}},
                        // The number's key, and one order for each heading of the list screen.
                        {{"areaphone", "areacode || phone"},
                         {"phone", "phone"},
                         {"kind", "kind"},
                         {"exdate", "exdate"},
                         {"enddate", "enddate"},
                         {"note", "note"},
                         {"dateadded", "dateadded"}}};

const std::array<const TableDef*, 8> kAll{&kSystem,    &kDncdata,  &kStatednc, &kStatelist,
                                          &kFieldlist, &kCompdata, &kAcstats,  &kExempts};

}  // namespace

int TableDef::fieldIndex(std::string_view fieldName) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (platform::equalsNoCase(fields[i].name, fieldName)) return static_cast<int>(i);
    return -1;
}

const IndexDef* TableDef::index(std::string_view tag) const {
    for (const auto& index : indexes)
        if (platform::equalsNoCase(index.tag, tag)) return &index;
    return nullptr;
}

std::span<const TableDef* const> allTables() {
    return kAll;
}

const TableDef* findTable(std::string_view name) {
    for (const TableDef* table : kAll)
        if (platform::equalsNoCase(table->name, name)) return table;
    return nullptr;
}

const TableDef& systemTable() {
    return kSystem;
}
const TableDef& dncdataTable() {
    return kDncdata;
}
const TableDef& statedncTable() {
    return kStatednc;
}
const TableDef& statelistTable() {
    return kStatelist;
}
const TableDef& fieldlistTable() {
    return kFieldlist;
}
const TableDef& compdataTable() {
    return kCompdata;
}
const TableDef& acstatsTable() {
    return kAcstats;
}
const TableDef& exemptsTable() {
    return kExempts;
}

}  // namespace norvane::store
