#include "hours/zone_table.h"

#include <date/tz.h>
#include <algorithm>

#include "hours/csv_lines.h"

namespace norvane::hours {
namespace {

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> words(std::string_view text, char separator) {
    std::vector<std::string> out;
    for (std::size_t from = 0; from <= text.size();) {
        std::size_t end = std::min(text.find(separator, from), text.size());
        if (end > from) out.emplace_back(text.substr(from, end - from));
        from = end + 1;
    }
    return out;
}

}  // namespace

bool tenDigits(std::string_view value, char (&out)[10]) {
    char digits[11];
    std::size_t count = 0;
    for (char c : value) {
        if (c >= '0' && c <= '9') {
            if (count == 11) return false;
            digits[count++] = c;
        }
    }
    if (count == 11 && digits[0] == '1') {
        std::copy(digits + 1, digits + 11, out);
        return true;
    }
    if (count != 10) return false;
    std::copy(digits, digits + 10, out);
    return true;
}

std::string tenDigits(std::string_view value) {
    std::string digits;
    for (char c : value) {
        if (c >= '0' && c <= '9') {
            if (digits.size() == 11) return {};
            digits.push_back(c);
        }
    }
    if (digits.size() == 11 && digits.front() == '1') digits.erase(0, 1);
    return digits.size() == 10 ? digits : std::string();
}

Result<ZoneTable> ZoneTable::read(const std::filesystem::path& file) {
    auto text = readTextFile(file);
    if (!text.isOk()) return text.status();
    return parse(*text, file.string());
}

Result<ZoneTable> ZoneTable::parse(std::string_view text, std::string_view name) {
    auto lines = csvLines(text, name, "prefix,country,states,zones");
    if (!lines.isOk()) return lines.status();
    ZoneTable table;
    table.areas_.fill(kNone);
    // Per area code, its rows by prefix length (3 to 6 digits).
    std::vector<std::array<std::vector<int>, 4>> byArea(1000);
    for (const CsvLine& line : *lines) {
        const std::string_view prefix = line.values[0];
        if (!allDigits(prefix) || prefix.size() < 3 || prefix.size() > 6)
            return Status::invalid(
                lineMessage(name, line.number, "the prefix must be three to six digits"));
        ZoneEntry entry;
        entry.prefix = std::string(prefix);
        entry.country = std::string(line.values[1]);
        entry.states = words(line.values[2], '/');
        entry.zoneNames = words(line.values[3], ' ');
        if (entry.zoneNames.empty())
            return Status::invalid(lineMessage(name, line.number, "no time zone is named"));
        for (const std::string& zone : entry.zoneNames) {
            try {
                entry.zones.push_back(date::locate_zone(zone));
            } catch (const std::exception&) {
                return Status::invalid(lineMessage(
                    name, line.number, "the system's time-zone data has no zone " + zone));
            }
        }
        const int area = three(prefix.data());
        auto& rows = byArea[std::size_t(area)][prefix.size() - 3];
        for (int other : rows)
            if (table.entries_[std::size_t(other)].prefix == prefix)
                return Status::invalid(
                    lineMessage(name, line.number, "the prefix " + entry.prefix + " comes twice"));
        rows.push_back(int(table.entries_.size()));
        table.entries_.push_back(std::move(entry));
    }
    for (int area = 0; area < 1000; ++area) {
        const auto& rows = byArea[std::size_t(area)];
        const int base = rows[0].empty() ? kNone : rows[0].front();
        if (rows[1].empty() && rows[2].empty() && rows[3].empty()) {
            table.areas_[std::size_t(area)] = base;
            continue;
        }
        const std::size_t block = table.blocks_.size() / 1000;
        table.blocks_.resize(table.blocks_.size() + 1000, base);
        // Shorter prefixes first, so that a longer one overwrites the exchanges it covers.
        for (std::size_t length = 1; length <= 3; ++length) {
            for (int index : rows[length]) {
                const std::string& prefix = table.entries_[std::size_t(index)].prefix;
                int start = 0;
                for (char c : std::string_view(prefix).substr(3)) start = start * 10 + (c - '0');
                int span = 1;
                for (std::size_t k = length; k < 3; ++k) {
                    start *= 10;
                    span *= 10;
                }
                std::fill_n(table.blocks_.begin() + std::ptrdiff_t(block * 1000 + start), span,
                            index);
            }
        }
        table.areas_[std::size_t(area)] = -2 - std::int32_t(block);
    }
    return table;
}

}  // namespace norvane::hours
