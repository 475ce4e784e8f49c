#include "store/block_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include <roaring/roaring.h>

namespace norvane::store {
namespace {

struct RoaringFree {
    void operator()(roaring_bitmap_t* bitmap) const { roaring_bitmap_free(bitmap); }
};
using Roaring = std::unique_ptr<roaring_bitmap_t, RoaringFree>;

// Counting bits is most of the work here, and without a target of its own the compiler calls a
// library routine per word; the clones pick the processor's instruction where it has one.
#define NORVANE_BIT_COUNTING __attribute__((target_clones("popcnt", "default")))

// The set bits of the words as ascending numbers.
NORVANE_BIT_COUNTING std::vector<std::uint32_t> numbersOf(const std::uint64_t* words) {
    std::size_t held = 0;
    for (std::size_t i = 0; i < kBlockWords; ++i) held += std::popcount(words[i]);
    std::vector<std::uint32_t> numbers;
    numbers.reserve(held);
    for (std::size_t i = 0; i < kBlockWords; ++i)
        for (std::uint64_t w = words[i]; w; w &= w - 1)
            numbers.push_back(static_cast<std::uint32_t>(i * 64 + std::countr_zero(w)));
    return numbers;
}

bool setBit(std::uint32_t value, void* words) {
    if (value >= kBlockNumbers) return false;
    static_cast<std::uint64_t*>(words)[value >> 6] |= std::uint64_t{1} << (value & 63);
    return true;
}

// The bytes of the block's roaring form, from its words: per 65,536 numbers the smallest of an
// array (2 bytes a number, up to 4,096), a bitmap (8 KiB) and runs (4 bytes a run), and about
// 8 bytes of header each.
NORVANE_BIT_COUNTING std::size_t roaringEstimate(const std::uint64_t* words) {
    constexpr std::size_t kContainerWords = 65536 / 64;
    std::size_t total = 8;
    for (std::size_t begin = 0; begin < kBlockWords; begin += kContainerWords) {
        const std::size_t end = std::min(kBlockWords, begin + kContainerWords);
        std::size_t held = 0;
        std::size_t runs = 0;
        std::uint64_t carry = 0;  // the previous word's top bit
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint64_t w = words[i];
            held += std::popcount(w);
            runs += std::popcount(w & ~((w << 1) | carry));
            carry = w >> 63;
        }
        if (held == 0) continue;
        std::size_t bytes = 8192;
        if (held <= 4096) bytes = std::min(bytes, 2 * held);
        bytes = std::min(bytes, 2 + 4 * runs);
        total += 8 + bytes;
    }
    return total;
}

}  // namespace

void encodeBlock(const std::uint64_t* words, std::string& out) {
    if (roaringEstimate(words) < kBlockBytes) {
        const std::vector<std::uint32_t> numbers = numbersOf(words);
        Roaring bitmap(roaring_bitmap_of_ptr(numbers.size(), numbers.data()));
        if (bitmap) {
            roaring_bitmap_run_optimize(bitmap.get());
            const std::size_t size = roaring_bitmap_portable_size_in_bytes(bitmap.get());
            if (size < kBlockBytes) {
                out.resize(size);
                roaring_bitmap_portable_serialize(bitmap.get(), out.data());
                return;
            }
        }
    }
    out.assign(reinterpret_cast<const char*>(words), kBlockBytes);
}

Status decodeBlock(const void* bytes, std::size_t size, std::uint64_t* words) {
    if (size == kBlockBytes) {
        std::memcpy(words, bytes, kBlockBytes);
        return Status::ok();
    }
    const char* data = static_cast<const char*>(bytes);
    if (size == 0 || roaring_bitmap_portable_deserialize_size(data, size) != size)
        return Status::io("a block is neither a bitmap nor a roaring bitmap");
    Roaring bitmap(roaring_bitmap_portable_deserialize_safe(data, size));
    if (!bitmap) return Status::io("a block is neither a bitmap nor a roaring bitmap");
    if (!roaring_iterate(bitmap.get(), setBit, words))
        return Status::io("a block holds a number beyond its million");
    return Status::ok();
}

}  // namespace norvane::store
