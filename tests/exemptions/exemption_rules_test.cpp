#include "exemptions/exemption_rules.h"

#include <gtest/gtest.h>

#include "exemptions/area_states.h"
#include "exemptions/calendar.h"
#include "temp_dir.h"

namespace norvane::exemptions {
namespace {

store::Date d(int y, int m, int day) {
    return {y, m, day};
}

TEST(ExemptionCalendar, AMonthWithoutTheDayEndsOnItsLastDay) {
    struct Case {
        store::Date from;
        int months;
        store::Date to;
    };
    for (const Case& c : {
             Case{d(2026, 1, 31), 3, d(2026, 4, 30)},
             Case{d(2026, 1, 31), 1, d(2026, 2, 28)},
             Case{d(2028, 1, 31), 1, d(2028, 2, 29)},  // a leap year
             Case{d(2026, 3, 15), 18, d(2027, 9, 15)},
             Case{d(2026, 8, 31), 18, d(2028, 2, 29)},
             Case{d(2026, 11, 30), 3, d(2027, 2, 28)},  // across the year's end
             Case{d(2026, 12, 31), 12, d(2027, 12, 31)},
             Case{d(2026, 5, 31), -3, d(2026, 2, 28)},
             Case{{}, 3, {}},
         }) {
        EXPECT_EQ(addMonths(c.from, c.months), c.to)
            << store::formatDate(c.from) << " + " << c.months;
    }
    EXPECT_EQ(addDays(d(2026, 12, 31), 1), d(2027, 1, 1));
    EXPECT_EQ(addDays(d(2028, 3, 1), -1), d(2028, 2, 29));
}

constexpr std::string_view kRules =
    "# a comment\n"
    "jurisdiction,kind,limit,statute,reviewed\n"
    "US,P,18,federal P,12/30/2026\n"
    "US,I,3,federal I,12/30/2026\n"
    "US,C,end,federal C,12/30/2026\n"
    "\n"
    "SH,P,6,shorter,12/30/2026\n"  // a state with a shorter limit
    "NR,P,none,none,12/30/2026\n"  // a state that does not recognise it
    "NR,I,none,none,12/30/2026\n"
    "CX,C,12,consent 12,12/30/2026\n";

ExemptionRules rules() {
    auto parsed = ExemptionRules::parse(kRules, "rules");
    EXPECT_TRUE(parsed.isOk()) << parsed.status().message();
    return std::move(*parsed);
}

TEST(ExemptionRules, InForceFromItsDateToBeforeItsDatePlusTheStrictestLimit) {
    const ExemptionRules r = rules();
    struct Case {
        const char* what;
        char kind;
        store::Date start, end;
        std::vector<std::string> states;
        store::Date day;
        bool inForce;
    };
    const store::Date jan15 = d(2025, 1, 15);
    for (const Case& c : std::vector<Case>{
             {"the day before its date", 'P', jan15, {}, {}, d(2025, 1, 14), false},
             {"on its date", 'P', jan15, {}, {}, jan15, true},
             {"18 months less a day", 'P', jan15, {}, {}, d(2026, 7, 14), true},
             {"18 months to the day", 'P', jan15, {}, {}, d(2026, 7, 15), false},
             {"18 months and a day", 'P', jan15, {}, {}, d(2026, 7, 16), false},
             {"inquiry 31 Jan, 29 Apr", 'I', d(2026, 1, 31), {}, {}, d(2026, 4, 29), true},
             {"inquiry 31 Jan, 30 Apr", 'I', d(2026, 1, 31), {}, {}, d(2026, 4, 30), false},
             {"consent without an end", 'C', jan15, {}, {}, d(2045, 1, 1), true},
             {"consent before its end", 'C', jan15, d(2025, 6, 1), {}, d(2025, 5, 31), true},
             {"consent on its end date", 'C', jan15, d(2025, 6, 1), {}, d(2025, 6, 1), false},
             {"an end date before the limit", 'P', jan15, d(2025, 3, 1), {}, d(2025, 3, 1), false},
             {"a shorter state, inside", 'P', jan15, {}, {"SH"}, d(2025, 7, 14), true},
             {"a shorter state, past it", 'P', jan15, {}, {"SH"}, d(2025, 7, 15), false},
             {"a state without rows", 'P', jan15, {}, {"ZZ"}, d(2026, 7, 14), true},
             {"not recognised", 'P', jan15, {}, {"NR"}, d(2025, 1, 16), false},
             {"one of two states refuses", 'P', jan15, {}, {"SH", "NR"}, d(2025, 1, 16), false},
             {"a state's consent limit", 'C', jan15, {}, {"CX"}, d(2026, 1, 15), false},
             {"another kind's state row", 'I', jan15, {}, {"SH"}, d(2025, 4, 14), true},
             {"no date", 'P', {}, {}, {}, d(2025, 1, 16), false},
         }) {
        const Reach reach = r.reach(c.kind, c.start, c.end, c.states);
        EXPECT_EQ(reach.inForceOn(c.start, c.day), c.inForce) << c.what;
    }
    EXPECT_EQ(r.reach('P', jan15, {}, {}).lastDay(), d(2026, 7, 14));
    EXPECT_TRUE(r.reach('C', jan15, {}, {}).lastDay().isBlank());
    // The rows that decided it, federal first, for a person to trace.
    const std::vector<std::string> shorter{"SH"};
    const Reach traced = r.reach('P', jan15, {}, shorter);
    ASSERT_EQ(traced.rules.size(), 2u);
    EXPECT_EQ(traced.rules[0]->statute, "federal P");
    EXPECT_EQ(traced.rules[1]->statute, "shorter");
}

TEST(ExemptionRules, AKindWithoutAFederalRowIsNeverInForce) {
    auto parsed = ExemptionRules::parse(
        "jurisdiction,kind,limit,statute,reviewed\nUS,P,18,f,12/30/2026\n", "rules");
    ASSERT_TRUE(parsed.isOk());
    EXPECT_FALSE(parsed->reach('C', d(2025, 1, 1), {}, {}).recognised);
    EXPECT_FALSE(parsed->hasStateRules());
}

TEST(ExemptionRules, ALineThatCannotBeReadIsNamed) {
    const std::string header = "jurisdiction,kind,limit,statute,reviewed\n";
    struct Case {
        std::string text;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {"state,kind,limit\n", "line 1: the header line"},
             {header + "US,P,18,x\n", "line 2: a row holds five values"},
             {header + "USA,P,18,x,12/30/2026\n", "line 2: the jurisdiction"},
             {header + "US,X,18,x,12/30/2026\n", "line 2: the kind"},
             {header + "US,P,0,x,12/30/2026\n", "line 2: the limit"},
             {header + "US,P,18m,x,12/30/2026\n", "line 2: the limit"},
             {header + "US,P,18,,12/30/2026\n", "line 2: the statute"},
             {header + "US,P,18,x,2026-12-30\n", "line 2: the review date"},
             {header + "US,P,18,x,12/30/2026\nus,p,12,y,12/30/2026\n",
              "line 3: US P is given twice"},
             {"# nothing\n", "holds no header line"},
         }) {
        auto parsed = ExemptionRules::parse(c.text, "rules.csv");
        ASSERT_FALSE(parsed.isOk()) << c.text;
        EXPECT_NE(parsed.status().message().find(c.message), std::string::npos)
            << parsed.status().message();
    }
}

TEST(ExemptionRules, TheShippedFileHoldsTheFederalLimits) {
    auto shipped = ExemptionRules::read(testing::sourceDir() / "resources" / kRulesFile);
    ASSERT_TRUE(shipped.isOk()) << shipped.status().message();
    for (auto [kind, months] : {std::pair{'P', 18}, {'I', 3}}) {
        const ExemptionRule* rule = shipped->find(kFederal, kind);
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->months, months);
    }
    ASSERT_NE(shipped->find(kFederal, 'C'), nullptr);
    EXPECT_EQ(shipped->find(kFederal, 'C')->limit, ExemptionRule::Limit::UntilEnd);
    for (const ExemptionRule& rule : shipped->rules()) EXPECT_FALSE(rule.statute.empty());
}

