// Where the OpenGL back-end's context comes from: EGL "surfaceless" for
// headless devices (Mesa's llvmpipe in tests and tools), an SDL2 window for
// games, or a host's X11 window (the editor's view) through EGL on X11.
// Internal to engine/platform/gpu: nothing of EGL, SDL or X11 leaves it.
#pragma once

#include <memory>
#include <string>

#include "platform/gpu/TaGpuDevice.h"

namespace ta_gpu
{

class CGLContext
{
public:
    virtual ~CGLContext();
    // Makes the context current on the calling thread.
    bool MakeCurrent();
    // The same, skipped when this context is already the thread's current
    // one of the contexts made here (raw GL elsewhere is not seen).
    bool EnsureCurrent() { return s_Current == this || MakeCurrent(); }
    // Shows the window's default framebuffer; nothing for headless contexts.
    virtual void Swap() = 0;
    virtual bool HasWindow() const = 0;
    // The drawable's size in pixels (0 × 0 for headless contexts).
    virtual void GetSize(uint32_t& width, uint32_t& height) = 0;
    virtual void SetSwapInterval(int interval) {}

protected:
    virtual bool DoMakeCurrent() = 0;
    // Forgets this context as the thread's current one; the derived
    // destructors call it before they release the context.
    void Forget()
    {
        if (s_Current == this)
            s_Current = nullptr;
    }

private:
    static thread_local CGLContext* s_Current;
};

// An OpenGL 3.3 core context for the window (TA_GPU_WINDOW_NONE: headless),
// made current; null with `error` set when none can be had.
std::unique_ptr<CGLContext> CreateGLContext(const STaGpuWindow& window, std::string& error);

}  // namespace ta_gpu
