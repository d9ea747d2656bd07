/*
 * Gives game code static access to paths by forwarding to the path manager for lookup, listing,
 * creation and destruction, and to the path object itself for measurements.
 */
#include "app/api/TaPath.h"

TaPath* TaPath::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaPathManager, CTaPath, TaPath>(pool, name);
}

void TaPath::Destroy(TaPath* object) { TaApiDestroy<CTaPathManager>(object); }

void TaPath::GetPathArray(const CTaIdentifier& pool, CTaArray<TaPath*>& out) { TaApiList<CTaPathManager, CTaPath>(pool, out); }

TaPath* TaPath::Duplicates(TaPath*) { return nullptr; }

TaPath* TaPath::Create(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiCreated(CTaPathManager::GetInstance()->CreatePath(pool, name));
}

// This and the two queries below dereference the converted handle without a test, so the path must
// exist.
float TaPath::GetLength(TaPath* path) { return TaToEngine(path)->GetLength(); }
float TaPath::GetTimeAtDistance(TaPath* path, float distance) { return TaToEngine(path)->GetTimeAtDistance(distance); }
CTaVector3 TaPath::GetPositionAtTime(TaPath* path, float time) { return TaToEngine(path)->GetPositionAtTime(time); }
