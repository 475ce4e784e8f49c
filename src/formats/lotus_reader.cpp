#include "formats/lotus_reader.h"

#include <array>
#include <cmath>
#include <memory>

#include "formats/reader_bytes.h"
#include "formats/reader_records.h"
#include "formats/reader_text.h"

// A Lotus file is a sequence of records (16-bit type, 16-bit length, body) from a BOF record,
// whose revision number tells the release, to an EOF record. Releases 1A and 2 and Symphony
// address a cell by column and row and lead its body with a format byte; release 3 addresses it
// by row, sheet and column, keeps formats elsewhere, stores numbers as 80-bit extended doubles
// and text in LMBCS.

namespace norvane::formats {

namespace {

enum : std::uint16_t {
    kBof = 0x00,
    kEof = 0x01,
    // Releases 1A and 2, Symphony.
    kInteger = 0x0D,
    kNumber = 0x0E,
    kLabel = 0x0F,
    kFormula = 0x10,
    kString = 0x33,
    // Release 3.
    kLabel3 = 0x16,
    kNumber3 = 0x17,
    kSmallNumber3 = 0x18,
    kFormula3 = 0x19,
    kString3 = 0x1A,
    kNumber32 = 0x25,  // release 4, in files that still call themselves release 3
};

Status tooShort(const Record& record) {
    return Status::invalid("record " + hex(record.type) + " at offset " + hex(record.offset) +
                           " is too short for its content (" + std::to_string(record.body.size()) +
                           " bytes)");
}

Status outside(const Record& record, std::uint32_t row, std::uint32_t col) {
    return Status::invalid("record " + hex(record.type) + " at offset " + hex(record.offset) +
                           " places a cell at row " + std::to_string(row + 1) + ", column " +
                           std::to_string(col + 1) + ", outside the sheet");
}

// Text up to its terminating NUL (or the end of the record).
std::string_view untilNul(std::string_view text) {
    auto end = text.find('\0');
    return end == std::string_view::npos ? text : text.substr(0, end);
}

// A label's first character says how it is aligned; it is not part of the text.
std::string_view withoutPrefix(std::string_view label) {
    if (!label.empty()) {
        char c = label[0];
        if (c == '\'' || c == '"' || c == '^' || c == '\\' || c == '|') label.remove_prefix(1);
    }
    return label;
}

// Special formats 2-4 (day-month-year, day-month, month-year) and 9-10 (international dates).
bool isDateFormat(std::uint8_t format) {
    if ((format & 0x70) != 0x70) return false;
    switch (format & 0x0F) {
        case 2:
        case 3:
        case 4:
        case 9:
        case 10:
            return true;
        default:
            return false;
    }
}

std::string lotusNumber(double value, std::uint8_t format) {
    if (isDateFormat(format)) {
        if (auto date = formatSerialDate(value, false)) return *date;
    }
    return formatNumber(value);  // not-a-number (ERR, NA, a text result) gives an empty text
}

// An 80-bit extended double: 64-bit mantissa with its leading bit, 15-bit exponent, sign.
double extendedDouble(const char* p) {
    std::uint64_t mantissa = loadU64(p);
    std::uint16_t signExponent = loadU16(p + 8);
    int exponent = signExponent & 0x7FFF;
    if (exponent == 0x7FFF) return std::nan("");  // ERR, NA and text results
    if (mantissa == 0) return 0;
    double value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    return (signExponent & 0x8000) ? -value : value;
}

// Release 3's 16-bit numbers: an integer shifted left by one, or, with the low bit set, a
// multiple of one of eight factors.
double smallNumber(std::int16_t value) {
    static constexpr double kFactors[8] = {5000.0, 500.0,   0.05,   0.005,
                                           0.0005, 0.00005, 0.0625, 0.015625};
    if ((value & 1) == 0) return value >> 1;
    return kFactors[(value >> 1) & 7] * (value >> 4);
}

// Release 4's 32-bit numbers: a 26-bit magnitude, a sign bit and a power of ten.
double number32(std::uint32_t value) {
    double result = value >> 6;
    int power = value & 0x0F;
    if (power)
        result = (value & 0x10) ? result / std::pow(10.0, power) : result * std::pow(10.0, power);
    return (value & 0x20) ? -result : result;
}

// LMBCS, the character set of release 3: ASCII, code page 850 for bytes from 0x80 (the default
// group 1), and bytes below 0x20 that select a group for the character after them.
class LmbcsDecoder {
  public:
    std::string decode(std::string_view bytes) {
        std::string out;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            auto b = static_cast<unsigned char>(bytes[i]);
            if (b >= 0x20 || b == 0x09 || b == 0x0A || b == 0x0D) {
                if (b < 0x80) {
                    out.push_back(static_cast<char>(b));
                } else {
                    group(0x01).append(out, bytes.substr(i, 1));
                }
                continue;
            }
            std::size_t left = bytes.size() - i - 1;
            auto next = [&](std::size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
            if (b == 0x0F && left >= 1) {  // a control character, raised by 0x20
                unsigned char c = next(1);
                appendUtf8(out, c >= 0x80 ? c : (c >= 0x20 ? c - 0x20 : c));
                i += 1;
            } else if (b == 0x14 && left >= 2) {  // a UTF-16 code unit, high byte first
                appendUtf8(out, static_cast<char32_t>((next(1) << 8) | next(2)));
                i += 2;
            } else if (b >= 0x10 && b <= 0x13 && left >= 2) {  // a double-byte character
                group(b).append(out, bytes.substr(i + 1, 2));
                i += 2;
            } else if (b >= 0x01 && b <= 0x0B && left >= 1) {  // one character of a group
                unsigned char c = next(1);
                if (b == 0x01 || c >= 0x80) {
                    group(b).append(out, bytes.substr(i + 1, 1));
                } else {
                    appendUtf8(out, 0xFFFD);  // Lotus's own additions to the group
                }
                i += 1;
            } else if (b != 0x19) {  // 0x19 only marks 1-2-3's own range names
                appendUtf8(out, 0xFFFD);
            }
        }
        return out;
    }

