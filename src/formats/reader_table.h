#pragma once
// The table every reader gives back: named columns and dense rows of text values.
//
// Spreadsheets name their columns A, B, ... and report as width the widest value of the column
// (at least 1); tables name them after their fields and report the field's width, raised to the
// widest value where a value's text is longer than the field (a date, a memo). Values are UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace norvane::formats {

struct Column {
    std::string name;
    int width = 1;  // in characters
};

struct TableData {
    std::vector<Column> columns;
    // Every row holds exactly columns.size() values; an empty cell is an empty text.
    std::vector<std::vector<std::string>> rows;
    // Worksheets: which cells hold a number (a formula's number result included), shown in its
    // text above; every other cell holds text. Empty for tables, and a row may be shorter than
    // its values (the cells past its end hold text).
    std::vector<std::vector<bool>> numbers;

    // True when the cell at row `row`, column `col` holds a number.
    bool isNumber(std::size_t row, std::size_t col) const {
        return row < numbers.size() && col < numbers[row].size() && numbers[row][col];
    }
};

// The worksheet formats the readers know.
enum class SheetKind { Biff2, Biff3, Biff4, Biff5, Biff8, Wks, Wk1, Wk3, Wrk, Wr1 };

// Spreadsheet column letters of a 0-based column: 0 -> "A", 25 -> "Z", 26 -> "AA".
std::string columnLetters(std::size_t index);

// "A1"-style address of a 0-based cell, for messages.
std::string cellAddress(std::uint32_t row, std::uint32_t col);

// The number of characters in UTF-8 text (bytes that do not continue a character).
std::size_t utf8Length(const std::string& text);

// Collects the cells of a worksheet in any order and turns them into a TableData that reaches
// from row 1 to the last row holding a value and from column A to the last column holding one.
// Empty values never widen that range.
class SheetBuilder {
  public:
    // Rows and columns a cell may have (the largest sheet of any format read here, Excel 97's
    // 65,536 rows of 256 columns); set() refuses cells beyond them.
    static constexpr std::uint32_t kMaxRows = 65536;
    static constexpr std::uint32_t kMaxColumns = 256;

    // A hint from the file of how many columns its rows have, so rows are allocated once.
    void expectColumns(std::uint32_t columns);
    // Sets one cell, replacing an earlier value; `number` tells a number's text from text. False
    // when the cell lies beyond the limits.
    bool set(std::uint32_t row, std::uint32_t col, std::string value, bool number = false);
    // The finished table; the builder is empty afterwards.
    TableData finish();

  private:
    std::vector<std::vector<std::string>> rows_;
    std::vector<std::vector<bool>> numbers_;
    std::uint32_t expectedColumns_ = 0;
};

}  // namespace norvane::formats
