#include "imports/bad_lines.h"

#include <fmt/format.h>

#include "imports/import_figures.h"
#include "platform/number_text.h"

namespace norvane::imports {

std::string badLinesMessage(const std::filesystem::path& file, const BadLines& bad,
                            std::string_view what) {
    if (bad.count == 0) return {};
    return fmt::format(
        "{}\r{} {} not imported: {} not hold {} written in digits.\rThe first is line {}.",
        file.string(), platform::groupedNumber(bad.count),
        bad.count == 1 ? "line was" : "lines were", bad.count == 1 ? "it does" : "they do", what,
        platform::groupedNumber(bad.firstLine));
}

void reportBadLines(framework::utilities& utilities, const std::filesystem::path& file,
                    const BadLines& bad, std::string_view what) {
    std::string message = badLinesMessage(file, bad, what);
    if (!message.empty()) utilities.msgbox(message, framework::msgtype::kProcessError);
}

}  // namespace norvane::imports
