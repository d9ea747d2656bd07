/*
 * Makes, binds, clears and drops the GPU surfaces behind a render texture's five targets. Each way
 * of filling a target ends in InitializeFrom on its wrapper in m_Surfaces, and Begin and
 * GetSurface ask only whether that wrapper holds a surface, not how it came there. CreateTarget
 * and CreateTexture also write a creation record, which Release leaves standing and OnDeviceReset
 * replays. Drawing into the targets goes between Begin and End, while Clear binds the target it
 * clears by itself.
 */
#include "render/TaRenderTexture.h"

#include "core/TaLog.h"
#include "render/TaDisplayDriver.h"

namespace
{

// The category of the render-target size lines.
constexpr uint32_t kRenderTargetLogType = 0x10000;

void LogTarget(int width, int height, ESurfacePixelFormat format)
{
    // The figure is width x pixel size x height: 1280 x 720 at 4 bytes per pixel logs 3686400. The
    // sample count is not passed in, so a multisampled target logs the same number.
    const int pixelSize = CTaSurface::MapPixelSize(format);
    TaLog(TA_LOG_INFO, kRenderTargetLogType, 0, "[RT] %4d x %4d x %4d = %8d", width, height, pixelSize,
          width * pixelSize * height);
}

}  // namespace

CTaRenderTexture::~CTaRenderTexture() { Release(); }

void CTaRenderTexture::CreateTarget(ETarget target, int width, int height, ESurfacePixelFormat format,
                                    ESurfaceMSAA msaa)
{
    // A target out of range returns before the log and the record, so nothing changes.
    if (target < 0 || target >= e_target_count)
        return;
    ITaGpuDevice* device = CTaDisplayDriver::GetInstance()->GetDevice();
    ITaGpuSurface* surface = nullptr;
    // Without a device, or with a size of zero or less, no create call is made and surface stays
    // null; the steps below still run, so the wrapper is given null and the request is recorded.
    if (device && width > 0 && height > 0)
    {
        TaGpuResult result =
            target == e_target_depth_stencil
                ? device->CreateDepthStencilSurface(uint32_t(width), uint32_t(height), CTaSurface::MapFormat(format),
                                                    CTaSurface::MapMSAA(msaa), 0, false, &surface)
                : device->CreateRenderTarget(uint32_t(width), uint32_t(height), CTaSurface::MapFormat(format),
                                             CTaSurface::MapMSAA(msaa), 0, false, &surface);
        if (result != TA_GPU_OK)
            surface = nullptr;
    }
    LogTarget(width, height, format);
    m_Surfaces[target].InitializeFrom(surface);
    if (surface)
        surface->Release();  // the wrapper holds its own reference
    // Stored whether or not the creation worked, so a target that failed is tried again at the
    // next reset. A width of 0 makes the reset walk pass the target by.
    m_SurfaceData[target] = SSurfaceCreationData{width, height, format, msaa};
}

void CTaRenderTexture::CreateTexture(ETarget target, int width, int height, ESurfacePixelFormat format)
{
    if (target < 0 || target >= e_target_count)
        return;
    ITaGpuDevice* device = CTaDisplayDriver::GetInstance()->GetDevice();
    // The pointer is nulled at once because the create call below may be skipped; IsUsingTexture
    // would otherwise go on reporting a texture already released.
    if (m_pTextures[target])
    {
        m_pTextures[target]->Release();
        m_pTextures[target] = nullptr;
    }
    if (device && width > 0 && height > 0 &&
        device->CreateTexture(uint32_t(width), uint32_t(height), 1, TA_GPU_USAGE_RENDERTARGET,
                              CTaSurface::MapFormat(format), TA_GPU_POOL_DEFAULT, &m_pTextures[target]) != TA_GPU_OK)
        m_pTextures[target] = nullptr;
    ITaGpuSurface* level = nullptr;
    // The texture itself stays in m_pTextures for sampling, while its level 0 goes into the
    // wrapper so that Begin can bind it like a plain surface.
    if (m_pTextures[target] && m_pTextures[target]->GetSurfaceLevel(0, &level) != TA_GPU_OK)
        level = nullptr;
    m_Surfaces[target].InitializeFrom(level);
    // GetSurfaceLevel hands out a counted reference; it is given back once the wrapper has its
    // own.
    if (level)
        level->Release();
    m_TextureData[target] = STextureCreationData{width, height, format};
    LogTarget(width, height, format);
}

void CTaRenderTexture::CreateFrom(CTaSurface* colour, CTaSurface* depthStencil)
{
    m_Surfaces[e_target_color0].InitializeFrom(colour ? colour->GetD3DSurface() : nullptr);
    m_Surfaces[e_target_depth_stencil].InitializeFrom(depthStencil ? depthStencil->GetD3DSurface() : nullptr);
}

