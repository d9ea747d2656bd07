#include "platform/gpu/TaGpuRecording.h"

#include <algorithm>
#include <cstring>

#include "platform/gpu/TaGpuDeviceBase.h"

namespace
{

void CopyText(char* to, size_t size, const char* from)
{
    strncpy(to, from ? from : "", size - 1);
    to[size - 1] = 0;
}

// The recording device is the shared device with recording on and no
// back-end hooks: everything stays in memory.
class CTaGpuRecordingDevice final : public ta_gpu::CTaGpuDeviceBase
{
public:
    CTaGpuRecordingDevice() : CTaGpuDeviceBase("recording") {}
};

}  // namespace

CTaGpuRecordingSystem::CTaGpuRecordingSystem()
{
    uint32_t adapter = AddAdapter("recording", "Recording adapter", {1920, 1080, 60, TA_GPU_FMT_X8R8G8B8});
    static const uint32_t sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}};
    for (const auto& size : sizes)
        AddMode(adapter, {size[0], size[1], 60, TA_GPU_FMT_X8R8G8B8});
}

void CTaGpuRecordingSystem::ClearAdapters() { m_Adapters.clear(); }

uint32_t CTaGpuRecordingSystem::AddAdapter(const char* driver, const char* description,
                                           const STaGpuDisplayMode& desktop)
{
    SAdapter adapter = {};
    CopyText(adapter.Identifier.Driver, sizeof(adapter.Identifier.Driver), driver);
    CopyText(adapter.Identifier.Description, sizeof(adapter.Identifier.Description), description);
    CopyText(adapter.Identifier.DeviceName, sizeof(adapter.Identifier.DeviceName), "recording");
    adapter.Desktop = desktop;
    m_Adapters.push_back(adapter);
    return uint32_t(m_Adapters.size() - 1);
}

void CTaGpuRecordingSystem::AddMode(uint32_t adapter, const STaGpuDisplayMode& mode)
{
    if (adapter < m_Adapters.size())
        m_Adapters[adapter].Modes.push_back(mode);
}

uint32_t CTaGpuRecordingSystem::GetAdapterCount() { return uint32_t(m_Adapters.size()); }

TaGpuResult CTaGpuRecordingSystem::GetAdapterIdentifier(uint32_t adapter, uint32_t flags,
                                                        STaGpuAdapterIdentifier* identifier)
{
    if (adapter >= m_Adapters.size() || !identifier)
        return TA_GPU_ERR_INVALIDCALL;
    *identifier = m_Adapters[adapter].Identifier;
    return TA_GPU_OK;
}

uint32_t CTaGpuRecordingSystem::GetAdapterModeCount(uint32_t adapter, uint32_t format)
{
    if (adapter >= m_Adapters.size())
        return 0;
    uint32_t count = 0;
    for (const STaGpuDisplayMode& mode : m_Adapters[adapter].Modes)
        count += mode.Format == format;
    return count;
}

TaGpuResult CTaGpuRecordingSystem::EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index,
                                                    STaGpuDisplayMode* mode)
{
    if (adapter >= m_Adapters.size() || !mode)
        return TA_GPU_ERR_INVALIDCALL;
    for (const STaGpuDisplayMode& candidate : m_Adapters[adapter].Modes)
        if (candidate.Format == format && index-- == 0)
        {
            *mode = candidate;
            return TA_GPU_OK;
        }
    return TA_GPU_ERR_INVALIDCALL;
}

TaGpuResult CTaGpuRecordingSystem::GetAdapterDisplayMode(uint32_t adapter, STaGpuDisplayMode* mode)
{
    if (adapter >= m_Adapters.size() || !mode)
        return TA_GPU_ERR_INVALIDCALL;
    *mode = m_Adapters[adapter].Desktop;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuRecordingSystem::GetDeviceCaps(uint32_t adapter, STaGpuCaps* caps)
{
    if (adapter >= m_Adapters.size() || !caps)
        return TA_GPU_ERR_INVALIDCALL;
    CTaGpuRecordingDevice probe;
    return probe.GetDeviceCaps(caps);
}

void CTaGpuRecordingSystem::SetDeviceFormatRefused(uint32_t format, bool refused)
{
    std::erase(m_RefusedFormats, format);
    if (refused)
        m_RefusedFormats.push_back(format);
}

TaGpuResult CTaGpuRecordingSystem::CheckDeviceFormat(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat,
                                                     uint32_t usage, uint32_t resourceType, uint32_t checkFormat)
{
    if (adapter >= m_Adapters.size())
        return TA_GPU_ERR_INVALIDCALL;
    if (TaGpuFormatBytes(checkFormat) == 0 ||
        std::find(m_RefusedFormats.begin(), m_RefusedFormats.end(), checkFormat) != m_RefusedFormats.end())
        return TA_GPU_ERR_NOTAVAILABLE;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuRecordingSystem::CreateDevice(uint32_t adapter, const STaGpuWindow& focus, uint32_t behaviourFlags,
                                                STaGpuPresentParameters* parameters, ITaGpuDevice** device)
{
    if (!device)
        return TA_GPU_ERR_INVALIDCALL;
    *device = nullptr;
    if (adapter >= m_Adapters.size() || !parameters || m_CreateFails)
        return TA_GPU_ERR_NOTAVAILABLE;
    CTaGpuRecordingDevice* made = new CTaGpuRecordingDevice();
    made->SetRecording(true);
    made->Record("CreateDevice %u %ux%u %s windowed=%d", adapter, parameters->BackBufferWidth,
                 parameters->BackBufferHeight,
                 TaGpuFormatName(parameters->BackBufferFormat ? parameters->BackBufferFormat : TA_GPU_FMT_A8R8G8B8),
                 parameters->Windowed ? 1 : 0);
    made->Initialize(*parameters);
    parameters->BackBufferWidth = made->GetPresentParameters().BackBufferWidth;
    parameters->BackBufferHeight = made->GetPresentParameters().BackBufferHeight;
    *device = made;
    return TA_GPU_OK;
}

std::string TaGpuRecordedLog(ITaGpuDevice* device)
{
    ta_gpu::CTaGpuDeviceBase* base = dynamic_cast<ta_gpu::CTaGpuDeviceBase*>(device);
    return base && base->IsRecording() ? base->GetRecordedLog() : std::string();
}

void TaGpuClearRecordedLog(ITaGpuDevice* device)
{
    if (ta_gpu::CTaGpuDeviceBase* base = dynamic_cast<ta_gpu::CTaGpuDeviceBase*>(device))
        base->ClearRecordedLog();
}
