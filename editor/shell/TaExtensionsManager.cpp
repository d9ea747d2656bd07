#include "shell/TaExtensionsManager.h"

#include "core/TaIdentifier.h"

CTaExtensionsManager* CTaExtensionsManager::GetInstance()
{
    static CTaExtensionsManager manager;
    return &manager;
}

void CTaExtensionsManager::OnPluginStarted(const CTaIdentifier& level)
{
    if (m_listener)
        m_listener("OnPluginStarted", level);
}

void CTaExtensionsManager::OnPluginStoped(const CTaIdentifier& level)
{
    if (m_listener)
        m_listener("OnPluginStoped", level);
}
