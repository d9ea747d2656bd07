// TaPath: the game API of paths: find, list, destroy. A TaPath* is the
// path's CTaObject address. Static functions only. Main thread only.
#pragma once

#include "app/api/TaObject.h"
#include "objects/TaPath.h"

struct TaPath : TaObject
{
    static TaPath* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void Destroy(TaPath* object);
    static void GetPathArray(const CTaIdentifier& pool, CTaArray<TaPath*>& out);
    // Null; nothing is copied.
    static TaPath* Duplicates(TaPath* object);
    // A new empty path made by the game.
    static TaPath* Create(const CTaIdentifier& pool, const CTaIdentifier& name);
    static float GetLength(TaPath* path);
    static float GetTimeAtDistance(TaPath* path, float distance);
    static CTaVector3 GetPositionAtTime(TaPath* path, float time);
};

TA_API_OBJECT_HANDLE(TaPath, CTaPath)
