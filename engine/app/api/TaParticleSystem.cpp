/*
 * Forwards static game calls on particle systems to two engine managers. Finding, listing and
 * destroying instances go through shared TaApi templates keyed on the instance manager, while
 * creation calls that manager directly. Start, Stop and IsStarted turn the handle back into its
 * engine object first. Definitions are looked up in a separate manager, so a resource handle and
 * an instance handle are not interchangeable.
 */
#include "app/api/TaParticleSystem.h"

#include "app/api/TaLayer.h"
#include "particles/TaParticleSystem.h"
#include "particles/TaParticleSystemInstanceManager.h"

TaParticleSystemInstance* TaParticleSystemInstance::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaParticleSystemInstanceManager, CTaParticleSystemInstance, TaParticleSystemInstance>(pool, name);
}

void TaParticleSystemInstance::Destroy(TaParticleSystemInstance* object) { TaApiDestroy<CTaParticleSystemInstanceManager>(object); }

void TaParticleSystemInstance::GetParticleSystemInstanceArray(const CTaIdentifier& pool, CTaArray<TaParticleSystemInstance*>& out) { TaApiList<CTaParticleSystemInstanceManager, CTaParticleSystemInstance>(pool, out); }

TaParticleSystemInstance* TaParticleSystemInstance::Duplicates(TaParticleSystemInstance*) { return nullptr; }

TaParticleSystemInstance* TaParticleSystemInstance::Create(const CTaIdentifier& pool, TaLayer* layer,
                                                           const CTaIdentifier& system, const CTaIdentifier& name,
                                                           const CTaVector3& position, const CTaEulerAngles& rotation,
                                                           const CTaVector3& scale)
{
    // The layer handle is converted to its engine object first. Test the result for null before
    // passing it to Start.
    return TaApiCreated(CTaParticleSystemInstanceManager::GetInstance()->CreateParticleSystemInstance(
        pool, TaToEngine(layer), system, name, position, rotation, scale));
}

// The converted handle is dereferenced at once, here and in Stop and IsStarted, so it must refer
// to an existing instance.
void TaParticleSystemInstance::Start(TaParticleSystemInstance* instance) { TaToEngine(instance)->Start(); }
void TaParticleSystemInstance::Stop(TaParticleSystemInstance* instance) { TaToEngine(instance)->Stop(); }
bool TaParticleSystemInstance::IsStarted(TaParticleSystemInstance* instance) { return TaToEngine(instance)->IsStarted(); }
void TaParticleSystemInstance::StopAll() { CTaParticleSystemInstanceManager::GetInstance()->StopAllInstances(); }

TaParticleSystemResource* TaParticleSystemResource::Find(const CTaIdentifier&, const CTaIdentifier& system)
{
    // Only the system name takes part in the lookup, so two calls that differ in the first
    // argument ask for the same definition.
    return TaToHandle(CTaParticleSystemManager::GetInstance()->FindParticleSystem(system));
}
