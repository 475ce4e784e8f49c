// Shared and exclusive use across processes, and bulk operations cut short by a crash.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "process_holder.h"
#include "session_sql.h"
#include "store/repair.h"
#include "store_fixture.h"

namespace norvane::store {
namespace {

using testing::StoreTest;

using testing::ProcessHolder;

TEST_F(StoreTest, ATableHeldExclusivelyByAnotherProcessIsRefusedWithItsName) {
    std::unique_ptr<DataSession> childSession;
    ProcessHolder holder([&] {
        childSession = std::move(*DataSession::open(dataDir_));
        return childSession->use("COMPDATA", OpenMode::Exclusive).isOk();
    });
    auto s = session();
    for (OpenMode mode : {OpenMode::Exclusive, OpenMode::Shared}) {
        auto refused = s->use("COMPDATA", mode);
        ASSERT_FALSE(refused.isOk());
        EXPECT_EQ(refused.status().code(), Status::Code::Busy);
        EXPECT_NE(refused.status().message().find("COMPDATA"), std::string::npos);
    }
    EXPECT_TRUE(s->use("STATEDNC", OpenMode::Exclusive).isOk());
    holder.release();
    EXPECT_TRUE(s->use("COMPDATA", OpenMode::Exclusive).isOk());
}

TEST_F(StoreTest, SharedUseByAnotherProcessBlocksOnlyExclusiveUse) {
    std::unique_ptr<DataSession> childSession;
    ProcessHolder holder([&] {
        childSession = std::move(*DataSession::open(dataDir_));
        return childSession->use("ACSTATS", OpenMode::Shared).isOk();
    });
    auto s = session();
    EXPECT_TRUE(s->use("ACSTATS", OpenMode::Shared).isOk());
    EXPECT_FALSE(s->use("ACSTATS", OpenMode::Exclusive).isOk());
}

TEST_F(StoreTest, ClosingEveryTableEndsWhenATableCannotLeaveTheConnection) {
    // A statement still reading a table keeps SQLite from detaching its file: the close fails
    // after the session has let the table go, and closing the rest must neither skip a table nor
    // let go of one twice.
    auto s = session();
    ASSERT_TRUE(s->use("SYSTEM").isOk());
    ASSERT_TRUE(s->use("COMPDATA").isOk());
    {
        auto reading = testing::sessionSql(*s).prepare("SELECT * FROM \"COMPDATA\".sqlite_schema");
        ASSERT_TRUE(reading.isOk());
        ASSERT_TRUE(reading->step().isOk());
        EXPECT_FALSE(s->closeAll().isOk());
    }
    EXPECT_FALSE(s->isOpen("COMPDATA"));
    EXPECT_FALSE(s->isOpen("SYSTEM"));
    // Every table the session let go has left the connection: it opens again.
    EXPECT_TRUE(s->use("SYSTEM").isOk());
}

TEST_F(StoreTest, HandlesOfOneProcessShareATableHeldExclusively) {
    auto first = session();
    ASSERT_TRUE(first->use("SYSTEM", OpenMode::Exclusive).isOk());
    auto second = session();
    EXPECT_TRUE(second->use("SYSTEM", OpenMode::Shared).isOk());
    // Exclusive use is the first session's alone while it holds the table.
    EXPECT_FALSE(second->use("SYSTEM", OpenMode::Exclusive).isOk());
    first.reset();
    EXPECT_TRUE(second->use("SYSTEM", OpenMode::Exclusive).isOk());
}

TEST_F(StoreTest, ATableThatAnotherSessionOfThisProcessHoldsIsRefusedForExclusiveUse) {
    {
        // The scrub wizard holds FIELDLIST for exclusive use while it is open.
        auto wizard = session();
        ASSERT_TRUE(wizard->use("FIELDLIST", OpenMode::Exclusive).isOk());
        EXPECT_FALSE(DatabaseHold::acquire(dataDir_).isOk());
        EXPECT_FALSE(session()->use("FIELDLIST", OpenMode::Exclusive).isOk());
    }
    auto screen = session();  // another screen of the program, with FIELDLIST open
    ASSERT_TRUE(screen->use("FIELDLIST").isOk());
    auto repair = session();
    auto refused = repair->use("FIELDLIST", OpenMode::Exclusive);
    ASSERT_FALSE(refused.isOk());
    EXPECT_EQ(refused.status().code(), Status::Code::Busy);
    EXPECT_NE(refused.status().message().find("FIELDLIST"), std::string::npos);
    EXPECT_FALSE(DatabaseHold::acquire(dataDir_).isOk());
    // Shared use beside it stays open, and the screen's own session may take it exclusively.
    EXPECT_TRUE(repair->use("FIELDLIST").isOk());
    EXPECT_FALSE(repair->use("FIELDLIST", OpenMode::Exclusive).isOk());
    ASSERT_TRUE(repair->close("FIELDLIST").isOk());
    EXPECT_TRUE(screen->use("FIELDLIST", OpenMode::Exclusive).isOk());
    ASSERT_TRUE(screen->close("FIELDLIST").isOk());
    // Once the screen has closed the table, nothing of its hold is left.
    EXPECT_TRUE(repair->use("FIELDLIST", OpenMode::Exclusive).isOk());
    ASSERT_TRUE(repair->close("FIELDLIST").isOk());
    EXPECT_TRUE(DatabaseHold::acquire(dataDir_).isOk());
}

TEST_F(StoreTest, ACrashDuringABulkOperationLeavesTheTablesAsBefore) {
    {
        auto s = session();
        ASSERT_TRUE((*s->useNational(OpenMode::Exclusive))->appendNumber(212, 1).isOk());
        ASSERT_TRUE((*s->useTable("ACSTATS"))
                        ->append({std::string("NDNC"), std::string("212"), std::int64_t{1}})
                        .isOk());
    }
    pid_t child = fork();
    if (child == 0) {
        auto s = std::move(*DataSession::open(dataDir_));
        auto national = s->useNational(OpenMode::Exclusive);
        auto stats = s->useTable("ACSTATS", OpenMode::Exclusive);
        if (!national.isOk() || !stats.isOk() || !s->begin().isOk()) _exit(2);
        (void)(*national)->zap();
        (void)(*stats)->zap();
        std::vector<std::uint32_t> phones(100'000);
        for (std::uint32_t i = 0; i < phones.size(); ++i) phones[i] = i * 7;
        (void)(*national)->appendNumbers(305, phones);
        (void)(*national)->flush();  // the new data has reached the file ...
        _exit(3);                    // ... and the process dies before the commit
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 3);

    auto s = session();
    auto national = s->useNational();
    ASSERT_TRUE(national.isOk()) << national.status().message();
    EXPECT_EQ(*(*national)->recordCount(), 1);
    EXPECT_TRUE(*(*national)->contains(212, 1));
    EXPECT_EQ(*(*s->useTable("ACSTATS"))->recordCount(), 1);
}

}  // namespace
}  // namespace norvane::store

namespace norvane::store {
namespace {

using testing::EngineTest;

// The work that needs the database to itself (validation, re-index, re-create, upgrade) waits
// for no one: while another process has a table open it is refused, and while it holds the
// database another process cannot use a table. This process's own open session (its seat on a
// database server) does not count.
TEST_P(EngineTest, HoldingTheDatabaseExclusivelyCountsOnlyOtherProcesses) {
    auto own = session();
    {
        std::unique_ptr<DataSession> childSession;
        ProcessHolder holder([&] {
            auto opened = DataSession::open(dataDir_);
            if (!opened.isOk()) return false;
            childSession = std::move(*opened);
            return childSession->use("COMPDATA").isOk();
        });
        auto refused = DatabaseHold::acquire(dataDir_);
        ASSERT_FALSE(refused.isOk());
        EXPECT_EQ(refused.status().code(), Status::Code::Busy);
        holder.release();
    }
    auto held = DatabaseHold::acquire(dataDir_);
    ASSERT_TRUE(held.isOk()) << held.status().message();
    // (A child forked now would share the data folder's file locks with this process; the data
    // folder's holds against other processes are shown in repair_test.cpp.)
    if (onPostgres()) {
        ProcessHolder refusedThere([&] {
            auto opened = DataSession::open(dataDir_);
            return !opened.isOk() || !(*opened)->use("COMPDATA").isOk();
        });
    }
    held->release();
    {
        std::unique_ptr<DataSession> childSession;
        ProcessHolder admitted([&] {
            auto opened = DataSession::open(dataDir_);
            if (!opened.isOk()) return false;
            childSession = std::move(*opened);
            return childSession->use("COMPDATA").isOk();
        });
    }
}

}  // namespace
}  // namespace norvane::store
