// A bulk append that writes the table's file anew with its indexes laid out at once must leave
// exactly what appending record by record leaves: the same records, numbers and deletion marks,
// the same order under every tag, and a file the engine finds sound.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "session_sql.h"
#include "store/table.h"
#include "store_fixture.h"

namespace norvane::testing {
namespace {

using store::BulkRows;
using store::SqlTable;
using store::Value;

struct Held {
    std::int64_t recno;  // 0: the next one
    bool deleted;
    std::vector<Value> values;
};

// Every record in record order and under each tag, deleted ones included, and the engine's
// verdict on the file.
std::vector<std::string> dump(store::DataSession& s, std::string_view table) {
    std::vector<std::string> lines;
    auto* access = *s.useTable(table);
    std::vector<std::string_view> orders{""};
    for (const auto& index : access->def().indexes) orders.push_back(index.tag);
    for (std::string_view order : orders) {
        lines.push_back(fmt::format("order {}", order));
        store::ScanOptions options;
        options.includeDeleted = true;
        options.orderTag = order;
        EXPECT_TRUE(access
                        ->scan(options,
                               [&](const store::Record& record) {
                                   std::string line =
                                       fmt::format("{}{}", record.recno, record.deleted ? "*" : "");
                                   for (const Value& value : record.values)
                                       line += "|" + store::toText(value);
                                   lines.push_back(line);
                                   return true;
                               })
                        .isOk());
        // The index itself, read in its order, as the screens' browse order reads it.
        if (!order.empty()) {
            auto recnos = access->recnosInOrder(order, true);
            EXPECT_TRUE(recnos.isOk());
            std::string numbers = "index";
            for (std::int64_t recno : *recnos) numbers += " " + std::to_string(recno);
            lines.push_back(numbers);
        }
    }
    auto check = sessionSql(s).prepare(fmt::format("PRAGMA \"{}\".integrity_check", table));
    EXPECT_TRUE(check.isOk());
    for (auto row = check->step(); row.isOk() && *row; row = check->step())
        lines.push_back(fmt::format("check {}", check->columnText(0)));
    return lines;
}

void hold(store::DataSession& s, std::string_view table, const std::vector<Held>& held) {
    auto* access = *s.useTable(table);
    ASSERT_TRUE(s.begin().isOk());
    for (const Held& row : held) {
        auto recno = access->appendRecord(row.values);
        ASSERT_TRUE(recno.isOk()) << recno.status().message();
        if (row.recno != 0) {
            ASSERT_TRUE(sessionSql(s)
                            .exec(fmt::format("UPDATE \"{0}\".\"{0}\" SET _recno = {1} WHERE "
                                              "_recno = {2}",
                                              table, row.recno, *recno))
                            .isOk());
        }
        if (row.deleted) {
            ASSERT_TRUE(access->markDeleted(row.recno ? row.recno : *recno).isOk());
        }
    }
    ASSERT_TRUE(s.commit().isOk());
}

class WholeAppendTest : public StoreTest {
  protected:
    // The table after appending `added` (in pieces of `pieceSize`) to `held`, record by record
    // inside a transaction or written whole.
    std::vector<std::string> appended(std::string_view table, const std::vector<Held>& held,
                                      const std::vector<std::vector<Value>>& added,
                                      std::size_t pieceSize, SqlTable::Held before, bool whole) {
        dataDir_ = dir_.path() / fmt::format("data{}", ++folders_);
        EXPECT_TRUE(store::dbcbuilder(store::kCreateAll, "norvane", dataDir_).isOk());
        auto s = session();
        hold(*s, table, held);
        auto* access = *s->useTable(table, store::OpenMode::Exclusive);
        std::vector<BulkRows> pieces;
        for (std::size_t i = 0; i < added.size(); ++i) {
            if (i % pieceSize == 0) pieces.emplace_back(access->def());
            EXPECT_TRUE(pieces.back().add(added[i]).isOk());
        }
        if (whole) {
            auto done = access->appendWhole(pieces, before);
            EXPECT_TRUE(done.isOk()) << done.status().message();
            EXPECT_TRUE(*done);
        } else {
            EXPECT_TRUE(s->begin().isOk());
            if (before == SqlTable::Held::MarkDeleted) {
                EXPECT_TRUE(access->markAllDeleted().isOk());
            }
            for (const BulkRows& piece : pieces) EXPECT_TRUE(access->appendRows(piece).isOk());
            EXPECT_TRUE(s->commit().isOk());
        }
        s.reset();
        return dump(*session(), table);
    }
    int folders_ = 0;
};

Value text(std::string value) {
    return Value(std::move(value));
}

TEST_F(WholeAppendTest, LeavesWhatAppendingRecordByRecordLeaves) {
    using Kept = SqlTable::Held;
    // Keys that tie (the record number decides), keys whose joined fields meet at another place
    // ("12"+"34567" and "123"+"4567"), empty fields, blanks, text outside ASCII, a long name.
    const std::vector<std::vector<Value>> small{
        {text("123"), text("4567"), text("Émile Zola"), store::Date{2026, 1, 31}},
        {text("12"), text("34567"), text("Émile Zola"), store::Date{}},
        {text(""), text(""), text(""), store::Date{2025, 12, 1}},
        {text("123"), text("4567"), text(std::string(100, 'z')), store::Date{2026, 1, 31}},
        {text("999"), text("0000000 "), text("a"), store::Date{2024, 2, 29}},
        {text("200")},
    };
    // Enough rows for every tree to grow interior pages two levels deep.
    std::vector<std::vector<Value>> many;
    for (int i = 0; i < 30'000; ++i)
        many.push_back({text(fmt::format("{:03}", 200 + (i * 7919) % 800)),
                        text(fmt::format("{:07}", (std::int64_t{i} * 104729) % 10'000'000)),
                        text(fmt::format("{:>90} {}", "Customer", (i * 31) % 5000)),
                        store::Date{2000 + i % 27, 1 + i % 12, 1 + i % 28}});
    // Held records with gaps in their numbers, numbers of every width, one marked deleted.
    const std::vector<Held> held{
        {0, false, {text("201"), text("5550001"), text("Old"), store::Date{2020, 5, 5}}},
        {127, true, {text("201"), text("5550002"), text("Older")}},
        {128, false, {text("123"), text("4567"), text("Émile Zola")}},
        {32'768, false, {text("305")}},
        {8'388'608, false, {text("305"), text("1"), text("Last held")}},
    };
    struct Case {
        const char* what;
        std::vector<Held> held;
        const std::vector<std::vector<Value>>* added;
        std::size_t pieceSize;
        Kept before;
    };
    const std::vector<Case> cases{
        {"into an empty table", {}, &small, 4, Kept::Keep},
        {"after held records", held, &small, 1, Kept::Keep},
        {"after held records marked deleted", held, &small, 100, Kept::MarkDeleted},
        {"nothing added", held, nullptr, 1, Kept::MarkDeleted},
        {"many rows in pieces", held, &many, 7'000, Kept::Keep},
    };
    const std::vector<std::vector<Value>> none;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto& added = c.added ? *c.added : none;
        auto byRecord = appended("COMPDATA", c.held, added, c.pieceSize, c.before, false);
        auto whole = appended("COMPDATA", c.held, added, c.pieceSize, c.before, true);
        EXPECT_EQ(whole.back(), "check ok");
        EXPECT_EQ(whole, byRecord);
    }
    // A table of other field types (a note, dates left blank) goes the same way.
    std::vector<std::vector<Value>> exemptions;
    for (int i = 0; i < 5'000; ++i)
        exemptions.push_back({text(fmt::format("{}", 200 + i % 3)), text(fmt::format("{:07}", i)),
                              text(i % 2 ? "P" : "C"), store::Date{2026, 1, 1 + i % 28},
                              i % 3 ? store::Date{} : store::Date{2027, 1, 1},
                              text(i % 10 ? "" : "order " + std::to_string(i)),
                              store::Date{2026, 6, 1}});
    EXPECT_EQ(appended("EXEMPTS", {}, exemptions, 1'000, Kept::Keep, true),
              appended("EXEMPTS", {}, exemptions, 1'000, Kept::Keep, false));
}

TEST_F(WholeAppendTest, EveryCountOfRowsFillsItsLastPageSoundly) {
    // Keys of one size fill each leaf with the same number of entries; over a range of counts
    // the last entry falls at every place of a leaf, the first of a new one and the one that
    // would go up between two leaves included.
    auto s = session();
    auto* companies = *s->useTable("COMPDATA", store::OpenMode::Exclusive);
    for (int count = 1; count <= 130; ++count) {
        SCOPED_TRACE(count);
        std::vector<BulkRows> pieces;
        pieces.emplace_back(companies->def());
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(pieces.back()
                            .add({text("201"), text(fmt::format("{:07}", i)),
                                  text(std::string(100, 'x')), store::Date{2026, 1, 2}})
                            .isOk());
        ASSERT_TRUE(*companies->appendWhole(pieces, SqlTable::Held::Remove));
        EXPECT_EQ(*companies->recordCount(), count);
        auto check = sessionSql(*s).prepare("PRAGMA COMPDATA.integrity_check");
        ASSERT_TRUE(*check->step());
        ASSERT_EQ(check->columnText(0), "ok");
    }
}

TEST_F(WholeAppendTest, TablesItCannotWriteAreLeftAsTheyWereForTheCaller) {
    auto s = session();
    auto* companies = *s->useTable("COMPDATA", store::OpenMode::Exclusive);
    std::vector<BulkRows> pieces;
    pieces.emplace_back(companies->def());
    ASSERT_TRUE(pieces.back().add({text("201"), text("5550001"), text("New")}).isOk());
    ASSERT_TRUE(companies->append({text("201"), text("5550009"), text("Held")}).isOk());
    // A trigger would not see the rows.
    ASSERT_TRUE(sessionSql(*s)
                    .exec("CREATE TEMP TRIGGER seen BEFORE INSERT ON COMPDATA.COMPDATA BEGIN "
                          "SELECT 1; END")
                    .isOk());
    EXPECT_FALSE(*companies->appendWhole(pieces, SqlTable::Held::Keep));
    ASSERT_TRUE(sessionSql(*s).exec("DROP TRIGGER temp.seen").isOk());
    // An index the table's definition does not name.
    ASSERT_TRUE(
        sessionSql(*s).exec("CREATE INDEX COMPDATA.extra ON COMPDATA (name || phone)").isOk());
    EXPECT_FALSE(*companies->appendWhole(pieces, SqlTable::Held::Keep));
    ASSERT_TRUE(sessionSql(*s).exec("DROP INDEX COMPDATA.extra").isOk());
    // A unique index refuses a duplicate with the record that makes it.
    auto* system = *s->useTable("SYSTEM", store::OpenMode::Exclusive);
    std::vector<BulkRows> systemRows;
    systemRows.emplace_back(system->def());
    EXPECT_FALSE(*system->appendWhole(systemRows, SqlTable::Held::Keep));
    // Inside a transaction.
    ASSERT_TRUE(s->begin().isOk());
    EXPECT_FALSE(*companies->appendWhole(pieces, SqlTable::Held::Keep));
    s->rollback();
    s.reset();
    EXPECT_EQ(dump(*session(), "COMPDATA")[1], "1|201|5550009|Held|");
    // And where it can, the same rows go in.
    s = session();
    companies = *s->useTable("COMPDATA", store::OpenMode::Exclusive);
    EXPECT_TRUE(*companies->appendWhole(pieces, SqlTable::Held::Keep));
    EXPECT_EQ(dump(*s, "COMPDATA")[2], "2|201|5550001|New|");
}

}  // namespace
}  // namespace norvane::testing
