/*
 * Keeps a reference to one device surface with the size last read from it, and translates the
 * engine's format and multisample values into the device's. InitializeFrom goes through Release,
 * so the old reference is given back before the new one is taken. The Map look-ups are independent
 * of any surface and check their input before they read the format table.
 */
#include "render/TaSurface.h"

namespace
{

struct SFormatRow
{
    uint32_t Format;
    int PixelBytes;
};

// Indexed by ESurfacePixelFormat.
constexpr SFormatRow kFormats[] = {
    {TA_GPU_FMT_A8R8G8B8, 4},      {TA_GPU_FMT_X8R8G8B8, 4}, {TA_GPU_FMT_A16B16G16R16F, 8},
    {TA_GPU_FMT_A32B32G32R32F, 16}, {TA_GPU_FMT_A8R8G8B8, 4}, {TA_GPU_FMT_A16B16G16R16F, 8},
    {TA_GPU_FMT_R32F, 4},           {TA_GPU_FMT_R16F, 2},     {TA_GPU_FMT_A8R8G8B8, 4},
    {TA_GPU_FMT_D24S8, 4},          {TA_GPU_FMT_D24S8, 4},
};
// The rows cover 0 to 10, so e_surface_pixel_format_unset (11) already counts as outside the
// table.
constexpr int kFormatCount = int(sizeof(kFormats) / sizeof(kFormats[0]));

}  // namespace

void CTaSurface::InitializeFrom(ITaGpuSurface* surface)
{
    // Without this exit, Release could drop the last reference to the very surface about to be
    // wrapped.
    if (surface == m_pSurface)
        return;
    Release();
    if (!surface)
        return;
    surface->AddRef();
    m_pSurface = surface;
    STaGpuSurfaceDesc desc = {};
    if (surface->GetDesc(&desc) == TA_GPU_OK)
    {
        m_iWidth = int32_t(desc.Width);
        m_iHeight = int32_t(desc.Height);
    }
}

void CTaSurface::Release()
{
    if (m_pSurface)
    {
        m_pSurface->Release();
        m_pSurface = nullptr;
    }
}

uint32_t CTaSurface::MapFormat(ESurfacePixelFormat format)
{
    return format >= 0 && format < kFormatCount ? kFormats[format].Format : uint32_t(TA_GPU_FMT_UNKNOWN);
}

int CTaSurface::MapPixelSize(ESurfacePixelFormat format)
{
    return format >= 0 && format < kFormatCount ? kFormats[format].PixelBytes : 0;
}

uint32_t CTaSurface::MapMSAA(ESurfaceMSAA msaa)
{
    switch (msaa)
    {
    case e_surface_msaa_2x: return TA_GPU_MULTISAMPLE_2_SAMPLES;
    case e_surface_msaa_4x: return TA_GPU_MULTISAMPLE_4_SAMPLES;
    default: return TA_GPU_MULTISAMPLE_NONE;
    }
}
