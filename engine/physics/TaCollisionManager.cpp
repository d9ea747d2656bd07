/*
 * Moves circular character controllers against one another and against thick line segments, in two
 * dimensions. Update cuts a controller's motion into sub-steps, pushes the wanted position out of
 * nearby circles and segments, and hands the result to IsValidState, which decides whether it is
 * written back. Both take their candidates from the broad phases of m_pCurrentCollisionData, so
 * that pointer must be set first; without it Update does nothing and IsValidState answers false.
 * InitializeCollisionShapeSegments stands apart from the frame work and supplies segments made
 * from the outlines of shapes.
 */
#include "physics/TaCollisionManager.h"

#include "core/TaArray.h"
#include "physics/TaCollisionCameraConstraint.h"
#include "physics/TaCollisionCharacterController.h"
#include "physics/TaCollisionData.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "physics/TaNavigationMesh.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Overlaps shallower than these are accepted, so circles pushed exactly to
// contact stay valid (world units).
constexpr float kControllerTolerance = 0.01f;
// With b = 0.5 a position is refused once its distance to the segment falls below 0.499.
constexpr float kSegmentTolerance = 0.001f;

// Box rejection of a segment of thickness B around p; false when p's square
// of half side B misses the segment's box.
bool SegmentBoxNear(const CTaVector2& p1, const CTaVector2& p2, const CTaVector2& p, float b)
{
    // The axes are tested one by one against a square, not the circle, so true means near, not
    // touching. With the segment spanning x 1 to 3, p.x = 0 and b = 0.5, the test 1 > 0.5 rejects
    // it.
    if (std::min(p1.x, p2.x) > p.x + b || p.x - b > std::max(p1.x, p2.x))
        return false;
    if (std::min(p1.y, p2.y) > p.y + b || p.y - b > std::max(p1.y, p2.y))
        return false;
    return true;
}

// The point of p1-p2 closest to p; a segment of zero length acts as p2.
CTaVector2 ClosestOnSegment(const CTaVector2& p1, const CTaVector2& p2, const CTaVector2& p)
{
    const CTaVector2 e = p2 - p1;
    const float length2 = e.GetSquaredLength();
    // The negated comparison also catches a NaN length before the division.
    if (!(length2 > 0.0f))
        return p2;
    // t is the projection of p along the segment, 0 at p1 and 1 at p2; the clamp keeps the result
    // between the ends. For p1 (0,0), p2 (4,0) and p (5,1), t = 20 / 16 = 1.25 becomes 1 and gives
    // (4,0).
    float t = e.DotProduct(p - p1) / length2;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return p1 + e * t;
}
} // namespace

int CTaCollisionManager::ComputeSubStepCount(float speed, float dt, float radius)
{
    if (!(radius > 0.0f))
        return 0;
    const float quotient = speed * dt / radius;
    // Not finite, negative or beyond the int range: no sub-step, instead of
    // an undefined conversion.
    if (!std::isfinite(quotient) || quotient < 0.0f || quotient >= static_cast<float>(INT_MAX))
        return 0;
    // Speed 5, dt 0.1 and radius 0.2 give the quotient 2.5 and so 3 sub-steps of about 0.167,
    // shorter than the radius. Speed 0 still gives one sub-step.
    return static_cast<int>(quotient) + 1;
}

