/*
 * Fills a ring of ready-made particle instances and restarts them in turn. Initialize builds the
 * ring, GetNextInstance walks it, and the pool's two start methods place the instance it returns
 * before calling Start. The manager finds pools by the pair of identifiers, and the proxy puts one
 * time gate in front of both start methods. A proxy keeps a bare pointer, so its pool must not be
 * cleared while the proxy is still in use.
 */
#include "particles/TaParticleSystemPool.h"

#include "core/TaTimer.h"
#include "objects/TaEntity3.h"
#include "particles/TaParticleSystem.h"
#include "particles/TaParticleSystemBucket.h"
#include "particles/TaParticleSystemInstance.h"
#include "particles/TaParticleSystemInstanceManager.h"
#include "scene/TaAttachManager.h"

#include <algorithm>

void CTaParticleSystemPool::Initialize(const CTaIdentifier& pool, CTaLayer* layer, int count,
                                       const CTaIdentifier& system)
{
    m_pool = pool;
    m_particleSystem = system;
    m_iNextIndex = 0;
    m_aInstances.SetCount(0);
    // The identifiers are already set here, so a pool left empty by an unknown system is still
    // found by later GetOrCreate calls, which return it without trying again.
    if (!CTaParticleSystemManager::GetInstance()->FindParticleSystem(system))
        return;
    CTaParticleSystemInstanceManager* manager = CTaParticleSystemInstanceManager::GetInstance();
    const CTaVector3 zero(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count; ++i)
    {
        CTaParticleSystemInstance* instance = manager->CreateParticleSystemInstanceAutoName(
            pool, layer, system, zero, CTaEulerAngles(0.0f, 0.0f, 0.0f), zero);
        // A failed creation leaves no gap: the pool just holds fewer than `count` instances, and
        // the index wraps at the number really stored.
        if (instance)
            m_aInstances.Add(instance);
    }
}

float CTaParticleSystemPool::GetLifetime() const
{
    if (m_aInstances.IsEmpty())
        return 0.0f;
    float life = 0.0f;
    // One instance is enough, since all were made from the same system. Bucket lives of 0.5, 2.0
    // and 1.2 give 2.0.
    const CTaParticleSystemInstance* first = m_aInstances[0];
    for (int i = 0; i < first->GetBucketCount(); ++i)
        life = std::max(life, first->GetBucket(i)->GetLife());
    return life;
}

CTaParticleSystemInstance* CTaParticleSystemPool::GetNextInstance()
{
    if (m_aInstances.IsEmpty())
        return nullptr;
    CTaParticleSystemInstance* instance = m_aInstances[m_iNextIndex];
    // With three instances the index runs 0, 1, 2, 0. The empty check above also keeps this from
    // dividing by zero.
    m_iNextIndex = (m_iNextIndex + 1) % m_aInstances.GetCount();
    return instance;
}

CTaParticleSystemInstance* CTaParticleSystemPool::StartAttachedTo(CTaEntity3* entity, int bone,
                                                                  const CTaVector3& offset, bool keepOrientation)
{
    CTaParticleSystemInstance* instance = GetNextInstance();
    if (!instance)
        return nullptr;
    // Pool instances are made at scale 0: attached ones would be points.
    instance->SetRelativeScale(CTaVector3(1.0f, 1.0f, 1.0f), true);
    CTaAttachManager::GetInstance()->AttachToEntityBone(instance, CTaAttachPoint(entity, bone, offset),
                                                       keepOrientation);
    instance->Start();
    return instance;
}

CTaParticleSystemInstance* CTaParticleSystemPool::StartAtPosition(CTaEntity3* entity, const CTaVector3& position)
{
    CTaParticleSystemInstance* instance = GetNextInstance();
    if (!instance)
        return nullptr;
    // The ring may hand out an instance that StartAttachedTo pinned earlier; without this it would
    // stay tied to that old bone.
    CTaAttachManager::GetInstance()->DetachFromEntityBone(instance);
    instance->SetLayer(entity->GetLayer());
    // The position is in the entity's own space: (0, 1, 0) on an unrotated, unscaled entity at
    // (10, 0, 0) becomes (10, 1, 0). The entity is read only here, at the start, and must not be
    // null.
    instance->SetRelativePosition(position.Transform(entity->GetWorldTM()), true);
    instance->SetRelativeRotation(entity->GetRelativeRotation(), true);
    instance->SetRelativeScale(CTaVector3(1.0f, 1.0f, 1.0f), true);
    instance->Start();
    return instance;
}

CTaParticleSystemPoolManager::~CTaParticleSystemPoolManager()
{
    m_aPools.DeleteAll();
}

CTaParticleSystemPool* CTaParticleSystemPoolManager::GetOrCreate(const CTaIdentifier& pool, CTaLayer* layer,
                                                                 int count, const CTaIdentifier& system)
{
    for (CTaParticleSystemPool* existing : m_aPools)
        if (existing->GetPoolIdentifier() == pool && existing->GetParticleSystemIdentifier() == system)
            return existing;
    CTaParticleSystemPool* created = new CTaParticleSystemPool();
    created->Initialize(pool, layer, count, system);
    m_aPools.Add(created);
    return created;
}

void CTaParticleSystemPoolManager::Clear(const CTaIdentifier& pool)
{
    // Backwards, so that a removal only disturbs places already visited.
    for (int i = m_aPools.GetCount() - 1; i >= 0; --i)
    {
        if (m_aPools[i]->GetPoolIdentifier() != pool)
            continue;
        // Pointers to this pool handed out by GetOrCreate end here; the particle instances are not
        // deleted with it.
        delete m_aPools[i];
        m_aPools.RemoveAt(i);
    }
}

bool CTaParticleSystemPoolTimedProxy::Allow()
{
    const float now = CTaTimer::GetInstance()->GetAbsolute();
    if (!m_pPool || now < m_fNextAllowedTime)
        return false;
    // Lifetime is in seconds, the timer in milliseconds: a 2 s effect started at 5000 blocks
    // starts until 7000. An empty pool has lifetime 0 and so sets no wait.
    m_fNextAllowedTime = now + m_pPool->GetLifetime() * 1000.0f;
    return true;
}

CTaParticleSystemInstance* CTaParticleSystemPoolTimedProxy::StartAttachedTo(CTaEntity3* entity, int bone,
                                                                            const CTaVector3& offset)
{
    return Allow() ? m_pPool->StartAttachedTo(entity, bone, offset, false) : nullptr;
}

CTaParticleSystemInstance* CTaParticleSystemPoolTimedProxy::StartAtPosition(CTaEntity3* entity,
                                                                            const CTaVector3& position)
{
    return Allow() ? m_pPool->StartAtPosition(entity, position) : nullptr;
}
