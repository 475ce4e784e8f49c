#pragma once
// Lotus 1-2-3 release 2 worksheet (.wk1): BOF (version 0x0406), RANGE, one LABEL record per
// non-blank value with the ' (left-aligned) prefix, EOF. The column names fill the first row;
// values are written without their trailing blanks.
//
// Text is IBM PC code page 850, which Lotus readers take (see writer_text.h). A worksheet holds
// 8,192 rows and 256 columns, and a label 240 characters; the writer refuses what does not fit
// (planOutput says so before anything is written).

#include <cstddef>
#include <filesystem>
#include <vector>

#include "formats/writer_table.h"
#include "platform/status.h"

namespace norvane::formats {

inline constexpr std::size_t kWk1MaxRows = 8192;  // the names row included
inline constexpr std::size_t kWk1MaxColumns = 256;
inline constexpr std::size_t kWk1MaxLabelChars = 240;
inline constexpr char kWk1FormatName[] = "A Lotus 1-2-3 worksheet";
inline constexpr char kWk1LabelHolder[] = "A Lotus 1-2-3 label holds at most";

// Writes `rows` under `columns` to `file`, replacing it only once all of it was written.
Status writeWk1(const std::filesystem::path& file, const std::vector<OutputColumn>& columns,
                RowSource& rows);

}  // namespace norvane::formats
