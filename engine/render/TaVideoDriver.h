// CTaVideoDriver: the process-wide owner of the GPU system (the role of the
// Direct3D object) and the list of the machine's display adapters with their
// modes. Initialised once at application start, after the display window and
// before the display driver, which creates its device through GetGpuSystem.
//
// Holds the adapters (about 1.2 KB each plus their modes) and the system.
// Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "render/TaVideoAdapter.h"

class ITaGpuSystem;

class CTaVideoDriver : public CTaSingleton<CTaVideoDriver>
{
    friend class CTaSingleton<CTaVideoDriver>;

public:
    CTaVideoDriver(const CTaVideoDriver&) = delete;
    CTaVideoDriver& operator=(const CTaVideoDriver&) = delete;
    virtual ~CTaVideoDriver();

    // Creates the GPU system of the chosen back-end (TaRenderBackEnd.h) and
    // lists its adapters and their modes. A GPU layer with no device to offer
    // ends the process with its message and exit code -1.
    void Initialize();
    // The same with a system the caller made (a scripted recording system,
    // a tool's own); the driver owns it from now on. Null ends the process as
    // above.
    void Initialize(ITaGpuSystem* system);
    // Empties every adapter's modes and the adapter list and frees the system.
    void Release();

    int GetVideoAdapterCount() const { return m_VideoAdapters.GetCount(); }
    // No bounds check: the index must be below the count.
    const CTaVideoAdapter& GetVideoAdapter(int index) const { return m_VideoAdapters[index]; }
    // The first adapter whose GetD3D9DriverDescription equals the text
    // (case-sensitive), or null.
    const CTaVideoAdapter* FindVideoAdapter(const TTaString<char>& description) const;

    // The GPU system the display driver creates its device with; null until
    // Initialize and after Release.
    ITaGpuSystem* GetGpuSystem() const { return m_pSystem; }

private:
    CTaVideoDriver() = default;

    CTaArray<CTaVideoAdapter> m_VideoAdapters;
    ITaGpuSystem* m_pSystem = nullptr;
};
