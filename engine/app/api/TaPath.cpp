#include "app/api/TaPath.h"

TaPath* TaPath::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaPathManager, CTaPath, TaPath>(pool, name);
}

void TaPath::Destroy(TaPath* object) { TaApiDestroy<CTaPathManager>(object); }

void TaPath::GetPathArray(const CTaIdentifier& pool, CTaArray<TaPath*>& out) { TaApiList<CTaPathManager, CTaPath>(pool, out); }

TaPath* TaPath::Duplicates(TaPath*) { return nullptr; }
