/*
 * Turns a dBASE or FoxPro table into columns and rows of text. The file reader loads the table,
 * looks beside it for the memo file that goes with its version byte, and hands both to a parser
 * that works on views of those bytes. The parser checks the header and field list first, because
 * the sizes, code page and flag field found there steer everything after; then it walks the
 * records, skips deleted ones and converts each visible field by its type. Damaged structure or a
 * damaged memo block ends the whole read with an error, while most odd field values become empty
 * or stay as stored.
 */
#include "formats/dbf_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "formats/reader_bytes.h"
#include "formats/reader_text.h"
#include "platform/text.h"

// A table file is a header (version byte, record count, header and record sizes, code page),
// one descriptor per field up to a 0x0D byte (Visual FoxPro adds 263 bytes for the database it
// belongs to; the header size covers them), then fixed-size records that each begin with a
// deletion mark. dBASE 7 has a larger header and 48-byte field descriptors. Memo fields hold the
// number of a block in the memo file: FoxPro's .fpt blocks carry a type and a length, dBASE IV's
// .dbt blocks a length, dBASE III's run to an end-of-file byte.

namespace norvane::formats {

namespace {

// One column of the record layout. Offsets are the running sum of the lengths before them, and
// readHeader refuses a table whose sum exceeds the record length, so cutting a field out of a
// record stays inside it.
struct Field {
    std::string name;
    char type = 'C';
    std::size_t offset = 0;  // in the record, after the deletion mark
    std::size_t length = 0;
    // A hidden field gets no column but still takes up room in the record, so it must stay in the
    // field list for the offsets behind it to be right.
    bool hidden = false;
    int nullBit = -1;    // Visual FoxPro: the field's bit in _NullFlags when it may be null
    int lengthBit = -1;  // Visual FoxPro varchar: set when the last byte holds the length
};

// Chosen from the version byte alone. DbaseIII keeps 512-byte blocks, DbaseIV may take another
// size from the memo header; how the text of a .dbt block ends is decided by the block itself.
enum class MemoKind { DbaseIII, DbaseIV, FoxPro };

// Decides whether descriptors carry a flags byte, whether a 4-byte memo number is binary, and
// whether type B is a double.
bool isVisualFoxPro(std::uint8_t version) {
    return version == 0x30 || version == 0x31 || version == 0x32;
}

// Picks the .fpt memo layout and file ending. 0xF5 and 0xFB count here but not as Visual FoxPro,
// so their memo numbers are read as digits.
bool isFoxPro(std::uint8_t version) {
    return isVisualFoxPro(version) || version == 0xF5 || version == 0xFB;
}

// Of the version bytes readHeader accepts, 0x04 and 0x8C pass this test: 0x8C & 0x07 is 4, whereas
// 0x8B gives 3.
bool isLevel7(std::uint8_t version) {
    return (version & 0x07) == 0x04;
}

// The code page of the header's language driver byte.
int codepageOf(std::uint8_t driver) {
    switch (driver) {
        case 0x01:
        case 0x09:
        case 0x0B:
        case 0x0D:
        case 0x0F:
        case 0x11:
        case 0x15:
        case 0x18:
        case 0x19:
        case 0x1B:
            return 437;
        case 0x02:
        case 0x0A:
        case 0x0E:
        case 0x10:
        case 0x12:
        case 0x14:
        case 0x16:
        case 0x1A:
        case 0x1D:
        case 0x25:
        case 0x37:
            return 850;
        case 0x03:
        case 0x57:
        case 0x58:
        case 0x59:
            return 1252;
        case 0x04:
            return 10000;
        case 0x08:
        case 0x17:
        case 0x66:
            return 865;
        case 0x13:
        case 0x7B:
            return 932;
        case 0x1C:
        case 0x6C:
            return 863;
        case 0x1F:
        case 0x22:
        case 0x23:
        case 0x40:
        case 0x64:
            return 852;
        case 0x24:
            return 860;
        case 0x26:
        case 0x65:
            return 866;
        case 0x4D:
        case 0x7A:
            return 936;
        case 0x4E:
        case 0x79:
            return 949;
        case 0x4F:
        case 0x78:
            return 950;
        case 0x50:
        case 0x7C:
            return 874;
        case 0x67:
            return 861;
        case 0x6A:
            return 737;
        case 0x6B:
            return 857;
        case 0x7D:
            return 1255;
        case 0x7E:
            return 1256;
        case 0x96:
            return 10007;
        case 0x97:
            return 10029;
        case 0x98:
            return 10006;
        case 0xC8:
            return 1250;
        case 0xC9:
            return 1251;
        case 0xCA:
            return 1254;
        case 0xCB:
            return 1253;
        case 0xCC:
            return 1257;
        // An unlisted driver byte, 0 included, is no error: the text is read as Windows-1252.
        default:
            return 1252;
    }
}

// The bytes that pad a field's name and value: blanks and NULs.
constexpr std::string_view kPadding{" \0", 2};

// For values where blanks on both sides are padding, such as right-aligned numbers: "   12.50"
// gives "12.50".
std::string_view trimmed(std::string_view text) {
    return platform::trim(text, kPadding);
}

// Leaves leading blanks alone, since in character and memo text they can be part of the content.
std::string_view trimmedRight(std::string_view text) {
    return platform::trimRight(text, kPadding);
}

// Needs 4 readable bytes at `p`. They go through unsigned char so that a byte from 0x80 up is not
// sign-extended into the higher ones.
std::uint32_t loadBigU32(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return (static_cast<std::uint32_t>(b[0]) << 24) | (static_cast<std::uint32_t>(b[1]) << 16) |
           (static_cast<std::uint32_t>(b[2]) << 8) | b[3];
}

std::uint64_t loadBigU64(const char* p) {
    return (static_cast<std::uint64_t>(loadBigU32(p)) << 32) | loadBigU32(p + 4);
}

double bitsToDouble(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Begins with a blank so that it can be appended to a date. Expects 0 to 86399: 3661 gives "
// 01:01:01".
std::string clockTime(std::int64_t seconds) {
    char text[16];
    std::snprintf(text, sizeof text, " %02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

// A day (days since 1 January 1970) and milliseconds into it, to the nearest second.
std::string dateTime(std::int64_t days, double milliseconds) {
    // Rounds before the day is split off, so that a time just short of midnight moves to the next
    // day: 86399600 ms becomes 86400 s, which is one more day and 00:00:00, not 24:00:00.
    auto seconds = static_cast<std::int64_t>(std::llround(milliseconds / 1000.0));
    days += seconds / 86400;
    seconds %= 86400;
    auto date = formatDaysSince1970(days);
    // A day that cannot be written as a date gives an empty value, not an error.
    return date ? *date + clockTime(seconds) : std::string();
}

// Currency: a 64-bit count of ten-thousandths, written exactly.
std::string currency(std::int64_t units) {
    bool negative = units < 0;
    // Negated as unsigned, because the lowest 64-bit value has no positive counterpart and
    // negating it signed would overflow.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    std::string text = std::to_string(magnitude / 10000);
    std::uint64_t fraction = magnitude % 10000;
    // -500 units give "0" and a fraction of 500, padded to ".0500" and cut to ".05"; the sign is
    // added last, as the whole part "0" cannot carry it: "-0.05".
    if (fraction) {
        char digits[8];
        std::snprintf(digits, sizeof digits, ".%04u", static_cast<unsigned>(fraction));
        // The fraction is not 0 here, so cutting zeros stops at a digit and never reaches the
        // point.
        std::string_view decimals(digits);
        while (decimals.back() == '0') decimals.remove_suffix(1);
        text += decimals;
    }
    return negative ? "-" + text : text;
}

// Serves one table and is run once: readHeader appends to the field list and does not clear it. It
// holds views, so the table and memo bytes must outlive it.
class DbfParser {
  public:
    DbfParser(std::string_view table, std::optional<std::string_view> memo)
        : table_(table), memo_(memo) {}

    Result<TableData> run();

  private:
    Status readHeader();
    Result<std::string> value(const Field& field, std::string_view raw, std::string_view record,
                              std::size_t recordNumber);
    Result<std::string> memoText(const Field& field, std::string_view raw,
                                 std::size_t recordNumber);
    // Makes the error for a memo that cannot be read. The record number counts from 1 and includes
    // deleted records, so it gives the place in the file, not the output row.
    Status memoDamaged(const Field& field, std::size_t recordNumber,
                       const std::string& what) const {
        return Status::invalid("record " + std::to_string(recordNumber) + ", field " + field.name +
                               ": " + what);
    }

    std::string_view table_;
    // Unset means there is no memo file, and memo fields read as empty. A memo file that is
    // present but empty is different: a block number pointing into it is an error.
    std::optional<std::string_view> memo_;
    std::uint8_t version_ = 0;
    std::uint32_t recordCount_ = 0;
    std::size_t headerLength_ = 0;
    std::size_t recordLength_ = 0;
    std::vector<Field> fields_;
    // Points into fields_, so that vector must not grow or be replaced once this is set. Null when
    // the table has no such field.
    const Field* nullFlags_ = nullptr;
    CodepageDecoder text_{1252};
};

// Fills the members that run, value and memoText rely on, and checks the sizes so that those can
// cut records and fields without testing bounds again.
Status DbfParser::readHeader() {
    // Covers the fixed header bytes read below, up to the language driver at offset 29.
    if (table_.size() < 32) return Status::invalid("the file is too short to be a dBASE table");
    const char* h = table_.data();
    version_ = static_cast<std::uint8_t>(h[0]);
    switch (version_) {
        case 0x02:
        case 0x03:
        case 0x04:
        case 0x30:
        case 0x31:
        case 0x32:
        case 0x43:
        case 0x63:
        case 0x83:
        case 0x8B:
        case 0x8C:
        case 0x8E:
        case 0xCB:
        case 0xE5:
        case 0xF5:
        case 0xFB:
            break;
        default:
            return Status::invalid("the file does not begin like a dBASE table (version byte " +
                                   hex(version_) + ")");
    }
    // Listed among the known version bytes above only so that it gets this clearer message.
    if (version_ == 0x02) {
        return Status::invalid("FoxBASE tables of version 0x02 are not supported");
    }
    recordCount_ = loadU32(h + 4);
    headerLength_ = loadU16(h + 8);
    recordLength_ = loadU16(h + 10);
    // Must come before the descriptor loop, which decodes the field names with this code page.
    text_.setCodepage(codepageOf(static_cast<std::uint8_t>(h[29])));
    // A length of 0 would divide by zero in the room check below and leave run no deletion mark to
    // look at.
    if (recordLength_ == 0) return Status::invalid("the header gives records a length of 0");
    // Also keeps the subtraction of the header length from the file size, further down, from
    // wrapping round.
    if (headerLength_ > table_.size()) {
        return Status::invalid("the header says it is " + std::to_string(headerLength_) +
                               " bytes long, the file holds " + std::to_string(table_.size()) +
                               " (the file is truncated)");
    }

    bool level7 = isLevel7(version_);
    std::size_t descriptorSize = level7 ? 48 : 32;
    std::size_t pos = level7 ? 68 : 32;
    // Byte 0 of a record is the deletion mark, so the first field starts at 1.
    std::size_t offset = 1;
    // Runs on across the whole field list, as the flag bits are numbered through the record and
    // not per field.
    int nextBit = 0;
    for (;;) {
        // Tested before the byte at `pos` is read, so a list without its end mark cannot lead past
        // the header.
        if (pos >= headerLength_) {
            if (pos == headerLength_ && !fields_.empty()) break;  // a header without its 0x0D
            return Status::invalid("the field list runs past the end of the header at offset " +
                                   hex(pos));
        }
        if (table_[pos] == '\x0D') break;
        if (headerLength_ - pos < descriptorSize) {
            return Status::invalid("the field descriptor at offset " + hex(pos) +
                                   " is cut short by the end of the header");
        }
        const char* d = table_.data() + pos;
        Field field;
        std::size_t nameSize = level7 ? 32 : 11;
        std::string_view rawName(d, nameSize);
        // The name ends at its first NUL and whatever follows is dropped; without a NUL the full
        // width counts.
        rawName = trimmed(rawName.substr(0, rawName.find('\0')));
        field.name = text_.decode(rawName);
        field.type = platform::upper(d[level7 ? 32 : 11]);
        field.length = static_cast<std::uint8_t>(d[level7 ? 33 : 16]);
        // In the character fields handled below this is the high byte of the length: a length byte
        // of 44 with 1 here makes 44 + 256 = 300.
        std::uint8_t decimals = static_cast<std::uint8_t>(d[level7 ? 34 : 17]);
        // Clipper and FoxPro keep long character fields' high length byte in the decimals.
        if (field.type == 'C' && !level7 && !isVisualFoxPro(version_))
            field.length += 256u * decimals;
        if (isVisualFoxPro(version_)) {
            std::uint8_t flags = static_cast<std::uint8_t>(d[18]);
            field.hidden = (flags & 0x01) != 0;
            if (flags & 0x02) field.nullBit = nextBit++;
            if (field.type == 'V' || field.type == 'Q') field.lengthBit = nextBit++;
        }
        field.offset = offset;
        offset += field.length;
        // Numbered by position, hidden fields included: a nameless third field becomes FIELD3.
        if (field.name.empty()) field.name = "FIELD" + std::to_string(fields_.size() + 1);
        fields_.push_back(std::move(field));
        pos += descriptorSize;
    }
    if (fields_.empty()) return Status::invalid("the table has no fields");
    // `offset` includes the deletion mark: fields of 10 and 5 bytes need a record of 16. A longer
    // record is accepted and its tail ignored.
    if (offset > recordLength_) {
        return Status::invalid("the fields take " + std::to_string(offset) +
                               " bytes of a record, the header says a record has " +
                               std::to_string(recordLength_));
    }
    // Done only after the loop, because adding to fields_ can move its elements and leave the
    // pointer dangling.
    for (const Field& field : fields_) {
        if (field.hidden && field.type == '0') nullFlags_ = &field;
    }
    // Rounds down, so a partial record does not count: 800 bytes after the header hold 8 records
    // of 90. Bytes beyond the stated count are ignored.
    std::size_t available = (table_.size() - headerLength_) / recordLength_;
    if (available < recordCount_) {
        return Status::invalid("the table says it holds " + std::to_string(recordCount_) +
                               " records, the file has room for " + std::to_string(available) +
                               " (the file is truncated)");
    }
    return Status::ok();
}

// Reads the header, then makes one row per record that is not deleted, its values in the order of
// the columns.
Result<TableData> DbfParser::run() {
    NORVANE_RETURN_IF_ERROR(readHeader());
    TableData table;
    std::vector<const Field*> shown;
    for (const Field& field : fields_) {
        if (field.hidden) continue;
        shown.push_back(&field);
        table.columns.push_back(
            {field.name, static_cast<int>(std::max<std::size_t>(field.length, 1))});
    }
    // The count was checked against the file size, so a false header cannot ask for an outsized
    // reservation.
    table.rows.reserve(recordCount_);
    for (std::size_t r = 0; r < recordCount_; ++r) {
        std::string_view record = table_.substr(headerLength_ + r * recordLength_, recordLength_);
        if (record[0] == '*') continue;  // deleted
        std::vector<std::string> row;
        row.reserve(shown.size());
        for (std::size_t c = 0; c < shown.size(); ++c) {
            const Field& field = *shown[c];
            auto text = value(field, record.substr(field.offset, field.length), record, r + 1);
            // One damaged memo fails the whole table; no partial result is returned.
            if (!text.isOk()) return text.status();
            int width = static_cast<int>(utf8Length(*text));
            // The stated length is only a starting width: a memo field of 10 bytes can yield far
            // longer text.
            if (width > table.columns[c].width) table.columns[c].width = width;
            row.push_back(std::move(*text));
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

// Converts the bytes of one field by its type. Binary types with an unexpected length fall back to
// being decoded as text, which also protects the fixed-size loads; `record` is needed for the flag
// bits, which lie outside the field.
Result<std::string> DbfParser::value(const Field& field, std::string_view raw,
                                     std::string_view record, std::size_t recordNumber) {
    // Bit 10 is bit 2 of the flag field's byte 1. A field without a bit, a table without flags or
    // a bit past their end counts as not set.
    auto flagSet = [&](int bit) {
        if (bit < 0 || !nullFlags_) return false;
        std::size_t byte = static_cast<std::size_t>(bit) / 8;
        if (byte >= nullFlags_->length) return false;
        auto flags = static_cast<std::uint8_t>(record[nullFlags_->offset + byte]);
        return ((flags >> (bit % 8)) & 1) != 0;
    };
    // Comes before the type is looked at, since the stored bytes of a null value carry no meaning.
    // Null and blank look alike in the output.
    if (flagSet(field.nullBit)) return std::string();
    bool level7 = isLevel7(version_);
    switch (field.type) {
        case 'C':
            return text_.decode(trimmedRight(raw));
        case 'V': {
            std::string_view content = raw;
            // Ten bytes ending in the value 3 give the first 3. The cap at size - 1 keeps the
            // length byte itself out of the text when it is too large.
            if (flagSet(field.lengthBit) && !raw.empty()) {
                content = raw.substr(0, std::min<std::size_t>(static_cast<std::uint8_t>(raw.back()),
                                                              raw.size() - 1));
            }
            return text_.decode(trimmedRight(content));
        }
        // Numbers are stored as text and passed on as written, so no digits are lost in a
        // conversion.
        case 'N':
        case 'F':
            return std::string(trimmed(raw));
        case 'L': {
            char c = raw.empty() ? ' ' : raw[0];
            if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return std::string("TRUE");
            if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return std::string("FALSE");
            // Blank, '?' and other marks mean not known and give an empty value.
            return std::string();
        }
        case 'D': {
            std::string_view digits = trimmed(raw);
            if (digits.empty()) return std::string();
            // Checking for eight digits first means std::stoi cannot fail: "20240229" is split
            // into 2024, 2 and 29.
            if (digits.size() == 8 && std::all_of(digits.begin(), digits.end(),
                                                  [](char c) { return c >= '0' && c <= '9'; })) {
                auto number = [&](std::size_t at, std::size_t n) {
                    return std::stoi(std::string(digits.substr(at, n)));
                };
                if (auto date = formatDate(number(0, 4), number(4, 2), number(6, 2))) return *date;
            }
            return text_.decode(digits);  // not a date: as stored
        }
        case 'I':
        case '+': {
            if (raw.size() != 4) return text_.decode(trimmed(raw));
            // dBASE 7 stores integers big-endian with the sign bit flipped: 80 00 00 05 is 5, and
            // 7F FF FF FF is -1. The other versions store them little-endian.
            std::int32_t n = level7
                                 ? static_cast<std::int32_t>(loadBigU32(raw.data()) ^ 0x80000000u)
                                 : static_cast<std::int32_t>(loadU32(raw.data()));
            return std::to_string(n);
        }
        case 'Y':
            if (raw.size() != 8) return text_.decode(trimmed(raw));
            return currency(static_cast<std::int64_t>(loadU64(raw.data())));
        case 'O':
            if (raw.size() != 8) return text_.decode(trimmed(raw));
            {
                // dBASE 7 stores doubles big-endian, positive ones with the sign bit set and
                // negative ones with every bit inverted, so that they sort as bytes.
                std::uint64_t bits = loadBigU64(raw.data());
                // 1.0 is stored as BF F0 and zeros, and clearing the top bit gives 3F F0. -1.0 is
                // stored as 40 0F and FFs; its top bit is clear, so every bit is turned back to BF
                // F0 and zeros.
                bits = (bits >> 63) ? bits ^ (std::uint64_t{1} << 63) : ~bits;
                return formatNumber(bitsToDouble(bits));
            }
        case 'B':
            if (isVisualFoxPro(version_)) {
                if (raw.size() != 8) return text_.decode(trimmed(raw));
                return formatNumber(loadF64(raw.data()));
            }
            return std::string();  // dBASE's binary memo
        case 'T':
        case '@': {
            if (raw.size() != 8) return text_.decode(trimmed(raw));
            if (field.type == '@') {  // milliseconds since the day before 01/01/0001
                double ms = bitsToDouble(loadBigU64(raw.data()));
                // Zero counts as blank. The upper limit keeps the day count well within what the
                // cast below can hold.
                if (!std::isfinite(ms) || ms <= 0 || ms > 4e14) return std::string();
                double days = std::floor(ms / 86400000.0);
                // 719163 is the day number of 1 January 1970: a value of 719163.5 days leaves day
                // 0 and 43200000 ms, 12:00:00 on that date.
                return dateTime(static_cast<std::int64_t>(days) - 719163, ms - days * 86400000.0);
            }
            std::uint32_t julian = loadU32(raw.data());
            std::uint32_t ms = loadU32(raw.data() + 4);
            if (julian == 0 && ms == 0) return std::string();
            // Catches a field filled with blanks, which would otherwise be taken as a huge day
            // number.
            if (trimmed(raw).empty()) return std::string();
            // 2440588 is the Julian day of 1 January 1970: 2440589 with 3600000 ms is 2 January
            // 1970, 01:00:00.
            return dateTime(static_cast<std::int64_t>(julian) - 2440588, ms);
        }
        case 'M':
            return memoText(field, raw, recordNumber);
        case 'G':
        case 'P':
        case 'W':
        case 'Q':
            return std::string();  // pictures, OLE objects, binary data
        default:
            // A type not known here is shown as text and does not stop the read.
            return text_.decode(trimmed(raw));
    }
}

// Finds the block number in the field, the block size in the memo file, and then the text by the
// block's own header or end mark. An unusable number means no memo; a usable one that leads
// nowhere is an error.
Result<std::string> DbfParser::memoText(const Field& field, std::string_view raw,
                                        std::size_t recordNumber) {
    // The block number: 4 binary bytes in Visual FoxPro, otherwise up to 10 digits.
    std::uint64_t block = 0;
    if (isVisualFoxPro(version_) && raw.size() == 4) {
        block = loadU32(raw.data());
    } else {
        std::string_view digits = trimmed(raw);
        if (digits.empty()) return std::string();
        for (char c : digits) {
            if (c < '0' || c > '9') return std::string();  // not a block number: no memo
            block = block * 10 + static_cast<unsigned>(c - '0');
            // Checked at each digit, so `block` cannot overflow however many digits follow, and
            // the product with the block size below fits in 64 bits.
            if (block > 0xFFFFFFFFu) return std::string();
        }
    }
    if (block == 0 || !memo_) return std::string();  // no memo, or no memo file to read it from
    std::string_view memo = *memo_;
    MemoKind kind = isFoxPro(version_)   ? MemoKind::FoxPro
                    : (version_ == 0x83) ? MemoKind::DbaseIII
                                         : MemoKind::DbaseIV;
    std::size_t blockSize = 512;
    if (kind == MemoKind::FoxPro) {
        if (memo.size() < 8) return memoDamaged(field, recordNumber, "the memo file is cut short");
        // The block size is big-endian, unlike the numbers in the table header: 00 40 is 64.
        blockSize = static_cast<std::uint16_t>((static_cast<unsigned char>(memo[6]) << 8) |
                                               static_cast<unsigned char>(memo[7]));
        if (blockSize == 0) blockSize = 64;
    } else if (kind == MemoKind::DbaseIV && memo.size() >= 22) {
        std::size_t size = loadU16(memo.data() + 20);
        // A size of 0 leaves the default of 512 in place.
        if (size != 0) blockSize = size;
    }
    // Blocks are counted from the start of the file, its header included: block 8 of 64 bytes
    // begins at 512.
    std::uint64_t offset = block * blockSize;
    if (offset >= memo.size()) {
        return memoDamaged(
            field, recordNumber,
            "memo block " + std::to_string(block) + " lies beyond the end of the memo file");
    }
    std::string_view rest = memo.substr(static_cast<std::size_t>(offset));
    std::string_view content;
    if (kind == MemoKind::FoxPro) {
        if (rest.size() < 8) {
            return memoDamaged(field, recordNumber,
                               "memo block " + std::to_string(block) + " is cut short");
        }
        std::uint32_t type = loadBigU32(rest.data());
        std::uint32_t length = loadBigU32(rest.data() + 4);
        // Compared by subtraction, as adding 8 to a 32-bit length near its maximum would wrap and
        // pass. The size test above keeps the subtraction from going below 0.
        if (length > rest.size() - 8) {
            return memoDamaged(field, recordNumber,
                               "memo block " + std::to_string(block) + " says it holds " +
                                   std::to_string(length) + " bytes, the memo file ends first");
        }
        if (type != 1) return std::string();  // a picture or an object
        content = rest.substr(8, length);
    } else if (rest.size() >= 8 && loadU16(rest.data()) == 0xFFFF) {
        // dBASE IV: FF FF, where the text starts (8, after this header), and the length of
        // header and text together.
        std::size_t start = loadU16(rest.data() + 2);
        std::uint32_t length = loadU32(rest.data() + 4);
        // With a start of 8 and a length of 20 the text is 12 bytes. Requiring length >= start
        // keeps that difference from wrapping.
        if (start < 8 || length < start || length > rest.size()) {
            return memoDamaged(field, recordNumber,
                               "memo block " + std::to_string(block) + " says it holds " +
                                   std::to_string(length) + " bytes, the memo file ends first");
        }
        content = rest.substr(start, length - start);
    } else {
        // Without an end mark the text runs to the end of the memo file.
        content = rest.substr(0, rest.find('\x1A'));
    }
    return text_.decode(trimmedRight(content));
}

}  // namespace

// Works on bytes already in memory, so its errors name no file; readDbf adds the name.
Result<TableData> parseDbf(std::string_view table, std::optional<std::string_view> memo) {
    return DbfParser(table, memo).run();
}

// Loads the table and its memo file and parses them while both strings are still alive, since the
// parser only views them.
Result<TableData> readDbf(const std::filesystem::path& file) {
    auto content = loadFile(file);
    if (!content.isOk()) return content.status();
    auto named = [&](const Status& status) {
        return Status::invalid(file.filename().string() + ": " + status.message());
    };
    // The memo file: the table's name with .fpt (FoxPro) or .dbt (dBASE), in any case.
    std::optional<std::string> memo;
    // An empty file has no version byte to choose a memo ending by; parseDbf then reports it as
    // too short.
    if (!content->empty()) {
        std::string wanted = isFoxPro(static_cast<std::uint8_t>((*content)[0])) ? ".fpt" : ".dbt";
        std::string stem = file.stem().string();
        using platform::lower;
        std::error_code ec;
        // A bare file name has no parent path, so the current folder is searched.
        auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
        // With `ec`, a folder that cannot be opened gives an empty range instead of an exception;
        // the table is then read without memos.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            auto name = entry.path().filename();
            if (lower(name.stem().string()) == lower(stem) &&
                lower(name.extension().string()) == wanted && entry.is_regular_file(ec)) {
                auto loaded = loadFile(entry.path());
                // A memo file that exists but cannot be loaded fails the read, so its texts do not
                // silently turn up empty.
                if (!loaded.isOk()) return loaded.status();
                memo = std::move(*loaded);
                break;
            }
        }
    }
    auto table = parseDbf(*content, memo ? std::optional<std::string_view>(*memo) : std::nullopt);
    if (!table.isOk()) return named(table.status());
    return table;
}

}  // namespace norvane::formats
