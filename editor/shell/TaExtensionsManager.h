// CTaExtensionsManager: the extension libraries of the editor's Extensions
// folder and the events broadcast to them. A singleton. Narrow for now: no
// library is loaded; the broadcasts reach the listeners set here.
#pragma once

#include <functional>

class CTaIdentifier;

class CTaExtensionsManager
{
public:
    static CTaExtensionsManager* GetInstance();

    // Every extension's OnPluginStarted / OnPluginStoped with the level.
    void OnPluginStarted(const CTaIdentifier& level);
    void OnPluginStoped(const CTaIdentifier& level);

    void ReloadExtensions() {}
    void ReleaseAllExtensions() {}
    void ReloadAllExtensions() {}

    // Told of each broadcast: the event's name ("OnPluginStarted",
    // "OnPluginStoped") and the level.
    using TListener = std::function<void(const char* event, const CTaIdentifier& level)>;
    void SetListener(TListener listener) { m_listener = std::move(listener); }

private:
    CTaExtensionsManager() = default;
    TListener m_listener;
};
