#include "imports/bulk_file.h"

#include <fstream>
#include <sstream>

#include "formats/code_pages.h"

namespace norvane::imports {

Result<std::string> readImportText(const std::filesystem::path& file) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    std::ifstream in(file, std::ios::binary);
    if (!in) return Status::io("The file " + file.string() + " cannot be read.");
    std::ostringstream whole;
    whole << in.rdbuf();
    if (in.bad()) return Status::io("The file " + file.string() + " cannot be read.");
    std::string text = std::move(whole).str();
    if (std::string_view(text).starts_with(kBom)) {
        text.erase(0, kBom.size());
    } else if (!formats::isValidUtf8(text)) {
        std::string converted;
        formats::appendWindows1252AsUtf8(converted, text);
        text = std::move(converted);
    }
    return text;
}

std::optional<store::Date> parseMonthDayYear(std::string_view text) {
    int parts[3] = {0, 0, 0};
    const std::size_t most[3] = {2, 2, 4};
    std::size_t pos = 0;
    for (int part = 0; part < 3; ++part) {
        std::size_t digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < most[part]) {
            parts[part] = parts[part] * 10 + (text[pos++] - '0');
            ++digits;
        }
        if (digits == 0 || (part == 2 && digits != 4)) return std::nullopt;
        if (part < 2 && (pos >= text.size() || text[pos++] != '/')) return std::nullopt;
    }
    const store::Date date{parts[2], parts[0], parts[1]};
    if (pos != text.size() || !store::isValidDate(date)) return std::nullopt;
    return date;
}

std::vector<std::string_view> linePieces(std::string_view text) {
    constexpr std::size_t kPieceBytes = 256 * 1024;
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        std::size_t cut = text.size();
        if (text.size() > kPieceBytes) {
            const std::size_t newline = text.find('\n', kPieceBytes);
            if (newline != std::string_view::npos) cut = newline + 1;
        }
        pieces.push_back(text.substr(0, cut));
        text.remove_prefix(cut);
    }
    return pieces;
}

Status appendPieces(store::DataSession& session, store::SqlTable& table,
                    std::span<const store::BulkRows> pieces, bool clear, std::int64_t rebuildFrom) {
    std::int64_t rows = 0;
    for (const store::BulkRows& piece : pieces) rows += static_cast<std::int64_t>(piece.size());
    auto held = table.recordCount();
    if (!held.isOk()) return held.status();
    const bool rebuild = rows >= rebuildFrom && rows > *held;
    if (rebuild) {
        auto whole = table.appendWhole(
            pieces, clear ? store::SqlTable::Held::MarkDeleted : store::SqlTable::Held::Keep);
        if (!whole.isOk()) return whole.status();
        if (*whole) return Status::ok();
    }
    NORVANE_RETURN_IF_ERROR(session.begin());
    auto fail = [&](const Status& status) {
        session.rollback();
        return status;
    };
    if (clear) {
        if (Status cleared = table.markAllDeleted(); !cleared.isOk()) return fail(cleared);
    }
    if (rebuild) {
        if (Status dropped = table.dropIndexes(); !dropped.isOk()) return fail(dropped);
    }
    for (const store::BulkRows& piece : pieces)
        if (Status appended = table.appendRows(piece); !appended.isOk()) return fail(appended);
    if (rebuild) {
        if (Status indexed = table.createIndexes(); !indexed.isOk()) return fail(indexed);
    }
    return session.commit();
}

}  // namespace norvane::imports
