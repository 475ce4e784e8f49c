#include "scrub/scrub_statistics.h"

#include <chrono>
#include <ctime>

#include "framework/clock.h"
#include "platform/text.h"

namespace norvane::scrub {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The area code of the number the classification judged: the first three of its ten digits,
// after the country code 1 of an eleven-digit value; -1 when the value has too few digits.
int areaOf(std::string_view value) {
    char digits[11];
    std::size_t count = 0;
    for (char c : value) {
        if (!isDigit(c)) continue;
        if (count < sizeof digits) digits[count] = c;
        ++count;
    }
    const char* number = digits;
    if (count == 11 && digits[0] == '1') ++number;
    if (count < 3) return -1;
    return (number[0] - '0') * 100 + (number[1] - '0') * 10 + (number[2] - '0');
}

}  // namespace

bool isBlankText(std::string_view text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

void ScrubStatistics::countValue(std::string_view value, std::string_view code) {
    const bool noCode = isBlankText(code);
    if (noCode && isBlankText(value)) {
        ++counts_.blank;
        return;
    }
    ++counts_.examined;
    // With no code the value's digits are taken, with a flagging code the single "*": only a
    // number without a code can be above 0.
    if (noCode) {
        for (char c : value) {
            if (c >= '1' && c <= '9') {
                ++counts_.valid;
                return;
            }
        }
    }
    if (startsWith(code, "*NDNC")) {
        ++counts_.national;
    } else if (startsWith(code, "*NSZN")) {
        ++counts_.noSell;
    } else if (startsWith(code, "*SDNC")) {
        ++counts_.state;
    } else if (startsWith(code, "*EBR")) {
        ++counts_.business;
    } else if (startsWith(code, "*CONS")) {
        ++counts_.consent;
    } else if (startsWith(code, "*CDNC")) {
        ++counts_.company;
    } else if (startsWith(code, "*INC")) {
        ++counts_.incomplete;
    } else if (startsWith(code, "*UNK")) {
        ++counts_.unknown;
    } else if (platform::trimRight(code) == "*INVAC") {
        ++counts_.invalidArea;
        const int area = areaOf(value);
        if (area >= 0) {
            if (missing_[area]++ == 0) missingOrder_.push_back(area);
        }
    }
}

void ScrubStatistics::add(const ScrubStatistics& later) {
    const StatisticsCounts& more = later.counts_;
    counts_.records += more.records;
    counts_.blank += more.blank;
    counts_.examined += more.examined;
    counts_.valid += more.valid;
    counts_.national += more.national;
    counts_.noSell += more.noSell;
    counts_.state += more.state;
    counts_.company += more.company;
    counts_.business += more.business;
    counts_.consent += more.consent;
    counts_.incomplete += more.incomplete;
    counts_.unknown += more.unknown;
    counts_.invalidArea += more.invalidArea;
    for (int area : later.missingOrder_) {
        if (missing_[area] == 0) missingOrder_.push_back(area);
        missing_[area] += later.missing_[area];
    }
}

void ScrubStatistics::addTo(ReportTable& table) const {
    const std::pair<std::string_view, std::int64_t> counters[] = {
        {rectype::kTotalRecords, counts_.records},
        {rectype::kTotalBlank, counts_.blank},
        {rectype::kTotalExamined, counts_.examined},
        {rectype::kTotalValid, counts_.valid},
        {rectype::kTotalNational, counts_.national},
        {rectype::kTotalNoSell, counts_.noSell},
        {rectype::kTotalState, counts_.state},
        {rectype::kTotalCompany, counts_.company},
        {rectype::kTotalIncomplete, counts_.incomplete},
        {rectype::kTotalUnknown, counts_.unknown},
        {rectype::kTotalInvalidArea, counts_.invalidArea},
        {rectype::kTotalBusiness, counts_.business},
        {rectype::kTotalConsent, counts_.consent},
    };
    for (const auto& [key, count] : counters)
        if (ReportRow* row = table.find(key)) row->count += count;
    for (int area : missingOrder_) table.missingArea(area).count += missing_[area];
}

Result<ComplianceDays> readComplianceDays(store::DataSession& session) {
    auto system = session.use("SYSTEM");
    if (!system.isOk()) return system.status();
    const store::TableDef& def = (*system)->def();
    const int sysid = def.fieldIndex("sysid");
    const int comply = def.fieldIndex("complydays");
    const int notify = def.fieldIndex("notifydays");
    std::optional<ComplianceDays> days;
    store::ScanOptions options;
    options.includeDeleted = session.environment().showDeleted;
    NORVANE_RETURN_IF_ERROR((*system)->scan(options, [&](const store::Record& record) {
        if (std::get<std::int64_t>(record.values[sysid]) != 1) return true;
        days = ComplianceDays{std::get<std::int64_t>(record.values[comply]),
                              std::get<std::int64_t>(record.values[notify])};
        return false;
    }));
    if (!days) return Status::notFound("The system record (SYSTEM, sysid 1) is missing.");
    return *days;
}

Result<bool> nationalListsUpToDate(store::DataSession& session, const ComplianceDays& days,
                                   const store::DateTime& now) {
    auto acstats = session.use("ACSTATS");
    if (!acstats.isOk()) return acstats.status();
    const store::TableDef& def = (*acstats)->def();
    const int type = def.fieldIndex("type");
    const int lastupdate = def.fieldIndex("lastupdate");
    const double limit = double(days.complydays - days.notifydays);
    bool upToDate = true;
    store::ScanOptions options;
    options.includeDeleted = session.environment().showDeleted;
    NORVANE_RETURN_IF_ERROR((*acstats)->scan(options, [&](const store::Record& record) {
        if (platform::trim(std::get<std::string>(record.values[type])) != "NDNC") return true;
        const auto& updated = std::get<store::DateTime>(record.values[lastupdate]);
        if (updated.isBlank() || framework::daysBetween(updated, now) >= limit) upToDate = false;
        return upToDate;
    }));
    return upToDate;
}

}  // namespace norvane::scrub
