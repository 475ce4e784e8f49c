#include "store/memory_limits.h"

#include "platform/sqlite/connection.h"

namespace norvane::store {
namespace {

MemoryLimits fromEngine(const sqlite::MemoryLimits& limits) {
    return MemoryLimits{limits.foreground, limits.background};
}

static_assert(MemoryLimits::kDefaultForeground == sqlite::MemoryLimits::kDefaultForeground);
static_assert(MemoryLimits::kDefaultBackground == sqlite::MemoryLimits::kDefaultBackground);

}  // namespace

MemoryLimits capMemory(std::int64_t cap) {
    return fromEngine(sqlite::capMemory(cap));
}

MemoryLimits memoryLimits() {
    return fromEngine(sqlite::memoryLimits());
}

}  // namespace norvane::store
