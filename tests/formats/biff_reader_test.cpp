// Excel worksheets, BIFF2 to BIFF8: the fixtures of tests/data/formats (values checked with
// python3-xlrd), files written by Excel and others in tests/data/corpus, and damaged files.

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>

#include "formats/biff_reader.h"
#include "formats/worksheet_reader.h"
#include "reader_test_support.h"

namespace norvane::formats {
namespace {

using testing::compoundFile;
using testing::f64;
using testing::fixture;
using testing::fixtureBytes;
using testing::record;
using testing::u16;
using testing::u32;
using testing::u8;
using Rows = std::vector<std::vector<std::string>>;

// The list every fixture holds (see make_fixtures.py); xlrd reads the same values (it shows the
// boolean as 1 and the error as its code 7, and the date as the serial 41689).
const Rows kFixtureRows = {
    {"Name", "Phone", "Joined", "Score", ""},
    {"Café Smith", "2125551234", "02/19/2014", "1.5", ""},
    {"", "", "", "", ""},
    {"Jones", "TRUE", "#DIV/0!", "7", ""},
    {"", "", "", "", "end"},
};

TEST(BiffReader, FixturesOfEveryVersion) {
    struct Case {
        const char* file;
        SheetKind kind;
    };
    const Case cases[] = {
        {"biff2.xls", SheetKind::Biff2}, {"biff3.xls", SheetKind::Biff3},
        {"biff4.xls", SheetKind::Biff4}, {"biff5.xls", SheetKind::Biff5},
        {"biff8.xls", SheetKind::Biff8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string bytes = fixtureBytes(c.file);
        auto kind = detectSheetKind(bytes);
        ASSERT_TRUE(kind.isOk()) << kind.status().message();
        EXPECT_EQ(*kind, c.kind);
        auto table = readWorksheet(fixture(c.file));
        ASSERT_TRUE(table.isOk()) << table.status().message();
        Rows expected = kFixtureRows;
        if (c.kind == SheetKind::Biff5) {
            // BIFF5 fixture: the 1904 date system; D4 is a date under the built-in format 14,
            // C2 one under a custom format, both 02/19/2014 (serial 40227).
            expected[3][3] = "02/19/2014";
        }
        if (c.kind == SheetKind::Biff8) {
            // Shared strings split over CONTINUE records: A6 goes on in 16-bit characters after
            // the split, B6's characters begin the next CONTINUE.
            expected.push_back({"Long " + std::string(40, 'x') + "ŁÓDŹ", "Spring", "", "", ""});
        }
        EXPECT_EQ(table->rows, expected);
        ASSERT_EQ(table->columns.size(), 5u);
        EXPECT_EQ(table->columns[0].name, "A");
        EXPECT_EQ(table->columns[4].name, "E");
        EXPECT_EQ(table->columns[1].width, 10);  // "2125551234"
        EXPECT_EQ(table->columns[4].width, 3);
    }
}

// Files written by Excel 5.0 to 2003, Excel 97's own BIFF5 and BIFF4 writers, WPS Office and
// others, with the values python3-xlrd reads from them (booleans as TRUE/FALSE where xlrd shows
// 1/0; dates as MM/DD/YYYY where xlrd gives the serial number).
TEST(BiffReader, CorpusFilesLoadWithThePeersValues) {
    auto corpus = norvane::testing::corpusDir();
    const Rows crlfExcel = {{"Normal", "abc\r\ndef"}, {"Formula", "abc\r\ndef"}};
    const Rows crlfOld = {{"Normal", "abc\ndef"}, {"Formula", "abc\r\ndef"}};
    const Rows crlfTest = {{"Normal", "abc\ndef"}, {"Formula", "abc\r\ndef"}, {"Test", ""}};
    const Rows written = {{"1", "2", "3", ""},
                          {"TRUE", "FALSE", "", "sheetjs"},
                          {"foo", "bar", "02/19/2014", "0.3"},  // 02/19/2014 14:30 as a date
                          {"baz", "", "qux", ""}};
    struct Case {
        const char* file;
        SheetKind kind;
        Rows rows;
    };
    const Case cases[] = {
        {"sheetjs/crlf/CRLFX5_2.XLS", SheetKind::Biff2, crlfOld},
        {"sheetjs/crlf/CRLFX5_3.XLS", SheetKind::Biff3, crlfOld},
        {"sheetjs/crlf/CRLFX5_4.XLS", SheetKind::Biff4, crlfOld},
        {"sheetjs/crlf/CRLFX5_5.XLS", SheetKind::Biff5, crlfOld},  // 16 sheets: the first
        {"sheetjs/crlf/CRLFR9_4.XLS", SheetKind::Biff4, crlfExcel},
        {"sheetjs/crlf/CRLFR9_5.XLS", SheetKind::Biff5, crlfExcel},  // stream in the mini stream
        {"sheetjs/crlf/CRLFR9.XLS", SheetKind::Biff8, crlfExcel},
        {"sheetjs/crlf/crlf5.xls", SheetKind::Biff5, crlfTest},
        {"sheetjs/crlf/crlf.xls", SheetKind::Biff8, crlfTest},
        {"sheetjs/biff5/text_and_numbers.xls",
         SheetKind::Biff5,
         // The file holds the Hebrew words as question marks already.
         {{"English", "Hello", "World"},
          {"Hebrew", "????", "????"},
          {"", "", ""},
          {"1337", "13.37", "1337"}}},
        {"sheetjs/biff5/RkNumber.xls",
         SheetKind::Biff5,
         {{"fX100", "fInt", "sample"},
          {"0", "0", "10000000"},
          {"0", "1", "1200455"},
          {"1", "0", "0.01"},
          {"1", "1", "12004.55"}}},
        {"sheetjs/biff5/write.xls", SheetKind::Biff5, written},
        {"sheetjs/artifacts/wps/write.xls", SheetKind::Biff8, written},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto path = corpus / c.file;
        auto kind = detectSheetKind(norvane::testing::readFile(path));
        ASSERT_TRUE(kind.isOk()) << kind.status().message();
        EXPECT_EQ(*kind, c.kind);
        auto table = readWorksheet(path);
        ASSERT_TRUE(table.isOk()) << table.status().message();
        EXPECT_EQ(table->rows, c.rows);
    }
}

// BIFF8 records for tests that build their own workbook.
std::string bof8(std::uint16_t type) {
    return record(0x0809, u16(0x0600) + u16(type) + u16(0) + u16(0) + u32(0) + u32(0));
}
std::string text8(const std::string& latin1) {
    return u16(static_cast<std::uint16_t>(latin1.size())) + u8(0) + latin1;
}
std::string xf8(std::uint16_t format) {
    return record(0x00E0, u16(0) + u16(format) + std::string(16, '\0'));
}
std::string number8(std::uint16_t row, std::uint16_t col, std::uint16_t xf, double value) {
    return record(0x0203, u16(row) + u16(col) + u16(xf) + f64(value));
}
std::string label8(std::uint16_t row, std::uint16_t col, const std::string& text) {
    return record(0x0204, u16(row) + u16(col) + u16(0) + text8(text));
}
std::string eof() {
    return record(0x000A, "");
}
// A workbook stream: globals, then the one worksheet right after them.
std::string workbook8(const std::string& globals, const std::string& sheet) {
    return bof8(0x0005) + globals + eof() + bof8(0x0010) + sheet + eof();
}

TEST(BiffReader, NumberFormatsDecideBetweenDateTimeAndNumber) {
    struct Case {
        const char* format;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"0.00", 41689, "41689"},
        {"[Red]#,##0", 41689, "41689"},
        {"\"day\" 0", 41689, "41689"},  // quoted letters are no format codes
        {"0.00E+00", 41689, "41689"},
        {"\\d 0", 41689, "41689"},  // nor escaped ones
        {"mmm-yy", 41689, "02/19/2014"},
        {"[$-409]mmmm d, yyyy", 41689.5, "02/19/2014"},
        {"d/m/yyyy h:mm", 41689.75, "02/19/2014"},
        {"yyyy", 41689, "02/19/2014"},
        {"h:mm AM/PM", 0.75, "18:00:00"},
        {"[h]:mm:ss", 1.5, "12:00:00"},
        {"mm:ss", 0.000694444444444, "00:01:00"},
        {"mmm-yy", 2125551234, "2125551234"},  // far past 9999: not a date
    };
    std::string globals;
    std::string sheet;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto index = static_cast<std::uint16_t>(164 + i);
        globals += record(0x041E, u16(index) + text8(cases[i].format));
    }
    globals += xf8(0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        globals += xf8(static_cast<std::uint16_t>(164 + i));
        sheet += number8(static_cast<std::uint16_t>(i), 0, static_cast<std::uint16_t>(i + 1),
                         cases[i].value);
    }
    // Built-in formats that the file need not write out: 14 a date, 20 a time.
    globals += xf8(14) + xf8(20);
    auto builtIn = static_cast<std::uint16_t>(std::size(cases) + 1);
    sheet += number8(0, 1, builtIn, 41689) + number8(1, 1, builtIn + 1, 0.5);
    sheet += number8(2, 1, 999, 41689);  // an XF the file does not have: a plain number
    auto table = parseBiff(workbook8(globals, sheet));
    ASSERT_TRUE(table.isOk()) << table.status().message();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(table->rows[i][0], cases[i].text) << cases[i].format;
    }
    EXPECT_EQ(table->rows[0][1], "02/19/2014");
    EXPECT_EQ(table->rows[1][1], "12:00:00");
    EXPECT_EQ(table->rows[2][1], "41689");
}

