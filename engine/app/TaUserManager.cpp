#include "app/TaUserManager.h"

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
