#include "store/cdxbuilder.h"

#include "platform/text.h"
#include "store/state_table.h"
#include "store/value.h"

namespace norvane::store {

Status cdxbuilder(DataSession& session, std::string_view table) {
    if (platform::trim(table).empty()) return Status::invalid("No table was named to re-index.");
    const TableDef* def = findTable(platform::trim(table));
    if (!def) return Status::ok();
    if (def == &dncdataTable()) {
        auto national = session.useNational(OpenMode::Exclusive);
        if (!national.isOk()) return national.status();
        NORVANE_RETURN_IF_ERROR((*national)->pack());
        return (*national)->rebuildKeys();
    }
    if (def == &statedncTable()) {
        auto states = session.useStates(OpenMode::Exclusive);
        if (!states.isOk()) return states.status();
        NORVANE_RETURN_IF_ERROR((*states)->pack());
        return (*states)->rebuildKeys();
    }
    auto sql = session.useTable(def->name, OpenMode::Exclusive);
    if (!sql.isOk()) return sql.status();
    return (*sql)->packAndRebuildIndexes();
}

}  // namespace norvane::store
