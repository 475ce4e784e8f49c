#pragma once
// The memory the store's engine may use, process-wide: the page cache of each data session (the
// foreground buffer) and the heap the engine as a whole may use before it gives back caches (the
// background buffer).

#include <cstdint>

namespace norvane::store {

struct MemoryLimits {
    static constexpr std::int64_t kDefaultForeground = 512LL * 1024 * 1024;
    static constexpr std::int64_t kDefaultBackground = 1024LL * 1024 * 1024;
    std::int64_t foreground = kDefaultForeground;
    std::int64_t background = kDefaultBackground;
};

// Lowers each limit to `cap` where the cap is smaller than its default (0 keeps the defaults);
// returns the limits now in force. Data sessions opened afterwards take the foreground limit as
// their cache size.
MemoryLimits capMemory(std::int64_t cap);
MemoryLimits memoryLimits();

}  // namespace norvane::store
