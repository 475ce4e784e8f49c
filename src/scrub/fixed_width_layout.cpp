#include "scrub/fixed_width_layout.h"

#include "platform/parallel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "formats/writer_text.h"
#include "framework/ports.h"
#include "framework/utilities.h"
#include "platform/text.h"
#include "scrub/call_list_loader.h"
#include "scrub/field_names.h"
#include "scrub/scrub_workspace.h"
#include "store/value.h"

namespace norvane::scrub {
namespace {

const std::vector<std::string_view> kNoLines;

void addFillers(std::vector<LayoutColumn>& layout, std::size_t& from, std::size_t to,
                int& fillerNumber, const FieldNameSet& fieldNames) {
    // Characters from..to-1 (positions from 1) that no field covers.
    while (from < to) {
        std::string name;
        do name = "filler" + std::to_string(fillerNumber++);
        while (fieldNames.taken(name));
        int length = static_cast<int>(std::min<std::size_t>(kFillerLength, to - from));
        layout.push_back({name, static_cast<int>(from), length, true});
        from += static_cast<std::size_t>(length);
    }
}

}  // namespace

std::vector<LayoutColumn> fixedWidthLayout(const std::vector<DefinedField>& fields,
                                           std::size_t firstLineLength) {
    FieldNameSet fieldNames(FieldNameSet::Taken::Exactly);
    for (const DefinedField& field : fields) fieldNames.reserve(field.name);
    std::vector<DefinedField> ordered = fields;
    std::stable_sort(
        ordered.begin(), ordered.end(),
        [](const DefinedField& a, const DefinedField& b) { return a.start < b.start; });
    std::vector<LayoutColumn> layout;
    std::size_t walk = 1;
    int fillerNumber = 1;
    for (const DefinedField& field : ordered) {
        addFillers(layout, walk, static_cast<std::size_t>(field.start), fillerNumber, fieldNames);
        layout.push_back({field.name, field.start, field.length, false});
        walk = std::max(
            walk, static_cast<std::size_t>(field.start) + static_cast<std::size_t>(field.length));
    }
    addFillers(layout, walk, firstLineLength + 1, fillerNumber, fieldNames);
    return layout;
}

std::string fourPlaces(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%4d", number);
    return text;
}

FieldDefinition::FieldDefinition(std::vector<DefinedField>& list, int start, int length)
    : list_(list), start_(start), length_(length), proposed_(positionalName(list.size() + 1)) {}

std::string FieldDefinition::typed(std::string_view text) {
    return platform::upper(cutToChars(text, kFieldNameLength));
}

bool FieldDefinition::leaveName(std::string_view name) {
    std::string_view trimmed = platform::trim(name);
    bool valid = std::all_of(trimmed.begin(), trimmed.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
    if (!valid)
        framework::utilities().msgbox(
            "Invalid characters were found in the field name!\r"
            "Do not use spaces or characters other than letters and numbers.\r\r"
            "Please enter a new field name...",
            framework::msgtype::kDataError);
    return valid;
}

bool FieldDefinition::save(std::string_view name) {
    if (!leaveName(name)) return false;
    std::string trimmed(platform::trim(name));
    for (const DefinedField& row : list_) {
        if (platform::trim(row.name) == trimmed) {
            framework::utilities().msgbox(
                "You have entered a field name that already exists. Please Re-Enter!",
                framework::msgtype::kFatalError);
            return false;
        }
    }
    list_.push_back({trimmed, start_, length_});
    return true;
}

void FixedWidthPage::setLines(TextLines lines) {
    lines_.emplace(std::move(lines));
    linelength_ = lines_->size() == 0 ? 0 : charLength(lines_->lines().front());
    longestLine_ = 0;
    for (std::string_view line : lines_->lines()) {
        // A line has no more characters than bytes: only a longer one can be the longest.
        if (line.size() > longestLine_) longestLine_ = std::max(longestLine_, charLength(line));
    }
    stepvalue_ = (static_cast<double>(linelength_) - 100.0) / 100.0 * 2.0;
    fields_.clear();
}

void FixedWidthPage::dropLines() {
    lines_.reset();
}

const std::vector<std::string_view>& FixedWidthPage::lines() const {
    return lines_ ? lines_->lines() : kNoLines;
}

int FixedWidthPage::windowStart() const {
    // Steps such as 0.4 add up to a hair below the whole number they reach.
    return std::max(1, static_cast<int>(std::floor(currleft_ + 1e-9)));
}

void FixedWidthPage::scrollRight() {
    if (currleft_ < static_cast<double>(linelength_) - 99) currleft_ += stepvalue_;
}

void FixedWidthPage::scrollLeft() {
    if (currleft_ <= 1) return;
    // A later, shorter file can leave the window beyond its line, where the step is not
    // positive: Left then goes back to the start instead of further away.
    currleft_ = stepvalue_ > 0 ? std::max(1.0, currleft_ - stepvalue_) : 1.0;
}

void FixedWidthPage::scrollToStart() {
    currleft_ = 1;
}

void FixedWidthPage::scrollToEnd() {
    double end = static_cast<double>(linelength_) - 99;
    if (currleft_ < end) currleft_ = end;
}

std::string_view FixedWidthPage::window(std::size_t line) const {
    const auto& all = lines();
    if (line < 1 || line > all.size()) return {};
    return charSlice(all[line - 1], static_cast<std::size_t>(windowStart() - 1), kDispWidth);
}

std::vector<std::string_view> FixedWidthPage::updatelistbox() const {
    std::vector<std::string_view> entries;
    std::size_t count = std::min(kListLines, lines().size());
    for (std::size_t line = 1; line <= count; ++line) entries.push_back(window(line));
    return entries;
}

void FixedWidthPage::selectLine(int line) {
    selitem_ = line;
}

std::optional<FieldDefinition> FixedWidthPage::addField(std::size_t markOffset,
                                                        std::size_t markLength) {
    if (markLength == 0) {
        framework::utilities().msgbox("You must select some text in order to define a field...",
                                      framework::msgtype::kDataError);
        return std::nullopt;
    }
    return FieldDefinition(fields_, windowStart() + static_cast<int>(markOffset),
                           static_cast<int>(markLength));
}

std::optional<FieldDefinition> FixedWidthPage::fieldDefinition(int start, int length) {
    if (start < 1 || static_cast<std::size_t>(start) > longestLine_) {
        framework::utilities().msgbox(
            "A field cannot start at position " + std::to_string(start) +
                ": it starts past the end of the longest line of the file (" +
                std::to_string(longestLine_) + " characters).",
            framework::msgtype::kDataError);
        return std::nullopt;
    }
    return FieldDefinition(fields_, start, length);
}

bool FixedWidthPage::removeField(std::optional<std::size_t> selected) {
    if (!selected || *selected >= fields_.size()) {
        framework::utilities().msgbox("You must first select an item to delete...",
                                      framework::msgtype::kSysInfo);
        return false;
    }
    int answer =
        framework::utilities().msgbox("Are you sure you want to delete " + fields_[*selected].name,
                                      framework::msgtype::kBigQuestion);
    if (answer != framework::box::kAnswerYes) return false;
    fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(*selected));
    return true;
}

namespace {

constexpr std::size_t kPartBytes = std::size_t{4} << 20;
constexpr unsigned kLoadThreads = 8;

// The values of one line by the layout's positions, counted in characters.
void valuesOfLine(std::string_view line, const std::vector<LayoutColumn>& layout,
                  std::vector<std::string_view>& values) {
    if (formats::plainPrefix(line) == line.size()) {
        // ASCII alone: a character is a byte.
        for (std::size_t c = 0; c < layout.size(); ++c) {
            auto start = static_cast<std::size_t>(layout[c].start - 1);
            values[c] = start < line.size()
                            ? line.substr(start, static_cast<std::size_t>(layout[c].length))
                            : std::string_view();
        }
        return;
    }
    // Columns come by start position: the walk to each start goes on from the last one.
    std::size_t at = 0;  // characters passed
    std::string_view rest = line;
    for (std::size_t c = 0; c < layout.size(); ++c) {
        auto start = static_cast<std::size_t>(layout[c].start - 1);
        if (start < at) rest = line, at = 0;
        std::string_view skipped = cutToChars(rest, start - at);
        rest.remove_prefix(skipped.size());
        at = start;
        values[c] = cutToChars(rest, static_cast<std::size_t>(layout[c].length));
    }
}

}  // namespace

LoadResult FixedWidthPage::next(ScrubWorkspace& workspace) {
    // Names the field check lets through (empty, a leading digit, a filler's name) become usable
    // and distinct before they name columns.
    std::vector<DefinedField> usable;
    std::vector<FieldRow> rows;
    FieldNameSet names(FieldNameSet::Taken::Exactly);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const DefinedField& field = fields_[i];
        std::string name = names.add(usableFieldName(field.name, i + 1));
        usable.push_back({name, field.start, field.length});
        rows.push_back({0, static_cast<int>(i + 1), name, field.length, true, false});
    }
    // Checked before anything is written: fillers count as columns too.
    std::vector<LayoutColumn> layout = fixedWidthLayout(usable, linelength_);
    if (!fitsFieldLimit(layout.size())) return LoadResult::Error;
    framework::utilities utilities;
    Status written = workspace.fields().clear();
    if (written.isOk()) written = workspace.fields().append(rows);
    if (!written.isOk()) {
        utilities.msgbox(written.message(), framework::msgtype::kSysError);
        return LoadResult::Error;
    }

