// CTaSkinInfluenceList: the skin influences of one vertex, in the order they
// were added.
//
// One engine array and nothing else: nothing is allocated until the first
// influence (then 16 slots, growing by 4/3). The list neither sorts, limits
// nor normalises its influences.
#pragma once

#include "core/TaArray.h"
#include "math/geometry/TaSkinInfluence.h"

class CTaSkinInfluenceList
{
public:
    CTaSkinInfluenceList() {}
    // The target is emptied, then every influence of the source is appended.
    CTaSkinInfluenceList(const CTaSkinInfluenceList& other) { *this = other; }
    CTaSkinInfluenceList& operator=(const CTaSkinInfluenceList& other);

    void addSkinInfluence(const CTaSkinInfluence& influence) { m_influences.Add(influence); }
    int getNbSkinInfluences() const { return m_influences.GetCount(); }
    // i must be below the count.
    const CTaSkinInfluence& getSkinInfluence(unsigned int i) const { return m_influences[static_cast<int>(i)]; }

    // Same count, and every influence of this list has an equal one (index
    // and weight) somewhere in the other.
    bool operator==(const CTaSkinInfluenceList& other) const;
    bool operator!=(const CTaSkinInfluenceList& other) const { return !(*this == other); }

private:
    CTaArray<CTaSkinInfluence> m_influences;
};
