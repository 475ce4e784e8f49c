#include "scrub/field_names.h"

#include <algorithm>
#include <cctype>

#include "formats/code_pages.h"
#include "formats/writer_text.h"
#include "platform/text.h"

namespace norvane::scrub {
namespace {

constexpr std::string_view kSequence = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The text with every Latin letter folded to its plain letters ("Téléphone" -> "Telephone") and
// every other character that is not ASCII dropped: field names are ASCII in every output format.
std::string foldedToAscii(std::string_view text) {
    if (formats::plainPrefix(text) == text.size()) return std::string(text);
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            out += text[pos++];
            continue;
        }
        out += formats::latinBaseLetters(formats::nextChar(text, pos));
    }
    return out;
}

}  // namespace

std::string positionalName(std::size_t position) {
    return "FIELD" + std::to_string(position);
}

std::string delimitedFieldName(std::string_view heading, std::size_t position) {
    std::string name;
    for (char c : foldedToAscii(heading))
        if (isAsciiLetter(c) || isAsciiDigit(c)) name += platform::upper(c);
    if (name.empty()) name = positionalName(position);
    if (isAsciiDigit(name.front())) name.insert(name.begin(), 'Z');
    if (name.size() > kFieldNameLength) name.resize(kFieldNameLength);
    return name;
}

std::string tableFieldName(std::string_view columnName, std::string_view firstValue, bool header,
                           std::size_t position) {
    std::string name(columnName);
    if (header) {
        name = isBlank(firstValue) ? positionalName(position) : foldedToAscii(firstValue);
        std::string cleaned;
        for (char c : name)
            if (isAsciiLetter(c) || isAsciiDigit(c) || c == '.') cleaned += c;
        if (!cleaned.empty() && cleaned.size() < name.size()) name = cleaned;
    }
    return usableFieldName(name, position);
}

std::string usableFieldName(std::string_view name, std::size_t position) {
    std::string out;
    for (char c : foldedToAscii(name)) {
        if (isAsciiLetter(c) || isAsciiDigit(c) || c == '_')
            out += c;
        else if (c == '.')
            out += '_';
    }
    if (out.empty() || out.find_first_not_of('_') == std::string::npos)
        out = positionalName(position);
    if (!isAsciiLetter(out.front())) out.insert(out.begin(), 'Z');
    if (out.size() > kFieldNameLength) out.resize(kFieldNameLength);
    return out;
}

bool FieldNameSet::taken(std::string_view name) const {
    std::string key = platform::upper(name);
    for (const std::string& written : upper_)
        if (rule_ == Taken::ByPrefix ? written.starts_with(key) : written == key) return true;
    return false;
}

void FieldNameSet::reserve(std::string_view name) {
    upper_.push_back(platform::upper(name));
}

std::string FieldNameSet::add(std::string name) {
    if (taken(name)) {
        std::string stem = name.substr(0, name.size() >= 2 ? name.size() - 2 : 0);
        name = stem + "_A";
        while (taken(name)) {
            std::size_t next = kSequence.find(name.back());
            if (next == std::string_view::npos || next + 1 >= kSequence.size()) break;
            name.back() = kSequence[next + 1];
        }
        // Every letter and digit is used up: number on behind the underscore.
        for (int number = 10; taken(name); ++number) {
            std::string suffix = "_" + std::to_string(number);
            std::string base =
                stem.substr(0, kFieldNameLength - std::min(kFieldNameLength, suffix.size()));
            name = base + suffix;
        }
    }
    reserve(name);
    return name;
}

}  // namespace norvane::scrub
