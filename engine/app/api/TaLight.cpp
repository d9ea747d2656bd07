#include "app/api/TaLight.h"

#include "app/api/TaLayer.h"

TaLight* TaLight::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaLightManager, CTaLight, TaLight>(pool, name);
}

void TaLight::Destroy(TaLight* object) { TaApiDestroy<CTaLightManager>(object); }

void TaLight::GetLightArray(const CTaIdentifier& pool, CTaArray<TaLight*>& out) { TaApiList<CTaLightManager, CTaLight>(pool, out); }

TaLight* TaLight::Duplicates(TaLight*) { return nullptr; }

TaLight* TaLight::Create(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer, bool show,
                         const CTaVector3& position, const CTaRGBA<float>& colour, float multiplier,
                         float attenuationNear, float attenuationFar)
{
    CTaLight* light = CTaLightManager::GetInstance()->CreateLight(pool, name, TaToEngine(layer), show, position,
                                                                  colour, multiplier, attenuationNear, attenuationFar);
    if (light)
        light->SetActive(true);
    return TaApiCreated(light);
}
