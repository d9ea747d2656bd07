/*
 * Creates, fills and restores vertex buffers, and builds on them a dynamic buffer meant to be
 * rewritten whole. The manager creates and lists each driver buffer; a default-pool one carries
 * its contents over a device loss in m_pSavedContents, which OnDeviceLost fills and OnDeviceReset
 * hands back to Initialize. The dynamic buffer owns one such driver buffer, gets it from the
 * manager and returns it there, so it takes part in the same loss and reset steps. Its Create must
 * run before Lock can return memory or Upload can copy anything.
 */
#include "render/TaDriverVertexBuffer.h"

#include <cinttypes>
#include <cstring>

#include "core/TaLog.h"
#include "render/TaDisplayDriver.h"

// ---------------------------------------------------------------------------
// CTaDriverVertexBuffer

CTaDriverVertexBuffer::~CTaDriverVertexBuffer()
{
    Release();
    delete[] m_pSavedContents;
}

bool CTaDriverVertexBuffer::Initialize(int vertexSize, int vertexCount, unsigned usageFlags,
                                       unsigned vertexFormatFlags, const char* name, const void* data)
{
    (void)name;
    m_iVertexSize = vertexSize;
    m_iVertexCount = vertexCount;
    m_uUsageFlags = usageFlags;
    m_uVertexFormatFlags = vertexFormatFlags;
    m_iStride = vertexSize;
    delete[] m_pSavedContents;
    m_pSavedContents = nullptr;
    uint32_t usage = 0, pool = 0;
    TaDriverBufferUsage(usageFlags, usage, pool);
    m_uFVF = TaDriverVertexFormat(vertexFormatFlags);
    // Drops the device buffer of an earlier call, since the creation below writes a new pointer
    // over m_pBuffer.
    Release();
    ITaGpuDevice* device = CTaDisplayDriver::GetInstance()->GetDevice();
    // Signed sizes are checked before the casts below, where a count of -1 would turn into
    // 4294967295.
    if (!device || vertexSize <= 0 || vertexCount <= 0)
        return false;
    const uint32_t bytes = uint32_t(vertexSize) * uint32_t(vertexCount);
    if (device->CreateVertexBuffer(bytes, usage, m_uFVF, pool, &m_pBuffer) != TA_GPU_OK)
    {
        m_pBuffer = nullptr;
        return false;
    }
    if (data)
    {
        void* target = nullptr;
        if (m_pBuffer->Lock(0, 0, &target, 0) == TA_GPU_OK && target)
        {
            memcpy(target, data, bytes);
            m_pBuffer->Unlock();
        }
    }
    return true;
}

void CTaDriverVertexBuffer::Release()
{
    if (m_pBuffer)
    {
        m_pBuffer->Release();
        m_pBuffer = nullptr;
    }
}

void* CTaDriverVertexBuffer::Lock(unsigned flags, unsigned)
{
    if (!m_pBuffer)
        return nullptr;
    void* data = nullptr;
    if (m_pBuffer->Lock(0, 0, &data, (flags & 1) ? uint32_t(TA_GPU_LOCK_DISCARD) : 0u) != TA_GPU_OK)
        return nullptr;
    return data;
}

void CTaDriverVertexBuffer::Unlock()
{
    if (m_pBuffer)
        m_pBuffer->Unlock();
}

void CTaDriverVertexBuffer::OnDeviceLost()
{
    // A buffer already without its device buffer keeps whatever copy an earlier loss saved, so two
    // losses in a row do not lose the contents.
    if ((m_uUsageFlags & TA_DRIVER_BUFFER_MANAGED) || !m_pBuffer)
        return;
    const size_t bytes = size_t(m_iVertexSize) * size_t(m_iVertexCount);
    void* data = nullptr;
    if (m_pBuffer->Lock(0, 0, &data, 0) == TA_GPU_OK && data)
    {
        delete[] m_pSavedContents;
        m_pSavedContents = new uint8_t[bytes];
        memcpy(m_pSavedContents, data, bytes);
        m_pBuffer->Unlock();
    }
    // Runs even when the lock failed: the default-pool buffer has to go before the device can be
    // reset. Without a saved copy, the reset creates the buffer unfilled.
    Release();
}

