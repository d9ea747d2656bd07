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

// The head of a block: the strings in the block that are still alive, plus
// the arena's hold while it fills the block, and the handle of the object
// arena chunk it was taken from (null: a block of its own). The texts follow.
struct CTaStringArena::SBlock
{
    std::atomic<int64_t> Live{TA_STRING_ARENA_OPEN_HOLD};
    void* Chunk = nullptr;
};
static_assert(sizeof(CTaStringArena::SBlock) == 16 && CTaStringArena::MAX_LENGTH + 18 < CTaStringArena::BLOCK_SIZE,
              "a block holds its head and the longest text");
static_assert(CTaStringArena::BLOCK_SIZE == CTaObjectArena::BLOCK_ALIGNMENT,
              "blocks from chunks are aligned to their size");

namespace
{
void TaFreeStringBlock(CTaStringArena::SBlock* block)
{
    void* chunk = block->Chunk;
    block->~SBlock();
    if (chunk)
        CTaObjectArena::ReleaseBlock(chunk);
    else
        std::free(block);
}
} // namespace

CTaStringArena::~CTaStringArena()
{
    CloseBlock();
}

void* CTaStringArena::TakeBlockMemory(void*& chunk)
{
    chunk = nullptr;
    if (m_hugeChunks)
    {
        CTaObjectArena* arena = CTaObjectArena::GetCurrent();
        if (void* memory = (arena ? arena : &m_ownChunks)->TakeBlock(BLOCK_SIZE, chunk))
            return memory;
    }
    return std::aligned_alloc(BLOCK_SIZE, BLOCK_SIZE);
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
    // A later block may lie at the same address: its texts are other ones.
    m_pSharedBlock = nullptr;
}

TTaString<char> CTaStringArena::MakeInNewBlock(const char* text, int32_t length)
{
    if (length <= 0 || !text)
        return TTaString<char>();
    if (length <= MAX_LENGTH)
    {
        CloseBlock();
        void* chunk = nullptr;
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

namespace
{
// A hash of a short text's bytes: its first and last eight bytes (or all of
// them) and its length.
size_t TaSharedTextSlot(const char* text, int32_t length, size_t slots)
{
    uint64_t first = 0;
    uint64_t last = 0;
    if (length >= 8)
    {
        std::memcpy(&first, text, 8);
        std::memcpy(&last, text + length - 8, 8);
    }
    else
    {
        for (int32_t i = 0; i < length; ++i)
            first = (first << 8) | static_cast<unsigned char>(text[i]);
    }
    const uint64_t mixed = (first * 0x9E3779B97F4A7C15ull) ^ (last * 0xC2B2AE3D27D4EB4Full) ^ static_cast<uint64_t>(length);
    return static_cast<size_t>((mixed ^ (mixed >> 29)) * 0xBF58476D1CE4E5B9ull >> 32) & (slots - 1);
}

// The first `length` bytes (1 to SHARED_MAX_LENGTH) of a and b are equal:
// compared in words, the last one overlapping the one before (a call to
// memcmp costs more than the comparison of a few bytes).
bool TaSameShortText(const char* a, const char* b, int32_t length)
{
    const size_t n = static_cast<size_t>(length);
    if (n >= 8)
    {
        uint64_t x = 0;
        uint64_t y = 0;
        for (size_t i = 0; i + 8 < n; i += 8)
        {
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            if (x != y)
                return false;
        }
        std::memcpy(&x, a + n - 8, 8);
        std::memcpy(&y, b + n - 8, 8);
        return x == y;
    }
    if (n >= 4)
    {
        uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        std::memcpy(&x0, a, 4);
        std::memcpy(&y0, b, 4);
        std::memcpy(&x1, a + n - 4, 4);
        std::memcpy(&y1, b + n - 4, 4);
        return x0 == y0 && x1 == y1;
    }
    for (size_t i = 0; i < n; ++i)
    {
        if (a[i] != b[i])
            return false;
    }
    return true;
}
} // namespace

TTaString<char> CTaStringArena::MakeShared(const char* text, int32_t length)
{
    if (!text || length <= 0 || length > SHARED_MAX_LENGTH)
        return Make(text, length);
    const size_t slot = TaSharedTextSlot(text, length, SHARED_SLOTS);
    if (m_pBlock && m_pSharedBlock == m_pBlock)
    {
        const char* known = m_shared[slot];
        // Read within the block only: a text near its end may be shorter.
        if (known && length < m_pEnd - known && known[length] == 0 && TaSameShortText(known, text, length))
        {
            // One more string of the block: its count is settled when the
            // block is closed, as for a copy.
            ++m_iMadeInBlock;
            return TTaString<char>(const_cast<char*>(known), TTaString<char>::SAdoptText{});
        }
    }
    TTaString<char> made = Make(text, length);
    const char* placed = made.GetText();
    if (IsArenaText(placed))
    {
        if (m_pSharedBlock != m_pBlock)
        {
            std::memset(m_shared, 0, sizeof(m_shared));
            m_pSharedBlock = m_pBlock;
        }
        m_shared[slot] = placed;
    }
    return made;
}

void CTaStringArena::ReleaseText(char* text)
{
    // Blocks are aligned to their size, and no text starts at a block's head.
    SBlock* block = reinterpret_cast<SBlock*>(reinterpret_cast<uintptr_t>(text) & ~uintptr_t(BLOCK_SIZE - 1));
    if (block->Live.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TaFreeStringBlock(block);
}