TEST(BiffReader, NegativeRkNumbersKeepTheirSign) {
    // RK: a 30-bit value over two flags, bit 0 "divided by 100", bit 1 "a whole number".
    auto rk = [](std::int32_t value, bool hundredths) {
        return u32(static_cast<std::uint32_t>(value * 4) | 2u | (hundredths ? 1u : 0u));
    };
    auto rkCell = [&](std::uint16_t col, std::int32_t value, bool hundredths) {
        return record(0x027E, u16(0) + u16(col) + u16(0) + rk(value, hundredths));
    };
    // MULRK: one row, cells from a first to a last column.
    std::string mulrk =
        record(0x00BD, u16(1) + u16(0) + u16(0) + rk(-7, false) + u16(0) + rk(-250, true) + u16(1));
    std::string sheet = rkCell(0, -5, false) + rkCell(1, -150, true) + rkCell(2, 42, false) + mulrk;
    auto table = parseBiff(workbook8("", sheet));
    ASSERT_TRUE(table.isOk()) << table.status().message();
    EXPECT_EQ(table->rows, (Rows{{"-5", "-1.5", "42"}, {"-7", "-2.5", ""}}));
    for (std::size_t col : {0u, 1u, 2u}) EXPECT_TRUE(table->isNumber(0, col)) << col;
    EXPECT_TRUE(table->isNumber(1, 1));
    EXPECT_FALSE(table->isNumber(1, 2));  // the empty cell after the MULRK
}

