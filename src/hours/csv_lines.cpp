#include "hours/csv_lines.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/text.h"

namespace norvane::hours {

std::string lineMessage(std::string_view name, std::size_t line, std::string_view what) {
    return std::string(name) + ", line " + std::to_string(line) + ": " + std::string(what);
}

Result<std::vector<CsvLine>> csvLines(std::string_view text, std::string_view name,
                                      std::string_view header) {
    std::vector<CsvLine> lines;
    const std::size_t columns = std::size_t(std::count(header.begin(), header.end(), ',')) + 1;
    bool headerSeen = false;
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = platform::trim(line);
        if (line.empty() || line.front() == '#') continue;
        if (!headerSeen) {
            if (line != header)
                return Status::invalid(lineMessage(
                    name, number, "the header must be \"" + std::string(header) + "\""));
            headerSeen = true;
            continue;
        }
        CsvLine parsed{number, {}};
        for (std::size_t from = 0;;) {
            const std::size_t comma = line.find(',', from);
            parsed.values.push_back(platform::trim(line.substr(from, comma - from)));
            if (comma == std::string_view::npos) break;
            from = comma + 1;
        }
        if (parsed.values.size() != columns)
            return Status::invalid(lineMessage(name, number,
                                               "expected " + std::to_string(columns) +
                                                   " values, found " +
                                                   std::to_string(parsed.values.size())));
        lines.push_back(std::move(parsed));
    }
    if (!headerSeen)
        return Status::invalid(std::string(name) + ": no header line \"" + std::string(header) +
                               "\"");
    return lines;
}

Result<std::string> readTextFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Status::notFound("Unable to read " + file.string() + ".");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return Status::io("Unable to read " + file.string() + ".");
    return text.str();
}

}  // namespace norvane::hours
