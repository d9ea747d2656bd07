// CTaSteeringBehavior: seek and arrive steering for a character controller,
// accumulated under a force budget and limited to a speed. The engine holds
// one, inside the path-finder manager; game code reaches it there. The group
// forces (separation, cohesion, alignment) have their priorities but this
// entry point computes them over no neighbours, so they add nothing.
//
// Holds five floats and nothing else: copying copies them; no allocation.
#pragma once

#include "math/TaVector2.h"

class CTaCollisionCharacterController;

class CTaSteeringBehavior
{
public:
    // How the character moves; ComputeSteering does not use it.
    enum ESteeringMovement
    {
        e_steering_movement_default = 0,
    };
    // Flags of ComputeSteering.
    enum ESteeringFlag
    {
        e_steering_seek = 1,
        e_steering_arrive = 2,
        e_steering_group = 4, // separation, cohesion and alignment
    };

    // Maximum force 5, priorities 8 (separation), 2.5 (cohesion) and 0.6
    // (alignment), speed limit 0.
    CTaSteeringBehavior() = default;
    CTaSteeringBehavior(const CTaSteeringBehavior&) = default;
    CTaSteeringBehavior& operator=(const CTaSteeringBehavior&) = default;
    virtual ~CTaSteeringBehavior() = default;

    void SetSeparationPrior(float priority) { m_fSeparationPrior = priority; }
    void SetCohesionPrior(float priority) { m_fCohesionPrior = priority; }
    void SetAlignementPrior(float priority) { m_fAlignementPrior = priority; }
    // Overwritten by every ComputeSteering.
    void SetSpeedMax(float speed) { m_fSpeedMax = speed; }
    float GetMaxForce() const { return m_fMaxForce; }
    float GetSeparationPrior() const { return m_fSeparationPrior; }
    float GetCohesionPrior() const { return m_fCohesionPrior; }
    float GetAlignementPrior() const { return m_fAlignementPrior; }
    float GetSpeedMax() const { return m_fSpeedMax; }

    // The steering velocity of the controller towards the target, with the
    // speed limit `speed`: the forces the flags select (ESteeringFlag),
    // accumulated in the order seek, arrive, then the group forces, while the
    // force budget lasts, the total never longer than the speed. Flags
    // selecting none of them give (0, 0).
    CTaVector2 ComputeSteering(const CTaCollisionCharacterController* controller, float speed,
                               const CTaVector2& target, ESteeringMovement movement, int flags);

private:
    // Towards the target at the speed limit, correcting the current velocity.
    CTaVector2 Seek(const CTaCollisionCharacterController* controller, const CTaVector2& target) const;
    // Seek beyond 40; nearer, a speed of 2.5 × the distance (at most the
    // limit) towards the target, less the current velocity.
    CTaVector2 Arrive(const CTaCollisionCharacterController* controller, const CTaVector2& target) const;
    // Adds what the budget allows of the force to the total, then limits the
    // total to the speed; false, nothing changed, once the budget is spent.
    bool AccumulateForce(CTaVector2& total, const CTaVector2& force) const;

    float m_fMaxForce = 5.0f;
    float m_fSeparationPrior = 8.0f;
    float m_fCohesionPrior = 2.5f;
    float m_fAlignementPrior = 0.6f;
    float m_fSpeedMax = 0.0f;
};
