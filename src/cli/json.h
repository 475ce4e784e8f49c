#pragma once
// The JSON lines the commands print, written with nlohmann/json.

#include <string>

#include <nlohmann/json.hpp>

namespace norvane::cli {

// A line's value: an object keeps its keys in the order they were set.
using Json = nlohmann::ordered_json;

// `value` on one line with a blank after each colon and comma ({"a": 1, "b": ["x", "y"]}), without
// the line end. Always valid UTF-8 whatever bytes its strings hold: UTF-8 characters pass through,
// and a byte that begins no UTF-8 character is taken as the Windows-1252 character it stands for
// (U+FFFD for the five bytes that code page leaves undefined).
std::string jsonLine(const Json& value);

}  // namespace norvane::cli
