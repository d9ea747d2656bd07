/*
 * Gives the game 2D collision segments, shapes and character controllers by forwarding to their
 * three managers and to the engine objects behind the handles. Segments and shapes follow the
 * level-object pattern of find, list, create and destroy, and their points are read through three
 * helpers that turn a missing point into null or (0, 0). Controllers have no find or destroy here;
 * the game creates them, feeds them input and settings, and calls Update to run their velocity
 * step.
 */
#include "app/api/TaCollision.h"

TaCollisionSegment* TaCollisionSegment::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaCollisionSegmentManager, CTaCollisionSegment, TaCollisionSegment>(pool, name);
}

void TaCollisionSegment::Destroy(TaCollisionSegment* object) { TaApiDestroy<CTaCollisionSegmentManager>(object); }

void TaCollisionSegment::GetCollisionSegmentArray(const CTaIdentifier& pool, CTaArray<TaCollisionSegment*>& out) { TaApiList<CTaCollisionSegmentManager, CTaCollisionSegment>(pool, out); }

// The argument is ignored, so a caller must be ready for null; the shape version below does the
// same.
TaCollisionSegment* TaCollisionSegment::Duplicates(TaCollisionSegment*) { return nullptr; }

TaCollisionShape* TaCollisionShape::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaCollisionShapeManager, CTaCollisionShape, TaCollisionShape>(pool, name);
}

void TaCollisionShape::Destroy(TaCollisionShape* object) { TaApiDestroy<CTaCollisionShapeManager>(object); }

void TaCollisionShape::GetCollisionShapeArray(const CTaIdentifier& pool, CTaArray<TaCollisionShape*>& out) { TaApiList<CTaCollisionShapeManager, CTaCollisionShape>(pool, out); }

TaCollisionShape* TaCollisionShape::Duplicates(TaCollisionShape*) { return nullptr; }

namespace
{
    // The cast moves to the CTaObject part of the point, whose address is what a TaObject handle
    // stands for; it also selects the matching TaToHandle.
    TaObject* PointObject(CTaPoint* point) { return point ? TaToHandle(static_cast<CTaObject*>(point)) : nullptr; }
    // A missing point and a point really at the origin both read as (0, 0). For a segment with one
    // point, GetP2 gives (0, 0) while GetPoint2 gives null, so the pointer is the way to tell.
    CTaVector2 Relative(const CTaPoint* point) { return point ? point->GetRelativePosition2() : CTaVector2(0.0f, 0.0f); }
    CTaVector2 World(const CTaPoint* point)
    {
        return point ? point->GetWorldPosition2() : CTaVector2(0.0f, 0.0f);
    }
}

TaCollisionSegment* TaCollisionSegment::Create(const CTaIdentifier& pool, const CTaIdentifier& name,
                                               const CTaVector2& p1, const CTaVector2& p2, float radius)
{
    return TaApiCreated(CTaCollisionSegmentManager::GetInstance()->CreateCollisionSegment(pool, name, p1, p2, radius));
}

TaObject* TaCollisionSegment::GetPoint1(TaCollisionSegment* segment) { return PointObject(TaToEngine(segment)->GetPoint1()); }
TaObject* TaCollisionSegment::GetPoint2(TaCollisionSegment* segment) { return PointObject(TaToEngine(segment)->GetPoint2()); }
CTaVector2 TaCollisionSegment::GetP1(TaCollisionSegment* segment) { return Relative(TaToEngine(segment)->GetPoint1()); }
CTaVector2 TaCollisionSegment::GetP2(TaCollisionSegment* segment) { return Relative(TaToEngine(segment)->GetPoint2()); }
CTaVector2 TaCollisionSegment::GetWorldP1(TaCollisionSegment* segment) { return World(TaToEngine(segment)->GetPoint1()); }
CTaVector2 TaCollisionSegment::GetWorldP2(TaCollisionSegment* segment) { return World(TaToEngine(segment)->GetPoint2()); }
void TaCollisionSegment::SetActive(TaCollisionSegment* segment, bool active) { TaToEngine(segment)->SetActive(active); }
bool TaCollisionSegment::IsActive(TaCollisionSegment* segment) { return TaToEngine(segment)->IsActive(); }

TaCollisionShape* TaCollisionShape::Create(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiCreated(CTaCollisionShapeManager::GetInstance()->CreateCollisionShape(pool, name));
}

int32_t TaCollisionShape::GetPointCount(TaCollisionShape* shape) { return TaToEngine(shape)->GetPointCount(); }

TaObject* TaCollisionShape::GetPointPointer(TaCollisionShape* shape, int32_t index)
{
    // The index is passed on unchecked, and the shape wraps it rather than refusing it, so a loop
    // must stop at GetPointCount and not wait for null.
    return PointObject(TaToEngine(shape)->GetPoint(index));
}

CTaVector2 TaCollisionShape::GetPoint(TaCollisionShape* shape, int32_t index)
{
    return Relative(TaToEngine(shape)->GetPoint(index));
}

CTaVector2 TaCollisionShape::GetWorldPoint(TaCollisionShape* shape, int32_t index)
{
    return World(TaToEngine(shape)->GetPoint(index));
}

TaCharacterController* TaCharacterController::Create(const CTaIdentifier& pool, const CTaIdentifier& name,
                                                     const CTaVector2& position, float radius,
                                                     const CTaVector2& moveDirection, float moveSpeed)
{
    // No TaApiCreated here, unlike segments and shapes: a controller is not a CTaObject and stays
    // with its manager.
    return TaToHandle(CTaCollisionCharacterControllerManager::GetInstance()->CreateCharacterController(
        pool, name, position, radius, moveDirection, moveSpeed));
}

void TaCharacterController::UpdateFromInputs(TaCharacterController* controller, float x, float y, bool keepDirection)
{
    // The step is a constant 1/60 s, about 0.0167, whatever the real frame time. Called once a
    // frame at 30 frames a second, it accounts for 30/60 = 0.5 s of step in each real second.
    TaToEngine(controller)->UpdateFromInputs(1.0f / 60.0f, x, y, keepDirection);
}

void TaCharacterController::Update(TaCharacterController* controller) { TaToEngine(controller)->UpdateVelocity(); }

void TaCharacterController::SetWalkSpeed(TaCharacterController* controller, float speed)
{
    TaToEngine(controller)->SetMoveSpeed(speed);
}

void TaCharacterController::SetWalkDirection(TaCharacterController* controller, const CTaVector2& direction)
{
    TaToEngine(controller)->SetMoveDirection(direction);
}

void TaCharacterController::SetPosition(TaCharacterController* controller, const CTaVector2& position)
{
    TaToEngine(controller)->SetPosition(position);
}

const CTaVector2& TaCharacterController::GetPosition(TaCharacterController* controller)
{
    // The const pointer makes the call use the const GetPosition. The result is a reference, so a
    // caller that wants to keep the old position across a SetPosition needs its own copy.
    return static_cast<const CTaCollisionCharacterController*>(TaToEngine(controller))->GetPosition();
}

void TaCharacterController::Enable(TaCharacterController* controller) { TaToEngine(controller)->Enable(); }
void TaCharacterController::Disable(TaCharacterController* controller) { TaToEngine(controller)->Disable(); }
bool TaCharacterController::IsEnabled(TaCharacterController* controller) { return TaToEngine(controller)->IsEnabled(); }
