// dBASE and FoxPro tables: the fixtures of tests/data/formats (values checked with
// python3-dbfread and LibreOffice), real files in tests/data/corpus, memo files, damaged tables.

#include <gtest/gtest.h>

#include "formats/dbf_reader.h"
#include "reader_test_support.h"

namespace norvane::formats {
namespace {

using testing::fixture;
using testing::fixtureBytes;
using Rows = std::vector<std::vector<std::string>>;

std::vector<std::string> names(const TableData& table) {
    std::vector<std::string> out;
    for (const auto& column : table.columns) out.push_back(column.name);
    return out;
}

std::vector<int> widths(const TableData& table) {
    std::vector<int> out;
    for (const auto& column : table.columns) out.push_back(column.width);
    return out;
}

// Numbers come as the table stores them ("1.50", where dbfread gives the float 1.5).
TEST(DbfReader, FixturesOfEveryFlavour) {
    struct Case {
        const char* file;
        std::vector<std::string> names;
        std::vector<int> widths;
        Rows rows;
    };
    const Case cases[] = {
        // dBASE III with a .dbt memo; the second record is marked deleted.
        {"dbase3.dbf",
         {"NAME", "PHONE", "JOINED", "ACTIVE", "NOTES", "AMOUNT"},
         {20, 10, 10, 4, 30, 8},  // dates and memos are wider than their fields
         {{"Café Smith", "2125551234", "02/19/2014", "TRUE", "Call after 5pm\r\nnot on Sundays",
           "1.50"},
          {"  Jones", "", "", "", "", "-3.25"}}},
        // dBASE IV memo blocks carry their length, counting the block's 8-byte header (dbfread
        // takes it for the text's length and shows 8 bytes of padding after the text).
        {"dbase4.dbf",
         {"NAME", "NOTES", "SCORE"},
         {20, 13, 12},
         {{"Smith", "dBASE IV memo", "1.500"}, {"Jones", "", "-0.125"}}},
        {"foxpro2.dbf",
         {"NAME", "NOTES"},
         {20, 18},
         {{"Smith", "FoxPro memo – dash"}, {"Jones", ""}}},
        // Visual FoxPro: the database backlink after the fields, _NullFlags left out and its null
        // values empty; the date and time to the nearest second (dbfread: 13:00:05.6).
        {"vfp.dbf",
         {"NAME", "PHONE", "SINCE", "BALANCE", "RATE", "VISITS", "NOTES"},
         {10, 10, 19, 10, 10, 4, 18},
         {{"Smith", "2125551234", "02/19/2014 13:00:06", "-1234.5678", "0.1", "-42",
           "Visual FoxPro memo"},
          {"Nobody", "", "", "1", "2125551234", "0", ""}}},
        {"dos850.dbf", {"NAME"}, {12}, {{"Müller"}}},  // code page 850 named in the header
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto table = readDbf(fixture(c.file));
        ASSERT_TRUE(table.isOk()) << table.status().message();
        EXPECT_EQ(names(*table), c.names);
        EXPECT_EQ(widths(*table), c.widths);
        EXPECT_EQ(table->rows, c.rows);
    }
}

TEST(DbfReader, MemoFileBesideTheTable) {
    norvane::testing::TempDir dir;
    std::string table = fixtureBytes("dbase3.dbf");
    // Without its memo file the memos are empty and the table still loads.
    norvane::testing::writeFile(dir / "alone.dbf", table);
    auto alone = readDbf(dir / "alone.dbf");
    ASSERT_TRUE(alone.isOk()) << alone.status().message();
    EXPECT_EQ(alone->rows[0][4], "");
    EXPECT_EQ(alone->columns[4].width, 10);
    // The memo file is found whatever the case of its name.
    norvane::testing::writeFile(dir / "CALLS.DBF", table);
    norvane::testing::writeFile(dir / "calls.Dbt", fixtureBytes("dbase3.dbt"));
    auto found = readDbf(dir / "CALLS.DBF");
    ASSERT_TRUE(found.isOk()) << found.status().message();
    EXPECT_EQ(found->rows[0][4], "Call after 5pm\r\nnot on Sundays");
    // A FoxPro table looks for .fpt, not .dbt.
    norvane::testing::writeFile(dir / "fox.dbf", fixtureBytes("foxpro2.dbf"));
    norvane::testing::writeFile(dir / "fox.dbt", fixtureBytes("foxpro2.fpt"));
    auto fox = readDbf(dir / "fox.dbf");
    ASSERT_TRUE(fox.isOk()) << fox.status().message();
    EXPECT_EQ(fox->rows[0][1], "");
}

TEST(DbfReader, CorpusFilesLoadWithThePeersValues) {
    auto corpus = norvane::testing::corpusDir();
    // Visual FoxPro without its memo file. LibreOffice shows the numeric fields as numbers (0 for
    // "0.000") and the last date and time as 09:09:08, cutting 09:09:08.999 short.
    auto vfp = readDbf(corpus / "sheetjs/dbf/vfp3.dbf");
    ASSERT_TRUE(vfp.isOk()) << vfp.status().message();
    EXPECT_EQ(names(*vfp),
              (std::vector<std::string>{"CHAR10", "CURRENCY8", "NUMERIC6_3", "FLOAT8_1", "DATE8",
                                        "DATETIME8", "DOUBLE8_2", "INT4", "BOOL1", "MEMO4",
                                        "GENERAL4", "BCHAR8", "BMEMO4"}));
    EXPECT_EQ(vfp->rows,
              (Rows{{"test1", "123.45", "12.345", "1234.1", "02/19/1917", "02/19/1917 00:00:00",
                     "1231.4", "123234", "TRUE", "", "", "SheetJS", ""},
                    {"Nullit", "0", "0.000", "0.0", "", "", "0", "0", "", "", "", "", ""},
                    {"moar", "999.99", "99.999", "999999.9", "09/09/1909", "09/09/1909 09:09:09",
                     "9090909090909089792", "909090", "", "", "", "90909090", ""}}));

    // dBASE 7 (level 7 header, 48-byte field descriptors, big-endian numbers). No peer here
    // reads this level; the values were checked by hand against the field layout, and each
    // record's date and timestamp agree.
    auto level7 = readDbf(corpus / "sheetjs/dbf/d11.dbf");
    ASSERT_TRUE(level7.isOk()) << level7.status().message();
    EXPECT_EQ(names(*level7), (std::vector<std::string>{"char10", "numeric10_2", "memo", "bool",
                                                        "date", "float10_2", "OLE", "binary",
                                                        "long", "timestamp", "double", "auto"}));
    EXPECT_EQ(level7->rows[0],
              (std::vector<std::string>{"test1", "1111111.11", "", "TRUE", "11/11/2011",
                                        "1111111.11", "", "", "1111111111", "11/11/2011 11:11:11",
                                        "11111111111111112", "1"}));
    EXPECT_EQ(level7->rows[3],
              (std::vector<std::string>{"test3", "22.22", "", "TRUE", "02/02/2002", "22.22", "", "",
                                        "2222", "02/02/2002 23:59:59", "22.22", "4"}));
    EXPECT_EQ(level7->rows.size(), 4u);

    auto wps = readDbf(corpus / "sheetjs/artifacts/wps/write.dbf");
    ASSERT_TRUE(wps.isOk()) << wps.status().message();
    EXPECT_EQ(names(*wps), (std::vector<std::string>{"N1", "N2", "N3", "N4"}));
    EXPECT_EQ(wps->rows, (Rows{{"TRUE", "FALSE", "", "sheetjs"},
                               {"foo", "bar", "41689", "0.3"},
                               {"baz", "", "qux", ""}}));
}

TEST(DbfReader, DamagedTablesSayWhatIsWrong) {
    std::string table = fixtureBytes("dbase3.dbf");
    std::string memo = fixtureBytes("dbase3.dbt");
    auto patched = [&](std::size_t at, const std::string& bytes) {
        std::string copy = table;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    std::string noTerminator = table;
    noTerminator[32 + 6 * 32] = 'X';  // where the 0x0D after the fields was
    struct Case {
        const char* what;
        std::string table;
        std::optional<std::string> memo;
        const char* message;
    };
    const Case cases[] = {
        {"cut in the records", table.substr(0, table.size() - 40), memo, "truncated"},
        {"cut in the header", table.substr(0, 100), memo, "truncated"},
        {"too short for a header", table.substr(0, 20), memo, "too short"},
        {"not a table", "PK\x03\x04" + std::string(40, '\0'), memo, "does not begin like"},
        {"fields wider than a record", patched(10, testing::u16(20)), memo, "bytes of a record"},
        {"record length 0", patched(10, testing::u16(0)), memo, "length of 0"},
        {"field list without its end", noTerminator, memo, "cut short by the end of the header"},
        {"memo block beyond the memo file", table, memo.substr(0, 500),
         "record 1, field NOTES: memo block 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto result =
            parseDbf(c.table, c.memo ? std::optional<std::string_view>(*c.memo) : std::nullopt);
        ASSERT_FALSE(result.isOk());
        EXPECT_EQ(result.status().code(), Status::Code::Invalid);
        EXPECT_NE(result.status().message().find(c.message), std::string::npos)
            << result.status().message();
    }
    // FoxPro memo blocks that claim more than the file holds.
    std::string fpt = fixtureBytes("vfp.fpt");
    fpt.replace(512 + 4, 4, std::string("\x00\x01\x00\x00", 4));
    auto fox = parseDbf(fixtureBytes("vfp.dbf"), std::string_view(fpt));
    ASSERT_FALSE(fox.isOk());
    EXPECT_NE(fox.status().message().find("memo file ends first"), std::string::npos)
        << fox.status().message();
    // readDbf names the file; an unreadable one is an I/O error.
    norvane::testing::TempDir dir;
    norvane::testing::writeFile(dir / "cut.dbf", table.substr(0, 100));
    auto named = readDbf(dir / "cut.dbf");
    ASSERT_FALSE(named.isOk());
    EXPECT_EQ(named.status().message().rfind("cut.dbf: ", 0), 0u) << named.status().message();
    auto missing = readDbf(dir / "absent.dbf");
    ASSERT_FALSE(missing.isOk());
    EXPECT_EQ(missing.status().code(), Status::Code::Io);
}

}  // namespace
}  // namespace norvane::formats
