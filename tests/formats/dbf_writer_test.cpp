/*
 * Writes small tables to a temporary directory with writeDbf, reads the files back as raw bytes
 * and compares them with the dBASE layout at fixed offsets. The expected bytes are spelled out by
 * hand and no table reader is involved, so a mistake shared by reader and writer cannot hide.
 * Column lists outside the format must give an error message and leave no file.
 */
#include "formats/dbf_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>

#include "temp_dir.h"

namespace norvane::formats {
namespace {

using norvane::testing::readFile;
using norvane::testing::TempDir;
using ::testing::HasSubstr;

unsigned byteAt(const std::string& bytes, std::size_t at) {
    // The cast keeps bytes from 0x80 up positive where char is signed; at() throws if the file is
    // too short.
    return static_cast<unsigned char>(bytes.at(at));
}
unsigned u16At(const std::string& bytes, std::size_t at) {
    // Little-endian, low byte first: 0x61 0x00 gives 97.
    return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8;
}

TEST(DbfWriter, WritesHeaderFieldsAndRecords) {
    TempDir dir;
    const std::vector<OutputColumn> columns = {{"ERRPHONE", 6}, {"NAME", 5}};
    const std::vector<OutputRow> table = {{"*NDNC ", "Jos\xc3\xa9"}, {"", ""}};
    MemoryRows rows(table);
    ASSERT_TRUE(writeDbf(dir / "out.dbf", columns, rows).isOk());
    const std::string bytes = readFile(dir / "out.dbf");

    // Each record is a flag byte plus the field widths, 1 + 6 + 5 = 12, so the file has 97 + 24 +
    // 1 = 122 bytes.
    ASSERT_EQ(bytes.size(), 32u + 2 * 32 + 1 + 2 * 12 + 1);
    EXPECT_EQ(byteAt(bytes, 0), 0x03u);
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    EXPECT_EQ(byteAt(bytes, 1), static_cast<unsigned>(today.tm_year));
    EXPECT_EQ(byteAt(bytes, 2), static_cast<unsigned>(today.tm_mon + 1));
    EXPECT_EQ(byteAt(bytes, 3), static_cast<unsigned>(today.tm_mday));
    EXPECT_EQ(u16At(bytes, 4) | u16At(bytes, 6) << 16, 2u);  // records
    EXPECT_EQ(u16At(bytes, 8), 97u);                         // header length
    EXPECT_EQ(u16At(bytes, 10), 12u);                        // record length
    EXPECT_EQ(byteAt(bytes, 29), 0x03u);                     // code page 1252

    // The explicit length keeps the embedded NULs: the name is padded to 11 bytes and the type
    // letter follows.
    EXPECT_EQ(bytes.substr(32, 12), std::string("ERRPHONE\0\0\0C", 12));
    EXPECT_EQ(byteAt(bytes, 32 + 16), 6u);
    EXPECT_EQ(byteAt(bytes, 32 + 17), 0u);
    EXPECT_EQ(bytes.substr(64, 12), std::string("NAME\0\0\0\0\0\0\0C", 12));
    EXPECT_EQ(byteAt(bytes, 64 + 16), 5u);
    EXPECT_EQ(byteAt(bytes, 96), 0x0Du);

    // The leading space marks the record as not deleted; the asterisk after it is field data. The
    // two UTF-8 bytes of é become the single byte 0xE9, so one space pads NAME to 5.
    EXPECT_EQ(bytes.substr(97, 12), " *NDNC Jos\xe9 ");
    EXPECT_EQ(bytes.substr(109, 12), std::string(12, ' '));
    EXPECT_EQ(byteAt(bytes, 121), 0x1Au);
}

TEST(DbfWriter, WritesTheFieldsOfAnEmptyTable) {
    TempDir dir;
    const std::vector<OutputRow> none;
    MemoryRows rows(none);
    ASSERT_TRUE(writeDbf(dir / "out.dbf", {{"PHONE", 10}}, rows).isOk());
    const std::string bytes = readFile(dir / "out.dbf");
    ASSERT_EQ(bytes.size(), 32u + 32 + 1 + 1);
    EXPECT_EQ(u16At(bytes, 4), 0u);
    EXPECT_EQ(byteAt(bytes, 65), 0x1Au);
}

TEST(DbfWriter, RefusesFieldsOutsideTheFormat) {
    const struct {
        std::vector<OutputColumn> columns;
        const char* message;
    } cases[] = {
        {{{"phone", 10}}, "cannot be a dBASE field name"},
        {{{"ERRHOMEPHONE", 10}}, "cannot be a dBASE field name"},
        {{{"1ST", 10}}, "cannot be a dBASE field name"},
        {{{"PHONE", 10}, {"PHONE", 10}}, "stands twice"},
        {{{"PHONE", 0}}, "1 to 254"},
        {{{"PHONE", 255}}, "1 to 254"},
    };
    for (const auto& c : cases) {
        // A fresh directory for each case keeps the exists() check independent of earlier cases.
        TempDir dir;
        const std::vector<OutputRow> none;
        MemoryRows rows(none);
        const Status status = writeDbf(dir / "out.dbf", c.columns, rows);
        EXPECT_THAT(status.message(), HasSubstr(c.message)) << c.columns[0].name;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.dbf"));
    }
}

}  // namespace
}  // namespace norvane::formats
