// Character controllers, the collision manager's frame update and validity
// test, shape conversion, and the camera constraint.
#include "TaCollisionDataTestSupport.h"

#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "physics/TaCollisionCameraConstraint.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace ta_physics_test
{
namespace
{

// Fixture for the controller and manager tests. It adds a camera helper and a tolerant vector
// comparison to the shared collision setup. The two plain TEST groups, for sub-step counts and the
// camera constraint, need no pools or manager and so do without it.
class ControllerTest : public CollisionDataTest
{
protected:
    // The current camera is global state, so it is cleared before the base teardown runs;
    // otherwise a later test could start with a camera it did not set.
    void TearDown() override
    {
        CTaCameraManager::GetInstance()->SetCurrentCamera(nullptr);
        CollisionDataTest::TearDown();
    }
    // A perspective camera made current, its view matrix computed.
    void LookFrom(const CTaVector3& position, const CTaVector3& target)
    {
        CTaCamera* camera = CTaCameraManager::GetInstance()->CreateCamera(
            Global(), CTaIdentifier("cam"), CTaCamera::EType(CTaCamera::EType::e_type_3d_perspective), position,
            target, 1.0f, 1000.0f, 0.7853982f);
        // Up is +z, so a camera on the -y side looking at the origin has +y ahead and +x to its
        // right. The up vector has to be set before Update computes the view.
        camera->SetUp(CTaVector3(0, 0, 1));
        camera->Update();
        CTaCameraManager::GetInstance()->SetCurrentCamera(camera);
    }
    // Compares each component on its own, so the tolerance is per axis and not a distance.
    static void ExpectNear(const CTaVector2& a, const CTaVector2& b, float tolerance = 1e-4f)
    {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
    }
};

TEST_F(ControllerTest, NewControllerDefaults)
{
    CTaCollisionCharacterController* c =
        Controllers()->CreateCharacterController(Global(), CTaIdentifier("hero"), V(1, 2), 0.5f, V(1, 0), 3.0f);
    EXPECT_EQ(c->GetVelocity(), V(0, 0));
    EXPECT_EQ(c->GetGroup(), -1);
    EXPECT_EQ(c->GetNavigationMeshPoolIndex(), -1);
    EXPECT_EQ(c->GetNavigationMeshIndex(), -1);
    EXPECT_EQ(c->GetNavigationMesh(), nullptr);
    EXPECT_TRUE(c->IsEnabled());
    EXPECT_FALSE(c->IsMoving());
    EXPECT_TRUE(c->CanCollideWithControllers());
    EXPECT_EQ(c->GetPoolIdentifier(), Global());
    // Creation stores direction and speed but leaves the velocity at zero. UpdateVelocity
    // multiplies them: (1, 0) * 3 = (3, 0).
    c->UpdateVelocity();
    EXPECT_EQ(c->GetVelocity(), V(3, 0));
}

TEST_F(ControllerTest, InputsFollowTheCurrentCamera)
{
    CTaCollisionCharacterController* c = Body(V(0, 0), 1.0f);
    c->SetMoveSpeed(2.0f);
    // Without a current camera nothing changes.
    c->UpdateFromInputs(1.0f / 60, 1, 0, false);
    EXPECT_EQ(c->GetMoveDirection(), V(0, 0));
    EXPECT_EQ(c->GetVelocity(), V(0, 0));

    // From here, stick y maps to world +y and stick x to world +x, which keeps the expected
    // directions easy to read.
    LookFrom(CTaVector3(0, -100, 0), CTaVector3(0, 0, 0));
    struct Case
    {
        // Stick input. The diagonal (1, 1) has length 1.414 and comes out as a unit direction, so
        // diagonal movement is no faster: each velocity component is 0.7071 * 2 = 1.4142.
        float x, y;
        CTaVector2 direction;
    } const cases[] = {{0, 1, V(0, 1)}, {1, 0, V(1, 0)}, {-1, 0, V(-1, 0)}, {1, 1, V(0.70710678f, 0.70710678f)}};
    for (const Case& k : cases)
    {
        c->UpdateFromInputs(1.0f / 60, k.x, k.y, false);
        ExpectNear(c->GetMoveDirection(), k.direction);
        ExpectNear(c->GetVelocity(), k.direction * 2.0f);
    }
    // Released stick: kept with keepDirection, stopped without.
    c->UpdateFromInputs(1.0f / 60, 0, 0, true);
    // The direction kept is the one left by the last table row, the diagonal, so this check
    // depends on the order of the cases.
    ExpectNear(c->GetMoveDirection(), V(0.70710678f, 0.70710678f));
    ExpectNear(c->GetVelocity(), V(1.41421356f, 1.41421356f));
    c->UpdateFromInputs(1.0f / 60, 0, 0, false);
    EXPECT_EQ(c->GetMoveDirection(), V(0, 0));
    EXPECT_EQ(c->GetVelocity(), V(0, 0));
}

TEST_F(ControllerTest, CircleAgainstBox)
{
    struct Case
    {
        // Circle centre, tested with radius 1 against the box from (0, 0) to (10, 10). What counts
        // is the distance to the nearest point of the box, and a distance equal to the radius
        // still touches. Near a corner both axes add up: (10.6, 10.6) is sqrt(0.36 + 0.36) = 0.85
        // away.
        CTaVector2 position;
        bool touches;
    } const cases[] = {
        {V(5, 5), true},       // inside
        {V(10, 5), true},      // on the side
        {V(10.5f, 5), true},   // 0.5 outside a side
        {V(11, 5), true},      // exactly at the radius
        {V(11.5f, 5), false},  // 1.5 outside a side
        {V(11.2f, 11.2f), false}, // 1.2 off a corner on both axes (1.7 away)
        {V(10.6f, 10.6f), true},  // 0.85 off the corner
        {V(5, -0.5f), true},
    };
    CTaCollisionCharacterController* c = Body(V(0, 0), 1.0f);
    for (const Case& k : cases)
    {
        c->SetPosition(k.position);
        EXPECT_EQ(c->IsInAABB(V(0, 0), V(10, 10)), k.touches) << k.position.x << ", " << k.position.y;
    }
}

TEST_F(ControllerTest, ResetKeepsSpeedAndDirection)
{
    CTaCollisionCharacterController* c =
        Controllers()->CreateCharacterController(Global(), CTaIdentifier("hero"), V(1, 2), 0.5f, V(1, 0), 3.0f);
    c->SetPosition(V(7, 7));
    c->SetRadius(2.0f);
    c->SetMoveSpeed(9.0f);
    c->SetMoveDirection(V(0, 1));
    c->UpdateVelocity();
    c->SetCollideWithOtherControllers(false);
    // Position and radius go back to their creation values, the velocity to zero and the collide
    // flag to true. Speed and direction keep their latest values, so a following UpdateVelocity
    // would give (0, 9) and not the original (3, 0).
    c->Reset();
    EXPECT_EQ(c->GetPosition(), V(1, 2));
    EXPECT_EQ(c->GetRadius(), 0.5f);
    EXPECT_EQ(c->GetVelocity(), V(0, 0));
    EXPECT_TRUE(c->CanCollideWithControllers());
    EXPECT_EQ(c->GetMoveSpeed(), 9.0f);
    EXPECT_EQ(c->GetMoveDirection(), V(0, 1));
}

TEST_F(ControllerTest, OffEveryMeshAssignsZeroZeroAndNoMesh)
{
    CTaCollisionCharacterController* c = Body(V(50, 50), 1.0f);
    c->AssignNavigationMesh();
    // A failed lookup turns both indices from -1 to 0, so index 0 does not prove that a mesh was
    // found. Callers have to test the mesh pointer.
    EXPECT_EQ(c->GetNavigationMeshPoolIndex(), 0);
    EXPECT_EQ(c->GetNavigationMeshIndex(), 0);
    EXPECT_EQ(c->GetNavigationMesh(), nullptr);
}

TEST_F(ControllerTest, AutoNamesCountInTheirOwnPool)
{
    const CTaIdentifier level("level_a");
    CTaCollisionCharacterController* g1 = Body(V(0, 0), 1.0f);
    CTaCollisionCharacterController* l1 =
        Controllers()->CreateCharacterControllerAutoName(level, V(0, 0), 1.0f, V(0, 0), 0.0f);
    CTaCollisionCharacterController* g2 = Body(V(0, 0), 1.0f);
    // The counter belongs to the pool: the controller made in between in level_a takes 001 there
    // and leaves the global sequence at 002. An identifier is therefore unique only together with
    // its pool.
    EXPECT_EQ(g1->GetIdentifier(), CTaIdentifier("collision_character_controller_auto001"));
    EXPECT_EQ(l1->GetIdentifier(), CTaIdentifier("collision_character_controller_auto001"));
    EXPECT_EQ(g2->GetIdentifier(), CTaIdentifier("collision_character_controller_auto002"));
    EXPECT_EQ(l1->GetPoolIdentifier(), level);
}

TEST_F(ControllerTest, CreationFilesInTheCurrentDataOrWaitsForBuild)
{
    Frame();
    CTaCollisionCharacterController* early = Body(V(9, 9), 0.5f); // no current data yet
    // Build picks up the controller that already exists. The later one is filed at creation,
    // because the manager points to this data by then.
    m_data.Build();
    Manager()->m_pCurrentCollisionData = &m_data;
    CTaCollisionCharacterController* late = Body(V(21, 21), 0.5f);
    const auto& grid = m_data.GetBroadPhaseCharacterController();
    // The expected cells fit a width of 4 counted from zero: 9 / 4 = 2.25 gives cell 2 and 21 / 4
    // = 5.25 gives cell 5. The count is asserted first so that the element access below is valid.
    ASSERT_EQ(grid.GetCell(2, 2).GetCount(), 1);
    EXPECT_EQ(grid.GetCell(2, 2)[0], early);
    ASSERT_EQ(grid.GetCell(5, 5).GetCount(), 1);
    EXPECT_EQ(grid.GetCell(5, 5)[0], late);
}

// The count is the whole part of speed * dt / radius, plus one: 10 * 0.5 / 1 = 5 gives 6, and a
// body at rest still gets 1. This keeps each sub-step shorter than the radius. A radius of zero or
// less, NaN, infinity or a quotient too large for int gives 0, since converting such a float to
// int is undefined in C++.
TEST(CollisionSubSteps, CountsWithoutUndefinedConversion)
{
    struct Case
    {
        float speed, dt, radius;
        int steps;
    } const cases[] = {
        {10, 0.5f, 1, 6}, {0, 0.5f, 1, 1},        {10, 0.5f, 0, 0},       {10, 0.5f, -1, 0},
        {FLT_MAX, 10, 1e-30f, 0}, {std::nanf(""), 1, 1, 0}, {1e12f, 1, 1, 0}, {3, 1, 1, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTaCollisionManager::ComputeSubStepCount(c.speed, c.dt, c.radius), c.steps)
            << c.speed << " " << c.dt << " " << c.radius;
}

// One row of the collision manager's frame cases.
struct MoveCase
{
    const char* what;
    CTaVector2 start;
    float radius;
    CTaVector2 velocity;
    float dt;
    int frames;
    bool wall;            // a wall of radius 0.5 along x = 12, y from 0 to 40
    bool other;           // a second controller of radius 1 at (8, 2)
    bool collideOthers;   // the mover's flag
    bool otherDisabled;
    bool paused;
    // Expected mover position after all frames, compared to within 1e-3 because sub-steps add up
    // rounding.
    CTaVector2 expected;
    // Whether the last frame still moved the mover. Sliding along a wall counts as moving; being
    // fully stopped does not, even though the velocity is still set.
    bool moving;
};

// Most rows cover 4 * 0.5 = 2 units per frame. Over 10 frames a free mover would go from x = 2 to
// 22, but the wall stops it at 12 - 0.5 - 1 = 10.5 and the other controller at 8 - 1 - 1 = 6. In
// the sliding row x stops at 10.5 while y runs on to 2 + 20 = 22.
TEST_F(ControllerTest, FrameUpdateCases)
{
    // The mover starts at (2, 2), clear of the frame walls x = 0 and y = 0.
    const std::vector<MoveCase> cases = {
        {"free move", V(2, 2), 1, V(10, 0), 0.5f, 1, false, false, true, false, false, V(7, 2), true},
        {"at rest", V(2, 2), 1, V(0, 0), 0.5f, 1, false, false, true, false, false, V(2, 2), false},
        {"radius 0 never moves", V(2, 2), 0, V(10, 0), 0.5f, 3, false, false, true, false, false, V(2, 2), false},
        {"straight into a wall stops r + 0.5 from it", V(2, 2), 1, V(4, 0), 0.5f, 10, true, false, true, false,
         false, V(10.5f, 2), false},
        {"at an angle it slides", V(2, 2), 1, V(4, 4), 0.5f, 10, true, false, true, false, false, V(10.5f, 22),
         true},
        {"blocked by another controller", V(2, 2), 1, V(4, 0), 0.5f, 10, false, true, true, false, false, V(6, 2),
         false},
        {"collide-with-others off passes through", V(2, 2), 1, V(4, 0), 0.5f, 4, false, true, false, false, false,
         V(10, 2), true},
        {"a disabled controller does not block", V(2, 2), 1, V(4, 0), 0.5f, 4, false, true, true, true, false,
         V(10, 2), true},
        {"paused", V(2, 2), 1, V(10, 0), 0.5f, 3, false, false, true, false, true, V(2, 2), false},
    };
    for (const MoveCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Segments and controllers persist between iterations, so both are emptied before the
        // scene is set up again; leftovers from one row would block the mover of the next.
        Segments()->Clear();
        Controllers()->Clear();
        Manager()->Release();
        Frame();
        if (c.wall)
            Wall(V(12, 0), V(12, 40), 0.5f);
        CTaCollisionCharacterController* mover = Body(c.start, c.radius);
        CTaCollisionCharacterController* other = c.other ? Body(V(8, 2), 1.0f) : nullptr;
        if (other && c.otherDisabled)
            other->Disable();
        mover->SetCollideWithOtherControllers(c.collideOthers);
        // GetVelocity returns a reference, so the test sets the velocity directly, without going
        // through direction and speed.
        mover->GetVelocity() = c.velocity;
        CTaCollisionData data;
        // Built after the wall and the controllers exist, so that they are part of the data.
        data.Build();
        Manager()->m_pCurrentCollisionData = &data;
        if (c.paused)
            Manager()->Pause();
        for (int f = 0; f < c.frames; ++f)
            Manager()->Update(c.dt);
        // Ends the pause of the last row; for rows that did not pause, the call changes nothing
        // they check.
        Manager()->Resume();
        ExpectNear(mover->GetPosition(), c.expected, 1e-3f);
        EXPECT_EQ(mover->IsMoving(), c.moving);
        // Collisions change the position but not the velocity, so a blocked controller keeps
        // pushing and moves on once the way is free.
        EXPECT_EQ(mover->GetVelocity(), c.velocity);
        if (other)
        {
            // The obstacle is not pushed away by the mover.
            EXPECT_EQ(other->GetPosition(), V(8, 2));
        }
        // The manager has been given the address of data, which is destroyed at the end of this
        // iteration, so it is released first.
        Manager()->Release();
    }
}

TEST_F(ControllerTest, ValidityTolerancesAndBlocker)
{
    Frame();
    CTaCollisionCharacterController* a = Body(V(10, 10), 1.0f);
    Current();
    struct Case
    {
        // Two circles of radius 1 touch at a distance of 2, here x = 12. An overlap of 0.005 is
        // accepted and one of 0.02 is rejected, so a controller resting against another is not
        // invalid through rounding.
        CTaVector2 at;
        bool valid;
    } const cases[] = {{V(11.995f, 10), true}, {V(11.98f, 10), false}, {V(12.5f, 10), true}};
    for (const Case& c : cases)
    {
        // Starts as a non-null value to show that a valid result writes null to it and does not
        // leave it untouched.
        CTaCollisionCharacterController* blocker = a;
        EXPECT_EQ(Manager()->IsValidState(c.at, 1.0f, nullptr, false, &blocker), c.valid) << c.at.x;
        EXPECT_EQ(blocker, c.valid ? nullptr : a);
        EXPECT_EQ(Manager()->CanCreateCharacterController(c.at, 1.0f, false), c.valid);
    }
    // Itself, a disabled one and one that does not collide never block.
    EXPECT_TRUE(Manager()->IsValidState(V(10, 10), 1.0f, a, false, nullptr));
    a->Disable();
    EXPECT_TRUE(Manager()->IsValidState(V(10.5f, 10), 1.0f, nullptr, false, nullptr));
    a->Enable();
    a->SetCollideWithOtherControllers(false);
    EXPECT_TRUE(Manager()->IsValidState(V(10.5f, 10), 1.0f, nullptr, false, nullptr));
    // On no navigation mesh.
    EXPECT_FALSE(Manager()->IsValidState(V(20, 20), 1.0f, nullptr, true, nullptr));
}

TEST_F(ControllerTest, SegmentValidityTolerance)
{
    Frame();
    Wall(V(10, 0), V(10, 20), 0.5f);
    Current();
    // Contact with the wall is at 10 - 0.5 - 1 = 8.5. Going 0.0005 deeper is still accepted, 0.01
    // is not.
    EXPECT_TRUE(Manager()->IsValidState(V(8.5f, 10), 1.0f, nullptr, false, nullptr));
    EXPECT_TRUE(Manager()->IsValidState(V(8.5005f, 10), 1.0f, nullptr, false, nullptr));
    EXPECT_FALSE(Manager()->IsValidState(V(8.51f, 10), 1.0f, nullptr, false, nullptr));
}

TEST_F(ControllerTest, MovedControllerIsReFiledWhereItWent)
{
    Frame();
    CTaCollisionCharacterController* c = Body(V(2, 2), 0.5f);
    c->GetVelocity() = V(20, 0);
    CTaCollisionData& data = Current();
    // Moves 20 * 1 = 20 units along x in one update, from 2 to 22. The grid entry has to follow:
    // the old cell must be empty and the new one must hold the controller once, or later neighbour
    // queries would look in the wrong place.
    Manager()->Update(1.0f);
    ExpectNear(c->GetPosition(), V(22, 2), 1e-3f);
    const auto& grid = data.GetBroadPhaseCharacterController();
    EXPECT_EQ(grid.GetCell(0, 0).GetCount(), 0);
    ASSERT_EQ(grid.GetCell(5, 0).GetCount(), 1);
    EXPECT_EQ(grid.GetCell(5, 0)[0], c);
}

TEST_F(ControllerTest, ShapesBecomeClosedRingsOfSegments)
{
    const CTaIdentifier pool("level_s");
    CTaCollisionShape* square = Shapes()->CreateCollisionShape(pool, CTaIdentifier("sq"));
    for (const CTaVector2& p : {V(0, 0), V(4, 0), V(4, 4), V(0, 4)})
        square->AddPoint(p);
    CTaCollisionShape* dot = Shapes()->CreateCollisionShape(pool, CTaIdentifier("dot"));
    dot->AddPoint(V(7, 7));
    // Each shape yields as many segments as it has points, the last one leading back to the first
    // point. The square gives 4 and the single point gives one segment of zero length, 5 in total.
    // They go into the segment pool of the same name, in shape order and then point order, with
    // radius 0.
    Manager()->InitializeCollisionShapeSegments(pool);
    const CTaObjectPool* segments = Segments()->FindPool(pool);
    ASSERT_NE(segments, nullptr);
    ASSERT_EQ(segments->GetObjects().GetCount(), 5);
    const CTaVector2 ends[5][2] = {{V(0, 0), V(4, 0)}, {V(4, 0), V(4, 4)}, {V(4, 4), V(0, 4)},
                                   {V(0, 4), V(0, 0)}, {V(7, 7), V(7, 7)}};
    for (int i = 0; i < 5; ++i)
    {
        const auto* s = static_cast<const CTaCollisionSegment*>(segments->GetObjects()[i]);
        EXPECT_EQ(s->GetP1(), ends[i][0]) << i;
        EXPECT_EQ(s->GetP2(), ends[i][1]) << i;
        EXPECT_EQ(s->GetRadius(), 0.0f);
        EXPECT_TRUE(s->IsActive());
    }
    // An unknown pool has to be tolerated; the check is that the call returns.
    Manager()->InitializeCollisionShapeSegments(CTaIdentifier("no_such_pool"));
}

TEST(CollisionCameraConstraint, Cases)
{
    // A constraint that was not set is no free pass: the step to (6, 5) is held at its start,
    // while the one to (4, 4) goes through.
    CTaCollisionCameraConstraint none;
    EXPECT_EQ(none.ApplyConstraint(CTaVector2(5, 5), CTaVector2(6, 5)), CTaVector2(5, 5));
    EXPECT_EQ(none.ApplyConstraint(CTaVector2(5, 5), CTaVector2(4, 4)), CTaVector2(4, 4));

    CTaCollisionCameraConstraint c;
    // The allowed area is an ellipse: the distances to the two foci may add up to at most 1800. On
    // the x axis it ends at 900, where 1700 + 100 = 1800.
    c.Set(CTaVector2(-800, 0), CTaVector2(800, 0), 1800);
    struct Case
    {
        // A step that ends outside is shortened by quarters: 0 to 1000 becomes 750. A start
        // outside may still move inwards, as 1000 to 900 does. Ending exactly on the border from
        // inside is also shortened, 500 + 0.75 * 400 = 800.
        CTaVector2 from, to, expected;
    } const cases[] = {
        {CTaVector2(0, 0), CTaVector2(1000, 0), CTaVector2(750, 0)},
        {CTaVector2(1000, 0), CTaVector2(900, 0), CTaVector2(900, 0)},
        {CTaVector2(0, 0), CTaVector2(100, 0), CTaVector2(100, 0)},
        // Ending exactly on the ellipse: only through the quarter steps.
        {CTaVector2(500, 0), CTaVector2(900, 0), CTaVector2(800, 0)},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.ApplyConstraint(k.from, k.to), k.expected) << k.to.x;
    // The border itself passes this check, unlike a full step onto it in ApplyConstraint. At 900.5
    // the sum is 1700.5 + 100.5 = 1801, which is too much.
    EXPECT_TRUE(c.CheckConstraint(CTaVector2(900, 0)));
    EXPECT_FALSE(c.CheckConstraint(CTaVector2(900.5f, 0)));

    CTaCollisionCameraConstraint placed;
    // The foci lie 800 to either side of the position along x, the axis perpendicular to both
    // vectors passed in. The height is dropped, as the constraint works in the xy plane.
    placed.UpdateConstraint(CTaVector3(10, 20, 5), CTaVector3(0, 0, 1), CTaVector3(0, 1, 0));
    EXPECT_FLOAT_EQ(placed.GetFocus1X(), 10 - 800);
    EXPECT_FLOAT_EQ(placed.GetFocus1Y(), 20);
    EXPECT_FLOAT_EQ(placed.GetFocus2X(), 10 + 800);
    EXPECT_FLOAT_EQ(placed.GetFocus2Y(), 20);
    EXPECT_FLOAT_EQ(placed.GetMaximumDistance(), 1800);
}

// Without the constraint the controller would reach x = 1000. With radius 100 the distance is
// split into 1000 / 100 + 1 = 11 sub-steps of about 91 units. Nine of them reach 818, and the
// tenth would end at 909, beyond the border at 900, so it is cut. The constraint thus acts on
// sub-steps: cutting the whole move once would leave x at 750, below the lower bound checked here.
TEST_F(ControllerTest, ConstraintCutsTheControllersSteps)
{
    CTaCollisionCharacterController* c = Body(V(0, 0), 100.0f);
    CTaCollisionCameraConstraint constraint;
    constraint.Set(V(-800, 0), V(800, 0), 1800);
    c->AttachRadiusConstraint(&constraint);
    c->GetVelocity() = V(1000, 0);
    Current();
    Manager()->Update(1.0f);
    EXPECT_LE(c->GetPosition().x, 900.0f);
    EXPECT_GT(c->GetPosition().x, 800.0f);
}

} // namespace
} // namespace ta_physics_test
