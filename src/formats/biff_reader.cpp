/*
 * Reads one worksheet of an Excel binary file into a table of texts. Both entry points go through
 * openStream(), which takes the workbook stream out of an OLE2 file where there is one and settles
 * the BIFF version and the substream type from the first BOF record. parseBiff() then runs a
 * BiffParser once: it gathers the workbook-wide records, goes to the worksheet and walks its
 * records up to the closing EOF, offering each to common() first and to cell() if it was not
 * taken. Formats, code page, date system and shared strings are kept in members and applied as
 * each cell is read, so they must come before the cells that need them.
 */
#include "formats/biff_reader.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "formats/biff_numbers.h"
#include "formats/ole2_reader.h"
#include "formats/reader_bytes.h"
#include "formats/reader_records.h"
#include "formats/reader_text.h"

// A BIFF stream is a sequence of records: a 16-bit type, a 16-bit length, the body. A workbook
// (BIFF5, BIFF8, and Excel 4.0's BIFF4W) starts with a globals substream (code page, date
// system, number formats, cell formats, BIFF8's shared strings, the list of sheets) followed by
// one substream per sheet, each from a BOF record to its EOF record; a worksheet-only file
// (BIFF2 to BIFF4) is one such substream holding all of that itself. Charts embedded in a sheet
// are substreams nested inside it, skipped here.

namespace norvane::formats {

namespace {

using biff::builtInFormatKind;
using biff::classifyFormat;
using biff::decodeRk;
using biff::errorText;
using biff::NumberKind;
using biff::timeOfDay;

// Several ids stand for the same content in different versions, with different layouts. kFormula
// is one id with two layouts, so there only version_ tells how to read the body.
enum : std::uint16_t {
    kDimensions2 = 0x0000,
    kBlank2 = 0x0001,
    kInteger2 = 0x0002,
    kNumber2 = 0x0003,
    kLabel2 = 0x0004,
    kBoolErr2 = 0x0005,
    kFormula = 0x0006,  // BIFF2, BIFF5 and BIFF8
    kString2 = 0x0007,
    kBof2 = 0x0009,
    kEof = 0x000A,
    kFormat2 = 0x001E,  // BIFF2 and BIFF3
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kXf2 = 0x0043,
    kBoundSheet = 0x0085,
    kBundleSheet = 0x008F,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kDimensions = 0x0200,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kFormula3 = 0x0206,
    kString = 0x0207,
    kBof3 = 0x0209,
    kXf3 = 0x0243,
    kRk = 0x027E,
    kFormula4 = 0x0406,
    kBof4 = 0x0409,
    kFormat = 0x041E,  // BIFF4 to BIFF8
    kXf4 = 0x0443,
    kBof = 0x0809,  // BIFF5 and BIFF8
};

// Substream types, from the second 16-bit field of a BOF body. They decide where run() looks for
// the worksheet.
constexpr std::uint16_t kGlobalsType = 0x0005;
constexpr std::uint16_t kWorkbook4Type = 0x0100;
constexpr std::uint16_t kWorksheetType = 0x0010;

bool isBof(std::uint16_t type) {
    return type == kBof2 || type == kBof3 || type == kBof4 || type == kBof;
}

// Used only to end the wait for a formula's text. Blank cells are listed although cell() reads
// nothing from them, because they too show that the formula's own records are over.
bool isCell(std::uint16_t type) {
    switch (type) {
        case kBlank2:
        case kInteger2:
        case kNumber2:
        case kLabel2:
        case kBoolErr2:
        case kFormula:
        case kMulRk:
        case kRString:
        case kLabelSst:
        case kNumber:
        case kLabel:
        case kBoolErr:
        case kFormula3:
        case kRk:
        case kFormula4:
        case 0x0201:  // BLANK
        case 0x00BE:  // MULBLANK
            return true;
        default:
            return false;
    }
}

// A record with the CONTINUE records that follow it, read as one: BIFF8 splits long shared
// string tables and long strings this way. When the characters of a string cross into the next
// piece, that piece starts with a new option byte saying whether they are 8 or 16 bits wide.
class ContinuedReader {
  public:
    explicit ContinuedReader(std::vector<std::string_view> pieces) : pieces_(std::move(pieces)) {}

