#pragma once
// dBASE-format tables: dBASE III, IV and 7, FoxBASE, FoxPro and Visual FoxPro. Every record not
// marked deleted, every field as text; Visual FoxPro's hidden system field (_NullFlags) is left
// out and its null values read as empty texts.
//
// Columns are named after the fields (trimmed); a column's width is the field's width, raised to
// the widest value where a value's text is longer than the field (dates, memos, binary numbers).
// Values by field type:
//   C character, trailing blanks removed     N F numeric, as stored without the padding blanks
//   L "TRUE", "FALSE" or empty                D date MM/DD/YYYY (empty when blank)
//   I + integer (little-endian, or dBASE 7's  T @ date and time MM/DD/YYYY HH:MM:SS, to the
//       big-endian form)                          nearest second
//   Y currency, exact to its 4 decimals       B O binary double (Visual FoxPro's B, dBASE 7's O)
//   M memo text from the memo file beside the table (.dbt for dBASE, .fpt for FoxPro); a
//     missing memo file gives empty memos. Binary memos (G, P, dBASE's B) read as empty.
// Text is read in the code page the table's header names, Windows 1252 when it names none.

#include <filesystem>
#include <optional>
#include <string_view>

#include "formats/reader_table.h"
#include "platform/status.h"

namespace norvane::formats {

// A table and, when there is one, its memo file, both held in memory. A damaged or truncated
// table or memo file gives Status::invalid saying what is wrong and where.
Result<TableData> parseDbf(std::string_view table, std::optional<std::string_view> memo);

// A table file and the memo file beside it (found without regard to the case of its name).
// Fails with Status::io when the table cannot be read.
Result<TableData> readDbf(const std::filesystem::path& file);

}  // namespace norvane::formats
