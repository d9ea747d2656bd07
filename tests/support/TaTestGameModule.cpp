// The tests' game module: what a game is to the runtime launcher. Its entry
// sets every hook; each hook logs its call with TaLog, so that the calls show
// in the engine's one log between the engine's own lines. With
// TA_TEST_GAME_QUIT=preinitialize in the environment the pre-initialize hook
// asks to quit.
#include <cstdlib>
#include <cstring>

#include "app/TaApplicationRuntime.h"
#include "app/api/TaApplication.h"
#include "app/api/TaMain.h"
#include "core/TaLog.h"

namespace
{

void Logged(const char* text) { TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "game %s", text); }

void OnPreInitialize()
{
    Logged("OnPreInitialize");
    const char* quit = std::getenv("TA_TEST_GAME_QUIT");
    if (quit && std::strcmp(quit, "preinitialize") == 0)
        TaApplication::RequestQuit();
}
void OnPostInitialize() { Logged("OnPostInitialize"); }
void OnPreUpdate(float) { Logged("OnPreUpdate"); }
void OnPostUpdate(float) { Logged("OnPostUpdate"); }
void OnPreRelease() { Logged("OnPreRelease"); }
void OnPostRelease() { Logged("OnPostRelease"); }
void OnActivate() { Logged("OnActivate"); }
void OnDeactivate(bool&, bool&) { Logged("OnDeactivate"); }
void OnSaveResult(int) { Logged("OnSaveResult"); }
void OnLoadResult(int) { Logged("OnLoadResult"); }
bool GetEvents(const CTaIdentifier&, CTaArray<CTaReflectionInformation>&)
{
    Logged("GetEventReflectionInformation");
    return true;
}
void OnLogin(TaUser*) { Logged("OnLogin"); }
void OnLogout(TaUser*) { Logged("OnLogout"); }
void OnUserChanged(TaUser*) { Logged("OnUserChanged"); }

} // namespace

extern "C" __attribute__((visibility("default"))) int TaGameMain(void* instance)
{
    TaApplication::SetOnPreInitialize(&OnPreInitialize);
    TaApplication::SetOnPostInitialize(&OnPostInitialize);
    TaApplication::SetOnPreUpdate(&OnPreUpdate);
    TaApplication::SetOnPostUpdate(&OnPostUpdate);
    TaApplication::SetOnPreRelease(&OnPreRelease);
    TaApplication::SetOnPostRelease(&OnPostRelease);
    TaApplication::SetOnActivate(&OnActivate);
    TaApplication::SetOnDeactivate(&OnDeactivate);
    TaApplication::SetOnSaveResult(&OnSaveResult);
    TaApplication::SetOnLoadResult(&OnLoadResult);
    TaApplication::SetEventReflectionInformationGetter(&GetEvents);
    CTaApplicationRuntime::SetLoginCallback(&OnLogin);
    CTaApplicationRuntime::SetLogoutCallback(&OnLogout);
    CTaApplicationRuntime::SetUserChangedCallback(&OnUserChanged);
    TaDisplayProperties properties;
    return TaMain(instance, properties);
}
