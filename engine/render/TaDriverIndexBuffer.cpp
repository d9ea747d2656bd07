/*
 * Creates, fills, locks and restores index buffers on the display driver's device. The manager
 * makes each buffer, runs its Initialize and lists it. On a device loss a default-pool buffer
 * saves its bytes to the heap and drops its device buffer; on the reset it runs Initialize again
 * with the stored description and those bytes. Managed buffers skip both steps.
 */
#include "render/TaDriverIndexBuffer.h"

#include <cinttypes>
#include <cstring>

#include "core/TaLog.h"
#include "render/TaDisplayDriver.h"

CTaDriverIndexBuffer::~CTaDriverIndexBuffer()
{
    Release();
    delete[] m_pSavedContents;
}

bool CTaDriverIndexBuffer::Initialize(unsigned indexSize, unsigned indexCount, unsigned usageFlags, const char* name,
                                      const void* data)
{
    (void)name;
    // The description is stored before anything can fail, so a reset can try again with the same
    // values after the device refused the buffer.
    m_uIndexSize = indexSize;
    m_uIndexCount = indexCount;
    m_uUsageFlags = usageFlags;
    delete[] m_pSavedContents;
    m_pSavedContents = nullptr;
    uint32_t usage = 0, pool = 0;
    TaDriverBufferUsage(usageFlags, usage, pool);
    // Must come before the creation below, which overwrites m_pBuffer and would lose the reference
    // to the old device buffer.
    Release();
    ITaGpuDevice* device = CTaDisplayDriver::GetInstance()->GetDevice();
    // The product is formed in 64 bits so that the limit check sees the true size: 4 × 1073741824
    // is 4294967296, which would wrap to 0 in 32 bits.
    const uint64_t bytes = uint64_t(indexSize) * indexCount;
    if (!device || bytes == 0 || bytes > UINT32_MAX)
        return false;
    const uint32_t format = indexSize == 2 ? TA_GPU_FMT_INDEX16 : TA_GPU_FMT_INDEX32;
    if (device->CreateIndexBuffer(uint32_t(bytes), usage, format, pool, &m_pBuffer) != TA_GPU_OK)
    {
        m_pBuffer = nullptr;
        return false;
    }
    if (data)
    {
        void* target = nullptr;
        if (m_pBuffer->Lock(0, 0, &target, 0) == TA_GPU_OK && target)
        {
            memcpy(target, data, size_t(bytes));
            m_pBuffer->Unlock();
        }
    }
    return true;
}

void CTaDriverIndexBuffer::Release()
{
    if (m_pBuffer)
    {
        m_pBuffer->Release();
        m_pBuffer = nullptr;
    }
}

void* CTaDriverIndexBuffer::Lock(unsigned flags) const
{
    if (!m_pBuffer)
        return nullptr;
    void* data = nullptr;
    if (m_pBuffer->Lock(0, 0, &data, (flags & 1) ? uint32_t(TA_GPU_LOCK_DISCARD) : 0u) != TA_GPU_OK)
        return nullptr;
    return data;
}

void CTaDriverIndexBuffer::Unlock() const
{
    if (m_pBuffer)
        m_pBuffer->Unlock();
}

void CTaDriverIndexBuffer::OnDeviceLost()
{
    // After a first loss m_pBuffer is null, so a second loss before the reset returns here and
    // keeps the copy already saved.
    if ((m_uUsageFlags & TA_DRIVER_BUFFER_MANAGED) || !m_pBuffer)
        return;
    const size_t bytes = size_t(m_uIndexSize) * m_uIndexCount;
    void* data = nullptr;
    if (m_pBuffer->Lock(0, 0, &data, 0) == TA_GPU_OK && data)
    {
        delete[] m_pSavedContents;
        m_pSavedContents = new uint8_t[bytes];
        memcpy(m_pSavedContents, data, bytes);
        m_pBuffer->Unlock();
    }
    Release();
}

void CTaDriverIndexBuffer::OnDeviceReset()
{
    if (m_uUsageFlags & TA_DRIVER_BUFFER_MANAGED)
        return;
    // Initialize deletes m_pSavedContents before it reads its data argument; detaching the copy
    // first keeps the bytes alive until they are in the new buffer.
    uint8_t* saved = m_pSavedContents;
    m_pSavedContents = nullptr;
    if (!Initialize(m_uIndexSize, m_uIndexCount, m_uUsageFlags, nullptr, saved))
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "Unable to Restore Index buffer 0x%08" PRIxPTR
              " (index count = %d)\n", reinterpret_cast<uintptr_t>(this), int(m_uIndexCount));
    delete[] saved;
}

CTaDriverIndexBuffer* CTaDriverIndexBufferManager::CreateIndexBuffer(unsigned indexSize, unsigned indexCount,
                                                                     unsigned usageFlags, const char* name,
                                                                     const void* initialData)
{
    CTaDriverIndexBuffer* buffer = new CTaDriverIndexBuffer();
    buffer->Initialize(indexSize, indexCount, usageFlags, name, initialData);
    m_IndexBuffers.Add(buffer);
    return buffer;
}
