// CTaExtensionsManager: the extension packages found in the editor's
// Extensions folder (one record per "*.configext" file, in name order), their
// activation by the project's list of extension names, and the editor events
// broadcast to every record in that order. A singleton; the first GetInstance
// discovers the packages. GUI thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "extensions/TaExtension.h"

#include <functional>
#include <memory>
#include <vector>

class CTaProject;

class CTaExtensionsManager
{
public:
    static CTaExtensionsManager* GetInstance();

    // Discovery: releases the records held, then makes one record per
    // configuration file of the extensions folder. Nothing is loaded.
    void Initialize();
    // The records in discovery order; they keep their addresses.
    const std::vector<std::unique_ptr<CTaExtension>>& GetExtensions() const { return m_extensions; }
    CTaExtension* FindExtensionByIdentifier(const CTaIdentifier& identifier) const;
    // Exact text, letter case counts.
    CTaExtension* FindExtensionByName(const TTaString<char>& name) const;
    CTaArray<TTaString<char>> GetAvailableExtensionName() const;

    void OnPreUpdate();
    void OnPostUpdate(float milliseconds);
    void OnCreateObject(void* object);
    void OnDestroyObject(void* object);
    void OnChangeProperties(const CTaArray<void*>& objects, const CTaArray<CTaReflectionInformation>& members,
                            bool first);
    void OnChangeObjectName(const TTaString<char>& oldName, const TTaString<char>& newName);
    void OnAddDataSet(const CTaArray<void*>& objects, const CTaIdentifier& identifier);
    void OnRemoveDataSet(const CTaArray<void*>& objects, const CTaIdentifier& identifier);
    void OnLevelLoaded(const CTaIdentifier& level);
    void OnLevelReleased(const CTaIdentifier& level);
    void OnPluginStarted(const CTaIdentifier& level);
    void OnPluginStoped(const CTaIdentifier& level);

    // Deactivates the project's extensions; their names stay listed, in order.
    void ReloadExtensions();
    // Deactivates the project's extensions, remembering them for ReloadAllExtensions.
    void ReleaseAllExtensions();
    // Picks up packages added to the folder (inactive), then activates again
    // the extensions ReleaseAllExtensions released, reading their libraries anew.
    void ReloadAllExtensions();
    // For extensions: deactivate / release / release and unlist the project's
    // extensions. Names without a package are skipped (and stay listed).
    void UnloadExtensions();
    void ReleaseExtensions();
    void DestroyExtensions();

    // One value of a configuration file; a file that does not load shows a
    // warning box and gives the empty text.
    static TTaString<char> GetExtensionNameByConfigFile(const TTaString<char>& path);
    static TTaString<char> GetExtensionIdentifierByConfigFile(const TTaString<char>& path);
    static TTaString<char> GetExtensionStyleSheetByConfigFile(const TTaString<char>& path);
    static TTaString<char> GetExtensionBaseDirectory() { return CTaExtension::GetExtensionBaseDirectory(); }
    static TTaString<char> GetExtensionDirectoryByIdentifier(const TTaString<char>& identifier);
    static TTaString<char> GetExtensionBinaryFileByIdentifier(const TTaString<char>& identifier);
    static TTaString<char> GetExtensionGuiFileByIdentifier(const TTaString<char>& identifier);
    static TTaString<char> GetExtensionConfigFileByIdentifier(const TTaString<char>& identifier);

    // Told of the plug-in broadcasts too: the event's name ("OnPluginStarted",
    // "OnPluginStoped") and the level.
    using TListener = std::function<void(const char* event, const CTaIdentifier& level)>;
    void SetListener(TListener listener) { m_listener = std::move(listener); }

private:
    CTaExtensionsManager() = default;
    // Each configuration file of the folder, in name order.
    void Scan(const std::function<void(const TTaString<char>& path)>& found) const;
    void Append(const TTaString<char>& path);
    void EachListed(const std::function<void(CTaProject&, const TTaString<char>&, CTaExtension&)>& act);
    template <class F>
    void Broadcast(F call)
    {
        for (const std::unique_ptr<CTaExtension>& extension : m_extensions)
            call(*extension);
    }

    std::vector<std::unique_ptr<CTaExtension>> m_extensions;
    CTaArray<CTaIdentifier> m_aAwaiting;
    TListener m_listener;
};
