#include "app/api/TaParticleSystem.h"

TaParticleSystemInstance* TaParticleSystemInstance::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaParticleSystemInstanceManager, CTaParticleSystemInstance, TaParticleSystemInstance>(pool, name);
}

void TaParticleSystemInstance::Destroy(TaParticleSystemInstance* object) { TaApiDestroy<CTaParticleSystemInstanceManager>(object); }

void TaParticleSystemInstance::GetParticleSystemInstanceArray(const CTaIdentifier& pool, CTaArray<TaParticleSystemInstance*>& out) { TaApiList<CTaParticleSystemInstanceManager, CTaParticleSystemInstance>(pool, out); }

TaParticleSystemInstance* TaParticleSystemInstance::Duplicates(TaParticleSystemInstance*) { return nullptr; }