    std::vector<WorkColumn> columns;
    for (const LayoutColumn& column : layout) columns.push_back({column.name, column.length});
    WorkTable importfile(std::string(kImportfile), std::move(columns));
    if (lines_) {
        // The values are pieces of the lines: the table keeps views into their text, not copies.
        importfile.shareText(lines_->owner(), lines_->text());
        // The records are made from parts of the text cut at line ends, on several threads,
        // without the list of every line (found again should page 3 be shown once more).
        lines_->releaseLines();
        const std::vector<std::string_view> parts =
            TextLines::partsAtLineEnds(lines_->body(), kPartBytes);
        std::vector<std::size_t> sizes(parts.size());
        platform::forEachIndex(parts.size(), kLoadThreads, [&](std::size_t part) {
            std::vector<std::string_view> found;
            TextLines::splitText(parts[part], found);
            sizes[part] = found.size();
        });
        // A part is made whole, in order, by one thread: its first row finds its lines, its last
        // lets them go (the values are views of the text, not of the list).
        std::vector<std::vector<std::string_view>> partLines(parts.size());
        importfile.appendRowsInParts(
            sizes, kLoadThreads,
            [&](std::size_t part, std::size_t i, std::vector<std::string_view>& values) {
                std::vector<std::string_view>& lines = partLines[part];
                if (i == 0) TextLines::splitText(parts[part], lines);
                valuesOfLine(lines[i], layout, values);
                if (i + 1 == lines.size()) std::vector<std::string_view>().swap(lines);
            });
    }
    bool any = importfile.rowCount() > 0;
    workspace.putTable(std::move(importfile));
    return any ? LoadResult::Select : LoadResult::Error;
}

}  // namespace norvane::scrub
