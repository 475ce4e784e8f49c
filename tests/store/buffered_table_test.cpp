// Buffered editing: values as read and as edited, field and deletion states, appended records,
// optimistic commits that refuse what another process committed meanwhile, and prefix search.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "process_holder.h"
#include "store/buffered_table.h"
#include "store_fixture.h"

namespace norvane::store {
namespace {

using testing::ProcessHolder;

class BufferedTableTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        session_ = session();
        auto* table = *session_->useTable("COMPDATA");
        // Record numbers 1 to 4.
        for (auto [ac, phone, name, date] :
             {std::tuple{"212", "5550001", "Carter", Date{2023, 5, 1}},
              {"201", "5550002", "Adams", Date{2024, 1, 15}},
              {"305", "5550003", "Baker", Date{2024, 3, 2}},
              {"201", "5550004", "Dunn", Date{}}})
            ASSERT_TRUE(
                table->append({std::string(ac), std::string(phone), std::string(name), date})
                    .isOk());
        auto buffered = session_->buffered("COMPDATA");
        ASSERT_TRUE(buffered.isOk()) << buffered.status().message();
        table_ = *buffered;
        ASSERT_TRUE(table_->setOrder("name").isOk());
    }

    std::string nameAt(std::size_t row) {
        return std::get<std::string>(table_->row(row)->values[2]);
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (std::size_t r = 0; r < table_->rowCount(); ++r) out.push_back(nameAt(r));
        return out;
    }
    std::string storedName(std::int64_t recno) {
        return std::get<std::string>((*(*session_->useTable("COMPDATA"))->read(recno))->values[2]);
    }

    std::unique_ptr<DataSession> session_;
    BufferedTable* table_ = nullptr;
};

TEST_P(BufferedTableTest, AnEditIsHeldAsReadAndAsEditedUntilTheMoveCommitsIt) {
    ASSERT_EQ(table_->currentRecno(), 2);  // Adams first in name order
    ASSERT_TRUE(table_->setValue("name", std::string("Abbot")).isOk());
    EXPECT_EQ(table_->fieldState(2), FieldState::Changed);
    EXPECT_EQ(table_->fieldState(0), FieldState::Unchanged);
    EXPECT_EQ(std::get<std::string>(*table_->oldValue("name")), "Adams");
    EXPECT_EQ(nameAt(0), "Abbot");
    EXPECT_EQ(storedName(2), "Adams");
    EXPECT_TRUE(chkchg(*table_));

    ASSERT_TRUE(table_->go(1).isOk());
    EXPECT_EQ(storedName(2), "Abbot");
    EXPECT_FALSE(table_->anyPending());
}

TEST_P(BufferedTableTest, TypingThePreviousValueBackKeepsTheFieldChanged) {
    ASSERT_TRUE(table_->setValue("name", std::string("Other")).isOk());
    ASSERT_TRUE(table_->setValue("name", std::string("Adams")).isOk());
    EXPECT_EQ(table_->fieldState(2), FieldState::Changed);
    EXPECT_TRUE(chkchg(*table_));
    // Writing the value the record already holds is no edit at all.
    ASSERT_TRUE(table_->go(1).isOk());
    ASSERT_TRUE(table_->setValue("name", std::string("Baker")).isOk());
    EXPECT_FALSE(chkchg(*table_));
}

TEST_P(BufferedTableTest, ValuesOfTheWrongTypeOrWidthAreRefused) {
    EXPECT_FALSE(table_->setValue("name", std::int64_t{5}).isOk());
    EXPECT_FALSE(table_->setValue("areacode", std::string("2012")).isOk());
    EXPECT_TRUE(table_->setValue("areacode", std::string("201  ")).isOk());  // trailing blanks go
    // The width counts characters: three two-byte letters fit a three-character field.
    EXPECT_TRUE(table_->setValue("areacode", std::string("\xC3\xA9\xC3\xA9\xC3\xA9")).isOk());
    EXPECT_FALSE(
        table_->setValue("areacode", std::string("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9")).isOk());
    EXPECT_FALSE(table_->setValue("nosuch", std::string("x")).isOk());
}

