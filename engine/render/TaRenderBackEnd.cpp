#include "render/TaRenderBackEnd.h"

#include <cstdio>
#include <cstdlib>

#include "core/TaLog.h"
#include "platform/gpu/TaGpuGL.h"
#include "platform/gpu/TaGpuGLProbe.h"
#include "platform/gpu/TaGpuRecording.h"
#include "platform/window/TaWindow.h"

namespace
{
ETaRenderBackEnd s_backEnd = TA_RENDER_BACKEND_OPENGL;
}

void TaRenderSetBackEnd(ETaRenderBackEnd backEnd) { s_backEnd = backEnd; }

ETaRenderBackEnd TaRenderGetBackEnd() { return s_backEnd; }

bool TaRenderIsHeadless() { return s_backEnd != TA_RENDER_BACKEND_OPENGL; }

ITaGpuSystem* TaRenderCreateGpuSystem(TTaString<char>& reason)
{
    reason = "";
    if (s_backEnd == TA_RENDER_BACKEND_RECORDING)
        return new CTaGpuRecordingSystem();
    CTaGpuGLSystem* system = new CTaGpuGLSystem();
    if (system->GetAdapterCount() > 0)
        return system;
    delete system;
    reason = TaGpuGLUnavailableReason();
    if (reason.IsEmpty())
        reason = "the OpenGL back-end lists no adapter";
    return nullptr;
}

void TaRenderExitWithoutRuntime(const TTaString<char>& reason)
{
    static const char* const kCaption = "DirectX Runtime Error";
    static const char* const kText = "Please install latest DirectX 9.0c Runtime";
    TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "%s: %s (%s)", kCaption, kText, reason.GetText());
    const TTaString<char> boxText = TTaString<char>(kText) + "\n" + reason;
    if (!TaWindowShowErrorBox(kCaption, boxText))
    {
        fprintf(stderr, "%s: %s\n%s\n", kCaption, kText, reason.GetText());
        fflush(stderr);
    }
    std::exit(-1);
}
