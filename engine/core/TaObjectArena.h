// CTaObjectArena: memory for the many small objects one large load makes at
// once, such as the nodes of a script tree read from a file of megabytes and
// their attribute lists. They are packed into 2 MiB chunks (TaChunkPool:
// huge pages faulted in by one call, kept for reuse once given back) instead
// of one heap block each: filling fresh heap costs a page fault per 4 KiB,
// and on a virtualised machine each fault costs tens of microseconds, which
// made a process's first load of a large file many times slower than loading
// it again.
//
// Types opt in through class operators new and delete that call Allocate and
// Release. Allocate takes from the arena made current on the calling thread
// by a CScope, or from the heap when no arena is current (or the object is
// large, or no chunk can be had). A block has no head: its chunk is its
// address rounded down to a chunk boundary (chunks are aligned to their
// size), and the chunk pool tells its chunks from any other memory
// (TaIsInChunk), so Release works for both, on any thread. Objects made in an arena are ordinary objects: they may be copied,
// changed and deleted one by one, and may outlive the arena.
//
// Large blocks (TakeBlock) come from the top of the same chunks, for the
// buffers and text blocks of the same load.
//
// Cost: a chunk goes back to the pool once the arena has moved on and its
// last object is released; memory of objects released before that is not
// reused, so an object kept after the rest of its load is gone keeps its
// whole chunk. Make an arena current only for loads large enough to fill
// chunks.
#pragma once

#include "core/TaChunkPool.h"

#include <cstddef>
#include <cstdint>

class CTaObjectArena
{
public:
    // Bytes of a chunk (a huge page).
    static constexpr size_t CHUNK_SIZE = TA_CHUNK_SIZE;
    // Larger objects always come from the heap.
    static constexpr size_t MAX_OBJECT_SIZE = size_t(64) << 10;

    CTaObjectArena() = default;
    CTaObjectArena(const CTaObjectArena&) = delete;
    CTaObjectArena& operator=(const CTaObjectArena&) = delete;
    // Lets go of the current chunk (given back at once when nothing in it is
    // alive).
    ~CTaObjectArena();

    // `size` bytes aligned to 16, from the current arena of this thread or
    // from the heap. Null only when memory is exhausted.
    static void* Allocate(size_t size);
    // Releases a block from Allocate; nothing for null.
    static void Release(void* memory);

    // The arena current on this thread, or null.
    static CTaObjectArena* GetCurrent();

    // Alignment and granularity of TakeBlock's blocks.
    static constexpr size_t BLOCK_ALIGNMENT = size_t(64) << 10;
    // A block of `bytes` (rounded up to BLOCK_ALIGNMENT, at most half a
    // chunk) aligned to BLOCK_ALIGNMENT, for callers that
    // place many things of their own in it (a string arena's block, a
    // reading window): taken from the top of the chunk being filled while
    // objects fill it from the bottom, so that one load's objects, texts and
    // buffers share the fewest chunks. The block counts as one object of its
    // chunk, whose handle goes to chunk; release it with ReleaseBlock. Null
    // when bytes is too large or no chunk can be had.
    void* TakeBlock(size_t bytes, void*& chunk);
    // Releases a block from TakeBlock, given its chunk's handle.
    static void ReleaseBlock(void* chunk);

    // Makes arena the current one of this thread for its lifetime (the one
    // current before comes back afterwards).
    class CScope
    {
    public:
        explicit CScope(CTaObjectArena& arena);
        ~CScope();
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

    private:
        CTaObjectArena* m_previous;
    };

private:
    struct SChunk;

    // At least `bytes` free between the current chunk's objects and its top
    // blocks: the current chunk, or a new one; false when none can be had.
    bool MakeRoom(size_t bytes);
    // `bytes` (a multiple of 16) from the current chunk or a new one; null
    // when no chunk can be had.
    void* Take(size_t bytes);
    // Ends the arena's use of the current chunk.
    void CloseChunk();

    SChunk* m_chunk = nullptr;
    char* m_next = nullptr;
    char* m_end = nullptr;
    int64_t m_made = 0; // blocks made in the current chunk
};
