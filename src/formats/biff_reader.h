#pragma once
// Excel worksheets from Excel 2.1 to Excel 2003 (BIFF2 to BIFF8): the first worksheet of the file
// as text values.
//
// BIFF2 to BIFF4 files are a plain record stream; BIFF5 and BIFF8 workbooks are the "Book" or
// "Workbook" stream of an OLE2 compound file. Text cells, numbers (plain, RK, MULRK, the 16-bit
// integers of BIFF2), booleans ("TRUE", "FALSE"), error values ("#N/A", ...) and the results
// that formulas last computed are read. A number whose cell format is a date format shows as
// MM/DD/YYYY in the workbook's date system (1900 or 1904), one under a time-only format as
// HH:MM:SS, any other number as formatNumber() writes it.

#include <string_view>

#include "formats/reader_table.h"
#include "platform/status.h"

namespace norvane::formats {

// Which BIFF version the file holds; Status::invalid when it is no Excel worksheet.
Result<SheetKind> detectBiffKind(std::string_view file);

// The first worksheet of a whole .xls file held in memory. A damaged or truncated file, or one
// protected with a password, gives Status::invalid saying what is wrong and where.
Result<TableData> parseBiff(std::string_view file);

}  // namespace norvane::formats
