#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "session_sql.h"
#include "store/national_table.h"
#include "store_fixture.h"

namespace norvane::store {
namespace {

using testing::EngineTest;
using testing::StoreTest;

std::vector<std::string> rows(NationalTable& table) {
    std::vector<std::string> out;
    EXPECT_TRUE(table
                    .scan({},
                          [&](const Record& r) {
                              out.push_back(std::get<std::string>(r.values[0]) + "/" +
                                            std::to_string(std::get<std::int64_t>(r.values[1])));
                              return true;
                          })
                    .isOk());
    return out;
}

TEST_P(EngineTest, NationalNumbersAnswerToTheirTenDigitKeysWithZerosRestored) {
    auto s = session();
    auto national = s->useNational(OpenMode::Exclusive);
    ASSERT_TRUE(national.isOk());
    std::vector<std::uint32_t> phones{123, 5551234, 9999999, 0};
    ASSERT_TRUE((*national)->appendNumbers(212, phones).isOk());
    EXPECT_TRUE(*(*national)->hasKey("areaphone", "2120000123", false));
    EXPECT_TRUE(*(*national)->hasKey("areaphone", "2120000000", false));
    EXPECT_TRUE(*(*national)->hasKey("areaphone", "2129999999", false));
    EXPECT_FALSE(*(*national)->hasKey("areaphone", "212123", false));
    EXPECT_FALSE(*(*national)->hasKey("areaphone", "2120000124", false));
    EXPECT_TRUE(*(*national)->hasKey("areacode", "212", false));
    EXPECT_FALSE(*(*national)->hasKey("areacode", "213", false));
    EXPECT_FALSE(*(*national)->hasKey("areacode", "21", false));
    EXPECT_EQ(rows(**national),
              (std::vector<std::string>{"212/0", "212/123", "212/5551234", "212/9999999"}));
}

TEST_P(EngineTest, ANumberStoredTwiceCountsTwiceAndOneDeleteRemovesBoth) {
    {
        auto s = session();
        auto national = s->useNational(OpenMode::Exclusive);
        ASSERT_TRUE(s->begin().isOk());
        std::vector<std::uint32_t> phones{5551234, 5551234, 5550000};
        ASSERT_TRUE((*national)->appendNumbers(305, phones).isOk());
        ASSERT_TRUE((*national)->append({std::string("305"), std::int64_t{5551234}}).isOk());
        ASSERT_TRUE(s->commit().isOk());
    }
    auto s = session();
    auto national = s->useNational(OpenMode::Exclusive);
    ASSERT_TRUE(national.isOk());
    EXPECT_EQ(*(*national)->recordCount(), 4);
    EXPECT_EQ(*(*national)->liveCount(305), 4);
    EXPECT_EQ(rows(**national), (std::vector<std::string>{"305/5550000", "305/5551234",
                                                          "305/5551234", "305/5551234"}));
    EXPECT_TRUE(*(*national)->deleteNumber(305, 5551234));
    EXPECT_FALSE(*(*national)->deleteNumber(305, 5551234));
    EXPECT_FALSE(*(*national)->contains(305, 5551234));
    // Deleted records stay in the record count until pack.
    EXPECT_EQ(*(*national)->recordCount(), 4);
    EXPECT_EQ(*(*national)->liveCount(305), 1);
    ASSERT_TRUE((*national)->pack().isOk());
    EXPECT_EQ(*(*national)->recordCount(), 1);
}

TEST_P(EngineTest, DeletingAnAreaCodeHidesItButTheTableStillCountsItsRecords) {
    auto s = session();
    auto national = s->useNational(OpenMode::Exclusive);
    std::vector<std::uint32_t> phones{1, 2, 3};
    ASSERT_TRUE((*national)->appendNumbers(416, phones).isOk());
    ASSERT_TRUE((*national)->deleteArea(416).isOk());
    EXPECT_FALSE(*(*national)->hasKey("areacode", "416", false));
    EXPECT_TRUE(*(*national)->hasKey("areacode", "416", true));
    EXPECT_EQ(*(*national)->recordCount(), 3);
    EXPECT_TRUE(rows(**national).empty());
    EXPECT_TRUE((*national)->areaCounts()->empty());
    // New numbers after the deletion are live again.
    ASSERT_TRUE((*national)->appendNumber(416, 2).isOk());
    EXPECT_EQ(rows(**national), (std::vector<std::string>{"416/2"}));
    EXPECT_EQ(*(*national)->recordCount(), 4);
}

TEST_P(EngineTest, DeletingAnAreaCodeThatHasDeletedRecordsKeepsEveryRecordCounted) {
    auto s = session();
    auto national = s->useNational(OpenMode::Exclusive);
    std::vector<std::uint32_t> phones{1, 2, 3, 3};
    ASSERT_TRUE((*national)->appendNumbers(416, phones).isOk());
    EXPECT_TRUE(*(*national)->deleteNumber(416, 3));  // both copies
    ASSERT_TRUE((*national)->deleteArea(416).isOk());
    EXPECT_EQ(*(*national)->recordCount(), 4);
    EXPECT_EQ(*(*national)->liveCount(416), 0);
    ASSERT_TRUE((*national)->pack().isOk());
    EXPECT_EQ(*(*national)->recordCount(), 0);
}

TEST_P(EngineTest, TheLastBlockOfAnAreaCodeReadsBackWholeInANewSession) {
    {
        auto s = session();
        auto national = s->useNational(OpenMode::Exclusive);
        ASSERT_TRUE(s->begin().isOk());
        std::vector<std::uint32_t> phones;
        for (std::uint32_t p = 9'000'000; p <= 9'999'999; ++p) phones.push_back(p);
        ASSERT_TRUE((*national)->appendNumbers(212, phones).isOk());
        ASSERT_TRUE(s->commit().isOk());
    }
    auto s = session();
    auto national = s->useNational();
    ASSERT_TRUE(national.isOk());
    EXPECT_EQ(*(*national)->liveCount(212), 1'000'000);
    EXPECT_TRUE(*(*national)->contains(212, 9'000'000));
    EXPECT_TRUE(*(*national)->contains(212, 9'999'999));
    EXPECT_FALSE(*(*national)->contains(212, 8'999'999));
    EXPECT_TRUE(*(*national)->hasKey("areaphone", "2129999999", false));
}

TEST_P(EngineTest, NationalChangesLastOnlyWhenTheTransactionCommits) {
    {
        auto s = session();
        auto national = s->useNational(OpenMode::Exclusive);
        ASSERT_TRUE(s->begin().isOk());
        std::vector<std::uint32_t> phones{7, 8};
        ASSERT_TRUE((*national)->appendNumbers(800, phones).isOk());
        s->rollback();
        EXPECT_EQ(*(*national)->recordCount(), 0);
        ASSERT_TRUE(s->begin().isOk());
        ASSERT_TRUE((*national)->appendNumbers(801, phones).isOk());
        ASSERT_TRUE(s->commit().isOk());
    }
    auto s = session();
    auto counts = (*s->useNational())->areaCounts();
    ASSERT_TRUE(counts.isOk());
    EXPECT_EQ(*counts, (std::vector<std::pair<int, std::int64_t>>{{801, 2}}));
}

TEST_P(EngineTest, NationalTableRefusesValuesThatAreNoAreaCodeOrNumber) {
    auto s = session();
    auto national = s->useNational(OpenMode::Exclusive);
    EXPECT_FALSE((*national)->append({std::string("21A"), std::int64_t{1}}).isOk());
    EXPECT_FALSE((*national)->append({std::string("21"), std::int64_t{1}}).isOk());
    EXPECT_FALSE((*national)->append({std::string("212"), std::int64_t{10'000'000}}).isOk());
    EXPECT_FALSE((*national)->append({std::string("212"), std::int64_t{-1}}).isOk());
    EXPECT_FALSE((*national)->appendNumber(1000, 1).isOk());
    EXPECT_EQ(*(*national)->recordCount(), 0);
}

TEST_F(StoreTest, NationalBlocksWithoutNumbersTakeNoSpace) {
    auto s = session();
    auto national = s->useNational(OpenMode::Exclusive);
    ASSERT_TRUE(s->begin().isOk());
    std::vector<std::uint32_t> phones;
    for (std::uint32_t p = 2'000'000; p < 2'100'000; ++p) phones.push_back(p);
    ASSERT_TRUE((*national)->appendNumbers(212, phones).isOk());
    ASSERT_TRUE(s->commit().isOk());
    auto stmt = norvane::testing::sessionSql(*s).prepare(
        "SELECT count(*), sum(length(bits)) FROM \"DNCDATA\".blocks");
    ASSERT_TRUE(stmt->step().isOk());
    EXPECT_EQ(stmt->columnInt(0), 1);
    EXPECT_LT(stmt->columnInt(1), 100);  // one run of 100,000 numbers
}

TEST_F(StoreTest, PackGivesTheSpaceOfDeletedNationalRecordsBack) {
    auto s = session();
    auto national = s->useNational(OpenMode::Exclusive);
    std::vector<std::uint32_t> phones;
    for (std::uint32_t p = 0; p < 10'000'000; p += 3) phones.push_back(p);
    ASSERT_TRUE((*national)->appendNumbers(212, phones).isOk());
    ASSERT_TRUE((*national)->flush().isOk());
    auto full = std::filesystem::file_size(tableFile(dataDir_, "DNCDATA"));
    ASSERT_TRUE((*national)->deleteArea(212).isOk());
    ASSERT_TRUE((*national)->pack().isOk());
    EXPECT_EQ(*(*national)->recordCount(), 0);
    EXPECT_LT(std::filesystem::file_size(tableFile(dataDir_, "DNCDATA")), full / 10);
}

TEST_F(StoreTest, PackInsideATransactionGivesTheSpaceBackOnceItCommits) {
    std::vector<std::uint32_t> phones;
    for (std::uint32_t p = 0; p < 10'000'000; p += 3) phones.push_back(p);
    {
        auto s = session();
        auto national = s->useNational(OpenMode::Exclusive);
        ASSERT_TRUE(s->begin().isOk());
        ASSERT_TRUE((*national)->appendNumbers(212, phones).isOk());
        ASSERT_TRUE((*national)->appendNumbers(305, phones).isOk());
        ASSERT_TRUE(s->commit().isOk());
    }
    const auto full = std::filesystem::file_size(tableFile(dataDir_, "DNCDATA"));
    for (bool commit : {false, true}) {
        auto s = session();
        auto national = s->useNational(OpenMode::Exclusive);
        ASSERT_TRUE(s->begin().isOk());
        ASSERT_TRUE((*national)->deleteArea(212).isOk());
        ASSERT_TRUE((*national)->pack().isOk());
        if (!commit) {
            // Rolled back: every record is there again, and the file as large as before.
            s->rollback();
            EXPECT_EQ(*(*national)->recordCount(), 2 * static_cast<std::int64_t>(phones.size()));
            EXPECT_EQ(std::filesystem::file_size(tableFile(dataDir_, "DNCDATA")), full);
            continue;
        }
        ASSERT_TRUE(s->commit().isOk());
        EXPECT_TRUE(s->spaceRelease().isOk()) << s->spaceRelease().message();
        EXPECT_EQ(*(*national)->recordCount(), static_cast<std::int64_t>(phones.size()));
        EXPECT_LT(std::filesystem::file_size(tableFile(dataDir_, "DNCDATA")), full * 6 / 10);
    }
}

// Small changes go to the delta side table; these tests look at the file with SQL.
class NationalDeltaTest : public StoreTest {
  protected:
    static constexpr int kArea = 212;

