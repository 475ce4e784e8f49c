#pragma once
// Fixed-width text: one line per row, every value padded with blanks to its column's width, the
// columns side by side with no separator and no names line. Lines end in CR LF. Widths count
// characters; the text is Windows-1252 (one byte a character) unless UTF-8 is asked for.
//
// A value longer than its column (after its trailing blanks) is refused rather than cut: the
// positions are the file's only structure. A line break inside a value would end the record
// early, so it is written as a blank.

#include <filesystem>
#include <vector>

#include "formats/writer_table.h"
#include "formats/writer_text.h"
#include "platform/status.h"

namespace norvane::formats {

struct FixedWidthWriteOptions {
    TextEncoding encoding = TextEncoding::Windows1252;
};

// Writes `rows` at the widths of `columns` to `file`, replacing it only once all of it was written.
Status writeFixedWidth(const std::filesystem::path& file, const std::vector<OutputColumn>& columns,
                       RowSource& rows, const FixedWidthWriteOptions& options = {});

// `value` as the file holds it before padding: trailing blanks dropped, line breaks as blanks.
// Returns how many line breaks were replaced.
std::size_t fixedWidthValue(std::string_view value, std::string& out);

}  // namespace norvane::formats
