// TaCollisionSegment, TaCollisionShape, TaCharacterController: the game
// API of 2D collision: find, list and destroy segments and shapes. Segment
// and shape handles are their CTaObject addresses; a controller is a managed
// object but no level object, so its handle is its own address and it is no
// TaObject. Static functions only. Main thread only.
#pragma once

#include "app/api/TaObject.h"
#include "physics/TaCollisionCharacterController.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"

struct TaCollisionSegment : TaObject
{
    static TaCollisionSegment* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void Destroy(TaCollisionSegment* object);
    static void GetCollisionSegmentArray(const CTaIdentifier& pool, CTaArray<TaCollisionSegment*>& out);
    // Null; nothing is copied.
    static TaCollisionSegment* Duplicates(TaCollisionSegment* object);
};

TA_API_OBJECT_HANDLE(TaCollisionSegment, CTaCollisionSegment)

struct TaCollisionShape : TaObject
{
    static TaCollisionShape* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void Destroy(TaCollisionShape* object);
    static void GetCollisionShapeArray(const CTaIdentifier& pool, CTaArray<TaCollisionShape*>& out);
    // Null; nothing is copied.
    static TaCollisionShape* Duplicates(TaCollisionShape* object);
};

TA_API_OBJECT_HANDLE(TaCollisionShape, CTaCollisionShape)

struct TaCharacterController
{
};

TA_API_HANDLE(TaCharacterController, CTaCollisionCharacterController)
