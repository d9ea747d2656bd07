// TaParticleSystemInstance, TaParticleSystemResource: the game API of
// particle systems: find, list and destroy instances. A
// TaParticleSystemInstance* is the instance's CTaObject address; a
// TaParticleSystemResource* is the address of the particle-system definition.
// Static functions only. Main thread only.
#pragma once

#include "app/api/TaObject.h"
#include "particles/TaParticleSystemInstance.h"
#include "particles/TaParticleSystemInstanceManager.h"

class CTaParticleSystem;

struct TaLayer;

struct TaParticleSystemInstance : TaObject
{
    static TaParticleSystemInstance* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void Destroy(TaParticleSystemInstance* object);
    static void GetParticleSystemInstanceArray(const CTaIdentifier& pool, CTaArray<TaParticleSystemInstance*>& out);
    // Null; nothing is copied.
    static TaParticleSystemInstance* Duplicates(TaParticleSystemInstance* object);
    // A new instance of the system in the layer, made by the game, not
    // started; null for an empty name or system or an unknown system.
    static TaParticleSystemInstance* Create(const CTaIdentifier& pool, TaLayer* layer, const CTaIdentifier& system,
                                            const CTaIdentifier& name, const CTaVector3& position,
                                            const CTaEulerAngles& rotation, const CTaVector3& scale);
    static void Start(TaParticleSystemInstance* instance);
    static void Stop(TaParticleSystemInstance* instance);
    static bool IsStarted(TaParticleSystemInstance* instance);
    // Every instance of every pool.
    static void StopAll();
};

TA_API_OBJECT_HANDLE(TaParticleSystemInstance, CTaParticleSystemInstance)

struct TaParticleSystemResource
{
    // The system definition of that name; the first argument is not looked at.
    static TaParticleSystemResource* Find(const CTaIdentifier& pool, const CTaIdentifier& system);
};

TA_API_HANDLE(TaParticleSystemResource, CTaParticleSystem)
