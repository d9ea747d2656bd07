#include "render/TaVideoDriver.h"

#include "platform/gpu/TaGpuDevice.h"
#include "render/TaRenderBackEnd.h"

CTaVideoDriver::~CTaVideoDriver() { Release(); }

void CTaVideoDriver::Initialize()
{
    TTaString<char> reason;
    ITaGpuSystem* system = TaRenderCreateGpuSystem(reason);
    if (!system)
        TaRenderExitWithoutRuntime(reason);
    Initialize(system);
}

void CTaVideoDriver::Initialize(ITaGpuSystem* system)
{
    if (!system)
        TaRenderExitWithoutRuntime("no GPU system was given to the video driver");
    // A second start replaces the first instead of leaking it.
    Release();
    m_pSystem = system;
    const uint32_t count = system->GetAdapterCount();
    for (uint32_t adapter = 0; adapter < count; ++adapter)
    {
        STaGpuAdapterIdentifier identifier = {};
        STaGpuDisplayMode desktop = {};
        STaGpuCaps caps = {};
        system->GetAdapterIdentifier(adapter, 0, &identifier);
        system->GetAdapterDisplayMode(adapter, &desktop);
        system->GetDeviceCaps(adapter, &caps);
        m_VideoAdapters.Add(CTaVideoAdapter(adapter, caps, identifier, desktop));
    }
    for (CTaVideoAdapter& adapter : m_VideoAdapters)
        adapter.Initialize(system);
}

void CTaVideoDriver::Release()
{
    for (CTaVideoAdapter& adapter : m_VideoAdapters)
        adapter.Release();
    m_VideoAdapters.Deallocate();
    delete m_pSystem;
    m_pSystem = nullptr;
}

const CTaVideoAdapter* CTaVideoDriver::FindVideoAdapter(const TTaString<char>& description) const
{
    for (const CTaVideoAdapter& adapter : m_VideoAdapters)
        if (adapter.GetD3D9DriverDescription() == description)
            return &adapter;
    return nullptr;
}
