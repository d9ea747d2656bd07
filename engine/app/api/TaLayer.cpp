/*
 * Forwards static calls on layer handles to the layer manager and its layers, turning the handle
 * into an engine pointer on the way in and each object or layer result back into a handle on the
 * way out. A macro writes the count and element accessors for ten kinds of layer object, each pair
 * reading one list of the layer. Handles are not tested for null here, so a null result of Find
 * must not be passed to the other calls.
 */
#include "app/api/TaLayer.h"

#include "app/api/TaBillboard.h"
#include "app/api/TaDummy.h"
#include "app/api/TaEntity2.h"
#include "app/api/TaEntity3.h"
#include "app/api/TaLight.h"
#include "app/api/TaParticleSystem.h"
#include "app/api/TaTextZone.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"

TaLayer* TaLayer::Find(const CTaIdentifier& layer)
{
    return TaToHandle(CTaLayerManager::GetInstance()->FindLayer(layer));
}

void TaLayer::Show(TaLayer* layer) { TaToEngine(layer)->Show(); }

void TaLayer::Hide(TaLayer* layer) { TaToEngine(layer)->Hide(); }

void TaLayer::GetLayerArray(CTaArray<TaLayer*>& out)
{
    // The loop below only appends, so without this an array used twice would still list the layers
    // of the first call.
    out.SetCount(0);
    const CTaLayerManager* layers = CTaLayerManager::GetInstance();
    for (int i = 0; i < layers->GetLayerCount(); ++i)
        out.Add(TaToHandle(layers->GetLayer(i)));
}

int32_t TaLayer::GetShownObjectCount(TaLayer* layer) { return TaToEngine(layer)->GetShownObjectCount(); }

TaObject* TaLayer::GetShownObject(TaLayer* layer, int32_t index)
{
    // A TaObject handle is the CTaObject address of the object, so the cast comes before the
    // conversion and also picks the matching TaToHandle.
    return TaToHandle(static_cast<CTaObject*>(TaToEngine(layer)->GetShownObject(index)));
}

int32_t TaLayer::GetHiddenObjectCount(TaLayer* layer) { return TaToEngine(layer)->GetHiddenObjectCount(); }

TaObject* TaLayer::GetHiddenObject(TaLayer* layer, int32_t index)
{
    return TaToHandle(static_cast<CTaObject*>(TaToEngine(layer)->GetHiddenObject(index)));
}

// Engine is the class the list's elements are cast down to. The cast is not checked at run time,
// so List must name a list that holds objects of that class alone.
#define TA_API_LAYER_KIND_BODY(Name, Handle, Engine, List)                                                 \
    int32_t TaLayer::Get##Name##Count(TaLayer* layer) { return TaToEngine(layer)->GetKindList(List).GetCount(); } \
    Handle* TaLayer::Get##Name(TaLayer* layer, int32_t index)                                             \
    {                                                                                                     \
        return TaToHandle(static_cast<Engine*>(TaToEngine(layer)->GetKindList(List)[index]));             \
    }

// This use defines GetBillboardCount and GetBillboard. A new kind needs a line here and the
// matching TA_API_LAYER_KIND line in the struct.
TA_API_LAYER_KIND_BODY(Billboard, TaBillboard, CTaBillboard, CTaLayer::e_list_billboard)
TA_API_LAYER_KIND_BODY(DummyAABB2, TaDummyAABB2, CTaDummyAABB2, CTaLayer::e_list_dummy_aabb2)
TA_API_LAYER_KIND_BODY(DummyAABB3, TaDummyAABB3, CTaDummyAABB3, CTaLayer::e_list_dummy_aabb3)
TA_API_LAYER_KIND_BODY(DummyCircle, TaDummyCircle, CTaDummyCircle, CTaLayer::e_list_dummy_circle)
TA_API_LAYER_KIND_BODY(DummySphere, TaDummySphere, CTaDummySphere, CTaLayer::e_list_dummy_sphere)
TA_API_LAYER_KIND_BODY(Entity2, TaEntity2, CTaEntity2, CTaLayer::e_list_entity2)
TA_API_LAYER_KIND_BODY(Entity3, TaEntity3, CTaEntity3, CTaLayer::e_list_entity3)
TA_API_LAYER_KIND_BODY(Light, TaLight, CTaLight, CTaLayer::e_list_light)
TA_API_LAYER_KIND_BODY(ParticleSystem, TaParticleSystemInstance, CTaParticleSystemInstance,
                       CTaLayer::e_list_particle_system_instance)
TA_API_LAYER_KIND_BODY(TextZone, TaTextZone, CTaTextZone, CTaLayer::e_list_text_zone)

#undef TA_API_LAYER_KIND_BODY
