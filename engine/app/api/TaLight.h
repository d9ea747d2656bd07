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
};

TA_API_OBJECT_HANDLE(TaLight, CTaLight)
