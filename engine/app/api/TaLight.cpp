/*
 * Creates, finds, lists and destroys lights through the shared templates for pooled objects, with
 * the light manager as their manager, and forwards activity, multiplier and attenuation to the
 * engine light. The remaining properties are constants with empty setters, so a value set there is
 * not read back.
 */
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
    // The manager may make no light, so the pointer is tested before it is used; TaApiCreated
    // makes its own test for null.
    if (light)
        light->SetActive(true);
    // This marks the light as made by the game. Without the mark, Destroy would return and leave
    // the light in its pool.
    return TaApiCreated(light);
}

void TaLight::SetActive(TaLight* light, bool active) { TaToEngine(light)->SetActive(active); }
bool TaLight::IsActive(TaLight* light) { return TaToEngine(light)->IsActive(); }
void TaLight::SetMultiplier(TaLight* light, float multiplier) { TaToEngine(light)->SetMultiplier(multiplier); }
float TaLight::GetMultiplier(TaLight* light) { return TaToEngine(light)->GetMultiplier(); }
void TaLight::SetAttenuationNear(TaLight* light, float attenuationNear)
{
    // The value is passed on as given; no limit against the far distance is applied on this side.
    TaToEngine(light)->SetAttenuationNear(attenuationNear);
}
void TaLight::SetAttenuationFar(TaLight* light, float attenuationFar)
{
    TaToEngine(light)->SetAttenuationFar(attenuationFar);
}
float TaLight::GetAttenuationNear(TaLight* light) { return TaToEngine(light)->GetAttenuationNear(); }
float TaLight::GetAttenuationFar(TaLight* light) { return TaToEngine(light)->GetAttenuationFar(); }
// This reads the engine light's one colour, which SetSpecularColor below does not change.
const CTaRGBA<float>& TaLight::GetSpecularColor(TaLight* light) { return TaToEngine(light)->GetColor(); }

const CTaRGBA<float>& TaLight::GetAmbientColor(TaLight*)
{
    // Static storage keeps the returned reference valid after the call.
    static const CTaRGBA<float> ambient(1.0f, 0.0f, 0.0f, 0.0f);
    return ambient;
}

// The fixed answers here go with the empty setters below: after SetLightType(light, 2) this still
// answers 1.
int32_t TaLight::GetLightType(TaLight*) { return 1; }
float TaLight::GetSpotHalfAngleInner(TaLight*) { return 0.0f; }
float TaLight::GetSpotHalfAngleOuter(TaLight*) { return 0.0f; }
bool TaLight::IsCastingShadows(TaLight*) { return false; }
void TaLight::SetAmbientColor(TaLight*, const CTaRGBA<float>&) {}
void TaLight::SetSpecularColor(TaLight*, const CTaRGBA<float>&) {}
void TaLight::SetCastShadows(TaLight*, bool) {}
void TaLight::SetLightType(TaLight*, int32_t) {}
void TaLight::SetSpotHalfAngleInner(TaLight*, float) {}
void TaLight::SetSpotHalfAngleOuter(TaLight*, float) {}
