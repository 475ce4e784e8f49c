#pragma once
// Any worksheet the readers know, whatever program wrote it: Excel 2.1 to 2003 (BIFF2 to BIFF8),
// Lotus 1-2-3 releases 1A, 2 and 3 and Symphony 1.0 and 1.1. The kind is told by the content,
// never by the file's name, except that Symphony 1.1 (.WR1) and 1-2-3 release 2 (.WK1) files
// look alike inside.

#include <filesystem>
#include <string_view>

#include "formats/reader_table.h"
#include "platform/status.h"

namespace norvane::formats {

// The kind of worksheet `file` (the whole file's bytes) holds; `name`, when given, tells a
// Symphony 1.1 file by its extension .WR1. Status::invalid when it is no worksheet read here.
Result<SheetKind> detectSheetKind(std::string_view file, const std::filesystem::path& name = {});

// The first worksheet of a file held in memory, as text values (see biff_reader.h and
// lotus_reader.h for how each kind's values read).
Result<TableData> parseWorksheet(std::string_view file);

// The first worksheet of a file. Fails with Status::io when the file cannot be read and with
// Status::invalid, naming the file and saying what is wrong and where, when it is damaged,
// truncated or no worksheet read here.
Result<TableData> readWorksheet(const std::filesystem::path& file);

}  // namespace norvane::formats
