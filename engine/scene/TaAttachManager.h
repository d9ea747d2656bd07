// Attach points and the attach manager.
//
// CTaAttachPoint names a point of a 3D entity: one of its skeleton's bones
// (or the entity itself, bone -1) with an offset in that bone's (or the
// entity's) local space. CTaAttachManager pins objects to such points -- 3D
// entities, particle-system instances, lights and ribbon trails -- and once a
// frame (Update) moves every pinned object to where its point now is. It
// owns none of the objects: each kind leaves the lists when it is released
// (an entity also takes every record that targets it away).
//
// The entity list keeps targets before the entities pinned to them, so one
// pass places whole chains; rings of attachments end, each record moved at
// most once per attach. Records are kept by value; lists grow on attach
// only, Update allocates nothing. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "math/TaMatrix44.h"
#include "math/TaVector3.h"

#include <cstdint>

class CTaEntity3;
class CTaLight;
class CTaParticleSystemInstance;
class CTaSpecialEffectRibbonTrail;

class CTaAttachPoint
{
public:
    CTaAttachPoint() = default;
    explicit CTaAttachPoint(CTaEntity3* entity) : m_pEntity(entity) {}
    CTaAttachPoint(CTaEntity3* entity, int32_t bone) : m_pEntity(entity), m_iBone(bone) {}
    CTaAttachPoint(CTaEntity3* entity, const CTaVector3& offset) : m_pEntity(entity), m_offset(offset) {}
    CTaAttachPoint(CTaEntity3* entity, int32_t bone, const CTaVector3& offset)
        : m_pEntity(entity), m_iBone(bone), m_offset(offset)
    {
    }
    CTaAttachPoint(const CTaAttachPoint&) = default;
    CTaAttachPoint& operator=(const CTaAttachPoint&) = default;
    virtual ~CTaAttachPoint() = default;

    // The target; null makes the point unusable.
    CTaEntity3* GetEntity() const { return m_pEntity; }
    void SetEntity(CTaEntity3* entity) { m_pEntity = entity; }
    // -1: the entity itself; an index outside the pose counts as -1.
    int32_t GetBoneIndex() const { return m_iBone; }
    void SetBoneIndex(int32_t bone) { m_iBone = bone; }
    const CTaVector3& GetOffset() const { return m_offset; }
    void SetOffset(const CTaVector3& offset) { m_offset = offset; }

private:
    CTaEntity3* m_pEntity = nullptr;
    int32_t m_iBone = -1;
    CTaVector3 m_offset = CTaVector3(0.0f, 0.0f, 0.0f);
};

class CTaAttachManager : public CTaSingleton<CTaAttachManager>
{
    friend class CTaSingleton<CTaAttachManager>;

public:
    struct SEntityAttachment
    {
        CTaEntity3* Entity;
        CTaAttachPoint Point;
    };
    struct SParticleSystemAttachment
    {
        CTaParticleSystemInstance* Instance;
        CTaAttachPoint Point;
        bool OrientWithBone;
    };
    struct SLightAttachment
    {
        CTaLight* Light;
        CTaAttachPoint Point;
    };
    struct SRibbonTrailAttachment
    {
        CTaSpecialEffectRibbonTrail* Trail;
        CTaAttachPoint Point;
        CTaEntity3* Entity;
        float Length;
    };

    CTaAttachManager(const CTaAttachManager&) = default;
    CTaAttachManager& operator=(const CTaAttachManager&) = default;
    virtual ~CTaAttachManager() = default;

    // Nothing: the lists are emptied only by the detach and remove calls.
    void Initialize() {}
    void Release() {}

    // Pins an entity: its former record goes (and its lock), the chain of
    // the target is moved to the front, the record is inserted before the
    // first record that targets the entity, and the entity is placed, locked
    // and shown at once. Nothing for a null entity or target.
    void AttachToEntityBone(CTaEntity3* entity, const CTaAttachPoint& point);
    // Pins an instance: its transform is reset, it takes the target's layer
    // and is placed at the point and shown; with orientWithBone each Update
    // also gives it the bone's rotation and scale.
    void AttachToEntityBone(CTaParticleSystemInstance* instance, const CTaAttachPoint& point, bool orientWithBone);
    // Pins a light (position only): its transform is reset, it is placed at
    // the point and made active.
    void AttachToEntityBone(CTaLight* light, const CTaAttachPoint& point);
    // Pins a trail whose two edge points lie `length` apart along the
    // point's local Z; nothing moves before the next Update.
    void AttachToEntityBone(CTaSpecialEffectRibbonTrail* trail, const CTaAttachPoint& point, CTaEntity3* entity,
                            float length);

    // Removes the record (the others keep their order) and unlocks the
    // entity's transform; nothing when it has none.
    void DetachFromEntityBone(CTaEntity3* entity);
    // Remove the record; the object stays where it is.
    void DetachFromEntityBone(CTaParticleSystemInstance* instance);
    void DetachFromEntityBone(CTaLight* light);
    void DetachFromEntityBone(CTaSpecialEffectRibbonTrail* trail);
    // Removes every record of every list whose point targets `target`; the
    // pinned objects stay where they are, pinned entities stay locked.
    void RemoveAttachPoint(const CTaEntity3* target);
    bool IsEntityUsedAsAttachPoint(const CTaEntity3* target) const;

    // Moves every pinned object to its point: entities in list order, then
    // started or active instances, lights, trails. The elapsed time is not
    // used.
    void Update(float elapsed);

    const CTaArray<SEntityAttachment>& GetEntityAttachments() const { return m_aEntities; }
    const CTaArray<SParticleSystemAttachment>& GetParticleSystemAttachments() const { return m_aParticleSystems; }
    const CTaArray<SLightAttachment>& GetLightAttachments() const { return m_aLights; }
    const CTaArray<SRibbonTrailAttachment>& GetRibbonTrailAttachments() const { return m_aRibbonTrails; }

    // The point's matrix: offset x bone x entity world (offset x entity world
    // without a valid bone).
    static void ComputeEntityBoneMatrix(const CTaAttachPoint& point, CTaMatrix44& out);
    // The offset through bone x entity world (or entity world) as a point,
    // without division.
    static void ComputeEntityBonePosition(const CTaAttachPoint& point, CTaVector3& out);

private:
    CTaAttachManager() = default;

    CTaArray<SEntityAttachment> m_aEntities;
    CTaArray<SParticleSystemAttachment> m_aParticleSystems;
    CTaArray<SLightAttachment> m_aLights;
    CTaArray<SRibbonTrailAttachment> m_aRibbonTrails;
};
