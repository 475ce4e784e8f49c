// The exemptions in a scrub: which flagged values become *EBR or *CONS, and which stay flagged.
#include "scrub/exemption_check.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <tuple>

#include "store/dbcbuilder.h"
#include "temp_dir.h"

namespace norvane::scrub {
namespace {

constexpr std::string_view kRules =
    "jurisdiction,kind,limit,statute,reviewed\n"
    "US,P,18,federal P,12/30/2026\n"
    "US,I,3,federal I,12/30/2026\n"
    "US,C,end,federal C,12/30/2026\n"
    "FL,P,6,a shorter limit,12/30/2026\n"
    "IN,P,none,not recognised,12/30/2026\n"
    "IN,I,none,not recognised,12/30/2026\n";

// A fixed day keeps the results independent of the clock. The dates in SetUp are chosen around it:
// a purchase of 1/15/2025 runs 18 months to 7/15/2026 and is in force, an inquiry of 1/1/2026
// ended on 4/1/2026.
const store::Date kDay{2026, 6, 1};

// National numbers in 212 (NY), 305 (FL) and 317 (IN), 305 also a no-sell zone only in the
// ACSTATS row of 786; a 212 number on Indiana's list; company list numbers in 212.
class ExemptionCheckTest : public ::testing::Test {
  protected:
    // Fills the tables through one session, closes it, and opens a second one from which the
    // lists, the exemptions and the check are built. A failed ASSERT here ends SetUp, and the test
    // body is then not run.
    void SetUp() override {
        ASSERT_TRUE(store::dbcbuilder(store::kCreateAll, "norvane", dir_ / "data").isOk());
        auto setup = std::move(*store::DataSession::open(dir_ / "data"));
        auto national = setup->useNational(store::OpenMode::Exclusive);
        // The last seven digits as integers, so 1 stands for 0000001. 0000008 and 0000009 are left
        // out of 212 on purpose: the first is on Indiana's list alone, the second on no list.
        std::vector<std::uint32_t> n212{1, 2, 3, 4, 5, 6, 7}, n305{1}, n317{1}, n786{1};
        ASSERT_TRUE((*national)->appendNumbers(212, n212).isOk());
        ASSERT_TRUE((*national)->appendNumbers(305, n305).isOk());
        ASSERT_TRUE((*national)->appendNumbers(317, n317).isOk());
        ASSERT_TRUE((*national)->appendNumbers(786, n786).isOk());
        auto stats = setup->useTable("ACSTATS");
        for (auto [ac, nosell] :
             {std::pair{"212", false}, {"305", false}, {"317", false}, {"786", true}})
            ASSERT_TRUE(
                (*stats)
                    ->append({std::string("NDNC"), std::string(ac), std::int64_t{1}, nosell})
                    .isOk());
        auto states = setup->useStates(store::OpenMode::Exclusive);
        // State lists take all ten digits. Both numbers lie in 212, an area given to New York
        // below, so it is the list a number is on, not its area code, that brings Indiana's rules
        // in.
        std::vector<std::uint64_t> indiana{2120000006, 2120000008};
        ASSERT_TRUE((*states)->appendNumbers("IN", indiana).isOk());
        // Codes with their names let a record's state be given either way, as " florida " is
        // below. California is left out here, and appears just as the state of area 415.
        auto statelist = setup->useTable("STATELIST");
        for (auto [code, name] :
             {std::pair{"NY", "New York"}, {"FL", "Florida"}, {"IN", "Indiana"}})
            ASSERT_TRUE((*statelist)->append({std::string(code), std::string(name)}).isOk());
        auto company = setup->useTable("COMPDATA");
        ASSERT_TRUE((*company)->append({std::string("212"), std::string("0000003")}).isOk());
        auto exempts = setup->useTable("EXEMPTS");
        // An empty end date leaves the length of the exemption to the rules; all the rows below
        // leave it empty.
        struct Row {
            const char* ac;
            const char* phone;
            const char* kind;
            store::Date date;
            store::Date end;
        };
        // The order matters: records are numbered from 1 as they are appended, and both the
        // deletion below and the record numbers expected in the last test count on these twelve
        // rows.
        for (const Row& row : {
                 Row{"212", "0000001", "P", {2025, 1, 15}, {}},  // in force
                 Row{"212", "0000002", "C", {2020, 1, 1}, {}},   // consent
                 Row{"212", "0000003", "P", {2026, 1, 1}, {}},   // on the company list
                 Row{"212", "0000004", "P", {2026, 1, 1}, {}},   // deleted below
                 Row{"212", "0000005", "I", {2026, 1, 1}, {}},   // an inquiry past 3 months
                 Row{"212", "0000006", "P", {2026, 1, 1}, {}},   // on Indiana's list
                 Row{"212", "0000008", "P", {2026, 1, 1}, {}},   // Indiana's list alone
                 Row{"212", "0000007", "P", {2025, 1, 1}, {}},   // record state decides
                 Row{"305", "0000001", "P", {2025, 10, 1}, {}},  // Florida: 6 months
                 Row{"317", "0000001", "C", {2026, 1, 1}, {}},   // Indiana: consent counts
                 Row{"786", "0000001", "P", {2026, 1, 1}, {}},   // a no-sell zone
                 Row{"212", "0000009", "P", {2026, 1, 1}, {}},   // on no list at all
             })
            ASSERT_TRUE((*exempts)
                            ->append({std::string(row.ac), std::string(row.phone),
                                      std::string(row.kind), row.date, row.end})
                            .isOk());
        // Record 4 is the row of 212-000-0004. Its purchase would be in force on kDay, so the
        // deletion alone keeps that number flagged.
        ASSERT_TRUE((*exempts)->markDeleted(4).isOk());
        // The writing session is let go before the directory is opened again, so what follows
        // reads the stored tables and not the state of the session that wrote them.
        setup.reset();
        session_ = std::move(*store::DataSession::open(dir_ / "data"));
        lists_ = std::move(*ClassificationLists::open(*session_));
        auto rules = exemptions::ExemptionRules::parse(kRules, "rules");
        ASSERT_TRUE(rules.isOk()) << rules.status().message();
        // The area table ties an area code to the states whose rules apply to its numbers. New
        // York has no row in kRules, so 212 follows the federal limits; 305 and 786 get Florida's
        // 6 months for a purchase.
        exemptions::ExemptionLimits limits{std::move(*rules), {}};
        limits.areas.add(212, "NY");
        limits.areas.add(305, "FL");
        limits.areas.add(317, "IN");
        limits.areas.add(786, "FL");
        limits.areas.add(415, "CA");  // a state without a list of its own
        auto set = exemptions::ExemptionSet::load(*session_);
        ASSERT_TRUE(set.isOk()) << set.status().message();
        // The set and the limits are moved into the check and must not be used afterwards. The day
        // is fixed at opening, so one check answers for one day.
        auto check = ExemptionCheck::open(*session_, std::move(*set), std::move(limits), kDay);
        ASSERT_TRUE(check.isOk()) << check.status().message();
        check_ = std::move(*check);
    }

