// What the engine-side GPU benchmarks share: the display window, the video
// driver and the display driver started headless on the GL device
// (llvmpipe unless the caller chose otherwise).
#pragma once

#include <cstdint>
#include <cstdlib>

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

// Starts the three at width × height; false when there is no device.
inline bool StartHeadless(uint32_t width, uint32_t height, const char* title)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    TaRenderSetBackEnd(TA_RENDER_BACKEND_OPENGL_HEADLESS);
    TTaString<char> reason;
    ITaGpuSystem* system = TaRenderCreateGpuSystem(reason);
    if (!system)
        return false;
    CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    window->SetWidth(width);
    window->SetHeight(height);
    window->Initialize(title);
    CTaVideoDriver::GetInstance()->Initialize(system);
    CTaDisplayDriver::GetInstance()->Initialize(*window, false, false);
    return CTaDisplayDriver::GetInstance()->GetDevice() != nullptr;
}

// Tears the device side down as at shutdown: the shaders, the driver, the
// device resources' managers, the video driver and the window.
inline void StopHeadless()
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
