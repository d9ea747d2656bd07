/*
 * Gives game code one static entry point to the application runtime, the plugin manager and the
 * global settings, and stores nothing itself. Hooks go straight to the runtime, while Suspend and
 * GetCacheDir need the global application object and do without it when there is none.
 */
#include "app/api/TaApplication.h"

#include "app/TaPlugin.h"
#include "app/TaPluginManager.h"
#include "scene/TaGlobalSettings.h"

// The hooks are plain function pointers, so a static function or a lambda without captures fits,
// but an object with state does not.
void TaApplication::SetOnPreInitialize(void (*hook)()) { CTaApplicationRuntime::SetOnPreInitialize(hook); }
void TaApplication::SetOnPostInitialize(void (*hook)()) { CTaApplicationRuntime::SetOnPostInitialize(hook); }
void TaApplication::SetOnPreUpdate(void (*hook)(float)) { CTaApplicationRuntime::SetOnPreUpdate(hook); }
void TaApplication::SetOnPostUpdate(void (*hook)(float)) { CTaApplicationRuntime::SetOnPostUpdate(hook); }
void TaApplication::SetOnPreRelease(void (*hook)()) { CTaApplicationRuntime::SetOnPreRelease(hook); }
void TaApplication::SetOnPostRelease(void (*hook)()) { CTaApplicationRuntime::SetOnPostRelease(hook); }
void TaApplication::SetOnActivate(void (*hook)()) { CTaApplicationRuntime::SetOnActivate(hook); }
void TaApplication::SetOnDeactivate(void (*hook)(bool&, bool&)) { CTaApplicationRuntime::SetOnDeactivate(hook); }
void TaApplication::SetOnSaveResult(void (*hook)(int)) { CTaApplicationRuntime::SetOnSaveResult(hook); }
void TaApplication::SetOnLoadResult(void (*hook)(int)) { CTaApplicationRuntime::SetOnLoadResult(hook); }
void TaApplication::SetEventReflectionInformationGetter(
    bool (*getter)(const CTaIdentifier&, CTaArray<CTaReflectionInformation>&))
{
    CTaApplicationRuntime::SetEventReflectionInformationGetter(getter);
}

void TaApplication::RegisterPlugin(CTaPlugin* plugin) { CTaPluginManager::GetInstance()->RegisterPlugin(plugin); }

void TaApplication::UnRegisterPlugin(CTaPlugin* plugin)
{
    // Removal goes by identifier, not by address, so the plugin must still be alive here for its
    // identifier to be read.
    if (plugin)
        CTaPluginManager::GetInstance()->UnregisterPlugin(plugin->GetIdentifier());
}

CTaPlugin* TaApplication::FindPlugin(const CTaIdentifier& identifier)
{
    return CTaPluginManager::GetInstance()->FindPlugin(identifier);
}

void TaApplication::RequestQuit() { CTaGlobalSettings::GetInstance()->RequestQuit(); }

void TaApplication::Suspend()
{
    // Calls the application's deactivation directly; before an application exists the request is
    // dropped, not remembered.
    if (g_pApplication)
        g_pApplication->OnDeactivate();
}

// An empty result means there is no application yet, so test for it before building a path from
// it.
TTaString<char> TaApplication::GetCacheDir() { return g_pApplication ? g_pApplication->GetCacheDir() : TTaString<char>(); }

TaApplication::ELanguage TaApplication::GetCurrentLanguage()
{
    // The settings' codes are the global ELanguageCode values, which the
    // game's enumeration of the same names hides here.
    switch (CTaGlobalSettings::GetInstance()->GetCurrentLanguage())
    {
    // Matched name by name, so the two enumerations need not share numeric values. A language
    // added to the settings needs its own case here, or it is reported as English.
    case ::e_language_french: return TaApplication::e_language_french;
    case ::e_language_italian: return TaApplication::e_language_italian;
    case ::e_language_german: return TaApplication::e_language_german;
    case ::e_language_spanish: return TaApplication::e_language_spanish;
    default: return TaApplication::e_language_english;
    }
}
