#include "core/TaStringArena.h"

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
// the arena's hold while it fills the block. The texts follow.
struct CTaStringArena::SBlock
{
    std::atomic<int64_t> Live{TA_STRING_ARENA_OPEN_HOLD};
};
static_assert(sizeof(std::atomic<int64_t>) == 8 && CTaStringArena::MAX_LENGTH + 10 < CTaStringArena::BLOCK_SIZE,
              "a block holds its head and the longest text");

namespace
{
void TaFreeStringBlock(void* block)
{
    std::free(block);
}
} // namespace

CTaStringArena::~CTaStringArena()
{
    CloseBlock();
}

void CTaStringArena::CloseBlock()
{
    if (!m_pBlock)
        return;
    const int64_t change = m_iMadeInBlock - TA_STRING_ARENA_OPEN_HOLD;
    if (m_pBlock->Live.fetch_add(change, std::memory_order_acq_rel) + change == 0)
    {
        m_pBlock->~SBlock();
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
        void* memory = std::aligned_alloc(BLOCK_SIZE, BLOCK_SIZE);
        if (memory)
        {
            m_pBlock = new (memory) SBlock();
            // The head is 8 bytes: the first text starts at an odd address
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
    {
        block->~SBlock();
        TaFreeStringBlock(block);
    }
}
