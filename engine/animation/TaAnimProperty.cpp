#include "animation/TaAnimProperty.h"

#include "core/TaLog.h"

#include <new>

CTaAnimObjectsPool<CTaAnimProperty> CTaAnimProperty::m_pool;

void* CTaAnimProperty::operator new(size_t size)
{
    if (m_pool.GetCapacity() == 0)
    {
        // Block size rounded to the block alignment and then to a power of two:
        // 64 bytes, 8 MiB in one buffer.
        const bool created = m_pool.Create(static_cast<uint32_t>(sizeof(CTaAnimProperty)), POOL_BLOCK_COUNT, 4, 4);
        TaLog(1, TA_LOG_TYPE_GENERAL, 0, "CTaAnimObjectsPool< %s >: %s %u Bytes", "class CTaAnimProperty",
              created ? "allocated" : "failed to allocate",
              created ? static_cast<unsigned>(m_pool.GetCapacity() * m_pool.GetBlockSize()) : 0u);
    }
    if (size <= m_pool.GetBlockSize())
    {
        if (void* block = m_pool.MemGrab())
            return block;
    }
    return ::operator new(size);
}

void CTaAnimProperty::operator delete(void* p)
{
    if (!p)
        return;
    // Only addresses outside the pool came from the heap.
    if (m_pool.Contains(p))
        m_pool.MemRelease(p);
    else
        ::operator delete(p);
}