    // Settles first, so that a reader standing at the end of its last piece, or before empty ones,
    // counts as finished.
    bool atEnd() {
        settle();
        return piece_ >= pieces_.size();
    }
    // Reads across piece boundaries without expecting an option byte there, so it suits counts and
    // sizes but not characters. On false, `out` may already hold part of the bytes.
    bool bytes(std::size_t n, std::string& out) {
        while (n > 0) {
            settle();
            if (piece_ >= pieces_.size()) return false;
            std::size_t take = std::min(n, pieces_[piece_].size() - pos_);
            out.append(pieces_[piece_].data() + pos_, take);
            pos_ += take;
            n -= take;
        }
        return true;
    }
    bool skip(std::size_t n) {
        while (n > 0) {
            settle();
            if (piece_ >= pieces_.size()) return false;
            std::size_t take = std::min(n, pieces_[piece_].size() - pos_);
            pos_ += take;
            n -= take;
        }
        return true;
    }
    bool u8(std::uint8_t& v) {
        // Read through a buffer, because a field may be split over two pieces; `v` is set only
        // when all its bytes were there.
        std::string b;
        if (!bytes(1, b)) return false;
        v = static_cast<std::uint8_t>(b[0]);
        return true;
    }
    bool u16(std::uint16_t& v) {
        std::string b;
        if (!bytes(2, b)) return false;
        v = loadU16(b.data());
        return true;
    }
    bool u32(std::uint32_t& v) {
        std::string b;
        if (!bytes(4, b)) return false;
        v = loadU32(b.data());
        return true;
    }
    // `count` characters, 16 bits wide when `wide`, appended to `out` as UTF-8.
    bool chars(std::size_t count, bool wide, std::string& out) {
        // No characters, so no option byte to look for: the reader must stay where it is even at
        // the end of a piece.
        if (count == 0) return true;
        if (piece_ < pieces_.size()) {  // the usual case: all of them in this piece
            std::string_view piece = pieces_[piece_];
            std::size_t width = wide ? 2 : 1;
            // settle() is not called before this. At the exact end of a piece it would move on to
            // the next one, and the option byte there would be taken for a character; the loop
            // below steps over it instead.
            if ((piece.size() - pos_) / width >= count) {
                std::string_view raw = piece.substr(pos_, count * width);
                pos_ += count * width;
                wide ? appendUtf16le(out, raw) : appendLatin1(out, raw);
                return true;
            }
        }
        std::string units;  // UTF-16LE, so that a pair split over two pieces still joins
        while (count > 0) {
            if (piece_ >= pieces_.size()) return false;
            std::string_view piece = pieces_[piece_];
            std::size_t width = wide ? 2 : 1;
            // May be 0 when the piece is used up; the loop then goes straight to the next piece.
            // Example: 10 characters with 4 narrow ones left here take 4, and if the next option
            // byte says wide, the other 6 take 12 bytes from position 1 there.
            std::size_t take = std::min(count, (piece.size() - pos_) / width);
            for (std::size_t i = 0; i < take; ++i) {
                units.push_back(piece[pos_ + i * width]);
                // An 8-bit character becomes a 16-bit unit with a zero high byte, so pieces of
                // both widths can be joined in one buffer.
                units.push_back(wide ? piece[pos_ + i * width + 1] : '\0');
            }
            pos_ += take * width;
            count -= take;
            if (count == 0) break;
            // The characters go on in the next piece, behind its option byte.
            ++piece_;
            if (piece_ >= pieces_.size() || pieces_[piece_].empty()) return false;
            // The width can change from piece to piece, so the caller's `wide` holds only up to
            // the first boundary.
            wide = (static_cast<std::uint8_t>(pieces_[piece_][0]) & 0x01) != 0;
            pos_ = 1;
        }
        appendUtf16le(out, units);
        return true;
    }

  private:
    // Moves past pieces that are used up.
    void settle() {
        // A loop and not a single step, because a CONTINUE record may have an empty body.
        while (piece_ < pieces_.size() && pos_ >= pieces_[piece_].size()) {
            ++piece_;
            pos_ = 0;
        }
    }

    // Views of the record bodies, so the stream they point into must outlive the reader. pos_
    // counts within pieces_[piece_].
    std::vector<std::string_view> pieces_;
    std::size_t piece_ = 0;
    std::size_t pos_ = 0;
};

// Holds the state of one pass over one stream. Nothing is reset between passes, so each file needs
// a parser of its own.
class BiffParser {
  public:
    BiffParser(std::string_view stream, int version) : records_(stream), version_(version) {}

