#pragma once
// Small helpers over the tables of a data folder. Each opens its own handle on the table it
// reads (in a data session of its own) and closes it before it returns, so the caller's tables
// and positions are untouched.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "store/environment.h"
#include "store/status_report.h"
#include "store/value.h"

namespace norvane::store {

// The value of `field` in the record of `table` whose key in the table's first index equals
// `key`; nullopt when no record has the key. Every caller reads the system record (SYSTEM, 1).
Result<std::optional<Value>> getanyfield(const std::filesystem::path& dataDir,
                                         std::string_view table, std::string_view field,
                                         const Value& key = Value{std::int64_t{1}},
                                         Environment environment = startupEnvironment());

// True when a record of `table`, visited in the order of the tag `order`, has `field` equal to
// `value` under the environment's `=` comparison (records marked deleted take part when the
// environment shows them). Shows "Verifying stored data..." through `report` while it looks.
Result<bool> isdata(const std::filesystem::path& dataDir, std::string_view table,
                    std::string_view field, std::string_view order, const Value& value,
                    Environment environment = startupEnvironment(),
                    const StatusReport& report = {});

// Makes sure the system record exists: true when it already existed, false when it was added
// (sysid 1, "YOUR COMPANY NAME", Compliance Days 31, Alert Days 7, the rest blank). Its look-up
// is shown through `report` as isdata's is.
Result<bool> checksys(const std::filesystem::path& dataDir, const StatusReport& report = {});

// True when the national table holds at least one record, records marked deleted included.
Result<bool> isdnclist(const std::filesystem::path& dataDir);

}  // namespace norvane::store
