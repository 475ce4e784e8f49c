#include "program/store_move.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"
#include "store/schema.h"
#include "temp_dir.h"
#include "test_store.h"

namespace norvane::program {
namespace {

using norvane::testing::engines;
using norvane::testing::engineTestName;
using norvane::testing::TempDir;
using norvane::testing::TestStore;
using store::DataSession;
using ::testing::HasSubstr;

// Every record of every table as text: record number, deletion mark, values.
std::vector<std::string> contents(DataSession& session) {
    std::vector<std::string> lines;
    for (const store::TableDef* def : store::allTables()) {
        auto table = session.use(def->name);
        EXPECT_TRUE(table.isOk()) << def->name << ": " << table.status().message();
        if (!table.isOk()) continue;
        Status scanned = (*table)->scan({true, {}}, [&](const store::Record& record) {
            std::string line = std::string(def->name) + " " + std::to_string(record.recno) +
                               (record.deleted ? " *" : "  ");
            for (const store::Value& value : record.values) line += "|" + store::toText(value);
            lines.push_back(line);
            return true;
        });
        EXPECT_TRUE(scanned.isOk()) << def->name << ": " << scanned.message();
    }
    return lines;
}

// A new, empty store of an engine in `dataDir` (SQLite) or on the test server.
Result<std::unique_ptr<DataSession>> emptyStore(const TestStore& at,
                                                const std::filesystem::path& dataDir) {
    auto open = DataSession::openAt(at.address(), dataDir);
    if (open.isOk()) return open;
    NORVANE_RETURN_IF_ERROR(store::dbcbuilder(store::kCreateAll, store::kContainerName, dataDir));
    return DataSession::openAt(at.address(), dataDir);
}

class StoreCopyTest : public ::testing::TestWithParam<store::Engine> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(
            store::dbcbuilder(store::kCreateAll, store::kContainerName, source_ / "data").isOk());
        auto session = DataSession::openAt({}, source_ / "data");
        ASSERT_TRUE(session.isOk()) << session.status().message();
        from_ = std::move(*session);
    }
    // Fills every kind of table: plain records with one marked deleted and a gap-free numbering,
    // the national list with a number held twice and one marked deleted, the state list.
    void fill() {
        DataSession& s = *from_;
        ASSERT_TRUE(s.begin().isOk());
        auto company = s.useTable("COMPDATA");
        ASSERT_TRUE(company.isOk());
        for (const char* area : {"212", "305", "415"})
            ASSERT_TRUE(
                (*company)
                    ->append({std::string(area), std::string("5551234"), std::string("Acme")})
                    .isOk());
        ASSERT_TRUE((*company)->markDeleted(2).isOk());
        auto fields = s.useTable("FIELDLIST");
        ASSERT_TRUE(fields.isOk());
        ASSERT_TRUE(
            (*fields)
                ->append({std::int64_t{1}, std::string("PHONE"), std::int64_t{10}, true, false})
                .isOk());
        auto national = s.useNational();
        ASSERT_TRUE(national.isOk());
        const std::vector<std::uint32_t> phones{5551234, 5551234, 5551235, 9999999};
        ASSERT_TRUE((*national)->appendNumbers(212, phones).isOk());
        ASSERT_TRUE((*national)->appendNumbers(0, std::vector<std::uint32_t>{0}).isOk());
        ASSERT_TRUE((*national)->appendNumbers(999, std::vector<std::uint32_t>{1}).isOk());
        ASSERT_TRUE((*national)->deleteNumber(999, 1).isOk());
        auto states = s.useStates();
        ASSERT_TRUE(states.isOk());
        ASSERT_TRUE((*states)
                        ->appendNumbers("NY", std::vector<std::uint64_t>{2125551234, 2125551235})
                        .isOk());
        ASSERT_TRUE((*states)->appendNumbers("FL", std::vector<std::uint64_t>{3055550000}).isOk());
        ASSERT_TRUE(s.commit().isOk());
    }

    TempDir source_, target_;
    std::unique_ptr<DataSession> from_;
};

TEST_P(StoreCopyTest, EveryTableComesAcrossWithItsRecordNumbersAndDeletionMarks) {
    fill();
    TestStore at(GetParam());
    auto to = emptyStore(at, target_ / "data");
    ASSERT_TRUE(to.isOk()) << to.status().message();
    const std::vector<std::string> before = contents(*from_);

    auto copied = copyStoreTables(*from_, **to);
    ASSERT_TRUE(copied.isOk()) << copied.status().message();
    EXPECT_EQ(contents(**to), before);
    EXPECT_EQ(contents(*from_), before);  // the source is only read

    std::map<std::string, TableTally> tallies;
    for (const TableTally& tally : *copied) tallies[tally.table] = tally;
    EXPECT_EQ(tallies.size(), store::allTables().size());
    EXPECT_EQ(tallies["COMPDATA"].records, 3);
    EXPECT_EQ(tallies["COMPDATA"].deleted, 1);
    EXPECT_EQ(tallies["DNCDATA"].records, 5);  // the copy of 212/5551234 included
    EXPECT_EQ(tallies["DNCDATA"].leftBehind, 1);
    EXPECT_EQ(tallies["STATEDNC"].records, 3);

    // The copy is a store of its own: a number held there is found by its engine.
    auto national = (*to)->useNational();
    ASSERT_TRUE(national.isOk());
    EXPECT_TRUE(*(*national)->contains(212, 9999999));
    EXPECT_TRUE(*(*national)->contains(0, 0));
    EXPECT_FALSE(*(*national)->contains(999, 1));
}

TEST_P(StoreCopyTest, ATargetThatHoldsRecordsIsRefusedAndKeepsThem) {
    fill();
    TestStore at(GetParam());
    auto to = emptyStore(at, target_ / "data");
    ASSERT_TRUE(to.isOk()) << to.status().message();
    // The last table copied holds a record: everything copied before it is rolled back.
    const store::TableDef* last = store::allTables().back();
    auto table = (*to)->use(last->name);
    ASSERT_TRUE(table.isOk());
    ASSERT_TRUE((*table)->append({}).isOk());
    const std::vector<std::string> held = contents(**to);

    auto copied = copyStoreTables(*from_, **to);
    ASSERT_FALSE(copied.isOk());
    EXPECT_THAT(copied.status().message(),
                HasSubstr("already holds 1 records in " + std::string(last->name)));
    EXPECT_EQ(contents(**to), held);
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreCopyTest, ::testing::ValuesIn(engines()), engineTestName);

}  // namespace
}  // namespace norvane::program
