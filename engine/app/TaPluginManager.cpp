/*
 * Keeps one record per registered plugin and moves the registry between stopped, playing and
 * paused. SetPlayPlugins and SetStopPlugins take the identifiers listed by the edited level or
 * prefab and pass them to Activate and Deactivate, which read the mode flags to decide between
 * starting, resuming, stopping and doing nothing. A record's counter then decides whether the
 * pause and frame hooks reach its plugin. Because the helpers read the flags, these change only
 * after the loops have run.
 */
#include "app/TaPluginManager.h"

#include "files/TaFilePath.h"
#include "objects/TaPrefabResource.h"
#include "scene/TaComponentManager.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"

bool CTaPluginManager::Initialize(const TTaString<char>& folder, const TTaString<char>& bigFile)
{
    (void)folder;
    (void)bigFile;
    m_bPlaying = false;
    return true;
}

void CTaPluginManager::Release()
{
    // Deletes the records alone; the plugins they point to stay with their owners.
    for (int32_t i = 0; i < m_aPlugins.GetCount(); ++i)
        delete m_aPlugins[i];
    // Leaves no freed pointers behind, so the destructor's call is harmless after an explicit
    // Release.
    m_aPlugins.SetCount(0);
}

// --- the registry ------------------------------------------------------------

void CTaPluginManager::RegisterPlugin(CTaPlugin* plugin)
{
    // The first plugin registered under an identifier wins; a later one is dropped silently.
    if (plugin && !PluginAlreadyRegistered(plugin->GetIdentifier()))
        m_aPlugins.Add(new SPluginCounter(plugin));
}

void CTaPluginManager::UnregisterPlugin(const CTaIdentifier& identifier)
{
    for (int32_t i = 0; i < m_aPlugins.GetCount(); ++i)
    {
        // Reads the identifier through the plugin pointer, so a plugin must be unregistered before
        // it is destroyed.
        if (m_aPlugins[i]->Plugin->GetIdentifier() == identifier)
        {
            delete m_aPlugins[i];
            m_aPlugins.RemoveAt(i);
            return;
        }
    }
}

void CTaPluginManager::UnregisterPlugin(const SPluginCounter& record)
{
    for (int32_t i = 0; i < m_aPlugins.GetCount(); ++i)
    {
        // Matches by plugin address alone, so a copy from FindPluginStruct serves as well as the
        // stored record. One holding null matches nothing, as null is not registered.
        if (m_aPlugins[i]->Plugin == record.Plugin)
        {
            delete m_aPlugins[i];
            m_aPlugins.RemoveAt(i);
            return;
        }
    }
}

CTaPlugin* CTaPluginManager::FindPlugin(const CTaIdentifier& identifier) const
{
    for (int32_t i = 0; i < m_aPlugins.GetCount(); ++i)
    {
        if (m_aPlugins[i]->Plugin->GetIdentifier() == identifier)
            return m_aPlugins[i]->Plugin;
    }
    return nullptr;
}

CTaPluginManager::SPluginCounter* CTaPluginManager::FindRecord(const CTaPlugin* plugin)
{
    if (!plugin)
        return nullptr;
    for (int32_t i = 0; i < m_aPlugins.GetCount(); ++i)
    {
        if (m_aPlugins[i]->Plugin == plugin)
            return m_aPlugins[i];
    }
    return nullptr;
}

const CTaPluginManager::SPluginCounter* CTaPluginManager::FindRecord(const CTaPlugin* plugin) const
{
    // Shares the search above, which changes nothing in the registry.
    return const_cast<CTaPluginManager*>(this)->FindRecord(plugin);
}

bool CTaPluginManager::PluginIsUsed(CTaPlugin* plugin) const
{
    const SPluginCounter* record = FindRecord(plugin);
    return record && record->Counter > 0;
}

bool CTaPluginManager::IsAllPluginsStopped() const
{
    for (int32_t i = 0; i < m_aPlugins.GetCount(); ++i)
    {
        if (m_aPlugins[i]->Counter > 0)
            return false;
    }
    return true;
}

