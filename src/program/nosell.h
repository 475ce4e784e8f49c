#pragma once
// No-sell zones: the area codes whose ACSTATS row has its `exclude` flag set. Only area codes
// with national data have a row, so only they can be marked.

#include <string>
#include <vector>

#include "platform/status.h"
#include "store/data_session.h"

namespace norvane::program {

// The no-sell area codes in area-code order.
Result<std::vector<std::string>> nosellZones(store::DataSession& session);

// Sets or clears the no-sell mark of each area code, all of them or none (one transaction): an
// area code that is not three digits, or has no national data, is refused with a message naming
// it and nothing is changed.
Status setNosell(store::DataSession& session, const std::vector<std::string>& areacodes, bool on);

}  // namespace norvane::program
