// What the program writes as a worksheet or a table, the readers read back as it was written.

#include <gtest/gtest.h>

#include "formats/dbf_reader.h"
#include "formats/dbf_writer.h"
#include "formats/wk1_writer.h"
#include "formats/worksheet_reader.h"
#include "formats/xls_writer.h"
#include "reader_test_support.h"

namespace norvane::formats {
namespace {

TEST(ReaderRoundTrip, WrittenFilesReadBack) {
    const std::vector<OutputColumn> columns = {{"NAME", 20}, {"PHONE", 10}, {"CODE", 3}};
    const std::vector<OutputRow> rows = {
        {"Café Smith", "2125551234", "G"},
        {"", "", ""},
        {"Jones, Ann", "7185550000", "D"},
    };
    norvane::testing::TempDir dir;
    struct Case {
        const char* file;
        Status (*write)(const std::filesystem::path&, const std::vector<OutputColumn>&, RowSource&);
        bool table;
    };
    const Case cases[] = {
        {"out.xls", &writeXls, false},
        {"out.wk1", &writeWk1, false},
        {"out.dbf", &writeDbf, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        MemoryRows source(rows);
        Status written = c.write(dir / c.file, columns, source);
        ASSERT_TRUE(written.isOk()) << written.message();
        auto table = c.table ? readDbf(dir / c.file) : readWorksheet(dir / c.file);
        ASSERT_TRUE(table.isOk()) << table.status().message();
        std::vector<std::vector<std::string>> values = table->rows;
        if (!c.table) {
            // A worksheet's first row holds the column names.
            ASSERT_FALSE(values.empty());
            EXPECT_EQ(values.front(), (std::vector<std::string>{"NAME", "PHONE", "CODE"}));
            values.erase(values.begin());
        } else {
            ASSERT_EQ(table->columns.size(), 3u);
            EXPECT_EQ(table->columns[0].name, "NAME");
            EXPECT_EQ(table->columns[1].name, "PHONE");
        }
        // A worksheet ends at its last value: trailing empty rows are not there to read.
        std::vector<std::vector<std::string>> expected(rows.begin(), rows.end());
        EXPECT_EQ(values, expected);
    }
}

}  // namespace
}  // namespace norvane::formats
