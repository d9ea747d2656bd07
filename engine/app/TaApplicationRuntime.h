// CTaApplicationRuntime: the application of a game, made and run by TaMain.
// Its hooks call plain functions that the game sets beforehand (one
// process-wide set, all null until set; a hook not set is skipped). After
// start-up it makes the default 2D, GUI and 3D cameras and describes the
// loading screen. Unlike the editor's application it updates the input
// driver every frame: a game reads its pads and keys without play mode.
//
// A launcher may watch the frames (SetFrameObserver) to stop after a number
// of frames and read the picture back before it is presented. Main thread
// only; the object is never destroyed by TaMain.
#pragma once

#include "app/TaApplication.h"

class CTaUser;
class CTaReflectionInformation;
struct TaUser;

// Watches the runtime's frames on behalf of the program that started the
// game (not a game hook).
class ITaRuntimeFrameObserver
{
public:
    virtual ~ITaRuntimeFrameObserver() = default;
    // After the game's post-update hook of a frame whose update ran.
    virtual void OnFrameUpdated() = 0;
    // After the frame was drawn into the main render target, before it is
    // presented.
    virtual void OnFrameRendered() = 0;
};

class CTaApplicationRuntime : public CTaApplication
{
public:
    typedef void (*VoidFunc)();
    typedef void (*UpdateFunc)(float dt);
    typedef void (*DeactivateFunc)(bool& keepActive, bool& keepInput);
    typedef void (*ResultFunc)(int result);
    typedef bool (*EventReflectionGetterFunc)(const CTaIdentifier&, CTaArray<CTaReflectionInformation>&);
    typedef void (*UserFunc)(TaUser* user);

    CTaApplicationRuntime(const TTaString<char>& name, const TTaString<char>& genericResourcePath,
                          const TTaString<char>& resourcePath, const CTaDisplayOptions& options);

    // --- the hooks: each setter only stores the function (null removes it) ---
    static void SetOnPreInitialize(VoidFunc hook) { s_pOnPreInitializeFunc = hook; }
    static void SetOnPostInitialize(VoidFunc hook) { s_pOnPostInitializeFunc = hook; }
    static void SetOnPreUpdate(UpdateFunc hook) { s_pOnPreUpdateFunc = hook; }
    static void SetOnPostUpdate(UpdateFunc hook) { s_pOnPostUpdateFunc = hook; }
    static void SetOnPreRelease(VoidFunc hook) { s_pOnPreReleaseFunc = hook; }
    static void SetOnPostRelease(VoidFunc hook) { s_pOnPostReleaseFunc = hook; }
    static void SetOnActivate(VoidFunc hook) { s_pOnActivateFunc = hook; }
    static void SetOnDeactivate(DeactivateFunc hook) { s_pOnDeactivateFunc = hook; }
    static void SetOnSaveResult(ResultFunc hook) { s_pOnSaveResultFunc = hook; }
    static void SetOnLoadResult(ResultFunc hook) { s_pOnLoadResultFunc = hook; }
    static void SetEventReflectionInformationGetter(EventReflectionGetterFunc hook)
    {
        s_pEventReflectionGetterFunc = hook;
    }
    static void SetLoginCallback(UserFunc hook) { s_pOnLoginFunc = hook; }
    static void SetLogoutCallback(UserFunc hook) { s_pOnLogoutFunc = hook; }
    static void SetUserChangedCallback(UserFunc hook) { s_pOnUserChangedFunc = hook; }

    // The launcher's observer of the frames (not owned; null: none).
    static void SetFrameObserver(ITaRuntimeFrameObserver* observer) { s_pFrameObserver = observer; }

    // The user listener's and the save listener's notices go to the hooks.
    void OnLogin(CTaUser& user) override;
    void OnLogout(CTaUser& user) override;
    void OnUserChanged(CTaUser& user) override;
    void OnSaveResult(int result) override;
    void OnLoadResult(int result) override;

    void OnPreInitialize() override;
    // The runtime's part of the start-up (its lines, the system errors, the
    // loading screen, the default cameras, the global resource pool), then
    // the post-initialize hook; a quit request stops it early.
    void OnPostInitialize() override;
    // The hooks get the raw frame time in seconds (the managers the smoothed one).
    void OnPreUpdate() override;
    void OnPostUpdate() override;
    void OnPreRender() override {}
    void OnPostRender() override;
    void OnPreRelease() override;
    void OnPostRelease() override;
    // Active, the timer and the input driver running, then the hook.
    void OnActivate() override;
    // The hook may keep the application active and its input running; the
    // timer is paused in every case.
    void OnDeactivate() override;
    // The worker jobs finished, the sounds stopped, the 3D renderers' lists
    // freed, the loading screen handed to the display driver.
    void OnBeginLoading() override;
    void OnFinishLoading() override;
    void OnOrientationChange() override;
    // The getter hook's answer; false without one.
    bool GetEventReflectionInformation(const CTaIdentifier& event,
                                       CTaArray<CTaReflectionInformation>& information) override;

    // Describes the loading screen: the logo "_loading_color.tga", the 15
    // frames "loading_logo0000.tga" .. "loading_logo0014.tga" (each may be
    // missing), one render per frame, fades of 0.5 s and 0.25 s, 8 s a tip.
    void InitializeLoadingThread();
    // Kept for the games that call them: nothing.
    void PreloadShaders() {}
    void ConfigureSystemErrors() {}

protected:
    // A game reads its input every frame.
    bool UpdatesInputDriver() const override { return true; }

private:
    static VoidFunc s_pOnPreInitializeFunc;
    static VoidFunc s_pOnPostInitializeFunc;
    static UpdateFunc s_pOnPreUpdateFunc;
    static UpdateFunc s_pOnPostUpdateFunc;
    static VoidFunc s_pOnPreReleaseFunc;
    static VoidFunc s_pOnPostReleaseFunc;
    static VoidFunc s_pOnActivateFunc;
    static DeactivateFunc s_pOnDeactivateFunc;
    static ResultFunc s_pOnSaveResultFunc;
    static ResultFunc s_pOnLoadResultFunc;
    static EventReflectionGetterFunc s_pEventReflectionGetterFunc;
    static UserFunc s_pOnLoginFunc;
    static UserFunc s_pOnLogoutFunc;
    static UserFunc s_pOnUserChangedFunc;
    static ITaRuntimeFrameObserver* s_pFrameObserver;
};
