// Index buffers on the device and the manager that lists them: the same
// shape and device-loss rules as the vertex buffers (TaDriverVertexBuffer.h).
// Indices are 16-bit when the index size is 2, 32-bit otherwise.
#pragma once

#include <cstdint>

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "platform/gpu/TaGpuDevice.h"
#include "render/TaDriverBuffer.h"
#include "render/TaDeviceResourceList.h"

class CTaDriverIndexBufferManager;

class CTaDriverIndexBuffer
{
    friend class CTaDriverIndexBufferManager;
    friend class TTaDeviceResourceList<CTaDriverIndexBuffer>;

public:
    virtual ~CTaDriverIndexBuffer();
    virtual void OnDeviceLost();
    virtual void OnDeviceReset();

    // Locks the whole buffer, with discard when bit 0 of `flags` is set; null
    // without a device buffer.
    void* Lock(unsigned flags) const;
    void Unlock() const;

    int GetIndexSize() const { return int(m_uIndexSize); }
    int GetIndexCount() const { return int(m_uIndexCount); }
    unsigned GetUsageFlags() const { return m_uUsageFlags; }
    ITaGpuIndexBuffer* GetDrivenObj() const { return m_pBuffer; }
    int GetVideoMemoryUsage() const { return int(m_uIndexCount * m_uIndexSize); }
    int GetMemoryUsage() const { return 0; }

protected:
    CTaDriverIndexBuffer() = default;
    bool Initialize(unsigned indexSize, unsigned indexCount, unsigned usageFlags, const char* name, const void* data);
    void Release();

private:
    uint32_t m_uIndexSize = 0;
    uint32_t m_uIndexCount = 0;
    uint32_t m_uUsageFlags = 0;
    uint8_t* m_pSavedContents = nullptr;  // heap copy between loss and reset
    ITaGpuIndexBuffer* m_pBuffer = nullptr;
};

class CTaDriverIndexBufferManager : public CTaSingleton<CTaDriverIndexBufferManager>
{
    friend class CTaSingleton<CTaDriverIndexBufferManager>;

public:
    virtual ~CTaDriverIndexBufferManager() = default;
    void Initialize() {}
    void Release() {}

    // Makes and lists a buffer of indexCount × indexSize bytes (listed even
    // when the device refused it).
    CTaDriverIndexBuffer* CreateIndexBuffer(unsigned indexSize, unsigned indexCount, unsigned usageFlags,
                                            const char* name, const void* initialData);
    void DestroyIndexBuffer(CTaDriverIndexBuffer*& buffer) { m_IndexBuffers.Destroy(buffer); }

    void OnDeviceLost() { m_IndexBuffers.OnDeviceLost(); }
    void OnDeviceReset() { m_IndexBuffers.OnDeviceReset(); }

    int GetCount() const { return m_IndexBuffers.GetCount(); }
    CTaDriverIndexBuffer* GetBuffer(int index) const { return m_IndexBuffers[index]; }

private:
    CTaDriverIndexBufferManager() = default;
    TTaDeviceResourceList<CTaDriverIndexBuffer> m_IndexBuffers;
};
