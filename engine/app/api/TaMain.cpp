/*
 * Builds the runtime application from the display request, sizes the window and initialises it;
 * TaMain then runs the main loop and releases it.
 */
#include "app/api/TaMain.h"

#include "app/TaApplicationRuntime.h"
#include "render/TaDisplayWindow.h"

CTaApplication* TaStartRuntimeApplication(void* instance, const TaDisplayProperties& properties)
{
    const CTaDisplayOptions options(properties);
    // The game's compiled content sits under "Linux\OpenGL3\" beside
    // "Generic\"; the level loader swaps the one for the other.
    CTaApplication* application =
        new CTaApplicationRuntime("Talvo Runtime", "Generic\\", "Linux\\OpenGL3\\", options);
    // The global is set before Initialize, so code run from there can already reach the
    // application.
    g_pApplication = application;
    // The handle is read through the pointer once; a null pointer gives a null handle.
    application->SetInstanceHandle(instance ? *static_cast<void**>(instance) : nullptr);
    CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    window->SetWidth(unsigned(properties.m_iWidth));
    window->SetHeight(unsigned(properties.m_iHeight));
    application->Initialize();
    return application;
}

int TaMain(void* instance, const TaDisplayProperties& properties)
{
    CTaApplication* application = TaStartRuntimeApplication(instance, properties);
    application->MainLoop();
    application->Release();
    return 0;
}
