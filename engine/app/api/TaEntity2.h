// TaEntity2: the game API of 2D sprite entities: find, list, destroy; the
// pivot names. A TaEntity2* is the entity's CTaObject address. Static
// functions only. Main thread only.
#pragma once

#include "app/api/TaObject.h"
#include "objects/TaEntity2.h"

struct TaEntity2 : TaObject
{
    // "top_left" 0 ... "bottom_right" 8, "custom" 9.
    using EPivot = CTaEntity2::EPivot;
    static TaEntity2* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void Destroy(TaEntity2* object);
    static void GetEntity2Array(const CTaIdentifier& pool, CTaArray<TaEntity2*>& out);
    // Null; nothing is copied.
    static TaEntity2* Duplicates(TaEntity2* object);
};

TA_API_OBJECT_HANDLE(TaEntity2, CTaEntity2)
