#include "store/block_pool.h"

#include <cstring>
#include <new>

#include <sys/mman.h>

#include "store/block_codec.h"

namespace norvane::store {
namespace {

constexpr std::size_t kChunkBytes = 2 * 1024 * 1024;
constexpr std::size_t kBlocksPerChunk = kChunkBytes / kBlockBytes;

}  // namespace

BlockPool::~BlockPool() {
    for (void* chunk : chunks_) munmap(chunk, kChunkBytes);
}

std::uint64_t* BlockPool::allocate() {
    if (free_.empty()) {
        // Map twice the size and keep the aligned middle, so the chunk can be one huge page.
        void* mapped = mmap(nullptr, 2 * kChunkBytes, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        auto start = reinterpret_cast<std::uintptr_t>(mapped);
        auto aligned = (start + kChunkBytes - 1) & ~(std::uintptr_t(kChunkBytes) - 1);
        if (aligned > start) munmap(mapped, aligned - start);
        std::uintptr_t end = start + 2 * kChunkBytes;
        if (end > aligned + kChunkBytes)
            munmap(reinterpret_cast<void*>(aligned + kChunkBytes), end - aligned - kChunkBytes);
        auto* chunk = reinterpret_cast<char*>(aligned);
        madvise(chunk, kChunkBytes, MADV_HUGEPAGE);
        chunks_.push_back(chunk);
        for (std::size_t i = kBlocksPerChunk; i-- > 0;)
            free_.push_back(reinterpret_cast<std::uint64_t*>(chunk + i * kBlockBytes));
        std::uint64_t* block = free_.back();
        free_.pop_back();
        return block;  // fresh mappings are zero
    }
    std::uint64_t* block = free_.back();
    free_.pop_back();
    std::memset(block, 0, kBlockBytes);
    return block;
}

void BlockPool::release(std::uint64_t* block) {
    if (block) free_.push_back(block);
}

}  // namespace norvane::store
