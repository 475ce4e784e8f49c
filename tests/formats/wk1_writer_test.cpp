#include "formats/wk1_writer.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace norvane::formats {
namespace {

using norvane::testing::readFile;
using norvane::testing::TempDir;

TEST(Wk1Writer, WritesBofRangeLabelsAndEof) {
    TempDir dir;
    const std::vector<OutputRow> table = {{"\xc3\xa9  "}, {""}};
    MemoryRows rows(table);
    ASSERT_TRUE(writeWk1(dir / "out.wk1", {{"A", 1}}, rows).isOk());
    const std::string expected(
        "\x00\x00\x02\x00\x06\x04"                          // BOF, release 2
        "\x06\x00\x08\x00\x00\x00\x00\x00\x00\x00\x02\x00"  // RANGE A1..A3
        "\x0F\x00\x08\x00\xFF\x00\x00\x00\x00'A\x00"        // A1: the name
        "\x0F\x00\x08\x00\xFF\x00\x00\x01\x00'\x82\x00"     // A2: é in code page 850
        "\x01\x00\x00\x00",                                 // no label for A3; EOF
        46);
    EXPECT_EQ(readFile(dir / "out.wk1"), expected);
}

}  // namespace
}  // namespace norvane::formats
