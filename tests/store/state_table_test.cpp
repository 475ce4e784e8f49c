// STATEDNC in packed runs: records in order with their numbers, the tags, keys, clearing one
// state, the transaction, values that are no numbers, and the probe form a scrub reads.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "store/internal/connection.h"
#include "store_fixture.h"

namespace norvane::store {
namespace {

using testing::EngineTest;
using testing::StoreTest;

std::vector<std::string> records(StateTable& table, std::string_view tag = {}) {
    std::vector<std::string> out;
    ScanOptions options;
    options.orderTag = tag;
    EXPECT_TRUE(table
                    .scan(options,
                          [&](const Record& r) {
                              out.push_back(fmt::format("{} {} {}/{}", r.recno,
                                                        std::get<std::string>(r.values[0]),
                                                        std::get<std::string>(r.values[1]),
                                                        std::get<std::string>(r.values[2])));
                              return true;
                          })
                    .isOk());
    return out;
}

TEST_P(EngineTest, StateRecordsKeepTheirOrderTagsAndKeys) {
    auto s = session();
    StateTable& table = **s->useStates(OpenMode::Exclusive);
    ASSERT_TRUE(
        table.append({std::string("TX"), std::string("972"), std::string("5550001")}).isOk());
    ASSERT_TRUE(
        table.appendNumbers("FL", std::vector<std::uint64_t>{3055550009, 2145550001}).isOk());
    ASSERT_TRUE(
        table.append({std::string("TX"), std::string("214"), std::string("5550001")}).isOk());
    EXPECT_EQ(records(table), (std::vector<std::string>{"1 TX 972/5550001", "2 FL 305/5550009",
                                                        "3 FL 214/5550001", "4 TX 214/5550001"}));
    EXPECT_EQ(records(table, "areaphone"),
              (std::vector<std::string>{"3 FL 214/5550001", "4 TX 214/5550001", "2 FL 305/5550009",
                                        "1 TX 972/5550001"}));
    EXPECT_EQ(records(table, "state").front(), "2 FL 305/5550009");
    for (auto [tag, key, held] :
         std::vector<std::tuple<const char*, const char*, bool>>{{"areaphone", "2145550001", true},
                                                                 {"areaphone", "214555000", false},
                                                                 {"areacode", "305", true},
                                                                 {"areacode", "30", false},
                                                                 {"state", "FL", true},
                                                                 {"state", "NY", false}})
        EXPECT_EQ(*table.hasKey(tag, key, false), held) << tag << " " << key;

    // Clearing a state removes its records for good; the later ones move up.
    EXPECT_EQ(*table.deleteState(" FL "), 2);
    EXPECT_EQ(records(table), (std::vector<std::string>{"1 TX 972/5550001", "2 TX 214/5550001"}));
    EXPECT_EQ(*table.recordCount(), 2);

    // Only three and seven digits are numbers.
    for (auto [areacode, phone] : std::vector<std::pair<const char*, const char*>>{
             {"21", "5550001"}, {"214", "-555-00"}, {"", ""}, {"2 4", "5550001"}})
        EXPECT_FALSE(
            table.append({std::string("TX"), std::string(areacode), std::string(phone)}).isOk());
    EXPECT_FALSE(
        table.append({std::string("TXX"), std::string("214"), std::string("5550001")}).isOk());
}

TEST_P(EngineTest, StateChangesLiveAndDieWithTheTransaction) {
    {
        auto s = session();
        ASSERT_TRUE(
            (*s->useStates())->appendNumbers("TX", std::vector<std::uint64_t>{2145550001}).isOk());
    }
    auto s = session();
    StateTable& table = **s->useStates(OpenMode::Exclusive);
    ASSERT_TRUE(s->begin().isOk());
    ASSERT_TRUE(table.zap().isOk());
    std::vector<std::uint64_t> many(StateTable::kRunRecords * 3 + 5);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = 9720000000 + i;
    ASSERT_TRUE(table.appendNumbers("TX", many).isOk());
    EXPECT_EQ(*table.recordCount(), static_cast<std::int64_t>(many.size()));
    s->rollback();
    EXPECT_EQ(*table.numbers(), std::vector<std::uint64_t>{2145550001});
    EXPECT_TRUE((*table.numberSet())->contains(2145550001));
    EXPECT_FALSE((*table.numberSet())->contains(9720000000));

    ASSERT_TRUE(s->begin().isOk());
    ASSERT_TRUE(table.appendNumbers("TX", many).isOk());
    ASSERT_TRUE(s->commit().isOk());
    s.reset();
    auto again = session();
    StateTable& reread = **again->useStates();
    EXPECT_EQ(*reread.recordCount(), static_cast<std::int64_t>(many.size()) + 1);
    EXPECT_EQ((*reread.numbers()).back(), many.back());
    EXPECT_EQ((*reread.stateCounts()).at("TX"), static_cast<std::int64_t>(many.size()) + 1);
}

TEST_P(EngineTest, TheProbeFormHoldsEveryNumberDenseOrSparse) {
    // 214 holds more numbers than a sparse array would store smaller than its bitmap; 972 few.
    std::vector<std::uint64_t> numbers;
    for (std::uint64_t i = 0; i < 400'000; ++i) numbers.push_back(2140000000 + i * 25);
    numbers.push_back(9729999999);
    numbers.push_back(9720000000);
    {
        auto s = session();
        ASSERT_TRUE((*s->useStates())->appendNumbers("TX", numbers).isOk());
    }
    auto s = session();
    auto set = (*s->useStates())->numberSet();
    ASSERT_TRUE(set.isOk());
    for (std::uint64_t number :
         {2140000000ull, 2140000025ull, 2149999975ull, 9729999999ull, 9720000000ull})
        EXPECT_TRUE((*set)->contains(number)) << number;
    for (std::uint64_t number : {2140000001ull, 9729999998ull, 3050000000ull})
        EXPECT_FALSE((*set)->contains(number)) << number;
    // The keys read the same form, dense and sparse.
    StateTable& table = **s->useStates();
    for (auto [key, held] : std::vector<std::pair<const char*, bool>>{{"2149999975", true},
                                                                      {"2149999976", false},
                                                                      {"9729999999", true},
                                                                      {"9725550000", false},
                                                                      {"3050000000", false}})
        EXPECT_EQ(*table.hasKey("areaphone", key, false), held) << key;
}

TEST_F(StoreTest, AStateTableKeptAsRowsIsTurnedIntoRunsOnFirstUse) {
    const auto file = tableFile(dataDir_, "STATEDNC");
    std::filesystem::remove(file);
    {
        auto opened = internal::openSqlite(":memory:");
        ASSERT_TRUE(opened.isOk());
        Connection& connection = **opened;
        ASSERT_TRUE(connection.attach(file, "STATEDNC").isOk());
        ASSERT_TRUE(SqlTable::create(connection, statedncTable()).isOk());
        SqlTable rows(connection, statedncTable());
        for (auto [state, areacode, phone] :
             std::vector<std::tuple<const char*, const char*, const char*>>{
                 {"TX", "214", "5550001"},
                 {"TX", "214", "-555-00"},
                 {"FL", "305", "5550002"},
                 {"TX", "972", "5550003"}})
            ASSERT_TRUE(rows.append({std::string(state), std::string(areacode), std::string(phone)})
                            .isOk());
        ASSERT_TRUE(rows.markDeleted(4).isOk());
    }
    auto s = session();
    auto table = s->useStates();
    ASSERT_TRUE(table.isOk()) << table.status().message();
    EXPECT_EQ(records(**table), (std::vector<std::string>{"1 TX 214/5550001", "2 FL 305/5550002"}));
    EXPECT_TRUE(*(*table)->hasKey("areaphone", "3055550002", false));
}

}  // namespace
}  // namespace norvane::store
