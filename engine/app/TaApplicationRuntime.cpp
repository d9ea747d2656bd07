/*
 * Connects the engine application's hooks to plain functions that a game registers in static
 * pointers, and supplies the parts of start-up, deactivation and loading around them. The notices
 * test their pointer and forward the call, so a game may register as few as it likes. The longest
 * path is OnPostInitialize: it describes the loading screen, raises it through OnBeginLoading,
 * makes the default cameras, runs the game's own start-up function and ends the loading through
 * OnFinishLoading. The update hooks pass on the timer's delta, and the frame observer is told
 * after the game's function has run. Because the pointers are static, a function must be
 * registered before the engine reaches its hook.
 */
#include "app/TaApplicationRuntime.h"

#include <cstdio>

#include "app/TaLoadingScreen.h"
#include "app/api/TaCamera.h"
#include "app/api/TaDisplay.h"
#include "core/TaId.h"
#include "core/TaSystemErrorManager.h"
#include "core/TaTimer.h"
#include "core/TaWorkerManager.h"
#include "files/TaResourceManagerManager.h"
#include "interaction/TaInputDriver.h"
#include "interaction/TaSoundManager.h"
#include "objects/TaCamera.h"
#include "render/TaDisplayDriver.h"
#include "render/TaTexture.h"
#include "scene/TaGlobalSettings.h"

// These are constant-initialised before any constructor of a static object runs, so a function
// registered that early is not overwritten with null afterwards.
CTaApplicationRuntime::VoidFunc CTaApplicationRuntime::s_pOnPreInitializeFunc = nullptr;
CTaApplicationRuntime::VoidFunc CTaApplicationRuntime::s_pOnPostInitializeFunc = nullptr;
CTaApplicationRuntime::UpdateFunc CTaApplicationRuntime::s_pOnPreUpdateFunc = nullptr;
CTaApplicationRuntime::UpdateFunc CTaApplicationRuntime::s_pOnPostUpdateFunc = nullptr;
CTaApplicationRuntime::VoidFunc CTaApplicationRuntime::s_pOnPreReleaseFunc = nullptr;
CTaApplicationRuntime::VoidFunc CTaApplicationRuntime::s_pOnPostReleaseFunc = nullptr;
CTaApplicationRuntime::VoidFunc CTaApplicationRuntime::s_pOnActivateFunc = nullptr;
CTaApplicationRuntime::DeactivateFunc CTaApplicationRuntime::s_pOnDeactivateFunc = nullptr;
CTaApplicationRuntime::ResultFunc CTaApplicationRuntime::s_pOnSaveResultFunc = nullptr;
CTaApplicationRuntime::ResultFunc CTaApplicationRuntime::s_pOnLoadResultFunc = nullptr;
CTaApplicationRuntime::EventReflectionGetterFunc CTaApplicationRuntime::s_pEventReflectionGetterFunc = nullptr;
CTaApplicationRuntime::UserFunc CTaApplicationRuntime::s_pOnLoginFunc = nullptr;
CTaApplicationRuntime::UserFunc CTaApplicationRuntime::s_pOnLogoutFunc = nullptr;
CTaApplicationRuntime::UserFunc CTaApplicationRuntime::s_pOnUserChangedFunc = nullptr;
ITaRuntimeFrameObserver* CTaApplicationRuntime::s_pFrameObserver = nullptr;

CTaApplicationRuntime::CTaApplicationRuntime(const TTaString<char>& name, const TTaString<char>& genericResourcePath,
                                             const TTaString<char>& resourcePath, const CTaDisplayOptions& options)
    : CTaApplication(name, genericResourcePath, resourcePath, options)
{
}

// --- user and save notices -----------------------------------------------------

void CTaApplicationRuntime::OnLogin(CTaUser& user)
{
    // The game gets the engine object's own address under the type TaUser. Nothing is copied here,
    // so the game has no second object to free.
    if (s_pOnLoginFunc)
        s_pOnLoginFunc(reinterpret_cast<TaUser*>(&user));
}

void CTaApplicationRuntime::OnLogout(CTaUser& user)
{
    if (s_pOnLogoutFunc)
        s_pOnLogoutFunc(reinterpret_cast<TaUser*>(&user));
}

void CTaApplicationRuntime::OnUserChanged(CTaUser& user)
{
    if (s_pOnUserChangedFunc)
        s_pOnUserChangedFunc(reinterpret_cast<TaUser*>(&user));
}