TEST_P(BufferedTableTest, AnAppendedRecordCountsAsPendingUntilCommittedOrReverted) {
    ASSERT_TRUE(table_->appendBlank().isOk());
    EXPECT_EQ(table_->currentRow(), 0u);  // a blank name sorts first
    EXPECT_LT(table_->currentRecno(), 0);
    EXPECT_EQ(table_->fieldState(0), FieldState::Appended);
    EXPECT_TRUE(chkchg(*table_));
    table_->revert();
    EXPECT_EQ(names(), (std::vector<std::string>{"Adams", "Baker", "Carter", "Dunn"}));
    EXPECT_EQ(*table_->recordCount(), 4);

    ASSERT_TRUE(table_->appendBlank().isOk());
    ASSERT_TRUE(table_->setValue("name", std::string("Cole")).isOk());
    EXPECT_EQ(table_->fieldState(2), FieldState::AppendedChanged);
    ASSERT_TRUE(table_->commit().isOk());
    EXPECT_EQ(table_->currentRecno(), 5);
    EXPECT_EQ(names(), (std::vector<std::string>{"Adams", "Baker", "Carter", "Cole", "Dunn"}));
    EXPECT_EQ(table_->currentRow(), 3u);  // the committed record takes its place in the order
}

TEST_P(BufferedTableTest, ADeletionCommittedByTheMoveHidesTheRecordAndLastFallsBack) {
    // Rows: Adams Baker Carter Dunn. Delete the last: the pointer goes to the new last.
    ASSERT_TRUE(table_->go(3).isOk());
    ASSERT_TRUE(table_->markDeleted(true).isOk());
    EXPECT_TRUE(table_->deletionChanged());
    ASSERT_TRUE(table_->skipOrLast().isOk());
    EXPECT_EQ(names(), (std::vector<std::string>{"Adams", "Baker", "Carter"}));
    EXPECT_EQ(nameAt(*table_->currentRow()), "Carter");
    EXPECT_EQ(*table_->recordCount(), 4);  // kept, marked, until pack

    // In the middle the next row becomes current.
    ASSERT_TRUE(table_->go(0).isOk());
    ASSERT_TRUE(table_->markDeleted(true).isOk());
    ASSERT_TRUE(table_->skipOrLast().isOk());
    EXPECT_EQ(nameAt(*table_->currentRow()), "Baker");
}

TEST_P(BufferedTableTest, MarkingAndUnmarkingLeavesNothingPending) {
    ASSERT_TRUE(table_->markDeleted(true).isOk());
    ASSERT_TRUE(table_->markDeleted(false).isOk());
    EXPECT_FALSE(chkchg(*table_));
}

TEST_P(BufferedTableTest, PrefixSearchFollowsTheOrder) {
    struct Case {
        const char* tag;
        const char* text;
        const char* found;  // nullptr: no current row
    };
    for (const Case& c :
         {Case{"name", "Ba", "Baker"}, Case{"name", "", "Adams"}, Case{"name", "ba", nullptr},
          Case{"name", "Zz", nullptr}, Case{"areaphone", "2015550004", "Dunn"},
          Case{"areaphone", "30", "Baker"}, Case{"phone", "5550003", "Baker"},
          Case{"dateadded", "2024", "Adams"}, Case{"dateadded", "202403", "Baker"},
          Case{"dateadded", "2023", "Carter"}, Case{"dateadded", "2025", nullptr},
          Case{"dateadded", "2024-", nullptr}}) {
        ASSERT_TRUE(table_->setOrder(c.tag).isOk());
        auto found = table_->seekPrefix(c.text);
        ASSERT_TRUE(found.isOk());
        SCOPED_TRACE(std::string(c.tag) + " / " + c.text);
        EXPECT_EQ(*found, c.found != nullptr);
        if (c.found)
            EXPECT_EQ(nameAt(*table_->currentRow()), c.found);
        else
            EXPECT_FALSE(table_->currentRow().has_value());
    }
}

TEST_P(BufferedTableTest, TheOrdersListTheRowsByTheirKeys) {
    struct Case {
        const char* tag;
        std::vector<std::string> names;
    };
    for (const Case& c : {Case{"", {"Carter", "Adams", "Baker", "Dunn"}},
                          Case{"areaphone", {"Adams", "Dunn", "Carter", "Baker"}},
                          Case{"phone", {"Carter", "Adams", "Baker", "Dunn"}},
                          Case{"dateadded", {"Dunn", "Carter", "Adams", "Baker"}}}) {
        ASSERT_TRUE(table_->setOrder(c.tag).isOk());
        EXPECT_EQ(names(), c.names) << c.tag;
        EXPECT_EQ(table_->currentRow(), 0u);
    }
}