TEST(BiffReader, FormulaResultsOfEveryKind) {
    auto formula = [](std::uint16_t col, const std::string& result) {
        return record(0x0006, u16(0) + u16(col) + u16(0) + result + u16(0) + u32(0) + u16(0));
    };
    auto special = [](std::uint8_t kind, std::uint8_t value) {
        return u8(kind) + u8(0) + u8(value) + std::string(3, '\0') + "\xFF\xFF";
    };
    std::string sheet = formula(0, f64(2125551234)) + formula(1, special(0, 0)) +
                        record(0x04BC, std::string(10, '\0')) +  // the formula's shared part
                        record(0x0207, text8("text")) + formula(2, special(1, 1)) +
                        formula(3, special(2, 0x2A)) + formula(4, special(3, 0)) +
                        label8(0, 5, "after") +
                        record(0x0207, text8("a STRING without its formula is ignored")) +
                        // A long text result split over a CONTINUE record, going on in 16-bit
                        // characters behind the CONTINUE's option byte.
                        formula(6, special(0, 0)) + record(0x0207, u16(5) + u8(0) + "ab") +
                        record(0x003C, u8(1) + u16(0x0141) + u16(0x0142) + u16(0x20AC));
    auto table = parseBiff(workbook8("", sheet));
    ASSERT_TRUE(table.isOk()) << table.status().message();
    EXPECT_EQ(table->rows, (Rows{{"2125551234", "text", "TRUE", "#N/A", "", "after", "abŁł€"}}));
    // Only the number result is a number; text, logical and error results and labels are not.
    EXPECT_TRUE(table->isNumber(0, 0));
    for (std::size_t col = 1; col < 7; ++col) EXPECT_FALSE(table->isNumber(0, col)) << col;
}

