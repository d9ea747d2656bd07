#include "app/api/TaEntity3.h"

TaEntity3* TaEntity3::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaEntity3Manager, CTaEntity3, TaEntity3>(pool, name);
}

void TaEntity3::Destroy(TaEntity3* object) { TaApiDestroy<CTaEntity3Manager>(object); }

void TaEntity3::GetEntity3Array(const CTaIdentifier& pool, CTaArray<TaEntity3*>& out) { TaApiList<CTaEntity3Manager, CTaEntity3>(pool, out); }

TaEntity3* TaEntity3::Duplicates(TaEntity3*) { return nullptr; }
