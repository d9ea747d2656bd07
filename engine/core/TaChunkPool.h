// TaChunkPool: the 2 MiB chunks that the arenas of large loads pack their
// many small objects into (CTaObjectArena for nodes and lists,
// CTaStringArena for texts).
//
// A new chunk is a large block from the system (TaOsAllocateLargeBlock: on a
// 2 MiB boundary, a huge page where the system offers one, faulted in by one
// call instead of one fault per 4 KiB). A chunk given back is kept for the
// next one taken, as it is (its bytes are not cleared), up to the keep limit
// in all; beyond it chunks go back to the system. A process that loads large
// files again and again (a tool going over many levels, a game changing
// levels) thus fills memory it holds already instead of faulting in fresh
// memory for each load, and a tree's release costs no system call.
//
// Cost: up to the keep limit of memory stays with the process after the
// trees that used it are gone. Thread-safe.
#pragma once

#include <cstddef>

// Bytes of a chunk, its alignment too.
constexpr size_t TA_CHUNK_SIZE = size_t(2) << 20;
// Bytes of given-back chunks kept at most, unless set otherwise.
constexpr size_t TA_CHUNK_POOL_DEFAULT_KEEP = size_t(256) << 20;

// A chunk of TA_CHUNK_SIZE bytes aligned to TA_CHUNK_SIZE, a kept one when
// there is one; null when memory is exhausted.
void* TaTakeChunk();
// Makes sure at least `count` chunks are kept ready, mapping the missing ones
// as one block (one call to fault them in for the lot); false when memory is
// exhausted (the chunks kept before stay).
bool TaReserveChunks(size_t count);
// Gives a chunk from TaTakeChunk back: kept, or released when the keep limit
// is reached. Nothing for null.
void TaGiveBackChunk(void* chunk);

// True when address lies in a chunk from TaTakeChunk or TaReserveChunks that
// the pool has not released to the system (handed out or kept): memory from
// anywhere else never does. Takes no lock; any thread.
bool TaIsInChunk(const void* address);

// The keep limit in bytes (whole chunks); chunks kept beyond a lowered limit
// are released at once. 0 keeps none.
void TaSetChunkPoolKeepLimit(size_t bytes);
size_t TaGetChunkPoolKeepLimit();
// Chunks kept right now.
size_t TaGetChunkPoolKeptCount();
