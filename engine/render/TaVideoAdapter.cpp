#include "render/TaVideoAdapter.h"

#include <cstdio>

CTaVideoAdapter::CTaVideoAdapter(unsigned adapterNumber, const STaGpuCaps& caps,
                                 const STaGpuAdapterIdentifier& identifier, const STaGpuDisplayMode& desktopMode)
    : m_AdapterNumber(adapterNumber), m_Caps(caps), m_Identifier(identifier), m_DesktopMode(desktopMode)
{
}

void CTaVideoAdapter::Initialize(ITaGpuSystem* system)
{
    if (!system)
        return;
    const uint32_t count = system->GetAdapterModeCount(m_AdapterNumber, TA_GPU_FMT_X8R8G8B8);
    if (count < 1)
        return;
    for (uint32_t index = 0; index < count; ++index)
    {
        STaGpuDisplayMode found = {};
        if (!TaGpuSucceeded(system->EnumAdapterModes(m_AdapterNumber, TA_GPU_FMT_X8R8G8B8, index, &found)))
            continue;
        if (found.Width < 640 && found.Height < 480)
            continue;
        const CTaVideoMode mode(found);
        bool merged = false;
        for (CTaVideoMode& listed : m_VideoModes)
            if (listed.GetWidth() == mode.GetWidth() && listed.GetHeight() == mode.GetHeight() &&
                listed.GetBPP() == mode.GetBPP())
            {
                if (mode.GetRefreshRate() > listed.GetRefreshRate())
                    listed.SetRefreshRate(mode.GetRefreshRate());
                merged = true;
                break;
            }
        if (!merged)
            m_VideoModes.Add(mode);
    }
}

void CTaVideoAdapter::Release() { m_VideoModes.Deallocate(); }

const CTaVideoMode* CTaVideoAdapter::FindVideoMode(const TTaString<char>& description) const
{
    for (const CTaVideoMode& mode : m_VideoModes)
        if (mode.GetDescription() == description)
            return &mode;
    return nullptr;
}

TTaString<char> CTaVideoAdapter::GetD3D9DriverName() const
{
    // The record's texts are fixed-size fields: never read past them.
    return TTaString<char>(m_Identifier.Driver, sizeof(m_Identifier.Driver));
}

TTaString<char> CTaVideoAdapter::GetD3D9DriverDescription() const
{
    char text[1024];
    snprintf(text, sizeof(text), "Monitor-%d-%.*s", int(m_AdapterNumber), int(sizeof(m_Identifier.Description)),
             m_Identifier.Description);
    return TTaString<char>(text);
}
