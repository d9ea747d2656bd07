// CTaVideoMode: one display mode of an adapter (width, height, refresh rate
// and pixel format, the layout of the GPU layer's display-mode record), as
// the video driver lists them. A plain 24-byte value; allocates nothing.
#pragma once

#include <cstdint>

#include "core/TaString.h"
#include "platform/gpu/TaGpuDevice.h"

class CTaVideoMode
{
public:
    CTaVideoMode() = default;  // all zero
    CTaVideoMode(const CTaVideoMode& other) = default;
    explicit CTaVideoMode(const STaGpuDisplayMode& mode) : m_Mode(mode) {}
    CTaVideoMode& operator=(const CTaVideoMode& other) = default;
    virtual ~CTaVideoMode() = default;

    unsigned GetWidth() const { return m_Mode.Width; }
    unsigned GetHeight() const { return m_Mode.Height; }
    // Hertz; 0 when the display does not tell.
    unsigned GetRefreshRate() const { return m_Mode.RefreshRate; }
    // An ETaGpuFormat value.
    uint32_t GetD3DFormat() const { return m_Mode.Format; }
    STaGpuDisplayMode GetD3DDisplayMode() const { return m_Mode; }
    // 32 for R8G8B8, A8R8G8B8 and X8R8G8B8, 16 for every other format.
    unsigned GetBPP() const;
    // "<width> x <height> x <bits per pixel>", for example "1920 x 1080 x 32".
    TTaString<char> GetDescription() const;

protected:
    friend class CTaVideoAdapter;
    void SetRefreshRate(unsigned refreshRate) { m_Mode.RefreshRate = refreshRate; }

private:
    STaGpuDisplayMode m_Mode = {};
};