CTaPluginManager::SPluginCounter CTaPluginManager::FindPluginStruct(const CTaIdentifier& identifier) const
{
    return SPluginCounter(FindPlugin(identifier));
}

CTaPluginManager::SPluginCounter CTaPluginManager::FindPluginStruct(CTaPlugin* plugin) const
{
    // Goes through the registry, so an unregistered plugin yields a null record instead of its own
    // pointer back.
    const SPluginCounter* record = FindRecord(plugin);
    return SPluginCounter(record ? record->Plugin : nullptr);
}

CTaArray<CTaPlugin*> CTaPluginManager::GetPlugins() const
{
    CTaArray<CTaPlugin*> plugins;
    for (int32_t i = 0; i < m_aPlugins.GetCount(); ++i)
        plugins.Add(m_aPlugins[i]->Plugin);
    return plugins;
}

int32_t CTaPluginManager::GetCounter(const CTaPlugin* plugin) const
{
    const SPluginCounter* record = FindRecord(plugin);
    return record ? record->Counter : 0;
}

const CTaArray<CTaIdentifier>* CTaPluginManager::GetLevels(const CTaPlugin* plugin) const
{
    const SPluginCounter* record = FindRecord(plugin);
    // Points into the stored record: valid until that plugin is unregistered or the registry
    // released.
    return record ? &record->Levels : nullptr;
}

// --- activation --------------------------------------------------------------

void CTaPluginManager::Activate(SPluginCounter& record, const CTaIdentifier& level)
{
    // A pause leaves counters and levels alone, so resuming must not count again. Start, pause,
    // play keeps the counter at 1, and one stop brings it to 0.
    if (m_bPaused)
    {
        record.Plugin->OnPlayResume(level);
        return;
    }
    if (m_bPlaying)
        return;
    // Counted before the hook, so the plugin already reports as used inside OnPlayStart; the level
    // is listed only afterwards.
    ++record.Counter;
    record.Plugin->OnPlayStart(level);
    if (record.Levels.Find(level) < 0)
        record.Levels.Add(level);
}

void CTaPluginManager::Deactivate(SPluginCounter& record, const CTaIdentifier& level)
{
    if (m_bStopped)
        return;
    // Here too the counter changes first: inside OnPlayStop it is already lowered while the level
    // is still listed.
    --record.Counter;
    record.Plugin->OnPlayStop(level);
    record.Levels.Remove(level);
}

void CTaPluginManager::ActivatePlugin(CTaPlugin* plugin, const CTaIdentifier& level)
{
    if (SPluginCounter* record = FindRecord(plugin))
        Activate(*record, level);
}

void CTaPluginManager::ActivatePlugin(const CTaIdentifier& plugin, const CTaIdentifier& level)
{
    // An unknown identifier becomes null, which the pointer overload ignores.
    ActivatePlugin(FindPlugin(plugin), level);
}

void CTaPluginManager::DeactivatePlugin(CTaPlugin* plugin, const CTaIdentifier& level)
{
    if (SPluginCounter* record = FindRecord(plugin))
        Deactivate(*record, level);
}

void CTaPluginManager::DeactivatePlugin(const CTaIdentifier& plugin, const CTaIdentifier& level)
{
    DeactivatePlugin(FindPlugin(plugin), level);
}

// --- play mode ---------------------------------------------------------------

CTaArray<CTaIdentifier> CTaPluginManager::ListedPlugins()
{
    if (CTaLevelManager::IsInstanced())
    {
        // An open level settles the answer even when its list is empty; the prefab is asked only
        // when there is no editor level.
        if (const CTaLevel* level = CTaLevelManager::GetInstance()->GetEditorLevel())
            return level->GetPlugins();
    }
    if (CTaPrefabResourceManager::IsInstanced())
    {
        if (const CTaPrefabResource* prefab = CTaPrefabResourceManager::GetInstance()->GetEditorPrefabResource())
            return prefab->GetPlugins();
    }
    return CTaArray<CTaIdentifier>();
}

