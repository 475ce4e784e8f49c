#include "program/compliance_alerts.h"

#include "exemptions/exemption_set.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "framework/clock.h"
#include "framework/ports.h"
#include "platform/ini_file.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "program/status_messages.h"
#include "store/record_helpers.h"

namespace norvane::program {
namespace {

namespace rep = framework::report;

constexpr std::int64_t kFederalDays = 31;
constexpr std::int64_t kStateDefaultDays = 90;

// A number of the system record; 0 when the record or the value is missing.
Result<std::int64_t> systemNumber(store::DataSession& session, std::string_view field) {
    auto value = store::getanyfield(session.dataDir(), "SYSTEM", field);
    if (!value.isOk()) return value.status();
    if (!*value) return std::int64_t{0};
    const auto* number = std::get_if<std::int64_t>(&**value);
    return number ? *number : 0;
}

Result<store::Date> systemDate(store::DataSession& session, std::string_view field) {
    auto value = store::getanyfield(session.dataDir(), "SYSTEM", field);
    if (!value.isOk()) return value.status();
    if (!*value) return store::Date{};
    const auto* date = std::get_if<store::Date>(&**value);
    return date ? *date : store::Date{};
}

// Visits the visible records of `table` in the order of `tag` (until `visit` returns false),
// opening the table in the session and closing it afterwards unless it was open already.
Status visitTable(store::DataSession& session, std::string_view table, std::string_view tag,
                  const std::function<bool(const store::TableDef&, const store::Record&)>& visit) {
    const bool wasOpen = session.isOpen(table);
    auto access = session.use(table, store::OpenMode::Shared);
    if (!access.isOk()) return access.status();
    store::ScanOptions options;
    options.includeDeleted = false;
    options.orderTag = tag;
    const store::TableDef& def = (*access)->def();
    Status scanned =
        (*access)->scan(options, [&](const store::Record& record) { return visit(def, record); });
    if (!wasOpen) {
        Status closed = session.close(table);
        if (scanned.isOk()) return closed;
    }
    return scanned;
}

std::string textOf(const store::TableDef& def, const store::Record& record,
                   std::string_view field) {
    const auto* text = std::get_if<std::string>(&record.values[def.fieldIndex(field)]);
    return text ? std::string(platform::trim(*text)) : std::string();
}

std::int64_t numberOf(const store::TableDef& def, const store::Record& record,
                      std::string_view field) {
    const auto* number = std::get_if<std::int64_t>(&record.values[def.fieldIndex(field)]);
    return number ? *number : 0;
}

store::DateTime stampOf(const store::TableDef& def, const store::Record& record) {
    const auto* stamp = std::get_if<store::DateTime>(&record.values[def.fieldIndex("lastupdate")]);
    return stamp ? *stamp : store::DateTime{};
}

std::string daysText(std::int64_t days) {
    return fmt::format("{} day{}", days, days == 1 || days == -1 ? "" : "s");
}

// The cells a row of an alert report shows about a list's age against the compliance limit.
struct AgeCells {
    std::string lastUpdate;
    std::string daysOld;
    std::string status;
    bool out = false;
};

AgeCells ageCells(const store::DateTime& stamp, double age, std::int64_t complyDays) {
    AgeCells cells;
    if (stamp.isBlank()) {
        cells.lastUpdate = "Never";
        cells.status = "Out of compliance";
        cells.out = true;
        return cells;
    }
    cells.lastUpdate = store::formatDateTime(stamp);
    cells.daysOld = fmt::format("{:.1f}", std::floor(age * 10) / 10);
    const double left = double(complyDays) - age;
    cells.out = left <= 0;
    cells.status = cells.out ? "Out of compliance"
                             : fmt::format("Due within {:.1f} days", std::floor(left * 10) / 10);
    return cells;
}

// What an alert report adds up over the lists it shows.
struct AlertTally {
    std::int64_t numbers = 0;
    std::int64_t outCount = 0;
};

// A list that belongs in an alert report: its age cells and its count. A list is shown once its
// age reaches the Alert Days; its count and whether it is out of compliance go into `tally`.
struct OverdueList {
    AgeCells cells;
    std::string count;
};

std::optional<OverdueList> overdueList(const store::TableDef& def, const store::Record& row,
                                       const store::DateTime& now, std::int64_t alertDays,
                                       std::int64_t complyDays, AlertTally& tally) {
    const store::DateTime stamp = stampOf(def, row);
    const double age = listAge(stamp, now);
    if (!(age >= double(alertDays))) return std::nullopt;
    OverdueList list{ageCells(stamp, age, complyDays), {}};
    const std::int64_t count = numberOf(def, row, "count");
    tally.numbers += count;
    tally.outCount += list.cells.out ? 1 : 0;
    list.count = platform::groupedNumber(count);
    return list;
}

rep::Document alertFrame(std::string name, std::string title, const std::string& subject,
                         std::int64_t alertDays, std::int64_t complyDays,
                         const store::DateTime& now) {
    rep::Document document;
    document.name = std::move(name);
    document.title = std::move(title);
    document.heading = {
        fmt::format("{} last updated {} or more ago", subject, daysText(alertDays)),
        fmt::format("Alert Days: {}    Compliance Days: {}", alertDays, complyDays)};
    document.printed = store::formatDateTime(now);
    return document;
}

void alertTotals(rep::Document& document, std::size_t columns, std::size_t countColumn,
                 std::string_view what, const AlertTally& tally) {
    if (document.rows.empty()) return;
    rep::Row total;
    total.cells.assign(columns, "");
    const std::size_t listed = document.rows.size();
    total.cells[0] = "Total";
    total.cells[countColumn] = platform::groupedNumber(tally.numbers);
    total.cells[countColumn + 1] = fmt::format("{} {}{}", listed, what, listed == 1 ? "" : "s");
    total.cells[columns - 1] = fmt::format("{} out of compliance", tally.outCount);
    document.totals.push_back(std::move(total));
}

}  // namespace

std::string registryAddress(const std::filesystem::path& makerIni) {
    std::string address =
        makerIni.empty() ? std::string() : platform::iniRead(makerIni, "REGISTRY", "WebAddress");
    return address.empty() ? std::string(kDefaultRegistryAddress) : address;
}

double listAge(const store::DateTime& lastupdate, const store::DateTime& now) {
    if (lastupdate.isBlank()) return std::numeric_limits<double>::infinity();
    return framework::daysBetween(lastupdate, now);
}

Result<bool> downloadalert(store::DataSession& session, const store::DateTime& now,
                           framework::utilities& utilities) {
    auto alertDays = systemNumber(session, "notifydays");
    if (!alertDays.isOk()) return alertDays.status();
    auto complyDays = systemNumber(session, "complydays");
    if (!complyDays.isOk()) return complyDays.status();
    std::int64_t a = *alertDays;
    std::int64_t c = *complyDays;
    if (c < 1 || c > kFederalDays) {
        utilities.msgbox(std::string(kComplianceDaysMessage), framework::msgtype::kDataError);
        c = kFederalDays;
    }
    if (a > c) {
        utilities.msgbox(std::string(kNotifyDaysMessage), framework::msgtype::kDataError);
        a = c - 1;
    }
    const double threshold = double(c - a);
    bool stale = false;
    NORVANE_RETURN_IF_ERROR(visitTable(session, "ACSTATS", "typeac",
                                       [&](const store::TableDef& def, const store::Record& row) {
                                           if (textOf(def, row, "type") != "NDNC") return true;
                                           stale = listAge(stampOf(def, row), now) >= threshold;
                                           return !stale;
                                       }));
    return stale;
}

Result<std::int64_t> subscriptionalert(store::DataSession& session, const store::Date& today) {
    auto exists =
        store::isdata(session.dataDir(), "SYSTEM", "sysid", "sysid", store::Value{std::int64_t{1}},
                      store::startupEnvironment(), statusMessages());
    if (!exists.isOk()) return exists.status();
    if (!*exists) return std::int64_t{0};
    auto alertDays = systemNumber(session, "notifydays");
    if (!alertDays.isOk()) return alertDays.status();
    auto expires = systemDate(session, "sanexpires");
    if (!expires.isOk()) return expires.status();
    if (expires->isBlank()) return std::int64_t{0};
    const std::int64_t left = framework::daysBetween(today, *expires);
    return left <= *alertDays ? left : 0;
}

Result<bool> statealert(store::DataSession& session, const store::DateTime& now) {
    auto alertDays = systemNumber(session, "notifydays");
    if (!alertDays.isOk()) return alertDays.status();
    auto complyDays = systemNumber(session, "complydays");
    if (!complyDays.isOk()) return complyDays.status();
    const std::int64_t c = *complyDays == 0 ? kStateDefaultDays : *complyDays;
    const double threshold = double(c - *alertDays);
    bool stale = false;
    NORVANE_RETURN_IF_ERROR(visitTable(session, "STATELIST", "state",
                                       [&](const store::TableDef& def, const store::Record& row) {
                                           if (textOf(def, row, "state") == "XX") return true;
                                           stale = listAge(stampOf(def, row), now) >= threshold;
                                           return !stale;
                                       }));
    return stale;
}

std::string subscriptionMessage(std::int64_t days, const std::string& address) {
    return fmt::format(
        "Your FTC Download Subscription will expire in {} days.\r"
        "Please visit the Do Not Call Registry website to renew your subscription!\r\r{}",
        days, address);
}

Result<rep::Document> vyxdnc_alerts(store::DataSession& session, const store::DateTime& now) {
    auto alertDays = systemNumber(session, "notifydays");
    if (!alertDays.isOk()) return alertDays.status();
    auto complyDays = systemNumber(session, "complydays");
    if (!complyDays.isOk()) return complyDays.status();
    // The status column measures against the limit the national check uses.
    const std::int64_t limit =
        *complyDays < 1 || *complyDays > kFederalDays ? kFederalDays : *complyDays;
    rep::Document document = alertFrame("vyxdnc_alerts", "National DNC List Compliance Alert",
                                        "Area codes", *alertDays, limit, now);
    document.columns = {{"Area Code", rep::Align::Left, 2},
                        {"Numbers", rep::Align::Right, 3},
                        {"Last Update", rep::Align::Left, 5},
                        {"Days Old", rep::Align::Right, 2},
                        {"Status", rep::Align::Left, 5}};
    document.emptyText =
        fmt::format("No area code was last updated {} or more ago.", daysText(*alertDays));
    document.footer = {
        "Federal rules require downloading the national registry every 31 days.",
        "Download the area codes listed from the Do Not Call Registry and import them."};
    AlertTally tally;
    NORVANE_RETURN_IF_ERROR(visitTable(
        session, "ACSTATS", "typeac", [&](const store::TableDef& def, const store::Record& row) {
            if (textOf(def, row, "type") != "NDNC") return true;
            auto list = overdueList(def, row, now, *alertDays, limit, tally);
            if (list)
                document.rows.push_back(
                    {{textOf(def, row, "areacode"), list->count, list->cells.lastUpdate,
                      list->cells.daysOld, list->cells.status}});
            return true;
        }));
    alertTotals(document, document.columns.size(), 1, "area code", tally);
    return document;
}

Result<rep::Document> vyxstate_alerts(store::DataSession& session, const store::DateTime& now) {
    auto alertDays = systemNumber(session, "notifydays");
    if (!alertDays.isOk()) return alertDays.status();
    auto complyDays = systemNumber(session, "complydays");
    if (!complyDays.isOk()) return complyDays.status();
    const std::int64_t limit = *complyDays == 0 ? kStateDefaultDays : *complyDays;
    rep::Document document = alertFrame("vyxstate_alerts", "State DNC List Compliance Alert",
                                        "State lists", *alertDays, limit, now);
    // Each caption on one line, the state code's too.
    document.columns = {{"State", rep::Align::Left, 3},     {"Name", rep::Align::Left, 7},
                        {"Numbers", rep::Align::Right, 4},  {"Last Update", rep::Align::Left, 8},
                        {"Days Old", rep::Align::Right, 4}, {"Status", rep::Align::Left, 7}};
    document.emptyText =
        fmt::format("No state list was last updated {} or more ago.", daysText(*alertDays));
    document.footer = {"Import a fresh copy of each state list shown from the state's own office."};
    AlertTally tally;
    NORVANE_RETURN_IF_ERROR(visitTable(
        session, "STATELIST", "state", [&](const store::TableDef& def, const store::Record& row) {
            auto list = overdueList(def, row, now, *alertDays, limit, tally);
            if (list)
                document.rows.push_back(
                    {{textOf(def, row, "state"), textOf(def, row, "name"), list->count,
                      list->cells.lastUpdate, list->cells.daysOld, list->cells.status}});
            return true;
        }));
    alertTotals(document, document.columns.size(), 2, "state list", tally);
    return document;
}

namespace {

Result<std::vector<exemptions::ListedExemption>> endingExemptions(store::DataSession& session,
                                                                  const store::DateTime& now) {
    auto alertDays = systemNumber(session, "notifydays");
    if (!alertDays.isOk()) return alertDays.status();
    auto limits = exemptions::readLimits(session.dataDir().parent_path(), {});
    if (!limits.isOk()) return limits.status();
    const bool wasOpen = session.isOpen("EXEMPTS");
    auto list = exemptions::listExemptions(session, *limits, now.date,
                                           int(std::max<std::int64_t>(0, *alertDays)));
    if (!wasOpen && session.isOpen("EXEMPTS")) (void)session.close("EXEMPTS");
    if (!list.isOk()) return list.status();
    std::stable_sort(list->begin(), list->end(), [](const auto& a, const auto& b) {
        return a.reach.lastDay() < b.reach.lastDay();
    });
    return list;
}

}  // namespace

Result<std::size_t> exemptionalert(store::DataSession& session, const store::DateTime& now) {
    auto list = endingExemptions(session, now);
    if (!list.isOk()) return list.status();
    return list->size();
}

Result<std::string> exemptionAlertText(store::DataSession& session, std::size_t count) {
    auto alertDays = systemNumber(session, "notifydays");
    if (!alertDays.isOk()) return alertDays.status();
    return fmt::format("{} exemptions end within {} days.", count, *alertDays);
}

Result<rep::Document> vyxexempt_alerts(store::DataSession& session, const store::DateTime& now) {
    auto alertDays = systemNumber(session, "notifydays");
    if (!alertDays.isOk()) return alertDays.status();
    auto list = endingExemptions(session, now);
    if (!list.isOk()) return list.status();
    rep::Document document;
    document.name = "vyxexempt_alerts";
    document.title = "Exemptions Ending Soon";
    document.heading = {fmt::format("Exemptions in force on {} that end within {} days",
                                    store::formatDate(now.date), *alertDays)};
    document.printed = store::formatDateTime(now);
    document.columns = {{"Number", rep::Align::Left, 3},
                        {"Kind", rep::Align::Left, 5},
                        {"Date", rep::Align::Left, 2},
                        {"Last Day", rep::Align::Left, 2},
                        {"Note", rep::Align::Left, 5}};
    for (const exemptions::ListedExemption& item : *list)
        document.rows.push_back(
            {{item.areacode + "-" + item.phone, std::string(exemptions::kindWords(item.kind)),
              store::formatDate(item.date), store::formatDate(item.reach.lastDay()), item.note}});
    document.emptyText = "No exemption ends soon.";
    document.footer = {
        "Renew the relationship or the consent on record, or stop calling the "
        "numbers after their last day."};
    return document;
}

void raiseComplianceAlerts(const std::filesystem::path& dataDir, const store::DateTime& now,
                           framework::utilities& utilities, const std::string& registryAddress) {
    auto session = store::DataSession::open(dataDir, store::screenEnvironment());
    if (!session.isOk()) {
        utilities.msgbox(session.status().message(), framework::msgtype::kSysError);
        return;
    }
    auto failed = [&](const char* what, const Status& status) {
        utilities.msgbox(fmt::format("The {} could not be checked:\r{}", what, status.message()),
                         framework::msgtype::kSysError);
    };
    auto offerReport = [&](std::string_view alert, std::string_view question,
                           const std::function<Result<rep::Document>()>& build) {
        const std::string text = std::string(alert) + "\r\r" + std::string(question);
        if (utilities.msgbox(text, framework::msgtype::kBigQuestion) != framework::box::kAnswerYes)
            return;
        auto document = build();
        if (!document.isOk()) {
            utilities.msgbox(document.status().message(), framework::msgtype::kSysError);
            return;
        }
        framework::ports().report->show(*document);
    };

    auto national = downloadalert(**session, now, utilities);
    if (!national.isOk())
        failed("national list", national.status());
    else if (*national)
        offerReport(kNationalAlert, kNationalQuestion,
                    [&] { return vyxdnc_alerts(**session, now); });

    auto days = subscriptionalert(**session, now.date);
    if (!days.isOk())
        failed("registry subscription", days.status());
    else if (*days > 0)
        utilities.msgbox(subscriptionMessage(*days, registryAddress), framework::msgtype::kSysInfo);

    auto state = statealert(**session, now);
    if (!state.isOk())
        failed("state lists", state.status());
    else if (*state)
        offerReport(kStateAlert, kStateQuestion, [&] { return vyxstate_alerts(**session, now); });

    auto ending = exemptionalert(**session, now);
    if (!ending.isOk()) {
        failed("exemptions", ending.status());
    } else if (*ending > 0) {
        auto text = exemptionAlertText(**session, *ending);
        if (!text.isOk())
            failed("exemptions", text.status());
        else
            offerReport(*text, kExemptionQuestion,
                        [&] { return vyxexempt_alerts(**session, now); });
    }
}

}  // namespace norvane::program
