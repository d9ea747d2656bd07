// Particle-system pools for effects played many times in quick succession
// (hits, explosions): a pool prepares a fixed number of instances of one
// particle system once and hands them out in turn, so that starting an
// effect creates nothing.
//
// CTaParticleSystemPool: the instances (owned by the instance manager's pool
// of the same identifier) and the index of the next one; a playing instance
// is taken all the same. CTaParticleSystemPoolManager: pools by pool and
// particle-system identifier, owned; game code makes it. The timed proxy
// refuses a new start until the previous effect has had time to finish
// (timer milliseconds). Game code's interface; the engine calls none of it.
// Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "math/TaVector3.h"

class CTaEntity3;
class CTaLayer;
class CTaParticleSystemInstance;

class CTaParticleSystemPool
{
public:
    static constexpr int INITIAL_CAPACITY = 16;

    CTaParticleSystemPool() : m_aInstances(INITIAL_CAPACITY) {}
    CTaParticleSystemPool(const CTaParticleSystemPool&) = delete;
    CTaParticleSystemPool& operator=(const CTaParticleSystemPool&) = delete;
    virtual ~CTaParticleSystemPool() = default;

    // Both identifiers kept, next index 0; `count` new instances of the
    // system made with automatic names in the pool and layer, at scale 0,
    // not started. An unknown system leaves the pool empty.
    void Initialize(const CTaIdentifier& pool, CTaLayer* layer, int count, const CTaIdentifier& system);
    const CTaIdentifier& GetPoolIdentifier() const { return m_pool; }
    const CTaIdentifier& GetParticleSystemIdentifier() const { return m_particleSystem; }
    int GetInstanceCount() const { return m_aInstances.GetCount(); }
    // The longest bucket life (seconds) of the first instance; 0 without one.
    float GetLifetime() const;

    // The next instance pinned to the entity's bone with the offset, at
    // scale 1, and started; null when the pool is empty.
    CTaParticleSystemInstance* StartAttachedTo(CTaEntity3* entity, int bone, const CTaVector3& offset,
                                               bool keepOrientation);
    // The next instance unpinned, in the entity's layer at the position
    // transformed by the entity's world matrix, with its rotation, scale 1,
    // and started; null when the pool is empty.
    CTaParticleSystemInstance* StartAtPosition(CTaEntity3* entity, const CTaVector3& position);
    void Release() {}

protected:
    // The instance at the next index, the index moving on and wrapping.
    CTaParticleSystemInstance* GetNextInstance();

private:
    CTaIdentifier m_pool;
    CTaIdentifier m_particleSystem;
    int m_iNextIndex = 0;
    CTaArray<CTaParticleSystemInstance*> m_aInstances;  // not owned
};

class CTaParticleSystemPoolManager
{
public:
    CTaParticleSystemPoolManager() = default;
    CTaParticleSystemPoolManager(const CTaParticleSystemPoolManager&) = delete;
    CTaParticleSystemPoolManager& operator=(const CTaParticleSystemPoolManager&) = delete;
    virtual ~CTaParticleSystemPoolManager();

    // The pool of both identifiers, or a new one initialised with the
    // arguments and appended (layer and count matter only then).
    CTaParticleSystemPool* GetOrCreate(const CTaIdentifier& pool, CTaLayer* layer, int count,
                                       const CTaIdentifier& system);
    // Every pool of that identifier destroyed, whatever its system.
    void Clear(const CTaIdentifier& pool);
    int GetPoolCount() const { return m_aPools.GetCount(); }

private:
    CTaArray<CTaParticleSystemPool*> m_aPools;  // owned
};

class CTaParticleSystemPoolTimedProxy
{
public:
    virtual ~CTaParticleSystemPoolTimedProxy() = default;

    void Initialize(CTaParticleSystemPool* pool) { m_pPool = pool; }
    // The pool's start (keep orientation false) when there is a pool and the
    // timer has reached the next allowed time, which then moves on by the
    // pool's lifetime; otherwise null and nothing started.
    CTaParticleSystemInstance* StartAttachedTo(CTaEntity3* entity, int bone, const CTaVector3& offset);
    CTaParticleSystemInstance* StartAtPosition(CTaEntity3* entity, const CTaVector3& position);

private:
    bool Allow();

    float m_fNextAllowedTime = 0.0f;  // timer milliseconds
    CTaParticleSystemPool* m_pPool = nullptr;
};
