#include "platform/gpu/TaGpuGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ta_gpu
{

thread_local CGLContext* CGLContext::s_Current = nullptr;

CGLContext::~CGLContext() { Forget(); }

bool CGLContext::MakeCurrent()
{
    if (!DoMakeCurrent())
        return false;
    s_Current = this;
    return true;
}

namespace
{

const EGLint kContextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};

std::string EglError(const char* what)
{
    char text[128];
    snprintf(text, sizeof(text), "%s failed (EGL error 0x%04x)", what, unsigned(eglGetError()));
    return text;
}

// EGL with no surface at all: rendering goes only to framebuffer objects.
class CSurfacelessContext final : public CGLContext
{
public:
    ~CSurfacelessContext() override
    {
        Forget();
        if (m_Display != EGL_NO_DISPLAY)
        {
            eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (m_Context != EGL_NO_CONTEXT)
                eglDestroyContext(m_Display, m_Context);
            // The display stays initialised: Mesa shares it per process and
            // other devices may still use it.
        }
    }

    bool Create(std::string& error)
    {
        m_Display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (m_Display == EGL_NO_DISPLAY || !eglInitialize(m_Display, &major, &minor))
        {
            error = EglError("surfaceless EGL display");
            m_Display = EGL_NO_DISPLAY;
            return false;
        }
        if (!eglBindAPI(EGL_OPENGL_API))
        {
            error = EglError("eglBindAPI(OpenGL)");
            return false;
        }
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                           EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(m_Display, configAttributes, &config, 1, &count) || count < 1)
            config = nullptr;  // EGL_KHR_no_config_context
        m_Context = eglCreateContext(m_Display, config, EGL_NO_CONTEXT, kContextAttributes);
        if (m_Context == EGL_NO_CONTEXT)
        {
            error = EglError("eglCreateContext(OpenGL 3.3 core)");
            return false;
        }
        if (!MakeCurrent())
        {
            error = EglError("eglMakeCurrent(surfaceless)");
            return false;
        }
        return true;
    }

    bool DoMakeCurrent() override { return eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context); }
    void Swap() override {}
    bool HasWindow() const override { return false; }
    void GetSize(uint32_t& width, uint32_t& height) override { width = height = 0; }

private:
    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLContext m_Context = EGL_NO_CONTEXT;
};

// EGL on a host's X11 window: the config is the one whose native visual is
// the window's, so that the surface matches the window as it was made.
class CX11Context final : public CGLContext
{
public:
    ~CX11Context() override
    {
        Forget();
        if (m_Display != EGL_NO_DISPLAY)
        {
            eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (m_Surface != EGL_NO_SURFACE)
                eglDestroySurface(m_Display, m_Surface);
            if (m_Context != EGL_NO_CONTEXT)
                eglDestroyContext(m_Display, m_Context);
            eglTerminate(m_Display);
        }
        if (m_OwnConnection && m_X)
            XCloseDisplay(m_X);
    }

