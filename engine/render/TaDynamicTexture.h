// Dynamic textures: one-level default-pool textures that the CPU refills
// (video frames, text), and their manager. The contents do not survive a
// device loss: after the reset the texture is made again empty and its
// owner refills it.
#pragma once

#include <cstdint>

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "platform/gpu/TaGpuDevice.h"
#include "render/TaSurface.h"
#include "render/TaDeviceResourceList.h"

class CTaDynamicTextureManager;

class CTaDynamicTexture
{
    friend class CTaDynamicTextureManager;
    friend class TTaDeviceResourceList<CTaDynamicTexture>;

public:
    virtual ~CTaDynamicTexture();
    virtual void OnDeviceLost();
    virtual void OnDeviceReset();

    // Locks level 0 with discard and returns its first pixel; callers write
    // rows of width × pixel size bytes. Null without a texture.
    void* Lock() const;
    void Unlock() const;
    bool IsLocked() const { return m_bLocked; }
    ITaGpuTexture* GetTexture() const { return m_pTexture; }
    int GetWidth() const { return m_iWidth; }
    int GetHeight() const { return m_iHeight; }
    ESurfacePixelFormat GetPixelFormat() const { return m_ePixelFormat; }
    // Bytes of every level (pitch × height), 0 without a texture.
    int GetMemoryUsage() const;
    void Release();

protected:
    CTaDynamicTexture() = default;
    // Stores the size and format and makes the texture (any held one is
    // released first); a texture the device refuses stays null.
    void Initialize(int width, int height, ESurfacePixelFormat format);

private:
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
    ESurfacePixelFormat m_ePixelFormat = e_surface_pixel_format_argb8;
    mutable bool m_bLocked = false;
    ITaGpuTexture* m_pTexture = nullptr;
    int32_t m_iCurrentTexture = 0;  // always 0: one texture
};

class CTaDynamicTextureManager : public CTaSingleton<CTaDynamicTextureManager>
{
    friend class CTaSingleton<CTaDynamicTextureManager>;

public:
    virtual ~CTaDynamicTextureManager() = default;
    void Initialize() {}
    void Release() {}

    CTaDynamicTexture* CreateDynamicTexture(int width, int height, ESurfacePixelFormat format);
    void DestroyDynamicTexture(CTaDynamicTexture*& texture) { m_Textures.Destroy(texture); }
    void OnDeviceLost() { m_Textures.OnDeviceLost(); }
    void OnDeviceReset() { m_Textures.OnDeviceReset(); }

    int GetCount() const { return m_Textures.GetCount(); }

private:
    CTaDynamicTextureManager() = default;
    TTaDeviceResourceList<CTaDynamicTexture> m_Textures;
};
