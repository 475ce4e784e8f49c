#include "store/record_helpers.h"

#include <fmt/format.h>

#include "framework/ports.h"
#include "store/data_session.h"

namespace norvane::store {
namespace {

bool valuesEqual(const Value& stored, const Value& wanted, const FieldDef& field, bool exact) {
    if (const auto* text = std::get_if<std::string>(&stored)) {
        const auto* other = std::get_if<std::string>(&wanted);
        if (!other) return false;
        return textEquals(*text, *other, exact || field.type == FieldType::Memo);
    }
    return stored == wanted;
}

}  // namespace

Result<std::optional<Value>> getanyfield(const std::filesystem::path& dataDir,
                                         std::string_view table, std::string_view field,
                                         const Value& key, Environment environment) {
    auto session = DataSession::open(dataDir, environment);
    if (!session.isOk()) return session.status();
    auto handle = (*session)->useTable(table, OpenMode::Shared);
    if (!handle.isOk()) return handle.status();
    SqlTable& sql = **handle;
    int fieldIndex = sql.def().fieldIndex(field);
    if (fieldIndex < 0)
        return Status::invalid(fmt::format("Table {} has no field {}.", sql.def().name, field));
    if (sql.def().indexes.empty())
        return Status::invalid(fmt::format("Table {} has no index.", sql.def().name));
    auto recno = sql.seek(sql.def().indexes.front().tag, toText(key), environment.showDeleted);
    if (!recno.isOk()) return recno.status();
    std::optional<Value> value;
    if (!*recno) return value;
    auto record = sql.read(**recno);
    if (!record.isOk()) return record.status();
    if (*record) value = (*record)->values[fieldIndex];
    return value;
}

Result<bool> isdata(const std::filesystem::path& dataDir, std::string_view table,
                    std::string_view field, std::string_view order, const Value& value,
                    Environment environment) {
    framework::StatusShown shown("Verifying stored data...");
    auto session = DataSession::open(dataDir, environment);
    if (!session.isOk()) return session.status();
    auto handle = (*session)->use(table, OpenMode::Shared);
    if (!handle.isOk()) return handle.status();
    TableAccess& access = **handle;
    int fieldIndex = access.def().fieldIndex(field);
    if (fieldIndex < 0)
        return Status::invalid(fmt::format("Table {} has no field {}.", access.def().name, field));
    const FieldDef& def = access.def().fields[fieldIndex];
    bool found = false;
    ScanOptions options;
    options.includeDeleted = environment.showDeleted;
    options.orderTag = order;
    NORVANE_RETURN_IF_ERROR(access.scan(options, [&](const Record& record) {
        found = valuesEqual(record.values[fieldIndex], value, def, environment.exactCompare);
        return !found;
    }));
    return found;
}

Result<bool> checksys(const std::filesystem::path& dataDir) {
    auto exists = isdata(dataDir, "SYSTEM", "sysid", "sysid", Value{std::int64_t{1}});
    if (!exists.isOk() || *exists) return exists;
    auto session = DataSession::open(dataDir, startupEnvironment());
    if (!session.isOk()) return session.status();
    auto system = (*session)->useTable("SYSTEM", OpenMode::Shared);
    if (!system.isOk()) return system.status();
    const TableDef& def = (*system)->def();
    std::vector<Value> values;
    for (const FieldDef& field : def.fields) values.push_back(blankValue(field.type));
    values[def.fieldIndex("sysid")] = std::int64_t{1};
    values[def.fieldIndex("registered")] = std::string("YOUR COMPANY NAME");
    values[def.fieldIndex("complydays")] = std::int64_t{31};
    values[def.fieldIndex("notifydays")] = std::int64_t{7};
    NORVANE_RETURN_IF_ERROR((*system)->append(values));
    return false;
}

Result<bool> isdnclist(const std::filesystem::path& dataDir) {
    auto session = DataSession::open(dataDir, startupEnvironment());
    if (!session.isOk()) return session.status();
    auto national = (*session)->useNational(OpenMode::Shared);
    if (!national.isOk()) return national.status();
    auto count = (*national)->recordCount();
    if (!count.isOk()) return count.status();
    return *count > 0;
}

bool longwaitmsg(const std::string& text) {
    framework::ports().status->show(text);
    return true;
}

}  // namespace norvane::store
