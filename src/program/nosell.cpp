/*
 * Lists the area codes marked as no-sell zones in ACSTATS and sets or clears that mark. Setting
 * works in two passes: the first checks every code and collects record numbers, the second writes
 * inside one transaction.
 */
#include "program/nosell.h"

#include <fmt/format.h>

#include <algorithm>

namespace norvane::program {
namespace {

constexpr std::string_view kNational = "NDNC";
// Positions of the fields within an ACSTATS record's values; they must follow the table's field
// order.
constexpr int kAreacode = 1;
constexpr int kExclude = 3;

bool isAreaCode(const std::string& text) {
    return text.size() == 3 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

Result<std::vector<std::string>> nosellZones(store::DataSession& session) {
    auto table = session.useTable("ACSTATS");
    if (!table.isOk()) return table.status();
    std::vector<std::string> zones;
    Status scanned = (*table)->scan({false, "typeac"}, [&](const store::Record& record) {
        if (std::get<bool>(record.values[kExclude]))
            zones.push_back(std::get<std::string>(record.values[kAreacode]));
        return true;
    });
    if (!scanned.isOk()) return scanned;
    return zones;
}

Status setNosell(store::DataSession& session, const std::vector<std::string>& areacodes, bool on) {
    auto table = session.useTable("ACSTATS");
    if (!table.isOk()) return table.status();
    std::vector<std::int64_t> recnos;
    for (const std::string& areacode : areacodes) {
        if (!isAreaCode(areacode))
            return Status::invalid(
                fmt::format("{} is not an area code: an area code is three digits.", areacode));
        // The key is the type followed directly by the area code, such as "NDNC212".
        auto found =
            (*table)->seek("typeac", std::string(kNational) + areacode, /*includeDeleted=*/false);
        if (!found.isOk()) return found.status();
        if (!*found)
            return Status::notFound(fmt::format(
                "Area code {} has no national data, so it cannot be a no-sell zone.", areacode));
        recnos.push_back(**found);
    }
    // Every code has been resolved by now, so a refused one returns before a transaction is open.
    // A code given twice is just written twice with the same value.
    NORVANE_RETURN_IF_ERROR(session.begin());
    for (std::int64_t recno : recnos) {
        Status set = (*table)->update(recno, "exclude", on);
        if (!set.isOk()) {
            session.rollback();
            return set;
        }
    }
    return session.commit();
}

}  // namespace norvane::program
