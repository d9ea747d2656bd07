// TaOsMemory: blocks for large buffers that a program fills once and then
// reads through, such as a whole input file held in memory.
//
// Filling fresh memory costs one page fault per 4 KiB page, and on a
// virtualised machine each fault is expensive (tens of microseconds). A block
// of TA_OS_LARGE_BLOCK_MIN bytes or more is therefore mapped on its own, on a
// 2 MiB boundary and rounded up to whole 2 MiB, and offered to the system as
// a candidate for transparent huge pages, and faulted in at once by one call
// (every caller fills its block right away). Where the machine's page tables
// are kept by the hypervisor, each first touch of a 4 KiB page traps to it
// even inside a huge page, unless the page was faulted in that way: filling a
// 50 MB block cost half a second, faulted in at once a few tens of
// milliseconds. The system may decline huge pages (none free, or disabled) or
// the call; the block then works as ordinary memory. Smaller blocks come from
// malloc.
//
// Cost: a large block occupies its size rounded up to 2 MiB from the start.
#pragma once

#include <cstddef>

// Blocks at least this large are mapped on their own (see above).
constexpr size_t TA_OS_LARGE_BLOCK_MIN = size_t(256) << 10;

// A block of at least `size` bytes (at least one byte for 0), uninitialised;
// null when memory is exhausted. Release it with TaOsFreeLargeBlock and the
// same size.
void* TaOsAllocateLargeBlock(size_t size);

// Releases a block from TaOsAllocateLargeBlock; `size` is the size it was
// asked with. Nothing for null.
void TaOsFreeLargeBlock(void* block, size_t size);

// Owns one block from TaOsAllocateLargeBlock and releases it when it goes.
class CTaOsLargeBlock
{
public:
    CTaOsLargeBlock() = default;
    ~CTaOsLargeBlock() { TaOsFreeLargeBlock(m_data, m_size); }
    CTaOsLargeBlock(const CTaOsLargeBlock&) = delete;
    CTaOsLargeBlock& operator=(const CTaOsLargeBlock&) = delete;

    // Releases the block held, if any, then takes one of `size` bytes
    // (uninitialised). False, holding nothing, when memory is exhausted.
    bool Allocate(size_t size)
    {
        TaOsFreeLargeBlock(m_data, m_size);
        m_data = static_cast<char*>(TaOsAllocateLargeBlock(size));
        m_size = m_data ? size : 0;
        return m_data != nullptr;
    }
    // Releases the block held, if any.
    void Release()
    {
        TaOsFreeLargeBlock(m_data, m_size);
        m_data = nullptr;
        m_size = 0;
    }
    // Exchanges the blocks of the two holders.
    void Swap(CTaOsLargeBlock& other)
    {
        char* data = m_data;
        const size_t size = m_size;
        m_data = other.m_data;
        m_size = other.m_size;
        other.m_data = data;
        other.m_size = size;
    }
    char* GetData() const { return m_data; }
    size_t GetSize() const { return m_size; }

private:
    char* m_data = nullptr;
    size_t m_size = 0;
};
