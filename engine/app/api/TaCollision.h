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
    // A new segment from p1 to p2, made by the game.
    static TaCollisionSegment* Create(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector2& p1,
                                      const CTaVector2& p2, float radius);
    // The end-point objects; null when the segment has fewer points.
    static TaObject* GetPoint1(TaCollisionSegment* segment);
    static TaObject* GetPoint2(TaCollisionSegment* segment);
    // The end points' relative and world positions; (0, 0) when missing.
    static CTaVector2 GetP1(TaCollisionSegment* segment);
    static CTaVector2 GetP2(TaCollisionSegment* segment);
    static CTaVector2 GetWorldP1(TaCollisionSegment* segment);
    static CTaVector2 GetWorldP2(TaCollisionSegment* segment);
    static void SetActive(TaCollisionSegment* segment, bool active);
    static bool IsActive(TaCollisionSegment* segment);
};

TA_API_OBJECT_HANDLE(TaCollisionSegment, CTaCollisionSegment)

struct TaCollisionShape : TaObject
{
    static TaCollisionShape* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void Destroy(TaCollisionShape* object);
    static void GetCollisionShapeArray(const CTaIdentifier& pool, CTaArray<TaCollisionShape*>& out);
    // Null; nothing is copied.
    static TaCollisionShape* Duplicates(TaCollisionShape* object);
    // A new empty shape made by the game.
    static TaCollisionShape* Create(const CTaIdentifier& pool, const CTaIdentifier& name);
    static int32_t GetPointCount(TaCollisionShape* shape);
    // Point object i (the shape's own wrap-around rule).
    static TaObject* GetPointPointer(TaCollisionShape* shape, int32_t index);
    // Point i's relative position (x, y), and its world position.
    static CTaVector2 GetPoint(TaCollisionShape* shape, int32_t index);
    static CTaVector2 GetWorldPoint(TaCollisionShape* shape, int32_t index);
};

TA_API_OBJECT_HANDLE(TaCollisionShape, CTaCollisionShape)

struct TaCharacterController
{
    // A controller of the collision manager; no level object, it lives until
    // the manager's pools are released.
    static TaCharacterController* Create(const CTaIdentifier& pool, const CTaIdentifier& name,
                                         const CTaVector2& position, float radius, const CTaVector2& moveDirection,
                                         float moveSpeed);
    // The controller's input step with the fixed 1/60 s step first (the move
    // itself happens in the collision manager's frame).
    static void UpdateFromInputs(TaCharacterController* controller, float x, float y, bool keepDirection);
    static void Update(TaCharacterController* controller);
    static void SetWalkSpeed(TaCharacterController* controller, float speed);
    static void SetWalkDirection(TaCharacterController* controller, const CTaVector2& direction);
    static void SetPosition(TaCharacterController* controller, const CTaVector2& position);
    static const CTaVector2& GetPosition(TaCharacterController* controller);
    static void Enable(TaCharacterController* controller);
    static void Disable(TaCharacterController* controller);
    static bool IsEnabled(TaCharacterController* controller);
};

TA_API_HANDLE(TaCharacterController, CTaCollisionCharacterController)
