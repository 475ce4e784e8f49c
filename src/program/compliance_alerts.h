#pragma once
// The compliance alerts of every start: whether an area code of the national list or a state list
// is close to falling out of compliance (federal rules ask for a fresh download of the national
// registry at least every 31 days), and whether the registry subscription is about to expire.
//
// The age of a list is the time since its last-update stamp (ACSTATS for an area code, STATELIST
// for a state) in days with fractions; an empty stamp is older than any limit. The settings come
// from the system record: Alert Days `notifydays` (A), Compliance Days `complydays` (C) and the
// subscription's expiry `sanexpires` (E). A missing system record reads as 0 and a blank date.
//
// Each check opens the table it reads in the caller's data session and closes it again unless the
// caller had it open; records marked for deletion take no part.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/report_document.h"
#include "framework/utilities.h"
#include "platform/status.h"
#include "store/data_session.h"
#include "store/value.h"

namespace norvane::program {

inline constexpr std::string_view kComplianceDaysMessage =
    "Please check the System Settings screen and correct the Compliance Days setting!\r\r"
    "Federal Rules reguire downloads every 31 days to remain in compliance.";
inline constexpr std::string_view kNotifyDaysMessage =
    "Please check the System Settings screen and correct the Notify Days setting!\r\r"
    "The Notify Days setting should be less than the Compliance Days setting.";
inline constexpr std::string_view kNationalAlert =
    "At least one area code in your Nation Do Not Call List\rhas not been downloaded recently.";
inline constexpr std::string_view kNationalQuestion =
    "Do you wish to print a list of the Area Codes that may be out of compliance?";
inline constexpr std::string_view kStateAlert =
    "At least one state in your State Do Not Call List\rhas not been downloaded recently.";
inline constexpr std::string_view kStateQuestion =
    "Do you wish to print a list of the States that may be out of compliance?";

// The national registry's web address the subscription message ends with, unless the resources'
// maker.ini names another in section REGISTRY, key WebAddress.
inline constexpr std::string_view kDefaultRegistryAddress = "https://telemarketing.donotcall.gov/";
std::string registryAddress(const std::filesystem::path& makerIni);

// Age in days of a list last updated at `lastupdate`, at `now`; infinity for an empty stamp.
double listAge(const store::DateTime& lastupdate, const store::DateTime& now);

// `downloadalert`: true when some national area code (ACSTATS, trimmed type exactly "NDNC", in
// typeac order) is at least C - A days old. C below 1 or above 31 shows the Compliance Days
// message (DATAERROR) and counts as 31; then A above C shows the Notify Days message and counts
// as C - 1. The stored settings are never changed.
Result<bool> downloadalert(store::DataSession& session, const store::DateTime& now,
                           framework::utilities& utilities);

// `subscriptionalert`: the whole days from `today` to E when that number is not above A, else 0;
// 0 also without a system record and when E is blank.
Result<std::int64_t> subscriptionalert(store::DataSession& session, const store::Date& today);

// `statealert`: true when some state list (STATELIST in state order, the user-defined list "XX"
// left out) is at least C - A days old, C being 90 when it is 0. No other correction is made.
Result<bool> statealert(store::DataSession& session, const store::DateTime& now);

// `exemptionalert`: the exemptions of EXEMPTS in force on the day of `now` whose last day in
// force (under the federal limits and those of the area code's state) comes within A days; the
// limits are found from the data folder's working folder as the shipped files are.
Result<std::size_t> exemptionalert(store::DataSession& session, const store::DateTime& now);
// "N exemptions end within X days." (X being A).
Result<std::string> exemptionAlertText(store::DataSession& session, std::size_t count);
inline constexpr std::string_view kExemptionQuestion =
    "Do you wish to print a list of the exemptions that end soon?";
// The report of those exemptions, the soonest to end first.
Result<framework::report::Document> vyxexempt_alerts(store::DataSession& session,
                                                     const store::DateTime& now);

// The subscription message for N days left, ending with the registry's address.
std::string subscriptionMessage(std::int64_t days, const std::string& address);

// The reports the two list alerts offer, over the rows at least A days old (A as stored, not as
// the national check corrects it, so the reports can list more than raised the alert).
Result<framework::report::Document> vyxdnc_alerts(store::DataSession& session,
                                                  const store::DateTime& now);
Result<framework::report::Document> vyxstate_alerts(store::DataSession& session,
                                                    const store::DateTime& now);

// The alerts step of the start-up: the national check, then the subscription check, then the
// state check, then the exemptions check, each with its question or message through `utilities`; a
// Yes shows the list check's report through framework::ports().report. A check that cannot run
// shows why (SYSERROR) and the next one runs.
void raiseComplianceAlerts(const std::filesystem::path& dataDir, const store::DateTime& now,
                           framework::utilities& utilities, const std::string& registryAddress);

}  // namespace norvane::program
