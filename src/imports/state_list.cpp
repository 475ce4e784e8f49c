/*
 * Keeps the per-state counts of STATELIST in step with the records of STATEDNC and formats its
 * rows for display. A scan in a chosen tag order copies the records into StateRow values; the
 * recount walks such a copy and writes back through the recno each row carries. stateupdate opens
 * a session and a transaction of its own, while the listing, the recount and the totals check work
 * in the session they are given and leave transactions to their caller.
 */
#include "imports/state_list.h"

#include <algorithm>
#include <chrono>

#include "imports/import_figures.h"
#include "platform/number_text.h"
#include "platform/text.h"

namespace norvane::imports {
namespace {

const store::TableDef& listDef() {
    return store::statelistTable();
}

// The fields are looked up by name, so their order in the table definition does not matter here,
// but std::get throws when a column holds another type than the one asked for.
StateRow rowOf(const store::Record& record) {
    const store::TableDef& def = listDef();
    StateRow row;
    row.recno = record.recno;
    row.state = std::get<std::string>(record.values[def.fieldIndex("state")]);
    row.name = std::get<std::string>(record.values[def.fieldIndex("name")]);
    row.count = std::get<std::int64_t>(record.values[def.fieldIndex("count")]);
    row.lastupdate = std::get<store::DateTime>(record.values[def.fieldIndex("lastupdate")]);
    row.nextupdate = std::get<store::Date>(record.values[def.fieldIndex("nextupdate")]);
    return row;
}

Result<std::vector<StateRow>> rowsInOrder(store::DataSession& session, std::string_view tag) {
    auto list = session.useTable("STATELIST");
    if (!list.isOk()) return list.status();
    std::vector<StateRow> rows;
    store::ScanOptions options;
    options.orderTag = tag;
    NORVANE_RETURN_IF_ERROR((*list)->scan(options, [&](const store::Record& record) {
        rows.push_back(rowOf(record));
        return true;
    }));
    return rows;
}

}  // namespace

const std::vector<DefaultState>& defaultStates() {
    // Built once and kept until the program ends, which lets stateupdate hold pointers to its
    // entries.
    static const std::vector<DefaultState> states{
        {"CO", "Colorado"},      {"FL", "Florida"},      {"IN", "Indiana"},     {"LA", "Louisiana"},
        {"MA", "Massachusetts"}, {"MN", "Minnesota"},    {"MS", "Mississippi"}, {"MO", "Missouri"},
        {"OK", "Oklahoma"},      {"PA", "Pennsylvania"}, {"TN", "Tennessee"},   {"TX", "Texas"},
        {"WI", "Wisconsin"},     {"WY", "Wyoming"},      {"XX", "User Defined"}};
    return states;
}

Result<std::vector<StateRow>> stateRows(store::DataSession& session) {
    return rowsInOrder(session, "name");
}

std::string countText(std::int64_t count) {
    return count == 0 ? std::string() : platform::groupedNumber(count);
}

std::string lastUpdateText(const StateRow& row) {
    return store::formatDateTime(row.lastupdate);
}

std::string nextUpdateText(const StateRow& row) {
    return store::formatDate(row.nextupdate);
}

Status stateupdate(const std::filesystem::path& dataDir) {
    std::error_code ec;
    // With the error code overload a path that cannot be examined gives false instead of an
    // exception, so it is treated like a missing table file.
    if (!std::filesystem::is_regular_file(store::tableFile(dataDir, "STATELIST"), ec))
        return Status::ok();
    auto session = store::DataSession::open(dataDir, store::startupEnvironment());
    if (!session.isOk()) return session.status();
    auto list = (*session)->useTable("STATELIST");
    if (!list.isOk()) return list.status();
    std::vector<const DefaultState*> missing;
    for (const DefaultState& state : defaultStates()) {
        auto found = (*list)->seek("state", state.code, false);
        if (!found.isOk()) return found.status();
        if (!*found) missing.push_back(&state);
    }
    // The search comes before the transaction, so a start with nothing to add begins none.
    if (missing.empty()) return Status::ok();
    NORVANE_RETURN_IF_ERROR((*session)->begin());
    for (const DefaultState* state : missing)
        NORVANE_RETURN_IF_ERROR(
            (*list)->append({std::string(state->code), std::string(state->name), std::int64_t{0}}));
    return (*session)->commit();
}

Status recountStates(store::DataSession& session, const RecountProgress& progress) {
    auto states = session.useStates(store::OpenMode::Exclusive);
    if (!states.isOk()) return states.status();
    auto list = session.useTable("STATELIST");
    if (!list.isOk()) return list.status();
    // The rows are copied before the first update, so writing counts cannot disturb the scan.
    auto rows = rowsInOrder(session, "state");
    if (!rows.isOk()) return rows.status();
    auto counts = (*states)->stateCounts();
    if (!counts.isOk()) return counts.status();
    const auto total = static_cast<std::int64_t>(rows->size());
    for (std::int64_t i = 0; i < total; ++i) {
        const StateRow& row = (*rows)[static_cast<std::size_t>(i)];
        // Reports the rows finished so far: with 15 rows the last call says 14 of 15, and showing
        // the end is left to the caller.
        if (progress) progress(row.state, i, total);
        auto found = counts->find(platform::trim(row.state));
        const std::int64_t count = found == counts->end() ? 0 : found->second;
        if (count != row.count) NORVANE_RETURN_IF_ERROR((*list)->update(row.recno, "count", count));
        // Tested apart from the count change, so a row that already stood at 0 but still has a
        // date is cleared as well.
        if (count == 0 && !row.lastupdate.isBlank())
            NORVANE_RETURN_IF_ERROR((*list)->update(row.recno, "lastupdate", store::DateTime{}));
    }
    return Status::ok();
}

Result<bool> totalsAgree(store::DataSession& session) {
    auto states = session.useStates(store::OpenMode::Shared);
    if (!states.isOk()) return states.status();
    auto stored = (*states)->recordCount();
    if (!stored.isOk()) return stored.status();
    auto rows = stateRows(session);
    if (!rows.isOk()) return rows.status();
    std::int64_t sum = 0;
    // Only the overall sums are compared: counts of 3 and 4 agree with 7 records.
    for (const StateRow& row : *rows) sum += row.count;
    return sum == *stored;
}

}  // namespace norvane::imports