void CTaPluginManager::SetPlayPlugins(const CTaIdentifier& level)
{
    const CTaArray<CTaIdentifier> listed = ListedPlugins();
    if (m_bStopped)
    {
        // Taken before any OnPlayStart, so that changes made by the start hooks are undone as well
        // when play stops.
        SaveVariablesValues();
        if (!m_bPlaying)
        {
            for (int32_t i = 0; i < listed.GetCount(); ++i)
                ActivatePlugin(listed[i], level);
            // Components come after the plugins, so every listed plugin has had its start hook by
            // the time they are activated.
            CTaComponentManager* components = CTaComponentManager::GetInstance();
            components->ActivateComponent();
            components->PostActivateComponent();
        }
    }
    else
    {
        // Reached while paused, where Activate resumes, or while playing, where it returns at
        // once. The components are still active, so they are not activated again.
        for (int32_t i = 0; i < listed.GetCount(); ++i)
            ActivatePlugin(listed[i], level);
    }
    // Set after the loops because Activate reads these flags: with playing set earlier no plugin
    // would start, and with paused cleared earlier a resume would not be recognised.
    m_bPlaying = true;
    m_bStopped = false;
    m_bPaused = false;
}

void CTaPluginManager::SetPausePlugins(const CTaIdentifier& level)
{
    if (!m_bPlaying)
        return;
    // Walks the registry rather than the listed plugins, so one started by a direct ActivatePlugin
    // call is paused too.
    for (int32_t i = 0; i < m_aPlugins.GetCount(); ++i)
    {
        if (m_aPlugins[i]->Counter > 0)
            m_aPlugins[i]->Plugin->OnPlayPause(level);
    }
    // The stopped flag stays false, so the next play resumes without a new snapshot and a stop
    // still works from the pause.
    m_bPlaying = false;
    m_bPaused = true;
}

void CTaPluginManager::SetStopPlugins(const CTaIdentifier& level)
{
    if (m_bStopped)
        return;
    // The reverse of play: components go down while their plugins are still started.
    CTaComponentManager::GetInstance()->DeActivateComponent();
    const CTaArray<CTaIdentifier> listed = ListedPlugins();
    for (int32_t i = 0; i < listed.GetCount(); ++i)
        DeactivatePlugin(listed[i], level);
    // A plugin started directly before play has counter 2 once play starts it again; one stop
    // leaves 1, so the mode flags stay as they were.
    if (IsAllPluginsStopped())
    {
        m_bPlaying = false;
        m_bStopped = true;
        m_bPaused = false;
    }
    // Last, so that whatever the stop hooks changed is overwritten by the saved values.
    ReinitializeVariablesValues();
}

void CTaPluginManager::PreUpdate()
{
    if (!m_bPlaying)
        return;
    for (int32_t i = 0; i < m_aPlugins.GetCount(); ++i)
    {
        if (m_aPlugins[i]->Counter > 0)
            m_aPlugins[i]->Plugin->OnPreUpdate();
    }
}

void CTaPluginManager::PostUpdate(float dt)
{
    if (!m_bPlaying)
        return;
    for (int32_t i = 0; i < m_aPlugins.GetCount(); ++i)
    {
        if (m_aPlugins[i]->Counter > 0)
            m_aPlugins[i]->Plugin->OnPostUpdate(dt);
    }
    // Runs after the plugins' hooks, so components see what those changed this frame; while paused
    // or stopped they are not updated from here.
    CTaComponentManager::GetInstance()->Update(dt);
}

CTaPlugin* CTaPluginManager::CreateEmptyObject(const TTaString<char>& path)
{
    // The new plugin has no factory and is not registered.
    return new CTaPlugin(CTaIdentifier(CTaFilePath(path, false).getFileName()));
}
