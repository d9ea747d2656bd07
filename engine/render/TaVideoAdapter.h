// CTaVideoAdapter: one display adapter as the GPU system describes it (its
// ordinal, capabilities, identifier and desktop mode) and the display modes
// it lists. Informational: the engine always creates its device on adapter
// 0, but hosts and games can show or look up these lists by their texts.
//
// Holds about 1.2 KB of records and the mode array, which allocates on the
// first listed mode.
#pragma once

#include <cstdint>

#include "core/TaArray.h"
#include "core/TaString.h"
#include "platform/gpu/TaGpuDevice.h"
#include "render/TaVideoMode.h"

class CTaVideoAdapter
{
public:
    CTaVideoAdapter() = default;  // no modes, adapter number 0, records zeroed
    CTaVideoAdapter(const CTaVideoAdapter& other) = default;
    // Copies the three records; starts with no modes.
    CTaVideoAdapter(unsigned adapterNumber, const STaGpuCaps& caps, const STaGpuAdapterIdentifier& identifier,
                    const STaGpuDisplayMode& desktopMode);
    CTaVideoAdapter& operator=(const CTaVideoAdapter& other) = default;
    virtual ~CTaVideoAdapter() = default;

    // Lists the adapter's X8R8G8B8 modes: modes both narrower than 640 and
    // lower than 480 pixels are left out, and modes of one size and depth
    // become one entry with the highest refresh rate offered.
    void Initialize(ITaGpuSystem* system);
    // Empties the mode list.
    void Release();

    int GetVideoModeCount() const { return m_VideoModes.GetCount(); }
    // No bounds check: the index must be below the count.
    const CTaVideoMode& GetVideoMode(int index) const { return m_VideoModes[index]; }
    // The first mode whose description equals the text (case-sensitive), or null.
    const CTaVideoMode* FindVideoMode(const TTaString<char>& description) const;

    unsigned GetD3D9AdapterNumber() const { return m_AdapterNumber; }
    const STaGpuCaps& GetD3D9DeviceCaps() const { return m_Caps; }
    const STaGpuAdapterIdentifier& GetD3D9AdapterIdentifier() const { return m_Identifier; }
    const STaGpuDisplayMode& GetD3D9DesktopMode() const { return m_DesktopMode; }
    // The identifier's driver text.
    TTaString<char> GetD3D9DriverName() const;
    // "Monitor-<adapter number>-<identifier's description>".
    TTaString<char> GetD3D9DriverDescription() const;

private:
    CTaArray<CTaVideoMode> m_VideoModes;
    uint32_t m_AdapterNumber = 0;
    STaGpuCaps m_Caps = {};
    STaGpuAdapterIdentifier m_Identifier = {};
    STaGpuDisplayMode m_DesktopMode = {};
};
