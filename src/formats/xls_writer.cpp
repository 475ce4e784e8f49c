#include "formats/xls_writer.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>

#include <algorithm>
#include <memory>

#include "formats/writer_bytes.h"
#include "formats/writer_text.h"
#include "platform/atomic_file.h"
#include "platform/text.h"

namespace norvane::formats {
namespace {

// The records of the workbook globals and the sheet, as Excel 5.0 writes the minimum it reads.
constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kWindow1 = 0x003D;
constexpr std::uint16_t kDateMode = 0x0022;
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kStyle = 0x0293;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kColInfo = 0x007D;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kWindow2 = 0x023E;

constexpr std::uint16_t kBiff5 = 0x0500;
constexpr std::uint16_t kGlobalsStream = 0x0005;
constexpr std::uint16_t kWorksheetStream = 0x0010;
constexpr std::uint16_t kCellXf = 15;  // the default cell format, after the 15 style formats
constexpr char kSheetName[] = "Sheet1";
constexpr std::size_t kFlushAt = 1 << 16;

void putBof(std::string& out, std::uint16_t streamType) {
    std::string body;
    putU16(body, kBiff5);
    putU16(body, streamType);
    putU16(body, 0x096C);  // build
    putU16(body, 0x07C9);  // year: 1993
    putRecord(out, kBof, body);
}

void putFont(std::string& out) {
    std::string body;
    putU16(body, 200);     // height in twips: 10 points
    putU16(body, 0);       // attributes
    putU16(body, 0x7FFF);  // colour: automatic
    putU16(body, 400);     // weight: normal
    putU16(body, 0);       // escapement
    putU8(body, 0);        // underline
    putU8(body, 0);        // family
    putU8(body, 0);        // character set
    putU8(body, 0);
    const std::string name = "Arial";
    putU8(body, static_cast<std::uint8_t>(name.size()));
    body += name;
    putRecord(out, kFont, body);
}

// A style XF (`style` true) or a cell XF with the Normal style as its parent.
void putXf(std::string& out, bool style, std::uint16_t font, std::uint16_t format) {
    std::string body;
    putU16(body, font);
    putU16(body, format);
    putU16(body, style ? 0xFFF5 : 0x0001);  // locked; a style XF has no parent (0xFFF)
    putU8(body, 0x20);                      // aligned at the bottom
    putU8(body, 0x00);                      // no attribute of its own
    putU32(body, 0x000020C0);               // pattern colours: window text on window background
    putU32(body, 0);                        // no borders
    putRecord(out, kXf, body);
}

void putBuiltInStyle(std::string& out, std::uint16_t xf, std::uint8_t builtIn) {
    std::string body;
    putU16(body, static_cast<std::uint16_t>(0x8000 | xf));
    putU8(body, builtIn);
    putU8(body, 0xFF);
    putRecord(out, kStyle, body);
}

// Everything before the sheet's BOF, whose stream position the BOUNDSHEET record gives.
std::string workbookGlobals() {
    std::string out;
    putBof(out, kGlobalsStream);
    {
        std::string body;
        putU16(body, 1252);
        putRecord(out, kCodePage, body);
    }
    {
        std::string body;
        for (std::uint16_t value : {0, 0, 0x25BC, 0x1572, 0x0038, 0, 0, 1, 0x0258}) {
            putU16(body, value);
        }
        putRecord(out, kWindow1, body);
    }
    {
        std::string body;
        putU16(body, 0);  // dates count from 1900
        putRecord(out, kDateMode, body);
    }
    for (int i = 0; i < 4; ++i) putFont(out);  // font 4 does not exist in BIFF; four are enough
    // Excel's own layout: style XFs 0 to 14, the default cell XF 15, then the style XFs of the
    // built-in Comma, Comma [0], Currency, Currency [0] and Percent styles.
    for (int i = 0; i < 15; ++i) putXf(out, true, 0, 0);
    putXf(out, false, 0, 0);
    for (std::uint16_t format : {43, 41, 44, 42, 9}) putXf(out, true, 1, format);
    putBuiltInStyle(out, 16, 3);
    putBuiltInStyle(out, 17, 6);
    putBuiltInStyle(out, 18, 4);
    putBuiltInStyle(out, 19, 7);
    putBuiltInStyle(out, 20, 5);
    putBuiltInStyle(out, 0, 0);

    std::string sheet;
    putU32(sheet, 0);  // filled in below
    putU16(sheet, 0);  // visible worksheet
    putU8(sheet, sizeof(kSheetName) - 1);
    sheet += kSheetName;
    const std::size_t boundSheetBody = out.size() + 4;
    putRecord(out, kBoundSheet, sheet);
    {
        std::string body;
        putRecord(out, kEof, body);
    }
    const auto sheetOffset = static_cast<std::uint32_t>(out.size());
    std::string offset;
    putU32(offset, sheetOffset);
    out.replace(boundSheetBody, 4, offset);
    return out;
}

void putLabel(std::string& out, std::uint16_t row, std::uint16_t column, const std::string& text) {
    std::string body;
    putU16(body, row);
    putU16(body, column);
    putU16(body, kCellXf);
    putU16(body, static_cast<std::uint16_t>(text.size()));
    body += text;
    putRecord(out, kLabel, body);
}

struct GsfDeleter {
    void operator()(void* object) const {
        if (object != nullptr) g_object_unref(object);
    }
};
template <class T>
using GsfPtr = std::unique_ptr<T, GsfDeleter>;

// The "Book" stream of a compound file over an AtomicFile's stream.
class BookStream {
  public:
    explicit BookStream(platform::AtomicFile& file) : file_(file) {
        sink_.reset(gsf_output_stdio_new_FILE(file.tempPath().c_str(), file.stream(), TRUE));
        if (sink_ != nullptr) ole_.reset(gsf_outfile_msole_new(sink_.get()));
        if (ole_ != nullptr) book_.reset(gsf_outfile_new_child(ole_.get(), "Book", FALSE));
    }
    ~BookStream() {
        // On failure the objects are released unclosed; the AtomicFile throws the bytes away.
        if (book_ != nullptr && !gsf_output_is_closed(book_.get())) gsf_output_close(book_.get());
        if (ole_ != nullptr && !gsf_output_is_closed(GSF_OUTPUT(ole_.get()))) {
            gsf_output_close(GSF_OUTPUT(ole_.get()));
        }
        if (sink_ != nullptr && !gsf_output_is_closed(sink_.get())) gsf_output_close(sink_.get());
    }

