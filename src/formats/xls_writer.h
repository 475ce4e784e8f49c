#pragma once
// Excel 5.0 worksheet (.xls): a BIFF5 workbook of one sheet in an OLE2 compound file, its stream
// named "Book". The column names fill the first row; every non-blank value is a text cell (LABEL)
// without its trailing blanks, in Windows-1252, as the CODEPAGE record says.
//
// BIFF5 holds 16,384 rows and 256 columns, and a text cell 255 characters. The writer refuses
// what does not fit (planOutput says so before anything is written); it never cuts.

#include <cstddef>
#include <filesystem>
#include <vector>

#include "formats/writer_table.h"
#include "platform/status.h"

namespace norvane::formats {

inline constexpr std::size_t kXlsMaxRows = 16384;  // the names row included
inline constexpr std::size_t kXlsMaxColumns = 256;
inline constexpr std::size_t kXlsMaxLabelChars = 255;
inline constexpr char kXlsFormatName[] = "An Excel 5.0 worksheet";
inline constexpr char kXlsLabelHolder[] = "An Excel 5.0 worksheet cell holds at most";

// Writes `rows` under `columns` to `file`, replacing it only once all of it was written.
Status writeXls(const std::filesystem::path& file, const std::vector<OutputColumn>& columns,
                RowSource& rows);

}  // namespace norvane::formats
