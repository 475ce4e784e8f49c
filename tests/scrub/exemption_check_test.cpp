// The exemptions in a scrub: which flagged values become *EBR or *CONS, and which stay flagged.
#include "scrub/exemption_check.h"

#include <gtest/gtest.h>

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

const store::Date kDay{2026, 6, 1};

// National numbers in 212 (NY), 305 (FL) and 317 (IN), 305 also a no-sell zone only in the
// ACSTATS row of 786; a 212 number on Indiana's list; company list numbers in 212.
class ExemptionCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(store::dbcbuilder(store::kCreateAll, "norvane", dir_ / "data").isOk());
        auto setup = std::move(*store::DataSession::open(dir_ / "data"));
        auto national = setup->useNational(store::OpenMode::Exclusive);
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
        std::vector<std::uint64_t> indiana{2120000006, 2120000008};
        ASSERT_TRUE((*states)->appendNumbers("IN", indiana).isOk());
        auto statelist = setup->useTable("STATELIST");
        for (auto [code, name] :
             {std::pair{"NY", "New York"}, {"FL", "Florida"}, {"IN", "Indiana"}})
            ASSERT_TRUE((*statelist)->append({std::string(code), std::string(name)}).isOk());
        auto company = setup->useTable("COMPDATA");
        ASSERT_TRUE((*company)->append({std::string("212"), std::string("0000003")}).isOk());
        auto exempts = setup->useTable("EXEMPTS");
        struct Row {
            const char* ac;
            const char* phone;
            const char* kind;
            store::Date date;
            store::Date end;
        };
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
        ASSERT_TRUE((*exempts)->markDeleted(4).isOk());
        setup.reset();
        session_ = std::move(*store::DataSession::open(dir_ / "data"));
        lists_ = std::move(*ClassificationLists::open(*session_));
        auto rules = exemptions::ExemptionRules::parse(kRules, "rules");
        ASSERT_TRUE(rules.isOk()) << rules.status().message();
        exemptions::ExemptionLimits limits{std::move(*rules), {}};
        limits.areas.add(212, "NY");
        limits.areas.add(305, "FL");
        limits.areas.add(317, "IN");
        limits.areas.add(786, "FL");
        auto set = exemptions::ExemptionSet::load(*session_);
        ASSERT_TRUE(set.isOk()) << set.status().message();
        auto check = ExemptionCheck::open(*session_, std::move(*set), std::move(limits), kDay);
        ASSERT_TRUE(check.isOk()) << check.status().message();
        check_ = std::move(*check);
    }

    testing::TempDir dir_;
    std::unique_ptr<store::DataSession> session_;
    std::unique_ptr<ClassificationLists> lists_;
    std::unique_ptr<ExemptionCheck> check_;
};

TEST_F(ExemptionCheckTest, AFlaggedNumberWithAnExemptionInForceMayBeCalled) {
    struct Case {
        const char* value;
        const char* recordState;
        std::string_view code;
        const char* what;
    };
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
             Case{"3050000001", "", code::kNational, "Florida's 6 months are over"},
             Case{"3170000001", "", code::kConsent, "Indiana's consent"},
             Case{"7860000001", "", code::kNoSellZone, "no-sell zone unchanged"},
             Case{"2120000009", "", code::kCallable, "callable anyway"},
         }) {
        std::string_view value = c.value;
        std::string_view state = c.recordState;
        PhoneResult result = classifyphone(value, *lists_);
        check_->apply(std::span(&value, 1), std::span(&result, 1), std::span(&state, 1), *lists_);
        EXPECT_EQ(result.code, c.code) << c.what;
    }
}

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

}  // namespace
}  // namespace norvane::scrub
