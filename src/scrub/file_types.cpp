#include "scrub/file_types.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>

#include "framework/resource_files.h"
#include "platform/text.h"
#include "scrub/text_lines.h"
#include "store/value.h"

namespace norvane::scrub {
namespace {

// Splits one line at the commas outside double quotes; a quoted value loses its quotes.
std::vector<std::string> splitLine(std::string_view line, bool& quotedOk) {
    std::vector<std::string> values(1);
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            values.emplace_back();
        else
            values.back() += c;
    }
    quotedOk = !quoted;
    return values;
}

}  // namespace

Result<std::vector<FileType>> parseFileTypes(std::string_view text) {
    TextLines lines = TextLines::fromText(std::string(text));
    std::vector<FileType> types;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = platform::trim(lines.lines()[i]);
        if (line.empty()) continue;
        auto where = [&] { return "filetypes.txt, line " + std::to_string(i + 1) + ": "; };
        bool quotedOk = true;
        std::vector<std::string> values = splitLine(line, quotedOk);
        if (!quotedOk) return Status::invalid(where() + "a quote is not closed");
        if (values.size() != 5)
            return Status::invalid(where() + "five values are needed, " +
                                   std::to_string(values.size()) + " are there");
        FileType type;
        type.filetype = std::string(platform::trim(values[0]));
        type.extension = std::string(platform::trim(values[1]));
        std::string_view order = platform::trim(values[2]);
        auto parsed = std::from_chars(order.data(), order.data() + order.size(), type.sortorder);
        if (parsed.ec != std::errc() || parsed.ptr != order.data() + order.size())
            return Status::invalid(where() + "the sort order \"" + std::string(order) +
                                   "\" is no whole number");
        type.typecode = std::string(platform::trim(values[3]));
        std::string logical = platform::upper(platform::trim(values[4]));
        if (logical != "T" && logical != "F" && logical != ".T." && logical != ".F.")
            return Status::invalid(where() + "the last value must be T or F");
        type.row1names = logical == "T" || logical == ".T.";
        types.push_back(std::move(type));
    }
    std::stable_sort(types.begin(), types.end(), [](const FileType& a, const FileType& b) {
        return a.sortorder < b.sortorder;
    });
    return types;
}

Result<std::vector<FileType>> readFileTypes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Status::io("Unable to read " + file.string());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseFileTypes(text);
}

std::string pickerFilter(const FileType& type) {
    return type.filetype + " (" + type.extension + ")";
}

bool matchesExtension(const FileType& type, const std::filesystem::path& file) {
    std::string name = platform::upper(file.filename().string());
    std::string_view patterns = type.extension;
    while (!patterns.empty()) {
        std::size_t end = patterns.find_first_of(" ;");
        std::string pattern = platform::upper(patterns.substr(0, end));
        patterns = end == std::string_view::npos ? std::string_view() : patterns.substr(end + 1);
        if (pattern == "*" || pattern == "*.*") return true;
        if (pattern.starts_with("*") && name.size() >= pattern.size() - 1 &&
            name.ends_with(std::string_view(pattern).substr(1)))
            return true;
    }
    return false;
}

Result<std::filesystem::path> findResource(std::string_view name,
                                           const std::filesystem::path& workFolder,
                                           const std::filesystem::path& executable) {
    return framework::findResource(name, workFolder, executable);
}

LoaderKind loaderFor(std::string_view typecode) {
    std::string code = platform::upper(platform::trim(typecode));
    if (code == "DELIMITED") return LoaderKind::Delimited;
    if (code == "FIXED") return LoaderKind::Fixed;
    if (code == "DBF" || code == "ACT") return LoaderKind::Table;
    for (const char* sheet : {"XLS", "XL5", "XL8", "WKS", "WK1", "WK3", "WRK", "WR1"})
        if (code == sheet) return LoaderKind::Spreadsheet;
    if (code == "QBP2003") return LoaderKind::CustomerExport;
    return LoaderKind::None;
}

std::optional<std::string> typeCodeForFile(const std::filesystem::path& file) {
    std::string extension = platform::upper(file.extension().string());
    if (extension.empty()) return std::nullopt;
    extension.erase(0, 1);
    for (const char* text : {"CSV", "TXT", "TAB", "PRN", "ASC"})
        if (extension == text) return std::string("DELIMITED");
    if (extension == "DBF") return std::string("DBF");
    if (extension == "XLS") return std::string("XL8");
    for (const char* lotus : {"WKS", "WK1", "WK3", "WRK", "WR1"})
        if (extension == lotus) return extension;
    if (extension == "IIF") return std::string("QBP2003");
    return std::nullopt;
}

}  // namespace norvane::scrub
