#include "core/TaChunkPool.h"

#include "platform/os/TaOsMemory.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace
{

// Which chunk-sized regions of the address space hold chunks of the pool:
// one bit per region, in leaves made on first use and never freed, so that a
// look-up takes no lock. Addresses are below 2^48 (the user half of a 48-bit
// address space; a chunk above it is refused).
constexpr unsigned TA_CHUNK_SHIFT = 21;
static_assert(TA_CHUNK_SIZE == size_t(1) << TA_CHUNK_SHIFT, "a chunk is one region");
constexpr unsigned TA_CHUNK_LEAF_SHIFT = 13;
constexpr size_t TA_CHUNK_LEAF_BITS = size_t(1) << TA_CHUNK_LEAF_SHIFT;
constexpr size_t TA_CHUNK_LEAF_COUNT = size_t(1) << (48 - TA_CHUNK_SHIFT - TA_CHUNK_LEAF_SHIFT);

struct STaChunkLeaf
{
    std::atomic<uint64_t> Words[TA_CHUNK_LEAF_BITS / 64] = {};
};

std::atomic<STaChunkLeaf*> g_chunkLeaves[TA_CHUNK_LEAF_COUNT];

// Marks or clears the region of a chunk; false when it lies beyond the
// regions covered (or a leaf cannot be made). Called under the pool's lock.
bool TaMarkChunk(const void* chunk, bool marked)
{
    const uintptr_t region = reinterpret_cast<uintptr_t>(chunk) >> TA_CHUNK_SHIFT;
    if (region >= TA_CHUNK_LEAF_COUNT * TA_CHUNK_LEAF_BITS)
        return false;
    std::atomic<STaChunkLeaf*>& slot = g_chunkLeaves[region >> TA_CHUNK_LEAF_SHIFT];
    STaChunkLeaf* leaf = slot.load(std::memory_order_acquire);
    if (!leaf)
    {
        if (!marked)
            return true;
        leaf = new (std::nothrow) STaChunkLeaf();
        if (!leaf)
            return false;
        slot.store(leaf, std::memory_order_release);
    }
    const size_t bit = region & (TA_CHUNK_LEAF_BITS - 1);
    const uint64_t mask = uint64_t(1) << (bit & 63);
    if (marked)
        leaf->Words[bit >> 6].fetch_or(mask, std::memory_order_release);
    else
        leaf->Words[bit >> 6].fetch_and(~mask, std::memory_order_release);
    return true;
}

struct STaChunkPool
{
    std::mutex Lock;
    std::vector<void*> Kept;
    size_t KeepLimit = TA_CHUNK_POOL_DEFAULT_KEEP / TA_CHUNK_SIZE; // in chunks
};

// Made on first use and never destroyed, so that trees released while the
// process ends still find it.
STaChunkPool& TaChunkPool()
{
    static STaChunkPool* s_pool = new STaChunkPool();
    return *s_pool;
}

} // namespace

void* TaTakeChunk()
{
    STaChunkPool& pool = TaChunkPool();
    {
        std::lock_guard<std::mutex> hold(pool.Lock);
        if (!pool.Kept.empty())
        {
            void* chunk = pool.Kept.back();
            pool.Kept.pop_back();
            return chunk;
        }
    }
    void* chunk = TaOsAllocateLargeBlock(TA_CHUNK_SIZE);
    if (!chunk)
        return nullptr;
    bool marked = false;
    {
        std::lock_guard<std::mutex> hold(pool.Lock);
        marked = TaMarkChunk(chunk, true);
    }
    if (!marked)
    {
        TaOsFreeLargeBlock(chunk, TA_CHUNK_SIZE);
        return nullptr;
    }
    return chunk;
}

bool TaReserveChunks(size_t count)
{
    STaChunkPool& pool = TaChunkPool();
    std::lock_guard<std::mutex> hold(pool.Lock);
    if (count > pool.KeepLimit)
        count = pool.KeepLimit;
    if (pool.Kept.size() >= count)
        return true;
    const size_t missing = count - pool.Kept.size();
    // Large blocks of whole 2 MiB lie on a 2 MiB boundary: each chunk of the
    // block is released on its own later.
    char* block = static_cast<char*>(TaOsAllocateLargeBlock(missing * TA_CHUNK_SIZE));
    if (!block)
        return false;
    for (size_t i = 0; i < missing; ++i)
    {
        if (!TaMarkChunk(block + i * TA_CHUNK_SIZE, true))
        {
            for (size_t k = 0; k < missing; ++k)
                TaMarkChunk(block + k * TA_CHUNK_SIZE, false);
            TaOsFreeLargeBlock(block, missing * TA_CHUNK_SIZE);
            return false;
        }
    }
    pool.Kept.reserve(count);
    for (size_t i = missing; i-- > 0;)
        pool.Kept.push_back(block + i * TA_CHUNK_SIZE);
    return true;
}

void TaGiveBackChunk(void* chunk)
{
    if (!chunk)
        return;
    STaChunkPool& pool = TaChunkPool();
    {
        std::lock_guard<std::mutex> hold(pool.Lock);
        if (pool.Kept.size() < pool.KeepLimit)
        {
            pool.Kept.push_back(chunk);
            return;
        }
        // Cleared before the system may hand the range to someone else.
        TaMarkChunk(chunk, false);
    }
    TaOsFreeLargeBlock(chunk, TA_CHUNK_SIZE);
}

void TaSetChunkPoolKeepLimit(size_t bytes)
{
    STaChunkPool& pool = TaChunkPool();
    std::vector<void*> released;
    {
        std::lock_guard<std::mutex> hold(pool.Lock);
        pool.KeepLimit = bytes / TA_CHUNK_SIZE;
        while (pool.Kept.size() > pool.KeepLimit)
        {
            released.push_back(pool.Kept.back());
            TaMarkChunk(pool.Kept.back(), false);
            pool.Kept.pop_back();
        }
    }
    for (void* chunk : released)
        TaOsFreeLargeBlock(chunk, TA_CHUNK_SIZE);
}

size_t TaGetChunkPoolKeepLimit()
{
    STaChunkPool& pool = TaChunkPool();
    std::lock_guard<std::mutex> hold(pool.Lock);
    return pool.KeepLimit * TA_CHUNK_SIZE;
}

size_t TaGetChunkPoolKeptCount()
{
    STaChunkPool& pool = TaChunkPool();
    std::lock_guard<std::mutex> hold(pool.Lock);
    return pool.Kept.size();
}

bool TaIsInChunk(const void* address)
{
    const uintptr_t region = reinterpret_cast<uintptr_t>(address) >> TA_CHUNK_SHIFT;
    if (region >= TA_CHUNK_LEAF_COUNT * TA_CHUNK_LEAF_BITS)
        return false;
    const STaChunkLeaf* leaf = g_chunkLeaves[region >> TA_CHUNK_LEAF_SHIFT].load(std::memory_order_acquire);
    if (!leaf)
        return false;
    const size_t bit = region & (TA_CHUNK_LEAF_BITS - 1);
    return ((leaf->Words[bit >> 6].load(std::memory_order_acquire) >> (bit & 63)) & 1u) != 0;
}
