#include "program/table_exchange.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "key_folder.h"
#include "platform/secret_box.h"
#include "program/system_settings.h"
#include "session_sql.h"
#include "store/dbcbuilder.h"
#include "store/schema.h"
#include "store/table.h"
#include "temp_dir.h"

namespace norvane::program {
namespace {

using store::Value;

class ExchangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(store::dbcbuilder(store::kCreateAll, "norvane", dir_ / "data").isOk());
        session_ = std::move(*store::DataSession::open(dir_ / "data"));
    }
    std::vector<store::Record> all(std::string_view table) {
        std::vector<store::Record> out;
        EXPECT_TRUE((*session_->use(table))
                        ->scan({true, ""},
                               [&](const store::Record& r) {
                                   out.push_back(r);
                                   return true;
                               })
                        .isOk());
        return out;
    }

    testing::TempDir dir_;
    std::unique_ptr<store::DataSession> session_;
};

TEST(ExchangeNames, AreTheTableInProperCase) {
    EXPECT_EQ(exchangeFileName("ACSTATS"), "Acstats.csv");
    EXPECT_EQ(exchangeFileName("FIELDLIST"), "Fieldlist.csv");
}

TEST_F(ExchangeTest, ExportWritesEveryTypeInItsFormAndImportReadsItBack) {
    auto system = session_->useTable("SYSTEM");
    ASSERT_TRUE((*system)
                    ->append({std::int64_t{1}, std::string("Say \"hi\", then\nleave   "),
                              std::string("ORG"), std::string(), std::string(), std::string("S1"),
                              store::Date{2027, 1, 31}, std::string("/memo/folder"), std::string(),
                              std::string(), std::int64_t{31}, std::int64_t{7}})
                    .isOk());
    auto stats = session_->useTable("ACSTATS");
    ASSERT_TRUE((*stats)
                    ->append({std::string("NDNC"), std::string("212"), std::int64_t{-12}, true,
                              store::DateTime{{2026, 12, 1}, 0, 5, 9}})
                    .isOk());
    ASSERT_TRUE((*stats)->append({std::string("NDNC"), std::string("305")}).isOk());
    ASSERT_TRUE((*stats)->append({std::string("NDNC"), std::string("999")}).isOk());
    ASSERT_TRUE((*stats)->markDeleted(3).isOk());

    ASSERT_EQ(*exportTable(*session_, "SYSTEM", dir_ / "System.csv"), 1);
    ASSERT_EQ(*exportTable(*session_, "ACSTATS", dir_ / "Acstats.csv"), 2);
    EXPECT_EQ(testing::readFile(dir_ / "System.csv"),
              "sysid,registered,organization,rpassword,dpassword,san,sanexpires,complydays,"
              "notifydays\r\n"
              "1,\"Say \"\"hi\"\", then\nleave\",\"ORG\",\"\",\"\",\"S1\",01/31/2027,31,7\r\n");
    EXPECT_EQ(testing::readFile(dir_ / "Acstats.csv"),
              "type,areacode,count,exclude,lastupdate\r\n"
              "\"NDNC\",\"212\",-12,T,12/01/2026 12:05:09 AM\r\n"
              "\"NDNC\",\"305\",0,F,\r\n");

    auto before = all("ACSTATS");
    ASSERT_EQ(*importTable(*session_, "ACSTATS", dir_ / "Acstats.csv", true), 2);
    auto after = all("ACSTATS");
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].values, before[0].values);
    EXPECT_EQ(after[1].values, before[1].values);

    ASSERT_EQ(*importTable(*session_, "SYSTEM", dir_ / "System.csv", true), 1);
    auto system2 = all("SYSTEM");
    ASSERT_EQ(system2.size(), 1u);
    EXPECT_EQ(system2[0].values[1], Value{std::string("Say \"hi\", then\nleave")});
    EXPECT_EQ(system2[0].values[7], Value{std::string()});  // memo fields are not carried
    EXPECT_EQ(system2[0].values[6], (Value{store::Date{2027, 1, 31}}));
}

TEST_F(ExchangeTest, ImportAppendsUnlessClearedAndCarriesNationalNumbers) {
    testing::writeFile(dir_ / "d.csv",
                       "areacode,phone\n\"212\",123\n\"212\",123\n\"305\",5551234\n");
    ASSERT_EQ(*importTable(*session_, "DNCDATA", dir_ / "d.csv", false), 3);
    ASSERT_EQ(*importTable(*session_, "DNCDATA", dir_ / "d.csv", false), 3);
    EXPECT_EQ(*(*session_->useNational())->recordCount(), 6);
    ASSERT_EQ(*importTable(*session_, "DNCDATA", dir_ / "d.csv", true), 3);
    ASSERT_EQ(*exportTable(*session_, "DNCDATA", dir_ / "out.csv"), 3);
    std::string expected = "areacode,phone\r\n\"212\",123\r\n\"212\",123\r\n\"305\",5551234\r\n";
    EXPECT_EQ(testing::readFile(dir_ / "out.csv"), expected);
}