TEST(AreaStates, AnAreaCodeTakesTheStatesOfEveryLineOfItsPrefix) {
    auto table = AreaStates::parse(
        "# comment\nprefix,country,states,zones\n201,US,NJ,America/New_York\n"
        "2082,US,ID,America/Boise\n2083,US,ID/WA,America/Los_Angeles\n204,CA,MB,America/Winnipeg\n"
        "800,US,,America/New_York\n",
        "zones");
    ASSERT_TRUE(table.isOk()) << table.status().message();
    EXPECT_EQ(std::vector<std::string>(table->states(201).begin(), table->states(201).end()),
              std::vector<std::string>{"NJ"});
    EXPECT_EQ(std::vector<std::string>(table->states(208).begin(), table->states(208).end()),
              (std::vector<std::string>{"ID", "WA"}));
    EXPECT_TRUE(table->states(800).empty());
    EXPECT_TRUE(table->states(999).empty());
    auto bad = AreaStates::parse("prefix,country,states,zones\n20,US,NJ,x\n", "zones");
    ASSERT_FALSE(bad.isOk());
    EXPECT_NE(bad.status().message().find("zones, line 2"), std::string::npos);
}

TEST(AreaStates, TheCallingHoursTableGivesTheAreaCodesStates) {
    auto shipped = AreaStates::read(testing::sourceDir() / "resources" / kAreaStatesFile);
    ASSERT_TRUE(shipped.isOk()) << shipped.status().message();
    for (auto [areacode, state] : {std::pair{212, "NY"}, {305, "FL"}, {317, "IN"}, {907, "AK"}}) {
        auto states = shipped->states(areacode);
        EXPECT_EQ(std::vector<std::string>(states.begin(), states.end()),
                  std::vector<std::string>{state})
            << areacode;
    }
}

}  // namespace
}  // namespace norvane::exemptions
