#include "app/api/TaMain.h"

#include "app/TaApplicationRuntime.h"
#include "render/TaDisplayWindow.h"

int TaMain(void* instance, const TaDisplayProperties& properties)
{
    CTaDisplayOptions options(properties.m_bDeviceOption, properties.m_bScene3D, properties.m_bReserved,
                              properties.m_bSpecular, properties.m_bLightPrePass, properties.m_bShadows);
    options.m_iWidth = properties.m_iWidth;
    options.m_iHeight = properties.m_iHeight;
    // The game's compiled content sits under "Linux\OpenGL3\" beside
    // "Generic\"; the level loader swaps the one for the other.
    CTaApplication* application =
        new CTaApplicationRuntime("Talvo Runtime", "Generic\\", "Linux\\OpenGL3\\", options);
    g_pApplication = application;
    application->SetInstanceHandle(instance ? *static_cast<void**>(instance) : nullptr);
    CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    window->SetWidth(unsigned(properties.m_iWidth));
    window->SetHeight(unsigned(properties.m_iHeight));
    application->Initialize();
    application->MainLoop();
    application->Release();
    return 0;
}
