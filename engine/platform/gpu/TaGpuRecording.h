// The recording back-end: a device that keeps every resource in memory and
// logs each call as one text line with its arguments ("SetRenderState
// ZENABLE 1", "CreateTexture 64x64 levels=1 usage=0x1 A8R8G8B8 DEFAULT ->
// tex1"). Objects are named by kind and creation number, so a recording is
// the same text on every run. Draws, clears and copies change no pixels: a
// read-back gives the bytes a surface was created or last locked with.
//
// Tools that link the renderer without drawing use it, and tests read the
// log to check the order of calls. Its adapters and modes are scripted.
#pragma once

#include <string>
#include <vector>

#include "platform/gpu/TaGpuDevice.h"

class CTaGpuRecordingSystem : public ITaGpuSystem
{
public:
    // Starts with one adapter, "Recording adapter", whose desktop mode is
    // 1920 × 1080 at 60 Hz (X8R8G8B8) and which lists 640 × 480, 800 × 600,
    // 1024 × 768, 1280 × 720 and 1920 × 1080 at 60 Hz in X8R8G8B8.
    CTaGpuRecordingSystem();

    // Script: forget every adapter, then add adapters and their modes.
    void ClearAdapters();
    // Returns the new adapter's ordinal.
    uint32_t AddAdapter(const char* driver, const char* description, const STaGpuDisplayMode& desktop);
    void AddMode(uint32_t adapter, const STaGpuDisplayMode& mode);
    // A device that CreateDevice refuses, for tests of the failure path.
    void SetCreateDeviceFails(bool fails) { m_CreateFails = fails; }
    // A format that CheckDeviceFormat refuses from now on (or accepts again),
    // for tests of the callers' fall-backs. Every format the device knows is
    // accepted until refused.
    void SetDeviceFormatRefused(uint32_t format, bool refused);

    uint32_t GetAdapterCount() override;
    TaGpuResult GetAdapterIdentifier(uint32_t adapter, uint32_t flags, STaGpuAdapterIdentifier* identifier) override;
    uint32_t GetAdapterModeCount(uint32_t adapter, uint32_t format) override;
    TaGpuResult EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index, STaGpuDisplayMode* mode) override;
    TaGpuResult GetAdapterDisplayMode(uint32_t adapter, STaGpuDisplayMode* mode) override;
    TaGpuResult GetDeviceCaps(uint32_t adapter, STaGpuCaps* caps) override;
    TaGpuResult CheckDeviceFormat(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat, uint32_t usage,
                                  uint32_t resourceType, uint32_t checkFormat) override;
    // The device records from its creation on.
    TaGpuResult CreateDevice(uint32_t adapter, const STaGpuWindow& focus, uint32_t behaviourFlags,
                             STaGpuPresentParameters* parameters, ITaGpuDevice** device) override;

private:
    struct SAdapter
    {
        STaGpuAdapterIdentifier Identifier;
        STaGpuDisplayMode Desktop;
        std::vector<STaGpuDisplayMode> Modes;
    };
    std::vector<SAdapter> m_Adapters;
    bool m_CreateFails = false;
    std::vector<uint32_t> m_RefusedFormats;
};

// The log of a device made by CTaGpuRecordingSystem (empty for any other
// device), and its reset.
std::string TaGpuRecordedLog(ITaGpuDevice* device);
void TaGpuClearRecordedLog(ITaGpuDevice* device);
