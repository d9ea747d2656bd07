#include "app/api/TaEntity2.h"

TaEntity2* TaEntity2::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaEntity2Manager, CTaEntity2, TaEntity2>(pool, name);
}

void TaEntity2::Destroy(TaEntity2* object) { TaApiDestroy<CTaEntity2Manager>(object); }

void TaEntity2::GetEntity2Array(const CTaIdentifier& pool, CTaArray<TaEntity2*>& out) { TaApiList<CTaEntity2Manager, CTaEntity2>(pool, out); }

TaEntity2* TaEntity2::Duplicates(TaEntity2*) { return nullptr; }
