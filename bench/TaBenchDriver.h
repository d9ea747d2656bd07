// What the engine-side GPU benchmarks share: the display window, the video
// driver and the display driver started on the headless OpenGL back-end
// (software rasteriser unless the caller chose otherwise), and their end.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "render/TaBaseTexture.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaDriverIndexBuffer.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaDynamicTexture.h"
#include "render/TaRenderBackEnd.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaVideoDriver.h"

namespace ta_bench_driver
{

// The whole of a file as text (empty when it cannot be read).
inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The driver's device on a width × height window (on another back-end when
// asked, e.g. the recording one); false without one.
inline bool Start(uint32_t width, uint32_t height, ETaRenderBackEnd backEnd = TA_RENDER_BACKEND_OPENGL_HEADLESS)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    TaRenderSetBackEnd(backEnd);
    TTaString<char> reason;
    ITaGpuSystem* system = TaRenderCreateGpuSystem(reason);
    if (!system)
        return false;
    CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    window->SetWidth(width);
    window->SetHeight(height);
    window->Initialize("bench");
    CTaVideoDriver::GetInstance()->Initialize(system);
    CTaDisplayDriver::GetInstance()->Initialize(*window, false, false);
    return CTaDisplayDriver::GetInstance()->GetDevice() != nullptr;
}

// The read-back that ends each iteration of the GPU benchmarks: the target
// copied into a system-memory surface of its size and its first byte read,
// so that the GPU's work is inside the time.
struct SReadBack
{
    ITaGpuSurface* Plain = nullptr;

    explicit SReadBack(uint32_t width, uint32_t height)
    {
        CTaDisplayDriver::GetInstance()->GetDevice()->CreateOffscreenPlainSurface(
            width, height, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_SYSTEMMEM, &Plain);
    }
    ~SReadBack()
    {
        if (Plain)
            Plain->Release();
    }
    SReadBack(const SReadBack&) = delete;
    SReadBack& operator=(const SReadBack&) = delete;

    uint8_t Read(ITaGpuSurface* target)
    {
        CTaDisplayDriver::GetInstance()->GetRenderTargetData(target, Plain);
        STaGpuLockedRect locked;
        Plain->LockRect(&locked, nullptr, TA_GPU_LOCK_READONLY);
        const uint8_t first = static_cast<uint8_t*>(locked.Bits)[0];
        Plain->UnlockRect();
        return first;
    }
};

// The managers' objects before the device, as at shutdown: the shaders, the
// driver, the device resources' managers, the video driver and the window.
inline void Stop()
{
    CTaShaderManager::DeleteInstance();
    CTaDisplayDriver::DeleteInstance();
    CTaRenderTextureManager::DeleteInstance();
    CTaDynamicTextureManager::DeleteInstance();
    CTaBaseTextureManager::DeleteInstance();
    CTaDriverIndexBufferManager::DeleteInstance();
    CTaDriverVertexBufferManager::DeleteInstance();
    CTaVideoDriver::DeleteInstance();
    CTaDisplayWindow::DeleteInstance();
}

}  // namespace ta_bench_driver
