#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>

#include "store/schema.h"
#include "store/table_makers.h"
#include "store_fixture.h"

namespace norvane::store {
namespace {

using testing::EngineTest;
using testing::StoreTest;

std::vector<Record> records(SqlTable& table, ScanOptions options = {}) {
    std::vector<Record> out;
    EXPECT_TRUE(table
                    .scan(options,
                          [&](const Record& r) {
                              out.push_back(r);
                              return true;
                          })
                    .isOk());
    return out;
}

TEST_F(StoreTest, CreateAllRegistersTheEightTablesInOrder) {
    auto names = containerTables(dataDir_);
    ASSERT_TRUE(names.isOk());
    EXPECT_EQ(*names, (std::vector<std::string>{"SYSTEM", "DNCDATA", "STATEDNC", "STATELIST",
                                                "FIELDLIST", "COMPDATA", "ACSTATS", "EXEMPTS"}));
    for (const auto& name : *names) EXPECT_TRUE(std::filesystem::exists(tableFile(dataDir_, name)));
}

TEST_P(EngineTest, UnsetFieldsHoldTheBlankValueOfTheirType) {
    auto s = session();
    auto table = s->useTable("STATELIST");
    ASSERT_TRUE(table.isOk());
    ASSERT_TRUE((*table)->append({std::string("NY")}).isOk());
    auto all = records(**table);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].recno, 1);
    EXPECT_EQ(all[0].values, (std::vector<Value>{std::string("NY"), std::string(), std::int64_t{0},
                                                 DateTime{}, Date{}}));
}

TEST_P(EngineTest, ValuesAreCheckedAgainstTheirFields) {
    auto s = session();
    auto table = s->useTable("COMPDATA");
    ASSERT_TRUE(table.isOk());
    // Trailing blanks are not part of the value, so a padded value still fits.
    EXPECT_TRUE((*table)->append({std::string("212   "), std::string("5551234")}).isOk());
    EXPECT_FALSE((*table)->append({std::string("2125"), std::string("5551234")}).isOk());
    EXPECT_FALSE((*table)->append({std::int64_t{212}}).isOk());
    EXPECT_FALSE(
        (*table)
            ->append({std::string("212"), std::string("1"), std::string(), Date{2026, 2, 30}})
            .isOk());
    EXPECT_EQ(*(*table)->recordCount(), 1);
}

TEST_P(EngineTest, AWidthCountsCharactersNotBytes) {
    auto s = session();
    auto table = s->useTable("COMPDATA");
    ASSERT_TRUE(table.isOk());
    const auto repeated = [](std::string_view piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += piece;
        return text;
    };
    // Two- and three-byte characters up to the width fit; one more is refused, in append and
    // in update alike.
    struct Case {
        std::string areacode;
        std::string name;
        bool fits;
    };
    const Case cases[] = {
        {"212", repeated("\xC3\xA9", 100), true},      // e acute, 200 bytes
        {"212", repeated("\xE2\x82\xAC", 100), true},  // euro sign, 300 bytes
        {"\xC3\xA9\xC3\xA9\xC3\xA9", "x", true},       // three characters in six bytes
        {"212", repeated("\xC3\xA9", 101), false},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "x", false},
    };
    for (const Case& c : cases) {
        Status appended = (*table)->append({c.areacode, std::string("5551234"), c.name, Date{}});
        EXPECT_EQ(appended.isOk(), c.fits) << appended.message();
        if (!c.fits) {
            EXPECT_NE(appended.message().find("longer than the"), std::string::npos)
                << appended.message();
        }
    }
    EXPECT_EQ(*(*table)->recordCount(), 3);
    EXPECT_TRUE((*table)->update(1, "name", repeated("\xC3\xB1", 100)).isOk());
    EXPECT_FALSE((*table)->update(1, "name", repeated("\xC3\xB1", 101)).isOk());
}

TEST_P(EngineTest, CandidateKeyRefusesASecondSystemRecordWithTheSameKey) {
    auto s = session();
    auto system = s->useTable("SYSTEM");
    ASSERT_TRUE(system.isOk());
    ASSERT_TRUE((*system)->append({std::int64_t{1}}).isOk());
    Status second = (*system)->append({std::int64_t{1}});
    EXPECT_FALSE(second.isOk());
    EXPECT_EQ(second.code(), Status::Code::Invalid);
    EXPECT_EQ(*(*system)->recordCount(), 1);
}

