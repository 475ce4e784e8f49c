#include "scrub/report_table.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "platform/text.h"
#include "store/value.h"

namespace norvane::scrub {
namespace {

// Splits one line at the commas outside double quotes. A quoted value is the text between its
// quotes (a doubled quote inside standing for one), without the blanks around them.
bool splitLine(std::string_view line, std::vector<std::string>& values) {
    values.assign(1, std::string());
    bool quoted = false;
    bool wasQuoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                values.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                values.back() += c;
            }
        } else if (c == '"') {
            if (!wasQuoted) values.back().clear();
            quoted = wasQuoted = true;
        } else if (c == ',') {
            values.emplace_back();
            wasQuoted = false;
        } else if (!(wasQuoted && c == ' ')) {
            values.back() += c;
        }
    }
    return !quoted;
}

bool wholeNumber(std::string_view text, std::int64_t& number) {
    text = platform::trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
}

}  // namespace

Result<ReportTable> ReportTable::parse(std::string_view text) {
    ReportTable table;
    std::vector<std::string> values;
    std::size_t number = 0;
    while (!text.empty()) {
        // A line ends at CR, LF or CR LF.
        const std::size_t end = std::min(text.find('\r'), text.find('\n'));
        std::string_view line = platform::trim(text.substr(0, end));
        const std::size_t i = number++;
        if (end == std::string_view::npos) {
            text = {};
        } else {
            const bool pair = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
            text.remove_prefix(end + (pair ? 2 : 1));
        }
        if (line.empty()) continue;
        auto where = [&] { return "repttable.txt, line " + std::to_string(i + 1) + ": "; };
        if (!splitLine(line, values)) return Status::invalid(where() + "a quote is not closed");
        if (values.size() != 4)
            return Status::invalid(where() + "four values are needed, " +
                                   std::to_string(values.size()) + " are there");
        ReportRow row;
        row.rectype = std::string(platform::trim(values[0]));
        if (!wholeNumber(values[1], row.count))
            return Status::invalid(where() + "the count \"" +
                                   std::string(platform::trim(values[1])) +
                                   "\" is no whole number");
        if (!wholeNumber(values[2], row.reptsort))
            return Status::invalid(where() + "the sort value \"" +
                                   std::string(platform::trim(values[2])) +
                                   "\" is no whole number");
        row.desc = std::string(platform::trimRight(values[3]));
        table.rows_.push_back(std::move(row));
    }
    return table;
}

Result<ReportTable> ReportTable::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Status::io("Unable to read " + file.string());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Status::io("Unable to read " + file.string());
    return parse(text);
}

ReportRow* ReportTable::find(std::string_view key) {
    for (ReportRow& row : rows_)
        if (row.areacode < 0 && row.rectype == key) return &row;
    return nullptr;
}

const ReportRow* ReportTable::find(std::string_view key) const {
    return const_cast<ReportTable*>(this)->find(key);
}

ReportRow& ReportTable::missingArea(int areacode) {
    int& index = missing_[static_cast<std::size_t>(areacode)];
    if (index < 0) {
        index = static_cast<int>(rows_.size());
        ReportRow row;
        row.rectype = std::string(rectype::kMissingArea);
        row.reptsort = kMissingAreaSortBase + areacode;
        row.desc = fmt::format("{:10}No NDNC data for Area Code: {:03}", "", areacode);
        row.areacode = areacode;
        rows_.push_back(std::move(row));
    }
    return rows_[static_cast<std::size_t>(index)];
}

void ReportTable::sortMissingAreas() {
    for (ReportRow& row : rows_)
        if (row.areacode >= 0) row.reptsort = kMissingAreaSortBase - row.count;
}

std::vector<const ReportRow*> ReportTable::inReportOrder() const {
    std::vector<const ReportRow*> order;
    order.reserve(rows_.size());
    for (const ReportRow& row : rows_) order.push_back(&row);
    std::stable_sort(order.begin(), order.end(), [](const ReportRow* a, const ReportRow* b) {
        const bool aMissing = a->areacode >= 0;
        const bool bMissing = b->areacode >= 0;
        if (aMissing != bMissing) return bMissing;
        return a->reptsort < b->reptsort;
    });
    return order;
}

}  // namespace norvane::scrub
