#include "app/api/TaPrefab.h"

TaPrefab* TaPrefab::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaPrefabManager, CTaPrefab, TaPrefab>(pool, name);
}

void TaPrefab::Destroy(TaPrefab* object) { TaApiDestroy<CTaPrefabManager>(object); }

void TaPrefab::GetPrefabArray(const CTaIdentifier& pool, CTaArray<TaPrefab*>& out) { TaApiList<CTaPrefabManager, CTaPrefab>(pool, out); }

TaPrefab* TaPrefab::Duplicates(TaPrefab*) { return nullptr; }
