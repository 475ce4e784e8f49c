/*
 * Tells worksheet families apart by their leading bytes and passes the bytes to the Lotus or BIFF
 * parser. The cheap Lotus test comes first in both detection and parsing, so the two agree on
 * which family a file belongs to. readWorksheet adds loading and puts the file's name into parse
 * errors.
 */
#include "formats/worksheet_reader.h"

#include <algorithm>
#include <cctype>

#include "formats/biff_reader.h"
#include "formats/lotus_reader.h"
#include "formats/ole2_reader.h"
#include "formats/reader_bytes.h"
#include "platform/text.h"

namespace norvane::formats {

namespace {

// Six bytes are a whole BOF record: type 0x0000, length and version, two bytes each.
bool looksLikeLotus(std::string_view file) {
    return file.size() >= 6 && loadU16(file.data()) == 0x0000;
}

// Keeps NotFound apart so callers can still tell it from damage; the codes under default all
// become Invalid.
Status named(const std::filesystem::path& file, const Status& status) {
    std::string name = file.filename().string();
    switch (status.code()) {
        case Status::Code::Io:
            return status;  // already names the file
        case Status::Code::NotFound:
            return Status::notFound(name + ": " + status.message());
        default:
            return Status::invalid(name + ": " + status.message());
    }
}

}  // namespace

Result<SheetKind> detectSheetKind(std::string_view file, const std::filesystem::path& name) {
    if (looksLikeLotus(file)) {
        auto kind = detectLotusKind(file);
        if (!kind.isOk()) return kind.status();
        const std::string extension = platform::lower(name.extension().string());
        if (*kind == SheetKind::Wk1 && extension == ".wr1") return SheetKind::Wr1;
        return kind;
    }
    auto kind = detectBiffKind(file);
    // An OLE2 container that fails detection keeps the more exact error from detectBiffKind; only
    // a file that is neither gets the general message.
    if (!kind.isOk() && !isOle2(file)) {
        return Status::invalid("the file is neither an Excel nor a Lotus worksheet");
    }
    return kind;
}

Result<TableData> parseWorksheet(std::string_view file) {
    if (looksLikeLotus(file)) return parseLotus(file);
    if (!isOle2(file) && !detectBiffKind(file).isOk()) {
        return Status::invalid("the file is neither an Excel nor a Lotus worksheet");
    }
    return parseBiff(file);
}

Result<TableData> readWorksheet(const std::filesystem::path& file) {
    auto content = loadFile(file);
    if (!content.isOk()) return content.status();
    auto table = parseWorksheet(*content);
    if (!table.isOk()) return named(file, table.status());
    return table;
}

}  // namespace norvane::formats
