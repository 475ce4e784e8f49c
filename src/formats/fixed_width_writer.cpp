/*
 * Lays rows out as lines of padded values. For each value, writeFixedWidth has fixedWidthValue
 * clean it, encodes the result, checks its length against the column and pads it into a buffer.
 * The buffer goes to an atomic file in pieces, and the commit comes only after the last piece.
 */
#include "formats/fixed_width_writer.h"

#include <limits>

#include "platform/atomic_file.h"

#include "platform/text.h"

namespace norvane::formats {
namespace {

constexpr std::size_t kFlushAt = 1 << 16;

}  // namespace

// Appends to `out` without clearing it. CR LF counts as two breaks and leaves two blanks, so
// "a\r\nb" gives "a", two blanks, "b" and returns 2.
std::size_t fixedWidthValue(std::string_view value, std::string& out) {
    std::size_t breaks = 0;
    for (char c : platform::trimRight(value)) {
        if (c == '\r' || c == '\n') {
            out += ' ';
            ++breaks;
        } else {
            out += c;
        }
    }
    return breaks;
}

Status writeFixedWidth(const std::filesystem::path& file, const std::vector<OutputColumn>& columns,
                       RowSource& rows, const FixedWidthWriteOptions& options) {
    NORVANE_RETURN_IF_ERROR(
        checkColumns(columns, "A fixed-width file", std::numeric_limits<std::size_t>::max()));
    Result<std::unique_ptr<platform::AtomicFile>> out = platform::AtomicFile::create(file);
    if (!out.isOk()) return out.status();

    std::string buffer;
    std::string value;
    std::string encoded;
    RowReader reader(rows, columns.size());
    NORVANE_RETURN_IF_ERROR(reader.forEach([&](OutputRow& row) -> Status {
        for (std::size_t c = 0; c < row.size(); ++c) {
            value.clear();
            fixedWidthValue(row[c], value);
            encoded.clear();
            appendText(options.encoding, value, encoded);
            // UTF-8 can take several bytes for one character: "é" is two bytes but has length 1,
            // so a column of width 3 adds two blanks.
            const std::size_t length =
                options.encoding == TextEncoding::Utf8 ? countChars(encoded) : encoded.size();
            const auto width = static_cast<std::size_t>(columns[c].width);
            if (length > width) {
                return valueWiderThanColumnError(columns[c], reader.number(), length);
            }
            buffer += encoded;
            buffer.append(width - length, ' ');
        }
        buffer += "\r\n";
        if (buffer.size() >= kFlushAt) {
            NORVANE_RETURN_IF_ERROR((*out)->write(buffer));
            buffer.clear();
        }
        return Status::ok();
    }));
    // Writes the rows gathered since the last flush.
    NORVANE_RETURN_IF_ERROR((*out)->write(buffer));
    return (*out)->commit();
}

}  // namespace norvane::formats
