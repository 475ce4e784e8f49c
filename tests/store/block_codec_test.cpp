#include "store/block_codec.h"

#include <gtest/gtest.h>

#include <roaring/roaring.h>
#include <random>
#include <vector>

namespace norvane::store {
namespace {

using Words = std::vector<std::uint64_t>;

Words blockOf(const std::vector<std::uint32_t>& numbers) {
    Words words(kBlockWords, 0);
    for (std::uint32_t n : numbers) words[n >> 6] |= std::uint64_t{1} << (n & 63);
    return words;
}

std::vector<std::uint32_t> randomNumbers(double density, std::uint32_t from = 0) {
    std::mt19937 random(7);
    std::bernoulli_distribution held(density);
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t n = from; n < kBlockNumbers; ++n)
        if (held(random)) numbers.push_back(n);
    return numbers;
}

TEST(BlockCodec, EveryDensityReadsBackAsItWasInTheSmallerForm) {
    std::vector<std::uint32_t> run;
    for (std::uint32_t n = 200'000; n < 300'000; ++n) run.push_back(n);
    std::vector<std::uint32_t> everything;
    for (std::uint32_t n = 0; n < kBlockNumbers; ++n) everything.push_back(n);
    struct Case {
        const char* name;
        std::vector<std::uint32_t> numbers;
        std::size_t atMost;  // bytes stored
    };
    const Case cases[] = {
        {"one number, the last", {999'999}, 32},
        {"first and last", {0, 999'999}, 40},
        {"thin: one in eighty", randomNumbers(1.0 / 80), 26'000},  // about 2 bytes a number
        {"the registry's density: raw", randomNumbers(0.104), kBlockBytes},
        {"one run", run, 64},
        {"every number", everything, 300},
    };
    for (const Case& c : cases) {
        const Words words = blockOf(c.numbers);
        std::string stored;
        encodeBlock(words.data(), stored);
        EXPECT_LE(stored.size(), c.atMost) << c.name;
        Words back(kBlockWords, 0);
        ASSERT_TRUE(decodeBlock(stored.data(), stored.size(), back.data()).isOk()) << c.name;
        EXPECT_EQ(back, words) << c.name;
    }
}

// The bytes of the roaring form of `numbers`, as the codec would build it.
std::size_t roaringSize(const std::vector<std::uint32_t>& numbers) {
    roaring_bitmap_t* bitmap = roaring_bitmap_of_ptr(numbers.size(), numbers.data());
    roaring_bitmap_run_optimize(bitmap);
    const std::size_t size = roaring_bitmap_portable_size_in_bytes(bitmap);
    roaring_bitmap_free(bitmap);
    return size;
}

// Fifteen bitmap containers (every other number) and a last container of `tail` arrays or runs:
// a roaring form within a few bytes of the raw block's size.
std::vector<std::uint32_t> nearRawSize(std::uint32_t tail, std::uint32_t runLength) {
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t n = 0; n < 15 * 65536; n += 2) numbers.push_back(n);
    for (std::uint32_t i = 0; i < tail; ++i)
        for (std::uint32_t k = 0; k < runLength; ++k)
            numbers.push_back(15 * 65536 + i * (runLength + 1) + k);
    return numbers;
}

TEST(BlockCodec, ARoaringFormOfTheRawSizeIsStoredRawAndReadsBack) {
    // A raw block is told by its size alone, so a roaring form of exactly 125,000 bytes must
    // never be stored as it is.
    struct Case {
        const char* name;
        std::vector<std::uint32_t> numbers;
        std::size_t roaring;  // bytes of the roaring form
        bool storedRaw;
    };
    const Case cases[] = {
        {"arrays, two bytes under", nearRawSize(991, 1), kBlockBytes - 2, false},
        {"arrays, exactly the raw size", nearRawSize(992, 1), kBlockBytes, true},
        {"arrays, two bytes over", nearRawSize(993, 1), kBlockBytes + 2, true},
        {"runs, exactly the raw size", nearRawSize(496, 3), kBlockBytes, true},
        {"runs, four bytes under", nearRawSize(495, 3), kBlockBytes - 4, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(roaringSize(c.numbers), c.roaring) << c.name;
        const Words words = blockOf(c.numbers);
        std::string stored;
        encodeBlock(words.data(), stored);
        EXPECT_EQ(stored.size() == kBlockBytes, c.storedRaw) << c.name;
        Words back(kBlockWords, 0);
        ASSERT_TRUE(decodeBlock(stored.data(), stored.size(), back.data()).isOk()) << c.name;
        EXPECT_TRUE(back == words) << c.name;
    }
}

TEST(BlockCodec, DamagedBlocksAreRefused) {
    std::string stored;
    const Words words = blockOf(randomNumbers(1.0 / 100));
    encodeBlock(words.data(), stored);
    ASSERT_LT(stored.size(), kBlockBytes);
    Words back(kBlockWords, 0);
    EXPECT_FALSE(decodeBlock(stored.data(), stored.size() - 1, back.data()).isOk());
    EXPECT_FALSE(decodeBlock(stored.data(), 0, back.data()).isOk());
    std::string noise(1000, '\x5A');
    EXPECT_FALSE(decodeBlock(noise.data(), noise.size(), back.data()).isOk());
    // A whole roaring bitmap, but with a number past the block's million.
    roaring_bitmap_t* beyond = roaring_bitmap_of(2, 5u, 1'000'000u);
    std::string bytes(roaring_bitmap_portable_size_in_bytes(beyond), '\0');
    roaring_bitmap_portable_serialize(beyond, bytes.data());
    roaring_bitmap_free(beyond);
    EXPECT_FALSE(decodeBlock(bytes.data(), bytes.size(), back.data()).isOk());
}

}  // namespace
}  // namespace norvane::store
