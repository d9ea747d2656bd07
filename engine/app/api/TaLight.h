// TaLight: the game API of lights: create, find, list, destroy. A TaLight*
// is the light's CTaObject address. Static functions only. Main thread only.
#pragma once

#include "app/api/TaObject.h"
#include "objects/TaLight.h"

struct TaLayer;

struct TaLight : TaObject
{
    static TaLight* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void Destroy(TaLight* object);
    static void GetLightArray(const CTaIdentifier& pool, CTaArray<TaLight*>& out);
    // Null; nothing is copied.
    static TaLight* Duplicates(TaLight* object);
    // A new active light of the layer, made by the game; null when the
    // manager makes none.
    static TaLight* Create(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer, bool show,
                           const CTaVector3& position, const CTaRGBA<float>& colour, float multiplier,
                           float attenuationNear, float attenuationFar);

    static void SetActive(TaLight* light, bool active);
    static bool IsActive(TaLight* light);
    static void SetMultiplier(TaLight* light, float multiplier);
    static float GetMultiplier(TaLight* light);
    // At least 0.1, then at most far - 1 (far - 1 wins over the floor).
    static void SetAttenuationNear(TaLight* light, float attenuationNear);
    // At least near + 1.
    static void SetAttenuationFar(TaLight* light, float attenuationFar);
    static float GetAttenuationNear(TaLight* light);
    static float GetAttenuationFar(TaLight* light);
    // The light's colour.
    static const CTaRGBA<float>& GetSpecularColor(TaLight* light);
    // Lights here have no ambient term: always (1, 0, 0, 0).
    static const CTaRGBA<float>& GetAmbientColor(TaLight* light);
    // Every light is an omni light (1), without spot angles or shadows.
    static int32_t GetLightType(TaLight* light);
    static float GetSpotHalfAngleInner(TaLight* light);
    static float GetSpotHalfAngleOuter(TaLight* light);
    static bool IsCastingShadows(TaLight* light);
    // No effect.
    static void SetAmbientColor(TaLight* light, const CTaRGBA<float>& colour);
    static void SetSpecularColor(TaLight* light, const CTaRGBA<float>& colour);
    static void SetCastShadows(TaLight* light, bool cast);
    static void SetLightType(TaLight* light, int32_t type);
    static void SetSpotHalfAngleInner(TaLight* light, float angle);
    static void SetSpotHalfAngleOuter(TaLight* light, float angle);
};

TA_API_OBJECT_HANDLE(TaLight, CTaLight)
