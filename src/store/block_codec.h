#pragma once
// How one block of a national area code (a bitmap of 1,000,000 local numbers) is kept in the
// table file. A block holds from a handful of numbers (an area code a user imported thinly) to
// most of its million (the registry's own density is about one in ten), so no single form fits:
//   - a roaring bitmap (CRoaring's portable form: array, bitmap and run containers chosen per
//     65,536 numbers by density) when that is smaller, which it is for thin and for clustered
//     blocks;
//   - else the raw bitmap of 125,000 bytes, the smallest form once the bitmap containers take
//     over (sixteen 8 KiB containers would be larger than the raw words).
// The two are told apart by size: a raw block is exactly 125,000 bytes, and a roaring block of
// that size is stored raw instead. Table files written before roaring blocks existed hold raw
// blocks only and read as they are.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/status.h"

namespace norvane::store {

inline constexpr std::uint32_t kBlockNumbers = 1'000'000;
inline constexpr std::size_t kBlockWords = kBlockNumbers / 64;
inline constexpr std::size_t kBlockBytes = kBlockNumbers / 8;

// The stored form of the block `words` (kBlockWords words, bit n: number n held), in `out`.
void encodeBlock(const std::uint64_t* words, std::string& out);

// Fills `words` (kBlockWords words, zeroed by the caller) from a stored block. An error when the
// bytes are neither a raw block nor a whole roaring bitmap of numbers below 1,000,000.
Status decodeBlock(const void* bytes, std::size_t size, std::uint64_t* words);

}  // namespace norvane::store
