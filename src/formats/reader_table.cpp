/*
 * Gathers worksheet cells that arrive in any order and turns them into a dense table.
 * SheetBuilder::set() grows each row only as far as its cells need, so rows differ in length until
 * finish() finds the used range, cuts or pads the rows to it and moves them out. Number flags live
 * in a second, sparser grid that must follow every overwrite.
 */
#include "formats/reader_table.h"

#include <algorithm>

namespace norvane::formats {

std::string columnLetters(std::size_t index) {
    std::string letters;
    std::size_t n = index + 1;
    // Letters have no zero digit, hence the n - 1 in both steps. Index 27 gives n = 28: digit 1 is
    // B, n becomes 1, digit 0 is A, so "AB".
    while (n > 0) {
        std::size_t digit = (n - 1) % 26;
        letters.insert(letters.begin(), static_cast<char>('A' + digit));
        n = (n - 1) / 26;
    }
    return letters;
}

std::string cellAddress(std::uint32_t row, std::uint32_t col) {
    return columnLetters(col) + std::to_string(static_cast<unsigned long>(row) + 1);
}

std::size_t utf8Length(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

void SheetBuilder::expectColumns(std::uint32_t columns) {
    expectedColumns_ = std::min(columns, kMaxColumns);
}

bool SheetBuilder::set(std::uint32_t row, std::uint32_t col, std::string value, bool number) {
    if (row >= kMaxRows || col >= kMaxColumns) return false;
    // An empty value outside the stored cells is dropped, but one inside them goes on, since it
    // must erase the earlier value.
    if (value.empty() && (row >= rows_.size() || col >= rows_[row].size())) return true;
    if (row >= rows_.size()) rows_.resize(row + 1);
    auto& cells = rows_[row];
    if (col >= cells.size()) {
        if (cells.empty() && expectedColumns_ > col) cells.reserve(expectedColumns_);
        cells.resize(col + 1);
    }
    cells[col] = std::move(value);
    // Only rows that hold a number keep flags, up to their last number.
    if (number) {
        if (row >= numbers_.size()) numbers_.resize(row + 1);
        if (col >= numbers_[row].size()) numbers_[row].resize(col + 1);
    }
    // This also clears the flag when text replaces a number.
    if (row < numbers_.size() && col < numbers_[row].size()) numbers_[row][col] = number;
    return true;
}

TableData SheetBuilder::finish() {
    TableData table;
    // The used range: the last row and column that hold a value that is not empty.
    std::size_t rowCount = 0;
    std::size_t columnCount = 0;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const auto& cells = rows_[r];
        for (std::size_t c = cells.size(); c > 0; --c) {
            if (!cells[c - 1].empty()) {
                columnCount = std::max(columnCount, c);
                rowCount = r + 1;
                break;
            }
        }
    }
    rows_.resize(rowCount);
    table.columns.resize(columnCount);
    for (std::size_t c = 0; c < columnCount; ++c) table.columns[c].name = columnLetters(c);
    for (auto& cells : rows_) {
        // Pads short rows and cuts cells past the last used column, which can exist when their
        // values were erased.
        cells.resize(columnCount);
        for (std::size_t c = 0; c < columnCount; ++c) {
            if (cells[c].empty()) continue;
            int width = static_cast<int>(utf8Length(cells[c]));
            if (width > table.columns[c].width) table.columns[c].width = width;
        }
    }
    table.rows = std::move(rows_);
    rows_.clear();
    // Erased numbers can leave flags below the last used row.
    if (numbers_.size() > rowCount) numbers_.resize(rowCount);
    table.numbers = std::move(numbers_);
    numbers_.clear();
    return table;
}

}  // namespace norvane::formats