void CTaDriverVertexBuffer::OnDeviceReset()
{
    if (m_uUsageFlags & TA_DRIVER_BUFFER_MANAGED)
        return;
    uint8_t* saved = m_pSavedContents;
    m_pSavedContents = nullptr;  // Initialize frees what it finds there
    if (!Initialize(m_iVertexSize, m_iVertexCount, m_uUsageFlags, m_uVertexFormatFlags, nullptr, saved))
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "Unable to Restore vertex buffer 0x%08" PRIxPTR
              " (vertex count = %d)\n", reinterpret_cast<uintptr_t>(this), m_iVertexCount);
    // Freed whether or not the restore worked; after a failure the description remains but the
    // contents are gone.
    delete[] saved;
}

// ---------------------------------------------------------------------------
// CTaDriverVertexBufferManager

CTaDriverVertexBuffer* CTaDriverVertexBufferManager::CreateVertexBuffer(int vertexSize, int vertexCount,
                                                                        unsigned usageFlags,
                                                                        unsigned vertexFormatFlags, const char* name,
                                                                        const void* initialData)
{
    CTaDriverVertexBuffer* buffer = new CTaDriverVertexBuffer();
    // The result is not checked: a refused buffer stays listed with its description, and
    // OnDeviceReset tries to create it again if it is not managed.
    buffer->Initialize(vertexSize, vertexCount, usageFlags, vertexFormatFlags, name, initialData);
    m_VertexBuffers.Add(buffer);
    return buffer;
}

// ---------------------------------------------------------------------------
// CTaDynamicVertexBuffer

CTaDynamicVertexBuffer::~CTaDynamicVertexBuffer() { Release(); }

void CTaDynamicVertexBuffer::Create(int vertexCount, int vertexSize, const char* name)
{
    // Hands the previous buffer back first; overwriting the pointer would leave that buffer in the
    // manager's list with no owner.
    Release();
    // The manager takes size before count, the reverse of this method. Format flags of 0 give a
    // vertex format of 0, so drawing needs a vertex declaration.
    m_pBuffer = CTaDriverVertexBufferManager::GetInstance()->CreateVertexBuffer(
        vertexSize, vertexCount, TA_DRIVER_BUFFER_DYNAMIC | TA_DRIVER_BUFFER_WRITEONLY, 0, name, nullptr);
    m_iVertexSize = vertexSize;
    m_iByteSize = vertexCount * vertexSize;
    m_bLocked = false;
}

void* CTaDynamicVertexBuffer::Lock(unsigned)
{
    m_bLocked = true;
    // Bit 0 asks for a discard, so the old contents are undefined afterwards and the caller must
    // write every byte it will draw.
    return m_pBuffer ? m_pBuffer->Lock(1) : nullptr;
}

void CTaDynamicVertexBuffer::Unlock()
{
    m_bLocked = false;
    if (m_pBuffer)
        m_pBuffer->Unlock();
}

void CTaDynamicVertexBuffer::Upload(const void* data, int byteCount)
{
    if (!m_pBuffer)
        return;
    int bytes = byteCount;
    // With 100 vertices of 16 bytes the buffer holds 1600 bytes; an upload of 2000 logs an error
    // and copies the first 1600.
    if (bytes > m_iByteSize)
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0,
              "Dynamic vertex buffer: %d bytes uploaded into a buffer of %d, only %d copied", byteCount,
              m_iByteSize, m_iByteSize);
        bytes = m_iByteSize;
    }
    // The discard covers the whole buffer, so after a shorter upload the bytes beyond it are
    // undefined, not those of the previous upload.
    void* target = m_pBuffer->Lock(1);
    if (target && data && bytes > 0)
        memcpy(target, data, size_t(bytes));
    m_pBuffer->Unlock();
}

int CTaDynamicVertexBuffer::GetMemoryUsage() const
{
    return m_pBuffer ? m_pBuffer->GetVertexCount() * m_pBuffer->GetVertexSize() : 0;
}

void CTaDynamicVertexBuffer::Release()
{
    // The manager nulls m_pBuffer through the reference, so Release may run again, from Create or
    // the destructor, without destroying twice.
    if (m_pBuffer)
        CTaDriverVertexBufferManager::GetInstance()->DestroyVertexBuffer(m_pBuffer);
    m_iVertexSize = 0;
    m_iByteSize = 0;
}