TEST(BiffReader, OnlyTheFirstWorksheetAndNoChartInsideIt) {
    // BOUNDSHEET records: a chart sheet first, then the worksheet to read, then another.
    std::string first =
        bof8(0x0010) + label8(0, 0, "first") + bof8(0x0020) + number8(5, 5, 0, 1) + eof() + eof();
    std::string second = bof8(0x0010) + label8(0, 0, "second") + eof();
    auto boundSheet = [](std::uint32_t offset, std::uint8_t type) {
        return record(0x0085, u32(offset) + u8(0) + u8(type) + u8(1) + u8(0) + "S");
    };
    std::size_t globalsSize = bof8(5).size() + 3 * boundSheet(0, 0).size() + eof().size();
    std::string globals =
        bof8(0x0005) + boundSheet(0, 2) + boundSheet(static_cast<std::uint32_t>(globalsSize), 0) +
        boundSheet(static_cast<std::uint32_t>(globalsSize + first.size()), 0) + eof();
    auto table = parseBiff(compoundFile("Workbook", globals + first + second));
    ASSERT_TRUE(table.isOk()) << table.status().message();
    EXPECT_EQ(table->rows, (Rows{{"first"}}));
}

TEST(BiffReader, CompoundFilesFromAnotherWriter) {
    // libgsf keeps a small stream in the mini stream and a large one in the file's own sectors.
    for (std::size_t padding : {std::size_t{0}, std::size_t{20000}}) {
        SCOPED_TRACE(padding);
        std::string sheet = label8(0, 0, "here") + number8(0, 1, 0, 2125551234);
        std::string stream = workbook8("", sheet) + std::string(padding, '\0');
        auto table = parseWorksheet(compoundFile("Workbook", stream));
        ASSERT_TRUE(table.isOk()) << table.status().message();
        EXPECT_EQ(table->rows, (Rows{{"here", "2125551234"}}));
    }
    // Excel 5.0's stream name, and a compound file without a workbook.
    std::string biff5 = record(0x0809, u16(0x0500) + u16(0x0010) + u32(0)) +
                        record(0x0204, u16(0) + u16(0) + u16(0) + u16(4) + "five") + eof();
    auto table = parseWorksheet(compoundFile("Book", biff5));
    ASSERT_TRUE(table.isOk()) << table.status().message();
    EXPECT_EQ(table->rows, (Rows{{"five"}}));
    auto none = parseWorksheet(compoundFile("WordDocument", biff5));
    ASSERT_FALSE(none.isOk());
    EXPECT_NE(none.status().message().find("without an Excel workbook"), std::string::npos);
}

