#include "app/api/TaCollision.h"

TaCollisionSegment* TaCollisionSegment::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaCollisionSegmentManager, CTaCollisionSegment, TaCollisionSegment>(pool, name);
}

void TaCollisionSegment::Destroy(TaCollisionSegment* object) { TaApiDestroy<CTaCollisionSegmentManager>(object); }

void TaCollisionSegment::GetCollisionSegmentArray(const CTaIdentifier& pool, CTaArray<TaCollisionSegment*>& out) { TaApiList<CTaCollisionSegmentManager, CTaCollisionSegment>(pool, out); }

TaCollisionSegment* TaCollisionSegment::Duplicates(TaCollisionSegment*) { return nullptr; }

TaCollisionShape* TaCollisionShape::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaCollisionShapeManager, CTaCollisionShape, TaCollisionShape>(pool, name);
}

void TaCollisionShape::Destroy(TaCollisionShape* object) { TaApiDestroy<CTaCollisionShapeManager>(object); }

void TaCollisionShape::GetCollisionShapeArray(const CTaIdentifier& pool, CTaArray<TaCollisionShape*>& out) { TaApiList<CTaCollisionShapeManager, CTaCollisionShape>(pool, out); }

TaCollisionShape* TaCollisionShape::Duplicates(TaCollisionShape*) { return nullptr; }
