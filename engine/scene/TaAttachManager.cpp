/*
 * Keeps one record per pinned object in four lists and turns each record's attach point into a
 * world matrix or position. Attaching adds or refreshes a record, detaching or removing a target
 * deletes records, and Update replays the lists every frame. The helpers in the unnamed namespace
 * do the list work for all four record types through a pointer to the member that holds the pinned
 * object. Placement goes through BoneWorld, which reads the target's current world matrix, so a
 * target has to be placed before whatever hangs on it. That is why the order of the entity list
 * matters and why Update handles entities first.
 */
#include "scene/TaAttachManager.h"

#include "animation/TaAnimationPlayer.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "particles/TaParticleSystemInstance.h"
#include "particles/TaSpecialEffectRibbonTrail.h"

namespace
{
// The index of the record whose pinned object is `object`, or -1.
template <class TRecord, class TObject>
int32_t FindRecord(const CTaArray<TRecord>& records, TObject* TRecord::*member, const TObject* object)
{
    for (int32_t i = 0; i < records.GetCount(); ++i)
        if (records[i].*member == object)
            return i;
    return -1;
}

// The record of `object`, appended (zeroed but for the object) when it has none.
template <class TRecord, class TObject>
TRecord& TakeRecord(CTaArray<TRecord>& records, TObject* TRecord::*member, TObject* object)
{
    // Attaching the same object again finds its old record, so an object never has two in one
    // list. The returned reference points into the array and holds only until that list changes
    // again.
    const int32_t index = FindRecord(records, member, object);
    if (index >= 0)
        return records[index];
    TRecord record{};
    record.*member = object;
    return records.Add(record);
}

// The result tells the caller whether the object was pinned at all.
template <class TRecord, class TObject>
bool RemoveRecord(CTaArray<TRecord>& records, TObject* TRecord::*member, const TObject* object)
{
    const int32_t index = FindRecord(records, member, object);
    if (index < 0)
        return false;
    records.RemoveAt(index);
    return true;
}

template <class TRecord>
void RemoveTargeting(CTaArray<TRecord>& records, const CTaEntity3* target)
{
    // Walking backwards keeps the indices still to visit valid: with matches at 1 and 2, removing
    // 2 first leaves 1 where it was.
    for (int32_t i = records.GetCount() - 1; i >= 0; --i)
        if (records[i].Point.GetEntity() == target)
            records.RemoveAt(i);
}

template <class TRecord>
bool AnyTargeting(const CTaArray<TRecord>& records, const CTaEntity3* target)
{
    for (int32_t i = 0; i < records.GetCount(); ++i)
        if (records[i].Point.GetEntity() == target)
            return true;
    return false;
}

// B x W when the point's bone is in the target's pose, else W alone.
CTaMatrix44 BoneWorld(const CTaAttachPoint& point)
{
    // The target is used unchecked, so callers pass only points with an entity; the attach methods
    // turn a null target away before storing it.
    const CTaEntity3* target = point.GetEntity();
    const CTaMatrix44& world = target->GetWorldTM();
    const CTaAnimationPlayer* player = target->GetAnimationPlayer();
    const int32_t bone = point.GetBoneIndex();
    // Bone -1, a target without a player and an index past the pose all fall back to the entity:
    // with 20 bones, index 20 gives the plain world matrix.
    if (bone < 0 || !player || bone >= player->GetBoneCount())
        return world;
    CTaMatrix44 b(1);
    b.SetTR(player->GetBonePosition(bone), player->GetBoneRotation(bone));
    return b.MultiplyCorrect(world);
}
} // namespace

void CTaAttachManager::ComputeEntityBoneMatrix(const CTaAttachPoint& point, CTaMatrix44& out)
{
    out = CTaMatrix44::makeTranslation(point.GetOffset()).MultiplyCorrect(BoneWorld(point));
}

void CTaAttachManager::ComputeEntityBonePosition(const CTaAttachPoint& point, CTaVector3& out)
{
    // Gives the translation of the full bone matrix without building it. With no rotation, offset
    // (0, 0, 2), bone at (1, 0, 0) and entity at (10, 0, 0) give (11, 0, 2).
    out = point.GetOffset().Transform(BoneWorld(point));
}

