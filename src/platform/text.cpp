#include "platform/text.h"

#include <algorithm>

namespace norvane::platform {

std::string_view trimLeft(std::string_view text, std::string_view blanks) {
    // An all-blank text leaves an empty view that still points into it, never a null one.
    const std::size_t first = text.find_first_not_of(blanks);
    return text.substr(first == std::string_view::npos ? text.size() : first);
}

std::string_view trimRight(std::string_view text, std::string_view blanks) {
    // One blank character, as nearly every caller has, without the search of a set.
    if (blanks.size() == 1) {
        while (!text.empty() && text.back() == blanks[0]) text.remove_suffix(1);
        return text;
    }
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

std::string_view trim(std::string_view text, std::string_view blanks) {
    return trimRight(trimLeft(text, blanks), blanks);
}

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper(c);
    return out;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

std::string capitalized(std::string_view text) {
    std::string out = lower(text);
    if (!out.empty()) out[0] = upper(out[0]);
    return out;
}

bool equalsNoCase(std::string_view left, std::string_view right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](char x, char y) { return lower(x) == lower(y); });
}

std::string_view plural(long long count, std::string_view one, std::string_view many) {
    return count == 1 || count == -1 ? one : many;
}

std::size_t charCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace norvane::platform
