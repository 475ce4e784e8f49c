/*
 * Checks the text written to a cell and the count returned with it, which is of the value's
 * characters before escaping: _x0041_ counts 7 though 14 are written, and a Windows-1252 é counts
 * once though it becomes two bytes.
 */
#include "formats/xlsx_writer.h"

#include <gtest/gtest.h>

namespace norvane::formats {
namespace {

TEST(XlsxWriter, ProtectsTextThatExcelWouldReadAsAnEscape) {
    const struct {
        const char* value;
        const char* text;
        std::size_t chars;
    } cases[] = {
        {"plain  ", "plain", 5},
        {"_x0041_", "_x005F_x0041_", 7},
        {"a_x00e9_b _x12_ _xZZZZ_", "a_x005F_x00e9_b _x12_ _xZZZZ_", 23},
        {"caf\xe9", "caf\xc3\xa9", 4},  // not UTF-8: read as Windows-1252
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(xlsxCellText(c.value, out), c.chars) << c.value;
        EXPECT_EQ(out, c.text);
    }
}

}  // namespace
}  // namespace norvane::formats