void CTaApplicationRuntime::OnSaveResult(int result)
{
    if (s_pOnSaveResultFunc)
        s_pOnSaveResultFunc(result);
}

void CTaApplicationRuntime::OnLoadResult(int result)
{
    if (s_pOnLoadResultFunc)
        s_pOnLoadResultFunc(result);
}

// --- start-up and shut-down ------------------------------------------------------

void CTaApplicationRuntime::OnPreInitialize()
{
    if (s_pOnPreInitializeFunc)
        s_pOnPreInitializeFunc();
}

namespace
{
// A default camera of the pool "global" looking down the z axis at the
// origin over the whole display, orthographic.
TaCamera* CreateFlatCamera(const char* name)
{
    // The handle and the engine's camera are one object at one address; the cast only gives access
    // to the setters that follow.
    TaCamera* handle = TaCamera::Create(CTaIdentifier("global"), CTaIdentifier(name), false);
    CTaCamera* camera = reinterpret_cast<CTaCamera*>(handle);
    // The camera stands at z = 1000 and its target is the origin, so it looks along (0, 0, -1).
    // Each setting is followed by its own Update before the next one is made; keep the pairs
    // together when adding a setting.
    camera->SetRelativePosition(CTaVector3(0.0f, 0.0f, 1000.0f), true);
    camera->Update();
    camera->SetTarget(CTaVector3(0.0f, 0.0f, 0.0f));
    camera->Update();
    // The display size is read once, here. A later change of that size does not reach the camera
    // through this function.
    camera->SetViewport(float(TaDisplay::GetWidth()), float(TaDisplay::GetHeight()));
    camera->Update();
    camera->SetType(CTaCamera::EType(CTaCamera::EType::e_type_3d_ortho));
    camera->Update();
    return handle;
}
} // namespace

void CTaApplicationRuntime::OnPostInitialize()
{
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    LogSection("Preload Shaders");
    // A quit request at this point leaves before loading has begun, so there is nothing to end,
    // and the game's post-initialize function is not run.
    if (settings->ShouldQuit())
        return;
    LogSection("Initializing System Error handler");
    CTaSystemErrorManager::GetInstance()->Initialize(263);
    LogSection("Initializing Loading Screen");
    // The description has to be in place before OnBeginLoading, which hands the loading screen to
    // the display driver.
    InitializeLoadingThread();
    OnBeginLoading();
    LogSection("Initializing profile manager");
    if (settings->ShouldQuit())
    {
        // OnBeginLoading has run by now, so unlike the first quit test this exit also has to end
        // the loading. The default cameras are not made and the game's function is skipped.
        if (g_pApplication)
            g_pApplication->OnFinishLoading();
        return;
    }
    LogSection("Initializing storage manager");

    TaCamera* camera2D = CreateFlatCamera("camera_default_2d");
    TaCamera::SetCurrent2D(camera2D);
    TaCamera* cameraGUI = CreateFlatCamera("camera_default_gui");
    TaCamera::SetCurrentGUI(cameraGUI);
    // Unlike the two flat cameras, this one keeps whatever TaCamera::Create gives it: no position,
    // target, viewport or type is set here.
    TaCamera* camera3D = TaCamera::Create(CTaIdentifier("global"), CTaIdentifier("camera_default_3d"), false);
    TaCamera::SetCurrent3D(camera3D);
    // TaCamera::SetCurrent* act on g_pApplication's application; this one
    // keeps its cameras as well when it is not that one.
    if (g_pApplication != this)
    {
        SetCamera2D(reinterpret_cast<CTaCamera*>(camera2D));
        SetCameraGUI(reinterpret_cast<CTaCamera*>(cameraGUI));
        SetCamera3D(reinterpret_cast<CTaCamera*>(camera3D));
    }

    // The pool goes onto the stack before the game's function is called, so the game starts with
    // it, and with all three cameras, already in place.
    CTaResourceManagerManager::GetInstance()->CreateNewResourcePoolOnStack(CTaIdentifier("global"));
    if (s_pOnPostInitializeFunc)
        s_pOnPostInitializeFunc();
    OnFinishLoading();
}

void CTaApplicationRuntime::OnPreRelease()
{
    if (s_pOnPreReleaseFunc)
        s_pOnPreReleaseFunc();
}

