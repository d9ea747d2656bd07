// Render textures: up to four colour targets and one depth-stencil target
// bound together, each a render-target surface, a render-target texture's
// level 0, or a surface shared with another render texture; and their
// manager.
//
// Each target remembers how it was made (CreateTarget or CreateTexture), so
// that the device-reset walk makes it again at the same size and format;
// targets taken with CreateFrom or ShareTarget are released on loss and left
// to their owner to take again. The contents never survive a loss: owners
// redraw. Main thread only.
#pragma once

#include <cstdint>

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "math/TaColor.h"
#include "platform/gpu/TaGpuDevice.h"
#include "render/TaSurface.h"
#include "render/TaDeviceResourceList.h"

class CTaRenderTextureManager;

class CTaRenderTexture
{
    friend class CTaRenderTextureManager;
    friend class TTaDeviceResourceList<CTaRenderTexture>;

public:
    enum ETarget : int32_t
    {
        e_target_color0 = 0,
        e_target_color1 = 1,
        e_target_color2 = 2,
        e_target_color3 = 3,
        e_target_depth_stencil = 4,
        e_target_count = 5,
    };

    // How a target was made with CreateTarget; width 0: nothing to make again.
    struct SSurfaceCreationData
    {
        int32_t Width = 0;
        int32_t Height = 0;
        ESurfacePixelFormat Format = e_surface_pixel_format_unset;
        ESurfaceMSAA MultiSample = e_surface_msaa_none;
    };
    // How a target was made with CreateTexture; width 0: nothing to make again.
    struct STextureCreationData
    {
        int32_t Width = 0;
        int32_t Height = 0;
        ESurfacePixelFormat Format = e_surface_pixel_format_unset;
    };

    virtual ~CTaRenderTexture();

    // A render-target surface (targets 0 to 3) or a depth-stencil surface
    // (target 4) of that size, format and multisampling; logs its size.
    void CreateTarget(ETarget target, int width, int height, ESurfacePixelFormat format, ESurfaceMSAA msaa);
    // A one-level render-target texture whose level 0 is the target; logs its size.
    void CreateTexture(ETarget target, int width, int height, ESurfacePixelFormat format);
    // Target 0 and target 4 wrap the given surfaces (either may be null);
    // nothing is recorded for the reset walk.
    void CreateFrom(CTaSurface* colour, CTaSurface* depthStencil);
    // The target wraps `other`'s surface of the same target; nothing recorded.
    void ShareTarget(ETarget target, const CTaRenderTexture& other);

    // Binds targets 0 to 3 and the depth-stencil target through the display
    // driver; a target without a surface leaves its slot as it is.
    void Begin();
    void Bind() { Begin(); }
    // Unbinds render targets 1 to 3 and the depth-stencil target.
    void End();
    // Binds the target and clears it: a colour target to the colour packed as
    // ARGB; target 4's depth to the red value and stencil to trunc(green × 255).
    void Clear(ETarget target, const CTaRGBA<float>& colour);

    int GetWidth(ETarget target) const { return m_Surfaces[target].GetWidth(); }
    int GetHeight(ETarget target) const { return m_Surfaces[target].GetHeight(); }
    // The target's wrapper when it holds a surface, else null.
    CTaSurface* GetSurface(ETarget target);
    // The first of targets 0 to 4 that holds a surface, else null.
    CTaSurface* GetSurface();
    ITaGpuSurface* GetD3DSurface(ETarget target);
    ITaGpuSurface* GetD3DSurface();
    bool IsUsingTexture(ETarget target) const { return m_pTextures[target] != nullptr; }
    ITaGpuTexture* GetTextureRef(ETarget target) { return m_pTextures[target]; }
    const ITaGpuTexture* GetTextureRef(ETarget target) const { return m_pTextures[target]; }
    // The first texture of targets 0 to 4, else null.
    ITaGpuTexture* GetTextureRef();

    const SSurfaceCreationData& GetSurfaceCreationData(ETarget target) const { return m_SurfaceData[target]; }
    const STextureCreationData& GetTextureCreationData(ETarget target) const { return m_TextureData[target]; }

protected:
    CTaRenderTexture() = default;
    // Releases the five surfaces and textures; the creation records stay.
    void OnDeviceLost();
    void Release();
    // Makes again every target that has a creation record, in target order.
    void OnDeviceReset();

private:
    SSurfaceCreationData m_SurfaceData[e_target_count];
    STextureCreationData m_TextureData[e_target_count];
    CTaSurface m_Surfaces[e_target_count];
    ITaGpuTexture* m_pTextures[e_target_count] = {};
};

class CTaRenderTextureManager : public CTaSingleton<CTaRenderTextureManager>
{
    friend class CTaSingleton<CTaRenderTextureManager>;

public:
    virtual ~CTaRenderTextureManager() = default;
    void Initialize() {}
    void Release() {}

    // An empty render texture, listed.
    CTaRenderTexture* CreateRenderTexture();
    // Unlists (order kept), releases and deletes; nulls the caller's pointer.
    void DestroyRenderTexture(CTaRenderTexture*& texture) { m_RenderTextures.Destroy(texture); }
    void OnDeviceLost() { m_RenderTextures.OnDeviceLost(); }
    void OnDeviceReset() { m_RenderTextures.OnDeviceReset(); }

    int GetCount() const { return m_RenderTextures.GetCount(); }
    CTaRenderTexture* GetRenderTexture(int index) const { return m_RenderTextures[index]; }

private:
    CTaRenderTextureManager() = default;
    TTaDeviceResourceList<CTaRenderTexture> m_RenderTextures;
};