TEST_P(EngineTest, UniqueIndexListsEachAreaCodeOnceWhileTheTableKeepsAll) {
    auto s = session();
    auto company = s->useTable("COMPDATA");
    ASSERT_TRUE(company.isOk());
    for (auto [ac, phone] : {std::pair{"305", "1111111"},
                             {"212", "2222222"},
                             {"305", "3333333"},
                             {"212", "4444444"},
                             {"718", "5555555"}})
        ASSERT_TRUE((*company)->append({std::string(ac), std::string(phone)}).isOk());
    ScanOptions byArea;
    byArea.orderTag = "areacode";
    std::vector<std::string> listed;
    for (const Record& r : records(**company, byArea))
        listed.push_back(std::get<std::string>(r.values[0]) + "/" +
                         std::get<std::string>(r.values[1]));
    EXPECT_EQ(listed, (std::vector<std::string>{"212/2222222", "305/1111111", "718/5555555"}));
    EXPECT_EQ(*(*company)->recordCount(), 5);
}

TEST_P(EngineTest, IndexesUseMachineCollationAndTheirKeyExpressions) {
    auto s = session();
    auto fields = s->useTable("FIELDLIST");
    ASSERT_TRUE(fields.isOk());
    for (auto name : {"phone", "Name", "ADDRESS", "zip"})
        ASSERT_TRUE((*fields)->append({std::int64_t{1}, std::string(name)}).isOk());
    ScanOptions byName;
    byName.orderTag = "fldname";
    std::vector<std::string> order;
    for (const Record& r : records(**fields, byName))
        order.push_back(std::get<std::string>(r.values[1]));
    EXPECT_EQ(order, (std::vector<std::string>{"ADDRESS", "Name", "phone", "zip"}));
    // The tag holds the upper-cased, trimmed name.
    EXPECT_TRUE(*(*fields)->hasKey("fldname", "NAME", false));
    EXPECT_FALSE(*(*fields)->hasKey("fldname", "Name", false));

    auto stats = s->useTable("ACSTATS");
    ASSERT_TRUE(stats.isOk());
    ASSERT_TRUE(
        (*stats)->append({std::string("NDNC"), std::string("212"), std::int64_t{5}}).isOk());
    EXPECT_TRUE(*(*stats)->hasKey("typeac", "NDNC212", false));
    EXPECT_FALSE(*(*stats)->hasKey("typeac", "NDNC21", false));  // whole keys only
    EXPECT_FALSE((*fields)->scan({false, "nosuchtag"}, [](const Record&) { return true; }).isOk());
}

TEST_P(EngineTest, DeletionMarksHideRecordsUntilPackRemovesThemAndRenumbers) {
    auto s = session();
    auto states = s->useTable("STATELIST");
    ASSERT_TRUE(states.isOk());
    for (auto code : {"AA", "BB", "CC", "DD", "EE"})
        ASSERT_TRUE((*states)->append({std::string(code), std::string(code)}).isOk());
    for (std::int64_t recno : {1, 3, 4}) ASSERT_TRUE((*states)->markDeleted(recno).isOk());
    EXPECT_EQ(records(**states).size(), 2u);
    EXPECT_EQ(records(**states, ScanOptions{true, ""}).size(), 5u);
    EXPECT_FALSE(*(*states)->hasKey("state", "CC", false));
    EXPECT_TRUE(*(*states)->hasKey("state", "CC", true));

    ASSERT_TRUE((*states)->pack().isOk());
    auto left = records(**states, ScanOptions{true, ""});
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].recno, 1);
    EXPECT_EQ(std::get<std::string>(left[0].values[0]), "BB");
    EXPECT_EQ(left[1].recno, 2);
    EXPECT_EQ(std::get<std::string>(left[1].values[0]), "EE");
    ASSERT_TRUE((*states)->zap().isOk());
    EXPECT_EQ(*(*states)->recordCount(), 0);
    EXPECT_EQ(*(*states)->appendRecord({std::string("FF")}), 1);
}

