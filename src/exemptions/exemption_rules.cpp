/*
 * Reads the table of exemption limits and works out how far an exemption reaches under it. Parsing
 * checks each row completely before storing it, and uses find to refuse a second row for the same
 * jurisdiction and kind, so later lookups have one answer. The reach calculation starts from the
 * federal row and lets state rows and the exemption's own end date shorten the result but not
 * lengthen it. The end it yields is the first day out of force, and lastDay turns that into the
 * last day in force.
 */
#include "exemptions/exemption_rules.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "exemptions/calendar.h"
#include "platform/text.h"

namespace norvane::exemptions {
namespace {

// Empty values are kept, so "a,,b" gives three and a trailing comma adds an empty one. There is no
// quoting: a comma inside a statute makes a sixth value and the row is refused.
std::vector<std::string_view> splitCommas(std::string_view line) {
    std::vector<std::string_view> values;
    for (;;) {
        const std::size_t comma = line.find(',');
        values.push_back(platform::trim(line.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        line.remove_prefix(comma + 1);
    }
    return values;
}

// The casts matter because isalpha is undefined for negative char values, which bytes outside
// ASCII can be.
bool isTwoLetters(std::string_view text) {
    return text.size() == 2 && std::isalpha(static_cast<unsigned char>(text[0])) &&
           std::isalpha(static_cast<unsigned char>(text[1]));
}

}  // namespace

bool isKind(char c) {
    return c == kind::kPurchase || c == kind::kInquiry || c == kind::kConsent;
}

std::string_view kindWords(char k) {
    return k == kind::kConsent ? "express written consent" : "established business relationship";
}

// The stored end is exclusive: an end of 1 March 2023 gives 28 February 2023. Blank means no end
// and stays blank.
store::Date Reach::lastDay() const {
    return endsOn.isBlank() ? endsOn : addDays(endsOn, -1);
}

Result<ExemptionRules> ExemptionRules::parse(std::string_view text, std::string_view name) {
    ExemptionRules rules;
    bool header = false;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        line = platform::trim(line);
        if (line.empty() || line.front() == '#') continue;
        auto fail = [&](std::string_view what) {
            return Status::invalid(fmt::format("{}, line {}: {}", name, number, what));
        };
        if (!header) {
            if (line != kRulesHeader)
                return fail(fmt::format("the header line must be \"{}\"", kRulesHeader));
            header = true;
            continue;
        }
        const auto values = splitCommas(line);
        if (values.size() != 5) return fail("a row holds five values separated by commas");
        ExemptionRule rule;
        rule.line = number;
        if (!isTwoLetters(values[0]))
            return fail("the jurisdiction is US or a state's two letters");
        rule.jurisdiction = platform::upper(values[0]);
        // The length is tested first, so the index [0] is valid even for an empty value.
        if (values[1].size() != 1 || !isKind(platform::upper(values[1][0])))
            return fail("the kind is P (purchase), I (inquiry) or C (consent)");
        rule.kind = platform::upper(values[1][0]);
        const std::string limit = platform::lower(values[2]);
        if (limit == "end") {
            rule.limit = ExemptionRule::Limit::UntilEnd;
        } else if (limit == "none") {
            rule.limit = ExemptionRule::Limit::NotRecognised;
        } else {
            auto [ptr, ec] =
                std::from_chars(limit.data(), limit.data() + limit.size(), rule.months);
            // The pointer check refuses trailing characters: "18x" converts to 18 but stops before
            // the x. A value too large for int is caught by the error code, and "-3" by the lower
            // bound.
            if (ec != std::errc{} || ptr != limit.data() + limit.size() || rule.months < 1 ||
                rule.months > 240)
                return fail("the limit is a number of months from 1 to 240, \"end\" or \"none\"");
        }
        rule.statute = std::string(values[3]);
        if (rule.statute.empty()) return fail("the statute is missing");
        auto reviewed = store::parseDate(values[4]);
        if (!reviewed || reviewed->isBlank()) return fail("the review date is a date MM/DD/YYYY");
        rule.reviewed = *reviewed;
        // Compares with the rows accepted so far, so the message names the line of the second one.
        if (rules.find(rule.jurisdiction, rule.kind))
            return fail(fmt::format("{} {} is given twice", rule.jurisdiction, rule.kind));
        rules.rules_.push_back(std::move(rule));
    }
    if (!header) return Status::invalid(fmt::format("{} holds no header line", name));
    return rules;
}

Result<ExemptionRules> ExemptionRules::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Status::io("The exemption rules " + file.string() + " cannot be read.");
    std::ostringstream whole;
    whole << in.rdbuf();
    return parse(whole.str(), file.string());
}

// The jurisdiction ignores case but the kind must be upper case, as the parser stores it. The
// pointer refers into this object's vector, so it must not outlive the object or a change of its
// rows.
const ExemptionRule* ExemptionRules::find(std::string_view jurisdiction, char k) const {
    for (const ExemptionRule& rule : rules_)
        if (rule.kind == k && platform::equalsNoCase(rule.jurisdiction, jurisdiction)) return &rule;
    return nullptr;
}

bool ExemptionRules::hasStateRules() const {
    for (const ExemptionRule& rule : rules_)
        if (rule.jurisdiction != kFederal) return true;
    return false;
}

Reach ExemptionRules::reach(char k, const store::Date& start, const store::Date& end,
                            std::span<const std::string> states) const {
    Reach reach;
    const ExemptionRule* federal = find(kFederal, k);
    // The default Reach is not recognised, so inForceOn answers false for each day.
    if (!federal || start.isBlank()) return reach;
    reach.recognised = true;
    auto apply = [&](const ExemptionRule& rule) {
        reach.rules.push_back(&rule);
        // Later rows still run and are recorded, but none of them sets the flag back to true, so
        // the order of the states does not matter.
        if (rule.limit == ExemptionRule::Limit::NotRecognised) {
            reach.recognised = false;
        } else if (rule.limit == ExemptionRule::Limit::Months) {
            const store::Date limit = addMonths(start, rule.months);
            // The earliest end wins. From 15 January 2024, 18 federal months give 15 July 2025,
            // and a state's 6 months then pull it back to 15 July 2024.
            if (reach.endsOn.isBlank() || limit < reach.endsOn) reach.endsOn = limit;
        }
    };
    apply(*federal);
    // A state without a row adds nothing. The comparison with the federal row keeps it from being
    // listed twice if "US" is among the states.
    for (const std::string& state : states)
        if (const ExemptionRule* rule = find(state, k); rule && rule != federal) apply(*rule);
    // The exemption's own end is exclusive as well, so both kinds of end can be compared directly.
    // An "end" rule sets no date, which leaves this as its only limit.
    if (!end.isBlank() && (reach.endsOn.isBlank() || end < reach.endsOn)) reach.endsOn = end;
    return reach;
}

}  // namespace norvane::exemptions
