#pragma once
// What the imports of comma-separated lists into a table share (the company list, the
// exemptions): the file read whole as UTF-8, its lines cut into pieces that are parsed on several
// threads, and the rows of the pieces appended in one go.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "store/data_session.h"
#include "store/table.h"
#include "store/value.h"

namespace norvane::imports {

// The file's text in UTF-8: as it stands when it starts with a UTF-8 byte order mark (dropped)
// or is valid UTF-8, else read as Windows-1252.
Result<std::string> readImportText(const std::filesystem::path& file);

// A date written month/day/year: one or two digits for the month and for the day, four for the
// year, a day the month has; nothing else around it.
std::optional<store::Date> parseMonthDayYear(std::string_view text);

// The text cut into pieces of about 256 KB, each ending just after a "\n" (which ends a line
// whichever line ends the file uses), so that the pieces can be parsed apart.
std::vector<std::string_view> linePieces(std::string_view text);

// Calls visit(line, number) for each line of `piece`, without its line end ("\r\n", "\r" or
// "\n"), numbered from 1 within the piece, empty lines too; returns the number of lines.
template <class Visit>
std::int64_t forEachLine(std::string_view piece, Visit&& visit) {
    std::int64_t number = 0;
    while (!piece.empty()) {
        const std::size_t end = piece.find_first_of("\r\n");
        const std::string_view line = piece.substr(0, end);
        if (end == std::string_view::npos)
            piece = {};
        else
            piece.remove_prefix(end + (piece.substr(end, 2) == "\r\n" ? 2 : 1));
        visit(line, ++number);
    }
    return number;
}

// Appends the rows of the pieces, in order, to `table`, which the caller holds for exclusive
// use; with `clear`, every record held before is marked deleted first. An append of at least
// `rebuildFrom` rows and more than the table holds writes the table whole
// (store::SqlTable::appendWhole) or, where that cannot be, makes the indexes afresh once at the
// end; a smaller one appends record by record. All in one transaction: a failure or a crash
// part-way leaves the table as it was.
Status appendPieces(store::DataSession& session, store::SqlTable& table,
                    std::span<const store::BulkRows> pieces, bool clear, std::int64_t rebuildFrom);

}  // namespace norvane::imports