void CTaRenderTexture::ShareTarget(ETarget target, const CTaRenderTexture& other)
{
    if (target >= 0 && target < e_target_count)
        m_Surfaces[target].InitializeFrom(other.m_Surfaces[target].GetD3DSurface());
}

void CTaRenderTexture::Begin()
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    for (int target = e_target_color0; target <= e_target_color3; ++target)
        if (m_Surfaces[target].GetD3DSurface())
            driver->SetRenderTarget(target, &m_Surfaces[target]);
    if (m_Surfaces[e_target_depth_stencil].GetD3DSurface())
        driver->SetDepthStencilTarget(&m_Surfaces[e_target_depth_stencil]);
}

void CTaRenderTexture::End()
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    // Slot 0 keeps the colour target Begin put there, so the next pass has to bind its own.
    for (int target = e_target_color1; target <= e_target_color3; ++target)
        driver->SetRenderTarget(target, nullptr);
    driver->SetDepthStencilTarget(nullptr);
}

void CTaRenderTexture::Clear(ETarget target, const CTaRGBA<float>& colour)
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    ITaGpuDevice* device = driver->GetDevice();
    if (!device || target < 0 || target >= e_target_count)
        return;
    if (target == e_target_depth_stencil)
    {
        driver->SetDepthStencilTarget(&m_Surfaces[target]);
        // Red 1.0 and green 0.5 clear depth to 1.0 and stencil to 127, as 127.5 is cut down. Blue
        // and alpha are not read.
        device->Clear(0, nullptr, TA_GPU_CLEAR_ZBUFFER | TA_GPU_CLEAR_STENCIL, 0, colour.r,
                      uint32_t(int32_t(colour.g * 255.0f)));
        return;
    }
    // The device clears what is bound, so the target is bound first; it stays bound afterwards.
    driver->SetRenderTarget(target, &m_Surfaces[target]);
    device->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, TaDisplayPackARGB(colour), 1.0f, 0);
}

CTaSurface* CTaRenderTexture::GetSurface(ETarget target)
{
    return target >= 0 && target < e_target_count && m_Surfaces[target].GetD3DSurface() ? &m_Surfaces[target]
                                                                                          : nullptr;
}

CTaSurface* CTaRenderTexture::GetSurface()
{
    // Colour targets come first: the depth-stencil surface is returned only when targets 0 to 3
    // are all empty.
    for (CTaSurface& surface : m_Surfaces)
        if (surface.GetD3DSurface())
            return &surface;
    return nullptr;
}

ITaGpuSurface* CTaRenderTexture::GetD3DSurface(ETarget target)
{
    CTaSurface* surface = GetSurface(target);
    return surface ? surface->GetD3DSurface() : nullptr;
}

ITaGpuSurface* CTaRenderTexture::GetD3DSurface()
{
    CTaSurface* surface = GetSurface();
    return surface ? surface->GetD3DSurface() : nullptr;
}

ITaGpuTexture* CTaRenderTexture::GetTextureRef()
{
    for (ITaGpuTexture* texture : m_pTextures)
        if (texture)
            return texture;
    return nullptr;
}

void CTaRenderTexture::Release()
{
    for (CTaSurface& surface : m_Surfaces)
        surface.Release();
    // The pointers are nulled so that a second call, such as the destructor's after OnDeviceLost,
    // does not release a texture twice.
    for (ITaGpuTexture*& texture : m_pTextures)
        if (texture)
        {
            texture->Release();
            texture = nullptr;
        }
}

void CTaRenderTexture::OnDeviceLost() { Release(); }

void CTaRenderTexture::OnDeviceReset()
{
    for (int target = 0; target < e_target_count; ++target)
    {
        const ETarget which = ETarget(target);
        // The sizes and formats are passed by value, so the call can rewrite the very record it
        // was started from.
        if (m_SurfaceData[target].Width != 0)
            CreateTarget(which, m_SurfaceData[target].Width, m_SurfaceData[target].Height,
                         m_SurfaceData[target].Format, m_SurfaceData[target].MultiSample);
        if (m_TextureData[target].Width != 0)
            CreateTexture(which, m_TextureData[target].Width, m_TextureData[target].Height,
                          m_TextureData[target].Format);
    }
}

CTaRenderTexture* CTaRenderTextureManager::CreateRenderTexture()
{
    CTaRenderTexture* texture = new CTaRenderTexture();
    // The list keeps the texture for the device-loss walks; give it back through
    // DestroyRenderTexture rather than deleting it, or the list would hold a dead pointer.
    m_RenderTextures.Add(texture);
    return texture;
}
