#pragma once
// Excel workbook (.xlsx) of one sheet, through libxlsxwriter in its constant-memory mode (rows go
// to disk as they are written). The column names fill the first row; every non-blank value is a
// text cell without its trailing blanks. Text stays Unicode.
//
// A sheet holds 1,048,576 rows and 16,384 columns, and a cell 32,767 characters; the writer
// refuses what does not fit (planOutput says so before anything is written).

#include <cstddef>
#include <filesystem>
#include <vector>

#include "formats/writer_table.h"
#include "platform/status.h"

namespace norvane::formats {

inline constexpr std::size_t kXlsxMaxRows = 1048576;  // the names row included
inline constexpr std::size_t kXlsxMaxColumns = 16384;
inline constexpr std::size_t kXlsxMaxCellChars = 32767;
inline constexpr char kXlsxFormatName[] = "An Excel workbook";
inline constexpr char kXlsxCellHolder[] = "An Excel workbook cell holds at most";

// Writes `rows` under `columns` to `file`, replacing it only once all of it was written.
Status writeXlsx(const std::filesystem::path& file, const std::vector<OutputColumn>& columns,
                 RowSource& rows);

// Appends `value` as the cell text: trailing blanks dropped, valid UTF-8 (see appendUtf8), and
// every literal "_xHHHH_" protected as "_x005F_xHHHH_" so that Excel does not read it as an
// escaped character. Returns the number of characters the cell shows.
std::size_t xlsxCellText(std::string_view value, std::string& out);

}  // namespace norvane::formats
