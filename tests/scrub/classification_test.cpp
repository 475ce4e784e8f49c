#include "scrub/classification.h"

#include <gtest/gtest.h>

#include "store/dbcbuilder.h"
#include "temp_dir.h"

namespace norvane::scrub {
namespace {

// A database with national numbers in 212 and 305 (305 a no-sell zone), 718 only on the state
// and company lists (and marked no-sell), and 212 numbers on the state and company lists too.
class ClassificationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(store::dbcbuilder(store::kCreateAll, "norvane", dir_ / "data").isOk());
        auto setup = std::move(*store::DataSession::open(dir_ / "data"));
        auto national = setup->useNational(store::OpenMode::Exclusive);
        std::vector<std::uint32_t> n212{5551234, 123, 5550001}, n305{5551234}, n416{42};
        ASSERT_TRUE((*national)->appendNumbers(212, n212).isOk());
        ASSERT_TRUE((*national)->appendNumbers(305, n305).isOk());
        ASSERT_TRUE((*national)->appendNumbers(416, n416).isOk());
        ASSERT_TRUE((*national)->deleteArea(416).isOk());  // only deleted numbers left
        auto stats = setup->useTable("ACSTATS");
        ASSERT_TRUE((*stats)
                        ->append({std::string("NDNC"), std::string("305"), std::int64_t{1}, true})
                        .isOk());
        ASSERT_TRUE((*stats)
                        ->append({std::string("NDNC"), std::string("212"), std::int64_t{3}, false})
                        .isOk());
        // A no-sell zone without national numbers: the missing data settles the code first.
        ASSERT_TRUE((*stats)
                        ->append({std::string("NDNC"), std::string("718"), std::int64_t{0}, true})
                        .isOk());
        // Another list type's flag is not the national no-sell flag.
        ASSERT_TRUE((*stats)
                        ->append({std::string("XDNC"), std::string("212"), std::int64_t{0}, true})
                        .isOk());
        auto state = setup->use("STATEDNC");
        for (auto [ac, ph] : {std::pair{"212", "5550001"}, {"212", "5552222"}, {"718", "5553333"}})
            ASSERT_TRUE(
                (*state)->append({std::string("NY"), std::string(ac), std::string(ph)}).isOk());
        auto company = setup->useTable("COMPDATA");
        for (auto [ac, ph] : {std::pair{"212", "5552222"}, {"212", "5554444"}, {"718", "5554444"}})
            ASSERT_TRUE((*company)->append({std::string(ac), std::string(ph)}).isOk());
        ASSERT_TRUE((*company)->append({std::string("212"), std::string("5559999")}).isOk());
        ASSERT_TRUE((*company)->markDeleted(4).isOk());
        setup.reset();
        session_ = std::move(*store::DataSession::open(dir_ / "data"));
        lists_ = std::move(*ClassificationLists::open(*session_));
    }

    testing::TempDir dir_;
    std::unique_ptr<store::DataSession> session_;
    std::unique_ptr<ClassificationLists> lists_;
};

TEST_F(ClassificationTest, ValuesGetTheCodeOfTheirFormAndOfTheFirstListThatHoldsThem) {
    struct Case {
        const char* value;
        std::string_view code;
        bool blank;
    };
    for (const Case& c : {
             Case{"(212) 555-1234", code::kNational, false},
             Case{"212.555.1234", code::kNational, false},
             Case{"1-212-555-1234", code::kNational, false},
             Case{"   2125551234", code::kNational, false},
             Case{"212-000-0123", code::kNational, false},
             Case{"555-1234", code::kIncomplete, false},
             Case{"5", code::kIncomplete, false},
             Case{"21255512345", code::kUnknown, false},
             Case{"121255512345", code::kUnknown, false},  // a leading 1 only before ten digits
             Case{"+44 20 7946 0958", code::kUnknown, false},
             Case{"N/A", code::kCallable, true},
             Case{"none", code::kCallable, true},
             Case{"", code::kCallable, false},
             Case{"    ", code::kCallable, false},
             Case{"2125550001", code::kNational, false},  // national beats state
             Case{"2125552222", code::kState, false},     // state beats company
             Case{"2125554444", code::kCompany, false},
             Case{"2125559999", code::kCallable, false},  // deleted company number
             Case{"2125550000", code::kCallable, false},
             Case{"3055551234", code::kNoSellZone, false},  // no-sell beats national
             Case{"3059999999", code::kNoSellZone, false},
             Case{"7185553333", code::kInvalidArea, false},  // lists and no-sell not searched
             Case{"17185554444", code::kInvalidArea, false},
             Case{"4160000042", code::kInvalidArea, false},  // only deleted numbers
         }) {
        PhoneResult result = classifyphone(c.value, *lists_);
        EXPECT_EQ(result.code, c.code) << c.value;
        EXPECT_EQ(result.blank, c.blank) << c.value;
    }
}

TEST_F(ClassificationTest, AValueCostsAtMostFiveProbes) {
    for (const char* value : {"2125559999", "2125554444", "7185553333", "3055551234", "555"}) {
        std::uint64_t before = lists_->probes();
        (void)classifyphone(value, *lists_);
        EXPECT_LE(lists_->probes() - before, 5u) << value;
    }
    std::uint64_t before = lists_->probes();
    (void)classifyphone("2125559999", *lists_);
    EXPECT_EQ(lists_->probes() - before, 5u);
}