TEST_P(EngineTest, PackOfATableOfManyRecordsTakesOnePassAndKeepsOrderValuesAndIndexes) {
    // Renumbering record by record took minutes for a few tens of thousands of records.
    constexpr std::int64_t kRecords = 30'000;
    auto s = session();
    auto company = s->useTable("COMPDATA", OpenMode::Exclusive);
    ASSERT_TRUE(company.isOk());
    auto phoneOf = [](std::int64_t i) { return fmt::format("{:07}", (i * 7919) % 10'000'000); };
    ASSERT_TRUE(s->begin().isOk());
    for (std::int64_t i = 1; i <= kRecords; ++i)
        ASSERT_TRUE(
            (*company)->append({std::string("212"), phoneOf(i), fmt::format("Name {}", i)}).isOk());
    // The first record, every tenth, and the last.
    for (std::int64_t recno = 1; recno <= kRecords; recno += 10)
        ASSERT_TRUE((*company)->markDeleted(recno).isOk());
    ASSERT_TRUE((*company)->markDeleted(kRecords).isOk());
    ASSERT_TRUE(s->commit().isOk());

    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE((*company)->pack().isOk());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    const auto left = records(**company, ScanOptions{true, ""});
    std::vector<std::int64_t> kept;
    for (std::int64_t i = 1; i < kRecords; ++i)
        if (i % 10 != 1) kept.push_back(i);
    ASSERT_EQ(left.size(), kept.size());
    for (std::size_t n = 0; n < kept.size(); n += 997) {
        EXPECT_EQ(left[n].recno, static_cast<std::int64_t>(n + 1));
        EXPECT_EQ(std::get<std::string>(left[n].values[1]), phoneOf(kept[n]));
        EXPECT_EQ(std::get<std::string>(left[n].values[2]), fmt::format("Name {}", kept[n]));
    }
    EXPECT_EQ(left.back().recno, static_cast<std::int64_t>(kept.size()));
    // The indexes point at the new numbers.
    auto found = (*company)->seek("areaphone", "212" + phoneOf(kept[5]), false);
    ASSERT_TRUE(found.isOk());
    EXPECT_EQ(*found, std::optional<std::int64_t>(6));
    EXPECT_FALSE(*(*company)->hasKey("areaphone", "212" + phoneOf(1), true));

    // Inside a transaction that is rolled back, the pack is undone with it.
    ASSERT_TRUE((*company)->markDeleted(1).isOk());
    ASSERT_TRUE(s->begin().isOk());
    ASSERT_TRUE((*company)->packAndRebuildIndexes().isOk());
    EXPECT_EQ(*(*company)->recordCount(), static_cast<std::int64_t>(kept.size()) - 1);
    s->rollback();
    EXPECT_EQ(*(*company)->recordCount(), static_cast<std::int64_t>(kept.size()));
    EXPECT_EQ(*(*company)->seek("areaphone", "212" + phoneOf(kept[5]), false),
              std::optional<std::int64_t>(6));
}

TEST_P(EngineTest, RecreatingOneTableEmptiesItAndLeavesTheOthers) {
    {
        auto s = session();
        ASSERT_TRUE((*s->useTable("COMPDATA"))
                        ->append({std::string("212"), std::string("5551234")})
                        .isOk());
        ASSERT_TRUE((*s->useTable("STATELIST"))->append({std::string("NY")}).isOk());
    }
    ASSERT_TRUE(dbcbuilder("compdata", "norvane", dataDir_).isOk());
    auto s = session();
    EXPECT_EQ(*(*s->useTable("COMPDATA"))->recordCount(), 0);
    EXPECT_EQ(*(*s->useTable("STATELIST"))->recordCount(), 1);
    EXPECT_FALSE(dbcbuilder("NOSUCH", "norvane", dataDir_).isOk());
}

TEST_F(StoreTest, OpeningReportsUnknownMissingAndUnreadableTables) {
    auto s = session();
    auto unknown = s->use("PHONEBOOK");
    ASSERT_FALSE(unknown.isOk());
    EXPECT_NE(unknown.status().message().find("PHONEBOOK"), std::string::npos);

    std::filesystem::remove(tableFile(dataDir_, "STATEDNC"));
    auto missing = s->use("STATEDNC");
    ASSERT_FALSE(missing.isOk());
    EXPECT_NE(missing.status().message().find("STATEDNC"), std::string::npos);

    testing::writeFile(tableFile(dataDir_, "ACSTATS"), std::string(4096, 'x'));
    auto damaged = s->use("ACSTATS");
    ASSERT_FALSE(damaged.isOk());
    EXPECT_NE(damaged.status().message().find("ACSTATS"), std::string::npos);
}

}  // namespace
}  // namespace norvane::store
