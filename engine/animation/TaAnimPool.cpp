#include "animation/TaAnimPool.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
bool IsPowerOfTwo(uint64_t v) { return v != 0 && (v & (v - 1)) == 0; }

uint32_t Log2(uint64_t v)
{
    uint32_t n = 0;
    while ((uint64_t(1) << n) < v)
        ++n;
    return n;
}

uint8_t* AlignedAllocate(uint64_t bytes, uint32_t alignment)
{
    if (bytes == 0 || bytes > 0xFFFFFFFFull)
        return nullptr;
    return static_cast<uint8_t*>(::operator new(static_cast<size_t>(bytes), std::align_val_t(alignment), std::nothrow));
}

void AlignedFree(uint8_t* data, uint32_t alignment)
{
    if (data)
        ::operator delete(data, std::align_val_t(alignment));
}
} // namespace

// ---------------------------------------------------------------------------
// CTaAnimStdBuffer
// ---------------------------------------------------------------------------

CTaAnimStdBuffer::CTaAnimStdBuffer(const CTaAnimStdBuffer& other)
{
    *this = other;
}

CTaAnimStdBuffer& CTaAnimStdBuffer::operator=(const CTaAnimStdBuffer& other)
{
    if (&other == this)
        return *this;
    Destroy();
    m_alignment = other.m_alignment;
    m_elementSize = other.m_elementSize;
    m_elementShift = other.m_elementShift;
    m_prependSize = other.m_prependSize;
    if (other.m_size && SetSize(other.m_size))
        std::memcpy(m_pData, other.m_pData, static_cast<size_t>(other.GetSizeBytes()));
    return *this;
}

bool CTaAnimStdBuffer::Create(uint32_t alignment, uint32_t elementSize, uint32_t size)
{
    return Align(alignment, elementSize) && SetSize(size);
}

bool CTaAnimStdBuffer::Align(uint32_t alignment, uint32_t elementSize)
{
    if (!IsPowerOfTwo(alignment) || !IsPowerOfTwo(elementSize) || m_pData)
        return false;
    m_alignment = alignment;
    if (elementSize != m_elementSize)
    {
        m_elementSize = elementSize;
        m_elementShift = Log2(elementSize);
    }
    return true;
}

bool CTaAnimStdBuffer::SetCapacity(uint32_t elements)
{
    uint64_t n = elements;
    if (m_prependSize)
        n = (n + m_prependSize - 1) / m_prependSize * m_prependSize;
    if (n == 0)
    {
        AlignedFree(m_pData, m_alignment);
        m_pData = nullptr;
        m_capacity = 0;
        m_size = 0;
        return true;
    }
    if (n > 0xFFFFFFFFull)
        return false;
    if (n != m_capacity)
    {
        uint8_t* data = AlignedAllocate(n << m_elementShift, m_alignment);
        if (!data)
            return false;
        const uint32_t kept = m_size < n ? m_size : static_cast<uint32_t>(n);
        if (m_pData && kept)
            std::memcpy(data, m_pData, static_cast<size_t>(uint64_t(kept) << m_elementShift));
        AlignedFree(m_pData, m_alignment);
        m_pData = data;
        m_capacity = static_cast<uint32_t>(n);
        m_size = kept;
    }
    return m_capacity == n;
}

bool CTaAnimStdBuffer::SetSize(uint32_t elements)
{
    if (elements != m_size && SetCapacity(elements))
        m_size = elements;
    return m_size == elements;
}

bool CTaAnimStdBuffer::SetPrependSize(uint32_t granularity)
{
    if (granularity != 0 && !IsPowerOfTwo(granularity))
        return false;
    m_prependSize = granularity;
    return true;
}

bool CTaAnimStdBuffer::ShrinkCapacityToContent()
{
    if (m_capacity >= m_size && m_capacity - m_size >= m_prependSize && m_capacity != m_size)
        return SetCapacity(m_size);
    return true;
}

void CTaAnimStdBuffer::Destroy()
{
    AlignedFree(m_pData, m_alignment);
    m_pData = nullptr;
    m_capacity = 0;
    m_size = 0;
}

bool CTaAnimStdBuffer::MemCopy(uint32_t position, const void* source, uint32_t count)
{
    if (!source && count)
        return false;
    const uint64_t end = uint64_t(position) + count;
    const uint64_t elements = (end + m_elementSize - 1) >> m_elementShift;
    if (elements > 0xFFFFFFFFull)
        return false;
    if (elements > m_size && !SetSize(static_cast<uint32_t>(elements)))
        return false;
    if (count)
        std::memcpy(m_pData + position, source, count);
    return true;
}