void CTaAttachManager::AttachToEntityBone(CTaEntity3* entity, const CTaAttachPoint& point)
{
    if (!entity || !point.GetEntity())
        return;
    if (RemoveRecord(m_aEntities, &SEntityAttachment::Entity, entity))
        entity->GetTransform().UnlockWorldTM();

    // The target's chain to the front, the deepest first. A record moves at
    // most once per call, so a ring of attachments ends.
    const int32_t count = m_aEntities.GetCount();
    CTaArray<const CTaEntity3*> moved;
    const CTaEntity3* e = point.GetEntity();
    for (int32_t i = 1; i < count;)
    {
        // A copy, not a reference, because the record is taken out of the array and put back
        // below.
        const SEntityAttachment record = m_aEntities[i];
        if (record.Entity != e || moved.Find(record.Entity) >= 0)
        {
            ++i;
            continue;
        }
        // Example: A is pinned to B, the list is [B, X, A] and something is attached to A. A moves
        // first, giving [A, B, X], then B, giving [B, A, X], so B is again placed before A.
        moved.Add(record.Entity);
        m_aEntities.RemoveAt(i);
        m_aEntities.InsertAt(record, 0);
        e = record.Point.GetEntity();
        i = 1;
    }

    // Without a record that targets this entity the new one goes to the end, behind the target's
    // chain.
    int32_t at = m_aEntities.GetCount();
    for (int32_t i = 0; i < m_aEntities.GetCount(); ++i)
        if (m_aEntities[i].Point.GetEntity() == entity)
        {
            at = i;
            break;
        }
    m_aEntities.InsertAt(SEntityAttachment{entity, point}, at);

    // Placing it now spares the entity a frame at its old position before the next Update.
    CTaMatrix44 m;
    ComputeEntityBoneMatrix(point, m);
    entity->SetWorldTM(m, true);
    entity->SetShow(true);
}

void CTaAttachManager::AttachToEntityBone(CTaParticleSystemInstance* instance, const CTaAttachPoint& point,
                                          bool orientWithBone)
{
    if (!instance || !point.GetEntity())
        return;
    SParticleSystemAttachment& record = TakeRecord(m_aParticleSystems, &SParticleSystemAttachment::Instance, instance);
    // The reset has to precede the placement below, which it would otherwise wipe out.
    instance->GetTransform().Reset();
    instance->SetLayer(point.GetEntity()->GetLayer());
    record.Point = point;
    record.OrientWithBone = orientWithBone;
    CTaVector3 p;
    ComputeEntityBonePosition(point, p);
    instance->SetRelativePosition(p, true);
    instance->SetShow(true);
}

void CTaAttachManager::AttachToEntityBone(CTaLight* light, const CTaAttachPoint& point)
{
    if (!light || !point.GetEntity())
        return;
    SLightAttachment& record = TakeRecord(m_aLights, &SLightAttachment::Light, light);
    light->GetTransform().Reset();
    record.Point = point;
    CTaVector3 p;
    ComputeEntityBonePosition(point, p);
    light->SetRelativePosition(p, true);
    light->SetActive(true);
}

void CTaAttachManager::AttachToEntityBone(CTaSpecialEffectRibbonTrail* trail, const CTaAttachPoint& point,
                                          CTaEntity3* entity, float length)
{
    if (!trail || !point.GetEntity())
        return;
    SRibbonTrailAttachment& record = TakeRecord(m_aRibbonTrails, &SRibbonTrailAttachment::Trail, trail);
    record.Point = point;
    record.Entity = entity;
    record.Length = length;
}

void CTaAttachManager::DetachFromEntityBone(CTaEntity3* entity)
{
    // Unlocks only when a record was removed, so a lock set elsewhere on an unpinned entity is
    // left alone.
    if (RemoveRecord(m_aEntities, &SEntityAttachment::Entity, entity))
        entity->GetTransform().UnlockWorldTM();
}

void CTaAttachManager::DetachFromEntityBone(CTaParticleSystemInstance* instance)
{
    RemoveRecord(m_aParticleSystems, &SParticleSystemAttachment::Instance, instance);
}

void CTaAttachManager::DetachFromEntityBone(CTaLight* light)
{
    RemoveRecord(m_aLights, &SLightAttachment::Light, light);
}

void CTaAttachManager::DetachFromEntityBone(CTaSpecialEffectRibbonTrail* trail)
{
    RemoveRecord(m_aRibbonTrails, &SRibbonTrailAttachment::Trail, trail);
}