TEST_F(ExchangeTest, AMalformedLineIsNamedAndTheTableStaysAsItWas) {
    testing::writeFile(dir_ / "good.csv",
                       "state,name,count,lastupdate,nextupdate\n\"NY\",\"New York\",1,,\n");
    ASSERT_EQ(*importTable(*session_, "STATELIST", dir_ / "good.csv", false), 1);
    struct Case {
        const char* body;
        const char* says;
    };
    for (const Case& c : {
             Case{"\"TX\",\"Texas\",2,,\n\"CA\",\"California\",x,,\n",
                  "Line 3: \"x\" is not a whole number"},
             Case{"\"TX\",\"Texas\",2,,\n\"CA\",\"Cal\"\n",
                  "Line 3: 2 values where table STATELIST takes 5"},
             Case{"\"TX\",\"Texas\",2,13/01/2026 01:00:00 AM,\n",
                  "Line 2: \"13/01/2026 01:00:00 AM\" is not a date"},
             Case{"\"TX\",\"Texas\",2,,02/30/2026\n", "Line 2: \"02/30/2026\" is not a date"},
             Case{"\"TXX\",\"Texas\",2,,\n",
                  "Line 2: The value \"TXX\" is longer than the 2 characters"},
             Case{"\"TX\",\"Texas\",2,,\n\"CA\",\"open quote,1,,\n",
                  "Line 3: a quoted value is not closed"},
             Case{"\"TX\"x,\"Texas\",2,,\n", "Line 2: unexpected text after a closing quote"},
         }) {
        testing::writeFile(dir_ / "bad.csv",
                           std::string("state,name,count,lastupdate,nextupdate\n") + c.body);
        auto result = importTable(*session_, "STATELIST", dir_ / "bad.csv", true);
        ASSERT_FALSE(result.isOk()) << c.body;
        EXPECT_NE(result.status().message().find(c.says), std::string::npos)
            << result.status().message();
        auto left = all("STATELIST");
        ASSERT_EQ(left.size(), 1u) << c.body;
        EXPECT_EQ(left[0].values[0], Value{std::string("NY")});
    }
}

TEST_F(ExchangeTest, ABigImportEndsWithEveryIndexAndAFailedOneKeepsThemToo) {
    // From this size on the indexes are made once at the end instead of record by record.
    auto* table = *session_->useTable("COMPDATA");
    auto indexes = [&] {
        auto stmt = testing::sessionSql(*session_).prepare(
            "SELECT count(*) FROM COMPDATA.sqlite_master WHERE type = 'index'");
        EXPECT_TRUE(stmt.isOk() && *stmt->step());
        return stmt->columnInt(0);
    };
    const std::int64_t held = indexes();
    ASSERT_EQ(held, 5);
    std::string body = "areacode,phone,name,dateadded\n";
    const std::int64_t lines = store::SqlTable::kBulkRecords;
    for (std::int64_t i = lines; i > 0; --i)
        body += fmt::format("\"{}\",\"{:07}\",\"N{}\",01/02/2024\n", 200 + i % 800, i, i);
    testing::writeFile(dir_ / "big.csv", body);
    ASSERT_EQ(*importTable(*session_, "COMPDATA", dir_ / "big.csv", false), lines);
    EXPECT_EQ(indexes(), held);
    auto byPhone = table->recnosInOrder("phone", false);
    ASSERT_TRUE(byPhone.isOk());
    EXPECT_EQ(byPhone->front(), lines);  // the last line holds the smallest number
    EXPECT_EQ(*table->seek("areaphone", fmt::format("{}{:07}", 200 + 7 % 800, 7), false),
              lines - 7 + 1);

    testing::writeFile(dir_ / "bad.csv", body + "\"201\",\"5551234\",\"Bad\",13/45/2024\n");
    ASSERT_TRUE(importTable(*session_, "COMPDATA", dir_ / "bad.csv", true)
                    .status()
                    .message()
                    .find("is not a date") != std::string::npos);
    EXPECT_EQ(*table->recordCount(), lines);
    EXPECT_EQ(indexes(), held);
}

