// CTaPluginManager: the process-wide registry of plugins, as far as the base
// layer uses it: registration and lookup by identifier. The application builds
// play mode and the per-frame hooks around it. Holds pointers (not owned) in
// registration order; lookups are linear. Main thread only.
#pragma once

#include "app/TaPlugin.h"
#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"

#include <cstdint>

class CTaPluginManager : public CTaSingleton<CTaPluginManager>
{
    friend class CTaSingleton<CTaPluginManager>;

public:
    CTaPluginManager(const CTaPluginManager&) = delete;
    CTaPluginManager& operator=(const CTaPluginManager&) = delete;
    virtual ~CTaPluginManager() = default;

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

private:
    CTaPluginManager() = default;

    CTaArray<CTaPlugin*> m_aPlugins;
};
