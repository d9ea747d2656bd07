// Vertex buffers on the device, the manager that lists them, and the dynamic
// vertex buffer refilled whole every frame.
//
// Every buffer is made and destroyed through CTaDriverVertexBufferManager,
// whose list the display driver walks on a device loss: a default-pool
// buffer copies its bytes to the heap and lets its device buffer go, and gets
// a new one filled with the same bytes after the reset. Managed-pool buffers
// are left alone. A buffer costs its device memory plus, between loss and
// reset, one heap copy of its bytes. Main thread only.
#pragma once

#include <cstdint>

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "platform/gpu/TaGpuDevice.h"
#include "render/TaDriverBuffer.h"
#include "render/TaDeviceResourceList.h"

class CTaDriverVertexBufferManager;

class CTaDriverVertexBuffer
{
    friend class CTaDriverVertexBufferManager;
    friend class TTaDeviceResourceList<CTaDriverVertexBuffer>;

public:
    virtual ~CTaDriverVertexBuffer();
    virtual void OnDeviceLost();
    virtual void OnDeviceReset();

    // Locks the whole buffer, discarding its contents when bit 0 of `flags`
    // is set; null without a device buffer. The second argument is unused.
    void* Lock(unsigned flags, unsigned unused = 0);
    void Unlock();

    int GetVertexSize() const { return m_iVertexSize; }
    int GetVertexCount() const { return m_iVertexCount; }
    int GetStride() const { return m_iStride; }
    void SetStride(int stride) { m_iStride = stride; }
    unsigned long GetFVF() const { return m_uFVF; }
    unsigned GetUsageFlags() const { return m_uUsageFlags; }
    unsigned GetVertexFormatFlags() const { return m_uVertexFormatFlags; }
    ITaGpuVertexBuffer* GetDrivenObj() const { return m_pBuffer; }

    // Bytes on the device (count × size) and in system memory (none).
    int GetVideoMemoryUsage() const { return m_iVertexCount * m_iVertexSize; }
    int GetMemoryUsage() const { return 0; }

protected:
    CTaDriverVertexBuffer() = default;
    // Stores the description and creates the device buffer, filled with
    // `data` when given; false when the device refused the buffer.
    bool Initialize(int vertexSize, int vertexCount, unsigned usageFlags, unsigned vertexFormatFlags,
                    const char* name, const void* data);
    void Release();

private:
    int32_t m_iVertexSize = 0;
    int32_t m_iVertexCount = 0;
    uint32_t m_uUsageFlags = 0;
    uint32_t m_uVertexFormatFlags = 0;
    int32_t m_iStride = 0;
    uint8_t* m_pSavedContents = nullptr;  // heap copy between loss and reset
    uint32_t m_uFVF = 0;
    ITaGpuVertexBuffer* m_pBuffer = nullptr;
};

class CTaDriverVertexBufferManager : public CTaSingleton<CTaDriverVertexBufferManager>
{
    friend class CTaSingleton<CTaDriverVertexBufferManager>;

public:
    virtual ~CTaDriverVertexBufferManager() = default;
    void Initialize() {}
    void Release() {}

    // Makes a buffer of vertexCount × vertexSize bytes and lists it; the
    // buffer is listed and returned even when the device refused it (its
    // device buffer is then null). `name` labels the call and is not kept.
    CTaDriverVertexBuffer* CreateVertexBuffer(int vertexSize, int vertexCount, unsigned usageFlags,
                                              unsigned vertexFormatFlags, const char* name, const void* initialData);
    // Unlists (keeping the others' order), releases and deletes the buffer
    // and nulls the caller's pointer; nothing for null.
    void DestroyVertexBuffer(CTaDriverVertexBuffer*& buffer) { m_VertexBuffers.Destroy(buffer); }

    void OnDeviceLost() { m_VertexBuffers.OnDeviceLost(); }
    void OnDeviceReset() { m_VertexBuffers.OnDeviceReset(); }

    int GetCount() const { return m_VertexBuffers.GetCount(); }
    CTaDriverVertexBuffer* GetBuffer(int index) const { return m_VertexBuffers[index]; }

private:
    CTaDriverVertexBufferManager() = default;
    TTaDeviceResourceList<CTaDriverVertexBuffer> m_VertexBuffers;
};

// A buffer of dynamic, write-only default-pool memory that its owner refills
// whole (with a discard lock) every frame.
class CTaDynamicVertexBuffer
{
public:
    CTaDynamicVertexBuffer() = default;
    CTaDynamicVertexBuffer(const CTaDynamicVertexBuffer&) = delete;
    CTaDynamicVertexBuffer& operator=(const CTaDynamicVertexBuffer&) = delete;
    virtual ~CTaDynamicVertexBuffer();

    // Destroys any buffer held, then makes one of vertexCount × vertexSize bytes.
    void Create(int vertexCount, int vertexSize, const char* name);
    // Locks the whole buffer with discard; the argument is unused.
    void* Lock(unsigned unused = 0);
    void Unlock();
    // Copies `byteCount` bytes to the start of the buffer through a discard
    // lock. Bytes past the buffer's size are not copied: the copy stops at
    // the end and an error is logged.
    void Upload(const void* data, int byteCount);
    CTaDriverVertexBuffer* GetCurrentVB() { return m_pBuffer; }
    bool IsLocked() const { return m_bLocked; }
    int GetByteSize() const { return m_iByteSize; }
    // Vertex count × vertex size of the buffer, 0 without one.
    int GetMemoryUsage() const;
    // Destroys the buffer through the manager; sizes go back to 0.
    void Release();

private:
    bool m_bLocked = false;
    CTaDriverVertexBuffer* m_pBuffer = nullptr;
    int32_t m_iCurrentBuffer = 0;  // always 0: one buffer
    int32_t m_iVertexSize = 0;
    int32_t m_iByteSize = 0;
};