    bool Create(const STaGpuWindow& window, std::string& error)
    {
        m_X = static_cast<Display*>(window.Handle);
        if (!m_X)
        {
            m_X = XOpenDisplay(nullptr);
            m_OwnConnection = true;
        }
        if (!m_X)
        {
            error = "cannot open the X display";
            return false;
        }
        m_Window = static_cast<Window>(window.Native);
        XWindowAttributes attributes;
        if (!m_Window || !XGetWindowAttributes(m_X, m_Window, &attributes))
        {
            error = "the X11 window cannot be read";
            return false;
        }
        VisualID visual = XVisualIDFromVisual(attributes.visual);
        m_Display = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, m_X, nullptr);
        if (m_Display == EGL_NO_DISPLAY || !eglInitialize(m_Display, nullptr, nullptr))
        {
            error = EglError("X11 EGL display");
            m_Display = EGL_NO_DISPLAY;
            return false;
        }
        eglBindAPI(EGL_OPENGL_API);
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
                                           EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
        EGLConfig configs[64];
        EGLint count = 0;
        eglChooseConfig(m_Display, configAttributes, configs, 64, &count);
        EGLConfig chosen = nullptr;
        for (EGLint i = 0; i < count && !chosen; ++i)
        {
            EGLint id = 0;
            eglGetConfigAttrib(m_Display, configs[i], EGL_NATIVE_VISUAL_ID, &id);
            if (VisualID(id) == visual)
                chosen = configs[i];
        }
        if (!chosen)
        {
            error = "no EGL configuration matches the X11 window's visual";
            return false;
        }
        m_Surface = eglCreatePlatformWindowSurface(m_Display, chosen, &m_Window, nullptr);
        if (m_Surface == EGL_NO_SURFACE)
        {
            error = EglError("eglCreatePlatformWindowSurface");
            return false;
        }
        m_Context = eglCreateContext(m_Display, chosen, EGL_NO_CONTEXT, kContextAttributes);
        if (m_Context == EGL_NO_CONTEXT || !MakeCurrent())
        {
            error = EglError("OpenGL 3.3 core context on the X11 window");
            return false;
        }
        return true;
    }

    bool DoMakeCurrent() override { return eglMakeCurrent(m_Display, m_Surface, m_Surface, m_Context); }
    void Swap() override { eglSwapBuffers(m_Display, m_Surface); }
    bool HasWindow() const override { return true; }
    void GetSize(uint32_t& width, uint32_t& height) override
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(m_X, m_Window, &attributes))
        {
            width = uint32_t(attributes.width);
            height = uint32_t(attributes.height);
        }
    }
    void SetSwapInterval(int interval) override { eglSwapInterval(m_Display, interval); }

private:
    Display* m_X = nullptr;
    bool m_OwnConnection = false;
    Window m_Window = 0;
    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLSurface m_Surface = EGL_NO_SURFACE;
    EGLContext m_Context = EGL_NO_CONTEXT;
};

// SDL's own OpenGL context on a window made with SDL_WINDOW_OPENGL.
class CSDLContext final : public CGLContext
{
public:
    ~CSDLContext() override
    {
        Forget();
        if (m_Context)
        {
            SDL_GL_MakeCurrent(m_Window, nullptr);
            SDL_GL_DeleteContext(m_Context);
        }
    }

    bool Create(const STaGpuWindow& window, std::string& error)
    {
        m_Window = static_cast<SDL_Window*>(window.Handle);
        if (!m_Window || !(SDL_GetWindowFlags(m_Window) & SDL_WINDOW_OPENGL))
        {
            error = "the SDL window was not made with SDL_WINDOW_OPENGL";
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        m_Context = SDL_GL_CreateContext(m_Window);
        if (!m_Context)
        {
            error = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
            return false;
        }
        return MakeCurrent();
    }

    bool DoMakeCurrent() override { return SDL_GL_MakeCurrent(m_Window, m_Context) == 0; }
    void Swap() override { SDL_GL_SwapWindow(m_Window); }
    bool HasWindow() const override { return true; }
    void GetSize(uint32_t& width, uint32_t& height) override
    {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(m_Window, &w, &h);
        width = uint32_t(w);
        height = uint32_t(h);
    }
    void SetSwapInterval(int interval) override { SDL_GL_SetSwapInterval(interval); }

private:
    SDL_Window* m_Window = nullptr;
    SDL_GLContext m_Context = nullptr;
};

}  // namespace

std::unique_ptr<CGLContext> CreateGLContext(const STaGpuWindow& window, std::string& error)
{
    switch (window.Kind)
    {
    case TA_GPU_WINDOW_NONE:
    {
        auto context = std::make_unique<CSurfacelessContext>();
        if (context->Create(error))
            return context;
        return nullptr;
    }
    case TA_GPU_WINDOW_X11:
    {
        auto context = std::make_unique<CX11Context>();
        if (context->Create(window, error))
            return context;
        return nullptr;
    }
    case TA_GPU_WINDOW_SDL:
    {
        auto context = std::make_unique<CSDLContext>();
        if (context->Create(window, error))
            return context;
        return nullptr;
    }
    default: error = "unknown window kind"; return nullptr;
    }
}

}  // namespace ta_gpu