bool CTaCollisionManager::IsValidState(const CTaVector2& position, float radius,
                                       const CTaCollisionCharacterController* self, bool checkNavigationMesh,
                                       CTaCollisionCharacterController** blocker)
{
    if (m_pCurrentCollisionData == nullptr)
        return false;
    if (blocker != nullptr)
        *blocker = nullptr;
    // These lists outlive the call and are emptied before each query. Update has lists of its own,
    // so calling this from its loop does not disturb them.
    static CTaArray<CTaCollisionCharacterController*> controllers;
    static CTaArray<CTaCollisionSegment*> segments;
    const CTaVector2 lo = position - CTaVector2(radius, radius);
    const CTaVector2 hi = position + CTaVector2(radius, radius);
    if (self == nullptr || self->CanCollideWithControllers())
    {
        controllers.SetCount(0);
        m_pCurrentCollisionData->GetBroadPhaseCharacterController().GetObjectArray(lo, hi, controllers);
        for (CTaCollisionCharacterController* other : controllers)
        {
            // Both sides must allow the collision: a self that cannot collide skips the whole
            // query above, and another controller that cannot is passed over here.
            if (other == self || !other->IsEnabled() || !other->CanCollideWithControllers())
                continue;
            // Two circles of radius 0.5 block each other below a distance of 0.99; at 1.0, where
            // Update pushes them, they pass.
            if (other->GetRadius() + radius - kControllerTolerance > (other->GetPosition() - position).GetLength())
            {
                if (blocker != nullptr)
                    *blocker = other;
                return false;
            }
        }
    }
    segments.SetCount(0);
    m_pCurrentCollisionData->GetBroadPhaseCollisionSegment().GetObjectArray(lo, hi, segments);
    for (const CTaCollisionSegment* segment : segments)
    {
        if (!segment->IsActive())
            continue;
        const CTaVector2 p1 = segment->GetP1();
        const CTaVector2 p2 = segment->GetP2();
        const float b = segment->GetRadius() + radius;
        if (!SegmentBoxNear(p1, p2, position, b))
            continue;
        const float d2 = (position - ClosestOnSegment(p1, p2, position)).GetSquaredLength();
        // The first test matters when b is under half the tolerance: the difference is then
        // negative and its square would exceed b * b.
        if (d2 <= b * b && d2 < (b - kSegmentTolerance) * (b - kSegmentTolerance))
            return false;
    }
    // Reached when nothing blocks, so a refusal by the mesh leaves blocker null.
    if (checkNavigationMesh)
        return CTaNavigationMeshManager::GetInstance()->IsInNavigationMesh(position);
    return true;
}