    // One stored block of area code 212: 2,000,000 to 2,009,999 and 2,500,000.
    void SetUp() override {
        StoreTest::SetUp();
        auto s = session();
        auto national = s->useNational(OpenMode::Exclusive);
        ASSERT_TRUE(s->begin().isOk());
        std::vector<std::uint32_t> phones;
        for (std::uint32_t p = 2'000'000; p < 2'010'000; ++p) phones.push_back(p);
        phones.push_back(2'500'000);
        ASSERT_TRUE((*national)->appendNumbers(kArea, phones).isOk());
        ASSERT_TRUE(s->commit().isOk());
        ASSERT_EQ(count(*s, "blocks"), 1);
        ASSERT_EQ(count(*s, "delta"), 0);
    }

    static std::int64_t query(DataSession& s, const std::string& sql) {
        auto stmt = norvane::testing::sessionSql(s).prepare(sql);
        EXPECT_TRUE(stmt.isOk()) << stmt.status().message();
        if (!stmt.isOk()) return -1;
        auto row = stmt->step();
        EXPECT_TRUE(row.isOk() && *row);
        return stmt->columnInt(0);
    }
    static std::int64_t count(DataSession& s, const std::string& table) {
        return query(s, "SELECT count(*) FROM \"DNCDATA\"." + table);
    }
    // The stored block, to see that delta writes leave it alone.
    static std::string block(DataSession& s) {
        auto stmt = norvane::testing::sessionSql(s).prepare(
            "SELECT bits FROM \"DNCDATA\".blocks WHERE id = 2122");
        auto row = stmt->step();
        if (!row.isOk() || !*row) return {};
        return std::string(static_cast<const char*>(stmt->columnBlob(0)),
                           static_cast<std::size_t>(stmt->columnBytes(0)));
    }

