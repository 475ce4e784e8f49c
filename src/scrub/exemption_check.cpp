#include "scrub/exemption_check.h"

#include <algorithm>
#include <array>
#include <bit>

#include "exemptions/calendar.h"
#include "platform/text.h"

namespace norvane::scrub {
namespace {

// The limit of one kind under the federal rule and an area code's states' rules together.
struct AreaLimit {
    bool recognised = false;
    int months = 0;  // 0: no limit in months
    // With a limit in months: the first date whose exemption is still in force on the day (the
    // dates after it are too, as a later date never ends sooner).
    store::Date firstInForce;
};

store::Date firstInForce(const store::Date& day, int months) {
    auto inForce = [&](const store::Date& date) {
        return day < exemptions::addMonths(date, months);
    };
    store::Date first = exemptions::addMonths(day, -months);
    while (!inForce(first)) first = exemptions::addDays(first, 1);
    for (store::Date before = exemptions::addDays(first, -1); inForce(before);
         before = exemptions::addDays(before, -1))
        first = before;
    return first;
}

AreaLimit areaLimit(const exemptions::ExemptionRules& rules, std::span<const std::string> states,
                    char kind, const store::Date& day) {
    AreaLimit limit;
    const exemptions::ExemptionRule* federal = rules.find(exemptions::kFederal, kind);
    if (!federal) return limit;
    limit.recognised = true;
    auto take = [&](const exemptions::ExemptionRule& rule) {
        if (rule.limit == exemptions::ExemptionRule::Limit::NotRecognised)
            limit.recognised = false;
        else if (rule.limit == exemptions::ExemptionRule::Limit::Months)
            limit.months = limit.months == 0 ? rule.months : std::min(limit.months, rule.months);
    };
    take(*federal);
    for (const std::string& state : states)
        if (const exemptions::ExemptionRule* rule = rules.find(state, kind);
            rule && rule != federal)
            take(*rule);
    if (limit.months > 0) limit.firstInForce = firstInForce(day, limit.months);
    return limit;
}

int kindIndex(char kind) {
    return kind == exemptions::kind::kPurchase ? 0 : kind == exemptions::kind::kInquiry ? 1 : 2;
}

}  // namespace

Result<std::unique_ptr<ExemptionCheck>> ExemptionCheck::open(
    store::DataSession& session, const std::filesystem::path& workFolder, const store::Date& day) {
    auto set = exemptions::ExemptionSet::load(session);
    if (!set.isOk()) return set.status();
    if (set->empty())
        return std::unique_ptr<ExemptionCheck>(
            new ExemptionCheck(std::move(*set), exemptions::ExemptionLimits{}, day));
    auto limits = exemptions::readLimits(workFolder, {});
    if (!limits.isOk()) return limits.status();
    return open(session, std::move(*set), std::move(*limits), day);
}

Result<std::unique_ptr<ExemptionCheck>> ExemptionCheck::open(store::DataSession& session,
                                                             exemptions::ExemptionSet set,
                                                             exemptions::ExemptionLimits limits,
                                                             const store::Date& day) {
    std::unique_ptr<ExemptionCheck> check(
        new ExemptionCheck(std::move(set), std::move(limits), day));
    check->build();
    if (!check->empty()) NORVANE_RETURN_IF_ERROR(check->readStates(session));
    return check;
}

std::future<Result<std::unique_ptr<ExemptionCheck>>> ExemptionCheck::openInBackground(
    store::DataSession& session, const std::filesystem::path& workFolder, const store::Date& day) {
    if (session.address().engine != store::Engine::Sqlite)
        return std::async(std::launch::deferred,
                          [&session, workFolder, day] { return open(session, workFolder, day); });
    return std::async(std::launch::async,
                      [address = session.address(), dataDir = session.dataDir(), workFolder,
                       day]() -> Result<std::unique_ptr<ExemptionCheck>> {
                          auto own = store::DataSession::openAt(address, dataDir);
                          if (!own.isOk()) return own.status();
                          constexpr int kParts = 4;
                          auto set =
                              exemptions::ExemptionSet::loadInParts(address, dataDir, kParts);
                          if (!set.isOk()) return set.status();
                          if (set->empty())
                              return std::unique_ptr<ExemptionCheck>(new ExemptionCheck(
                                  std::move(*set), exemptions::ExemptionLimits{}, day));
                          auto limits = exemptions::readLimits(workFolder, {});
                          if (!limits.isOk()) return limits.status();
                          return open(**own, std::move(*set), std::move(*limits), day);
                      });
}

void ExemptionCheck::build() {
    // Each area code's limits by kind, worked out once.
    std::vector<std::array<AreaLimit, 3>> areas(1000);
    for (int area = 0; area < 1000; ++area)
        for (char kind :
             {exemptions::kind::kPurchase, exemptions::kind::kInquiry, exemptions::kind::kConsent})
            areas[std::size_t(area)][std::size_t(kindIndex(kind))] =
                areaLimit(limits_.rules, limits_.areas.states(area), kind, day_);
    // The numbers in force with the code each earns (a consent before a relationship).
    std::vector<std::uint64_t> inForce;  // slots' values
    for (const exemptions::Exemption& e : set_.all()) {
        const AreaLimit& limit =
            areas[std::size_t(e.number / 10'000'000 % 1000)][std::size_t(kindIndex(e.kind))];
        if (!limit.recognised || day_ < e.date || (!e.end.isBlank() && !(day_ < e.end)) ||
            (limit.months > 0 && e.date < limit.firstInForce))
            continue;
        const std::uint64_t consent = e.kind == exemptions::kind::kConsent ? 1 : 0;
        if (!inForce.empty() && inForce.back() >> 1 == e.number)
            inForce.back() |= consent;
        else
            inForce.push_back(e.number << 1 | consent);
    }
    count_ = inForce.size();
    if (count_ == 0) return;
    // At most half full, so that a probe for a number it lacks ends soon.
    const std::size_t size = std::bit_ceil(count_ * 2);
    shift_ = 64 - std::countr_zero(size);
    slots_.assign(size, kEmptySlot);
    for (std::uint64_t slot : inForce) slots_[slotOf(slot >> 1)] = slot;
}

std::size_t ExemptionCheck::slotOf(std::uint64_t number) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = homeOf(number);
    while (slots_[at] != kEmptySlot && slots_[at] >> 1 != number) at = (at + 1) & mask;
    return at;
}

