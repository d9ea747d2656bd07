#include "core/TaObjectArena.h"

#include "core/TaChunkPool.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// The arena's own hold on the chunk it fills, far above any number of blocks
// a chunk can hold, so that blocks released while it is still being filled
// never bring the count to zero. Closing trades it for the blocks made.
constexpr int64_t TA_OBJECT_ARENA_OPEN_HOLD = int64_t(1) << 40;

thread_local CTaObjectArena* t_currentArena = nullptr;
} // namespace

// The head of a chunk: its blocks still alive, plus the arena's hold while it
// fills the chunk. The blocks follow.
struct alignas(64) CTaObjectArena::SChunk
{
    std::atomic<int64_t> Live{TA_OBJECT_ARENA_OPEN_HOLD};
};

CTaObjectArena::~CTaObjectArena()
{
    CloseChunk();
}

void CTaObjectArena::CloseChunk()
{
    if (!m_chunk)
        return;
    const int64_t change = m_made - TA_OBJECT_ARENA_OPEN_HOLD;
    if (m_chunk->Live.fetch_add(change, std::memory_order_acq_rel) + change == 0)
    {
        m_chunk->~SChunk();
        TaGiveBackChunk(m_chunk);
    }
    m_chunk = nullptr;
    m_next = nullptr;
    m_end = nullptr;
    m_made = 0;
}

bool CTaObjectArena::MakeRoom(size_t bytes)
{
    if (m_chunk && static_cast<size_t>(m_end - m_next) >= bytes)
        return true;
    CloseChunk();
    void* memory = TaTakeChunk();
    if (!memory)
        return false;
    m_chunk = new (memory) SChunk();
    m_next = static_cast<char*>(memory) + sizeof(SChunk);
    m_end = static_cast<char*>(memory) + CHUNK_SIZE;
    return true;
}

void* CTaObjectArena::Take(size_t bytes)
{
    if (!MakeRoom(bytes))
        return nullptr;
    void* block = m_next;
    m_next += bytes;
    ++m_made;
    return block;
}

void* CTaObjectArena::TakeBlock(size_t bytes, void*& chunk)
{
    chunk = nullptr;
    if (bytes > CHUNK_SIZE / 2)
        return nullptr;
    bytes = (bytes + BLOCK_ALIGNMENT - 1) & ~(BLOCK_ALIGNMENT - 1);
    if (bytes == 0)
        bytes = BLOCK_ALIGNMENT;
    if (!MakeRoom(bytes))
        return nullptr;
    // The chunk's end is on a chunk boundary and only whole blocks are taken
    // from it, so the new end keeps the block alignment.
    m_end -= bytes;
    ++m_made;
    chunk = m_chunk;
    return m_end;
}

void CTaObjectArena::ReleaseBlock(void* chunk)
{
    SChunk* owner = static_cast<SChunk*>(chunk);
    if (owner && owner->Live.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        owner->~SChunk();
        TaGiveBackChunk(owner);
    }
}

CTaObjectArena* CTaObjectArena::GetCurrent()
{
    return t_currentArena;
}

void* CTaObjectArena::Allocate(size_t size)
{
    CTaObjectArena* arena = t_currentArena;
    if (arena && size <= MAX_OBJECT_SIZE)
    {
        const size_t bytes = size == 0 ? 16 : (size + 15) & ~size_t(15);
        if (void* memory = arena->Take(bytes))
            return memory;
    }
    // malloc's blocks are aligned for any object (16 bytes on 64-bit systems).
    return std::malloc(size > 0 ? size : 1);
}

void CTaObjectArena::Release(void* memory)
{
    if (!memory)
        return;
    // The chunk of a block is its address rounded down to a chunk boundary;
    // anything outside the pool's chunks came from malloc.
    if (!TaIsInChunk(memory))
    {
        std::free(memory);
        return;
    }
    ReleaseBlock(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(memory) & ~uintptr_t(CHUNK_SIZE - 1)));
}

CTaObjectArena::CScope::CScope(CTaObjectArena& arena) : m_previous(t_currentArena)
{
    t_currentArena = &arena;
}

CTaObjectArena::CScope::~CScope()
{
    t_currentArena = m_previous;
}
