// CTaBroadPhase2Manager: one broad-phase grid (physics/TaBroadPhase2.h) per
// kind of layer object, kept for the scene. Initialize gives every grid the
// same rectangle (by default ±100,000 on both axes) and its own cell size;
// Release only clears the initialised flag (the grids keep their contents).
// Only 3D entities (layer-object kind 12) are filed through AddObject and
// RemoveObject, with the centre of their 2D box and the larger extent as
// size; the 3D-entity grid lists them as layer objects. The other grids are
// there for their kinds' owners to fill. Main thread only.
#pragma once

#include "physics/TaBroadPhase2.h"

class CTaBillboard;
class CTaDummyAABB2;
class CTaDummyAABB3;
class CTaDummyCircle;
class CTaDummySphere;
class CTaEntity2;
class CTaLayerObject;
class CTaLight;
class CTaParticleSystemInstance;
class CTaTextZone;

class CTaBroadPhase2Manager
{
public:
    static constexpr float ms_defaultAABB2MinX = -100000.0f;
    static constexpr float ms_defaultAABB2MinY = -100000.0f;
    static constexpr float ms_defaultAABB2MaxX = 100000.0f;
    static constexpr float ms_defaultAABB2MaxY = 100000.0f;

    CTaBroadPhase2Manager() = default;
    virtual ~CTaBroadPhase2Manager() = default;

    // Every grid gets the rectangle and (max - min) / N of its own N; then
    // the manager is initialised.
    void Initialize(const CTaVector2& min, const CTaVector2& max);
    void Initialize();
    void Release() { m_bInitialized = false; }
    bool IsInitialized() const { return m_bInitialized; }

    // 3D entities only (kind 12); any other object, and null, is ignored.
    void AddObject(CTaLayerObject* object);
    void RemoveObject(CTaLayerObject* object);

    CTaBroadPhase2<CTaBillboard*, 2>& GetBroadPhaseBillboard() { return m_billboards; }
    const CTaBroadPhase2<CTaBillboard*, 2>& GetBroadPhaseBillboard() const { return m_billboards; }
    CTaBroadPhase2<CTaDummyAABB2*, 2>& GetBroadPhaseDummyAABB2() { return m_dummiesAABB2; }
    const CTaBroadPhase2<CTaDummyAABB2*, 2>& GetBroadPhaseDummyAABB2() const { return m_dummiesAABB2; }
    CTaBroadPhase2<CTaDummyAABB3*, 2>& GetBroadPhaseDummyAABB3() { return m_dummiesAABB3; }
    const CTaBroadPhase2<CTaDummyAABB3*, 2>& GetBroadPhaseDummyAABB3() const { return m_dummiesAABB3; }
    CTaBroadPhase2<CTaDummyCircle*, 2>& GetBroadPhaseDummyCircle() { return m_dummiesCircle; }
    const CTaBroadPhase2<CTaDummyCircle*, 2>& GetBroadPhaseDummyCircle() const { return m_dummiesCircle; }
    CTaBroadPhase2<CTaDummySphere*, 2>& GetBroadPhaseDummySphere() { return m_dummiesSphere; }
    const CTaBroadPhase2<CTaDummySphere*, 2>& GetBroadPhaseDummySphere() const { return m_dummiesSphere; }
    CTaBroadPhase2<CTaEntity2*, 2>& GetBroadPhaseEntity2() { return m_entities2; }
    const CTaBroadPhase2<CTaEntity2*, 2>& GetBroadPhaseEntity2() const { return m_entities2; }
    CTaBroadPhase2<CTaLayerObject*, 16>& GetBroadPhaseEntity3() { return m_entities3; }
    const CTaBroadPhase2<CTaLayerObject*, 16>& GetBroadPhaseEntity3() const { return m_entities3; }
    CTaBroadPhase2<CTaLight*, 8>& GetBroadPhaseLight() { return m_lights; }
    const CTaBroadPhase2<CTaLight*, 8>& GetBroadPhaseLight() const { return m_lights; }
    CTaBroadPhase2<CTaParticleSystemInstance*, 2>& GetBroadPhaseParticleSystemInstance() { return m_particles; }
    const CTaBroadPhase2<CTaParticleSystemInstance*, 2>& GetBroadPhaseParticleSystemInstance() const
    {
        return m_particles;
    }
    CTaBroadPhase2<CTaTextZone*, 2>& GetBroadPhaseTextZone() { return m_textZones; }
    const CTaBroadPhase2<CTaTextZone*, 2>& GetBroadPhaseTextZone() const { return m_textZones; }

private:
    // The centre and the larger extent of a 3D entity's 2D box; false for
    // any other object.
    static bool Placement(const CTaLayerObject* object, CTaVector2& centre, float& size);

    bool m_bInitialized = false;
    CTaBroadPhase2<CTaBillboard*, 2> m_billboards;
    CTaBroadPhase2<CTaDummyAABB2*, 2> m_dummiesAABB2;
    CTaBroadPhase2<CTaDummyAABB3*, 2> m_dummiesAABB3;
    CTaBroadPhase2<CTaDummyCircle*, 2> m_dummiesCircle;
    CTaBroadPhase2<CTaDummySphere*, 2> m_dummiesSphere;
    CTaBroadPhase2<CTaEntity2*, 2> m_entities2;
    CTaBroadPhase2<CTaLayerObject*, 16> m_entities3;
    CTaBroadPhase2<CTaLight*, 8> m_lights;
    CTaBroadPhase2<CTaParticleSystemInstance*, 2> m_particles;
    CTaBroadPhase2<CTaTextZone*, 2> m_textZones;
};
