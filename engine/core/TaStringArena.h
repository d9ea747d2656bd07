// CTaStringArena: storage for many short char strings made at once, such as
// the value texts of a script tree being loaded: they are packed into large
// blocks instead of one heap allocation each.
//
// The strings it makes are ordinary TTaString<char> objects: they copy, move,
// change and die like any other, and they may outlive the arena. A block is
// freed when its last string lets go of it (and the arena has moved on), so a
// string never dangles, whatever happens to the tree it was loaded into.
//
// How a string knows: a text in a block starts at an odd address, while every
// heap buffer of TTaString comes from operator new[] and is at least 16-byte
// aligned. Blocks are BLOCK_SIZE bytes, aligned to BLOCK_SIZE, with a live
// count at their start, so the block of a text is its address rounded down.
// Letting go of a text costs one atomic decrement (strings may die on any
// thread); making one costs a copy and no atomic operation.
//
// Cost: a block lives as long as any of its strings, so a string moved out of
// a discarded tree keeps its whole block (a copy is a heap string of its own).
// Texts longer than MAX_LENGTH, and every text once a block cannot be had,
// are made on the heap as usual. The arena itself is not thread-safe: one
// thread makes strings from it.
//
// An arena made for a large load takes its blocks from 2 MiB chunks
// (TaChunkPool: huge pages faulted in by one call, kept for reuse): filling
// fresh heap costs a page fault per 4 KiB, which on a virtualised machine
// costs tens of microseconds. The blocks come from the object arena current
// on the thread (CTaObjectArena::TakeBlock), so that the texts share their
// chunks with the load's nodes instead of opening chunks of their own; with
// no arena current, from an object arena the string arena keeps for itself.
// A chunk goes back to the pool once its arena has moved on and everything
// in it is freed.
#pragma once

#include "core/TaObjectArena.h"
#include "core/TaString.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class CTaStringArena
{
public:
    // Bytes of a block, its alignment too.
    static constexpr size_t BLOCK_SIZE = 64 * 1024;
    // The longest text placed in a block; longer ones go to the heap.
    static constexpr int32_t MAX_LENGTH = 1024;

    CTaStringArena() = default;
    // With hugeChunks, blocks come from huge-page chunks (for loads of
    // megabytes: a chunk is 2 MiB).
    explicit CTaStringArena(bool hugeChunks) : m_hugeChunks(hugeChunks) {}
    CTaStringArena(const CTaStringArena&) = delete;
    CTaStringArena& operator=(const CTaStringArena&) = delete;
    // Lets go of the current block (freed at once when no string uses it).
    ~CTaStringArena();

    // A string holding a copy of the first `length` bytes of text (which
    // should hold no NUL among them); length 0 gives the empty string.
    TTaString<char> Make(const char* text, int32_t length)
    {
        if (m_pBlock && text && length > 0 && length <= MAX_LENGTH)
        {
            // An odd address marks the text as one of a block's.
            char* start = m_pNext + (~reinterpret_cast<uintptr_t>(m_pNext) & 1u);
            if (length < m_pEnd - start)
            {
                CopyShort(start, text, static_cast<size_t>(length));
                start[length] = 0;
                m_pNext = start + length + 1;
                ++m_iMadeInBlock;
                return TTaString<char>(start, TTaString<char>::SAdoptText{});
            }
        }
        return MakeInNewBlock(text, length);
    }

    // As Make, but a text equal to one that MakeShared placed in the current
    // block is not copied again: the new string shares it. The strings stay
    // independent (a string copies a shared text before changing it in
    // place, see TTaString), so the tree of a file whose values repeat takes
    // one copy per value and block instead of one per attribute.
    TTaString<char> MakeShared(const char* text, int32_t length);

    // True when a string text lives in a block (an odd address).
    static bool IsArenaText(const char* text) { return (reinterpret_cast<uintptr_t>(text) & 1u) != 0; }
    // Called by TTaString when a text in a block is let go of.
    static void ReleaseText(char* text);

    // The head of a block (defined where it is used).
    struct SBlock;

private:

    // Copies n bytes (at most MAX_LENGTH) in pieces of 16, 8, 4 or 1, the last
    // piece overlapping the one before: most texts are a few bytes long, and
    // for a bounded length the compiler would otherwise pick a string
    // instruction whose start-up costs more than the copy.
    static void CopyShort(char* to, const char* from, size_t n)
    {
        if (n >= 16)
        {
            for (size_t i = 0; i + 16 < n; i += 16)
                std::memcpy(to + i, from + i, 16);
            std::memcpy(to + n - 16, from + n - 16, 16);
        }
        else if (n >= 8)
        {
            std::memcpy(to, from, 8);
            std::memcpy(to + n - 8, from + n - 8, 8);
        }
        else if (n >= 4)
        {
            std::memcpy(to, from, 4);
            std::memcpy(to + n - 4, from + n - 4, 4);
        }
        else
        {
            for (size_t i = 0; i < n; ++i)
                to[i] = from[i];
        }
    }

    // Make when the current block cannot take the text: a new block, or the
    // heap for long texts.
    TTaString<char> MakeInNewBlock(const char* text, int32_t length);

    // Ends the arena's use of the current block; the block is freed when no
    // string is left in it.
    void CloseBlock();
    // A fresh block's memory (from a chunk when the arena uses chunks: its
    // handle goes to chunk, else null); null when none can be had.
    void* TakeBlockMemory(void*& chunk);

    // The texts MakeShared placed in the current block, by a hash of their
    // bytes (direct-mapped: a newer text takes the slot of an older one).
    static constexpr size_t SHARED_SLOTS = 512;
    // Longer texts are rarely repeated, and comparing them costs more.
    static constexpr int32_t SHARED_MAX_LENGTH = 64;
    const char* m_shared[SHARED_SLOTS] = {};
    const SBlock* m_pSharedBlock = nullptr; // the block m_shared's texts lie in

    SBlock* m_pBlock = nullptr;
    char* m_pNext = nullptr;       // the next free byte of the current block
    char* m_pEnd = nullptr;        // the end of the current block
    int64_t m_iMadeInBlock = 0;    // strings made in the current block
    bool m_hugeChunks = false;
    CTaObjectArena m_ownChunks;    // chunks while no object arena is current
};
