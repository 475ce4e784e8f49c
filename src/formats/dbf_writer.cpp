/*
 * Turns rows of text into a dBASE table in one pass. writeDbf checks the columns and the row count
 * before it creates the output, since the header packs them into 8, 16 and 32-bit numbers. The
 * header goes first into a buffer, the encoded records follow, and the buffer is written out in
 * pieces until the final commit. dbfFieldName stands apart from that path: it bends a text into a
 * permitted name, while writeDbf only tests names.
 */
#include "formats/dbf_writer.h"

#include <ctime>
#include <set>

#include "formats/writer_bytes.h"
#include "formats/writer_text.h"
#include "platform/atomic_file.h"
#include "platform/text.h"

namespace norvane::formats {
namespace {

constexpr std::uint8_t kDbase3 = 0x03;
constexpr std::uint8_t kWindowsAnsi = 0x03;  // language driver: code page 1252
constexpr char kHeaderEnd = 0x0D;
constexpr char kFileEnd = 0x1A;
constexpr std::size_t kFlushAt = 1 << 16;

bool isUpperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isNameChar(char c) {
    return isUpperLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

// Stops at the first column that breaks a rule. Exact comparison is enough to find duplicates,
// because a name with lower-case letters has already been refused.
Status checkFields(const std::vector<OutputColumn>& columns) {
    std::set<std::string> seen;
    for (const OutputColumn& column : columns) {
        if (!isDbfFieldName(column.name)) {
            return Status::invalid("\"" + column.name +
                                   "\" cannot be a dBASE field name: a name is 1 to 10 upper-case "
                                   "letters, digits or underscores and begins with a letter.");
        }
        if (!seen.insert(column.name).second) {
            return Status::invalid("The dBASE field name \"" + column.name +
                                   "\" stands twice; every field needs a name of its own.");
        }
        if (column.width < 1 || static_cast<std::size_t>(column.width) > kDbfMaxFieldWidth) {
            return Status::invalid("Column \"" + column.name + "\" is " +
                                   std::to_string(column.width) +
                                   " characters wide; a dBASE field is 1 to 254 characters wide.");
        }
    }
    return Status::ok();
}

std::string header(const std::vector<OutputColumn>& columns, std::size_t records) {
    // Starts at 1 for the deletion flag: widths 10 and 5 give records of 16 bytes.
    std::size_t recordLength = 1;
    for (const OutputColumn& column : columns) recordLength += column.width;

    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);

    std::string out;
    putU8(out, kDbase3);
    putU8(out, static_cast<std::uint8_t>(today.tm_year));  // years since 1900
    putU8(out, static_cast<std::uint8_t>(today.tm_mon + 1));
    putU8(out, static_cast<std::uint8_t>(today.tm_mday));
    putU32(out, static_cast<std::uint32_t>(records));
    // The fixed part, 32 bytes a field and the terminator: three columns give 129. At 255 columns
    // of width 254 this is 8,193 and the record length 64,771, so both fit 16 bits.
    putU16(out, static_cast<std::uint16_t>(32 + 32 * columns.size() + 1));
    putU16(out, static_cast<std::uint16_t>(recordLength));
    // With the 12 bytes before them, the code page mark and the 2 bytes after it, these fill the
    // fixed 32 bytes.
    out.append(17, '\0');  // reserved, transaction, encryption, multi-user, index flag
    putU8(out, kWindowsAnsi);
    out.append(2, '\0');

    for (const OutputColumn& column : columns) {
        std::string name = column.name;
        // A checked name has at most 10 characters, so at least one NUL ends it.
        name.resize(11, '\0');
        out += name;
        out += 'C';
        out.append(4, '\0');  // field position in memory
        putU8(out, static_cast<std::uint8_t>(column.width));
        putU8(out, 0);  // no decimals
        // Brings the descriptor to the 32 bytes that the header length counts for it.
        out.append(14, '\0');
    }
    out += kHeaderEnd;
    return out;
}

}  // namespace

bool isDbfFieldName(std::string_view name) {
    if (name.empty() || name.size() > kDbfMaxNameChars || !isUpperLetter(name[0])) return false;
    for (char c : name) {
        if (!isNameChar(c)) return false;
    }
    return true;
}

// "2nd qty" becomes "2ND_QTY" and then "F2ND_QTY"; an empty name becomes "F". The cut to length
// comes last, so the added letter counts toward the limit.
std::string dbfFieldName(std::string_view name) {
    std::string out;
    std::size_t pos = 0;
    while (pos < name.size()) {
        const char32_t c = nextChar(name, pos);
        char ascii = c < 0x80 ? static_cast<char>(c) : '_';
        if (ascii >= 'a' && ascii <= 'z') ascii = static_cast<char>(ascii - 'a' + 'A');
        out += isNameChar(ascii) ? ascii : '_';
    }
    if (out.empty() || !isUpperLetter(out[0])) out.insert(out.begin(), 'F');
    if (out.size() > kDbfMaxNameChars) out.resize(kDbfMaxNameChars);
    return out;
}

Status writeDbf(const std::filesystem::path& file, const std::vector<OutputColumn>& columns,
                RowSource& rows) {
    NORVANE_RETURN_IF_ERROR(checkColumns(columns, kDbfFormatName, kDbfMaxFields));
    NORVANE_RETURN_IF_ERROR(checkFields(columns));
    // The header holds the count in 32 bits; a larger one would be cut by the cast there.
    if (rows.rowCount() > 0xFFFFFFFFu) {
        return Status::invalid("A dBASE table holds at most 4,294,967,295 records.");
    }
    Result<std::unique_ptr<platform::AtomicFile>> out = platform::AtomicFile::create(file);
    if (!out.isOk()) return out.status();

    // The count goes first; the reader fails the write if the source yields another number.
    std::string bytes = header(columns, rows.rowCount());
    std::string text;
    RowReader reader(rows, columns.size());
    NORVANE_RETURN_IF_ERROR(reader.forEach([&](OutputRow& row) -> Status {
        bytes += ' ';  // not deleted
        for (std::size_t c = 0; c < row.size(); ++c) {
            text.clear();
            appendEncoded(CodePage::Windows1252, platform::trimRight(row[c]), text);
            const auto width = static_cast<std::size_t>(columns[c].width);
            // Compared after trimming and encoding, so the width limits the bytes stored. This
            // also keeps the subtraction in the padding below from wrapping.
            if (text.size() > width) {
                return valueWiderThanColumnError(columns[c], reader.number(), text.size());
            }
            bytes += text;
            bytes.append(width - text.size(), ' ');
        }
        // Tested between records, so the buffer can pass the limit by part of a record.
        if (bytes.size() >= kFlushAt) {
            NORVANE_RETURN_IF_ERROR((*out)->write(bytes));
            bytes.clear();
        }
        return Status::ok();
    }));
    // Added to whatever the last flush left in the buffer; a table without rows is just header and
    // end mark.
    bytes += kFileEnd;
    NORVANE_RETURN_IF_ERROR((*out)->write(bytes));
    return (*out)->commit();
}

}  // namespace norvane::formats
