// Base textures: the device side of texture resources, loaded from an image
// file (DDS, KTX or TGA, kept whole with its mip chain in the managed pool)
// or from raw 32-bit ARGB pixels, and their manager.
//
// Textures loaded from files live in the managed pool and need nothing on a
// device loss. Textures made from pixels live in the default pool, which the
// device refuses to reset while they exist: they keep a copy of their pixels
// (width × height × 4 bytes of system memory), let their device texture go
// on loss and make it again from the copy on reset.
#pragma once

#include <cstdint>
#include <vector>

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "platform/gpu/TaGpuDevice.h"
#include "render/TaDeviceResourceList.h"

class CTaFileHandle;
class CTaBaseTextureManager;

class CTaBaseTexture
{
    friend class CTaBaseTextureManager;
    friend class TTaDeviceResourceList<CTaBaseTexture>;

public:
    enum EType : int32_t
    {
        e_type_none = 0,
        e_type_2d = 1,
        e_type_volume = 2,
        e_type_cube = 3,
    };

    virtual ~CTaBaseTexture();
    // Nothing for file textures; a texture made from pixels lets its device
    // texture go (loss) and makes it again from its pixels (reset).
    virtual void OnDeviceLost();
    virtual void OnDeviceReset();

    int GetWidth() const { return m_iWidth; }
    int GetHeight() const { return m_iHeight; }
    int GetDepth() const { return m_iDepth; }
    int GetMipMapCount() const { return m_iMipMapCount; }
    ITaGpuTexture* GetTextureRef() { return m_pTexture; }
    EType GetType() { return m_eType; }
    // Adds the texture's bytes to `videoBytes`; `systemBytes` is not touched.
    void GetResourceMemoryUsage(int& systemBytes, int& videoBytes) const;
    // Binds the texture to pixel sampler `stage`.
    void Use(int stage);
    // Whether the texel at column trunc(u × width), row trunc((1 − v) × height)
    // of level 0 has a non-zero alpha (v grows upward). Block-compressed
    // texels are decoded; formats without alpha are opaque. False for a
    // texel outside the texture or a texture that cannot be read.
    bool CheckAlpha(float u, float v);

protected:
    CTaBaseTexture() = default;
    bool LoadResourceFromFileHandle(CTaFileHandle* file);
    // `pixels`: width × height 32-bit ARGB values, rows without gaps.
    bool LoadResourceFromMemory(unsigned width, unsigned height, const void* pixels);
    // Releases the device texture and sets the memory size to 0.
    void Release();

private:
    bool CreateFromPixels();
    void ReadDescription();

    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
    int32_t m_iDepth = 0;
    int32_t m_iMipMapCount = 0;
    ITaGpuTexture* m_pTexture = nullptr;
    EType m_eType = e_type_none;
    uint32_t m_uMemorySize = 0;
    // Textures made from pixels: the pixels, for making the texture again
    // after a device reset; empty for file textures.
    std::vector<uint8_t> m_Pixels;
    uint32_t m_uPixelWidth = 0, m_uPixelHeight = 0;
};

class CTaBaseTextureManager : public CTaSingleton<CTaBaseTextureManager>
{
    friend class CTaSingleton<CTaBaseTextureManager>;

public:
    virtual ~CTaBaseTextureManager() = default;
    void Initialize() {}
    void Release() {}

    // Makes and lists a texture; null (nothing listed) when it cannot be
    // read, decoded or made.
    CTaBaseTexture* CreateBaseTexture(CTaFileHandle* file);
    CTaBaseTexture* CreateBaseTexture(unsigned width, unsigned height, const void* pixels);
    // Unlists (order kept), releases and deletes; nulls the caller's pointer.
    void DestroyBaseTexture(CTaBaseTexture*& texture) { m_Textures.Destroy(texture); }

    void OnDeviceLost() { m_Textures.OnDeviceLost(); }
    void OnDeviceReset() { m_Textures.OnDeviceReset(); }

    int GetCount() const { return m_Textures.GetCount(); }
    CTaBaseTexture* GetTexture(int index) const { return m_Textures[index]; }

private:
    CTaBaseTextureManager() = default;
    TTaDeviceResourceList<CTaBaseTexture> m_Textures;
};
