// CTaPluginManager: the process-wide registry of plugins, as far as the base
// layer uses it: registration, lookup by identifier, and the edges of play
// mode where the pooled objects' values are saved (play starts from the
// stopped state) and restored (play stops). The application builds the
// activation of plugins and components and the per-frame hooks around it.
// Holds pointers (not owned) in registration order; lookups are linear.
// Main thread only.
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
    CTaPluginManager(const CTaPluginManager&) = delete;
    CTaPluginManager& operator=(const CTaPluginManager&) = delete;
    virtual ~CTaPluginManager() = default;

    // Plugins are objects of the process: the folder and the library big
    // file are not read.
    void Initialize(const TTaString<char>& folder, const TTaString<char>& bigFile)
    {
        (void)folder;
        (void)bigFile;
    }
    // Forgets every registered plugin (none is deleted).
    void Release() { m_aPlugins.SetCount(0); }
    // The frame's hooks around the managers' update.
    void PreUpdate() {}
    void PostUpdate(float dt) { (void)dt; }

    // Appends the plugin; nothing for null or when a plugin of the same
    // identifier is registered.
    void RegisterPlugin(CTaPlugin* plugin)
    {
        if (plugin && !FindPlugin(plugin->GetIdentifier()))
            m_aPlugins.Add(plugin);
    }
    // Forgets the plugin of that identifier (it is not deleted).
    void UnregisterPlugin(const CTaIdentifier& identifier)
    {
        for (int32_t i = 0; i < m_aPlugins.GetCount(); ++i)
        {
            if (m_aPlugins[i]->GetIdentifier() == identifier)
            {
                m_aPlugins.RemoveAt(i);
                return;
            }
        }
    }
    // The first registered plugin whose identifier equals the argument, or null.
    CTaPlugin* FindPlugin(const CTaIdentifier& identifier) const
    {
        for (int32_t i = 0; i < m_aPlugins.GetCount(); ++i)
        {
            if (m_aPlugins[i]->GetIdentifier() == identifier)
                return m_aPlugins[i];
        }
        return nullptr;
    }
    int32_t GetPluginCount() const { return m_aPlugins.GetCount(); }

    // --- play mode -------------------------------------------------------------

    // Starts play for the level or prefab of that identifier. Only a start
    // from the stopped state saves the values of every pooled object first;
    // play while playing changes nothing.
    void SetPlayPlugins(const CTaIdentifier& level)
    {
        (void)level;
        if (m_bPlaying)
            return;
        SaveVariablesValues();
        m_bPlaying = true;
    }
    // Stops play and gives every pooled object back the values saved when
    // play started; nothing when play is already stopped.
    void SetStopPlugins(const CTaIdentifier& level)
    {
        (void)level;
        if (!m_bPlaying)
            return;
        m_bPlaying = false;
        ReinitializeVariablesValues();
    }
    bool IsPlaying() const { return m_bPlaying; }

    // The pooled objects' save and restore on their own, nothing else.
    void SaveVariablesValues() { CTaPooledObjectManagerManager::GetInstance()->SaveVariables(); }
    void ReinitializeVariablesValues() { CTaPooledObjectManagerManager::GetInstance()->ResetVariables(); }

private:
    CTaPluginManager() = default;

    CTaArray<CTaPlugin*> m_aPlugins;
    // False while stopped (the state at creation).
    bool m_bPlaying = false;
};