    Status write(const std::string& bytes) {
        if (book_ == nullptr) return Status::error("Cannot start the Excel workbook.");
        if (!gsf_output_write(book_.get(), bytes.size(),
                              reinterpret_cast<const guint8*>(bytes.data()))) {
            return failure(book_.get());
        }
        return Status::ok();
    }

    Status close() {
        if (!gsf_output_close(book_.get())) return failure(book_.get());
        if (!gsf_output_close(GSF_OUTPUT(ole_.get()))) return failure(GSF_OUTPUT(ole_.get()));
        // The compound file closes its sink itself.
        if (!gsf_output_is_closed(sink_.get()) && !gsf_output_close(sink_.get())) {
            return failure(sink_.get());
        }
        return Status::ok();
    }

  private:
    Status failure(GsfOutput* output) {
        const GError* error = gsf_output_error(output);
        return Status::io("Cannot write the output file " + file_.target().string() + ": " +
                          (error != nullptr ? error->message : "write failed"));
    }

    platform::AtomicFile& file_;
    GsfPtr<GsfOutput> sink_;
    GsfPtr<GsfOutfile> ole_;
    GsfPtr<GsfOutput> book_;
};

Status encodeLabel(std::string_view value, const OutputColumn& column, std::size_t record,
                   std::string& out) {
    out.clear();
    appendEncoded(CodePage::Windows1252, platform::trimRight(value), out);
    if (out.size() > kXlsMaxLabelChars) {
        return valueTooLongError(kXlsLabelHolder, kXlsMaxLabelChars, column, record, out.size());
    }
    return Status::ok();
}

}  // namespace

Status writeXls(const std::filesystem::path& file, const std::vector<OutputColumn>& columns,
                RowSource& rows) {
    NORVANE_RETURN_IF_ERROR(checkColumns(columns, kXlsFormatName, kXlsMaxColumns));
    if (rows.rowCount() > kXlsMaxRows - 1) {
        return tooManyRecordsError(kXlsFormatName, kXlsMaxRows, rows.rowCount());
    }
    Result<std::unique_ptr<platform::AtomicFile>> out = platform::AtomicFile::create(file);
    if (!out.isOk()) return out.status();
    BookStream book(**out);

    std::string bytes = workbookGlobals();
    putBof(bytes, kWorksheetStream);
    {
        std::string body;
        putU16(body, 0);
        putU16(body, static_cast<std::uint16_t>(rows.rowCount() + 1));  // one past the last row
        putU16(body, 0);
        putU16(body, static_cast<std::uint16_t>(columns.size()));
        putU16(body, 0);
        putRecord(bytes, kDimensions, body);
    }
    std::string text;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        NORVANE_RETURN_IF_ERROR(encodeLabel(columns[c].name, columns[c], 0, text));
        // Wide enough for the column's values or its name, one character to spare.
        const std::size_t chars = std::min<std::size_t>(
            255,
            std::max<std::size_t>(static_cast<std::size_t>(columns[c].width), text.size()) + 1);
        std::string body;
        putU16(body, static_cast<std::uint16_t>(c));
        putU16(body, static_cast<std::uint16_t>(c));
        putU16(body, static_cast<std::uint16_t>(chars * 256));
        putU16(body, kCellXf);
        putU16(body, 0);
        putU16(body, 0);
        putRecord(bytes, kColInfo, body);
    }
    NORVANE_RETURN_IF_ERROR(writeLabelCells(
        columns, rows, bytes, kFlushAt, encodeLabel,
        [&](std::uint16_t row, std::uint16_t column, const std::string& cell) {
            putLabel(bytes, row, column, cell);
        },
        [&](const std::string& piece) { return book.write(piece); }));
    {
        std::string body;
        putU16(body, 0x06B6);  // grid, headers, zeros, outline symbols; selected and shown
        putU16(body, 0);       // top row
        putU16(body, 0);       // left column
        putU32(body, 0);       // grid colour
        putRecord(bytes, kWindow2, body);
        putRecord(bytes, kEof, std::string());
    }
    NORVANE_RETURN_IF_ERROR(book.write(bytes));
    NORVANE_RETURN_IF_ERROR(book.close());
    return (*out)->commit();
}

}  // namespace norvane::formats
