#pragma once
// dBASE III table (.dbf) of text columns: a header (version 0x03, today's date, the record count,
// code page mark 0x03 for Windows-1252), one C field descriptor per column, the 0x0D terminator,
// then the records, each a blank deletion flag and its values padded with blanks to the field
// widths, and the 0x1A end mark.
//
// Field names are 1 to 10 letters, digits or underscores, upper case, beginning with a letter,
// and unique; widths are 1 to 254. The writer takes the columns as they are and refuses names or
// widths outside those rules; planOutput gives columns that fit.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "formats/writer_table.h"
#include "platform/status.h"

namespace norvane::formats {

inline constexpr std::size_t kDbfMaxNameChars = 10;
inline constexpr std::size_t kDbfMaxFieldWidth = 254;
inline constexpr std::size_t kDbfMaxFields = 255;
inline constexpr char kDbfFormatName[] = "A dBASE table";
inline constexpr char kDbfFieldHolder[] = "A dBASE field holds at most";

// Whether `name` may stand as a field name as it is.
bool isDbfFieldName(std::string_view name);

// The field name closest to `name`: upper case, other characters as '_', a leading 'F' where it
// does not begin with a letter, at most 10 characters. Not necessarily unique.
std::string dbfFieldName(std::string_view name);

// Writes `rows` under `columns` to `file`, replacing it only once all of it was written.
Status writeDbf(const std::filesystem::path& file, const std::vector<OutputColumn>& columns,
                RowSource& rows);

}  // namespace norvane::formats
