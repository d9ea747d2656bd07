// TaPrefab: the game API of prefab instances: find, list, destroy. A
// TaPrefab* is the instance's CTaObject address. Static functions only. Main
// thread only.
#pragma once

#include "app/api/TaObject.h"
#include "objects/TaPrefab.h"
#include "objects/TaPrefabManager.h"

struct TaPrefab : TaObject
{
    static TaPrefab* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void Destroy(TaPrefab* object);
    static void GetPrefabArray(const CTaIdentifier& pool, CTaArray<TaPrefab*>& out);
    // Null; nothing is copied.
    static TaPrefab* Duplicates(TaPrefab* object);
};

TA_API_OBJECT_HANDLE(TaPrefab, CTaPrefab)
