// Chunks of TaChunkPool: aligned and whole, kept for the next taker up to the
// keep limit and released beyond it, reserved in one block, from any thread.
#include "core/TaChunkPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace ta_chunk_pool_test
{

// Sets the keep limit for a test and restores the one before.
class CKeepLimit
{
public:
    explicit CKeepLimit(size_t bytes) : m_previous(TaGetChunkPoolKeepLimit()) { TaSetChunkPoolKeepLimit(bytes); }
    ~CKeepLimit() { TaSetChunkPoolKeepLimit(m_previous); }

private:
    size_t m_previous;
};

void FillAndCheck(void* chunk, uint8_t fill)
{
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(chunk) % TA_CHUNK_SIZE, 0u);
    uint8_t* bytes = static_cast<uint8_t*>(chunk);
    std::memset(bytes, fill, TA_CHUNK_SIZE);
    EXPECT_EQ(bytes[0], fill);
    EXPECT_EQ(bytes[TA_CHUNK_SIZE - 1], fill);
}

TEST(TaChunkPool, GivenBackChunksAreKeptUpToTheLimit)
{
    CKeepLimit limit(3 * TA_CHUNK_SIZE + TA_CHUNK_SIZE / 2); // three whole chunks
    TaSetChunkPoolKeepLimit(0);
    TaSetChunkPoolKeepLimit(3 * TA_CHUNK_SIZE + TA_CHUNK_SIZE / 2);
    EXPECT_EQ(TaGetChunkPoolKeepLimit(), 3 * TA_CHUNK_SIZE);
    ASSERT_EQ(TaGetChunkPoolKeptCount(), 0u);

    std::vector<void*> chunks;
    for (int i = 0; i < 5; ++i)
    {
        chunks.push_back(TaTakeChunk());
        FillAndCheck(chunks.back(), static_cast<uint8_t>(i + 1));
    }
    // Five given back: three kept, two released.
    for (void* chunk : chunks)
        TaGiveBackChunk(chunk);
    TaGiveBackChunk(nullptr);
    EXPECT_EQ(TaGetChunkPoolKeptCount(), 3u);

    // Taken again: the kept ones first, then new ones; all whole.
    chunks.clear();
    for (int i = 0; i < 4; ++i)
    {
        chunks.push_back(TaTakeChunk());
        EXPECT_EQ(TaGetChunkPoolKeptCount(), i < 3 ? 2u - static_cast<size_t>(i) : 0u) << i;
        FillAndCheck(chunks.back(), static_cast<uint8_t>(0x80 + i));
    }
    for (void* chunk : chunks)
        TaGiveBackChunk(chunk);
    EXPECT_EQ(TaGetChunkPoolKeptCount(), 3u);

    // A lower limit releases the chunks beyond it at once; 0 keeps none.
    TaSetChunkPoolKeepLimit(TA_CHUNK_SIZE);
    EXPECT_EQ(TaGetChunkPoolKeptCount(), 1u);
    TaSetChunkPoolKeepLimit(0);
    EXPECT_EQ(TaGetChunkPoolKeptCount(), 0u);
    void* chunk = TaTakeChunk();
    FillAndCheck(chunk, 7);
    TaGiveBackChunk(chunk);
    EXPECT_EQ(TaGetChunkPoolKeptCount(), 0u);
}

TEST(TaChunkPool, ReservedChunksComeFromOneBlockAndGoBackOneByOne)
{
    CKeepLimit limit(4 * TA_CHUNK_SIZE);
    TaSetChunkPoolKeepLimit(0);
    TaSetChunkPoolKeepLimit(4 * TA_CHUNK_SIZE);
    ASSERT_TRUE(TaReserveChunks(3));
    EXPECT_EQ(TaGetChunkPoolKeptCount(), 3u);
    // Enough kept already: nothing is mapped; beyond the limit: the limit.
    ASSERT_TRUE(TaReserveChunks(2));
    EXPECT_EQ(TaGetChunkPoolKeptCount(), 3u);
    ASSERT_TRUE(TaReserveChunks(10));
    EXPECT_EQ(TaGetChunkPoolKeptCount(), 4u);

    std::vector<void*> chunks;
    for (int i = 0; i < 4; ++i)
    {
        chunks.push_back(TaTakeChunk());
        FillAndCheck(chunks.back(), static_cast<uint8_t>(i + 1));
    }
    EXPECT_EQ(TaGetChunkPoolKeptCount(), 0u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<uint8_t*>(chunks[static_cast<size_t>(i)])[12345], i + 1);
    // Released one by one (the limit set to none): each chunk of a reserved
    // block goes back to the system on its own.
    TaSetChunkPoolKeepLimit(0);
    TaGiveBackChunk(chunks[1]);
    TaGiveBackChunk(chunks[3]);
    EXPECT_EQ(static_cast<uint8_t*>(chunks[0])[TA_CHUNK_SIZE - 1], 1);
    EXPECT_EQ(static_cast<uint8_t*>(chunks[2])[0], 3);
    TaGiveBackChunk(chunks[0]);
    TaGiveBackChunk(chunks[2]);
    EXPECT_EQ(TaGetChunkPoolKeptCount(), 0u);
}

TEST(TaChunkPool, ChunksPassBetweenThreads)
{
    CKeepLimit limit(8 * TA_CHUNK_SIZE);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 8; ++i)
            {
                void* chunk = TaTakeChunk();
                ASSERT_NE(chunk, nullptr);
                static_cast<uint8_t*>(chunk)[static_cast<size_t>(i) * 4096] = static_cast<uint8_t>(t);
                TaGiveBackChunk(chunk);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_LE(TaGetChunkPoolKeptCount(), 8u);
}

// The pool tells its chunks from any other memory: every byte of a chunk
// taken, kept or reserved counts, from its first to its last; the heap, the
// stack and a chunk released to the system do not.
TEST(TaChunkPool, ChunksAreToldFromOtherMemory)
{
    CKeepLimit limit(2 * TA_CHUNK_SIZE);
    TaSetChunkPoolKeepLimit(0);
    TaSetChunkPoolKeepLimit(2 * TA_CHUNK_SIZE);
    ASSERT_TRUE(TaReserveChunks(2));
    void* reserved = TaTakeChunk();
    void* kept = TaTakeChunk();
    void* taken = TaTakeChunk(); // beyond the reserve: mapped on its own
    ASSERT_NE(reserved, nullptr);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(taken, nullptr);
    TaGiveBackChunk(kept);
    for (void* chunk : {reserved, kept, taken})
    {
        const char* bytes = static_cast<const char*>(chunk);
        for (const size_t offset : {size_t(0), size_t(1), TA_CHUNK_SIZE / 2 + 17, TA_CHUNK_SIZE - 1})
            EXPECT_TRUE(TaIsInChunk(bytes + offset)) << offset;
    }
    std::vector<char> heap(1000);
    const int onStack = 0;
    EXPECT_FALSE(TaIsInChunk(heap.data()));
    EXPECT_FALSE(TaIsInChunk(&onStack));
    EXPECT_FALSE(TaIsInChunk(nullptr));

    // Released to the system (beyond the keep limit), a chunk no longer
    // counts: the range may come back as anything.
    TaSetChunkPoolKeepLimit(0);
    EXPECT_FALSE(TaIsInChunk(kept));
    TaGiveBackChunk(reserved);
    TaGiveBackChunk(taken);
    EXPECT_FALSE(TaIsInChunk(reserved));
    EXPECT_FALSE(TaIsInChunk(static_cast<const char*>(taken) + 5));
}

} // namespace ta_chunk_pool_test
