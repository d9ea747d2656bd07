// TaEntity3: the game API of 3D mesh entities: find, list, destroy. A
// TaEntity3* is the entity's CTaObject address. Static functions only. Main
// thread only.
#pragma once

#include "app/api/TaObject.h"
#include "objects/TaEntity3.h"

struct TaEntity3 : TaObject
{
    static TaEntity3* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void Destroy(TaEntity3* object);
    static void GetEntity3Array(const CTaIdentifier& pool, CTaArray<TaEntity3*>& out);
    // Null; nothing is copied.
    static TaEntity3* Duplicates(TaEntity3* object);
};

TA_API_OBJECT_HANDLE(TaEntity3, CTaEntity3)
