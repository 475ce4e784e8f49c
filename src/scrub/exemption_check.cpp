#include "scrub/exemption_check.h"

#include <algorithm>

#include "platform/text.h"

namespace norvane::scrub {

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
    if (!check->empty()) NORVANE_RETURN_IF_ERROR(check->readStates(session));
    return check;
}

Status ExemptionCheck::readStates(store::DataSession& session) {
    auto states = session.useStates(store::OpenMode::Shared);
    if (!states.isOk()) return states.status();
    auto counts = (*states)->stateCounts();
    if (!counts.isOk()) return counts.status();
    for (const auto& [state, count] : *counts) {
        auto numbers = (*states)->numbers(state);
        if (!numbers.isOk()) return numbers.status();
        const std::string code = platform::upper(state);
        for (std::uint64_t number : *numbers) {
            if (set_.find(number).empty()) continue;
            auto& list = listStates_[number];
            if (std::find(list.begin(), list.end(), code) == list.end()) list.push_back(code);
        }
    }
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
    if (set_.find(number).empty()) return std::nullopt;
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

void ExemptionCheck::apply(std::span<const std::string_view> values, std::span<PhoneResult> results,
                           std::span<const std::string_view> recordStates,
                           ClassificationLists& lists) const {
    if (empty()) return;
    for (std::size_t i = 0; i < values.size(); ++i) {
        PhoneResult& result = results[i];
        if (result.code != code::kNational && result.code != code::kState) continue;
        const auto number = tenDigitNumber(values[i]);
        if (!number || set_.find(*number).empty()) continue;
        const auto found =
            find(*number, recordStates.empty() ? std::string_view{} : recordStates[i]);
        if (!found) continue;
        if (lists.company(*number))
            result.code = code::kCompany;
        else
            result.code = found->exemption->kind == exemptions::kind::kConsent
                              ? code::kConsent
                              : code::kBusinessRelationship;
    }
}

}  // namespace norvane::scrub
