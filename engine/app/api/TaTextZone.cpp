#include "app/api/TaTextZone.h"

TaTextZone* TaTextZone::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaTextZoneManager, CTaTextZone, TaTextZone>(pool, name);
}

void TaTextZone::Destroy(TaTextZone* object) { TaApiDestroy<CTaTextZoneManager>(object); }

void TaTextZone::GetTextZoneArray(const CTaIdentifier& pool, CTaArray<TaTextZone*>& out) { TaApiList<CTaTextZoneManager, CTaTextZone>(pool, out); }

TaTextZone* TaTextZone::Duplicates(TaTextZone*) { return nullptr; }
