#pragma once

#include <string>
#include <string_view>

namespace norvane::cli {

// The text as a JSON string, quotes included, always valid UTF-8: UTF-8 characters pass through,
// and a byte that begins no UTF-8 character is taken as the Windows-1252 character it stands for
// (U+FFFD for the five bytes that code page leaves undefined).
std::string jsonString(std::string_view text);

}  // namespace norvane::cli
