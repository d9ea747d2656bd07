// CTaSurface: a counted reference to one device surface (a render target, a
// depth-stencil surface, a texture level or the back buffer) together with
// its size, and the engine's pixel formats of render targets.
//
// The wrapper holds exactly one reference on its surface. Its destructor
// gives nothing back: the owner calls Release (or wraps another surface)
// before the wrapper goes, as render textures and the display driver do.
// No virtual operations; 16 bytes plus the pointer.
#pragma once

#include <cstdint>

#include "platform/gpu/TaGpuDevice.h"

// The engine's pixel formats of render targets and dynamic textures. Several
// values share one device format: the value names the target's use.
enum ESurfacePixelFormat : int32_t
{
    e_surface_pixel_format_argb8 = 0,           // A8R8G8B8
    e_surface_pixel_format_xrgb8 = 1,           // X8R8G8B8
    e_surface_pixel_format_argb16f = 2,         // A16B16G16R16F
    e_surface_pixel_format_argb32f = 3,         // A32B32G32R32F
    e_surface_pixel_format_argb8_b = 4,         // A8R8G8B8
    e_surface_pixel_format_argb16f_b = 5,       // A16B16G16R16F
    e_surface_pixel_format_r32f = 6,            // R32F
    e_surface_pixel_format_r16f = 7,            // R16F
    e_surface_pixel_format_argb8_c = 8,         // A8R8G8B8
    e_surface_pixel_format_depth24s8 = 9,       // D24S8
    e_surface_pixel_format_depth24s8_b = 10,    // D24S8
    e_surface_pixel_format_unset = 11,          // no format recorded
};

enum ESurfaceMSAA : int32_t
{
    e_surface_msaa_none = 0,
    e_surface_msaa_2x = 1,
    e_surface_msaa_4x = 2,
};

class CTaSurface
{
public:
    CTaSurface() = default;

    // Wraps `surface`, taking a reference of its own and reading its size;
    // the surface held before is released. Nothing happens when `surface` is
    // the one held already; null leaves the wrapper empty (size kept).
    void InitializeFrom(ITaGpuSurface* surface);
    // Gives the reference back; the size stays.
    void Release();

    int GetWidth() const { return m_iWidth; }
    int GetHeight() const { return m_iHeight; }
    ITaGpuSurface* GetD3DSurface() const { return m_pSurface; }

    // The device format, the bytes per pixel the render-target log lines
    // count, and the device's multisample type of an engine value. Values
    // outside the tables give TA_GPU_FMT_UNKNOWN, 0 and no multisampling.
    static uint32_t MapFormat(ESurfacePixelFormat format);
    static int MapPixelSize(ESurfacePixelFormat format);
    static uint32_t MapMSAA(ESurfaceMSAA msaa);

private:
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
    ITaGpuSurface* m_pSurface = nullptr;
};