TEST(BiffReader, DamagedFilesSayWhatIsWrong) {
    struct Case {
        const char* what;
        std::string file;
        const char* message;
    };
    std::string biff2 = fixtureBytes("biff2.xls");
    std::string biff8 = fixtureBytes("biff8.xls");
    std::string cyclic = biff8;
    cyclic.replace(512 + 4 * 1, 4, u32(1));  // the stream's first sector points at itself
    std::string farFat = biff8;
    farFat.replace(0x4C, 4, u32(1000));  // the FAT sits in a sector past the end
    const Case cases[] = {
        {"cut in a record", biff2.substr(0, 100), "truncated"},
        {"cut between records", biff2.substr(0, biff2.size() - 4), "before its EOF record"},
        {"not a worksheet", "PK\x03\x04 a zip file", "neither an Excel nor a Lotus"},
        {"empty", "", "neither an Excel nor a Lotus"},
        {"password", workbook8(record(0x002F, std::string(54, '\0')), ""), "password"},
        {"shared string missing", workbook8("", record(0x00FD, u16(0) + u16(0) + u16(0) + u32(7))),
         "asks for shared string 8"},
        {"cell beyond the sheet", workbook8("", number8(0, 300, 0, 1)), "outside the sheet"},
        {"record too short", workbook8("", record(0x0203, u16(0) + u16(0))), "too short"},
        {"shared strings cut short",
         workbook8(record(0x00FC, u32(2) + u32(2) + text8("one") + u16(40) + u8(0) + "abc"), ""),
         "shared string 2 of 2"},
        {"FAT chain in a circle", cyclic, "circle"},
        {"FAT beyond the file", farFat, "beyond the end"},
        {"compound file cut short", biff8.substr(0, 1500), "compound file is damaged"},
        {"sheet offset beyond the stream",
         bof8(5) + record(0x0085, u32(99999) + u8(0) + u8(0) + u8(1) + u8(0) + "S") + eof(),
         "past the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto table = parseWorksheet(c.file);
        ASSERT_FALSE(table.isOk());
        EXPECT_EQ(table.status().code(), Status::Code::Invalid);
        EXPECT_NE(table.status().message().find(c.message), std::string::npos)
            << table.status().message();
    }
    // readWorksheet names the file.
    norvane::testing::TempDir dir;
    norvane::testing::writeFile(dir / "cut.xls", biff2.substr(0, 100));
    auto named = readWorksheet(dir / "cut.xls");
    ASSERT_FALSE(named.isOk());
    EXPECT_EQ(named.status().message().rfind("cut.xls: ", 0), 0u) << named.status().message();
    auto missing = readWorksheet(dir / "absent.xls");
    ASSERT_FALSE(missing.isOk());
    EXPECT_EQ(missing.status().code(), Status::Code::Io);
}

// The largest sheet BIFF8 can hold, 65,536 rows (row numbers are 16 bits wide), of 8 columns:
// names from the shared string table, phone numbers, RK and MULRK numbers. It loads in well under
// a second; the bound below leaves room for a slow machine, and the sanitizer build checks only
// the values.
TEST(BiffReader, TheLargestSheetLoadsQuickly) {
    constexpr std::uint32_t kRows = 65536;
    std::vector<std::string> pieces;
    std::string sst = u32(kRows) + u32(kRows);
    for (std::uint32_t i = 0; i < kRows; ++i) {
        std::string entry = text8("Name " + std::to_string(i));
        if (sst.size() + entry.size() > 8224) {
            pieces.push_back(sst);
            sst.clear();
        }
        sst += entry;
    }
    pieces.push_back(sst);
    std::string globals = record(0x00FC, pieces[0]);
    for (std::size_t i = 1; i < pieces.size(); ++i) globals += record(0x003C, pieces[i]);
    std::string sheet;
    sheet.reserve(kRows * 110);
    sheet += record(0x0200, u32(0) + u32(kRows) + u16(0) + u16(8) + u16(0));
    for (std::uint32_t r = 0; r < kRows; ++r) {
        auto row = static_cast<std::uint16_t>(r);
        sheet += record(0x00FD, u16(row) + u16(0) + u16(0) + u32(r));
        sheet += record(0x00FD, u16(row) + u16(1) + u16(0) + u32(kRows - 1 - r));
        sheet += number8(row, 2, 0, 2125550000.0 + r);
        sheet += record(0x027E, u16(row) + u16(3) + u16(0) + u32((r << 2) | 2));
        sheet += record(0x00BD, u16(row) + u16(4) + u16(0) + u32((r << 2) | 3) + u16(0) +
                                    u32((7 << 2) | 2) + u16(0) + u32((8 << 2) | 2) + u16(0) +
                                    u32((9 << 2) | 2) + u16(7));
    }
    std::string file = compoundFile("Workbook", workbook8(globals, sheet));
    auto start = std::chrono::steady_clock::now();
    auto table = parseWorksheet(file);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(table.isOk()) << table.status().message();
    ASSERT_EQ(table->rows.size(), kRows);
    ASSERT_EQ(table->columns.size(), 8u);
    EXPECT_EQ(table->rows[12345],
              (std::vector<std::string>{"Name 12345", "Name " + std::to_string(kRows - 1 - 12345),
                                        "2125562345", "12345", "123.45", "7", "8", "9"}));
    EXPECT_EQ(table->columns[0].width, 10);
    RecordProperty("load_seconds", std::to_string(seconds));
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(seconds, 1.0);
#endif
}

}  // namespace
}  // namespace norvane::formats