void CTaCollisionManager::Update(float dt)
{
    if (m_bPaused || m_pCurrentCollisionData == nullptr)
        return;
    if (!CTaCollisionCharacterControllerManager::IsInstanced())
        return;
    const CTaObjectPool* pool =
        CTaCollisionCharacterControllerManager::GetInstance()->FindPool(m_pCurrentCollisionData->GetPoolIdentifier());
    if (pool == nullptr)
        return;
    static CTaArray<CTaCollisionCharacterController*> controllers;
    static CTaArray<CTaCollisionSegment*> segments;
    CTaCollisionData::ControllerGrid& grid = m_pCurrentCollisionData->GetBroadPhaseCharacterController();
    const CTaArray<CTaManaged*>& objects = pool->GetObjects();
    for (int32_t i = 0; i < objects.GetCount(); ++i)
    {
        auto* controller = static_cast<CTaCollisionCharacterController*>(objects[i]);
        if (!controller->IsEnabled())
            continue;
        const CTaVector2 start = controller->GetPosition();
        const float r = controller->GetRadius();
        // A controller that already stands in an invalid state is passed over for this frame, with
        // no attempt to push it free. The navigation mesh is not consulted during movement.
        if (!IsValidState(start, r, controller, false, nullptr))
            continue;
        const CTaVector2 velocity = controller->GetVelocity();
        const int n = ComputeSubStepCount(velocity.GetLength(), dt, r);
        for (int step = 0; step < n; ++step)
        {
            // Read again on each pass: after a refused sub-step the controller still stands where
            // the last accepted one left it, and the next pass tries from there.
            const CTaVector2 position = controller->GetPosition();
            CTaVector2 target = position + velocity * (dt * (1.0f / static_cast<float>(n)));
            if (controller->GetRadiusConstraint() != nullptr)
                target = controller->GetRadiusConstraint()->ApplyConstraint(position, target);
            // The box covers both ends of the sub-step with a margin of two radii. It is not
            // queried again after a push; IsValidState makes its own query around the final
            // target.
            const CTaVector2 lo(std::min(position.x, target.x) - 2.0f * r, std::min(position.y, target.y) - 2.0f * r);
            const CTaVector2 hi(std::max(position.x, target.x) + 2.0f * r, std::max(position.y, target.y) + 2.0f * r);
            if (controller->CanCollideWithControllers())
            {
                controllers.SetCount(0);
                grid.GetObjectArray(lo, hi, controllers);
                for (CTaCollisionCharacterController* other : controllers)
                {
                    if (other == controller || !other->IsEnabled() || !other->CanCollideWithControllers())
                        continue;
                    const float big = other->GetRadius() + r;
                    const CTaVector2 c = other->GetPosition();
                    if (std::fabs(target.x - c.x) > big || std::fabs(target.y - c.y) > big)
                        continue;
                    const CTaVector2 away = target - c;
                    if (away.GetSquaredLength() > big * big)
                        continue;
                    // The target moves along the line from the other centre out to exact contact:
                    // with c at (0,0), big = 1 and target (0.6,0) it becomes (1,0). Coinciding
                    // centres give no direction, so the target stays and the validity test below
                    // decides.
                    const float d = away.GetLength();
                    if (d != 0.0f)
                        target = c + away * (big / d);
                }
            }
            segments.SetCount(0);
            m_pCurrentCollisionData->GetBroadPhaseCollisionSegment().GetObjectArray(lo, hi, segments);
            for (const CTaCollisionSegment* segment : segments)
            {
                if (!segment->IsActive())
                    continue;
                const CTaVector2 p1 = segment->GetP1();
                const CTaVector2 p2 = segment->GetP2();
                const float b = segment->GetRadius() + r;
                if (!SegmentBoxNear(p1, p2, target, b))
                    continue;
                const CTaVector2 q = ClosestOnSegment(p1, p2, target);
                const CTaVector2 away = target - q;
                if (away.GetSquaredLength() > b * b)
                    continue;
                const float d = away.GetLength();
                if (d != 0.0f)
                    target = q + away * (b / d);
            }
            // The pushes run one after another, so a later one can drive the target back into an
            // earlier neighbour. This test refuses such a result.
            if (IsValidState(target, r, controller, false, nullptr))
                controller->SetPosition(target);
        }
        controller->SetMoving(false);
        const float moved = (controller->GetPosition() - start).GetLength();
        // Net displacement over the whole frame counts, not the path: with radius 0.5 the
        // controller must end more than 0.005 from its start to be flagged as moving.
        if (moved > 0.0f && moved > 0.01f * r)
        {
            controller->SetMoving(true);
            grid.MoveObject(start, controller->GetPosition(), r, controller);
        }
    }
}

void CTaCollisionManager::InitializeCollisionShapeSegments(const CTaIdentifier& pool)
{
    if (!CTaCollisionShapeManager::IsInstanced())
        return;
    const CTaObjectPool* shapes = CTaCollisionShapeManager::GetInstance()->FindPool(pool);
    if (shapes == nullptr)
        return;
    CTaCollisionSegmentManager* segments = CTaCollisionSegmentManager::GetInstance();
    const CTaArray<CTaManaged*>& objects = shapes->GetObjects();
    for (int32_t i = 0; i < objects.GetCount(); ++i)
    {
        const auto* shape = static_cast<const CTaCollisionShape*>(objects[i]);
        const int n = shape->GetPointCount();
        // Relative positions of the points are used as they are; a missing point stands at the
        // origin.
        auto at = [shape](int index) {
            const CTaPoint* point = shape->GetPoint(index);
            return point != nullptr ? point->GetRelativePosition2() : CTaVector2(0.0f, 0.0f);
        };
        for (int k = 0; k + 1 < n; ++k)
            segments->CreateCollisionSegment(pool, CTaIdentifier(), at(k), at(k + 1), 0.0f);
        // Closes the ring: 4 points give the edges 0-1, 1-2, 2-3 and 3-0. A single point gives one
        // segment of zero length, which the distance test treats as a point.
        if (n > 0)
            segments->CreateCollisionSegment(pool, CTaIdentifier(), at(n - 1), at(0), 0.0f);
    }
}
