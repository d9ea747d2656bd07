// TaAnimPool.h -- the aligned buffer and the fixed-block pool that animated
// properties are allocated from.
//
// CTaAnimStdBuffer is a resizable block of aligned heap memory counted in
// elements of a power-of-two size; capacities are rounded up to a granularity
// (the "prepend size", 32 elements by default). CTaAnimPool cuts one such
// buffer into a power-of-two number of power-of-two blocks and hands them out
// from a stack of free indices: grabbing and releasing cost O(1) and never
// touch the heap. A per-block flag records which blocks are out, so a block
// cannot be returned twice and an address inside a block is not taken for it.
#pragma once

#include <cstdint>

class CTaAnimStdBuffer
{
public:
    CTaAnimStdBuffer() = default;
    CTaAnimStdBuffer(const CTaAnimStdBuffer& other);
    CTaAnimStdBuffer& operator=(const CTaAnimStdBuffer& other);
    virtual ~CTaAnimStdBuffer() { Destroy(); }

    // Align(alignment, element size) then SetSize(size).
    bool Create(uint32_t alignment, uint32_t elementSize, uint32_t size);
    // False when either is 0 or not a power of two, or data is already held.
    virtual bool Align(uint32_t alignment, uint32_t elementSize);
    // Rounded up to the prepend size; 0 frees the data. True when the capacity
    // now equals the (rounded) request.
    bool SetCapacity(uint32_t elements);
    // The capacity follows the size; true when the size now equals n.
    bool SetSize(uint32_t elements);
    // 0 (no rounding) or a power of two.
    bool SetPrependSize(uint32_t granularity);
    bool ShrinkCapacityToContent();
    void Destroy();

    // Copies count bytes from source to byte offset position, growing the size
    // to hold them; false when it cannot.
    bool MemCopy(uint32_t position, const void* source, uint32_t count);
    // Appends the other buffer's bytes (the element sizes must match).
    CTaAnimStdBuffer& operator+=(const CTaAnimStdBuffer& other);

    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetPrependSize() const { return m_prependSize; }
    uint32_t GetSize() const { return m_size; }
    uint64_t GetSizeBytes() const { return static_cast<uint64_t>(m_size) << m_elementShift; }
    uint8_t* GetDatas() const { return m_pData; }
    // The address of element i; null without data or past the size.
    uint8_t* operator[](uint32_t i) const
    {
        return (m_pData && i < m_size) ? m_pData + (static_cast<uint64_t>(i) << m_elementShift) : nullptr;
    }

private:
    uint32_t m_alignment = 4;
    uint32_t m_elementSize = 4;
    uint32_t m_prependSize = 32;
    uint32_t m_elementShift = 2;
    uint32_t m_capacity = 0;
    uint32_t m_size = 0;
    uint8_t* m_pData = nullptr;
};

class CTaAnimPool
{
public:
    CTaAnimPool() = default;
    // Creates the pool when the block count is not 0.
    CTaAnimPool(uint32_t blockSize, uint32_t blockCount, uint32_t alignment, uint32_t blockAlignment);
    CTaAnimPool(const CTaAnimPool&) = delete;
    CTaAnimPool& operator=(const CTaAnimPool&) = delete;
    virtual ~CTaAnimPool() { Destroy(); }

    // The block size is rounded up to the block alignment and then to a power of
    // two; block count × block size must be a power of two. False for zero or
    // non-power-of-two arguments, a pool already created, or no memory.
    bool Create(uint32_t blockSize, uint32_t blockCount, uint32_t alignment, uint32_t blockAlignment);
    // A free block, or null when none is left.
    void* MemGrab();
    // Takes back a block handed out by MemGrab. False (nothing changes) for
    // null, an address outside the storage or inside a block, or a block that
    // is already free.
    bool MemRelease(void* block);
    // True when the address lies inside the storage.
    bool Contains(const void* address) const;
    void Destroy();

    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetNbFreeSlots() const { return m_nbFreeSlots; }
    uint32_t GetBlockSize() const { return m_blockShift < 32 && m_capacity ? (1u << m_blockShift) : 0; }

protected:
    bool FreeSlotsTableCreate(uint32_t count);
    void FreeSlotsTableDestroy();

private:
    uint32_t* m_pFreeSlots = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_nbFreeSlots = 0;
    uint32_t m_blockShift = 0;
    CTaAnimStdBuffer m_storage;
    uint8_t* m_pBlockFree = nullptr; // one flag per block: 1 while free
};

// A pool dedicated to one class; the class name goes into its log line.
template <class T>
class CTaAnimObjectsPool : public CTaAnimPool
{
public:
    CTaAnimObjectsPool() = default;
};
