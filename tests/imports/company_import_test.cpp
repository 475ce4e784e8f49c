// The company list: its import file's lines, the import in one transaction, the import button's
// checks and questions, the list's search and count rules.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include <fmt/format.h>

#include "company_fixture.h"
#include "framework/clock.h"
#include "import_fixture.h"
#include "imports/company_import.h"
#include "imports/company_list.h"
#include "process_holder.h"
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
             {"201,5551234,Smith,02/30/2024,extra,more", {"201", "5551234", "Smith", {}, true}},
             {"201,5551234,Smith,1/5/2024", {"201", "5551234", "Smith", {2024, 1, 5}}},
             {"201,5551234,Smith,1/5/24", {"201", "5551234", "Smith", {}, true}},
             {"201,5551234,Smith,2024-01-05", {"201", "5551234", "Smith", {}, true}},
             // A date the calendar does not have is no date either; a leap day is one.
             {"201,5551234,Smith,02/30/2026", {"201", "5551234", "Smith", {}, true}},
             {"201,5551234,Smith,13/01/2026", {"201", "5551234", "Smith", {}, true}},
             {"201,5551234,Smith,2/29/2025", {"201", "5551234", "Smith", {}, true}},
             {"201,5551234,Smith,2/29/2024", {"201", "5551234", "Smith", {2024, 2, 29}}},
             {"201,5551234,Smith,\" \"", {"201", "5551234", "Smith", {}}},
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
        EXPECT_EQ(got.undated, c.entry.undated);
    }
}

TEST(CompanyList, CountShowsThousandsAndBlankForNone) {
    // Zero gives an empty text, not "0". The pair 999 and 1000 checks the point where the first
    // comma appears.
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
    EXPECT_EQ(added->added, 3);
    EXPECT_EQ(rows(), (std::vector<std::string>{"201|5551234|Old|01/02/2020|D", "305|5550001|Ann|",
                                                "305|5550001|Ann|", "212|5550002|Bob|03/04/2024"}));
}

TEST_F(CompanyImportTest, Windows1252TextIsReadAsSuch) {
    auto s = session();
    // A lone E9 byte followed by a line end is not valid UTF-8, so the text has to be taken as
    // Windows-1252, where E9 is the same letter as C3 A9 in UTF-8.
    ASSERT_TRUE(importCompanyFile(*s, write("w.csv", "201,5551234,Jos\xE9\n"), false).isOk());
    // The byte order mark must not become part of the area code. The literal is split after it
    // because a hex escape takes in every hex digit that follows, so "\xBF201" would be read as
    // one oversized escape.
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

TEST_F(CompanyImportTest, DatesThatAreNoDatesAreLeftEmptyAndReported) {
    auto s = session();
    auto file = write("dates.csv",
                      "201,5550001,Ann,01/31/2026\n\n201,5550002,Bob,02/30/2026\r\n"
                      "201,5550003,Cy,\n201,5550004,Di,13/01/2026\n201,5550005,Ed,2/29/2025\n");
    auto figures = importCompanyFile(*s, file, false);
    ASSERT_TRUE(figures.isOk()) << figures.status().message();
    EXPECT_EQ(figures->added, 5);
    EXPECT_EQ(figures->undated, 3);
    EXPECT_EQ(figures->firstUndatedLine, 3);  // the empty line counts
    EXPECT_EQ(figures->firstUndatedText, "02/30/2026");
    EXPECT_EQ(rows(),
              (std::vector<std::string>{"201|5550001|Ann|01/31/2026", "201|5550002|Bob|",
                                        "201|5550003|Cy|", "201|5550004|Di|", "201|5550005|Ed|"}));

    // The import button reports them once the list is in; a list without any reports nothing.
    auto button = [&](const std::string& name, bool clear) {
        return importCompanyList(*s, name, clear, utilities_, std::chrono::milliseconds(0));
    };
    ASSERT_TRUE(button(file.string(), false));
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back(),
              "System Message...: 3 lines of dates.csv hold a date added that is no date "
              "(month/day/year with four digits, a day the month has); their Date Added is left "
              "empty.\rThe first is line 3: \"02/30/2026\".");
    const std::size_t shown = boxes().size();
    ASSERT_TRUE(button(write("good.csv", "201,5550009,Fay,1/2/2026\n").string(), false));
    EXPECT_EQ(boxes().size(), shown);
    EXPECT_EQ(undatedMessage("one.csv", {1, 1, 7, "1/5/24"}),
              "1 line of one.csv holds a date added that is no date (month/day/year with four "
              "digits, a day the month has); its Date Added is left empty.\rIt is line 7: "
              "\"1/5/24\".");
}

