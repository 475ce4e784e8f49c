/*
 * A table is checked against the sheet limits, then written through libxlsxwriter to the temporary
 * path of an AtomicFile, which is committed only after the workbook closed without error. The
 * order is fixed by constant-memory mode: column widths, the names row, then the records from top
 * to bottom. Cell text goes through xlsxCellText, which trims, converts and escapes it. A failure
 * at any step returns before the commit, and the Workbook destructor then releases the library's
 * objects.
 */
#include "formats/xlsx_writer.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>

#include "formats/writer_text.h"
#include "platform/atomic_file.h"
#include "platform/text.h"

namespace norvane::formats {
namespace {

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The workbook, closed (and so written) exactly once.
class Workbook {
  public:
    Workbook(const std::filesystem::path& file, const std::filesystem::path& tempFolder)
        : tempFolder_(tempFolder.string()) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = tempFolder_.data();
        workbook_ = workbook_new_opt(file.c_str(), &options);
        if (workbook_ != nullptr) sheet_ = workbook_add_worksheet(workbook_, nullptr);
    }
    ~Workbook() {
        // Reached with a workbook when writeXlsx returns early. `book` is declared after `out`
        // there, so it is closed while the AtomicFile still exists.
        if (workbook_ != nullptr) workbook_close(workbook_);
    }
    lxw_worksheet* sheet() { return sheet_; }
    lxw_error close() {
        lxw_error error = workbook_close(workbook_);
        // workbook_close frees the workbook even when it fails, so clearing the pointer keeps the
        // destructor from closing it again. The sheet is freed with it.
        workbook_ = nullptr;
        return error;
    }

  private:
    std::string tempFolder_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
};

Status lxwFailure(const std::filesystem::path& file, lxw_error error) {
    return Status::io("Cannot write the output file " + file.string() + ": " + lxw_strerror(error));
}

}  // namespace

std::size_t xlsxCellText(std::string_view value, std::string& out) {
    std::string text;
    appendUtf8(platform::trimRight(value), text);
    // Counted before escaping, so "_x0041_" counts as 7 characters although 13 bytes are appended.
    const std::size_t chars = countChars(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && isHex(text[i + 2]) &&
            isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5]) && text[i + 6] == '_') {
            // Only the prefix is added here; the underscore and the rest follow in the normal
            // copying. A closing underscore is tested again, as it may open the next sequence, as
            // in "_x0041_x0042_".
            out += "_x005F";
        }
        out += text[i];
    }
    return chars;
}

Status writeXlsx(const std::filesystem::path& file, const std::vector<OutputColumn>& columns,
                 RowSource& rows) {
    NORVANE_RETURN_IF_ERROR(checkColumns(columns, kXlsxFormatName, kXlsxMaxColumns));
    // One row is taken by the names, leaving room for 1,048,575 records.
    if (rows.rowCount() > kXlsxMaxRows - 1) {
        return tooManyRecordsError(kXlsxFormatName, kXlsxMaxRows, rows.rowCount());
    }
    Result<std::unique_ptr<platform::AtomicFile>> out = platform::AtomicFile::create(file);
    if (!out.isOk()) return out.status();
    // libxlsxwriter opens the file by its name.
    NORVANE_RETURN_IF_ERROR((*out)->closeStream());
    const std::filesystem::path folder = (*out)->tempPath().parent_path();
    // A bare file name has no parent folder, so the library's temporary files then go to the
    // current one.
    Workbook book((*out)->tempPath(), folder.empty() ? std::filesystem::path(".") : folder);
    if (book.sheet() == nullptr) {
        return Status::io("Cannot start the Excel workbook " + file.string() + ".");
    }

    std::string text;
    // In constant-memory mode the column widths go before the first row.
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // The wider of values and name plus one spare character, at most 255: width 10 under a
        // 12-character name gives 13. checkColumns has refused negative widths, which the cast
        // would turn into huge ones.
        const double chars = static_cast<double>(std::min<std::size_t>(
            255, std::max<std::size_t>(static_cast<std::size_t>(columns[c].width),
                                       countChars(columns[c].name)) +
                     1));
        const auto column = static_cast<lxw_col_t>(c);
        worksheet_set_column(book.sheet(), column, column, chars, nullptr);
    }
    auto writeCell = [&](std::size_t row, std::size_t c, std::string_view value,
                         std::size_t record) -> Status {
        text.clear();
        const std::size_t chars = xlsxCellText(value, text);
        // A blank value leaves its cell out.
        if (text.empty()) return Status::ok();
        if (chars > kXlsxMaxCellChars) {
            return valueTooLongError(kXlsxCellHolder, kXlsxMaxCellChars, columns[c], record, chars);
        }
        // c_str() carries the whole value, since appendUtf8 has turned each NUL into '?'.
        const lxw_error error =
            worksheet_write_string(book.sheet(), static_cast<lxw_row_t>(row),
                                   static_cast<lxw_col_t>(c), text.c_str(), nullptr);
        return error == LXW_NO_ERROR ? Status::ok() : lxwFailure(file, error);
    };
    for (std::size_t c = 0; c < columns.size(); ++c) {
        NORVANE_RETURN_IF_ERROR(writeCell(0, c, columns[c].name, 0));
    }

    RowReader reader(rows, columns.size());
    NORVANE_RETURN_IF_ERROR(reader.forEach([&](OutputRow& row) -> Status {
        for (std::size_t c = 0; c < row.size(); ++c) {
            // number() starts at 1, so the first record lands in row 1, just below the names in
            // row 0.
            NORVANE_RETURN_IF_ERROR(writeCell(reader.number(), c, row[c], reader.number()));
        }
        return Status::ok();
    }));
    // Closing is what assembles the file, so its error must be checked before the commit.
    const lxw_error closed = book.close();
    if (closed != LXW_NO_ERROR) return lxwFailure(file, closed);
    return (*out)->commit();
}

}  // namespace norvane::formats
