/*
 * Sets one shared rectangle on every grid of the manager, then files and unfiles 3D entities in
 * one of them. Adding and removing both go through Placement, which turns down other objects and
 * reduces an entity's 2D box to the centre and size that the grid calls take. Neither call tests
 * the initialised flag.
 */
#include "physics/TaBroadPhase2Manager.h"

#include "scene/TaLayerObject.h"

#include <algorithm>

void CTaBroadPhase2Manager::Initialize(const CTaVector2& min, const CTaVector2& max)
{
    m_billboards.SetBounds(min, max);
    m_dummiesAABB2.SetBounds(min, max);
    m_dummiesAABB3.SetBounds(min, max);
    m_dummiesCircle.SetBounds(min, max);
    m_dummiesSphere.SetBounds(min, max);
    m_entities2.SetBounds(min, max);
    m_entities3.SetBounds(min, max);
    m_lights.SetBounds(min, max);
    m_particles.SetBounds(min, max);
    m_textZones.SetBounds(min, max);
    m_bInitialized = true;
}

void CTaBroadPhase2Manager::Initialize()
{
    Initialize(CTaVector2(ms_defaultAABB2MinX, ms_defaultAABB2MinY),
               CTaVector2(ms_defaultAABB2MaxX, ms_defaultAABB2MaxY));
}

bool CTaBroadPhase2Manager::Placement(const CTaLayerObject* object, CTaVector2& centre, float& size)
{
    if (!object || object->GetType() != CTaLayerObject::e_type_entity3)
        return false;
    float extentX = 0.0f;
    float extentY = 0.0f;
    object->ComputeAABB2CenterExtents(centre, extentX, extentY);
    // One number stands for both axes, so the longer one decides: extents 3 and 5 give size 5.
    size = std::max(extentX, extentY);
    return true;
}

void CTaBroadPhase2Manager::AddObject(CTaLayerObject* object)
{
    CTaVector2 centre(0.0f, 0.0f);
    float size = 0.0f;
    if (Placement(object, centre, size))
        m_entities3.AddObject(centre, size, object);
}

void CTaBroadPhase2Manager::RemoveObject(CTaLayerObject* object)
{
    CTaVector2 centre(0.0f, 0.0f);
    float size = 0.0f;
    // The placement comes from the object's present box, so after a move it differs from the one
    // passed when adding.
    if (Placement(object, centre, size))
        m_entities3.RemoveObject(centre, size, object);
}
