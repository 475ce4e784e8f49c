#pragma once
// The exemptions of EXEMPTS in the form the scrub and the look-up probe, and the reach of each
// under the federal and the states' limits.
//
// Only a record a person can see in the table counts: one not marked deleted (whatever the
// session shows), with an area code of three digits, a phone of seven digits, a kind P, I or C
// and a date. Anything else is never in force, so nothing is exempted on a guess.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "exemptions/area_states.h"
#include "exemptions/exemption_rules.h"
#include "platform/status.h"
#include "store/data_session.h"
#include "store/store_address.h"
#include "store/value.h"

namespace norvane::exemptions {

struct Exemption {
    std::uint64_t number = 0;  // area code * 10,000,000 + phone
    char kind = kind::kPurchase;
    store::Date date;
    store::Date end;  // blank: no end date of its own
    std::int64_t recno = 0;
};

class ExemptionSet {
  public:
    // Reads EXEMPTS from the session (opened shared).
    static Result<ExemptionSet> load(store::DataSession& session);
    // Reads EXEMPTS of the store at `address` (its data folder `dataDir`) in up to `parts`
    // stretches of record numbers at once, each of at least `partRecords` records and read through
    // a session of its own (a large table, read beside other work). What is committed is read: the
    // same set load() gives a session outside a transaction. The first session holds the table
    // shared until every part is read, so no import (which needs it exclusive) changes it
    // meanwhile.
    static Result<ExemptionSet> loadInParts(const store::StoreAddress& address,
                                            const std::filesystem::path& dataDir, int parts,
                                            std::int64_t partRecords = 100'000);
    // The set of the exemptions given, in any order (tests, benchmarks).
    static ExemptionSet of(std::vector<Exemption> exemptions);

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    // The exemptions of one ten-digit number, in record order.
    std::span<const Exemption> find(std::uint64_t number) const;
    // Every exemption, by number and then record number.
    std::span<const Exemption> all() const { return entries_; }

  private:
    // Orders the entries, given in record order, by number and record number; then indexAreas.
    void index();
    // Where each area code's entries begin.
    void indexAreas();

    std::vector<Exemption> entries_;  // by number, then record number
    // Per area code, where its entries begin in entries_ (1001 bounds).
    std::array<std::uint32_t, 1001> areaStart_{};
};

// The limits an exemption is judged by: the rules file, and the area codes' states when the
// rules name any state.
struct ExemptionLimits {
    ExemptionRules rules;
    AreaStates areas;
};

// Reads exemption_rules.csv and time_zones.csv, each found as the program's shipped files are
// (the working folder's copy first). A rules file that is missing or cannot be read fails with its
// message; so does the area code table when the rules hold a state's row (without one, a table
// that cannot be read leaves the area codes without states).
Result<ExemptionLimits> readLimits(const std::filesystem::path& workFolder,
                                   const std::filesystem::path& executable);

struct InForce {
    const Exemption* exemption = nullptr;
    Reach reach;
};

// The exemption of `number` in force on `day` under the federal limits and those of every state
// of `states` (the area code's states are added here): a consent before a business
// relationship, then the one that reaches furthest. nullopt when none is in force.
std::optional<InForce> inForce(const ExemptionSet& set, const ExemptionLimits& limits,
                               std::uint64_t number, std::span<const std::string> states,
                               const store::Date& day);

// The states an exemption of `number` is judged under: its area code's and the `extra` ones.
std::vector<std::string> statesOf(const ExemptionLimits& limits, std::uint64_t number,
                                  std::span<const std::string> extra = {});

// "Exempt until MM/DD/YYYY: established business relationship" (the last day in force), or
// "Exempt with no end date: express written consent" when nothing ends it.
std::string exemptText(const InForce& found);

// One exemption as a person sees it in a list.
struct ListedExemption {
    std::string areacode;
    std::string phone;
    char kind = kind::kPurchase;
    store::Date date;
    store::Date end;
    std::string note;
    std::int64_t recno = 0;
    Reach reach;  // under the federal limits and the area code's states'
};

// Every exemption of EXEMPTS not marked deleted, in area code and phone order; with
// `endingWithin`, only those in force on `today` whose last day in force comes within that many
// days of it (today included).
Result<std::vector<ListedExemption>> listExemptions(store::DataSession& session,
                                                    const ExemptionLimits& limits,
                                                    const store::Date& today,
                                                    std::optional<int> endingWithin = {});

}  // namespace norvane::exemptions
