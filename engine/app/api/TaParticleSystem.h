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

struct TaParticleSystemInstance : TaObject
{
    static TaParticleSystemInstance* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void Destroy(TaParticleSystemInstance* object);
    static void GetParticleSystemInstanceArray(const CTaIdentifier& pool, CTaArray<TaParticleSystemInstance*>& out);
    // Null; nothing is copied.
    static TaParticleSystemInstance* Duplicates(TaParticleSystemInstance* object);
};

TA_API_OBJECT_HANDLE(TaParticleSystemInstance, CTaParticleSystemInstance)

struct TaParticleSystemResource
{
};

TA_API_HANDLE(TaParticleSystemResource, CTaParticleSystem)
