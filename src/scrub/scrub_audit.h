#pragma once
// What a scrub's audit entry records of the lists it relied on.

#include <bitset>
#include <string_view>

#include "audit/audit_log.h"
#include "platform/status.h"
#include "store/data_session.h"
#include "store/value.h"

namespace norvane::scrub {

using AreaCodesMet = std::bitset<1000>;

// Marks the area code of a phone value (its first three digits once a leading 1 of an
// eleven-digit number is dropped); a value of fewer than ten digits marks none.
void noteAreaCode(AreaCodesMet& met, std::string_view value);

// The lists as the scrub found them: the Compliance Days, each state's count and last update,
// the company list's count and last change, the SAN.
Result<audit::Json> listsRelied(store::DataSession& session);

// For every area code met that holds national data: its last update and whether it was older
// than the Compliance Days at `now`.
Result<audit::Json> nationalRelied(store::DataSession& session, const AreaCodesMet& met,
                                   std::int64_t complyDays, const store::DateTime& now);

}  // namespace norvane::scrub
