// TaTextZone: the game API of text zones: find, list, destroy. A
// TaTextZone* is the zone's CTaObject address. Static functions only. Main
// thread only.
#pragma once

#include "app/api/TaObject.h"
#include "objects/TaTextZone.h"

struct TaTextZone : TaObject
{
    static TaTextZone* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void Destroy(TaTextZone* object);
    static void GetTextZoneArray(const CTaIdentifier& pool, CTaArray<TaTextZone*>& out);
    // Null; nothing is copied.
    static TaTextZone* Duplicates(TaTextZone* object);
};

TA_API_OBJECT_HANDLE(TaTextZone, CTaTextZone)
