#include "platform/gpu/TaGpuGLProbe.h"

#include "platform/gpu/TaGpuGLContext.h"

TTaString<char> TaGpuGLUnavailableReason()
{
    std::string error;
    std::unique_ptr<ta_gpu::CGLContext> context = ta_gpu::CreateGLContext(STaGpuWindow(), error);
    if (context)
        return TTaString<char>();
    return TTaString<char>(error.empty() ? "no OpenGL 3.3 core context" : error.c_str());
}
