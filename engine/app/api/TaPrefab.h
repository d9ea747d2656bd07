// TaPrefab: the game API of prefab instances: find, list, destroy. A
// TaPrefab* is the instance's CTaObject address. Static functions only. Main
// thread only.
#pragma once

#include "app/api/TaObject.h"
#include "objects/TaPrefab.h"
#include "objects/TaPrefabManager.h"

struct TaLayer;

struct TaPrefab : TaObject
{
    static TaPrefab* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void Destroy(TaPrefab* object);
    static void GetPrefabArray(const CTaIdentifier& pool, CTaArray<TaPrefab*>& out);
    // Null; nothing is copied.
    static TaPrefab* Duplicates(TaPrefab* object);
    // A new instance of the prefab resource in the layer (given or by name),
    // made by the game, its objects already in the engine; null when the
    // manager makes none.
    static TaPrefab* Create(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& resource,
                            TaLayer* layer, const CTaVector3& position, const CTaEulerAngles& rotation,
                            const CTaVector3& scale);
    static TaPrefab* Create(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& resource,
                            const CTaIdentifier& layer, const CTaVector3& position, const CTaEulerAngles& rotation,
                            const CTaVector3& scale);
    // The child made from the resource's object of that identifier; null
    // when there is none.
    static TaObject* FindObjectInPrefab(TaPrefab* prefab, const CTaIdentifier& identifier);
};

TA_API_OBJECT_HANDLE(TaPrefab, CTaPrefab)