    Result<TableData> run(std::uint16_t firstType);

  private:
    Status readGlobals(std::size_t& sheetOffset, bool& haveSheetOffset);
    Status readSheet();
    // Handles the records that may stand in globals and sheets alike; true when it was one.
    Result<bool> common(const Record& record);
    Status cell(const Record& record);
    Status readSst(const Record& record);

    // Names the record by type and stream offset, so that a damaged spot can be found in the file.
    Status tooShort(const Record& record) const {
        return Status::invalid("record " + hex(record.type) + " at offset " + hex(record.offset) +
                               " is too short for its content (" +
                               std::to_string(record.body.size()) + " bytes)");
    }
    Status put(const Record& record, std::uint32_t row, std::uint32_t col, std::string value,
               bool isNumber = false);
    std::string number(double value, NumberKind kind) const;
    NumberKind kindOfXf(std::uint16_t xf) const;
    NumberKind kindOfFormat(std::uint16_t format) const;
    // An 8-bit string with an 8- or 16-bit length (BIFF2 to BIFF5).
    bool byteString(ByteReader& in, bool longLength, std::string& out);
    // A BIFF8 string: 16-bit (or 8-bit) character count, option byte, characters.
    bool unicodeString(ByteReader& in, bool longLength, std::string& out);
    Result<std::vector<std::string_view>> withContinues(const Record& record);

