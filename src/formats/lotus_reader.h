#pragma once
// Lotus worksheets: 1-2-3 release 1A (WKS), release 2 (WK1), release 3 (WK3), Symphony 1.0 (WRK)
// and 1.1 (WR1). The first sheet as text values.
//
// Labels come without their alignment prefix (' " ^ \ |), numbers and integers as
// formatNumber() writes them, formulas as the value they last computed (a text result from the
// string record that follows them). A value that is no number (ERR, NA, a text result the file
// does not store) reads as an empty text. In WKS, WK1, WRK and WR1 a number whose cell format is a
// date format (day-month-year, day-month, month-year, the international dates) shows as MM/DD/YYYY.
// Text is read as code page 850 (WKS to WR1) and as LMBCS (WK3).

#include <string_view>

#include "formats/reader_table.h"
#include "platform/status.h"

namespace norvane::formats {

// Which Lotus format the bytes hold, judged by the first record. Symphony 1.1 and 1-2-3 release
// 2 share one revision number and are told apart by the caller (by the file's extension); this
// answers Wk1 for both. Status::invalid when it is no Lotus worksheet.
Result<SheetKind> detectLotusKind(std::string_view file);

// The first sheet of a whole Lotus file held in memory. A damaged or truncated file gives
// Status::invalid saying what is wrong and where.
Result<TableData> parseLotus(std::string_view file);

}  // namespace norvane::formats