    // Members are destroyed in reverse order: the check goes first, then the lists and the
    // session, and the directory that holds their files last. Keep this order when adding a
    // member.
    testing::TempDir dir_;
    std::unique_ptr<store::DataSession> session_;
    std::unique_ptr<ClassificationLists> lists_;
    std::unique_ptr<ExemptionCheck> check_;
};

// Classifies each value first and then lets apply() change the code, the order a scrub needs,
// since the exemption step works on a result that already says which list flagged the number.
TEST_F(ExemptionCheckTest, AFlaggedNumberWithAnExemptionInForceMayBeCalled) {
    struct Case {
        const char* value;
        const char* recordState;
        std::string_view code;
        const char* what;
    };
    // 2120000007 shows how the record's state joins in. Its purchase of 1/1/2025 lasts until
    // 7/1/2026 under the federal 18 months, but just until 7/1/2025 under Florida's 6. With no
    // state, NY or CA it is exempt on kDay; with FL, or with a state that cannot be resolved, it
    // stays flagged. 2120000006 stays flagged although its purchase is in force federally, because
    // it is also on Indiana's list and Indiana recognises no purchase.
    for (const Case& c : {
             Case{"2120000001", "", code::kBusinessRelationship, "purchase in force"},
             Case{"1 (212) 000-0001", "", code::kBusinessRelationship, "any written form"},
             Case{"2120000002", "", code::kConsent, "consent without an end"},
             Case{"2120000003", "", code::kCompany, "company list over exemption"},
             Case{"2120000004", "", code::kNational, "a deleted exemption"},
             Case{"2120000005", "", code::kNational, "inquiry past its 3 months"},
             Case{"2120000006", "", code::kNational,
                  "exempt from the national list, on Indiana's list"},
             Case{"2120000008", "", code::kState, "Indiana's list, which does not recognise it"},
             Case{"2120000007", "", code::kBusinessRelationship, "NY follows the federal rule"},
             Case{"2120000007", "FL", code::kNational, "the record's state is stricter"},
             Case{"2120000007", " florida ", code::kNational, "the state by its name"},
             Case{"2120000007", "NY", code::kBusinessRelationship, "the record's state agrees"},
             Case{"2120000007", "XX", code::kNational, "a state nobody knows"},
             Case{"2120000007", "ca", code::kBusinessRelationship, "a state without a list"},
             Case{"3050000001", "", code::kNational, "Florida's 6 months are over"},
             Case{"3170000001", "", code::kConsent, "Indiana's consent"},
             Case{"7860000001", "", code::kNoSellZone, "no-sell zone unchanged"},
             Case{"2120000009", "", code::kCallable, "callable anyway"},
         }) {
        std::string_view value = c.value;
        std::string_view state = c.recordState;
        PhoneResult result = classifyphone(value, *lists_);
        // apply() takes parallel spans of values, results and record states, here one element
        // long, and rewrites the result's code in place. The same lists that classified the value
        // are passed again.
        check_->apply(std::span(&value, 1), std::span(&result, 1), std::span(&state, 1), *lists_);
        EXPECT_EQ(result.code, c.code) << c.what;
    }
}

// Looks numbers up directly, without classifying them. The purchase of 1/15/2025 reaches its limit
// on 7/15/2026, and the text names the day before, the last one on which the number may be called.
// A deleted record gives no answer.
TEST_F(ExemptionCheckTest, TheLookUpTellsUntilWhen) {
    auto found = check_->find(2120000001);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(exemptions::exemptText(*found),
              "Exempt until 07/14/2026: established business relationship");
    auto consent = check_->find(2120000002);
    ASSERT_TRUE(consent.has_value());
    EXPECT_EQ(exemptions::exemptText(*consent), "Exempt with no end date: express written consent");
    EXPECT_FALSE(check_->find(2120000004).has_value());
}

// The scrub judges each number from a table made once for the day; it must draw every line where
// the rules draw it, at the month's end and across a leap day as well.
TEST_F(ExemptionCheckTest, TheScrubsTableDrawsTheLimitsWhereTheRulesDo) {
    // Made-up states, each with one row, keep the cases apart: SH shortens a purchase, NR refuses
    // it, and CX limits a consent that would otherwise last until its end date.
    constexpr std::string_view kStateRules =
        "jurisdiction,kind,limit,statute,reviewed\n"
        "US,P,18,federal P,12/30/2026\n"
        "US,I,3,federal I,12/30/2026\n"
        "US,C,end,federal C,12/30/2026\n"
        "SH,P,6,shorter,12/30/2026\n"
        "NR,P,none,none,12/30/2026\n"
        "CX,C,12,consent 12,12/30/2026\n";
    // All the states in areaStates are given to area 212, the area of the number judged, and day
    // takes the place of kDay.
    struct Case {
        const char* what;
        char kind;
        store::Date start, end;
        std::vector<std::string> areaStates;
        store::Date day;
        std::string_view code;
    };
    const store::Date jan15{2025, 1, 15};
    const std::string_view ebr = code::kBusinessRelationship, cons = code::kConsent,
                           listed = code::kNational;
    // The start date counts and the limit date does not: from 1/15/2025, 18 months cover 7/14/2026
    // but not 7/15/2026. Where the month reached is too short, its last day is the limit:
    // 8/31/2026 gives 2/29/2028, and 1/31/2026 plus 3 months gives 4/30/2026. An end date that
    // comes before the limit wins, and of several states the strictest decides.
    for (const Case& c : std::vector<Case>{
             {"the day before its date", 'P', jan15, {}, {}, {2025, 1, 14}, listed},
             {"on its date", 'P', jan15, {}, {}, jan15, ebr},
             {"18 months less a day", 'P', jan15, {}, {}, {2026, 7, 14}, ebr},
             {"18 months to the day", 'P', jan15, {}, {}, {2026, 7, 15}, listed},
             {"31 Aug + 18 months: the leap day", 'P', {2026, 8, 31}, {}, {}, {2028, 2, 28}, ebr},
             {"31 Aug + 18 months: after it", 'P', {2026, 8, 31}, {}, {}, {2028, 2, 29}, listed},
             {"inquiry 31 Jan, 29 Apr", 'I', {2026, 1, 31}, {}, {}, {2026, 4, 29}, ebr},
             {"inquiry 31 Jan, 30 Apr", 'I', {2026, 1, 31}, {}, {}, {2026, 4, 30}, listed},
             {"consent without an end", 'C', jan15, {}, {}, {2045, 1, 1}, cons},
             {"consent before its end", 'C', jan15, {2025, 6, 1}, {}, {2025, 5, 31}, cons},
             {"consent on its end date", 'C', jan15, {2025, 6, 1}, {}, {2025, 6, 1}, listed},
             {"an end date before the limit", 'P', jan15, {2025, 3, 1}, {}, {2025, 3, 1}, listed},
             {"a shorter state, inside", 'P', jan15, {}, {"SH"}, {2025, 7, 14}, ebr},
             {"a shorter state, past it", 'P', jan15, {}, {"SH"}, {2025, 7, 15}, listed},
             {"not recognised", 'P', jan15, {}, {"NR"}, {2025, 1, 16}, listed},
             {"one of two states refuses", 'P', jan15, {}, {"SH", "NR"}, {2025, 1, 16}, listed},
             {"a state's consent limit", 'C', jan15, {}, {"CX"}, {2026, 1, 15}, listed},
             {"another kind's state row", 'I', jan15, {}, {"SH"}, {2025, 4, 14}, ebr},
         }) {
        // Parsed again for each case, because the rules are moved into the limits and the limits
        // into the check.
        auto rules = exemptions::ExemptionRules::parse(kStateRules, "rules");
        ASSERT_TRUE(rules.isOk()) << rules.status().message();
        exemptions::ExemptionLimits limits{std::move(*rules), {}};
        for (const std::string& state : c.areaStates) limits.areas.add(212, state);
        // The set is built from a single exemption in memory, so the EXEMPTS rows of the fixture
        // play no part. The lists still come from the fixture, where 2120000001 is on the national
        // list; that is the code left standing when the exemption is not in force.
        auto check = ExemptionCheck::open(
            *session_, exemptions::ExemptionSet::of({{2120000001, c.kind, c.start, c.end, 1}}),
            std::move(limits), c.day);
        ASSERT_TRUE(check.isOk()) << check.status().message();
        std::string_view value = "2120000001";
        PhoneResult result = classifyphone(value, *lists_);
        (*check)->apply(std::span(&value, 1), std::span(&result, 1), {}, *lists_);
        EXPECT_EQ(result.code, c.code) << c.what;
        // The look-up judges the same number the same way.
        EXPECT_EQ((*check)->find(2120000001).has_value(), c.code != listed) << c.what;
    }
}

// Of a number's several exemptions a consent counts first, whichever record comes first; one
// out of force leaves the other in force.
TEST_F(ExemptionCheckTest, OfSeveralExemptionsOfANumberAnyInForceCounts) {
    // One parse serves all the cases here, since the limits below are given a copy of the rules.
    // The area table stays empty, so the federal rows decide.
    auto rules = exemptions::ExemptionRules::parse(kRules, "rules");
    ASSERT_TRUE(rules.isOk());
    struct Case {
        const char* what;
        std::vector<exemptions::Exemption> exemptions;
        std::string_view code;
    };
    const std::uint64_t n = 2120000001;
    // On kDay the consent that ended on 2/1/2026 is over, while the purchase of 1/1/2026 runs
    // until 7/1/2027. The inquiry of 5/1/2026 runs until 8/1/2026, long after the purchase of 2020
    // ended. The first two cases swap the records to show that their order does not choose the
    // code.
    for (const Case& c : std::vector<Case>{
             {"purchase, then consent",
              {{n, 'P', {2026, 1, 1}, {}, 1}, {n, 'C', {2026, 1, 1}, {}, 2}},
              code::kConsent},
             {"consent, then purchase",
              {{n, 'C', {2026, 1, 1}, {}, 1}, {n, 'P', {2026, 1, 1}, {}, 2}},
              code::kConsent},
             {"an ended consent, a purchase in force",
              {{n, 'C', {2026, 1, 1}, {2026, 2, 1}, 1}, {n, 'P', {2026, 1, 1}, {}, 2}},
              code::kBusinessRelationship},
             {"an old purchase, a new inquiry",
              {{n, 'P', {2020, 1, 1}, {}, 1}, {n, 'I', {2026, 5, 1}, {}, 2}},
              code::kBusinessRelationship},
             {"both out of force",
              {{n, 'P', {2020, 1, 1}, {}, 1}, {n, 'I', {2026, 1, 1}, {}, 2}},
              code::kNational},
         }) {
        auto check = ExemptionCheck::open(*session_, exemptions::ExemptionSet::of(c.exemptions),
                                          exemptions::ExemptionLimits{*rules, {}}, kDay);
        ASSERT_TRUE(check.isOk());
        // Written with dashes, while the exemption holds the plain number: the two must still
        // meet.
        std::string_view value = "212-000-0001";
        PhoneResult result = classifyphone(value, *lists_);
        (*check)->apply(std::span(&value, 1), std::span(&result, 1), {}, *lists_);
        EXPECT_EQ(result.code, c.code) << c.what;
    }
}

// The scrub reads EXEMPTS in parts at once: the parts together are the table, in the order one
// reading gives, whatever falls on a part's edge.
TEST_F(ExemptionCheckTest, TheTableReadInPartsIsTheTableReadWhole) {
    {
        // The fixture's twelve records come first, so step i of the loop below makes record 13 +
        // i. The loop repeats seven phone numbers over two area codes, with both kinds mixed.
        auto exempts = session_->useTable("EXEMPTS");
        ASSERT_TRUE(exempts.isOk());
        // Numbers repeated far apart, so that one number's records lie in several parts.
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(
                (*exempts)
                    ->append({std::string(i % 3 == 0 ? "305" : "212"),
                              fmt::format("{:07}", 100 + i % 7), std::string(i % 2 ? "P" : "C"),
                              store::Date{2026, 1, 1 + i % 28}})
                    .isOk());
        // Record 20 comes from i = 7 and is one of several for 2120000100, so a deleted record
        // lies among live ones of the same number.
        ASSERT_TRUE((*exempts)->markDeleted(20).isOk());
        ASSERT_TRUE((*exempts)
                        ->append({std::string("21"), std::string("5550000"), std::string("P"),
                                  store::Date{2026, 1, 1}})
                        .isOk());  // never in force: left out of both
    }
    auto whole = exemptions::ExemptionSet::load(*session_);
    ASSERT_TRUE(whole.isOk()) << whole.status().message();
    // Compares all that an exemption carries, the record number included, so that two records
    // alike in everything else cannot change places unnoticed.
    auto key = [](const exemptions::Exemption& e) {
        return std::tuple(e.number, e.kind, e.date, e.end, e.recno);
    };
    // One part is the plain case; the other counts move the edges to different records, so that
    // the repeated numbers are split in different ways.
    for (int parts : {1, 2, 3, 4, 7}) {
        auto inParts =
            exemptions::ExemptionSet::loadInParts(session_->address(), dir_ / "data", parts, 5);
        ASSERT_TRUE(inParts.isOk()) << inParts.status().message();
        // Must stop the test on a difference, because the loop below indexes the parts' result by
        // the size of the whole.
        ASSERT_EQ(inParts->size(), whole->size()) << parts;
        for (std::size_t i = 0; i < whole->size(); ++i)
            EXPECT_EQ(key(inParts->all()[i]), key(whole->all()[i])) << parts << " parts, " << i;
        EXPECT_EQ(inParts->find(2120000101).size(), whole->find(2120000101).size());
    }
    // 0000101 needs i % 7 == 1, which gives i = 1, 8, 15, 22, 29 and 36. Of these 15 and 36 divide
    // by 3 and go to area 305, leaving 1, 8, 22 and 29, that is records 14, 21, 35 and 42.
    EXPECT_EQ(whole->find(2120000101).size(), 4u);  // records 14, 21, 35 and 42
    EXPECT_TRUE(whole->find(2120000004).empty());   // the deleted record of the fixture
}

}  // namespace
}  // namespace norvane::scrub
