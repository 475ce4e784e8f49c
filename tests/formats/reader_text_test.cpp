// How the readers write numbers, dates and text, and how a sheet's cells become a dense table.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "formats/reader_table.h"
#include "formats/reader_text.h"

namespace norvane::formats {
namespace {

TEST(ReaderNumbers, WholeNumbersKeepEveryDigitOthersTheShortestForm) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {2125551234.0, "2125551234"},  // a phone number: never 2.12555e+09
        {12125551234.0, "12125551234"},
        {0.0, "0"},
        {-0.0, "0"},
        {-42.0, "-42"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},  // the double as stored, not a rounded look
        {12004.55, "12004.55"},
        {1e20, "100000000000000000000"},
        {1e21, "1e+21"},
        {1.25e-7, "1.25e-07"},
        {9090909090909089792.0, "9090909090909089792"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
    EXPECT_EQ(formatNumber(std::nan("")), "");
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::infinity()), "");
}

TEST(ReaderDates, SerialDatesInBothDateSystems) {
    struct Case {
        double serial;
        bool system1904;
        const char* text;  // nullptr: not a date
    };
    const Case cases[] = {
        {1, false, "01/01/1900"},
        {59, false, "02/28/1900"},
        {60, false, "02/29/1900"},  // the day spreadsheets count that never was
        {61, false, "03/01/1900"},
        {41689, false, "02/19/2014"},
        {41689.999, false, "02/19/2014"},          // the time of day is dropped
        {41689.99999999999, false, "02/20/2014"},  // a hair below midnight is midnight
        {2958465, false, "12/31/9999"},
        {2958466, false, nullptr},
        {0.5, false, nullptr},  // a time of day only
        {-1, false, nullptr},
        {2125551234, false, nullptr},  // a phone number under a date format stays a number
        {0, true, "01/01/1904"},
        {40227, true, "02/19/2014"},
        {-1, true, nullptr},
    };
    for (const auto& c : cases) {
        auto text = formatSerialDate(c.serial, c.system1904);
        if (c.text) {
            ASSERT_TRUE(text.has_value()) << c.serial;
            EXPECT_EQ(*text, c.text) << c.serial;
        } else {
            EXPECT_FALSE(text.has_value()) << c.serial << " gave " << text.value_or("");
        }
    }
    EXPECT_FALSE(formatSerialDate(std::nan(""), false).has_value());
}

TEST(ReaderDates, CalendarDatesRefuseDaysThatDoNotExist) {
    EXPECT_EQ(formatDate(2014, 2, 19).value_or(""), "02/19/2014");
    EXPECT_EQ(formatDate(2000, 2, 29).value_or(""), "02/29/2000");
    EXPECT_FALSE(formatDate(1900, 2, 29).has_value());
    EXPECT_FALSE(formatDate(2014, 2, 30).has_value());
    EXPECT_FALSE(formatDate(2014, 13, 1).has_value());
    EXPECT_FALSE(formatDate(0, 1, 1).has_value());
    EXPECT_EQ(formatDaysSince1970(0).value_or(""), "01/01/1970");
    EXPECT_EQ(formatDaysSince1970(-719162).value_or(""), "01/01/0001");
    EXPECT_FALSE(formatDaysSince1970(-719163).has_value());
}

TEST(ReaderText, CodePagesAndUtf16BecomeUtf8) {
    CodepageDecoder decoder(1252);
    EXPECT_EQ(decoder.decode("Caf\xE9 \x80 \x93x\x94"), "Café € “x”");
    decoder.setCodepage(850);
    EXPECT_EQ(decoder.decode("M\x81ller \x82"), "Müller é");
    decoder.setCodepage(437);
    EXPECT_EQ(decoder.decode("\xE1\x9B"), "ß¢");
    decoder.setCodepage(1251);  // through iconv
    EXPECT_EQ(decoder.decode("\xCF\xF0\xE8"), "При");
    decoder.setCodepage(932);  // a double-byte code page; a cut-off lead byte is replaced
    EXPECT_EQ(decoder.decode("\x93\xFA\x96\x7B\x93"), "日本\xEF\xBF\xBD");
    decoder.setCodepage(99999);  // unknown: read as 1252
    EXPECT_EQ(decoder.decode("\xE9"), "é");

    std::string out;
    appendUtf16le(out, std::string("A\0\x3D\xD8\x00\xDE\x00\xD8Z", 9));  // A, U+1F600, lone, odd
    EXPECT_EQ(out, "A\xF0\x9F\x98\x80\xEF\xBF\xBD");
    out.clear();
    appendLatin1(out, "\xE9\x80");
    EXPECT_EQ(out, "é\xC2\x80");
}

TEST(ReaderTable, ColumnLettersAndAddresses) {
    EXPECT_EQ(columnLetters(0), "A");
    EXPECT_EQ(columnLetters(25), "Z");
    EXPECT_EQ(columnLetters(26), "AA");
    EXPECT_EQ(columnLetters(255), "IV");
    EXPECT_EQ(columnLetters(16383), "XFD");
    EXPECT_EQ(cellAddress(4, 2), "C5");
}

TEST(ReaderTable, CellsInAnyOrderBecomeDenseRowsUpToTheLastValue) {
    SheetBuilder sheet;
    EXPECT_TRUE(sheet.set(3, 1, "late"));
    EXPECT_TRUE(sheet.set(0, 0, "Name"));
    EXPECT_TRUE(sheet.set(0, 2, "été"));
    EXPECT_TRUE(sheet.set(0, 2, "x"));  // a later record for the same cell wins
    EXPECT_TRUE(sheet.set(9, 7, ""));   // empty values do not widen the table
    EXPECT_TRUE(sheet.set(5, 5, ""));
    EXPECT_FALSE(sheet.set(0, SheetBuilder::kMaxColumns, "x"));
    EXPECT_FALSE(sheet.set(SheetBuilder::kMaxRows, 0, "x"));
    TableData table = sheet.finish();
    ASSERT_EQ(table.columns.size(), 3u);
    EXPECT_EQ(table.columns[0].name, "A");
    EXPECT_EQ(table.columns[2].name, "C");
    EXPECT_EQ(table.columns[0].width, 4);
    EXPECT_EQ(table.columns[1].width, 4);
    EXPECT_EQ(table.columns[2].width, 1);
    ASSERT_EQ(table.rows.size(), 4u);
    for (const auto& row : table.rows) EXPECT_EQ(row.size(), 3u);
    EXPECT_EQ(table.rows[0], (std::vector<std::string>{"Name", "", "x"}));
    EXPECT_EQ(table.rows[1], (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(table.rows[3], (std::vector<std::string>{"", "late", ""}));

    SheetBuilder widths;
    EXPECT_TRUE(widths.set(0, 0, "été"));  // characters, not bytes
    EXPECT_EQ(widths.finish().columns[0].width, 3);

    SheetBuilder empty;
    EXPECT_TRUE(empty.set(2, 2, ""));
    TableData nothing = empty.finish();
    EXPECT_TRUE(nothing.columns.empty());
    EXPECT_TRUE(nothing.rows.empty());
}

}  // namespace
}  // namespace norvane::formats
