#pragma once
// The line reader of the hours library's shipped tables: comma-separated lines, "#" comments
// and blank lines skipped, a header line checked, values trimmed. Values hold no commas.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace norvane::hours {

struct CsvLine {
    std::size_t number = 0;  // from 1
    std::vector<std::string_view> values;
};

// The data lines of `text` after its header, which must be `header` exactly. Fails, naming
// `name` and the line, on a missing or different header or a line with another count of values.
Result<std::vector<CsvLine>> csvLines(std::string_view text, std::string_view name,
                                      std::string_view header);

// The whole file, or a failure naming it.
Result<std::string> readTextFile(const std::filesystem::path& file);

// "FILE, line N: what" for a message.
std::string lineMessage(std::string_view name, std::size_t line, std::string_view what);

}  // namespace norvane::hours
