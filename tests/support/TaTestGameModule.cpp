// The tests' game module: what a game is to the runtime launcher. Its entry
// sets every hook; each hook logs its call with TaLog, so that the calls show
// in the engine's one log between the engine's own lines. With
// TA_TEST_GAME_QUIT=preinitialize in the environment the pre-initialize hook
// asks to quit. With TA_TEST_GAME_CRASH=null the third update writes through
// a null pointer, with TA_TEST_GAME_CRASH=overflow it recurses until the
// stack runs out: the crash report must name the exported function that
// crashed. With TA_TEST_GAME_SAVE=<name> the pre-release hook writes the
// save <name> of the first user (the text "saved") and logs whether it was
// written.
#include <cstdlib>
#include <cstring>

#include "app/TaApplicationRuntime.h"
#include "app/api/TaApplication.h"
#include "app/api/TaMain.h"
#include "app/api/TaUser.h"
#include "core/TaLog.h"
#include "TaTestCrashes.h"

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
void OnPreUpdate(float)
{
    Logged("OnPreUpdate");
    static int s_updates = 0;
    const char* crash = std::getenv("TA_TEST_GAME_CRASH");
    if (!crash || ++s_updates != 3)
        return;
    if (std::strcmp(crash, "null") == 0)
        TaTestWriteThroughNull();
    else if (std::strcmp(crash, "overflow") == 0)
        TaTestOverflowStack(0);
}
void OnPostUpdate(float) { Logged("OnPostUpdate"); }
void OnPreRelease()
{
    Logged("OnPreRelease");
    const char* save = std::getenv("TA_TEST_GAME_SAVE");
    if (!save)
        return;
    char text[] = "saved";
    TaUser* user = TaUser::GetUser(0);
    Logged(user && TaUser::Save(user, save, text, 5) ? "save written" : "save not written");
}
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
