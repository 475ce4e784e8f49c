#include "scrub/lookup.h"

#include <initializer_list>

#include "scrub/exemption_check.h"
#include "store/record_helpers.h"

namespace norvane::scrub {
namespace {

struct Search {
    std::string_view table;
    std::string_view tag;
};

// Whether any of the tables holds `key` in its index, each opened shared for the search alone.
// With `all`, every table is searched even after one holds the key.
Result<bool> heldBy(store::DataSession& session, std::initializer_list<Search> searches,
                    std::string_view key, bool all) {
    bool held = false;
    for (const Search& search : searches) {
        if (held && !all) break;
        const bool wasOpen = session.isOpen(search.table);
        auto table = session.use(search.table, store::OpenMode::Shared);
        if (!table.isOk()) return table.status();
        auto found = (*table)->hasKey(search.tag, key, session.environment().showDeleted);
        if (!wasOpen) {
            Status closed = session.close(search.table);
            if (found.isOk() && !closed.isOk()) return closed;
        }
        if (!found.isOk()) return found.status();
        held = held || *found;
    }
    return held;
}

}  // namespace

Result<bool> isgoodac(store::DataSession& session, std::string_view areacode) {
    const std::string_view key = areacode.substr(0, 3);
    return heldBy(session, {{"DNCDATA", "areacode"}, {"COMPDATA", "areacode"}}, key, false);
}

Result<bool> isgoodnumber(store::DataSession& session, std::string_view areacode,
                          std::string_view number) {
    std::string key = std::string(areacode) + std::string(number);
    key.resize(std::min<std::size_t>(key.size(), 10));
    // One flag for the national and state lists, one for the company list; both searched.
    auto listed = heldBy(session, {{"DNCDATA", "areaphone"}, {"STATEDNC", "areaphone"}}, key, true);
    if (!listed.isOk()) return listed.status();
    auto company = heldBy(session, {{"COMPDATA", "areaphone"}}, key, true);
    if (!company.isOk()) return company.status();
    return !*listed && !*company;
}

Result<std::string> lookUpExemption(store::DataSession& session, std::string_view areacode,
                                    std::string_view number, const store::Date& today) {
    const auto full = store::stateNumber(areacode.substr(0, 3), number.substr(0, 7));
    if (!full) return std::string();
    std::string key = std::string(areacode.substr(0, 3)) + std::string(number.substr(0, 7));
    auto company = heldBy(session, {{"COMPDATA", "areaphone"}}, key, true);
    if (!company.isOk()) return company.status();
    if (*company) return std::string();
    const bool wasOpen[] = {session.isOpen("EXEMPTS"), session.isOpen("STATEDNC"),
                            session.isOpen("STATELIST")};
    auto check = ExemptionCheck::open(session, session.dataDir().parent_path(), today);
    int at = 0;
    for (const char* table : {"EXEMPTS", "STATEDNC", "STATELIST"})
        if (!wasOpen[at++] && session.isOpen(table)) (void)session.close(table);
    if (!check.isOk()) return check.status();
    auto found = (*check)->find(*full);
    return found ? exemptions::exemptText(*found) : std::string();
}

std::string entryValue(std::string_view text, std::size_t width) {
    std::string value;
    for (char c : text)
        if (c != '-') value += c;
    value.resize(width, ' ');
    return value;
}

std::optional<LookUpAnswer> lookUp(store::DataSession& session, std::string_view areacode,
                                   std::string_view number, framework::utilities& utilities) {
    auto known = isgoodac(session, areacode);
    if (!known.isOk()) {
        utilities.msgbox(known.status().message(), framework::msgtype::kSysError);
        return std::nullopt;
    }
    if (!*known) {
        utilities.msgbox(std::string(kUnknownAreaMessage), framework::msgtype::kDataError);
        return std::nullopt;
    }
    auto good = isgoodnumber(session, areacode, number);
    if (!good.isOk()) {
        utilities.msgbox(good.status().message(), framework::msgtype::kSysError);
        return std::nullopt;
    }
    return *good ? LookUpAnswer::Good : LookUpAnswer::DoNotCall;
}

bool lookUpOpeningNotice(const std::filesystem::path& dataDir, framework::utilities& utilities) {
    auto any = store::isdnclist(dataDir);
    if (any.isOk() && *any) return false;
    if (!any.isOk()) {
        utilities.msgbox(any.status().message(), framework::msgtype::kSysError);
        return false;
    }
    utilities.msgbox(
        "Do-Not-Call Registry data MUST be imported before scrubbing a call list!\r\r"
        "Otherwise, all telephone numbers checked will be invalid.",
        framework::msgtype::kSysInfo);
    return true;
}

}  // namespace norvane::scrub
