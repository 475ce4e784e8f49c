// Delimited text: the preview, the delimiter step's field names and the values of each record.

#include <gtest/gtest.h>

#include "load_test_fixture.h"
#include "scrub/call_list_loader.h"

namespace norvane::scrub {
namespace {

using testing::Rows;

class DelimitedLoadTest : public testing::LoadTest {
  protected:
    LoadResult load(const std::string& text, bool header,
                    DelimiterOption option = DelimiterOption::Comma, std::string_view other = {}) {
        auto file = write("list.csv", text);
        EXPECT_EQ(doimportlist(*workspace_, "DELIMITED", file, false), LoadResult::Delimited);
        return selectDelimiter(*workspace_, file, option, other, header);
    }
};

TEST_F(DelimitedLoadTest, FieldNamesAndValuesOfTheFirstLineAndEveryRecord) {
    const std::string longValue(150, 'x');
    struct Case {
        const char* what;
        std::string text;
        bool header;
        DelimiterOption option;
        std::vector<std::string> names;  // every width is 100
        Rows rows;
    };
    const Case cases[] = {
        {"a repeated heading",
         "Name,Phone,Phone\nSmith,2125551234,2125550000\n",
         true,
         DelimiterOption::Comma,
         {"NAME", "PHONE", "PHO_A"},
         {{"Smith", "2125551234", "2125550000"}}},
        {"no header: the first line is a record",
         "Name,Phone,Phone\nSmith,1,2\n",
         false,
         DelimiterOption::Comma,
         {"FIELD1", "FIELD2", "FIELD3"},
         {{"Name", "Phone", "Phone"}, {"Smith", "1", "2"}}},
        {"a leading digit, only punctuation, lower case",
         "2nd Phone,--- ,e-mail\n",
         true,
         DelimiterOption::Comma,
         {"Z2NDPHONE", "FIELD2", "EMAIL"},
         {}},
        {"a heading that begins a name written before is taken",
         "PHONE,PHO,PHONE,PHONE\n",
         true,
         DelimiterOption::Comma,
         {"PHONE", "P_A", "PHO_A", "PHO_B"},
         {}},
        {"a trailing delimiter gives an empty column",
         "a,b,\n1,2,3,4\n",
         true,
         DelimiterOption::Comma,
         {"A", "B", "FIELD3"},
         {{"1", "2", "3"}}},
        {"headings of more than 20 characters",
         "A very long column heading indeed\n",
         true,
         DelimiterOption::Comma,
         {"AVERYLONGCOLUMNHEADI"},
         {}},
        {"quotes: delimiters and doubled quotes inside, blanks before",
         "\"Name\",\"City, State\"\n\"Jo \"\"JJ\"\" Doe\", \"Albany, NY\"\n\"open,quote\n",
         true,
         DelimiterOption::Comma,
         {"NAME", "CITYSTATE"},
         {{"Jo \"JJ\" Doe", "Albany, NY"}, {"open,quote", ""}}},
        {"values cut to 100, missing ones blank, extra ones dropped",
         "a,b\n" + longValue + ",  x  \nonly\n1,2,3\n",
         true,
         DelimiterOption::Comma,
         {"A", "B"},
         {{longValue.substr(0, 100), "  x"}, {"only", ""}, {"1", "2"}}},
        {"tab",
         "Name\tPhone\nSmith\t212, 555\n",
         true,
         DelimiterOption::Tab,
         {"NAME", "PHONE"},
         {{"Smith", "212, 555"}}},
        {"semicolon",
         "Name;Phone\nSmith;2125551234\n",
         true,
         DelimiterOption::SemiColon,
         {"NAME", "PHONE"},
         {{"Smith", "2125551234"}}},
        {"line ends CR, LF, CR LF and a byte order mark",
         "\xEF\xBB\xBFName,Phone\r\nA,1\rB,2\nC,3",
         true,
         DelimiterOption::Comma,
         {"NAME", "PHONE"},
         {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(load(c.text, c.header, c.option), LoadResult::Select);
        std::vector<std::string> expected;
        for (const std::string& name : c.names) expected.push_back(name + ":100");
        EXPECT_EQ(fieldNames(), expected);
        EXPECT_EQ(visible(), c.rows);
        for (const FieldRow& row : fieldRows()) {
            EXPECT_FALSE(row.exportflag);
            EXPECT_FALSE(row.scrubflag);
        }
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(DelimitedLoadTest, OtherCharacterTakesTheBoxAndAnEmptyBoxKeepsThePage) {
    ASSERT_EQ(load("a|b\n1|2,3\n", true, DelimiterOption::Other, "|"), LoadResult::Select);
    EXPECT_EQ(visible(), (Rows{{"1", "2,3"}}));
    EXPECT_EQ(load("a|b\n", true, DelimiterOption::Other, ""), LoadResult::Delimited);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].starts_with("DATAERROR: ")) << messages()[0];
    EXPECT_TRUE(fieldRows().empty());
    // A character beyond ASCII is several bytes of the text: it would split characters apart.
    EXPECT_EQ(load("a\xC2\xA6"
                   "b\n",
                   true, DelimiterOption::Other, "\xC2\xA6"),
              LoadResult::Delimited);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_TRUE(messages()[1].starts_with("DATAERROR: Only a character of the ASCII set"))
        << messages()[1];
    EXPECT_TRUE(fieldRows().empty());
}

TEST_F(DelimitedLoadTest, AHeaderOnlyFileReachesTheFieldPagesWithNoVisibleRecord) {
    ASSERT_EQ(load("Name,Phone\n", true), LoadResult::Select);
    EXPECT_EQ(fieldNames(), (std::vector<std::string>{"NAME:100", "PHONE:100"}));
    EXPECT_EQ(workspace_->table(kImportfile)->rowCount(), 1u);
    EXPECT_TRUE(visible().empty());
}

TEST_F(DelimitedLoadTest, AnEmptyFileEndsInTheImportErrorMessage) {
    EXPECT_EQ(load("", true), LoadResult::Error);
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"FATALERROR: There were errors during the import process!\r"
                                        "Check the import file and try again..."}));
}

TEST_F(DelimitedLoadTest, PreviewCutsLongLinesIntoPiecesButTheImportTakesWholeLines) {
    std::string longLine = "Smith," + std::string(2494, 'p') + ",tail";  // 2505 characters
    auto file = write("long.csv", "Name,Notes,Last\n" + longLine + "\n");
    ASSERT_EQ(doimportlist(*workspace_, "DELIMITED", file, false), LoadResult::Delimited);
    EXPECT_EQ(visible(kLoadfile), (Rows{{"1", "Name,Notes,Last"},
                                        {"2", longLine.substr(0, 2000)},
                                        {"3", longLine.substr(2000)}}));
    EXPECT_EQ(visible(kDelimitedview), (Rows{{"1", "Name,Notes,Last"},
                                             {"2", longLine.substr(0, 200)},
                                             {"3", longLine.substr(2000, 200)}}));
    ASSERT_EQ(selectDelimiter(*workspace_, file, DelimiterOption::Comma, {}, true),
              LoadResult::Select);
    EXPECT_EQ(visible(), (Rows{{"Smith", std::string(100, 'p'), "tail"}}));
}

TEST_F(DelimitedLoadTest, PiecesOfLongUtf8LinesAndValuesEndBetweenCharacters) {
    std::string line;
    for (int i = 0; i < 1001; ++i) line += "\xC3\xA9";  // 1001 times é: 2002 bytes
    auto file = write("utf8.csv", line + "\n");
    ASSERT_EQ(doimportlist(*workspace_, "DELIMITED", file, false), LoadResult::Delimited);
    EXPECT_EQ(visible(kLoadfile), (Rows{{"1", line}}));  // 1001 characters: one piece
    ASSERT_EQ(selectDelimiter(*workspace_, file, DelimiterOption::Comma, {}, false),
              LoadResult::Select);
    EXPECT_EQ(visible(), (Rows{{line.substr(0, 200)}}));  // 100 characters, 200 bytes
}

TEST_F(DelimitedLoadTest, StatusMessagesAndTheUsersFileLeftAsItWas) {
    const std::string text = "Name,Phone\r\nSmith,2125551234\r\n";
    auto file = write("keep.csv", text);
    std::filesystem::last_write_time(
        file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
    auto stamp = std::filesystem::last_write_time(file);
    ASSERT_EQ(doimportlist(*workspace_, "DELIMITED", file, false), LoadResult::Delimited);
    ASSERT_EQ(selectDelimiter(*workspace_, file, DelimiterOption::Comma, {}, true),
              LoadResult::Select);
    EXPECT_EQ(statusShown(), (std::vector<std::pair<bool, std::string>>{
                                 {true, "Analyzing File Structure...Please Wait..."},
                                 {false, ""},
                                 {true, "Loading Data...Please wait..."},
                                 {false, ""}}));
    EXPECT_EQ(norvane::testing::readFile(file), text);
    EXPECT_EQ(std::filesystem::last_write_time(file), stamp);
}

TEST_F(DelimitedLoadTest, ALoadReplacesWhatTheLastOneLeft) {
    ASSERT_EQ(load("A,B,C\n1,2,3\n", true), LoadResult::Select);
    auto file = write("second.csv", "Phone\n2125551234\n");
    ASSERT_EQ(doimportlist(*workspace_, "DELIMITED", file, false), LoadResult::Delimited);
    // FIELDLIST is empty and the old importfile gone until the delimiter step loads anew.
    EXPECT_TRUE(fieldRows().empty());
    EXPECT_EQ(workspace_->table(kImportfile), nullptr);
    ASSERT_EQ(selectDelimiter(*workspace_, file, DelimiterOption::Comma, {}, true),
              LoadResult::Select);
    EXPECT_EQ(fieldNames(), (std::vector<std::string>{"PHONE:100"}));
    EXPECT_EQ(visible(), (Rows{{"2125551234"}}));
}

// Page 2 splits the text page 1 read, held once for the preview and then the records; a file
// changed between the two pages is read again, so the records are what the file holds when Next is
// pressed, even when only its time of change tells.
TEST_F(DelimitedLoadTest, TheSecondPageSplitsTheTextThePreviewShowsUnlessTheFileChanged) {
    auto file = write("calls.csv", "A,B\nann,2125551234\n");
    ASSERT_EQ(doimportlist(*workspace_, "DELIMITED", file, true), LoadResult::Delimited);
    ASSERT_TRUE(workspace_->table(kDelimitedview));
    const char* shown = workspace_->table(kDelimitedview)->value(1, 1).data();
    ASSERT_EQ(selectDelimiter(*workspace_, file, DelimiterOption::Comma, {}, true),
              LoadResult::Select);
    const WorkTable* importfile = workspace_->table(kImportfile);
    ASSERT_TRUE(importfile);
    EXPECT_EQ(importfile->value(1, 0).data(), shown);
    // The lines' tables of page 1 give way to the records.
    EXPECT_EQ(workspace_->table(kDelimitedview), nullptr);
    EXPECT_EQ(workspace_->table(kLoadfile), nullptr);

    const struct {
        const char* bytes;
        Rows records;
    } changes[] = {
        {"A,B\nbob,3055550000\nC,1\n", {{"bob", "3055550000"}, {"C", "1"}}},  // longer
        {"A,B\ncat,7185550000\nD,2\n", {{"cat", "7185550000"}, {"D", "2"}}},  // as long, later
    };
    for (const auto& change : changes) {
        ASSERT_EQ(doimportlist(*workspace_, "DELIMITED", file, true), LoadResult::Delimited);
        const auto before = std::filesystem::last_write_time(file);
        norvane::testing::writeFile(file, change.bytes);
        std::filesystem::last_write_time(file, before + std::chrono::seconds(2));
        ASSERT_EQ(selectDelimiter(*workspace_, file, DelimiterOption::Comma, {}, true),
                  LoadResult::Select);
        EXPECT_EQ(visible(), change.records) << change.bytes;
    }
}

TEST_F(DelimitedLoadTest, AFileThatCannotBeOpenedStaysOnTheFirstPage) {
    EXPECT_EQ(doimportlist(*workspace_, "DELIMITED", dir_ / "missing.csv", false),
              LoadResult::NotOpened);
    EXPECT_EQ(loadResultWord(LoadResult::NotOpened), "");
    EXPECT_EQ(messages(),
              (std::vector<std::string>{
                  "SYSERROR: Unable to open selected file! Please select another file..."}));
    EXPECT_FALSE(doloadfile(*workspace_, dir_.path()));  // a folder is no file either
}

}  // namespace
}  // namespace norvane::scrub