bool ExemptionCheck::holds(std::uint64_t number) const {
    // An empty slot's half is no ten-digit number.
    return !empty() && slots_[slotOf(number)] >> 1 == number;
}

Status ExemptionCheck::readStates(store::DataSession& session) {
    // The state lists count only through their states' own limits.
    if (limits_.rules.hasStateRules()) {
        auto states = session.useStates(store::OpenMode::Shared);
        if (!states.isOk()) return states.status();
        auto counts = (*states)->stateCounts();
        if (!counts.isOk()) return counts.status();
        for (const auto& [state, count] : *counts) {
            auto numbers = (*states)->numbers(state);
            if (!numbers.isOk()) return numbers.status();
            const std::string code = platform::upper(state);
            for (std::uint64_t number : *numbers) {
                if (!holds(number)) continue;
                auto& list = listStates_[number];
                if (std::find(list.begin(), list.end(), code) == list.end()) list.push_back(code);
            }
        }
    }
    // A record's state may be any state the area code table names (most have no list of their
    // own), or one of STATELIST by its code or its name.
    for (const std::string& state : limits_.areas.allStates()) stateNames_.emplace(state, state);
    auto statelist = session.use("STATELIST", store::OpenMode::Shared);
    if (!statelist.isOk()) return statelist.status();
    const int stateField = (*statelist)->def().fieldIndex("state");
    const int nameField = (*statelist)->def().fieldIndex("name");
    return (*statelist)->scan({}, [&](const store::Record& record) {
        const std::string code =
            platform::upper(platform::trim(std::get<std::string>(record.values[stateField])));
        if (code.empty()) return true;
        stateNames_[code] = code;
        const std::string name =
            platform::upper(platform::trim(std::get<std::string>(record.values[nameField])));
        if (!name.empty()) stateNames_.emplace(name, code);
        return true;
    });
}

std::optional<exemptions::InForce> ExemptionCheck::find(std::uint64_t number,
                                                        std::string_view recordState) const {
    if (!holds(number)) return std::nullopt;
    std::vector<std::string> states;
    if (auto listed = listStates_.find(number); listed != listStates_.end())
        states = listed->second;
    const std::string_view given = platform::trim(recordState);
    if (!given.empty()) {
        auto known = stateNames_.find(platform::upper(given));
        if (known == stateNames_.end()) return std::nullopt;
        states.push_back(known->second);
    }
    return exemptions::inForce(set_, limits_, number, states, day_);
}

std::optional<std::string_view> ExemptionCheck::codeOf(std::uint64_t number, bool consent,
                                                       std::string_view recordState) const {
    const std::string_view given = platform::trim(recordState);
    const bool furtherStates = !given.empty() || listStates_.contains(number);
    if (!furtherStates || !limits_.rules.hasStateRules()) {
        // Only the record's state's name is left to check: its rules change nothing.
        if (!given.empty() && !stateNames_.contains(platform::upper(given))) return std::nullopt;
        return consent ? code::kConsent : code::kBusinessRelationship;
    }
    const auto found = find(number, recordState);
    if (!found) return std::nullopt;
    return found->exemption->kind == exemptions::kind::kConsent ? code::kConsent
                                                                : code::kBusinessRelationship;
}

void ExemptionCheck::apply(std::span<const std::string_view> values, std::span<PhoneResult> results,
                           std::span<const std::string_view> recordStates,
                           ClassificationLists& lists) const {
    if (empty()) return;
    // A run at a time: the flagged values' numbers and their slots' memory asked for first, then
    // each probed, so that the table's reads overlap.
    constexpr std::size_t kRun = 256;
    std::array<std::uint64_t, kRun> numbers;
    std::array<std::uint32_t, kRun> at;
    for (std::size_t begin = 0; begin < values.size(); begin += kRun) {
        const std::size_t end = std::min(values.size(), begin + kRun);
        std::size_t count = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const std::string_view code = results[i].code;
            if (code != code::kNational && code != code::kState) continue;
            const auto number = tenDigitNumber(values[i]);
            if (!number) continue;
            __builtin_prefetch(&slots_[homeOf(*number)]);
            numbers[count] = *number;
            at[count++] = std::uint32_t(i);
        }
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint64_t slot = slots_[slotOf(numbers[k])];
            if (slot >> 1 != numbers[k]) continue;
            const std::size_t i = at[k];
            const auto code = codeOf(numbers[k], (slot & 1) != 0,
                                     recordStates.empty() ? std::string_view{} : recordStates[i]);
            if (!code) continue;
            results[i].code = lists.company(numbers[k]) ? code::kCompany : *code;
        }
    }
}

}  // namespace norvane::scrub