void CTaApplicationRuntime::OnPostRelease()
{
    if (s_pOnPostReleaseFunc)
        s_pOnPostReleaseFunc();
}

// --- the frame -------------------------------------------------------------------

void CTaApplicationRuntime::OnPreUpdate()
{
    // The timer counts in milliseconds: a delta of 16 reaches the game as 0.016.
    if (s_pOnPreUpdateFunc)
        s_pOnPreUpdateFunc(CTaTimer::GetInstance()->GetDelta() * 0.001f);
}

void CTaApplicationRuntime::OnPostUpdate()
{
    if (s_pOnPostUpdateFunc)
        s_pOnPostUpdateFunc(CTaTimer::GetInstance()->GetDelta() * 0.001f);
    if (s_pFrameObserver)
        s_pFrameObserver->OnFrameUpdated();
}

void CTaApplicationRuntime::OnPostRender()
{
    if (s_pFrameObserver)
        s_pFrameObserver->OnFrameRendered();
}

// --- activation ------------------------------------------------------------------

void CTaApplicationRuntime::OnActivate()
{
    CTaApplication::OnActivate();
    if (s_pOnActivateFunc)
        s_pOnActivateFunc();
}

void CTaApplicationRuntime::OnDeactivate()
{
    // Both answers start as false, so a function that leaves them alone gets the full
    // deactivation.
    bool keepActive = false;
    bool keepInput = false;
    if (s_pOnDeactivateFunc)
        s_pOnDeactivateFunc(keepActive, keepInput);
    // With keepActive false the application goes inactive and its input pauses, whatever keepInput
    // says. With keepActive true and keepInput false only the input pauses; with both true neither
    // happens. CTaApplication::OnDeactivate is not called, so a change made there does not reach a
    // game.
    if (!s_pOnDeactivateFunc || !keepActive)
    {
        SetActive(false);
        CTaInputDriver::GetInstance()->Pause();
    }
    else if (!keepInput)
    {
        CTaInputDriver::GetInstance()->Pause();
    }
    CTaTimer::GetInstance()->Pause();
}

// --- loading ---------------------------------------------------------------------

void CTaApplicationRuntime::OnBeginLoading()
{
    // The wait comes first, so that no worker job is still running when the renderers' lists are
    // freed below.
    CTaWorkerManager::GetInstance()->WaitForAllCompletion();
    CTaSoundManager::GetInstance()->StopAll();
    GetShadowRenderer().Deallocate();
    GetLightPrePassRenderer().Deallocate();
    CTaDisplayDriver::GetInstance()->StartRenderThread(CTaLoadingScreen::GetInstance());
}

void CTaApplicationRuntime::OnFinishLoading() { CTaDisplayDriver::GetInstance()->StopRenderThread(); }

// Makes the same driver call as OnFinishLoading, so a change of orientation during loading also
// ends the loading screen; nothing here starts it again.
void CTaApplicationRuntime::OnOrientationChange() { CTaDisplayDriver::GetInstance()->StopRenderThread(); }

void CTaApplicationRuntime::InitializeLoadingThread()
{
    CTaTextureManager* textures = CTaTextureManager::GetInstance();
    CTaLoadingScreenDescription description;
    description.m_pLogo = textures->Find(TTaString<char>("_loading_color.tga"));
    description.m_iFrameCount = 15;
    // The counter is padded to four digits, so i = 7 asks for "loading_logo0007.tga". That is 20
    // characters and a terminator, well within the 32 of the buffer. Raising the frame count also
    // needs room for the extra entries in m_apFrames.
    for (int i = 0; i < description.m_iFrameCount; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "loading_logo%04d.tga", i);
        description.m_apFrames[i] = textures->Find(TTaString<char>(name));
    }
    description.m_iRendersPerFrame = 1;
    description.m_fFadeInTime = 0.5f;
    description.m_fFadeOutTime = 0.25f;
    description.m_fTipTime = 8.0f;
    CTaLoadingScreen::GetInstance()->Initialize(description);
}

bool CTaApplicationRuntime::GetEventReflectionInformation(const CTaIdentifier& event,
                                                          CTaArray<CTaReflectionInformation>& information)
{
    // Without a getter the answer is false, whereas the base class answers true.
    return s_pEventReflectionGetterFunc ? s_pEventReflectionGetterFunc(event, information) : false;
}
