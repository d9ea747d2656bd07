// TaLayer: the game API of layers, as far as the other structures need it:
// finding a layer by name. A TaLayer* is the address of the layer manager's
// layer (no level object). Static functions only. Main thread only.
#pragma once

#include "app/api/TaHandle.h"
#include "core/TaIdentifier.h"

#include "core/TaArray.h"

class CTaLayer;
struct TaBillboard;
struct TaDummyAABB2;
struct TaDummyAABB3;
struct TaDummyCircle;
struct TaDummySphere;
struct TaEntity2;
struct TaEntity3;
struct TaLight;
struct TaObject;
struct TaParticleSystemInstance;
struct TaTextZone;

// The count and the element i (no bound check) of one kind's list of a layer.
#define TA_API_LAYER_KIND(Name, Handle)                                                                    \
    static int32_t Get##Name##Count(TaLayer* layer);                                                      \
    static Handle* Get##Name(TaLayer* layer, int32_t index);

struct TaLayer
{
    // The layer of that name; null when there is none.
    static TaLayer* Find(const CTaIdentifier& layer);
    static void Show(TaLayer* layer);
    static void Hide(TaLayer* layer);
    // Emptied, then every layer of the layer manager in order.
    static void GetLayerArray(CTaArray<TaLayer*>& out);
    // The shown and hidden objects; indexes are not range-checked.
    static int32_t GetShownObjectCount(TaLayer* layer);
    static TaObject* GetShownObject(TaLayer* layer, int32_t index);
    static int32_t GetHiddenObjectCount(TaLayer* layer);
    static TaObject* GetHiddenObject(TaLayer* layer, int32_t index);

    TA_API_LAYER_KIND(Billboard, TaBillboard)
    TA_API_LAYER_KIND(DummyAABB2, TaDummyAABB2)
    TA_API_LAYER_KIND(DummyAABB3, TaDummyAABB3)
    TA_API_LAYER_KIND(DummyCircle, TaDummyCircle)
    TA_API_LAYER_KIND(DummySphere, TaDummySphere)
    TA_API_LAYER_KIND(Entity2, TaEntity2)
    TA_API_LAYER_KIND(Entity3, TaEntity3)
    TA_API_LAYER_KIND(Light, TaLight)
    TA_API_LAYER_KIND(ParticleSystem, TaParticleSystemInstance)
    TA_API_LAYER_KIND(TextZone, TaTextZone)
};

#undef TA_API_LAYER_KIND

TA_API_HANDLE(TaLayer, CTaLayer)
