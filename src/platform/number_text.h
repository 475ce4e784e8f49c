#pragma once
// Counts as people read them.

#include <cstdint>
#include <string>

namespace norvane::platform {

// "1,234,567": the digits grouped in threes by commas, a minus sign before those of a negative
// number (the smallest included).
std::string groupedNumber(std::int64_t number);

}  // namespace norvane::platform
