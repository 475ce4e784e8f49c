// The company list: its import file's lines, the import in one transaction, the import button's
// checks and questions, the list's search and count rules.
#include <gtest/gtest.h>

#include <fstream>

#include <fmt/format.h>

#include "company_fixture.h"
#include "import_fixture.h"
#include "imports/company_import.h"
#include "imports/company_list.h"
#include "session_sql.h"
#include "store/data_session.h"

namespace norvane::imports {
namespace {

using testing::CompanyImportTest;
using testing::ImportTest;

TEST(CompanyLine, FieldsAreUnquotedCutAndFilled) {
    struct Case {
        std::string line;
        CompanyEntry entry;
    };
    std::string longName(120, 'n');
    for (const Case& c : std::vector<Case>{
             {"201,5551234,Smith,01/05/2024", {"201", "5551234", "Smith", {2024, 1, 5}}},
             {"\"201\",\"5551234\",\"Smith, John\",\"12/31/2023\"",
              {"201", "5551234", "Smith, John", {2023, 12, 31}}},
             // Stored as read: a dash, a blank, too many digits are cut, never checked.
             {"2012,555-12345,Jones", {"201", "555-123", "Jones", {}}},
             {"201, 5551234, Lee, 1/5/2024", {"201", " 555123", " Lee", {2024, 1, 5}}},
             {"201,5551234," + longName, {"201", "5551234", std::string(100, 'n'), {}}},
             {"201", {"201", "", "", {}}},
             {"201,5551234,Smith,02/30/2024,extra,more", {"201", "5551234", "Smith", {}}},
             {"201,5551234,Smith,1/5/2024", {"201", "5551234", "Smith", {2024, 1, 5}}},
             {"201,5551234,Smith,1/5/24", {"201", "5551234", "Smith", {}}},
             {"201,5551234,Smith,2024-01-05", {"201", "5551234", "Smith", {}}},
             {",,,", {"", "", "", {}}},
             // A name of 100 characters outside ASCII is cut by characters, not bytes.
             {"201,5551234," +
                  [] {
                      std::string s;
                      for (int i = 0; i < 101; ++i) s += "\xC3\xA9";
                      return s;
                  }(),
              {"201",
               "5551234",
               [] {
                   std::string s;
                   for (int i = 0; i < 100; ++i) s += "\xC3\xA9";
                   return s;
               }(),
               {}}},
         }) {
        CompanyEntry got = parseCompanyLine(c.line);
        SCOPED_TRACE(c.line);
        EXPECT_EQ(got.areacode, c.entry.areacode);
        EXPECT_EQ(got.phone, c.entry.phone);
        EXPECT_EQ(got.name, c.entry.name);
        EXPECT_EQ(got.dateadded, c.entry.dateadded);
    }
}

TEST(CompanyList, CountShowsThousandsAndBlankForNone) {
    for (auto [count, text] : {std::pair{0, ""},
                               {1, "1"},
                               {999, "999"},
                               {1000, "1,000"},
                               {2000000, "2,000,000"},
                               {1234567, "1,234,567"}})
        EXPECT_EQ(cdncCountText(count), text);
}

TEST_F(CompanyImportTest, ClearMarksTheOldRowsAndAppendsEveryLineDuplicatesIncluded) {
    write("first.csv", "201,5551234,Old,01/02/2020\r\n");
    auto s = session();
    ASSERT_TRUE(importCompanyFile(*s, importDir_ / "first.csv", false).isOk());
    auto file =
        write("list.txt", "305,5550001,Ann\n305,5550001,Ann\r\n\n212,5550002,Bob,03/04/2024");
    auto added = importCompanyFile(*s, file, true);
    ASSERT_TRUE(added.isOk()) << added.status().message();
    EXPECT_EQ(*added, 3);
    EXPECT_EQ(rows(), (std::vector<std::string>{"201|5551234|Old|01/02/2020|D", "305|5550001|Ann|",
                                                "305|5550001|Ann|", "212|5550002|Bob|03/04/2024"}));
}

TEST_F(CompanyImportTest, Windows1252TextIsReadAsSuch) {
    auto s = session();
    ASSERT_TRUE(importCompanyFile(*s, write("w.csv", "201,5551234,Jos\xE9\n"), false).isOk());
    ASSERT_TRUE(importCompanyFile(*s,
                                  write("u.csv",
                                        "\xEF\xBB\xBF"
                                        "201,5551235,Jos\xC3\xA9\n"),
                                  false)
                    .isOk());
    EXPECT_EQ(rows(),
              (std::vector<std::string>{"201|5551234|Jos\xC3\xA9|", "201|5551235|Jos\xC3\xA9|"}));
}

TEST_F(CompanyImportTest, NamesOutsideAsciiFillTheirWidthInCharacters) {
    // 56 two-byte letters (112 bytes) and 100 three-byte signs fit the name's 100 characters.
    std::string letters, signs;
    for (int i = 0; i < 56; ++i) letters += "\xC3\xA9";
    for (int i = 0; i < 100; ++i) signs += "\xE2\x82\xAC";
    auto s = session();
    auto added = importCompanyFile(
        *s, write("names.csv", "201,5551234," + letters + "\n201,5551235," + signs + "\n"), false);
    ASSERT_TRUE(added.isOk()) << added.status().message();
    EXPECT_EQ(rows(), (std::vector<std::string>{"201|5551234|" + letters + "|",
                                                "201|5551235|" + signs + "|"}));
}

TEST_F(CompanyImportTest, AFailurePartWayLeavesTheListAsItWas) {
    // Record by record, and with the indexes dropped and made again afterwards.
    for (std::int64_t rebuildFrom : {100'000, 1}) {
        SCOPED_TRACE(rebuildFrom);
        auto s = session();
        ASSERT_TRUE((*s->useTable("COMPDATA"))->zap().isOk());
        ASSERT_TRUE(importCompanyFile(*s, write("a.csv", "201,5551234,Kept\n"), false).isOk());
        // The store refuses the third line, as a full disk would.
        ASSERT_TRUE(norvane::testing::sessionSql(*s)
                        .exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON COMPDATA.COMPDATA WHEN "
                              "NEW.name = 'Boom' BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                        .isOk());
        auto failed = importCompanyFile(
            *s, write("b.csv", "305,1,A\n305,2,B\n305,3,Boom\n305,4,C\n"), true, rebuildFrom);
        ASSERT_FALSE(failed.isOk());
        EXPECT_NE(failed.status().message().find("disk full"), std::string::npos);
        EXPECT_EQ(rows(), std::vector<std::string>{"201|5551234|Kept|"});
        // The indexes are all there still.
        ASSERT_TRUE(norvane::testing::sessionSql(*s).exec("DROP TRIGGER temp.refuse").isOk());
        auto* table = *s->buffered("COMPDATA");
        for (const auto& column : kCompanyColumns)
            EXPECT_TRUE(table->setOrder(column.order).isOk());
        EXPECT_TRUE(*(*s->useTable("COMPDATA"))->hasKey("name", "Kept", false));
    }
}

TEST_F(CompanyImportTest, ABigListIsIndexedAfresh) {
    auto s = session();
    ASSERT_TRUE(importCompanyFile(*s, write("a.csv", "201,5550009,Zed\n"), false).isOk());
    auto added = importCompanyFile(
        *s, write("b.csv", "305,5550003,Carter\n212,5550001,Adams\n201,5550002,Baker\n"), false, 2);
    ASSERT_TRUE(added.isOk());
    auto* table = *s->buffered("COMPDATA");
    ASSERT_TRUE(sortCompanyList(*table, 0).isOk());
    std::vector<std::int64_t> order;
    for (std::size_t r = 0; r < table->rowCount(); ++r) order.push_back(table->recnoAt(r));
    EXPECT_EQ(order, (std::vector<std::int64_t>{4, 1, 3, 2}));
    ASSERT_TRUE(sortCompanyList(*table, 2).isOk());
    EXPECT_TRUE(*searchCompanyList(*table, "Ca"));
    EXPECT_EQ(table->currentRecno(), 2);
}

TEST_F(CompanyImportTest, ALongFileKeepsEveryLineInOrderWhateverItsLineEnds) {
    // Several megabytes, read in pieces: every line, at a piece's edge too, is taken once and in
    // the file's order, with "\r\n", "\r" and "\n" line ends and blank lines mixed.
    const char* ends[] = {"\n", "\r\n", "\r", "\r\n\r\n", "\n\n"};
    std::string file;
    std::vector<std::string> expected;
    for (int i = 0; file.size() < 5'000'000; ++i) {
        std::string name = "\"Name, " + std::string(static_cast<std::size_t>(i % 37), 'x') +
                           std::to_string(i) + "\"";
        file += fmt::format("{},{:07},{},{:02}/15/2020", 200 + i % 700, i, name, 1 + i % 12);
        file += ends[i % 5];
        expected.push_back(fmt::format("{}|{:07}|{}|{:02}/15/2020", 200 + i % 700, i,
                                       name.substr(1, name.size() - 2), 1 + i % 12));
    }
    file += "999,9999999,Last";  // no line end at the end of the file
    expected.push_back("999|9999999|Last|");
    auto s = session();
    auto added = importCompanyFile(*s, write("long.csv", file), false);
    ASSERT_TRUE(added.isOk()) << added.status().message();
    EXPECT_EQ(*added, static_cast<std::int64_t>(expected.size()));
    EXPECT_EQ(rows(), expected);
}

TEST_F(CompanyImportTest, TheImportButtonChecksAndAsksBeforeAnythingChanges) {
    auto s = session();
    CompanyImport button(*s, utilities_);
    button.setStatusPause(std::chrono::milliseconds(0));
    auto file = write("list.csv", "201,5551234,Ann\n");
    ASSERT_TRUE(importCompanyFile(*s, file, false).isOk());

    EXPECT_FALSE(button.importbutton("   ", false));
    EXPECT_FALSE(button.importbutton(" " + (importDir_ / "missing.csv").string() + " ", false));
    prompter_.answers() = {framework::box::kAnswerNo};
    EXPECT_FALSE(button.importbutton(file.string(), true));
    std::string upper = (importDir_ / "MISSING.CSV").string();
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(boxes(),
              (std::vector<std::string>{
                  "Data Entry Error!: You must select a file before the import process can begin!",
                  "Data Entry Error!: " + upper +
                      " does not exist in the default NDNC path!\r\rPlease select another file...",
                  "Procedure Request...: You have indicated that you want to clear the Company "
                  "DNC table before importing the selected file.\rIf you proceed, all company DNC "
                  "data will be deleted!\r\rAre you sure you want to continue?"}));
    EXPECT_EQ(rows(), std::vector<std::string>{"201|5551234|Ann|"});

    EXPECT_TRUE(busy_.changes().empty());  // no hourglass for a refused or declined import

    prompter_.answers() = {framework::box::kAnswerYes};
    EXPECT_TRUE(button.importbutton(file.string(), true));
    EXPECT_EQ(busy_.changes(), (std::vector<bool>{true, false}));
    EXPECT_EQ(button.added(), 1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"201|5551234|Ann||D", "201|5551234|Ann|"}));
    std::vector<std::string> shown;
    for (const auto& event : status_.events())
        if (event.kind == framework::StatusEvent::Kind::Show) shown.push_back(event.text);
    EXPECT_EQ(shown.back(), "Importing data...Please wait...");
}

TEST_F(CompanyImportTest, ListSearchTrimsAndAddGetsTheDate) {
    auto s = session();
    ASSERT_TRUE(importCompanyFile(*s,
                                  write("l.csv",
                                        "201,5551234,Baker,05/06/2021\n"
                                        "212,5550000,Adams,07/08/2022\n"),
                                  false)
                    .isOk());
    auto* table = *s->buffered("COMPDATA");
    ASSERT_TRUE(sortCompanyList(*table, 3).isOk());  // Date Added
    EXPECT_EQ(table->order(), "dateadded");
    EXPECT_TRUE(*searchCompanyList(*table, "  2022 "));
    EXPECT_EQ(table->currentRecno(), 2);
    EXPECT_FALSE(*searchCompanyList(*table, "2023"));
    EXPECT_FALSE(table->currentRow().has_value());

    ASSERT_TRUE(table->appendBlank().isOk());
    ASSERT_TRUE(fillAddedEntry(*table, today()).isOk());
    ASSERT_TRUE(table->commit().isOk());
    EXPECT_EQ(store::toText(table->row(*table->currentRow())->values[3]),
              store::formatDate(today()));
}

}  // namespace
}  // namespace norvane::imports
