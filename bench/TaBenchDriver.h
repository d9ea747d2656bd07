// What the engine-side GPU benchmarks share: the display window, the video
// driver and the display driver started on the headless OpenGL back-end
// (software rasteriser unless the caller chose otherwise), and their end.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaRenderBackEnd.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaVideoDriver.h"

namespace ta_bench_driver
{

// The driver's device on a width × height window; false without one.
inline bool Start(uint32_t width, uint32_t height)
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
    window->Initialize("bench");
    CTaVideoDriver::GetInstance()->Initialize(system);
    CTaDisplayDriver::GetInstance()->Initialize(*window, false, false);
    return CTaDisplayDriver::GetInstance()->GetDevice() != nullptr;
}

// The managers' objects before the device, as at shutdown.
inline void Stop()
{
    CTaShaderManager::DeleteInstance();
    CTaDisplayDriver::DeleteInstance();
    CTaRenderTextureManager::DeleteInstance();
    CTaDriverVertexBufferManager::DeleteInstance();
    CTaVideoDriver::DeleteInstance();
    CTaDisplayWindow::DeleteInstance();
}

}  // namespace ta_bench_driver
