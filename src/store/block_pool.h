#pragma once
// Memory for the national table's blocks while they are loaded.

#include <cstdint>
#include <vector>

namespace norvane::store {

// Hands out zeroed blocks from 2 MiB chunks backed by huge pages where the system allows: a
// probe is a random read in tens of megabytes, and small pages would make most of them miss the
// address cache.
class BlockPool {
  public:
    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool();
    std::uint64_t* allocate();
    void release(std::uint64_t* block);

  private:
    std::vector<void*> chunks_;
    std::vector<std::uint64_t*> free_;
};

}  // namespace norvane::store
