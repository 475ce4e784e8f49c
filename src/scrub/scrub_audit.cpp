/*
 * Gathers as JSON what a scrub's audit entry says about the lists behind it: how large they were
 * and how recent. noteAreaCode() collects area codes value by value into a set, and
 * nationalRelied() later reports the national rows whose code is in that set, so the values must
 * have been noted before it runs. listsRelied() does not depend on the set. A table that cannot be
 * opened or scanned fails the whole call, so no partial JSON is returned.
 */
#include "scrub/scrub_audit.h"

#include <chrono>

#include "framework/clock.h"
#include "platform/text.h"
#include "scrub/scrub_statistics.h"

namespace norvane::scrub {

// Punctuation and spaces are skipped: "1 (212) 555-0100" yields eleven digits, the leading 1 is
// passed over and 212 is marked.
void noteAreaCode(AreaCodesMet& met, std::string_view value) {
    char digits[11];
    int count = 0;
    for (char c : value) {
        if (c < '0' || c > '9') continue;
        // A twelfth digit rules the value out, and stopping here also keeps the write within the
        // buffer.
        if (count == 11) return;
        digits[count++] = c;
    }
    int start = count == 11 && digits[0] == '1' ? 1 : count == 10 ? 0 : -1;
    if (start < 0) return;
    // Three digits give at most 999, the last position of the set.
    met.set(std::size_t((digits[start] - '0') * 100 + (digits[start + 1] - '0') * 10 +
                        (digits[start + 2] - '0')));
}

namespace {

// Accepts either kind of date column; a value of another type gives empty text.
std::string shownDateTime(const store::Value& value) {
    if (const auto* moment = std::get_if<store::DateTime>(&value))
        return store::storageDateTime(*moment);
    if (const auto* date = std::get_if<store::Date>(&value)) return store::storageDate(*date);
    return "";
}

}  // namespace

Result<audit::Json> listsRelied(store::DataSession& session) {
    audit::Json relied = audit::Json::object();
    auto days = readComplianceDays(session);
    if (!days.isOk()) return days.status();
    relied["compliance_days"] = days->complydays;

    audit::Json states = audit::Json::array();
    auto statelist = session.use("STATELIST");
    if (!statelist.isOk()) return statelist.status();
    {
        const store::TableDef& def = (*statelist)->def();
        const int state = def.fieldIndex("state"), count = def.fieldIndex("count"),
                  lastupdate = def.fieldIndex("lastupdate");
        NORVANE_RETURN_IF_ERROR((*statelist)->scan({}, [&](const store::Record& record) {
            const std::int64_t held = std::get<std::int64_t>(record.values[count]);
            // The states without a list were not relied on.
            if (held > 0)
                states.push_back(
                    {{"state", platform::trim(std::get<std::string>(record.values[state]))},
                     {"count", held},
                     {"lastupdate", shownDateTime(record.values[lastupdate])}});
            return true;
        }));
    }
    relied["states"] = states;

    auto compdata = session.use("COMPDATA");
    if (!compdata.isOk()) return compdata.status();
    auto count = (*compdata)->recordCount();
    if (!count.isOk()) return count.status();
    // Stays empty if the file's time cannot be read. The error_code form reports that without
    // throwing, so a missing time does not fail the audit entry.
    std::string changed;
    std::error_code ec;
    auto stamp =
        std::filesystem::last_write_time(store::tableFile(session.dataDir(), "COMPDATA"), ec);
    if (!ec) {
        // The file clock's epoch is up to the library, so the time is converted to the system
        // clock before its seconds are counted.
        auto system = std::chrono::file_clock::to_sys(stamp);
        changed = audit::utcText(
            std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count());
    }
    relied["company"] = {{"count", *count}, {"last_change", changed}};

    auto system = session.use("SYSTEM");
    if (!system.isOk()) return system.status();
    const int san = (*system)->def().fieldIndex("san");
    const int sysid = (*system)->def().fieldIndex("sysid");
    NORVANE_RETURN_IF_ERROR((*system)->scan({}, [&](const store::Record& record) {
        // The SAN is taken from the record with sysid 1. Without such a record the "san" key is
        // absent from the result.
        if (std::get<std::int64_t>(record.values[sysid]) != 1) return true;
        relied["san"] = platform::trim(std::get<std::string>(record.values[san]));
        return false;
    }));
    return relied;
}

Result<audit::Json> nationalRelied(store::DataSession& session, const AreaCodesMet& met,
                                   std::int64_t complyDays, const store::DateTime& now) {
    audit::Json national = audit::Json::array();
    auto acstats = session.use("ACSTATS");
    if (!acstats.isOk()) return acstats.status();
    const store::TableDef& def = (*acstats)->def();
    const int type = def.fieldIndex("type"), areacode = def.fieldIndex("areacode"),
              lastupdate = def.fieldIndex("lastupdate");
    NORVANE_RETURN_IF_ERROR((*acstats)->scan({}, [&](const store::Record& record) {
        if (platform::trim(std::get<std::string>(record.values[type])) != "NDNC") return true;
        const std::string code(platform::trim(std::get<std::string>(record.values[areacode])));
        // Exactly three digits are required, which keeps stoi() and the set's test() from throwing
        // on odd contents.
        if (code.size() != 3 || code.find_first_not_of("0123456789") != std::string::npos)
            return true;
        if (!met.test(std::size_t(std::stoi(code)))) return true;
        const auto& updated = std::get<store::DateTime>(record.values[lastupdate]);
        // A blank date counts as older and is tested first, so no difference is computed from it.
        // The limit itself is not older: with 31 compliance days, 31.0 gives false and 31.5 gives
        // true.
        const bool older =
            updated.isBlank() || framework::daysBetween(updated, now) > double(complyDays);
        national.push_back({{"areacode", code},
                            {"updated", store::storageDateTime(updated)},
                            {"older_than_compliance_days", older}});
        return true;
    }));
    return national;
}

}  // namespace norvane::scrub