TEST_F(ExchangeTest, SystemTakesTheScreensLimitsAndItsPasswordsOnlyProtected) {
    // The user's key in a folder of the test's own, for this test alone.
    testing::KeyFolder keyFolder(dir_ / "config");
    auto box = platform::SecretBox::open();
    ASSERT_TRUE(box.isOk()) << box.status().message();
    const std::string clear = "Rep#Secret-1", sealed = box->protect("Dl#Secret-2");
    const std::string header =
        "sysid,registered,organization,rpassword,dpassword,san,sanexpires,complydays,"
        "notifydays\n";
    const auto line = [](const std::string& rpassword, const std::string& dpassword,
                         const std::string& days) {
        return "1,\"CO\",\"ORG\",\"" + rpassword + "\",\"" + dpassword + "\",\"S1\",," + days +
               "\n";
    };
    const auto stored = [&](std::string_view field) {
        auto records = all("SYSTEM");
        EXPECT_EQ(records.size(), 1u);
        return std::get<std::string>(
            records.at(0).values[static_cast<std::size_t>(store::systemTable().fieldIndex(field))]);
    };

    // A password in the clear goes in protected; one protected already goes in as it is.
    testing::writeFile(dir_ / "in.csv", header + line(clear, sealed, "31,7"));
    ASSERT_EQ(*importTable(*session_, "SYSTEM", dir_ / "in.csv", true), 1);
    const std::string rpassword = stored("rpassword");
    EXPECT_TRUE(platform::isProtected(rpassword)) << rpassword;
    EXPECT_EQ(*box->unprotect(rpassword), clear);
    EXPECT_EQ(stored("dpassword"), sealed);
    (void)session_->closeAll();
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "data"))
        EXPECT_EQ(testing::readFile(entry.path()).find(clear), std::string::npos) << entry.path();

    // The export writes the protected forms, so that its import gives the same record back.
    ASSERT_EQ(*exportTable(*session_, "SYSTEM", dir_ / "System.csv"), 1);
    std::string exported = testing::readFile(dir_ / "System.csv");
    EXPECT_NE(exported.find(rpassword), std::string::npos);
    EXPECT_NE(exported.find(sealed), std::string::npos);
    const auto before = all("SYSTEM");
    ASSERT_EQ(*importTable(*session_, "SYSTEM", dir_ / "System.csv", true), 1);
    EXPECT_EQ(all("SYSTEM").at(0).values, before.at(0).values);

    // A password an earlier version kept in the clear is protected on the way out.
    ASSERT_TRUE((*session_->useTable("SYSTEM"))->update(1, "dpassword", std::string(clear)).isOk());
    ASSERT_EQ(*exportTable(*session_, "SYSTEM", dir_ / "System.csv"), 1);
    exported = testing::readFile(dir_ / "System.csv");
    EXPECT_EQ(exported.find(clear), std::string::npos) << exported;
    const std::string prefix(platform::kProtectedPrefix);
    const std::size_t first = exported.find(prefix);
    ASSERT_NE(first, std::string::npos) << exported;
    EXPECT_NE(exported.find(prefix, first + 1), std::string::npos) << exported;

    // The screen's limits, at their edges; a refused file leaves the record as it was.
    ASSERT_EQ(*importTable(*session_, "SYSTEM", dir_ / "in.csv", true), 1);
    const auto kept = all("SYSTEM").at(0).values;
    struct Case {
        std::string line;
        std::string refusal;  // empty: accepted
    };
    for (const Case& c : std::vector<Case>{
             {line("", "", "-5,1"),
              "Line 2: \"Compliance Days\" must be a whole number from 1 to 31"},
             {line("", "", "31,1000"),
              "Line 2: \"Alert Days\" must be a whole number from 1 to 31"},
             {line("", "", "32,7"), "\"Compliance Days\""},
             {line("", "", "7,0"), "\"Alert Days\""},
             {line("", "", "7,8"), std::string(kAlertDaysMessage)},
             {line(std::string(16, 'p'), "", "31,7"),
              "\"Representative Password\" holds at most 15 characters"},
             {line("", "", "1,1"), ""},
             {line(std::string(15, 'p'), "", "31,31"), ""},
         }) {
        SCOPED_TRACE(c.line);
        testing::writeFile(dir_ / "limits.csv", header + c.line);
        auto result = importTable(*session_, "SYSTEM", dir_ / "limits.csv", true);
        ASSERT_EQ(result.isOk(), c.refusal.empty()) << result.status().message();
        if (c.refusal.empty()) continue;
        EXPECT_NE(result.status().message().find(c.refusal), std::string::npos)
            << result.status().message();
        EXPECT_EQ(all("SYSTEM").at(0).values, kept);
    }
}

TEST_F(ExchangeTest, AFailedExportLeavesNoFileBehindAndKeepsTheOldOne) {
    testing::writeFile(dir_ / "Compdata.csv", "old");
    std::filesystem::remove(store::tableFile(dir_ / "data", "COMPDATA"));
    EXPECT_FALSE(exportTable(*session_, "COMPDATA", dir_ / "Compdata.csv").isOk());
    EXPECT_EQ(testing::readFile(dir_ / "Compdata.csv"), "old");
    EXPECT_FALSE(exportTable(*session_, "ACSTATS", dir_ / "missing" / "Acstats.csv").isOk());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                            std::filesystem::directory_iterator()),
              2);  // data/ and Compdata.csv
}

}  // namespace
}  // namespace norvane::program
