// Lotus worksheets: the fixtures of tests/data/formats (values checked with LibreOffice Calc's
// Lotus import, Symphony 1.0 with gnumeric, which LibreOffice does not open), real files in
// tests/data/corpus, and damaged files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "formats/lotus_reader.h"
#include "formats/worksheet_reader.h"
#include "reader_test_support.h"

namespace norvane::formats {
namespace {

using testing::f64;
using testing::fixture;
using testing::fixtureBytes;
using testing::record;
using testing::u16;
using testing::u8;
using Rows = std::vector<std::vector<std::string>>;

TEST(LotusReader, FixturesOfEveryRelease) {
    // The peers recalculate formulas instead of reading the value stored with them: for A4
    // (a formula whose text result "Jones" release 1A and Symphony 1.0 do not store) they show
    // "Jones" or #NUM!, where this reader shows what the file holds, nothing.
    const Rows rows = {
        {"Name", "Phone", "Joined", "Score", ""},
        {"Café Smith", "2125551234", "02/19/2014", "1.5", ""},
        {"", "", "", "", ""},
        {"Jones", "-12", "3.25", "7", ""},
        {"", "", "", "", "end"},
    };
    Rows withoutText = rows;
    withoutText[3][0] = "";
    Rows release3 = rows;
    release3[1][2] = "41689";  // release 3 keeps cell formats apart from the cells
    // LMBCS writes a carriage return as 0x0F 0x2D; LibreOffice drops the 0x0F and shows "e-nd".
    release3[4][4] = "e\rnd";
    // LibreOffice reads B2's 80-bit number as 2125551200: it keeps too few bits of it.
    struct Case {
        const char* file;
        SheetKind kind;
        const Rows& rows;
    };
    const Case cases[] = {
        {"lotus.wks", SheetKind::Wks, withoutText},    {"lotus.wk1", SheetKind::Wk1, rows},
        {"symphony.wrk", SheetKind::Wrk, withoutText}, {"symphony.wr1", SheetKind::Wr1, rows},
        {"lotus.wk3", SheetKind::Wk3, release3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto kind = detectSheetKind(fixtureBytes(c.file), c.file);
        ASSERT_TRUE(kind.isOk()) << kind.status().message();
        EXPECT_EQ(*kind, c.kind);
        auto table = readWorksheet(fixture(c.file));
        ASSERT_TRUE(table.isOk()) << table.status().message();
        EXPECT_EQ(table->rows, c.rows);
        ASSERT_EQ(table->columns.size(), 5u);
        EXPECT_EQ(table->columns[1].width, 10);
    }
    // Without its name a Symphony 1.1 file reads as what it looks like, release 2.
    EXPECT_EQ(*detectSheetKind(fixtureBytes("symphony.wr1")), SheetKind::Wk1);
}

// A number as LibreOffice prints it (15 significant digits at most) is the number read here.
void expectSameNumber(const std::string& ours, const std::string& peer) {
    char* end = nullptr;
    double a = std::strtod(ours.c_str(), &end);
    ASSERT_TRUE(end && *end == '\0' && !ours.empty()) << ours;
    double b = std::strtod(peer.c_str(), nullptr);
    EXPECT_LE(std::fabs(a - b), 5e-15 * std::max(1.0, std::fabs(b))) << ours << " vs " << peer;
}

TEST(LotusReader, CorpusFilesLoadWithThePeersValues) {
    auto corpus = norvane::testing::corpusDir();
    // Quattro Pro's test sheet. LibreOffice shows TRUE and FALSE for A2 and B2, formulas that
    // hold 1 and 0, and 0.3 for D3, which holds the double 0.30000000000000004. For the release 3
    // file it shows C3 as 02/19/2014 from the sheet's format table, which is not read here.
    const Rows quattro = {{"1", "2", "3", ""},
                          {"1", "0", "", "sheetjs"},
                          {"foo", "bar", "02/19/2014", "0.30000000000000004"},
                          {"baz", "", "qux", ""}};
    Rows quattro3 = quattro;
    quattro3[2][2] = "41689";
    // The crlf sheets: LibreOffice recalculates the formulas of the release 2 files and shows
    // #NAME?; the values stored with them are those below. In CRLFR9.WK3 the line break is LMBCS
    // (0x0F 0x2D 0x0F 0x2A), which LibreOffice shows as "-*".
    const Rows lotusCrlf = {{"Normal", "abcdef"}, {"Formula", "abcdef"}};
    const Rows quattroCrlf = {{"Normal", "abcdef"}, {"Formula", "abc\r\ndef"}, {"Test", ""}};
    Rows xy = {{"X", "Y", "Z"}};
    for (int i = 1; i <= 10; ++i) {
        xy.push_back({std::to_string(i), std::to_string(11 - i), std::to_string(i * (11 - i))});
    }
    struct Case {
        const char* file;
        SheetKind kind;
        Rows rows;
    };
    const Case cases[] = {
        {"sheetjs/artifacts/quattro/write_L1.wks", SheetKind::Wks, quattro},
        {"sheetjs/artifacts/quattro/write_L2.wk1", SheetKind::Wk1, quattro},
        {"sheetjs/artifacts/quattro/write_L3.wk3", SheetKind::Wk3, quattro3},
        {"sheetjs/crlf/CRLFR9.WK1", SheetKind::Wk1, lotusCrlf},
        {"sheetjs/crlf/CRLFR9.WK3",
         SheetKind::Wk3,
         {{"Normal", "abc\r\ndef"}, {"Formula", "abc\r\ndef"}}},
        {"sheetjs/crlf/crlfq9.wks", SheetKind::Wks, quattroCrlf},
        {"sheetjs/crlf/crlfq9.wk1", SheetKind::Wk1, quattroCrlf},
        {"sheetjs/crlf/crlfq9.wk3", SheetKind::Wk3, quattroCrlf},
        {"sheetjs/crlf/crlfw4_2.wks", SheetKind::Wks, {{"Normal", "abc\r\ndef"}, {"Formula", ""}}},
        {"openpreserve/office/spreadsheet/wks/testLotus123.wks", SheetKind::Wks, xy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto path = corpus / c.file;
        auto kind = detectSheetKind(norvane::testing::readFile(path), path);
        ASSERT_TRUE(kind.isOk()) << kind.status().message();
        EXPECT_EQ(*kind, c.kind);
        auto table = readWorksheet(path);
        ASSERT_TRUE(table.isOk()) << table.status().message();
        EXPECT_EQ(table->rows, c.rows);
    }

    // Real sheets of 1-2-3 releases 2 and 3: size, header, first and last rows as LibreOffice
    // shows them (its numbers rounded to 15 digits, or to the cell's format for the WK3 file).
    struct Sheet {
        const char* file;
        std::size_t rows, columns;
        std::vector<std::string> header;
        std::vector<std::string> first, last;  // text compared as text, numbers as numbers
        double tolerance;
    };
    const Sheet sheets[] = {
        {"openpreserve/office/spreadsheet/wk1/PF.WK1",
         99,
         15,
         {"OBS", "RING", "DEPTH", "W(PF0)", "W(PF0.4)", "W(PF1)", "W(PF1.3)", "W(PF1.7)", "W(PF2)",
          "W(PF2.3)", "W(PF2.5)", "W(PF2.7)", "W(2.7*)", "W*(dry)", "W(RING)"},
         {"6001", "182", "5-10", "295.077", "293.858", "291.674", "288.168", "283.823", "281.122",
          "277.051", "", "274.798", "195.491", "215.203", "95.512"},
         {"6049", "160", "15-20", "299.153", "295.247", "292.522", "290.246", "285.646", "280.704",
          "275.2", "", "270.605", "", "215.184", "95.291"},
         0},
        {"openpreserve/office/spreadsheet/wk1/PFVALUES.WK1",
         99,
         19,
         {"OBS", "X", "Y", "SOIL", "TEXT", "STON", "LANDUS", "DEPTH", "t(PF0)", "t(PF0.4)",
          "t(PF1)", "t(PF1.3)", "t(PF1.7)", "t(PF2)", "t(PF2.3)", "t(PF2.7)", "t(PF3.4)",
          "t(PF4.2)", "REMARKS"},
         {"6001", "682.45", "3135.08", "cl", "l", "5", "wijn", "15-20", "0.349015338045201",
          "0.346651143921155", "0.345458908968925", "0.331788033302321", "0.309713870451344",
          "0.284923840583239", "0.253696391544894", "0.234617415902945", "0.267973472762131",
          "0.172676099004791", "erg luchtig (bovenste 10 cm ge-egd0"},
         {"6049", "-9999", "-9999", "-9999", "-9999", "-9999", "wijn", "5-10", "0.373342429750671",
          "0.35054778940691", "0.341345810142204", "0.332346583809687", "0.300756879347881",
          "0.249178952810624", "0.20060982001598", "0.162187084530774", "0.201065365547064",
          "0.151356036285762", "MEETSERIEVELDJE"},
         0},
        // LibreOffice shows TRUE and FALSE for the formulas of burp and KSAV that hold 1 and 0,
        // and INF for the infinite numbers of C84 and D84, empty here.
        {"openpreserve/office/spreadsheet/wk1/KSBASE.WK1",
         84,
         15,
         {"OBSERV", "DATE", "X", "Y", "SOIL", "TEXT", "DEPTH", "R", "LSF", "KS", "STERR", "RSQ",
          "DF", "burp", "KSAV"},
         {"", "", "", "", "", "", "(cm)", "(cm)", "(cm)", "(m/day)", "(m/day)", "(-)", "(-)", "",
          ""},
         {"4082", "07/19/1996", "", "", "c", "", "56.5", "3", "52", "0.870145695278909",
          "0.033901059357981", "0.979191618104996", "14", "0", "0"},
         0},
        {"openpreserve/office/spreadsheet/wk3/PEYTREND.WK3",
         223,
         5,
         {"NO", "DATE", "VMC5_10", "VMC15_20", "VMC30_35"},
         {"5", "219", "0.25921844", "0.27645291", "0.3257515"},
         {"216", "254", "0.072044088", "0.095190381", ""},
         5e-9},
    };
    for (const auto& s : sheets) {
        SCOPED_TRACE(s.file);
        auto table = readWorksheet(corpus / s.file);
        ASSERT_TRUE(table.isOk()) << table.status().message();
        ASSERT_EQ(table->rows.size(), s.rows);
        ASSERT_EQ(table->columns.size(), s.columns);
        EXPECT_EQ(table->rows[0], s.header);
        auto compare = [&](const std::vector<std::string>& ours,
                           const std::vector<std::string>& peer) {
            ASSERT_EQ(ours.size(), peer.size());
            for (std::size_t i = 0; i < peer.size(); ++i) {
                char* end = nullptr;
                std::strtod(peer[i].c_str(), &end);
                bool number = !peer[i].empty() && *end == '\0';
                if (!number) {
                    EXPECT_EQ(ours[i], peer[i]) << "column " << i;
                } else if (s.tolerance > 0) {
                    EXPECT_NEAR(std::strtod(ours[i].c_str(), nullptr),
                                std::strtod(peer[i].c_str(), nullptr), s.tolerance);
                } else {
                    expectSameNumber(ours[i], peer[i]);
                }
            }
        };
        compare(table->rows[1], s.first);
        compare(table->rows.back(), s.last);
    }
}

TEST(LotusReader, LabelsNumbersAndFormats) {
    auto cell = [](std::uint16_t type, std::uint8_t format, std::uint16_t col, std::uint16_t row,
                   const std::string& content) {
        return record(type, u8(format) + u16(col) + u16(row) + content);
    };
    std::string file = record(0x00, u16(0x0406)) +
                       cell(0x0F, 0xFF, 0, 0, std::string("^centred\0", 9)) +
                       cell(0x0F, 0xFF, 1, 0, "'no terminator") + cell(0x0F, 0xFF, 2, 0, "plain") +
                       cell(0x0F, 0xFF, 3, 0, "|print") +
                       cell(0x0E, 0x73, 0, 1, f64(41689)) +       // day-month: a date
                       cell(0x0E, 0x79, 1, 1, f64(41689)) +       // international date
                       cell(0x0E, 0x77, 2, 1, f64(0.5)) +         // a time format: the number
                       cell(0x0E, 0x02, 3, 1, f64(1e300)) +       // fixed, 2 decimals
                       cell(0x0E, 0x72, 4, 1, f64(2125551234)) +  // a date format, no date
                       cell(0x0D, 0x72, 5, 1, u16(0xFFFF)) +      // INTEGER -1 under a date format
                       cell(0x0C, 0xFF, 0, 5, "") +               // a blank cell does not count
                       record(0x01, "");
    auto table = parseLotus(file);
    ASSERT_TRUE(table.isOk()) << table.status().message();
    ASSERT_EQ(table->rows.size(), 2u);
    EXPECT_EQ(table->rows[0],
              (std::vector<std::string>{"centred", "no terminator", "plain", "print", "", ""}));
    EXPECT_EQ(table->rows[1][0], "02/19/2014");
    EXPECT_EQ(table->rows[1][1], "02/19/2014");
    EXPECT_EQ(table->rows[1][2], "0.5");
    EXPECT_EQ(table->rows[1][3], "1e+300");
    EXPECT_EQ(table->rows[1][4], "2125551234");
    EXPECT_EQ(table->rows[1][5], "-1");
    // Labels are text; INTEGER and NUMBER cells are numbers, whatever their format shows.
    for (std::size_t col = 0; col < 6; ++col) {
        EXPECT_FALSE(table->isNumber(0, col)) << col;
        EXPECT_TRUE(table->isNumber(1, col)) << col;
    }
}

TEST(LotusReader, Release3NumbersAndText) {
    auto at = [](std::uint16_t row, std::uint8_t sheet, std::uint8_t col) {
        return u16(row) + u8(sheet) + u8(col);
    };
    // 80-bit numbers: 1.0 is mantissa 0x8000000000000000 with exponent 0x3FFF.
    std::string one = std::string(7, '\0') + "\x80" + u16(0x3FFF);
    std::string minusHalf = std::string(7, '\0') + "\x80" + u16(0x8000 | 0x3FFE);
    std::string file = record(0x00, u16(0x1000) + std::string(24, '\0')) +
                       record(0x17, at(0, 0, 0) + one) + record(0x17, at(0, 0, 1) + minusHalf) +
                       record(0x18, at(0, 0, 2) + u16(1 | (3 << 1) | (7 << 4))) +  // 7 * 0.005
                       record(0x25, at(0, 0, 3) + u16((5 << 6) | 0x20 | 0x12) + u16(0)) +  // -5/100
                       record(0x16, at(1, 0, 0) + std::string("'\x01\x82t\x14\x01\x41\0", 8)) +
                       record(0x16, at(1, 0, 1) + "\"x\x19y") + record(0x16, at(3, 1, 0) + "'no") +
                       record(0x01, "");
    auto table = parseLotus(file);
    ASSERT_TRUE(table.isOk()) << table.status().message();
    ASSERT_EQ(table->rows.size(), 2u);  // the cell of the second sheet is not read
    EXPECT_EQ(table->rows[0], (std::vector<std::string>{"1", "-0.5", "0.035", "-0.05"}));
    EXPECT_EQ(table->rows[1][0], "ét\xC5\x81");  // group 1 é, t, UTF-16 U+0141 (Ł)
    EXPECT_EQ(table->rows[1][1], "xy");
}

TEST(LotusReader, DamagedFilesSayWhatIsWrong) {
    std::string wk1 = fixtureBytes("lotus.wk1");
    std::string wk3 = fixtureBytes("lotus.wk3");
    struct Case {
        const char* what;
        std::string file;
        const char* message;
    };
    const Case cases[] = {
        {"cut in a record", wk1.substr(0, 40), "truncated"},
        {"no EOF record", wk3.substr(0, wk3.size() - 4), "before its EOF record"},
        {"unknown revision", record(0x00, u16(0x5120)) + record(0x01, ""), "revision 0x5120"},
        {"cell record too short", record(0x00, u16(0x0406)) + record(0x0E, u8(0) + u16(1)),
         "too short"},
        {"column beyond the sheet",
         record(0x00, u16(0x0406)) + record(0x0D, u8(0) + u16(900) + u16(0) + u16(1)) +
             record(0x01, ""),
         "outside the sheet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto table = parseWorksheet(c.file);
        ASSERT_FALSE(table.isOk());
        EXPECT_EQ(table.status().code(), Status::Code::Invalid);
        EXPECT_NE(table.status().message().find(c.message), std::string::npos)
            << table.status().message();
    }
}

}  // namespace
}  // namespace norvane::formats
