#include "math/geometry/TaSkinInfluenceList.h"

CTaSkinInfluenceList& CTaSkinInfluenceList::operator=(const CTaSkinInfluenceList& other)
{
    if (&other != this)
        m_influences = other.m_influences;
    return *this;
}

bool CTaSkinInfluenceList::operator==(const CTaSkinInfluenceList& other) const
{
    if (m_influences.GetCount() != other.m_influences.GetCount())
        return false;
    for (int i = 0; i < m_influences.GetCount(); ++i)
    {
        if (other.m_influences.Find(m_influences[i]) < 0)
            return false;
    }
    return true;
}