// Another process commits a field edit, or a deletion, of the record this screen edits: the save
// is refused as a conflict and the other's change stands (a deletion is never undone).
TEST_P(BufferedTableTest, AChangeAnotherProcessCommittedIsNeverOverwritten) {
    const struct {
        const char* name;
        std::size_t row;  // in name order: Adams (record 2), Baker (record 3)
        std::int64_t recno;
        bool deletes;  // else the other edits the phone
    } cases[] = {{"a field edit", 0, 2, false}, {"a deletion", 1, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(table_->go(c.row).isOk());
        ASSERT_EQ(table_->currentRecno(), c.recno);
        const std::string name = nameAt(c.row);
        ASSERT_TRUE(table_->setValue("name", std::string("Mine")).isOk());
        {
            ProcessHolder other([&] {
                auto s = DataSession::open(dataDir_);
                if (!s.isOk()) return false;
                auto t = (*s)->buffered("COMPDATA");
                if (!t.isOk() || !(*t)->setOrder("").isOk() ||
                    !(*t)->go(static_cast<std::size_t>(c.recno - 1)).isOk())
                    return false;
                Status changed = c.deletes ? (*t)->markDeleted(true)
                                           : (*t)->setValue("phone", std::string("5559999"));
                return changed.isOk() && (*t)->commit().isOk();
            });
        }
        Status refused = table_->commit();
        ASSERT_FALSE(refused.isOk());
        EXPECT_EQ(table_->lastError().number, kErrorUpdateConflict);
        EXPECT_NE(table_->lastError().message.find("COMPDATA"), std::string::npos);
        EXPECT_TRUE(table_->currentHasPending());  // kept until the caller reverts
        auto stored = *(*(*session_->useTable("COMPDATA"))->read(c.recno));
        EXPECT_EQ(stored.deleted, c.deletes);
        EXPECT_EQ(std::get<std::string>(stored.values[1]),
                  c.deletes ? fmt::format("555000{}", c.recno) : "5559999");
        EXPECT_EQ(std::get<std::string>(stored.values[2]), name);
        table_->revert();
        EXPECT_FALSE(table_->anyPending());
    }
    // The record shows what the table holds now, and an edit made after that saves.
    ASSERT_TRUE(table_->go(*table_->rowOf(2)).isOk());
    EXPECT_EQ(std::get<std::string>(table_->row(*table_->currentRow())->values[1]), "5559999");
    ASSERT_TRUE(table_->setValue("name", std::string("Mine")).isOk());
    Status saved = table_->commit();
    ASSERT_TRUE(saved.isOk()) << saved.message();
    auto stored = *(*(*session_->useTable("COMPDATA"))->read(2));
    EXPECT_EQ(std::get<std::string>(stored.values[1]), "5559999");
    EXPECT_EQ(std::get<std::string>(stored.values[2]), "Mine");
}

TEST_P(BufferedTableTest, AMoveThatCannotCommitStaysOnTheRecord) {
    EXPECT_EQ(nameAt(0), "Adams");  // shown, so read, before another change reaches the table
    ASSERT_TRUE(
        (*session_->useTable("COMPDATA"))->update(2, "name", std::string("Changed")).isOk());
    ASSERT_TRUE(table_->setValue("name", std::string("Mine")).isOk());
    EXPECT_FALSE(table_->go(2).isOk());
    EXPECT_EQ(table_->currentRecno(), 2);
}

TEST_P(BufferedTableTest, TableBufferingKeepsSeveralRecordsUntilCommit) {
    EXPECT_FALSE(session_->buffered("ACSTATS", Buffering::Table).isOk());  // needs multi-locks
    session_->environment().multiLocks = true;
    auto* acstats = *session_->buffered("ACSTATS", Buffering::Table);
    auto* raw = *session_->useTable("ACSTATS");
    for (const char* ac : {"201", "212"})
        ASSERT_TRUE(raw->append({std::string("NDNC"), std::string(ac), std::int64_t{1}}).isOk());
    ASSERT_TRUE(acstats->setOrder("typeac").isOk());
    ASSERT_TRUE(acstats->setValue("exclude", true).isOk());
    ASSERT_TRUE(acstats->go(1).isOk());
    EXPECT_TRUE(chkchg(*acstats));  // the other record's change counts
    EXPECT_FALSE(acstats->currentHasPending());
    ASSERT_TRUE(acstats->setValue("exclude", true).isOk());
    ASSERT_TRUE(acstats->commit().isOk());
    for (std::int64_t recno : {1, 2}) EXPECT_TRUE(std::get<bool>((*raw->read(recno))->values[3]));
}

INSTANTIATE_TEST_SUITE_P(Engines, BufferedTableTest, ::testing::ValuesIn(testing::engines()),
                         testing::engineTestName);

}  // namespace
}  // namespace norvane::store
