// CTaRenderQueue: what a layer hands to one 3D pass in a frame -- the camera
// of the pass and the 3D entities to offer it, in the order they were added.
// Each layer keeps two (the default pass and the shadow pass), refilled by
// CTaLayer::UpdateEntities every frame.
//
// Neither the camera nor the entities are owned. The entity array keeps its
// storage from frame to frame (Clear resets the count only); it allocates
// with the first entity. Main thread only.
#pragma once

#include "core/TaArray.h"

class CTaCamera;
class CTaEntity3;

class CTaRenderQueue
{
public:
    void SetCamera(CTaCamera* camera) { m_pCamera = camera; }
    CTaCamera* GetCamera() const { return m_pCamera; }

    // Appends; an entity may stand in the queue more than once.
    void Add(CTaEntity3* entity) { m_aEntities.Add(entity); }
    // Takes every occurrence of the entity out, the others keeping their order.
    void Remove(CTaEntity3* entity)
    {
        RemoveWhere([entity](const CTaEntity3* queued) { return queued == entity; });
    }
    // Takes out every entry for which leaves(entity) holds, in one pass; the
    // others keep their order.
    template <class FLeaves>
    void RemoveWhere(FLeaves leaves)
    {
        int kept = 0;
        for (int i = 0; i < m_aEntities.GetCount(); ++i)
        {
            if (!leaves(m_aEntities[i]))
                m_aEntities[kept++] = m_aEntities[i];
        }
        m_aEntities.SetCount(kept);
    }
    // Empties the queue; the storage stays.
    void Clear() { m_aEntities.SetCount(0); }

    int GetCount() const { return m_aEntities.GetCount(); }
    // No bound check.
    CTaEntity3* Get(int index) const { return m_aEntities[index]; }
    CTaEntity3* const* begin() const { return m_aEntities.begin(); }
    CTaEntity3* const* end() const { return m_aEntities.end(); }

private:
    CTaCamera* m_pCamera = nullptr;
    CTaArray<CTaEntity3*> m_aEntities;
};
