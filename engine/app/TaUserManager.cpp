#include "app/TaUserManager.h"

#include "app/TaApplication.h"

void CTaUserManager::Initialize(CTaApplication* application, const TTaString<char>& settingsFolder)
{
    m_sSettingsFolder = settingsFolder;
    if (application && m_listeners.Find(application) < 0)
        AddListener(application);
}

void CTaUserManager::Release() { m_listeners.SetCount(0); }

int32_t CTaUserManager::AddListener(CTaUserListener* listener)
{
    if (listener)
        m_listeners.Add(listener);
    return 1;
}

bool CTaUserManager::RemoveListener(CTaUserListener* listener)
{
    while (m_listeners.Remove(listener))
    {
    }
    return true;
}

void CTaUserManager::Notify(CTaUser& user, void (CTaUserListener::*event)(CTaUser&))
{
    // A listener may register or leave while told: walk a copy.
    const CTaArray<CTaUserListener*> listeners = m_listeners;
    for (CTaUserListener* listener : listeners)
        (listener->*event)(user);
}
