#include "scrub/calling_hours_columns.h"

#include <date/tz.h>
#include <algorithm>

#include "hours/moment.h"
#include "platform/text.h"
#include "scrub/scrub_list.h"
#include "scrub/scrub_statistics.h"

namespace norvane::scrub {

Result<CallingHoursChoice> makeCallingHoursChoice(std::string_view moment, std::string stateField,
                                                  const std::filesystem::path& workFolder,
                                                  const std::filesystem::path& executable) {
    CallingHoursChoice choice;
    choice.userZone = hours::userZone();
    moment = platform::trim(moment);
    if (moment.empty()) {
        choice.at = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    } else {
        auto parsed = hours::parseMoment(moment, choice.userZone);
        if (!parsed.isOk()) return parsed.status();
        choice.at = *parsed;
    }
    auto tables = hours::CallingHours::loadShipped(workFolder, executable);
    if (!tables.isOk()) return tables.status();
    choice.tables = std::make_shared<const hours::CallingHours>(std::move(*tables));
    choice.stateField = std::string(platform::trim(stateField));
    return choice;
}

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
    const date::time_zone* user = choice.userZone ? choice.userZone : hours::userZone();
    CallingHoursCells cells;
    cells.scrubbedCount_ = list.scrubbedCount();
    cells.cells_.assign(list.rowCount() * cells.scrubbedCount_, kBlank);
    cells.moment_ = hours::usMinutes(choice.at, user) + " " + user->get_info(choice.at).abbrev;

    hours::CallingSnapshot snapshot(*choice.tables, choice.at);
    std::vector<std::uint32_t> textOf;  // per snapshot index: its texts_ index, or kBlank
    for (std::size_t row = 0; row < list.rowCount(); ++row) {
        const std::string_view state =
            stateColumn < 0 ? std::string_view()
                            : importfile.value(list.sourceRow(row), std::size_t(stateColumn));
        bool outside = false, unknown = false;
        for (std::size_t field = 0; field < cells.scrubbedCount_; ++field) {
            const std::string_view value = list.scrubbedValue(row, field);
            if (isBlankText(value)) continue;
            char digits[10];
            const std::size_t index = hours::tenDigits(value, digits)
                                          ? snapshot.indexOf(std::string_view(digits, 10), state)
                                          : 0;
            if (index >= textOf.size()) textOf.resize(index + 1, kBlank);
            if (textOf[index] == kBlank) {
                const hours::CallingSnapshot::Quick& quick = snapshot.quick(index);
                textOf[index] = std::uint32_t(cells.texts_.size());
                cells.texts_.push_back(
                    {quick.abbreviations, std::string(hours::answerText(quick.answer)),
                     quick.opens ? hours::usMinutes(*quick.opens, user) : std::string()});
                for (std::size_t part = 0; part < 3; ++part)
                    cells.widths_[part] =
                        std::max(cells.widths_[part], int(cells.texts_.back()[part].size()));
            }
            cells.cells_[row * cells.scrubbedCount_ + field] = textOf[index];
            const hours::Answer answer = snapshot.quick(index).answer;
            outside |= answer == hours::Answer::No;
            unknown |= answer == hours::Answer::Unknown;
        }
        cells.outside_ += outside;
        cells.unknown_ += unknown;
    }
    for (int& width : cells.widths_) width = std::max(width, 1);
    return cells;
}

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
