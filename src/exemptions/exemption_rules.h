#pragma once
// The limits of the exemptions, from the shipped and editable file resources/exemption_rules.csv.
//
// One row per jurisdiction and kind: the federal rule ("US") and a state's own rule where its
// law allows less than the federal one. Each row names the statute it comes from and the date
// it was last checked against it. A limit is a number of calendar months from the exemption's
// date, "end" (in force until the exemption's own end date, if any) or "none" (the jurisdiction
// does not recognise that kind). A kind without a federal row is never in force; a state
// without a row of its own follows the federal rule.
//
// An exemption is in force on a day D under a set of jurisdictions when D is on or after its
// date, before its date plus each jurisdiction's limit in calendar months (see calendar.h), and
// before its end date when it has one; a "none" of any jurisdiction keeps it from being in force.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "store/value.h"

namespace norvane::exemptions {

inline constexpr std::string_view kRulesFile = "exemption_rules.csv";
inline constexpr std::string_view kRulesHeader = "jurisdiction,kind,limit,statute,reviewed";
inline constexpr std::string_view kFederal = "US";

// The kinds of EXEMPTS.kind.
namespace kind {
inline constexpr char kPurchase = 'P';  // a purchase, rental, lease or financial transaction
inline constexpr char kInquiry = 'I';   // an inquiry or application
inline constexpr char kConsent = 'C';   // the person's express written agreement to be called
}  // namespace kind

bool isKind(char c);
// "established business relationship" (P and I) or "express written consent" (C).
std::string_view kindWords(char kind);

struct ExemptionRule {
    std::string jurisdiction;  // "US" or a state's two letters
    char kind = kind::kPurchase;
    enum class Limit { Months, UntilEnd, NotRecognised } limit = Limit::Months;
    int months = 0;
    std::string statute;
    store::Date reviewed;
    std::size_t line = 0;  // in the file, from 1
};

// How far an exemption reaches under a set of jurisdictions.
struct Reach {
    bool recognised = false;
    // The first day on which it is no longer in force; blank when nothing ends it.
    store::Date endsOn;
    // The rows that decided it (the federal row first), for a person to trace it.
    std::vector<const ExemptionRule*> rules;

    bool inForceOn(const store::Date& start, const store::Date& day) const {
        return recognised && day >= start && (endsOn.isBlank() || day < endsOn);
    }
    // The last day in force; blank when nothing ends it.
    store::Date lastDay() const;
};

class ExemptionRules {
  public:
    // The rules of a file's text; `name` names it in messages. A line that cannot be read
    // (another header, a count of values other than five, an unknown kind, a jurisdiction that is
    // not two letters, a limit that is no whole number of months from 1 to 240, "end" or
    // "none", a blank statute, a review date that is no MM/DD/YYYY date) or a jurisdiction and
    // kind given twice fails naming the file and the line. "#" lines and blank lines are skipped.
    static Result<ExemptionRules> parse(std::string_view text, std::string_view name);
    static Result<ExemptionRules> read(const std::filesystem::path& file);

    // The row of a jurisdiction (two letters, matched without regard to case) and kind.
    const ExemptionRule* find(std::string_view jurisdiction, char kind) const;
    const std::vector<ExemptionRule>& rules() const { return rules_; }
    // True when some row is a state's.
    bool hasStateRules() const;

    // The reach of an exemption of `kind` dated `start`, ending before `end` (blank: no end of
    // its own), under the federal rule and the rules of every state of `states`.
    Reach reach(char kind, const store::Date& start, const store::Date& end,
                std::span<const std::string> states) const;

  private:
    std::vector<ExemptionRule> rules_;
};

}  // namespace norvane::exemptions
