#include "imports/format_ident.h"

#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace norvane::imports {
namespace {

constexpr std::size_t kLinesExamined = 5;
// Longer than any line of the three forms by far: a file whose first lines do not end within this
// many bytes is none of them.
constexpr std::size_t kReadLimit = 64 * 1024;

struct LineShape {
    char first = 0;
    char lastNonBlank = 0;
    std::size_t commas = 0;
    std::size_t beforeFirstComma = 0;  // a
    std::size_t afterFirstComma = 0;   // b
    std::size_t afterSecondComma = 0;  // c
};

LineShape shapeOf(std::string_view line) {
    LineShape shape;
    if (!line.empty()) shape.first = line.front();
    std::size_t last = line.find_last_not_of(' ');
    if (last != std::string_view::npos) shape.lastNonBlank = line[last];
    std::size_t first = line.find(',');
    if (first == std::string_view::npos) return shape;
    shape.commas = 1;
    for (std::size_t i = first + 1; i < line.size(); ++i) shape.commas += line[i] == ',';
    shape.beforeFirstComma = first;
    shape.afterFirstComma = line.size() - first - 1;
    std::size_t second = line.find(',', first + 1);
    if (second != std::string_view::npos) shape.afterSecondComma = line.size() - second - 1;
    return shape;
}

bool isXml(const LineShape& s) {
    return s.first == '<' && s.lastNonBlank == '>' && s.commas == 0;
}
bool isFlatFull(const LineShape& s) {
    return s.commas >= 1 && s.beforeFirstComma == 3 && s.afterFirstComma == 7;
}
bool isFlatChg(const LineShape& s) {
    return s.commas >= 2 && s.beforeFirstComma == 10 && s.afterSecondComma == 1;
}

std::string nameOnly(const std::filesystem::path& file) {
    return file.filename().string();
}

}  // namespace

std::string_view formatWordText(FormatWord word) {
    switch (word) {
        case FormatWord::Xml:
            return "XML";
        case FormatWord::FlatFull:
            return "FLATFULL";
        case FormatWord::FlatChg:
            return "FLATCHG";
        case FormatWord::Unknown:
            return "UNKNOWN";
        case FormatWord::Failed:
            return "FAILED";
    }
    return "UNKNOWN";
}

FormatWord identifyLines(std::span<const std::string_view> lines) {
    if (lines.size() < kLinesExamined) return FormatWord::Unknown;
    std::array<LineShape, kLinesExamined> shapes;
    for (std::size_t i = 0; i < kLinesExamined; ++i) shapes[i] = shapeOf(lines[i]);
    auto all = [&](bool (*test)(const LineShape&)) {
        for (const LineShape& shape : shapes)
            if (!test(shape)) return false;
        return true;
    };
    if (all(isXml)) return FormatWord::Xml;
    if (all(isFlatFull)) return FormatWord::FlatFull;
    if (all(isFlatChg)) return FormatWord::FlatChg;
    return FormatWord::Unknown;
}

FormatWord doformatident(const std::filesystem::path& file, framework::utilities& utilities) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        utilities.msgbox("Invalid file: " + nameOnly(file) +
                             "\rCannot proceed with import process.\r\rSelect a new file...",
                         framework::msgtype::kSysError);
        return FormatWord::Failed;
    }
    int fd = std::filesystem::is_regular_file(file, ec) ? ::open(file.c_str(), O_RDONLY | O_CLOEXEC)
                                                        : -1;
    if (fd < 0) {
        utilities.msgbox("Unable to open file: " + nameOnly(file) +
                             "\rFile may be damaged. Cannot proceed with import process.\r\r"
                             "Select a new file...",
                         framework::msgtype::kSysError);
        return FormatWord::Failed;
    }

    std::string text;
    text.resize(kReadLimit);
    std::size_t filled = 0;
    bool failed = false;
    std::size_t lineEnds = 0;
    while (filled < kReadLimit && lineEnds < kLinesExamined) {
        ssize_t got = ::read(fd, text.data() + filled, kReadLimit - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            failed = true;
            break;
        }
        if (got == 0) break;
        for (ssize_t i = 0; i < got; ++i) lineEnds += text[filled + i] == '\n';
        filled += static_cast<std::size_t>(got);
    }
    bool atEnd = filled < kReadLimit && lineEnds < kLinesExamined;
    ::close(fd);
    if (failed) {
        utilities.msgbox(
            "Unable to create File System Object reference!\r\rContact Technical "
            "Support!",
            framework::msgtype::kSysError);
        return FormatWord::Failed;
    }
    text.resize(filled);

    std::vector<std::string_view> lines;
    std::string_view rest(text);
    while (lines.size() < kLinesExamined && !rest.empty()) {
        std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            // The last line of the file, without a line end; a line cut off by the read limit is
            // none of the forms.
            if (!atEnd) return FormatWord::Unknown;
            lines.push_back(rest);
            break;
        }
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        rest.remove_prefix(end + 1);
    }
    return identifyLines(lines);
}

}  // namespace norvane::imports
