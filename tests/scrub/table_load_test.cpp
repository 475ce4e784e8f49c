// Tables and spreadsheets: FIELDLIST from the columns (or the first row), importfile from the
// records, for files our writers make and for files other programs wrote.

#include <gtest/gtest.h>

#include "formats/dbf_writer.h"
#include "formats/wk1_writer.h"
#include "formats/xls_writer.h"
#include "load_test_fixture.h"
#include "scrub/call_list_loader.h"

namespace norvane::scrub {
namespace {

using testing::Rows;
using Names = std::vector<std::string>;

// Loads worksheets and tables through doimportlist and compares what reaches the workspace. Most
// tests write a small file into dir_ with the formats writers, load it under a type code, then
// read back fieldNames(), which gives each column as name:width, and visible(), which leaves out
// removed records. The last argument of doimportlist is the header box: ticked, the first row is
// taken away from the visible records, and in a worksheet it also supplies the names. Loads within
// one test share workspace_ and prompter_, so a later load replaces the earlier list, while
// messages pile up until prompter_.clear().
class TableLoadTest : public testing::LoadTest {
  protected:
    // A worksheet whose first row holds `names`, then `rows`.
    std::filesystem::path sheet(const std::string& name, const Names& names, const Rows& rows,
                                bool lotus = false) {
        std::vector<formats::OutputColumn> columns;
        // The width of 10 declared here does not decide the loaded width: a worksheet's columns
        // are measured from their values, so the same 10 comes back as 6 for "E-Mail" and as 254
        // for the wide column.
        for (const std::string& n : names) columns.push_back({n, 10});
        formats::MemoryRows source(rows);
        auto file = dir_ / name;
        Status written = lotus ? formats::writeWk1(file, columns, source)
                               : formats::writeXls(file, columns, source);
        // EXPECT rather than ASSERT, because the fatal assertions of GoogleTest return without a
        // value and cannot stand in a function that returns a path. After a failed write the path
        // is still returned, and the load that follows fails too.
        EXPECT_TRUE(written.isOk()) << written.message();
        return file;
    }
};

TEST_F(TableLoadTest, SpreadsheetHeadingsBecomeUsableDistinctNames) {
    // One character more than the widest column allowed, so both the width and the value must be
    // cut to 254.
    const std::string wide(255, 'w');
    auto file =
        sheet("names.xls", {"Phone 10", "E-Mail", "", "2nd", "Tel.No", "Phone 10", "---", "Wide"},
              {{"2125551234", "a@b.c", "x", "y", "5551234", "z", "", wide}});
    ASSERT_EQ(doimportlist(*workspace_, "XL5", file, true), LoadResult::Select);
    // Widths are the widest value, the heading included, between 1 and 254.
    EXPECT_EQ(fieldNames(), (Names{"Phone10:10", "EMail:6", "FIELD3:1", "Z2nd:3", "Tel_No:7",
                                   "Phone_A:8", "FIELD7:3", "Wide:254"}));
    EXPECT_EQ(visible(),
              (Rows{{"2125551234", "a@b.c", "x", "y", "5551234", "z", "", wide.substr(0, 254)}}));
    // rowCount() still counts the heading row, which is marked as removed rather than taken out:
    // one heading and one record make 2, while visible() shows one.
    EXPECT_EQ(workspace_->table(kImportfile)->rowCount(), 2u);  // the heading row, removed
}

TEST_F(TableLoadTest, WithoutTheHeaderBoxColumnsKeepTheirLettersAndRowOneIsARecord) {
    auto file = sheet("plain.wk1", {"Name", "Phone"}, {{"Smith", "2125551234"}}, true);
    ASSERT_EQ(doimportlist(*workspace_, "WK1", file, false), LoadResult::Select);
    // Both rows count towards the widths, since neither is a heading here: "Smith" makes A 5 wide
    // against "Name" with 4, and the phone number makes B 10 wide.
    EXPECT_EQ(fieldNames(), (Names{"A:5", "B:10"}));
    EXPECT_EQ(visible(), (Rows{{"Name", "Phone"}, {"Smith", "2125551234"}}));
}

// The type code does not choose the reader: an xls file loads under Lotus codes and a wk1 file
// under Excel codes, with the same result. Nine codes times two files make 18 loads into one
// workspace, so a load that kept rows or fields of the one before would fail here.
TEST_F(TableLoadTest, EverySpreadsheetCodeReadsTheWorksheetItsContentHolds) {
    auto xls = sheet("list.xls", {"Name"}, {{"Smith"}});
    auto wk1 = sheet("list.wk1", {"Name"}, {{"Smith"}}, true);
    // The last code has blanks around it and small letters, so codes must be trimmed and compared
    // without regard to case.
    for (const char* code : {"XLS", "XL5", "XL8", "WKS", "WK1", "WK3", "WRK", "WR1", " xl8 "}) {
        for (const auto& file : {xls, wk1}) {
            SCOPED_TRACE(std::string(code) + " " + file.filename().string());
            ASSERT_EQ(doimportlist(*workspace_, code, file, true), LoadResult::Select);
            EXPECT_EQ(fieldNames(), (Names{"Name:5"}));
            EXPECT_EQ(visible(), (Rows{{"Smith"}}));
        }
    }
}

// Unlike a worksheet, a table brings its own structure: the widths stay 20 and 12 although the
// longest values have 5 and 10 characters.
TEST_F(TableLoadTest, ATableKeepsItsFieldNamesAndWidths) {
    std::vector<formats::OutputColumn> columns{{"NAME", 20}, {"PHONE", 12}};
    Rows rows{{"Smith", "2125551234"}, {"Jones", "2125550000"}};
    formats::MemoryRows source(rows);
    auto file = dir_ / "list.dbf";
    ASSERT_TRUE(formats::writeDbf(file, columns, source).isOk());
    for (const char* code : {"DBF", "ACT"}) {
        SCOPED_TRACE(code);
        ASSERT_EQ(doimportlist(*workspace_, code, file, false), LoadResult::Select);
        EXPECT_EQ(fieldNames(), (Names{"NAME:20", "PHONE:12"}));
        EXPECT_EQ(visible(), rows);
        // The header box takes the first record away; the names stay the table's.
        ASSERT_EQ(doimportlist(*workspace_, code, file, true), LoadResult::Select);
        EXPECT_EQ(fieldNames(), (Names{"NAME:20", "PHONE:12"}));
        // Smith, the first record, is lost to the header box although it is data, so Jones alone
        // stays visible.
        EXPECT_EQ(visible(), (Rows{rows[1]}));
    }
}

TEST_F(TableLoadTest, AHeadingOnlySheetLoadsWithNoVisibleRecordAnEmptyOneFails) {
    auto headings = sheet("headings.xls", {"Name", "Phone"}, {});
    // A sheet with headings and no records still counts as loaded, because its first row was read
    // before the header box removed it.
    EXPECT_EQ(doimportlist(*workspace_, "XL5", headings, true), LoadResult::Select);
    EXPECT_TRUE(visible().empty());

    std::vector<formats::OutputColumn> columns{{"NAME", 20}};
    Rows none;
    formats::MemoryRows source(none);
    auto empty = dir_ / "empty.dbf";
    ASSERT_TRUE(formats::writeDbf(empty, columns, source).isOk());
    // With no row at all the result is Error, even though the file itself is well formed.
    EXPECT_EQ(doimportlist(*workspace_, "DBF", empty, false), LoadResult::Error);
    // The field list is filled from the table's columns before the load fails, and it has replaced
    // the Name and Phone of the sheet loaded above.
    EXPECT_EQ(fieldNames(), (Names{"NAME:20"}));
    EXPECT_TRUE(messages().empty());  // the wizard shows the import error message
}

TEST_F(TableLoadTest, DamagedAndMissingFilesAndUnknownTypeCodes) {
    auto whole = norvane::testing::readFile(sheet("whole.xls", {"Name"}, {{"Smith"}}));
    // The first half of a good workbook: the file can be opened, but its content ends too early.
    auto cut = write("cut.xls", whole.substr(0, whole.size() / 2));
    // The length is given because the bytes contain zeros, at which a string built from the bare
    // literal would stop. Eight bytes are fewer than the 32 of a dBASE table's fixed header, so
    // the reader cannot get past it.
    auto dbf = write("cut.dbf", std::string("\x03\x7A\x01\x01\x05\x00\x00\x00", 8));
    for (const auto& [code, file] : {std::pair{"XL8", cut}, std::pair{"DBF", dbf}}) {
        SCOPED_TRACE(code);
        // Cleared on each pass, so that the count of one below covers this load alone.
        prompter_.clear();
        EXPECT_EQ(doimportlist(*workspace_, code, file, false), LoadResult::Error);
        ASSERT_EQ(messages().size(), 1u);
        // The reader's own words say what is wrong, naming the file.
        EXPECT_TRUE(messages()[0].starts_with("SYSERROR: ")) << messages()[0];
        EXPECT_NE(messages()[0].find(file.filename().string()), std::string::npos) << messages()[0];
    }
    prompter_.clear();
    // A file that is not there gives NotOpened, not the Error of a damaged one. The messages are
    // not cleared between the two calls, which is why the same text is expected twice, once for
    // the table and once for the worksheet.
    EXPECT_EQ(doimportlist(*workspace_, "DBF", dir_ / "none.dbf", false), LoadResult::NotOpened);
    EXPECT_EQ(doimportlist(*workspace_, "WK1", dir_ / "none.wk1", false), LoadResult::NotOpened);
    EXPECT_EQ(messages(), (std::vector<std::string>(
                              2,
                              "SYSERROR: Unable to open selected file! Please select another "
                              "file...")));
    prompter_.clear();
    // An unknown code fails without a message. The file passed is the damaged one, which would
    // have brought a SYSERROR had a reader tried it.
    EXPECT_EQ(doimportlist(*workspace_, "XLSX", cut, false), LoadResult::Error);
    EXPECT_TRUE(messages().empty());
}

// Files written by Excel, Lotus 1-2-3, Quattro Pro, Works, WPS Office, dBASE and Visual FoxPro
// (see the corpus README), loaded with page 1's header box ticked. The values are those the
// readers' tests compare with xlrd, ssconvert and LibreOffice.
TEST_F(TableLoadTest, FilesOtherProgramsWrote) {
    auto corpus = norvane::testing::corpusDir();
    // The line break is dropped from the name but counted in the width: 3 + 2 + 3 characters make
    // 8. "Formula" in the record makes the first column 7 wide, one more than its heading.
    const Names crlfNames{"Normal:7", "abcdef:8"};  // "abc" line break "def" as a heading
    const Rows crlf{{"Formula", "abc\r\ndef"}};
    const Rows crlfTest{{"Formula", "abc\r\ndef"}, {"Test", ""}};
    // FIELD4 is 19 wide because of 0.30000000000000004, the longest value in that column; the WPS
    // workbook below shows 0.3 there and so gets 7, from "sheetjs".
    const Names quattroNames{"Z1:3", "Z2:3", "Z3:10", "FIELD4:19"};
    const Rows quattro{{"1", "0", "", "sheetjs"},
                       {"foo", "bar", "02/19/2014", "0.30000000000000004"},
                       {"baz", "", "qux", ""}};
    struct Case {
        const char* code;
        const char* file;
        Names names;
        // Counts the visible records, so the row taken by the header box is not included.
        std::size_t records;
        Rows first;  // the first visible records
    };
    const Case cases[] = {
        {"XLS", "sheetjs/crlf/CRLFX5_2.XLS", crlfNames, 1, crlf},
        {"XLS", "sheetjs/crlf/CRLFX5_3.XLS", crlfNames, 1, crlf},
        {"XLS", "sheetjs/crlf/CRLFR9_4.XLS", crlfNames, 1, crlf},
        {"XL5", "sheetjs/crlf/crlf5.xls", crlfNames, 2, crlfTest},
        {"XL5",
         "sheetjs/biff5/text_and_numbers.xls",
         {"English:7", "Hello:5", "World:5"},
         3,
         {{"Hebrew", "????", "????"}, {"", "", ""}, {"1337", "13.37", "1337"}}},
        {"XL8", "sheetjs/crlf/crlf.xls", crlfNames, 2, crlfTest},
        {"XL8",
         "sheetjs/artifacts/wps/write.xls",
         {"Z1:4", "Z2:5", "Z3:10", "FIELD4:7"},
         3,
         {{"TRUE", "FALSE", "", "sheetjs"},
          {"foo", "bar", "02/19/2014", "0.3"},
          {"baz", "", "qux", ""}}},
        {"WKS", "sheetjs/crlf/crlfw4_2.wks", crlfNames, 1, {{"Formula", ""}}},
        {"WKS", "sheetjs/artifacts/quattro/write_L1.wks", quattroNames, 3, quattro},
        {"WK1", "sheetjs/artifacts/quattro/write_L2.wk1", quattroNames, 3, quattro},
        {"WK3", "sheetjs/crlf/CRLFR9.WK3", crlfNames, 1, crlf},
        {"WK1",
         "openpreserve/office/spreadsheet/wk1/PF.WK1",
         // W(PF0), W(PF0.4), ..., W(2.7*), W*(dry), W(RING)
         {"OBS:4", "RING:4", "DEPTH:5", "WPF0:7", "WPF0_4:8", "WPF1:7", "WPF1_3:8", "WPF1_7:8",
          "WPF2:7", "WPF2_3:8", "WPF2_5:8", "WPF2_7:8", "W2_7:7", "Wdry:7", "WRING:7"},
         98,
         {{"6001", "182", "5-10", "295.077", "293.858", "291.674", "288.168", "283.823", "281.122",
           "277.051", "", "274.798", "195.491", "215.203", "95.512"}}},
        {"DBF",
         "sheetjs/artifacts/wps/write.dbf",
         {"N1:8", "N2:8", "N3:8", "N4:8"},
         2,  // the header box removes the first record
         {{"foo", "bar", "41689", "0.3"}, {"baz", "", "qux", ""}}},
        {"ACT",
         "sheetjs/dbf/d11.dbf",
         {"char10:10", "numeric10_2:10", "memo:10", "bool:4", "date:10", "float10_2:10", "OLE:10",
          "binary:10", "long:10", "timestamp:19", "double:17", "auto:4"},
         3,
         {{"12345", "1234567.89", "", "", "12/31/2312", "1234567.89", "", "", "123456789",
           "12/31/2312 12:31:23", "12345678912345678", "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(doimportlist(*workspace_, c.code, corpus / c.file, true), LoadResult::Select);
        EXPECT_EQ(fieldNames(), c.names);
        Rows rows = visible();
        EXPECT_EQ(rows.size(), c.records);
        // Cuts the loaded rows to as many as the case lists, so that of the 98 records in PF.WK1
        // the first alone is compared. The min keeps resize from padding a short result with empty
        // rows, which would blur the failure shown.
        rows.resize(std::min(rows.size(), c.first.size()));
        EXPECT_EQ(rows, c.first);
    }
    // Nothing clears the prompter inside the loop, so this covers every file loaded above.
    EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace norvane::scrub
