/*
 * Turns the scrubbed phone values of a list into calling-hours answers for one chosen moment. A
 * choice is built first, holding the instant, the user's zone, the tables and an optional state
 * field, and the cells are then computed from it in two passes. The first pass writes a lookup key
 * into each non-blank cell, and the second replaces that key with an index into a shared pool of
 * texts while counting records. The report rows print those counts, so they mean something only on
 * a computed object.
 */
#include "scrub/calling_hours_columns.h"

#include <date/tz.h>
#include <algorithm>

#include "framework/clock.h"
#include "hours/moment.h"
#include "platform/parallel.h"
#include "platform/text.h"
#include "scrub/scrub_list.h"
#include "scrub/scrub_statistics.h"

namespace norvane::scrub {

// The moment is parsed before the tables are loaded, so a mistyped moment fails without reading
// them. The first failure is returned as it is.
Result<CallingHoursChoice> makeCallingHoursChoice(std::string_view moment, std::string stateField,
                                                  const std::filesystem::path& workFolder,
                                                  const std::filesystem::path& executable) {
    CallingHoursChoice choice;
    choice.userZone = hours::userZone();
    moment = platform::trim(moment);
    if (moment.empty()) {
        choice.at = framework::clock().instant();
    } else {
        auto parsed = hours::parseMoment(moment, choice.userZone);
        if (!parsed.isOk()) return parsed.status();
        choice.at = *parsed;
    }
    auto tables = hours::CallingHours::loadShipped(workFolder, executable);
    if (!tables.isOk()) return tables.status();
    choice.tables = std::make_shared<const hours::CallingHours>(std::move(*tables));
    // Trimming makes a field name of spaces empty, which compute takes as no state field.
    choice.stateField = std::string(platform::trim(stateField));
    return choice;
}

// The result keeps its own texts and counts. A missing state field fails here, before any cell is
// worked out.
Result<CallingHoursCells> CallingHoursCells::compute(const ScrubList& list,
                                                     const WorkTable& importfile,
                                                     const CallingHoursChoice& choice) {
    if (!choice.tables) return Status::invalid("The calling-hours tables are not loaded.");
    int stateColumn = -1;
    if (!choice.stateField.empty()) {
        stateColumn = importfile.columnIndex(choice.stateField);
        if (stateColumn < 0)
            return Status::invalid("The state field " + choice.stateField +
                                   " is not in the loaded list " + importfile.name() + ".");
    }
    // A choice filled in without a zone falls back to the user's own.
    const date::time_zone* user = choice.userZone ? choice.userZone : hours::userZone();
    CallingHoursCells cells;
    cells.scrubbedCount_ = list.scrubbedCount();
    // Cells lie record by record: with 3 scrubbed fields, field 1 of record 2 is at 2 * 3 + 1 = 7.
    // Starting as kBlank lets the first pass skip blank values.
    cells.cells_.assign(list.rowCount() * cells.scrubbedCount_, kBlank);
    cells.moment_ = hours::usMinutes(choice.at, user) + " " + user->get_info(choice.at).abbrev;

    hours::CallingSnapshot snapshot(*choice.tables, choice.at);
    // First the key of every value, over a few threads: table reads only. A value without ten
    // digits is unknown (key 0) unless it is blank.
    const std::size_t fields = cells.scrubbedCount_;
    constexpr std::size_t kChunk = 16384;
    // Rounds up so a partial last chunk is covered: 40,000 records give 3 chunks, the last holding
    // 7,232. An empty list gives none.
    const std::size_t chunks = (list.rowCount() + kChunk - 1) / kChunk;
    platform::forEachIndex(chunks, 8, [&](std::size_t chunk) {
        const std::size_t end = std::min(list.rowCount(), (chunk + 1) * kChunk);
        for (std::size_t row = chunk * kChunk; row < end; ++row) {
            // The state is looked up once per record and serves all its phone fields; slot 0
            // stands for no state field. The list's row is mapped to its row in importfile first,
            // as the two need not match.
            const std::size_t slot = stateColumn < 0
                                         ? 0
                                         : snapshot.stateSlot(importfile.value(
                                               list.sourceRow(row), std::size_t(stateColumn)));
            for (std::size_t field = 0; field < fields; ++field) {
                const std::string_view value = list.scrubbedValue(row, field);
                char digits[10];
                // Each chunk writes only the cells of its own records, so no two threads write the
                // same one.
                std::uint32_t& cell = cells.cells_[row * fields + field];
                if (hours::tenDigits(value, digits))
                    cell = std::uint32_t(snapshot.keyOf(std::string_view(digits, 10), slot));
                else if (!isBlankText(value))
                    cell = 0;
            }
        }
    });
    // Then each distinct key's answer once, and the keys turned into the texts' places.
    std::vector<std::uint32_t> textOfKey(snapshot.keyCount(), kBlank);
    std::vector<hours::Answer> answerOf;  // per texts_ index
    // This pass stays on one thread because the texts and their index grow as keys are first met.
    for (std::size_t row = 0; row < list.rowCount(); ++row) {
        bool outside = false, unknown = false;
        for (std::size_t field = 0; field < fields; ++field) {
            std::uint32_t& cell = cells.cells_[row * fields + field];
            if (cell == kBlank) continue;
            // Until here the cell holds a key, afterwards a text index. Cells with keys 7, 0, 7
            // become 0, 1, 0: the third finds the text the first one made.
            std::uint32_t& text = textOfKey[cell];
            if (text == kBlank) {
                const hours::CallingSnapshot::Quick& quick =
                    snapshot.quick(snapshot.indexOfKey(cell));
                // The index is taken before the text is appended, so it is the new entry's place;
                // answerOf grows in step and shares it.
                text = std::uint32_t(cells.texts_.size());
                answerOf.push_back(quick.answer);
                cells.texts_.push_back({quick.abbreviations,
                                        std::string(hours::answerText(quick.answer)),
                                        quick.opens && quick.answer == hours::Answer::No
                                            ? hours::usMinutes(*quick.opens, user)
                                            : std::string()});
                for (std::size_t part = 0; part < 3; ++part)
                    cells.widths_[part] =
                        std::max(cells.widths_[part], int(cells.texts_.back()[part].size()));
            }
            cell = text;
            // Flags rather than counts, so a record with two numbers outside hours counts once. A
            // record can still count as both outside and unknown.
            outside |= answerOf[text] == hours::Answer::No;
            unknown |= answerOf[text] == hours::Answer::Unknown;
        }
        cells.outside_ += outside;
        cells.unknown_ += unknown;
    }
    // Keeps each column at least one character wide when all its texts are empty or the list has
    // no values.
    for (int& width : cells.widths_) width = std::max(width, 1);
    return cells;
}

// The heading and the closing blank line carry a count of 0, and the numbers 550 to 580 rise in
// the order the rows are added.
void CallingHoursCells::addTo(ReportTable& repttable) const {
    repttable.add({std::string(rectype::kHoursHeading), 0, 550,
                   "Calling hours at " + moment_ + ", judged at each number's own location:"});
    repttable.add(
        {std::string(rectype::kHoursOutside), outside_, 560, "   Records outside calling hours"});
    repttable.add({std::string(rectype::kHoursUnknown), unknown_, 570,
                   "   Records with a number of unknown time zone"});
    repttable.add({std::string(rectype::kHoursGap), 0, 580, ""});
}

}  // namespace norvane::scrub
