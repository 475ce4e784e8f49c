#pragma once
// The classification of one phone value: may it be called, and if not, why.
//
// A value's digits decide its form (incomplete, ten digits, eleven with the country code 1,
// unknown); a ten-digit number is then tested against the lists in a fixed order, at most five
// index probes: national area code, no-sell flag, national number, state number, company number.
// The first test that succeeds gives the code.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/status.h"
#include "scrub/work_table.h"
#include "store/data_session.h"

namespace norvane::scrub {

// Result codes; every code that flags a number begins with an asterisk, and so do the two of an
// exemption, which do not flag it.
namespace code {
inline constexpr std::string_view kIncomplete = "*INC  ";
inline constexpr std::string_view kInvalidArea = "*INVAC";
inline constexpr std::string_view kNoSellZone = "*NSZN ";
inline constexpr std::string_view kNational = "*NDNC ";
inline constexpr std::string_view kState = "*SDNC ";
inline constexpr std::string_view kCompany = "*CDNC ";
inline constexpr std::string_view kUnknown = "*UNK  ";
inline constexpr std::string_view kCallable = "      ";
// May be called although the national or a state list holds it: an exemption is in force.
inline constexpr std::string_view kBusinessRelationship = "*EBR  ";
inline constexpr std::string_view kConsent = "*CONS ";
}  // namespace code

// True for a code that keeps a number from being called (every code with an asterisk but the
// exemptions').
inline bool isFlagging(std::string_view code) {
    return !code.empty() && code[0] == '*' && code != code::kBusinessRelationship &&
           code != code::kConsent;
}

struct PhoneResult {
    std::string_view code = code::kCallable;  // six characters; blanks: callable or no code
    bool blank = false;                       // the field is to be blanked
};

// The four lists a classification consults, opened once per run from a data session: the
// national table's bitmaps (read per area code on first use), the no-sell flags of ACSTATS and
// the numbers of STATEDNC and COMPDATA, held in memory so each probe is one look-up. Records
// marked deleted take part only when the session's environment shows them.
//
// Several threads may classify against the same lists at once: an area code's bitmap is read
// once, by the first thread that needs it, while the others wait for it.
class ClassificationLists {
  public:
    static Result<std::unique_ptr<ClassificationLists>> open(store::DataSession& session);

    bool nationalHasArea(int areacode) {
        countProbes(1);
        return nationalArea(areacode) != nullptr;
    }
    bool noSellZone(int areacode) {
        countProbes(1);
        return noSell_[areacode];
    }
    bool national(int areacode, std::uint32_t phone) {
        countProbes(1);
        return inNational(areacode, phone);
    }
    bool state(std::uint64_t number) const {
        countProbes(1);
        return inState(number);
    }
    bool company(std::uint64_t number) const {
        countProbes(1);
        return inCompany(number);
    }

    // Index probes made so far (for the bound of five a value).
    std::uint64_t probes() const { return probes_.load(std::memory_order_relaxed); }
    // A failure met while reading the national table during probes (the probe then answers no).
    // Read it once the threads that classify have finished.
    const Status& failure() const { return failure_; }

  private:
    friend void classifyphones(std::span<const std::string_view> values,
                               std::span<PhoneResult> results, ClassificationLists& lists);

    explicit ClassificationLists(store::NationalTable& national) : national_(national) {}
    void countProbes(std::uint64_t count) const {
        probes_.fetch_add(count, std::memory_order_relaxed);
    }
    const store::AreaBits* nationalArea(int areacode) {
        if (!areasRead_[areacode].load(std::memory_order_acquire)) readArea(areacode);
        return areas_[areacode];
    }
    bool inNational(int areacode, std::uint32_t phone) {
        const store::AreaBits* area = nationalArea(areacode);
        return area && area->test(phone);
    }
    bool inState(std::uint64_t number) const;
    bool inCompany(std::uint64_t number) const;
    void readArea(int areacode);

    store::NationalTable& national_;
    std::array<const store::AreaBits*, 1000> areas_{};
    std::array<std::atomic<bool>, 1000> areasRead_{};
    std::mutex reading_;  // held while an area code's bitmap is read
    std::array<bool, 1000> noSell_{};
    std::unique_ptr<store::StateNumberSet> state_;
    std::vector<std::uint64_t> company_;  // sorted ten-digit numbers
    mutable std::atomic<std::uint64_t> probes_ = 0;
    Status failure_;
};

PhoneResult classifyphone(std::string_view value, ClassificationLists& lists);
// The ten digits of a value as classifyphone reads them (after a country code 1), as a number
// (area code * 10,000,000 + phone); nullopt when the value is no ten-digit number.
std::optional<std::uint64_t> tenDigitNumber(std::string_view value);
// classifyphone of every value into `results` (as long as `values`), the same results and probes;
// the national probes of neighbouring values are made together, which overlaps their memory reads.
// Several threads may call it at once over the same lists, each with values of its own.
void classifyphones(std::span<const std::string_view> values, std::span<PhoneResult> results,
                    ClassificationLists& lists);

// True when the index `tag` of the open table holds an entry whose key equals `key` exactly.
Result<bool> dolookup(std::string_view key, store::TableAccess& table, std::string_view tag,
                      bool includeDeleted = false);

// Writes a result code into a column of a work table's record.
void doreplace(WorkTable& table, std::size_t row, std::string_view column, std::string_view code);

// The answer of the phone-field test: true or false, or the words "NOFILEOPEN" (no work table of
// that name) and "NOVALIDFIELD" (no such field).
using IsPhoneAnswer = std::variant<bool, std::string_view>;
inline constexpr std::string_view kNoFileOpen = "NOFILEOPEN";
inline constexpr std::string_view kNoValidField = "NOVALIDFIELD";

// Samples up to 101 non-blank values of a column of an open work table (nullptr: none open by
// that name) and says whether they look like phone numbers: 7 to 11 digits on average among the
// first 12 characters of each value.
IsPhoneAnswer isphone(const WorkTable* table, std::string_view field);

}  // namespace norvane::scrub
