// Steering: seek and arrive under the force budget and the speed limit.
#include "TaCollisionDataTestSupport.h"

#include "physics/TaSteeringBehavior.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ta_physics_test
{
namespace
{

using Steering = CTaSteeringBehavior;
constexpr int kSeek = Steering::e_steering_seek;
constexpr int kArrive = Steering::e_steering_arrive;
constexpr int kGroup = Steering::e_steering_group;

class SteeringTest : public CollisionDataTest
{
protected:
    // The controller at the origin with the velocity.
    CTaCollisionCharacterController* At(CTaVector2 velocity)
    {
        CTaCollisionCharacterController* c = Body(V(0, 0), 1.0f);
        c->GetVelocity() = velocity;
        return c;
    }
    CTaVector2 Steer(CTaVector2 velocity, float speed, CTaVector2 target, int flags)
    {
        return m_steering.ComputeSteering(At(velocity), speed, target, Steering::e_steering_movement_default,
                                          flags);
    }
    static void ExpectNear(const CTaVector2& a, const CTaVector2& b, float tolerance = 1e-5f)
    {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
    }

    Steering m_steering;
};

TEST_F(SteeringTest, DefaultsSettersAndCopies)
{
    EXPECT_EQ(m_steering.GetMaxForce(), 5.0f);
    EXPECT_EQ(m_steering.GetSeparationPrior(), 8.0f);
    EXPECT_EQ(m_steering.GetCohesionPrior(), 2.5f);
    EXPECT_EQ(m_steering.GetAlignementPrior(), 0.6f);
    EXPECT_EQ(m_steering.GetSpeedMax(), 0.0f);
    m_steering.SetSeparationPrior(1);
    m_steering.SetCohesionPrior(2);
    m_steering.SetAlignementPrior(3);
    m_steering.SetSpeedMax(4);
    const Steering copy = m_steering;
    EXPECT_EQ(copy.GetSeparationPrior(), 1.0f);
    EXPECT_EQ(copy.GetCohesionPrior(), 2.0f);
    EXPECT_EQ(copy.GetAlignementPrior(), 3.0f);
    EXPECT_EQ(copy.GetSpeedMax(), 4.0f);
    // Every computation takes its own speed limit.
    Steer(V(0, 0), 7.0f, V(1, 0), 0);
    EXPECT_EQ(m_steering.GetSpeedMax(), 7.0f);
}

TEST_F(SteeringTest, FlagsSelectTheForces)
{
    // The controller still at the origin, the target far along +x.
    struct Case
    {
        int flags;
        float speed;
        CTaVector2 expected;
    } const cases[] = {
        {0, 8, V(0, 0)},
        {kGroup, 8, V(0, 0)},
        {8, 8, V(0, 0)},                // no known flag
        {kSeek, 8, V(5, 0)},            // seek gives 8, the budget of 5 keeps 5
        {kSeek, 3, V(3, 0)},            // within the budget: the speed
        {kSeek | kGroup, 3, V(3, 0)},   // the group forces add nothing
        {kArrive, 8, V(5, 0)},          // beyond 40 arrive is seek
        {kSeek | kArrive, 8, V(5, 0)},  // seek spends the whole budget
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << "flags " << k.flags << " speed " << k.speed);
        EXPECT_EQ(Steer(V(0, 0), k.speed, V(100, 0), k.flags), k.expected);
    }
    EXPECT_FLOAT_EQ(Steer(V(1, 2), 8, V(-50, 70), kSeek).GetLength(), 5.0f);
}

TEST_F(SteeringTest, SeekAndArriveShareTheForceBudget)
{
    // Moving (0, 3), the target 30 ahead along +x.
    // Seek: (30, -3) normalised times the speed; arrive: (speed, 0) - (0, 3).
    const CTaVector2 seekDirection = V(30, -3) * (1.0f / std::sqrt(909.0f));
    // Speed 8: seek alone exhausts the budget, arrive adds nothing.
    ExpectNear(Steer(V(0, 3), 8, V(30, 0), kSeek | kArrive), seekDirection * 5.0f);
    // Speed 4: seek takes 4, arrive's (4, -3) (length 5) is cut to the
    // remaining 1, and the total is limited to 4.
    const CTaVector2 total = seekDirection * 4.0f + V(0.8f, -0.6f);
    ExpectNear(Steer(V(0, 3), 4, V(30, 0), kSeek | kArrive), total * (4.0f / total.GetLength()));
    // Arrive alone: (4, -3) within the budget of 5, limited to 4.
    ExpectNear(Steer(V(0, 3), 4, V(30, 0), kArrive), V(3.2f, -2.4f));
}

TEST_F(SteeringTest, ArriveSlowsWithinForty)
{
    struct Case
    {
        CTaVector2 velocity;
        float speed;
        CTaVector2 target;
        CTaVector2 expected;
    } const cases[] = {
        {V(0, 0), 100, V(1, 0), V(2.5f, 0)},       // 2.5 × the distance
        {V(0, 0), 100, V(0, -1.5f), V(0, -3.75f)}, //
        {V(0, 0), 3, V(1.5f, 0), V(3, 0)},         // never above the limit
        {V(0.5f, 0), 100, V(0.4f, 0), V(0.5f, 0)}, // less the current velocity
        {V(0, 0.5f), 1, V(40, 0), V(2, -1) * (1 / std::sqrt(5.0f))},  // 40 still arrives: (1, -0.5) limited
        {V(0, 0.5f), 1, V(41, 0), V(41, -0.5f) * (1 / std::sqrt(1681.25f))}, // beyond: seek
        {V(0, 0), 100, V(40, 0), V(5, 0)},         // 100 wanted, the budget keeps 5
        {V(1, -2), 3, V(0, 0), V(-1, 2)},          // at the target: minus the velocity
        {V(0, 0), 3, V(0, 0), V(0, 0)},            //
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << "target " << k.target.x << "," << k.target.y);
        const CTaVector2 result = Steer(k.velocity, k.speed, k.target, kArrive);
        EXPECT_FALSE(std::isnan(result.x) || std::isnan(result.y));
        ExpectNear(result, k.expected);
        EXPECT_LE(result.GetLength(), k.speed + 1e-5f);
    }
}

} // namespace
} // namespace ta_physics_test