CTaAnimStdBuffer& CTaAnimStdBuffer::operator+=(const CTaAnimStdBuffer& other)
{
    if (other.m_elementSize != m_elementSize || !other.m_size)
        return *this;
    const uint64_t bytes = other.GetSizeBytes();
    const uint64_t position = GetSizeBytes();
    if (position + bytes > 0xFFFFFFFFull)
        return *this;
    // other may be this buffer: copy its bytes before the storage moves.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes)));
    if (!copy)
        return *this;
    std::memcpy(copy, other.m_pData, static_cast<size_t>(bytes));
    MemCopy(static_cast<uint32_t>(position), copy, static_cast<uint32_t>(bytes));
    std::free(copy);
    return *this;
}

// ---------------------------------------------------------------------------
// CTaAnimPool
// ---------------------------------------------------------------------------

CTaAnimPool::CTaAnimPool(uint32_t blockSize, uint32_t blockCount, uint32_t alignment, uint32_t blockAlignment)
{
    if (blockCount != 0)
        Create(blockSize, blockCount, alignment, blockAlignment);
}

bool CTaAnimPool::Create(uint32_t blockSize, uint32_t blockCount, uint32_t alignment, uint32_t blockAlignment)
{
    if (!blockSize || !blockCount || !IsPowerOfTwo(alignment) || !IsPowerOfTwo(blockAlignment))
        return false;
    if (m_storage.GetSize() != 0 || m_pFreeSlots)
        return false;
    uint64_t size = (uint64_t(blockSize) + blockAlignment - 1) / blockAlignment * blockAlignment;
    const uint32_t shift = Log2(size);
    size = uint64_t(1) << shift;
    const uint64_t bytes = size * blockCount;
    // The storage is one element of the whole size, which must be a power of two.
    if (!IsPowerOfTwo(bytes) || bytes > 0x80000000ull)
        return false;
    if (!FreeSlotsTableCreate(blockCount))
        return false;
    m_blockShift = shift;
    m_storage.SetPrependSize(0);
    if (!m_storage.Create(alignment, static_cast<uint32_t>(bytes), 1))
    {
        Destroy();
        return false;
    }
    return true;
}

bool CTaAnimPool::FreeSlotsTableCreate(uint32_t count)
{
    if (m_pFreeSlots || count == 0)
        return false;
    m_pFreeSlots = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * count));
    m_pBlockFree = static_cast<uint8_t*>(std::malloc(count));
    if (!m_pFreeSlots || !m_pBlockFree)
    {
        FreeSlotsTableDestroy();
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
        m_pFreeSlots[i] = i;
    std::memset(m_pBlockFree, 1, count);
    m_capacity = count;
    m_nbFreeSlots = count;
    return true;
}

void CTaAnimPool::FreeSlotsTableDestroy()
{
    std::free(m_pFreeSlots);
    std::free(m_pBlockFree);
    m_pFreeSlots = nullptr;
    m_pBlockFree = nullptr;
    m_capacity = 0;
    m_nbFreeSlots = 0;
}

void* CTaAnimPool::MemGrab()
{
    if (m_nbFreeSlots == 0 || !m_storage.GetDatas())
        return nullptr;
    const uint32_t index = m_pFreeSlots[--m_nbFreeSlots];
    m_pBlockFree[index] = 0;
    return m_storage.GetDatas() + (uint64_t(index) << m_blockShift);
}

bool CTaAnimPool::Contains(const void* address) const
{
    const uint8_t* data = m_storage.GetDatas();
    const uint8_t* p = static_cast<const uint8_t*>(address);
    return data && p >= data && p < data + (uint64_t(m_capacity) << m_blockShift);
}

bool CTaAnimPool::MemRelease(void* block)
{
    if (!block || !Contains(block) || m_nbFreeSlots >= m_capacity)
        return false;
    const uint64_t offset = static_cast<uint64_t>(static_cast<uint8_t*>(block) - m_storage.GetDatas());
    const uint64_t index = offset >> m_blockShift;
    if ((offset & ((uint64_t(1) << m_blockShift) - 1)) != 0 || index >= m_capacity || m_pBlockFree[index])
        return false;
    m_pBlockFree[index] = 1;
    m_pFreeSlots[m_nbFreeSlots++] = static_cast<uint32_t>(index);
    return true;
}

void CTaAnimPool::Destroy()
{
    FreeSlotsTableDestroy();
    m_storage.Destroy();
    m_blockShift = 0;
}
