#include "files/TaTagManager.h"

CTaTagManager* CTaTagManager::GetInstance()
{
    // Never destroyed: the list lives to the end of the process.
    static CTaTagManager* s_instance = new CTaTagManager;
    return s_instance;
}

int32_t CTaTagManager::AddTag(const CTaTag& tag)
{
    if (FindTag(tag) >= 0)
        return -1;
    m_aTags.Add(tag);
    return m_aTags.GetCount() - 1;
}

int32_t CTaTagManager::FindTag(const CTaTag& tag) const
{
    for (int32_t i = 0; i < m_aTags.GetCount(); ++i)
    {
        if (m_aTags[i] == tag)
            return i;
    }
    return -1;
}