    // Applies `change` in one committed transaction of a session of its own.
    void commitChange(const std::function<void(NationalTable&)>& change) {
        auto s = session();
        auto national = s->useNational(OpenMode::Exclusive);
        ASSERT_TRUE(national.isOk());
        ASSERT_TRUE(s->begin().isOk());
        change(**national);
        ASSERT_TRUE(s->commit().isOk());
    }
};

TEST_F(NationalDeltaTest, SmallChangesAreDeltaRowsThatANewSessionReadsBack) {
    std::string before;
    {
        auto s = session();
        ASSERT_TRUE(s->useNational().isOk());
        before = block(*s);
    }
    commitChange([](NationalTable& t) {
        EXPECT_TRUE(*t.deleteNumber(kArea, 2'000'005));
        EXPECT_FALSE(*t.deleteNumber(kArea, 2'000'005));
        ASSERT_TRUE(t.appendNumber(kArea, 7'654'321).isOk());  // a block not stored
        ASSERT_TRUE(t.appendNumber(kArea, 2'600'000).isOk());
    });
    auto s = session();
    auto national = s->useNational();
    EXPECT_EQ(block(*s), before);
    EXPECT_EQ(count(*s, "blocks"), 1);
    EXPECT_EQ(count(*s, "delta"), 1);
    EXPECT_EQ(query(*s, "SELECT length(changes) FROM \"DNCDATA\".delta"), 3 * 4);
    EXPECT_FALSE(*(*national)->contains(kArea, 2'000'005));
    EXPECT_TRUE(*(*national)->contains(kArea, 2'000'006));
    EXPECT_TRUE(*(*national)->contains(kArea, 7'654'321));
    EXPECT_TRUE(*(*national)->contains(kArea, 2'600'000));
    EXPECT_EQ(*(*national)->liveCount(kArea), 10'001 - 1 + 2);
    EXPECT_EQ(*(*national)->recordCount(), 10'001 + 2);
    auto all = rows(**national);
    EXPECT_EQ(all.size(), 10'002u);
    EXPECT_EQ(all.back(), "212/7654321");
}

TEST_F(NationalDeltaTest, TheLastOfSeveralChangesToANumberWins) {
    struct Case {
        const char* what;
        std::uint32_t phone;
        std::vector<char> steps;  // 'a' append, 'd' delete, '|' flush between
        bool held;
    };
    const std::vector<Case> cases{
        {"held, cleared then set", 2'000'100, {'d', 'a'}, true},
        {"held, cleared then set over two flushes", 2'000'101, {'d', '|', 'a'}, true},
        {"held, set again then cleared", 2'000'102, {'a', 'd'}, false},
        {"new, set then cleared", 3'000'000, {'a', 'd'}, false},
        {"new, set, cleared, set over flushes", 3'000'001, {'a', '|', 'd', '|', 'a'}, true},
        {"held in a block, cleared then set then cleared", 2'500'000, {'d', 'a', '|', 'd'}, false},
    };
    commitChange([&](NationalTable& t) {
        for (const Case& c : cases) {
            for (char step : c.steps) {
                if (step == 'a') {
                    ASSERT_TRUE(t.appendNumber(kArea, c.phone).isOk());
                } else if (step == 'd') {
                    ASSERT_TRUE(t.deleteNumber(kArea, c.phone).isOk());
                } else if (step == '|') {
                    ASSERT_TRUE(t.flush().isOk());
                }
            }
        }
    });
    auto s = session();
    auto national = s->useNational();
    EXPECT_EQ(count(*s, "blocks"), 1);
    EXPECT_GT(count(*s, "delta"), 1);
    for (const Case& c : cases) EXPECT_EQ(*(*national)->contains(kArea, c.phone), c.held) << c.what;
}

TEST_F(NationalDeltaTest, ManySmallFlushesMergeTheirRuns) {
    for (std::uint32_t i = 0; i < 20; ++i)
        commitChange(
            [&](NationalTable& t) { ASSERT_TRUE(t.appendNumber(kArea, 4'000'000 + i).isOk()); });
    auto s = session();
    auto national = s->useNational();
    EXPECT_LE(count(*s, "delta"), 8);
    EXPECT_EQ(count(*s, "blocks"), 1);
    for (std::uint32_t i = 0; i < 20; ++i)
        EXPECT_TRUE(*(*national)->contains(kArea, 4'000'000 + i));
    EXPECT_EQ(*(*national)->liveCount(kArea), 10'001 + 20);
}

TEST_F(NationalDeltaTest, ChangesPastTheLimitAreWrittenAsBlocks) {
    // A first small change leaves a delta run; then more single changes than one block allows.
    commitChange([](NationalTable& t) { ASSERT_TRUE(t.appendNumber(kArea, 2'900'000).isOk()); });
    commitChange([](NationalTable& t) {
        for (std::uint32_t p = 2'000'000; p < 2'010'000; p += 2)
            ASSERT_TRUE(t.deleteNumber(kArea, p).isOk());
        for (std::uint32_t p = 5'000'000; p < 5'010'000; p += 2)
            ASSERT_TRUE(t.appendNumber(kArea, p).isOk());
    });
    auto s = session();
    auto national = s->useNational();
    EXPECT_EQ(count(*s, "delta"), 0);
    EXPECT_EQ(count(*s, "blocks"), 2);  // blocks 2 and 5
    EXPECT_TRUE(*(*national)->contains(kArea, 2'900'000));
    EXPECT_TRUE(*(*national)->contains(kArea, 2'000'001));
    EXPECT_FALSE(*(*national)->contains(kArea, 2'000'002));
    EXPECT_TRUE(*(*national)->contains(kArea, 5'000'002));
    EXPECT_EQ(*(*national)->liveCount(kArea), 10'001 + 1);
}

TEST_F(NationalDeltaTest, DeletingEveryNumberDropsBlocksAndRunsSoPackCannotBringThemBack) {
    commitChange([](NationalTable& t) { ASSERT_TRUE(t.appendNumber(kArea, 2'900'000).isOk()); });
    commitChange([](NationalTable& t) { ASSERT_TRUE(t.deleteArea(kArea).isOk()); });
    {
        auto s = session();
        auto national = s->useNational(OpenMode::Exclusive);
        EXPECT_EQ(count(*s, "delta"), 0);
        EXPECT_EQ(count(*s, "blocks"), 0);
        ASSERT_TRUE((*national)->pack().isOk());
    }
    commitChange([](NationalTable& t) { ASSERT_TRUE(t.appendNumber(kArea, 9'000'000).isOk()); });
    auto s = session();
    auto national = s->useNational();
    EXPECT_EQ(rows(**national), (std::vector<std::string>{"212/9000000"}));
}

TEST_F(NationalDeltaTest, PackFoldsTheRunsIntoTheBlocksAndZapEmptiesThem) {
    commitChange([](NationalTable& t) {
        ASSERT_TRUE(t.appendNumber(kArea, 2'900'000).isOk());
        ASSERT_TRUE(t.deleteNumber(kArea, 2'000'000).isOk());
        ASSERT_TRUE(t.appendNumber(213, 1).isOk());
    });
    {
        auto s = session();
        auto national = s->useNational(OpenMode::Exclusive);
        ASSERT_EQ(count(*s, "delta"), 2);  // a run for each area code, even one without blocks
        ASSERT_TRUE((*national)->pack().isOk());
        EXPECT_EQ(count(*s, "delta"), 0);
        EXPECT_EQ(count(*s, "blocks"), 2);
    }
    {
        auto s = session();
        auto national = s->useNational(OpenMode::Exclusive);
        EXPECT_TRUE(*(*national)->contains(kArea, 2'900'000));
        EXPECT_FALSE(*(*national)->contains(kArea, 2'000'000));
        EXPECT_TRUE(*(*national)->contains(213, 1));
        EXPECT_EQ(*(*national)->recordCount(), 10'001 + 1);
        ASSERT_TRUE((*national)->appendNumber(kArea, 2'900'001).isOk());
        ASSERT_TRUE((*national)->flush().isOk());
        EXPECT_EQ(count(*s, "delta"), 1);
        ASSERT_TRUE((*national)->zap().isOk());
        EXPECT_EQ(count(*s, "delta"), 0);
        EXPECT_EQ(count(*s, "blocks"), 0);
    }
}

TEST_F(NationalDeltaTest, AFileMadeWithoutTheDeltaTableGetsItWithItsFirstSmallChange) {
    {
        auto s = session();
        ASSERT_TRUE(s->useNational().isOk());
        ASSERT_TRUE(norvane::testing::sessionSql(*s).exec("DROP TABLE \"DNCDATA\".delta").isOk());
    }
    {
        // A rolled-back first change takes the new table with it.
        auto s = session();
        auto national = s->useNational(OpenMode::Exclusive);
        EXPECT_TRUE(*(*national)->contains(kArea, 2'000'000));
        ASSERT_TRUE(s->begin().isOk());
        ASSERT_TRUE((*national)->appendNumber(kArea, 2'900'000).isOk());
        ASSERT_TRUE((*national)->flush().isOk());
        s->rollback();
        EXPECT_FALSE(*(*national)->contains(kArea, 2'900'000));
        EXPECT_EQ(query(*s, "SELECT count(*) FROM \"DNCDATA\".sqlite_master WHERE name = 'delta'"),
                  0);
    }
    commitChange([](NationalTable& t) { ASSERT_TRUE(t.appendNumber(kArea, 2'900'001).isOk()); });
    auto s = session();
    auto national = s->useNational();
    EXPECT_EQ(count(*s, "delta"), 1);
    EXPECT_TRUE(*(*national)->contains(kArea, 2'900'001));
    EXPECT_FALSE(*(*national)->contains(kArea, 2'900'000));
    EXPECT_EQ(*(*national)->liveCount(kArea), 10'002);
}

TEST_F(NationalDeltaTest, ADamagedDeltaRunIsReportedNotApplied) {
    struct Case {
        const char* what;
        std::string run;
    };
    const std::vector<Case> cases{
        {"a size that is no whole entry", std::string("\x03\x00\x00", 3)},
        {"a number past 9999999", std::string("\x01\x2d\x31\x01", 4)},  // 10,000,000 << 1 | 1
    };
    for (const Case& c : cases) {
        auto s = session();
        auto national = s->useNational(OpenMode::Exclusive);
        auto put = norvane::testing::sessionSql(*s).prepare(
            "INSERT OR REPLACE INTO \"DNCDATA\".delta (id, changes) VALUES (212000000, ?)");
        ASSERT_TRUE(put.isOk());
        ASSERT_TRUE(put->bindBlob(1, c.run.data(), c.run.size()).run().isOk());
        auto held = (*national)->contains(kArea, 2'000'000);
        ASSERT_FALSE(held.isOk()) << c.what;
        EXPECT_NE(held.status().message().find("damaged"), std::string::npos) << c.what;
    }
}

TEST_F(NationalDeltaTest, ACrashAfterDeltaWritesLeavesTheTableAsBefore) {
    pid_t child = fork();
    if (child == 0) {
        auto s = std::move(*DataSession::open(dataDir_));
        auto national = s->useNational(OpenMode::Exclusive);
        if (!national.isOk() || !s->begin().isOk()) _exit(2);
        for (std::uint32_t p = 2'000'000; p < 2'000'100; ++p)
            (void)(*national)->deleteNumber(kArea, p);
        (void)(*national)->appendNumber(kArea, 2'900'000);
        if (!(*national)->flush().isOk() || count(*s, "delta") != 1) _exit(4);
        _exit(3);  // dies before the commit
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 3);
    auto s = session();
    auto national = s->useNational();
    EXPECT_EQ(count(*s, "delta"), 0);
    EXPECT_TRUE(*(*national)->contains(kArea, 2'000'000));
    EXPECT_FALSE(*(*national)->contains(kArea, 2'900'000));
    EXPECT_EQ(*(*national)->liveCount(kArea), 10'001);
}

}  // namespace
}  // namespace norvane::store

namespace norvane::store {
namespace {

// A scrub reads the national, state and company lists in one snapshot: an import beside it gives
// it the lists from before or from after, never a mix. On a server the writer goes ahead and the
// reader keeps its moment; on the data folder's files the writer cannot take the tables the
// reader holds.
TEST_P(EngineTest, AReadSnapshotKeepsItsMomentWhileAnotherSessionImports) {
    {
        auto s = session();
        ASSERT_TRUE((*s->useNational(OpenMode::Exclusive))->appendNumber(212, 1).isOk());
        ASSERT_TRUE((*s->useStates(OpenMode::Exclusive))
                        ->append({std::string("TX"), std::string("214"), std::string("5550001")})
                        .isOk());
        ASSERT_TRUE(s->closeAll().isOk());
    }
    auto reader = session();
    auto snapshot = reader->readSnapshot();
    ASSERT_TRUE(snapshot.isOk()) << snapshot.status().message();
    auto readerNational = *reader->useNational();
    EXPECT_EQ(*(*reader->useTable("COMPDATA"))->recordCount(), 0);
    EXPECT_TRUE(*readerNational->contains(212, 1));  // area code 212 read now

    auto writer = session();
    auto national = writer->useNational(OpenMode::Exclusive);
    const bool wrote = national.isOk();
    EXPECT_EQ(wrote, onPostgres()) << (wrote ? "" : national.status().message());
    if (wrote) {
        ASSERT_TRUE(writer->begin().isOk());
        ASSERT_TRUE((*national)->appendNumber(212, 2).isOk());
        ASSERT_TRUE((*national)->appendNumber(305, 3).isOk());
        ASSERT_TRUE((*writer->useStates())
                        ->append({std::string("FL"), std::string("305"), std::string("5550002")})
                        .isOk());
        ASSERT_TRUE((*writer->useTable("COMPDATA"))
                        ->append({std::string("212"), std::string("5550001"), std::string("A")})
                        .isOk());
        ASSERT_TRUE(writer->commit().isOk());
    }
    // Area code 305 is first read after the import committed: still as of the snapshot.
    EXPECT_FALSE(*readerNational->contains(305, 3));
    EXPECT_FALSE(*readerNational->contains(212, 2));
    EXPECT_FALSE(*(*reader->useStates())->hasKey("areaphone", "3055550002", false));
    EXPECT_EQ(*(*reader->useTable("COMPDATA"))->recordCount(), 0);
    EXPECT_EQ(*readerNational->recordCount(), 1);

    snapshot->end();
    EXPECT_EQ(*readerNational->contains(305, 3), wrote);
    EXPECT_EQ(*(*reader->useTable("COMPDATA"))->recordCount(), wrote ? 1 : 0);
}

}  // namespace
}  // namespace norvane::store
