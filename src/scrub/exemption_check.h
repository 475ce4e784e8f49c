#pragma once
// The exemptions in a scrub: a value the lists flag *NDNC or *SDNC whose number has an exemption
// in force on the scrub's day gets *EBR (a business relationship) or *CONS (written consent)
// instead, and may then be called. The company list always wins: such a number on it becomes
// *CDNC. No other code changes (a no-sell zone stays *NSZN).
//
// An exemption is judged under the federal limits and those of every state the number belongs
// to: its area code's state(s), the state of every state list that holds it, and the record's
// own state when the scrub names a state field. A state field's value is a state's two letters or
// its name as STATELIST holds them; a value that is neither keeps the number from being exempted.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exemptions/exemption_set.h"
#include "platform/status.h"
#include "scrub/classification.h"
#include "store/data_session.h"

namespace norvane::scrub {

class ExemptionCheck {
  public:
    // Reads EXEMPTS and, when it holds any exemption, the limits (found from `workFolder` as the
    // shipped files are), the states of the state lists that hold an exempt number and the
    // states of STATELIST. `day` is the scrub's date.
    static Result<std::unique_ptr<ExemptionCheck>> open(store::DataSession& session,
                                                        const std::filesystem::path& workFolder,
                                                        const store::Date& day);
    // The same over exemptions and limits already read (tests, benchmarks).
    static Result<std::unique_ptr<ExemptionCheck>> open(store::DataSession& session,
                                                        exemptions::ExemptionSet set,
                                                        exemptions::ExemptionLimits limits,
                                                        const store::Date& day);

    bool empty() const { return set_.empty(); }

    // Changes the results of `values` (as classifyphones left them) as the design above says.
    // `recordStates` holds the record's state field's value for each value, or is empty when the
    // scrub names no state field.
    void apply(std::span<const std::string_view> values, std::span<PhoneResult> results,
               std::span<const std::string_view> recordStates, ClassificationLists& lists) const;

    // The exemption in force for one number, under its area code's states, the state lists' and
    // `recordState` (empty: none); nullopt when none is, or when `recordState` names no state.
    std::optional<exemptions::InForce> find(std::uint64_t number,
                                            std::string_view recordState = {}) const;

  private:
    ExemptionCheck(exemptions::ExemptionSet set, exemptions::ExemptionLimits limits,
                   const store::Date& day)
        : set_(std::move(set)), limits_(std::move(limits)), day_(day) {}
    Status readStates(store::DataSession& session);

    exemptions::ExemptionSet set_;
    exemptions::ExemptionLimits limits_;
    store::Date day_;
    // The states of the state lists that hold an exempt number.
    std::map<std::uint64_t, std::vector<std::string>> listStates_;
    // STATELIST's states by code and by upper-case name.
    std::map<std::string, std::string, std::less<>> stateNames_;
};

}  // namespace norvane::scrub
