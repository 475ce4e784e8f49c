#pragma once
// Whether a number may be called at a moment: the zones its prefix may be in, the rules of its
// country, its area code's state and the record's own state, checked in every zone.
//
// A number is callable at T when, in every zone it may be in, the local time at T lies inside
// every window that applies and the local date is no holiday of those scopes. A prefix the zone
// table does not know, or a country no rule covers, gives no answer (unknown), never "callable".
// The next opening is the first moment from T on (within kSearchDays) at which it is callable.

#include <chrono>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hours/calling_rules.h"
#include "hours/zone_table.h"
#include "platform/status.h"

namespace norvane::hours {

using Instant = std::chrono::sys_seconds;
inline constexpr int kSearchDays = 35;

enum class Answer { Yes, No, Unknown };

struct ZoneTime {
    std::string zone;    // IANA name
    std::string abbrev;  // at the moment: "EST"
    std::string local;   // ISO 8601 with the offset: "2026-03-08T01:59:59-05:00"
};

struct Verdict {
    Answer answer = Answer::Unknown;
    std::vector<ZoneTime> zones;
    std::vector<std::string> states;  // the area code's, then the record's own
    std::optional<Instant> opens;     // the moment itself when callable now
    std::string reason;               // the rule that closed it, or why it is unknown
    // The zones' abbreviations at the moment, each once, "/" between: "CST/EST".
    std::string abbreviations() const;
};

class CallingHours {
  public:
    CallingHours(ZoneTable zones, CallingRules rules)
        : zones_(std::move(zones)), rules_(std::move(rules)) {}

    // Both shipped tables, found as every shipped file is (framework::findResource): a copy in
    // the working folder's resources/ overrides the program's. A table that cannot be read fails
    // naming its file and line.
    static Result<CallingHours> loadShipped(const std::filesystem::path& workFolder,
                                            const std::filesystem::path& executable);
    static Result<CallingHours> load(const std::filesystem::path& zonesFile,
                                     const std::filesystem::path& rulesFile);

    // The verdict for a number written in any common way and the record's own state (a postal
    // code, or empty) at `at`.
    Verdict check(std::string_view number, std::string_view recordState, Instant at) const;

    const ZoneTable& zones() const { return zones_; }
    const CallingRules& rules() const { return rules_; }

    // The scopes for zone entry `entry` and a record state (upper-cased, may be empty), in the
    // order they are checked; empty when no country-wide rule covers the number.
    std::vector<const Scope*> scopesFor(int entry, std::string_view recordState) const;
    // Whether the scopes allow a call at `at` in every zone of `entry`; when not, why.
    bool allowed(int entry, const std::vector<const Scope*>& scopes, Instant at,
                 std::string* reason) const;
    // The first moment from `at` on, within kSearchDays, at which the scopes allow a call.
    std::optional<Instant> nextOpening(int entry, const std::vector<const Scope*>& scopes,
                                       Instant at) const;

  private:
    ZoneTable zones_;
    CallingRules rules_;
};

// The answers for many numbers at one moment, as a scrub needs them: each distinct prefix entry
// and record state is worked out once, every other number is two array reads. Not for use by
// two threads at once.
class CallingSnapshot {
  public:
    struct Quick {
        Answer answer = Answer::Unknown;
        std::optional<Instant> opens;
        std::string abbreviations;
        std::string reason;
    };

    CallingSnapshot(const CallingHours& hours, Instant at);
    // `digits`: the ten digits of the number (see tenDigits); anything else is unknown.
    const Quick& lookUp(std::string_view digits, std::string_view recordState = {}) {
        return quick_[indexOf(digits, recordState)];
    }
    // The same as a small number, the same for every number with the same answer: 0 is unknown.
    std::size_t indexOf(std::string_view digits, std::string_view recordState = {}) {
        return indexIn(digits, recordState.empty() ? 0 : stateSlot(recordState));
    }
    // indexOf() with the record state's slot worked out once (for the fields of one record).
    std::size_t stateSlot(std::string_view recordState) const;
    std::size_t indexIn(std::string_view digits, std::size_t slot) {
        return indexOfKey(keyOf(digits, slot));
    }
    // The two halves of indexIn(): the key of a number and slot (0: unknown), which reads only
    // the tables and so may be taken on many threads at once, and the index of a key, which works
    // the answer out the first time a key comes.
    std::size_t keyOf(std::string_view digits, std::size_t slot) const {
        if (digits.size() != 10) return 0;
        const int entry = hours_.zones().find(digits);
        return entry < 0 ? 0 : std::size_t(entry) * stateCodes_.size() + slot + 1;
    }
    std::size_t indexOfKey(std::size_t key) {
        if (key == 0) return 0;
        const int cached = cache_[key - 1];
        return cached >= 0
                   ? std::size_t(cached)
                   : compute(int((key - 1) / stateCodes_.size()), (key - 1) % stateCodes_.size());
    }
    // Keys run from 0 to keyCount() - 1.
    std::size_t keyCount() const { return cache_.size() + 1; }
    const Quick& quick(std::size_t index) const { return quick_[index]; }
    std::size_t size() const { return quick_.size(); }
    Instant at() const { return at_; }

  private:
    std::size_t compute(int entry, std::size_t slot);

    const CallingHours& hours_;
    Instant at_;
    std::vector<std::string> stateCodes_;  // the rules' state scopes; slot 0 is none
    std::vector<int> cache_;               // per entry and slot: index into quick_, or -1
    std::deque<Quick> quick_;              // stable: a returned Quick stays valid
    Quick unknown_;
};

std::string_view answerText(Answer answer);  // "Y", "N", "?"

}  // namespace norvane::hours
