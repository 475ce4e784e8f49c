#include "cli/json.h"

#include <string_view>

#include "formats/code_pages.h"
#include "formats/writer_text.h"

namespace norvane::cli {
namespace {

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80)
            out += text[pos++];
        else
            formats::appendUtf8(out, formats::nextChar(text, pos));
    }
    return out;
}

void append(std::string& line, const Json& value) {
    if (value.is_object()) {
        line += '{';
        const char* separator = "";
        for (const auto& [key, item] : value.items()) {
            line += separator;
            line += Json(validUtf8(key)).dump();
            line += ": ";
            append(line, item);
            separator = ", ";
        }
        line += '}';
    } else if (value.is_array()) {
        line += '[';
        const char* separator = "";
        for (const Json& item : value) {
            line += separator;
            append(line, item);
            separator = ", ";
        }
        line += ']';
    } else if (value.is_string()) {
        line += Json(validUtf8(value.get_ref<const std::string&>())).dump();
    } else {
        line += value.dump();
    }
}

}  // namespace

std::string jsonLine(const Json& value) {
    std::string line;
    append(line, value);
    return line;
}

}  // namespace norvane::cli