TEST(ClassificationWithoutNationalData, EveryTenDigitNumberIsInvalidArea) {
    testing::TempDir dir;
    ASSERT_TRUE(store::dbcbuilder(store::kCreateAll, "norvane", dir / "data").isOk());
    auto session = std::move(*store::DataSession::open(dir / "data"));
    auto lists = std::move(*ClassificationLists::open(*session));
    EXPECT_EQ(classifyphone("2125551234", *lists).code, code::kInvalidArea);
    EXPECT_EQ(classifyphone("1 212 555 1234", *lists).code, code::kInvalidArea);
    EXPECT_EQ(classifyphone("212555123", *lists).code, code::kIncomplete);
}

TEST_F(ClassificationTest, DolookupComparesWholeKeys) {
    auto national = session_->use("DNCDATA");
    EXPECT_TRUE(*dolookup("2125551234", **national, "areaphone"));
    EXPECT_FALSE(*dolookup("212555123", **national, "areaphone"));
    EXPECT_TRUE(*dolookup("212", **national, "areacode"));
    auto company = session_->use("COMPDATA");
    EXPECT_TRUE(*dolookup("7185554444", **company, "areaphone"));
    EXPECT_FALSE(*dolookup("718555444", **company, "areaphone"));
    EXPECT_FALSE(*dolookup("2125559999", **company, "areaphone"));
    EXPECT_TRUE(*dolookup("2125559999", **company, "areaphone", true));
}

IsPhoneAnswer isphoneOf(std::vector<std::string_view> values) {
    WorkTable table("importfile", {{"FIELD1", 100}});
    for (std::string_view v : values) table.appendRow(std::span<const std::string_view>(&v, 1));
    return isphone(&table, "FIELD1");
}

TEST(IsPhone, AveragesTheDigitsOfUpToTheFirst101NonBlankValues) {
    EXPECT_EQ(isphone(nullptr, "FIELD1"), IsPhoneAnswer{kNoFileOpen});
    WorkTable zips("importfile", {{"FIELD1", 100}});
    for (std::string_view v : {"10001", "", "90210", "33101"})
        zips.appendRow(std::span<const std::string_view>(&v, 1));
    EXPECT_EQ(isphone(&zips, "PHONE"), IsPhoneAnswer{kNoValidField});
    EXPECT_EQ(isphone(&zips, "field1"), IsPhoneAnswer{false});
    EXPECT_EQ(isphoneOf({"212-555-1234", "305-555-0000"}), IsPhoneAnswer{true});
    EXPECT_EQ(isphoneOf({"555-1234", "555-9876"}), IsPhoneAnswer{true});
    // Only the first twelve characters count: "1 (212) 555-" holds seven digits.
    EXPECT_EQ(isphoneOf({"1 (212) 555-1234"}), IsPhoneAnswer{true});
    EXPECT_EQ(isphoneOf({"Smith", "Jones"}), IsPhoneAnswer{false});
    // 6.5 digits on average rounds up to 7.
    EXPECT_EQ(isphoneOf({"123456", "1234567"}), IsPhoneAnswer{true});
    EXPECT_EQ(isphoneOf({"12345", "123456"}), IsPhoneAnswer{false});

    std::vector<std::string> names(101, "Smith");
    std::vector<std::string_view> values(names.begin(), names.end());
    for (int i = 0; i < 500; ++i) values.push_back("2125551234");
    EXPECT_EQ(isphoneOf(values), IsPhoneAnswer{false});

    // A deleted header row is not visited.
    WorkTable headed("importfile", {{"FIELD1", 100}});
    for (std::string_view v : {"PHONE NUMBER", "2125551234"})
        headed.appendRow(std::span<const std::string_view>(&v, 1));
    headed.markDeleted(0);
    EXPECT_EQ(isphone(&headed, "FIELD1"), IsPhoneAnswer{true});
}

TEST(WorkTable, KeepsValuesCutToWidthWithoutTrailingBlanks) {
    WorkTable table("t", {{"A", 3}, {"B", 10}});
    std::vector<std::string_view> row{"abcdef", "x  "};
    table.appendRow(row);
    table.appendRow(std::span<const std::string_view>(row.data(), 1));
    EXPECT_EQ(table.value(0, 0), "abc");
    EXPECT_EQ(table.value(0, 1), "x");
    EXPECT_EQ(table.value(1, 1), "");
    table.setValue(0, 1, "longer value");
    table.setValue(1, 0, "z");
    EXPECT_EQ(table.value(0, 1), "longer val");
    EXPECT_EQ(table.value(1, 0), "z");
    EXPECT_EQ(table.value(0, 0), "abc");
    table.addColumn({"CODE", 6});
    doreplace(table, 1, "code", code::kNational);
    EXPECT_EQ(table.value(1, 2), "*NDNC");
    EXPECT_EQ(table.value(0, 2), "");
}

}  // namespace
}  // namespace norvane::scrub