  private:
    CodepageDecoder& group(unsigned char id) {
        static constexpr int kCodepages[0x14] = {850, 850, 851, 1255, 1256, 1251, 852,
                                                 850, 857, 850, 850,  874,  850,  850,
                                                 850, 850, 932, 949,  950,  936};
        auto& decoder = groups_[id];
        if (!decoder) decoder = std::make_unique<CodepageDecoder>(kCodepages[id]);
        return *decoder;
    }

    std::array<std::unique_ptr<CodepageDecoder>, 0x14> groups_;
};

Result<TableData> parseRelease2(std::string_view file) {
    RecordStream records(file);
    SheetBuilder sheet;
    CodepageDecoder text(850);
    for (;;) {
        Record record;
        auto got = records.next(record);
        if (!got.isOk()) return got.status();
        if (!*got)
            return Status::invalid(
                "the worksheet ends before its EOF record (the file is "
                "truncated)");
        if (record.type == kEof) break;
        if (record.type != kInteger && record.type != kNumber && record.type != kLabel &&
            record.type != kFormula && record.type != kString) {
            continue;
        }
        // Format byte, column, row, then the content.
        ByteReader in(record.body);
        std::uint8_t format;
        std::uint16_t col, row;
        if (!in.u8(format) || !in.u16(col) || !in.u16(row)) return tooShort(record);
        std::string value;
        switch (record.type) {
            case kInteger: {
                std::int16_t n;
                if (!in.i16(n)) return tooShort(record);
                value = lotusNumber(n, format);
                break;
            }
            case kNumber:
            case kFormula: {  // a formula: the value it last computed
                double n;
                if (!in.f64(n)) return tooShort(record);
                value = lotusNumber(n, format);
                break;
            }
            case kLabel:
                text.append(value, withoutPrefix(untilNul(in.rest())));
                break;
            case kString:
                text.append(value, untilNul(in.rest()));
                break;
        }
        const bool number = record.type != kLabel && record.type != kString;
        if (!sheet.set(row, col, std::move(value), number)) return outside(record, row, col);
    }
    return sheet.finish();
}

Result<TableData> parseRelease3(std::string_view file) {
    RecordStream records(file);
    SheetBuilder sheet;
    LmbcsDecoder text;
    for (;;) {
        Record record;
        auto got = records.next(record);
        if (!got.isOk()) return got.status();
        if (!*got)
            return Status::invalid(
                "the worksheet ends before its EOF record (the file is "
                "truncated)");
        if (record.type == kEof) break;
        if (record.type != kLabel3 && record.type != kNumber3 && record.type != kSmallNumber3 &&
            record.type != kFormula3 && record.type != kString3 && record.type != kNumber32) {
            continue;
        }
        // Row, sheet, column, then the content.
        ByteReader in(record.body);
        std::uint16_t row;
        std::uint8_t sheetIndex, col;
        if (!in.u16(row) || !in.u8(sheetIndex) || !in.u8(col)) return tooShort(record);
        if (sheetIndex != 0) continue;  // only the first sheet
        std::string value;
        switch (record.type) {
            case kNumber3:
            case kFormula3: {
                std::string_view raw;
                if (!in.bytes(10, raw)) return tooShort(record);
                value = formatNumber(extendedDouble(raw.data()));
                break;
            }
            case kSmallNumber3: {
                std::int16_t n;
                if (!in.i16(n)) return tooShort(record);
                value = formatNumber(smallNumber(n));
                break;
            }
            case kNumber32: {
                std::uint32_t n;
                if (!in.u32(n)) return tooShort(record);
                value = formatNumber(number32(n));
                break;
            }
            case kLabel3:
                value = text.decode(withoutPrefix(untilNul(in.rest())));
                break;
            case kString3:
                value = text.decode(untilNul(in.rest()));
                break;
        }
        const bool number = record.type != kLabel3 && record.type != kString3;
        if (!sheet.set(row, col, std::move(value), number)) return outside(record, row, col);
    }
    return sheet.finish();
}

}  // namespace

Result<SheetKind> detectLotusKind(std::string_view file) {
    if (file.size() < 6 || loadU16(file.data()) != kBof) {
        return Status::invalid("the file does not begin like a Lotus worksheet");
    }
    std::uint16_t length = loadU16(file.data() + 2);
    std::uint16_t revision = loadU16(file.data() + 4);
    if (length == 2) {
        if (revision == 0x0404) return SheetKind::Wks;
        if (revision == 0x0405) return SheetKind::Wrk;
        if (revision >= 0x0406 && revision <= 0x04FF) return SheetKind::Wk1;
    } else if (length >= 2 && revision >= 0x1000 && revision <= 0x10FF) {
        return SheetKind::Wk3;
    }
    return Status::invalid("the file does not begin like a Lotus worksheet (revision " +
                           hex(revision) + ")");
}

Result<TableData> parseLotus(std::string_view file) {
    auto kind = detectLotusKind(file);
    if (!kind.isOk()) return kind.status();
    return *kind == SheetKind::Wk3 ? parseRelease3(file) : parseRelease2(file);
}

}  // namespace norvane::formats
