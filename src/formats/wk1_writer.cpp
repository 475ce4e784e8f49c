/*
 * Builds the worksheet as a run of type-length-body records in a byte buffer and hands it to an
 * atomic file. writeWk1 first checks the table's size, then puts BOF and RANGE in the buffer, lets
 * writeLabelCells add the cells through encodeLabel and putLabel, and closes with EOF. The target
 * is replaced only by the commit at the end, so an earlier error return leaves it as it was.
 */
#include "formats/wk1_writer.h"

#include "formats/writer_bytes.h"
#include "formats/writer_text.h"
#include "platform/atomic_file.h"
#include "platform/text.h"

namespace norvane::formats {
namespace {

constexpr std::uint16_t kBof = 0x0000;
constexpr std::uint16_t kEof = 0x0001;
constexpr std::uint16_t kRange = 0x0006;
constexpr std::uint16_t kLabel = 0x000F;
constexpr std::uint16_t kRelease2 = 0x0406;
constexpr std::uint8_t kDefaultFormat = 0xFF;  // protected, the worksheet's default format
constexpr std::size_t kFlushAt = 1 << 16;

// The limit applies to the trimmed, encoded text, where code page 850 takes one byte a character:
// 240 bytes pass, 241 fail.
Status encodeLabel(std::string_view value, const OutputColumn& column, std::size_t record,
                   std::string& out) {
    out.clear();
    appendEncoded(CodePage::Lotus850, platform::trimRight(value), out);
    if (out.size() > kWk1MaxLabelChars) {
        return valueTooLongError(kWk1LabelHolder, kWk1MaxLabelChars, column, record, out.size());
    }
    return Status::ok();
}

// The longest label, 240 characters, makes a body of 247 bytes: format 1, column 2, row 2, prefix
// 1, text 240 and the closing NUL 1.
void putLabel(std::string& out, std::uint16_t row, std::uint16_t column, const std::string& text) {
    std::string body;
    putU8(body, kDefaultFormat);
    putU16(body, column);
    putU16(body, row);
    body += '\'';
    body += text;
    body += '\0';
    putRecord(out, kLabel, body);
}

}  // namespace

Status writeWk1(const std::filesystem::path& file, const std::vector<OutputColumn>& columns,
                RowSource& rows) {
    NORVANE_RETURN_IF_ERROR(checkColumns(columns, kWk1FormatName, kWk1MaxColumns));
    // The names take one row, which leaves 8191 for records.
    if (rows.rowCount() > kWk1MaxRows - 1) {
        return tooManyRecordsError(kWk1FormatName, kWk1MaxRows, rows.rowCount());
    }
    Result<std::unique_ptr<platform::AtomicFile>> out = platform::AtomicFile::create(file);
    if (!out.isOk()) return out.status();

    std::string bytes;
    {
        std::string body;
        putU16(body, kRelease2);
        putRecord(bytes, kBof, body);
    }
    {
        std::string body;
        // Zero-based corners, column before row: three columns and ten records give 0, 0, 2, 10,
        // because the names are row 0.
        putU16(body, 0);
        putU16(body, 0);
        putU16(body, static_cast<std::uint16_t>(columns.size() - 1));
        putU16(body, static_cast<std::uint16_t>(rows.rowCount()));
        putRecord(bytes, kRange, body);
    }
    NORVANE_RETURN_IF_ERROR(writeLabelCells(
        columns, rows, bytes, kFlushAt, encodeLabel,
        [&](std::uint16_t row, std::uint16_t column, const std::string& cell) {
            putLabel(bytes, row, column, cell);
        },
        [&](const std::string& piece) { return (*out)->write(piece); }));
    putRecord(bytes, kEof, std::string());
    NORVANE_RETURN_IF_ERROR((*out)->write(bytes));
    return (*out)->commit();
}

}  // namespace norvane::formats
