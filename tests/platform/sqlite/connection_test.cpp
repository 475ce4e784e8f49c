#include "platform/sqlite/connection.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace norvane::sqlite {
namespace {

std::int64_t countOf(Connection& db, std::string_view table) {
    auto stmt = db.prepare("SELECT count(*) FROM " + std::string(table));
    EXPECT_TRUE(stmt.isOk());
    EXPECT_TRUE(*stmt->step());
    return stmt->columnInt(0);
}

TEST(SqliteConnection, BoundValuesAreStoredAsGivenNeverAsSql) {
    auto db = Connection::open(":memory:");
    ASSERT_TRUE(db.isOk());
    ASSERT_TRUE(db->exec("CREATE TABLE t (n INTEGER, s TEXT, b BLOB)").isOk());
    auto put = db->prepare("INSERT INTO t VALUES (?, ?, ?)");
    ASSERT_TRUE(put.isOk());
    const std::string quote = "x'); DROP TABLE t; --";
    const char blob[] = {'\0', '\x01', '\xFF'};
    ASSERT_TRUE(put->bind(1, std::int64_t{-5}).bind(2, quote).bindBlob(3, blob, 3).run().isOk());
    auto get = db->prepare("SELECT n, s, b FROM t");
    ASSERT_TRUE(*get->step());
    EXPECT_EQ(get->columnInt(0), -5);
    EXPECT_EQ(get->columnText(1), quote);
    ASSERT_EQ(get->columnBytes(2), 3);
    EXPECT_EQ(std::string(static_cast<const char*>(get->columnBlob(2)), 3), std::string(blob, 3));
    EXPECT_FALSE(*get->step());
}

TEST(SqliteConnection, ErrorsComeBackAsStatusesWithTheEnginesText) {
    auto db = Connection::open(":memory:");
    auto bad = db->prepare("SELEC 1");
    ASSERT_FALSE(bad.isOk());
    EXPECT_NE(bad.status().message().find("syntax"), std::string::npos);
    EXPECT_FALSE(db->exec("INSERT INTO missing VALUES (1)").isOk());
    testing::TempDir dir;
    EXPECT_FALSE(Connection::open((dir / "absent.db").string(), false).isOk());
}

TEST(SqliteConnection, ATransactionNotCommittedRollsBackAndAnAtomicRunIsAllOrNothing) {
    auto db = Connection::open(":memory:");
    ASSERT_TRUE(db->exec("CREATE TABLE t (n INTEGER PRIMARY KEY)").isOk());
    {
        auto tx = Transaction::begin(*db);
        ASSERT_TRUE(tx.isOk());
        ASSERT_TRUE(db->exec("INSERT INTO t VALUES (1)").isOk());
        EXPECT_TRUE(db->inTransaction());
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(countOf(*db, "t"), 0);
    {
        auto tx = Transaction::begin(*db);
        ASSERT_TRUE(db->exec("INSERT INTO t VALUES (2)").isOk());
        ASSERT_TRUE((*tx)->commit().isOk());
    }
    EXPECT_EQ(countOf(*db, "t"), 1);
    // The second statement fails on the key, so the first does not last either.
    EXPECT_FALSE(db->execAtomically("INSERT INTO t VALUES (3); INSERT INTO t VALUES (2);").isOk());
    EXPECT_EQ(countOf(*db, "t"), 1);
}

}  // namespace
}  // namespace norvane::sqlite
