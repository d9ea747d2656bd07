#include "physics/TaSteeringBehavior.h"

#include "physics/TaCollisionCharacterController.h"

#include <algorithm>

namespace
{
constexpr float kArriveDistance = 40.0f; // nearer than this, arrive slows down
constexpr float kArriveSlowing = 2.5f;   // wanted speed per unit of distance
} // namespace

CTaVector2 CTaSteeringBehavior::ComputeSteering(const CTaCollisionCharacterController* controller, float speed,
                                                const CTaVector2& target, ESteeringMovement /*movement*/,
                                                int flags)
{
    m_fSpeedMax = speed;
    CTaVector2 total(0.0f, 0.0f);
    if (controller == nullptr)
        return total;
    if (flags & e_steering_seek)
        AccumulateForce(total, Seek(controller, target));
    if (flags & e_steering_arrive)
        AccumulateForce(total, Arrive(controller, target));
    if (!(flags & (e_steering_seek | e_steering_arrive | e_steering_group)))
        return total;
    // Separation, cohesion and alignment over no neighbours: each a zero
    // force, which only re-applies the speed limit while budget remains.
    const CTaVector2 none(0.0f, 0.0f);
    AccumulateForce(total, none * m_fSeparationPrior);
    AccumulateForce(total, none * m_fCohesionPrior);
    AccumulateForce(total, none * m_fAlignementPrior);
    return total;
}

CTaVector2 CTaSteeringBehavior::Seek(const CTaCollisionCharacterController* controller,
                                     const CTaVector2& target) const
{
    CTaVector2 v = target - controller->GetPosition() - controller->GetVelocity();
    v.Normalize();
    return v * m_fSpeedMax;
}

CTaVector2 CTaSteeringBehavior::Arrive(const CTaCollisionCharacterController* controller,
                                       const CTaVector2& target) const
{
    const CTaVector2 d = target - controller->GetPosition();
    const float distance = d.GetLength();
    if (distance > kArriveDistance)
        return Seek(controller, target);
    const float speed = std::max(0.0f, std::min(m_fSpeedMax, kArriveSlowing * distance));
    // At the target there is no direction: the wanted velocity is zero and
    // the result only cancels the current one.
    const CTaVector2 direction = distance > 0.0f ? d / distance : CTaVector2(0.0f, 0.0f);
    return direction * speed - controller->GetVelocity();
}

bool CTaSteeringBehavior::AccumulateForce(CTaVector2& total, const CTaVector2& force) const
{
    const float remaining = m_fMaxForce - total.GetLength();
    if (remaining <= 0.0f)
        return false;
    const float length = force.GetLength();
    if (length < remaining)
        total += force;
    else
        total += force * (remaining / length);
    const float totalLength = total.GetLength();
    if (totalLength > m_fSpeedMax)
        total *= m_fSpeedMax / totalLength;
    return true;
}