    RecordStream records_;
    // 2, 3, 4, 5 or 8, as openStream() sets it; it selects the record layouts.
    int version_;
    SheetBuilder sheet_;
    CodepageDecoder decoder_{1252};
    bool date1904_ = false;
    // Only the kind of each format is kept, not its text, since the kind is all that number()
    // needs.
    std::unordered_map<std::uint16_t, NumberKind> formats_;
    std::uint16_t nextFormatIndex_ = 0;  // BIFF2 to BIFF4 number their formats by position
    // The number format of each XF record in file order; cells refer to an XF by its position
    // here.
    std::vector<std::uint16_t> xfFormats_;
    // Shared strings in file order; a LABELSST cell holds a zero-based index into them.
    std::vector<std::string> sst_;
    bool pendingString_ = false;  // a formula's text result follows in a STRING record
    std::uint32_t pendingRow_ = 0, pendingCol_ = 0;
};

// Reaches the worksheet in one of three ways: by the offset found in the globals, by searching an
// Excel 4.0 workbook for a worksheet BOF, or at once when the stream is a bare worksheet. In each
// case the worksheet's BOF has been consumed when readSheet() starts, which is what its depth
// count relies on.
Result<TableData> BiffParser::run(std::uint16_t firstType) {
    Record first;  // the BOF that openStream() checked
    auto started = records_.next(first);
    if (!started.isOk()) return started.status();
    if (version_ >= 5 && firstType == kGlobalsType) {
        std::size_t sheetOffset = 0;
        bool haveSheetOffset = false;
        NORVANE_RETURN_IF_ERROR(readGlobals(sheetOffset, haveSheetOffset));
        // Without an offset from the globals, reading simply goes on with the record behind their
        // EOF, which must then be a BOF.
        if (haveSheetOffset && !records_.seek(sheetOffset)) {
            return Status::invalid("the first worksheet is said to start at offset " +
                                   hex(sheetOffset) + ", past the end of the workbook stream");
        }
        Record bof;
        auto got = records_.next(bof);
        if (!got.isOk()) return got.status();
        if (!*got) return Status::invalid("the workbook holds no worksheet");
        if (!isBof(bof.type)) {
            return Status::invalid("no worksheet starts at offset " + hex(bof.offset));
        }
    } else if (firstType == kWorkbook4Type) {
        // An Excel 4.0 workbook: read its globals up to the first worksheet's BOF.
        for (;;) {
            Record record;
            auto got = records_.next(record);
            if (!got.isOk()) return got.status();
            if (!*got) return Status::invalid("the workbook holds no worksheet");
            if (isBof(record.type)) {
                // The substream type is the second field of the BOF body, so 4 bytes are needed to
                // see it; a shorter BOF is passed over.
                if (record.body.size() >= 4 && loadU16(record.body.data() + 2) == kWorksheetType) {
                    break;
                }
                continue;  // a chart or macro sheet: its records are skipped like the globals'
            }
            // Ends the globals or a skipped sheet, not the search: a worksheet may still follow.
            if (record.type == kEof) continue;
            auto handled = common(record);
            if (!handled.isOk()) return handled.status();
        }
    }
    NORVANE_RETURN_IF_ERROR(readSheet());
    return sheet_.finish();
}

// Runs up to the EOF of the globals. Whether common() knew a record does not matter here; only its
// errors do, so unknown records are passed over.
Status BiffParser::readGlobals(std::size_t& sheetOffset, bool& haveSheetOffset) {
    for (;;) {
        Record record;
        auto got = records_.next(record);
        if (!got.isOk()) return got.status();
        if (!*got) return Status::invalid("the workbook globals end before their EOF record");
        if (record.type == kEof) return Status::ok();
        if (record.type == kBoundSheet) {
            // Offset of the sheet's BOF, visibility, sheet type (0 = worksheet), name.
            if (record.body.size() < 6) return tooShort(record);
            // Only the first worksheet's offset is kept. Visibility is not looked at, so a hidden
            // worksheet that stands first is the one read.
            if (!haveSheetOffset && static_cast<std::uint8_t>(record.body[5]) == 0) {
                sheetOffset = loadU32(record.body.data());
                haveSheetOffset = true;
            }
            continue;
        }
        // Must come before common(), which would accept the record without reading its strings.
        if (record.type == kSst && version_ == 8) {
            NORVANE_RETURN_IF_ERROR(readSst(record));
            continue;
        }
        auto handled = common(record);
        if (!handled.isOk()) return handled.status();
    }
}

// Returns at the EOF that matches the sheet's own BOF, so sheets behind it are not read.
Status BiffParser::readSheet() {
    // The sheet's BOF is already consumed, hence 1. An embedded chart raises the depth to 2 and
    // its EOF brings it back to 1; without the count, that EOF would end the sheet and lose the
    // cells after it.
    int depth = 1;
    for (;;) {
        Record record;
        auto got = records_.next(record);
        if (!got.isOk()) return got.status();
        if (!*got) {
            // Reported and not accepted as an end, so that a cut-off file does not load as a
            // shorter table.
            return Status::invalid(
                "the worksheet ends before its EOF record (the file is "
                "truncated)");
        }
        if (isBof(record.type)) {
            ++depth;
            continue;
        }
        if (record.type == kEof) {
            if (--depth == 0) return Status::ok();
            continue;
        }
        if (depth != 1) continue;
        auto handled = common(record);
        if (!handled.isOk()) return handled.status();
        if (*handled) continue;
        NORVANE_RETURN_IF_ERROR(cell(record));
    }
}

// False means the record is none of these and is left to the caller; readSheet() then tries it as
// a cell.
Result<bool> BiffParser::common(const Record& record) {
    ByteReader in(record.body);
    switch (record.type) {
        case kFilePass:
            // The contents behind this record are encrypted, so the load stops here and does not
            // fill the table with garbage.
            return Status::invalid(
                "the workbook is protected with a password; save it without "
                "one and load it again");
        case kCodePage: {
            std::uint16_t codepage;
            if (!in.u16(codepage)) return tooShort(record);
            if (codepage != 1200) decoder_.setCodepage(codepage);  // 1200: BIFF8's UTF-16
            return true;
        }
        case kDateMode: {
            std::uint16_t mode;
            if (!in.u16(mode)) return tooShort(record);
            date1904_ = mode == 1;
            return true;
        }
        case kFormat2:
        case kFormat: {
            // Counted for each format record. From BIFF5 on, the index in the record replaces it
            // below; before that, the position is the index, so a skipped count would shift the
            // formats that follow.
            std::uint16_t index = nextFormatIndex_++;
            std::string text;
            bool ok;
            if (version_ <= 3) {
                ok = byteString(in, false, text);
            } else if (version_ == 4) {
                // BIFF4 has two bytes before the text, which are passed over; the position still
                // gives the index.
                ok = in.skip(2) && byteString(in, false, text);
            } else {
                ok = in.u16(index) &&
                     (version_ == 8 ? unicodeString(in, true, text) : byteString(in, false, text));
            }
            if (!ok) return tooShort(record);
            // A later format with the same index replaces the earlier one.
            formats_[index] = classifyFormat(text);
            return true;
        }
        case kXf2:
        case kXf3:
        case kXf4:
        case kXf: {
            // The place of the format index in the body differs: bytes 2 and 3 in kXf, the low six
            // bits of byte 2 in kXf2, byte 1 alone in the other two.
            std::uint16_t format = 0;
            if (record.type == kXf) {
                if (record.body.size() < 4) return tooShort(record);
                format = loadU16(record.body.data() + 2);
            } else if (record.type == kXf2) {
                if (record.body.size() < 3) return tooShort(record);
                format = static_cast<std::uint8_t>(record.body[2]) & 0x3F;
            } else {
                if (record.body.size() < 2) return tooShort(record);
                format = static_cast<std::uint8_t>(record.body[1]);
            }
            // Each XF must add an entry, even if no cell uses it, or the positions behind it would
            // be wrong. The format's kind is looked up only when a cell needs it, so an XF may
            // come before its format.
            xfFormats_.push_back(format);
            return true;
        }
        case kDimensions2:
        case kDimensions: {
            // First row, last row + 1 (32 bits each in BIFF8), first column, last column + 1.
            std::size_t at = version_ == 8 ? 10 : 6;
            if (record.body.size() >= at + 2)
                sheet_.expectColumns(loadU16(record.body.data() + at));
            return true;
        }
        // Accepted without reading. A CONTINUE seen here belongs to a record whose further pieces
        // are not needed.
        case kBoundSheet:
        case kBundleSheet:
        case kSst:
        case kContinue:
            return true;
        default:
            return false;
    }
}

// A format written in the file wins over the built-in one of the same index. Before BIFF5 there is
// no built-in fallback, so an unknown index means a plain number.
NumberKind BiffParser::kindOfFormat(std::uint16_t format) const {
    auto found = formats_.find(format);
    if (found != formats_.end()) return found->second;
    return version_ >= 5 ? builtInFormatKind(format) : NumberKind::Number;
}

NumberKind BiffParser::kindOfXf(std::uint16_t xf) const {
    // An XF the file does not hold is not an error; the value is shown as a plain number.
    if (xf >= xfFormats_.size()) return NumberKind::Number;
    return kindOfFormat(xfFormats_[xf]);
}

// Falls through to the plain number when formatSerialDate() gives no date or a time is outside the
// range tested, so the value is still shown.
std::string BiffParser::number(double value, NumberKind kind) const {
    if (kind == NumberKind::Date) {
        if (auto date = formatSerialDate(value, date1904_)) return *date;
    } else if (kind == NumberKind::Time && value >= 0 && value < 2958466) {
        return timeOfDay(value);
    }
    return formatNumber(value);
}

bool BiffParser::byteString(ByteReader& in, bool longLength, std::string& out) {
    std::size_t length;
    if (longLength) {
        std::uint16_t n;
        if (!in.u16(n)) return false;
        length = n;
    } else {
        std::uint8_t n;
        if (!in.u8(n)) return false;
        length = n;
    }
    std::string_view raw;
    if (!in.bytes(length, raw)) return false;
    // Decoded with the code page known at this moment, so a CODEPAGE record takes effect only on
    // the strings behind it.
    decoder_.append(out, raw);
    return true;
}

// Works within a single record body. The formatting runs and the phonetic block stand behind the
// characters, so only their sizes are stepped over here and the data itself is left unread.
bool BiffParser::unicodeString(ByteReader& in, bool longLength, std::string& out) {
    std::size_t count;
    if (longLength) {
        std::uint16_t n;
        if (!in.u16(n)) return false;
        count = n;
    } else {
        std::uint8_t n;
        if (!in.u8(n)) return false;
        count = n;
    }
    std::uint8_t flags;
    if (!in.u8(flags)) return false;
    if ((flags & 0x08) && !in.skip(2)) return false;  // count of formatting runs
    if ((flags & 0x04) && !in.skip(4)) return false;  // size of the phonetic block
    bool wide = flags & 0x01;
    std::string_view raw;
    // `count` is in characters, not bytes: 5 wide characters need 10 bytes.
    if (!in.bytes(count * (wide ? 2 : 1), raw)) return false;
    wide ? appendUtf16le(out, raw) : appendLatin1(out, raw);
    return true;
}

// Takes only the CONTINUE records directly behind `record`; peeking leaves the first other record
// for the caller's loop. Without any, the result is the one body.
Result<std::vector<std::string_view>> BiffParser::withContinues(const Record& record) {
    std::vector<std::string_view> pieces{record.body};
    while (records_.peekType() == kContinue) {
        Record next;
        auto got = records_.next(next);
        if (!got.isOk()) return got.status();
        pieces.push_back(next.body);
    }
    return pieces;
}

// Leaves the strings in sst_ in file order, the order the cells' indexes count in.
Status BiffParser::readSst(const Record& record) {
    auto pieces = withContinues(record);
    if (!pieces.isOk()) return pieces.status();
    std::size_t total = 0;
    for (auto piece : *pieces) total += piece.size();
    ContinuedReader in(std::move(*pieces));
    std::uint32_t allCount, uniqueCount;
    // allCount is not used, but has to be read to reach the count of distinct strings behind it.
    if (!in.u32(allCount) || !in.u32(uniqueCount)) return tooShort(record);
    // Each string takes at least 3 bytes, which bounds what a damaged count can reserve.
    sst_.reserve(std::min<std::size_t>(uniqueCount, total / 3));
    for (std::uint32_t i = 0; i < uniqueCount; ++i) {
        if (in.atEnd()) break;  // fewer strings than announced: a cell asking for one fails
        std::uint16_t count;
        std::uint8_t flags;
        std::uint16_t runs = 0;
        std::uint32_t phonetic = 0;
        std::string text;
        // The order of these reads is the layout itself: the sizes come before the characters, the
        // blocks they measure after them. Example: 5 narrow characters with 2 formatting runs take
        // 2 + 1 + 2 + 5 + 8 = 18 bytes. Leaving out a skip would start the next string in the
        // middle of this one's data.
        bool ok = in.u16(count) && in.u8(flags) && (!(flags & 0x08) || in.u16(runs)) &&
                  (!(flags & 0x04) || in.u32(phonetic)) && in.chars(count, flags & 0x01, text) &&
                  in.skip(std::size_t{runs} * 4) && in.skip(phonetic);
        if (!ok) {
            return Status::invalid(
                "shared string " + std::to_string(i + 1) + " of " + std::to_string(uniqueCount) +
                " runs past the end of the shared string table at offset " + hex(record.offset));
        }
        sst_.push_back(std::move(text));
    }
    return Status::ok();
}

// Each cell value goes through here, so a position the sheet refuses is reported with its record.
// Rows and columns are zero-based in the file and shown from 1 in the message.
Status BiffParser::put(const Record& record, std::uint32_t row, std::uint32_t col,
                       std::string value, bool isNumber) {
    if (!sheet_.set(row, col, std::move(value), isNumber)) {
        return Status::invalid("record " + hex(record.type) + " at offset " + hex(record.offset) +
                               " places a cell at row " + std::to_string(row + 1) + ", column " +
                               std::to_string(col + 1) + ", outside the sheet");
    }
    return Status::ok();
}

// Each case reads its fields in file order from `in`, which moves on with every read, so an
// address must be read exactly once and before the value. A body that ends early fails as too
// short; record types not listed are passed over.
Status BiffParser::cell(const Record& record) {
    ByteReader in(record.body);
    std::uint16_t row = 0, col = 0, xf = 0;
    // BIFF2 cells carry three attribute bytes; the second holds the number format's index.
    std::uint8_t attr[3] = {0, 0, 0};
    auto address2 = [&] {
        return in.u16(row) && in.u16(col) && in.u8(attr[0]) && in.u8(attr[1]) && in.u8(attr[2]);
    };
    auto address = [&] { return in.u16(row) && in.u16(col) && in.u16(xf); };
    // BIFF2 cells name their format directly in the low six bits, with no XF in between.
    auto kind2 = [&] { return kindOfFormat(attr[1] & 0x3F); };

    // A formula's text result comes in the STRING record after it, with only the formula's
    // shared parts (SHRFMLA, ARRAY, TABLE) in between; another cell ends the wait.
    if (isCell(record.type)) pendingString_ = false;

    switch (record.type) {
        case kInteger2: {
            std::uint16_t value;
            if (!address2() || !in.u16(value)) return tooShort(record);
            return put(record, row, col, number(value, kind2()), true);
        }
        case kNumber2: {
            double value;
            if (!address2() || !in.f64(value)) return tooShort(record);
            return put(record, row, col, number(value, kind2()), true);
        }
        case kNumber: {
            double value;
            if (!address() || !in.f64(value)) return tooShort(record);
            return put(record, row, col, number(value, kindOfXf(xf)), true);
        }
        case kRk: {
            std::uint32_t rk;
            if (!address() || !in.u32(rk)) return tooShort(record);
            return put(record, row, col, number(decodeRk(rk), kindOfXf(xf)), true);
        }
        case kMulRk: {
            // Only the row and the first column stand in front; each value brings its own XF, so
            // address() does not fit here.
            if (!in.u16(row) || !in.u16(col) || record.body.size() < 6) return tooShort(record);
            // The 6 bytes taken off are the row, the first column and the last column, which
            // stands at the end and is not read. Example: a body of 24 bytes holds (24 - 6) / 6 =
            // 3 cells.
            std::size_t count = (record.body.size() - 6) / 6;
            for (std::size_t i = 0; i < count; ++i) {
                std::uint32_t rk;
                if (!in.u16(xf) || !in.u32(rk)) return tooShort(record);
                NORVANE_RETURN_IF_ERROR(put(record, row, static_cast<std::uint32_t>(col + i),
                                            number(decodeRk(rk), kindOfXf(xf)), true));
            }
            return Status::ok();
        }
        // BIFF2 labels have an 8-bit length, the later ones below a 16-bit one.
        case kLabel2: {
            std::string text;
            if (!address2() || !byteString(in, false, text)) return tooShort(record);
            return put(record, row, col, std::move(text));
        }
        case kLabel:
        case kRString: {
            std::string text;
            bool ok = address() &&
                      (version_ == 8 ? unicodeString(in, true, text) : byteString(in, true, text));
            if (!ok) return tooShort(record);
            return put(record, row, col, std::move(text));
        }
        case kLabelSst: {
            std::uint32_t index;
            if (!address() || !in.u32(index)) return tooShort(record);
            // Also catches a string table that ended before its announced count, since only the
            // strings really read are in sst_.
            if (index >= sst_.size()) {
                return Status::invalid("cell " + cellAddress(row, col) +
                                       " asks for shared string " + std::to_string(index + 1) +
                                       ", the workbook holds " + std::to_string(sst_.size()));
            }
            return put(record, row, col, sst_[index]);
        }
        case kBoolErr2:
        case kBoolErr: {
            std::uint8_t value, isError;
            bool ok = (record.type == kBoolErr2 ? address2() : address()) && in.u8(value) &&
                      in.u8(isError);
            if (!ok) return tooShort(record);
            // Put as text, not as a number, so isNumber keeps its default.
            return put(record, row, col,
                       isError ? errorText(value) : std::string(value ? "TRUE" : "FALSE"));
        }
        case kFormula:
        case kFormula3:
        case kFormula4: {
            // BIFF5 and BIFF8 use the same record id, so the id alone does not show which address
            // layout applies.
            bool biff2 = record.type == kFormula && version_ == 2;
            std::string_view result;
            if (!(biff2 ? address2() : address()) || !in.bytes(8, result)) return tooShort(record);
            auto r = reinterpret_cast<const unsigned char*>(result.data());
            // The result is normally a double. With its top 16 bits all set it would not be a
            // number, so that pattern marks the other results: byte 0 then gives their type and
            // byte 2 the value of a boolean or an error.
            if (r[6] == 0xFF && r[7] == 0xFF) {
                switch (r[0]) {
                    case 0:  // text: the STRING record that follows holds it
                        // The cell is put as empty now and its position kept. If no STRING record
                        // follows, it stays an empty text.
                        pendingString_ = true;
                        pendingRow_ = row;
                        pendingCol_ = col;
                        return put(record, row, col, {});
                    case 1:
                        return put(record, row, col, r[2] ? "TRUE" : "FALSE");
                    case 2:
                        return put(record, row, col, errorText(r[2]));
                    default:
                        return put(record, row, col, {});  // an empty text
                }
            }
            // Must match the address read above: BIFF2 leaves xf at 0, the other versions leave
            // attr at 0.
            NumberKind kind = biff2 ? kind2() : kindOfXf(xf);
            return put(record, row, col, number(loadF64(result.data()), kind), true);
        }
        case kString2:
        case kString: {
            // A STRING record nobody waits for has no cell to go to. Clearing the flag next makes
            // a second one behind the same formula ignored too.
            if (!pendingString_) return Status::ok();
            pendingString_ = false;
            std::string text;
            if (version_ == 8) {
                // A long result may go on in CONTINUE records. What follows the characters is not
                // skipped as in readSst(), because nothing more is read from these pieces.
                auto pieces = withContinues(record);
                if (!pieces.isOk()) return pieces.status();
                ContinuedReader continued(std::move(*pieces));
                std::uint16_t count;
                std::uint8_t flags;
                std::uint16_t runs = 0;
                std::uint32_t phonetic = 0;
                bool ok = continued.u16(count) && continued.u8(flags) &&
                          (!(flags & 0x08) || continued.u16(runs)) &&
                          (!(flags & 0x04) || continued.u32(phonetic)) &&
                          continued.chars(count, flags & 0x01, text);
                if (!ok) return tooShort(record);
            } else if (!byteString(in, record.type == kString, text)) {
                return tooShort(record);
            }
            return put(record, pendingRow_, pendingCol_, std::move(text));
        }
        default:
            return Status::ok();  // formatting, blanks, objects: nothing to read
    }
}

// `stream` is a copy owned by this struct, so it does not depend on the OLE2 reader or the
// caller's buffer.
struct StreamStart {
    std::string stream;
    int version = 0;
    std::uint16_t type = 0;
};

// Accepts both a workbook inside an OLE2 file and a bare BIFF stream, and checks only the first
// record. Other OLE2 errors are passed on as they are; only a missing workbook stream gets its own
// message.
Result<StreamStart> openStream(std::string_view file) {
    StreamStart start;
    if (isOle2(file)) {
        auto stream = readOle2Stream(file, {"Workbook", "Book"});
        if (!stream.isOk()) {
            if (stream.status().code() == Status::Code::NotFound) {
                return Status::invalid(
                    "the file is an OLE2 compound file without an Excel "
                    "workbook in it");
            }
            return stream.status();
        }
        start.stream = std::move(*stream);
    } else {
        start.stream.assign(file);
    }
    const std::string& s = start.stream;
    // 4 bytes of record header and the first two fields of the BOF body, all read below.
    if (s.size() < 8) return Status::invalid("the file is too short to be an Excel worksheet");
    std::uint16_t type = loadU16(s.data());
    std::uint16_t length = loadU16(s.data() + 2);
    // The length test makes sure that version and type lie inside the BOF body and not in the next
    // record.
    if (!isBof(type) || length < 4 || s.size() < 4u + length) {
        return Status::invalid("the file does not begin like an Excel worksheet");
    }
    std::uint16_t version = loadU16(s.data() + 4);
    start.type = loadU16(s.data() + 6);
    switch (type) {
        case kBof2:
            start.version = 2;
            break;
        case kBof3:
            start.version = 3;
            break;
        case kBof4:
            start.version = 4;
            break;
        default:
            // BIFF5 and BIFF8 share this BOF type, so the version field has to tell them apart;
            // for the older ones the record type is enough.
            start.version = version == 0x0600 ? 8 : 5;
            break;
    }
    return start;
}

SheetKind kindOf(int version) {
    switch (version) {
        case 2:
            return SheetKind::Biff2;
        case 3:
            return SheetKind::Biff3;
        case 4:
            return SheetKind::Biff4;
        case 5:
            return SheetKind::Biff5;
        default:
            return SheetKind::Biff8;
    }
}

}  // namespace

// Looks only at the start of the stream, so a file whose kind is found here can still fail in
// parseBiff().
Result<SheetKind> detectBiffKind(std::string_view file) {
    auto start = openStream(file);
    if (!start.isOk()) return start.status();
    return kindOf(start->version);
}

Result<TableData> parseBiff(std::string_view file) {
    auto start = openStream(file);
    if (!start.isOk()) return start.status();
    // The parser gets a view of the stream held by `start`, which therefore has to live until
    // run() has returned.
    BiffParser parser(start->stream, start->version);
    return parser.run(start->type);
}

}  // namespace norvane::formats
