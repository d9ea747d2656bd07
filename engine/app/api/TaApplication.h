// TaApplication: the game API of the application. A game sets its hooks and
// registers its plugins before TaMain; during the game it asks to quit,
// suspends, reads the cache folder and the language. Static functions only;
// they reach the application through g_pApplication. Main thread only.
#pragma once

#include "app/TaApplicationRuntime.h"
#include "core/TaArray.h"
#include "core/TaString.h"

class CTaIdentifier;
class CTaPlugin;
class CTaReflectionInformation;

struct TaApplication
{
    // The game's language.
    enum ELanguage
    {
        e_language_english = 0,
        e_language_french = 1,
        e_language_italian = 2,
        e_language_german = 3,
        e_language_spanish = 4,
    };

    static void SetOnPreInitialize(void (*hook)());
    static void SetOnPostInitialize(void (*hook)());
    // The update hooks get the raw frame time in seconds.
    static void SetOnPreUpdate(void (*hook)(float));
    static void SetOnPostUpdate(void (*hook)(float));
    static void SetOnPreRelease(void (*hook)());
    static void SetOnPostRelease(void (*hook)());
    static void SetOnActivate(void (*hook)());
    // The hook may set keep-active and keep-input (both false when called).
    static void SetOnDeactivate(void (*hook)(bool& keepActive, bool& keepInput));
    static void SetOnSaveResult(void (*hook)(int));
    static void SetOnLoadResult(void (*hook)(int));
    static void SetEventReflectionInformationGetter(bool (*getter)(const CTaIdentifier&,
                                                                   CTaArray<CTaReflectionInformation>&));

    // The plugin manager's registry.
    static void RegisterPlugin(CTaPlugin* plugin);
    static void UnRegisterPlugin(CTaPlugin* plugin);
    static CTaPlugin* FindPlugin(const CTaIdentifier& identifier);

    // The main loop ends at its next pass.
    static void RequestQuit();
    // The application's deactivation, as when its window loses the focus.
    static void Suspend();
    static TTaString<char> GetCacheDir();
    // The global settings' language as the game's; English for any other.
    static ELanguage GetCurrentLanguage();
};
