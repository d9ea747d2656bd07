#include "core/TaChunkPool.h"

#include "platform/os/TaOsMemory.h"

#include <mutex>
#include <vector>

namespace
{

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
    return TaOsAllocateLargeBlock(TA_CHUNK_SIZE);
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
