#include "core/TaStringArena.h"

#include "core/TaChunkPool.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// The arena's own hold on the block it fills: far above any number of strings
// a block can hold, so that strings let go of while the block is still being
// filled never bring the count to zero. Closing the block trades the hold for
// the number of strings actually made.
constexpr int64_t TA_STRING_ARENA_OPEN_HOLD = int64_t(1) << 40;
} // namespace

// A huge-page chunk of blocks: its blocks still in use, plus the arena's hold
// while it takes blocks from it.
struct CTaStringArena::SChunk
{
    std::atomic<int64_t> Live{TA_STRING_ARENA_OPEN_HOLD};
    void* Memory = nullptr;
};

// The head of a block: the strings in the block that are still alive, plus
// the arena's hold while it fills the block, and the chunk it belongs to
// (null: a block of its own). The texts follow.
struct CTaStringArena::SBlock
{
    std::atomic<int64_t> Live{TA_STRING_ARENA_OPEN_HOLD};
    SChunk* Chunk = nullptr;
};
static_assert(sizeof(CTaStringArena::SBlock) == 16 && CTaStringArena::MAX_LENGTH + 18 < CTaStringArena::BLOCK_SIZE,
              "a block holds its head and the longest text");

namespace
{
// Lets one hold on the chunk go; the last one gives it back.
void TaReleaseStringChunk(CTaStringArena::SChunk* chunk, int64_t holds)
{
    if (chunk->Live.fetch_sub(holds, std::memory_order_acq_rel) == holds)
    {
        TaGiveBackChunk(chunk->Memory);
        delete chunk;
    }
}

void TaFreeStringBlock(CTaStringArena::SBlock* block)
{
    CTaStringArena::SChunk* chunk = block->Chunk;
    block->~SBlock();
    if (chunk)
        TaReleaseStringChunk(chunk, 1);
    else
        std::free(block);
}
} // namespace

CTaStringArena::~CTaStringArena()
{
    CloseBlock();
    CloseChunk();
}

void CTaStringArena::CloseChunk()
{
    if (!m_pChunk)
        return;
    // The hold is traded for the blocks taken.
    TaReleaseStringChunk(m_pChunk, TA_STRING_ARENA_OPEN_HOLD - m_iChunkBlocksTaken);
    m_pChunk = nullptr;
    m_iChunkBlocksTaken = 0;
}

void* CTaStringArena::TakeBlockMemory(SChunk*& chunk)
{
    chunk = nullptr;
    if (!m_hugeChunks)
        return std::aligned_alloc(BLOCK_SIZE, BLOCK_SIZE);
    if (m_pChunk && m_iChunkBlocksTaken == CHUNK_BLOCKS)
        CloseChunk();
    if (!m_pChunk)
    {
        // Huge pages lie on 2 MiB boundaries, so the blocks keep theirs.
        static_assert(TA_CHUNK_SIZE % BLOCK_SIZE == 0 && BLOCK_SIZE * CHUNK_BLOCKS == TA_CHUNK_SIZE,
                      "a chunk is one huge page of whole blocks");
        void* memory = TaTakeChunk();
        if (!memory)
            return std::aligned_alloc(BLOCK_SIZE, BLOCK_SIZE);
        m_pChunk = new (std::nothrow) SChunk();
        if (!m_pChunk)
        {
            TaGiveBackChunk(memory);
            return std::aligned_alloc(BLOCK_SIZE, BLOCK_SIZE);
        }
        m_pChunk->Memory = memory;
        m_iChunkBlocksTaken = 0;
    }
    chunk = m_pChunk;
    return static_cast<char*>(m_pChunk->Memory) + BLOCK_SIZE * static_cast<size_t>(m_iChunkBlocksTaken++);
}

void CTaStringArena::CloseBlock()
{
    if (!m_pBlock)
        return;
    const int64_t change = m_iMadeInBlock - TA_STRING_ARENA_OPEN_HOLD;
    if (m_pBlock->Live.fetch_add(change, std::memory_order_acq_rel) + change == 0)
    {
        TaFreeStringBlock(m_pBlock);
    }
    m_pBlock = nullptr;
    m_pNext = nullptr;
    m_pEnd = nullptr;
    m_iMadeInBlock = 0;
}

TTaString<char> CTaStringArena::MakeInNewBlock(const char* text, int32_t length)
{
    if (length <= 0 || !text)
        return TTaString<char>();
    if (length <= MAX_LENGTH)
    {
        CloseBlock();
        SChunk* chunk = nullptr;
        void* memory = TakeBlockMemory(chunk);
        if (memory)
        {
            m_pBlock = new (memory) SBlock();
            m_pBlock->Chunk = chunk;
            // The head is 16 bytes: the first text starts at an odd address
            // right after it.
            char* start = static_cast<char*>(memory) + sizeof(SBlock) + 1;
            std::memcpy(start, text, static_cast<size_t>(length));
            start[length] = 0;
            m_pNext = start + length + 1;
            m_pEnd = static_cast<char*>(memory) + BLOCK_SIZE;
            m_iMadeInBlock = 1;
            return TTaString<char>(start, TTaString<char>::SAdoptText{});
        }
    }
    // On the heap, as any other string.
    TTaString<char> value;
    value.Resize(length);
    std::memcpy(value.GetBuffer(), text, static_cast<size_t>(length));
    return value;
}

void CTaStringArena::ReleaseText(char* text)
{
    // Blocks are aligned to their size, and no text starts at a block's head.
    SBlock* block = reinterpret_cast<SBlock*>(reinterpret_cast<uintptr_t>(text) & ~uintptr_t(BLOCK_SIZE - 1));
    if (block->Live.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TaFreeStringBlock(block);
}