// Records in which the target is itself the pinned object stay. An entity about to be destroyed
// therefore also needs DetachFromEntityBone, since Update follows the stored pointers unchecked.
void CTaAttachManager::RemoveAttachPoint(const CTaEntity3* target)
{
    RemoveTargeting(m_aEntities, target);
    RemoveTargeting(m_aParticleSystems, target);
    RemoveTargeting(m_aLights, target);
    RemoveTargeting(m_aRibbonTrails, target);
}

bool CTaAttachManager::IsEntityUsedAsAttachPoint(const CTaEntity3* target) const
{
    return AnyTargeting(m_aEntities, target) || AnyTargeting(m_aParticleSystems, target) ||
           AnyTargeting(m_aLights, target) || AnyTargeting(m_aRibbonTrails, target);
}

void CTaAttachManager::Update(float)
{
    CTaMatrix44 m;
    CTaVector3 p;
    for (int32_t i = 0; i < m_aEntities.GetCount(); ++i)
    {
        const SEntityAttachment& record = m_aEntities[i];
        // Reads the target's world matrix as set earlier in this same pass when the target is
        // pinned too, so a chain does not lag by a frame per link.
        ComputeEntityBoneMatrix(record.Point, m);
        record.Entity->SetRelativePosition(CTaVector3(m.m[12], m.m[13], m.m[14]), true);
        record.Entity->SetWorldTM(m, true);
        record.Entity->SetShow(true);
    }
    for (int32_t i = 0; i < m_aParticleSystems.GetCount(); ++i)
    {
        const SParticleSystemAttachment& record = m_aParticleSystems[i];
        CTaParticleSystemInstance* instance = record.Instance;
        // An idle instance keeps its record but is neither moved nor shown again.
        if (!instance->IsStarted() && !instance->IsActive())
            continue;
        if (!record.OrientWithBone)
        {
            ComputeEntityBonePosition(record.Point, p);
            instance->SetRelativePosition(p, true);
            instance->SetShow(true);
            continue;
        }
        ComputeEntityBoneMatrix(record.Point, m);
        // A scaled target turns normals with the transposed inverse.
        const CTaVector3 d = record.Point.GetEntity()->GetRelativeScale() - CTaVector3(1.0f, 1.0f, 1.0f);
        // The threshold ignores rounding noise: a scale of 1.002 on one axis gives 0.000004 and
        // counts as unscaled, 1.01 gives 0.0001 and does not. A uniform scale of 2 turns rows of
        // length 2 into rows of length 0.5.
        CTaMatrix44 r = d.GetSquaredLength() > 0.00001f ? m.getInverseGeneric(nullptr).getTranspose() : m;
        // Transposing moves the inverse's translation into elements 3, 7 and 11: scale 2 with
        // translation (5, 0, 0) leaves -2.5 in element 3. Clearing these and the translation row
        // leaves only the 3x3 part.
        r.m[3] = r.m[7] = r.m[11] = 0.0f;
        r.m[12] = r.m[13] = r.m[14] = 0.0f;
        r.m[15] = 1.0f;
        CTaTransform& transform = instance->GetTransform();
        transform.SetRotationMatrix(r);
        // Locks, takes m as the matrix, its translation and its row lengths.
        transform.SetWorldTM(m);
        instance->SetShow(true);
    }
    for (int32_t i = 0; i < m_aLights.GetCount(); ++i)
    {
        const SLightAttachment& record = m_aLights[i];
        ComputeEntityBonePosition(record.Point, p);
        record.Light->SetRelativePosition(p, true);
        record.Light->SetActive(true);
    }
    for (int32_t i = 0; i < m_aRibbonTrails.GetCount(); ++i)
    {
        const SRibbonTrailAttachment& record = m_aRibbonTrails[i];
        ComputeEntityBoneMatrix(record.Point, m);
        // Both edge points go through the full matrix, so the target's scale stretches the edge:
        // length 3 on a target scaled by 2 spans 6 units.
        const CTaVector3 a = CTaVector3(0.0f, 0.0f, 0.0f).TransformPosition(m);
        const CTaVector3 b = CTaVector3(0.0f, 0.0f, record.Length).TransformPosition(m);
        record.Trail->Update(a, b);
    }
}