TEST_F(CompanyImportTest, AFailurePartWayLeavesTheListAsItWas) {
    // Record by record, and with the indexes dropped and made again afterwards.
    for (std::int64_t rebuildFrom : {100'000, 1}) {
        SCOPED_TRACE(rebuildFrom);
        auto s = session();
        // The second pass works on the same data folder, so the rows of the first must go before
        // the exact comparison below.
        ASSERT_TRUE((*s->useTable("COMPDATA"))->zap().isOk());
        ASSERT_TRUE(importCompanyFile(*s, write("a.csv", "201,5551234,Kept\n"), false).isOk());
        // The store refuses the third line, as a full disk would.
        ASSERT_TRUE(norvane::testing::sessionSql(*s)
                        .exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON COMPDATA.COMPDATA WHEN "
                              "NEW.name = 'Boom' BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                        .isOk());
        // The four lines stay far below 100,000 but reach 1, so the two passes take the two
        // different ways of loading.
        auto failed = importCompanyFile(
            *s, write("b.csv", "305,1,A\n305,2,B\n305,3,Boom\n305,4,C\n"), true, rebuildFrom);
        ASSERT_FALSE(failed.isOk());
        EXPECT_NE(failed.status().message().find("disk full"), std::string::npos);
        // The missing "|D" matters as much as the missing new rows: the clearing done before the
        // failure must be undone as well.
        EXPECT_EQ(rows(), std::vector<std::string>{"201|5551234|Kept|"});
        // The indexes are all there still.
        ASSERT_TRUE(norvane::testing::sessionSql(*s).exec("DROP TRIGGER temp.refuse").isOk());
        auto* table = *s->buffered("COMPDATA");
        // Setting each column's order in turn shows that a failed import leaves no column without
        // its index.
        for (const auto& column : kCompanyColumns)
            EXPECT_TRUE(table->setOrder(column.order).isOk());
        EXPECT_TRUE(*(*s->useTable("COMPDATA"))->hasKey("name", "Kept", false));
    }
}

TEST_F(CompanyImportTest, AnImportWhileAnotherIsUnderWayIsRefusedWithTheProgramsMessage) {
    ASSERT_TRUE(importCompanyFile(*session(), write("a.csv", "201,5551234,Kept\n"), false).isOk());
    // Another process is part-way through writing the list (forked while this process holds no
    // table, so that its locks are its own).
    std::unique_ptr<store::DataSession> other;
    norvane::testing::ProcessHolder importing([&] {
        other = std::move(*store::DataSession::open(dataDir()));
        auto table = other->useTable("COMPDATA");
        return table.isOk() && other->begin().isOk() &&
               (*table)->append({std::string("305"), std::string("5550000")}).isOk();
    });
    ASSERT_TRUE(importing.holding());
    auto s = session();
    auto refused = importCompanyFile(*s, write("b.csv", "305,1,A\n"), false);
    ASSERT_FALSE(refused.isOk());
    EXPECT_EQ(refused.status().message(),
              "Table COMPDATA is in use by another user and cannot be opened for exclusive use.");
    importing.release();
    EXPECT_EQ(rows(), std::vector<std::string>{"201|5551234|Kept|"});
    // Once it has ended the import goes ahead, and the list is left shared for other users.
    ASSERT_TRUE(importCompanyFile(*s, write("b.csv", "305,1,A\n"), false).isOk());
    EXPECT_EQ(rows(), (std::vector<std::string>{"201|5551234|Kept|", "305|1|A|"}));
    // The session keeps the list shared, as its screen does: another process may open it. The
    // child opens the file afresh and takes the byte the table locks use (platform/table_lock).
    pid_t child = fork();
    if (child == 0) {
        int fd = ::open(store::tableFile(dataDir(), "COMPDATA").c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0x7fff0000;
        lock.l_len = 1;
        _exit(fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(CompanyImportTest, ABigListIsIndexedAfresh) {
    auto s = session();
    ASSERT_TRUE(importCompanyFile(*s, write("a.csv", "201,5550009,Zed\n"), false).isOk());
    // Three lines against a limit of 2 take the way that rebuilds the indexes. Zed was there
    // before as record 1, and Carter, Adams and Baker become records 2, 3 and 4.
    auto added = importCompanyFile(
        *s, write("b.csv", "305,5550003,Carter\n212,5550001,Adams\n201,5550002,Baker\n"), false, 2);
    ASSERT_TRUE(added.isOk());
    auto* table = *s->buffered("COMPDATA");
    ASSERT_TRUE(sortCompanyList(*table, 0).isOk());
    std::vector<std::int64_t> order;
    for (std::size_t r = 0; r < table->rowCount(); ++r) order.push_back(table->recnoAt(r));
    // Baker and Zed share area code 201, and Baker comes first despite the higher record number,
    // so ties are not left in record order. Adams in 212 and Carter in 305 follow.
    EXPECT_EQ(order, (std::vector<std::int64_t>{4, 1, 3, 2}));
    ASSERT_TRUE(sortCompanyList(*table, 2).isOk());
    // The start of a name is enough to find its row: "Ca" leads to Carter, record 2.
    EXPECT_TRUE(*searchCompanyList(*table, "Ca"));
    EXPECT_EQ(table->currentRecno(), 2);
}

TEST_F(CompanyImportTest, AProcessKilledPartWayThroughABigImportLeavesTheOldListOrTheWholeNewOne) {
    // A big list goes in with the table's file written anew; the process dies at some moment of
    // it (before, during or after the write). The list is then as it was, or holds every new
    // line, and the engine finds the file sound.
    ASSERT_TRUE(importCompanyFile(*session(), write("a.csv", "201,5551234,Kept\n"), false).isOk());
    std::string big;
    for (int i = 0; i < 60'000; ++i)
        big += fmt::format("{},{:07},Customer {},01/02/2026\n", 200 + i % 800, i, i);
    const auto file = write("big.csv", big);
    int whole = 0, old = 0;
    // How long the whole import takes here; the deaths come at moments spread over it, and one
    // import runs to its end.
    std::chrono::microseconds took{0};
    for (double at : {-1.0, 0.0, 0.3, 0.5, 0.7, 0.8, 0.9, 0.95}) {
        SCOPED_TRACE(at);
        const auto start = std::chrono::steady_clock::now();
        pid_t child = fork();
        if (child == 0) {
            auto s = session();
            _exit(importCompanyFile(*s, file, true, 1).isOk() ? 0 : 1);
        }
        int status = 0;
        if (at < 0) {
            waitpid(child, &status, 0);
            ASSERT_EQ(WEXITSTATUS(status), 0);
            took = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - start);
        } else {
            ::usleep(static_cast<useconds_t>(static_cast<double>(took.count()) * at));
            ::kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        auto s = session();
        auto* table = *s->useTable("COMPDATA");
        auto count = table->recordCount();
        ASSERT_TRUE(count.isOk());
        if (*count == 1) {
            ++old;
            EXPECT_EQ(rows(), std::vector<std::string>{"201|5551234|Kept|"});
        } else {
            ++whole;
            EXPECT_EQ(*count, 60'001);
            EXPECT_TRUE(*table->hasKey("name", "Kept", true));
            EXPECT_FALSE(*table->hasKey("name", "Kept", false));  // marked deleted by the clear
            EXPECT_TRUE(*table->hasKey("areaphone", "9990059999", false));
        }
        {
            auto check =
                norvane::testing::sessionSql(*s).prepare("PRAGMA COMPDATA.integrity_check");
            ASSERT_TRUE(check.isOk());
            ASSERT_TRUE(*check->step());
            EXPECT_EQ(check->columnText(0), "ok");
        }
        // Back to the old list for the next round.
        if (*count != 1) {
            s.reset();
            ASSERT_TRUE(
                importCompanyFile(*session(), write("a.csv", "201,5551234,Kept\n"), true).isOk());
            auto again = session();
            ASSERT_TRUE((*again->useTable("COMPDATA"))->pack().isOk());
        }
    }
    EXPECT_GT(old, 0);
    EXPECT_GT(whole, 0);
    RecordProperty("old", old);
    RecordProperty("whole", whole);
}

TEST_F(CompanyImportTest, ALongFileKeepsEveryLineInOrderWhateverItsLineEnds) {
    // Several megabytes, read in pieces: every line, at a piece's edge too, is taken once and in
    // the file's order, with "\r\n", "\r" and "\n" line ends and blank lines mixed; the lines
    // without a date are counted and the first is numbered in the whole file.
    const char* ends[] = {"\n", "\r\n", "\r", "\r\n\r\n", "\n\n"};
    std::string file;
    std::vector<std::string> expected;
    std::int64_t line = 0, firstUndated = 0;
    for (int i = 0; file.size() < 5'000'000; ++i) {
        std::string name = "\"Name, " + std::string(static_cast<std::size_t>(i % 37), 'x') +
                           std::to_string(i) + "\"";
        // Two lines without a date, both in the second batch of pieces.
        const bool undated = i == 80'001 || i == 85'003;
        std::string date = undated ? "13/15/2020" : fmt::format("{:02}/15/2020", 1 + i % 12);
        file += fmt::format("{},{:07},{},{}", 200 + i % 700, i, name, date);
        ++line;
        if (undated && firstUndated == 0) firstUndated = line;
        file += ends[i % 5];
        if (i % 5 >= 3) ++line;  // the blank line after it
        expected.push_back(fmt::format("{}|{:07}|{}|{}", 200 + i % 700, i,
                                       name.substr(1, name.size() - 2), undated ? "" : date));
    }
    file += "999,9999999,Last";  // no line end at the end of the file
    expected.push_back("999|9999999|Last|");
    auto s = session();
    auto figures = importCompanyFile(*s, write("long.csv", file), false);
    ASSERT_TRUE(figures.isOk()) << figures.status().message();
    EXPECT_EQ(figures->added, static_cast<std::int64_t>(expected.size()));
    EXPECT_EQ(figures->undated, 2);
    EXPECT_EQ(figures->firstUndatedLine, firstUndated);
    EXPECT_EQ(figures->firstUndatedText, "13/15/2020");
    EXPECT_EQ(rows(), expected);
}

TEST_F(CompanyImportTest, TheImportButtonChecksAndAsksBeforeAnythingChanges) {
    auto s = session();
    auto button = [&](const std::string& name, bool clear) {
        return importCompanyList(*s, name, clear, utilities_, std::chrono::milliseconds(0));
    };
    auto file = write("list.csv", "201,5551234,Ann\n");
    ASSERT_TRUE(importCompanyFile(*s, file, false).isOk());

    EXPECT_FALSE(button("   ", false));
    EXPECT_FALSE(button(" " + (importDir_ / "missing.csv").string() + " ", false));
    prompter_.answers() = {framework::box::kAnswerNo};
    EXPECT_FALSE(button(file.string(), true));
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
    auto imported = button(file.string(), true);
    ASSERT_TRUE(imported);
    EXPECT_EQ(busy_.changes(), (std::vector<bool>{true, false}));
    EXPECT_EQ(imported->added, 1);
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
    ASSERT_TRUE(fillAddedEntry(*table, framework::today()).isOk());
    ASSERT_TRUE(table->commit().isOk());
    EXPECT_EQ(store::toText(table->row(*table->currentRow())->values[3]),
              store::formatDate(framework::today()));
}

}  // namespace
}  // namespace norvane::imports
