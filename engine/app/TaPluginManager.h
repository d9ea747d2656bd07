// CTaPluginManager: the process-wide registry of plugins and play mode.
// Each registered plugin has a record: the levels it was started for and
// not yet stopped, and a counter of starts not yet matched by stops (in use
// while above 0). The editor's play, pause and stop buttons drive play mode
// for the plugins its level (or prefab) lists; play from the stopped state
// saves the values of every pooled object first, and every stop that is not
// ignored gives them back. While play runs, the frame calls the hooks of the
// plugins in use and updates the components.
//
// Holds plugin pointers (never owned, never deleted) in registration order;
// look-ups are linear. Main thread only.
#pragma once

#include "app/TaPlugin.h"
#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaPooledObjectManagerManager.h"

#include <cstdint>

class CTaPluginManager : public CTaSingleton<CTaPluginManager>
{
    friend class CTaSingleton<CTaPluginManager>;

public:
    // One registered plugin.
    struct SPluginCounter
    {
        SPluginCounter() : Levels(16) {}
        explicit SPluginCounter(CTaPlugin* plugin) : Plugin(plugin), Levels(16) {}

        CTaPlugin* Plugin = nullptr;     // not owned
        CTaArray<CTaIdentifier> Levels;  // started for and not yet stopped, no duplicates
        int32_t Counter = 0;             // starts not yet matched by stops
    };

    CTaPluginManager(const CTaPluginManager&) = delete;
    CTaPluginManager& operator=(const CTaPluginManager&) = delete;
    virtual ~CTaPluginManager() { Release(); }

    // Plugins are objects of the process: the folder and the library big
    // file are not read. Play is not running afterwards. True.
    bool Initialize(const TTaString<char>& folder, const TTaString<char>& bigFile);
    // Frees every record (no plugin is deleted): the registry is empty.
    void Release();

    // Appends a record; nothing for null or when a plugin of the same
    // identifier is registered.
    void RegisterPlugin(CTaPlugin* plugin);
    // Removes the record of that plugin, if any; the later ones keep their order.
    void UnregisterPlugin(const CTaIdentifier& identifier);
    void UnregisterPlugin(const SPluginCounter& record);
    // The first registered plugin with that identifier, or null.
    CTaPlugin* FindPlugin(const CTaIdentifier& identifier) const;
    bool PluginAlreadyRegistered(const CTaIdentifier& identifier) const { return FindPlugin(identifier) != nullptr; }
    // True when the plugin's counter is above 0.
    bool PluginIsUsed(CTaPlugin* plugin) const;
    // True when no plugin is in use.
    bool IsAllPluginsStopped() const;
    // A new record holding the found plugin (or null), no levels and counter
    // 0: not the stored record.
    SPluginCounter FindPluginStruct(const CTaIdentifier& identifier) const;
    SPluginCounter FindPluginStruct(CTaPlugin* plugin) const;
    // The registered plugins in order.
    CTaArray<CTaPlugin*> GetPlugins() const;
    int32_t GetPluginCount() const { return m_aPlugins.GetCount(); }
    // The stored record's counter and levels (tests and tools); 0 and null
    // for a plugin that is not registered.
    int32_t GetCounter(const CTaPlugin* plugin) const;
    const CTaArray<CTaIdentifier>* GetLevels(const CTaPlugin* plugin) const;

    // Starts (or, while paused, resumes) the plugin for the level; nothing
    // for null, for a plugin that is not registered, or while playing.
    void ActivatePlugin(CTaPlugin* plugin, const CTaIdentifier& level);
    void ActivatePlugin(const CTaIdentifier& plugin, const CTaIdentifier& level);
    // Stops the plugin for the level; nothing while stopped.
    void DeactivatePlugin(CTaPlugin* plugin, const CTaIdentifier& level);
    void DeactivatePlugin(const CTaIdentifier& plugin, const CTaIdentifier& level);

    // --- play mode -------------------------------------------------------------

    // From the stopped state: the pooled objects' snapshot, the listed
    // plugins started, the components activated. While paused: the listed
    // plugins resumed. While playing: nothing changes. Then playing.
    void SetPlayPlugins(const CTaIdentifier& level);
    // Only while playing: the plugins in use paused; then paused.
    void SetPausePlugins(const CTaIdentifier& level);
    // Nothing while stopped. Else the components deactivated, the listed
    // plugins stopped, stopped when no plugin is left in use, and in every
    // case the snapshot given back.
    void SetStopPlugins(const CTaIdentifier& level);
    bool IsPlaying() const { return m_bPlaying; }
    bool IsStopped() const { return m_bStopped; }
    bool IsPaused() const { return m_bPaused; }

    // The frame's hooks: only while playing, the plugins in use in
    // registration order; PostUpdate then updates the components.
    void PreUpdate();
    void PostUpdate(float dt);

    // The pooled objects' save and restore on their own, nothing else.
    void SaveVariablesValues() { CTaPooledObjectManagerManager::GetInstance()->SaveVariables(); }
    void ReinitializeVariablesValues() { CTaPooledObjectManagerManager::GetInstance()->ResetVariables(); }
    // The activation order stays the listing order.
    void SortActivatedByDependencies() {}

    // A new plugin named after the file-name part of the path; the caller owns it.
    static CTaPlugin* CreateEmptyObject(const TTaString<char>& path);

private:
    CTaPluginManager() : m_aPlugins(16) {}

    SPluginCounter* FindRecord(const CTaPlugin* plugin);
    const SPluginCounter* FindRecord(const CTaPlugin* plugin) const;
    void Activate(SPluginCounter& record, const CTaIdentifier& level);
    void Deactivate(SPluginCounter& record, const CTaIdentifier& level);
    // The plugin identifiers of the editor level, else of the editor prefab,
    // else none.
    static CTaArray<CTaIdentifier> ListedPlugins();

    // Records are held by pointer so that their level lists stay put while
    // the registry grows.
    CTaArray<SPluginCounter*> m_aPlugins;
    bool m_bPlaying = false;
    bool m_bStopped = true;
    bool m_bPaused = false;
};
