#pragma once
// STATELIST, one row per state with its count and dates, and the routines that keep it: the
// default states that stateupdate adds at every start, the recount of dototals, and the texts the
// grid, the report and norvane-cli show for a row.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "store/data_session.h"
#include "store/value.h"

namespace norvane::imports {

struct DefaultState {
    std::string_view code;
    std::string_view name;
};

// The fifteen default states in the order stateupdate adds them.
const std::vector<DefaultState>& defaultStates();

// A visible STATELIST row.
struct StateRow {
    std::int64_t recno = 0;
    std::string state;
    std::string name;
    std::int64_t count = 0;
    store::DateTime lastupdate;
    store::Date nextupdate;
};

// The visible rows of STATELIST in name order (the `name` tag).
Result<std::vector<StateRow>> stateRows(store::DataSession& session);

// The grid's texts: the count with thousands separators and blank when 0; the dates as
// MM/DD/YYYY hh:mm:ss AM and MM/DD/YYYY, blank when empty.
std::string countText(std::int64_t count);
std::string lastUpdateText(const StateRow& row);
std::string nextUpdateText(const StateRow& row);

// stateupdate: when the data folder holds the STATELIST table file, adds each default state that
// no visible row has (count 0, dates empty); rows already there are left as they are, names
// included. Without the table file nothing happens.
Status stateupdate(const std::filesystem::path& dataDir);

// The recount of dototals inside the caller's transaction (STATEDNC and STATELIST open in
// `session`): every visible STATELIST row, in order of state code, gets the number of STATEDNC
// records of its state; a state left with none gets an empty last update. `progress` is called
// before each row with its code and the rows done.
using RecountProgress =
    std::function<void(const std::string& state, std::int64_t done, std::int64_t total)>;
Status recountStates(store::DataSession& session, const RecountProgress& progress = {});

// True when the number of STATEDNC records equals the sum of the visible STATELIST counts.
Result<bool> totalsAgree(store::DataSession& session);

}  // namespace norvane::imports
