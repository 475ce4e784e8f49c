#pragma once
// The exemptions in a scrub: a value the lists flag *NDNC or *SDNC whose number has an exemption
// in force on the scrub's day gets *EBR (a business relationship) or *CONS (written consent)
// instead, and may then be called. The company list always wins: such a number on it becomes
// *CDNC. No other code changes (a no-sell zone stays *NSZN).
//
// An exemption is judged under the federal limits and those of every state the number belongs
// to: its area code's state(s), the state of every state list that holds it, and the record's
// own state when the scrub names a state field. A state field's value is a state's two letters
// (of STATELIST or of the area code table) or its name as STATELIST holds them; a value that is
// none of these keeps the number from being exempted.
//
// Design. EXEMPTS is read once per check, and only the numbers with an exemption in force on the
// day under the federal limits and their area code's states' are kept, in an open-addressing
// table of numbers with the code each earns; since further states can only shorten a limit or
// refuse a kind, a number missing from it is never exempt. A value is one probe of that table;
// the full judgement over the number's exemptions is made only when a further state (a state
// list's or the record's) has rules of its own. The scrub opens the check in the background
// (openInBackground) while it copies and classifies the call list, and applies it afterwards to
// the flagged values.

#include <cstdint>
#include <filesystem>
#include <future>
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
    // shipped files are), the states of STATELIST and, when the limits hold a state's rows, the
    // states of the state lists that hold an exempt number. `day` is the scrub's date.
    static Result<std::unique_ptr<ExemptionCheck>> open(store::DataSession& session,
                                                        const std::filesystem::path& workFolder,
                                                        const store::Date& day);
    // The same over exemptions and limits already read (tests, benchmarks).
    static Result<std::unique_ptr<ExemptionCheck>> open(store::DataSession& session,
                                                        exemptions::ExemptionSet set,
                                                        exemptions::ExemptionLimits limits,
                                                        const store::Date& day);
    // open() on a thread of its own, through sessions of its own on the data folder of `session`
    // (EXEMPTS read in parts at once): what is committed there is what counts, and a table of
    // the data folder is written only while nobody else uses it. On a database server the check
    // is opened in `session` itself when first asked for, so that it reads EXEMPTS in the same
    // snapshot as the scrub's other lists.
    static std::future<Result<std::unique_ptr<ExemptionCheck>>> openInBackground(
        store::DataSession& session, const std::filesystem::path& workFolder,
        const store::Date& day);

    bool empty() const { return count_ == 0; }
    // The day it judges the exemptions on.
    const store::Date& day() const { return day_; }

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
    void build();
    // The table's slot of `number`: its own, or the empty one where it would be.
    std::size_t slotOf(std::uint64_t number) const;
    std::size_t homeOf(std::uint64_t number) const {
        return std::size_t((number * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    bool holds(std::uint64_t number) const;
    // The code a number of the table earns (`consent`: a consent is in force) with the record's
    // state `recordState` (blank: none): nullopt when it is not exempt after all.
    std::optional<std::string_view> codeOf(std::uint64_t number, bool consent,
                                           std::string_view recordState) const;

    exemptions::ExemptionSet set_;
    exemptions::ExemptionLimits limits_;
    store::Date day_;
    // The numbers in force under the federal and the area code's states' limits: each slot
    // holds a number times two, plus one when a consent is in force.
    static constexpr std::uint64_t kEmptySlot = ~std::uint64_t(0);
    std::vector<std::uint64_t> slots_;
    int shift_ = 64;
    std::size_t count_ = 0;
    // The states of the state lists that hold an exempt number (read when states have rules).
    std::map<std::uint64_t, std::vector<std::string>> listStates_;
    // STATELIST's states by code and by upper-case name.
    std::map<std::string, std::string, std::less<>> stateNames_;
};

}  // namespace norvane::scrub
