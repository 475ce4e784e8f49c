// Comma-separated and fixed-width text, byte for byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "formats/csv_writer.h"
#include "formats/fixed_width_writer.h"
#include "temp_dir.h"

namespace norvane::formats {
namespace {

using norvane::testing::readFile;
using norvane::testing::TempDir;
using ::testing::HasSubstr;

// Small in-memory tables go through writeCsv and writeFixedWidth into a temporary folder, and the
// files are read back and compared byte by byte. The CSV tests share kColumns and kRows and pay no
// heed to the widths: "José "P"" takes 8 characters in a column of 6 and is still written. The
// fixed-width tests use the same columns, 6 + 14 + 6 = 26 characters a line, but bring rows of
// their own, since that value would be refused there.
const std::vector<OutputColumn> kColumns = {{"ERRPHONE", 6}, {"PHONE", 14}, {"Name, first", 6}};
const std::vector<OutputRow> kRows = {
    {"*NDNC ", "(212) 555-1234", "Jos\xc3\xa9 \"P\"  "},
    {"", "", ""},
    {"      ", "  2125551234", "x"},
};

TEST(CsvWriter, QuotesEveryValueWithoutTrailingBlanks) {
    TempDir dir;
    MemoryRows rows(kRows);
    ASSERT_TRUE(writeCsv(dir / "out.csv", kColumns, rows).isOk());
    // Trailing blanks go but leading ones stay, so a value of six blanks becomes "" while "
    // 2125551234" keeps its two. A quote inside a value is doubled, and é is the single byte E9 of
    // the default code page.
    EXPECT_EQ(readFile(dir / "out.csv"),
              "\"ERRPHONE\",\"PHONE\",\"Name, first\"\r\n"
              "\"*NDNC\",\"(212) 555-1234\",\"Jos\xe9 \"\"P\"\"\"\r\n"
              "\"\",\"\",\"\"\r\n"
              "\"\",\"  2125551234\",\"x\"\r\n");

    // The source was read to its end by the first write, so this one passes only if writing starts
    // again from the first row.
    ASSERT_TRUE(
        writeCsv(dir / "utf8.csv", kColumns, rows, {.encoding = TextEncoding::Utf8}).isOk());
    EXPECT_THAT(readFile(dir / "utf8.csv"), HasSubstr("\"Jos\xc3\xa9 \"\"P\"\"\""));
}

TEST(CsvWriter, WritesTheNamesOfAnEmptyTable) {
    TempDir dir;
    const std::vector<OutputRow> none;
    MemoryRows rows(none);
    ASSERT_TRUE(writeCsv(dir / "out.csv", kColumns, rows).isOk());
    EXPECT_EQ(readFile(dir / "out.csv"), "\"ERRPHONE\",\"PHONE\",\"Name, first\"\r\n");
}

TEST(FixedWidthWriter, PadsEveryValueToItsColumn) {
    TempDir dir;
    const std::vector<OutputRow> table = {
        {"*NDNC ", "(212) 555-1234", "Jos\xc3\xa9 "},
        {"", "", ""},
        {"", "2125551234", "a\r\nb"},
    };
    MemoryRows rows(table);
    ASSERT_TRUE(writeFixedWidth(dir / "out.txt", kColumns, rows).isOk());
    // There is no line of names. CR and LF inside a value each become a blank, or the record would
    // break in two: "a\r\nb" turns into "a  b", then gets two blanks to fill 6.
    EXPECT_EQ(readFile(dir / "out.txt"), "*NDNC (212) 555-1234Jos\xe9  \r\n" +
                                             std::string(26, ' ') + "\r\n" +
                                             "      2125551234    a  b  \r\n");

    // In UTF-8 the widths still count characters.
    ASSERT_TRUE(
        writeFixedWidth(dir / "utf8.txt", kColumns, rows, {.encoding = TextEncoding::Utf8}).isOk());
    // 29 bytes are the 26 characters, one more byte for the two-byte é, and the CR LF.
    EXPECT_EQ(readFile(dir / "utf8.txt").substr(0, 29), "*NDNC (212) 555-1234Jos\xc3\xa9  \r\n");
}

TEST(FixedWidthWriter, RefusesAValueWiderThanItsColumn) {
    TempDir dir;
    const std::vector<OutputRow> table = {{"", "", "Josefina"}};
    MemoryRows rows(table);
    const Status status = writeFixedWidth(dir / "out.txt", kColumns, rows);
    // "Josefina" has 8 characters. Cutting it would lose data and letting it through would shift
    // what follows, so the write is refused and no file appears.
    EXPECT_THAT(status.message(), HasSubstr("\"Name, first\" is 6 characters wide"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

TEST(FixedWidthWriter, WritesNothingForAnEmptyTable) {
    TempDir dir;
    const std::vector<OutputRow> none;
    MemoryRows rows(none);
    ASSERT_TRUE(writeFixedWidth(dir / "out.txt", kColumns, rows).isOk());
    EXPECT_EQ(readFile(dir / "out.txt"), "");
}

}  // namespace
}  // namespace norvane::formats
