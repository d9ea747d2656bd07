// Controller groups: the group rules as one table of scenarios (radius of
// mass, names, leaving and returning, the emptied group, velocity queries,
// the leader, destroyed controllers), and a crowd of 50 crossing a gap in a
// wall with the collision manager, the path finder and the groups updated
// every frame.
#include "TaCollisionDataTestSupport.h"

#include "core/TaWorkerManager.h"
#include "math/geometry/TaSegment2.h"
#include "math/geometry/TaTriangleDelaunay.h"
#include "physics/TaControllerGroup.h"
#include "physics/TaPathfinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace ta_physics_test
{
namespace
{

class ControllerGroupTest : public CollisionDataTest
{
public:
    void SetUp() override
    {
        CollisionDataTest::SetUp();
        Groups()->Release();
        Paths()->Initialize();
    }
    void TearDown() override
    {
        Groups()->Release();
        Paths()->Release();
        CollisionDataTest::TearDown();
    }

    static CTaControllerGroupManager* Groups() { return CTaControllerGroupManager::GetInstance(); }
    static CTaPathfinderManager* Paths() { return CTaPathfinderManager::GetInstance(); }

    CTaCollisionCharacterController* Member(CTaVector2 position, float radius = 10.0f)
    {
        return Body(position, radius);
    }
    static bool Holds(const CTaControllerGroup& group, const CTaCollisionCharacterController* controller)
    {
        for (int i = 0; i < group.GetCharacCount(); ++i)
            if (group.GetCharacter(i) == controller)
                return true;
        return false;
    }
    static void ExpectNear(const CTaVector2& actual, const CTaVector2& expected, float tolerance = 1e-3f)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
    }
    // A square navigation mesh of "global" with its graph, the path
    // finder's buffers sized for it.
    CTaNavigationMesh* SquareMesh(float half)
    {
        CTaCollisionShape* area =
            MakeShape("area", {V(-half, -half), V(half, -half), V(half, half), V(-half, half)});
        CTaNavigationMesh* mesh =
            CTaNavigationMeshManager::GetInstance()->CreateNavigationMesh(Global(), CTaIdentifier("area"), area);
        EXPECT_TRUE(mesh->Triangulate());
        Paths()->Create();
        return mesh;
    }

    // --- the scenarios of the table ---

    void RadiusOfMass()
    {
        CTaControllerGroup group;
        const CTaVector2 places[] = {V(0, 0), V(30, 0), V(0, 30), V(30, 30)};
        for (const CTaVector2& p : places)
            group.AddCharacter(Member(p));
        EXPECT_NEAR(group.GetRadius(), 30.47f, 0.005f);
        ExpectNear(group.GetCenter(), V(15, 15));
        // A disabled member counts neither in the centre nor in the radius.
        CTaCollisionCharacterController* idle = Member(V(300, 300));
        idle->Disable();
        EXPECT_EQ(group.AddCharacter(idle), 5);
        EXPECT_NEAR(group.GetRadius(), 30.47f, 0.005f);
        ExpectNear(group.GetCenter(), V(15, 15));
        // Removing keeps the centre and recomputes the radius: three of 10.
        group.RemoveCharacter(group.GetCharacter(3));
        EXPECT_NEAR(group.GetRadius(), 1.35f * std::sqrt(3.0f * 400.0f / 3.14159265f), 1e-3f);
        ExpectNear(group.GetCenter(), V(15, 15));
    }

    void AutoNameSkipsTakenNamesInAnyCase()
    {
        Groups()->CreateGroup("group_auto001", 0);
        Groups()->CreateGroup("GROUP_AUTO002", 0);
        CTaControllerGroup* third = Groups()->CreateGroupAutoName(0);
        EXPECT_STREQ(third->GetName().GetText(), "group_auto003");
        EXPECT_EQ(Groups()->GetGroupCount(), 3);
        EXPECT_EQ(Groups()->GetGroup(2), third);
    }

    void FindGroupFoldsCase()
    {
        CTaControllerGroup* first = Groups()->CreateGroup("group_auto001", 0);
        Groups()->CreateGroup("other", 0);
        EXPECT_EQ(Groups()->FindGroup("GROUP_AUTO001"), first);
        EXPECT_EQ(Groups()->FindGroup("group_auto01"), nullptr);
        CTaCollisionCharacterController* c = Member(V(0, 0));
        EXPECT_EQ(Groups()->AddCharacter("Group_Auto001", c), first);
        EXPECT_EQ(first->GetCharacCount(), 1);
        EXPECT_EQ(Groups()->AddCharacter("missing", c), nullptr);
        EXPECT_EQ(Groups()->AddCharacter(2, c), nullptr);
        EXPECT_EQ(Groups()->AddCharacter(-1, c), nullptr);
        EXPECT_EQ(first->GetCharacCount(), 1);
    }

    // Two members out of sight of the leader (still at the origin: no path
    // yet) behind a wall; the far one, A, stands `distance` from the origin.
    void OutOfSightAt(float distance, bool leaves)
    {
        SCOPED_TRACE(distance);
        Wall(V(distance - 30, -50), V(distance - 30, 50));
        Current();
        CTaControllerGroup* group = Groups()->CreateGroupAutoName(0);
        CTaCollisionCharacterController* a = Member(V(distance, 0));
        CTaCollisionCharacterController* b = Member(V(distance - 20, 0));
        group->AddCharacter(a);
        group->AddCharacter(b);
        a->SetLastPositionSight(V(distance, 30));
        CTaVector2 out(0, 0);
        ASSERT_TRUE(Groups()->GetVelocityCharacter(0, a, out, 5.0f));
        ASSERT_TRUE(Groups()->GetVelocityCharacter(0, b, out, 5.0f));
        // Out of sight: it keeps its last sighting and heads there.
        EXPECT_EQ(a->GetLastPositionSight(), V(distance, 30));
        Groups()->Update(1.0f / 60.0f);
        EXPECT_EQ(Holds(*group, a), !leaves);
        EXPECT_TRUE(Holds(*group, b));
        ASSERT_EQ(group->GetSubGroupCount(), leaves ? 1 : 0);
        if (leaves)
        {
            EXPECT_TRUE(Holds(*group->GetSubGroup(0), a));
        }
    }
    void OutOfSight499Stays() { OutOfSightAt(499.0f, false); }
    void OutOfSight500Leaves() { OutOfSightAt(500.0f, true); }

    // Four members around the origin (radius of mass R = 30.47) and one in
    // the sub-group, `factor` × R from the parent's centre.
    void SubGroupMemberAt(float factor, bool returns)
    {
        SCOPED_TRACE(factor);
        CTaControllerGroup group(1);
        for (const CTaVector2& p : {V(-15, -15), V(15, -15), V(-15, 15), V(15, 15)})
            group.AddCharacter(Member(p));
        const float r = group.GetRadius();
        CTaControllerSubGroup* sub = group.GetSubGroup(0);
        EXPECT_EQ(sub->GetParent(), &group);
        CTaCollisionCharacterController* straggler = Member(V(factor * r, 0));
        sub->AddCharacter(straggler);
        CTaVector2 out(0, 0);
        ASSERT_TRUE(group.GetVelocityCharacter(straggler, out, 3.0f));
        EXPECT_EQ(sub->GetVMax(), 3.0f);
        EXPECT_EQ(sub->GetReturnerCount(), returns ? 1 : 0);
        group.Update(1.0f / 60.0f);
        EXPECT_EQ(Holds(group, straggler), returns);
        EXPECT_EQ(Holds(*sub, straggler), !returns);
        EXPECT_EQ(sub->GetReturnerCount(), 0);
    }
    void SubGroupMemberWithin14RReturns() { SubGroupMemberAt(1.39f, true); }
    void SubGroupMemberBeyond14RStays() { SubGroupMemberAt(1.41f, false); }

    void EmptiedGroupTakesFirstNonEmptySubGroup()
    {
        CTaControllerGroup* group = Groups()->CreateGroupAutoName(0);
        CTaCollisionCharacterController* x = Member(V(0, 0));
        CTaCollisionCharacterController* y = Member(V(20, 0));
        group->AddCharacter(x);
        group->AddCharacter(y);
        const CTaVector2 target(0, 400);
        Groups()->ComputePathGroup(0, target);
        Groups()->Update(0.0f);
        ASSERT_TRUE(group->HasPath());
        // Both fall far behind: queued to leave, then gathered in one
        // sub-group, which searches its own path.
        x->SetPosition(V(300, 0));
        y->SetPosition(V(320, 0));
        CTaVector2 out;
        ASSERT_TRUE(Groups()->GetVelocityCharacter(0, x, out, 5.0f));
        ASSERT_TRUE(Groups()->GetVelocityCharacter(0, y, out, 5.0f));
        Groups()->Update(0.0f);
        ASSERT_EQ(group->GetCharacCount(), 0);
        ASSERT_EQ(group->GetSubGroupCount(), 1);
        EXPECT_EQ(group->GetSubGroup(0)->GetCharacCount(), 2);
        // The next update hands them back and searches from where they are.
        Groups()->Update(0.0f);
        EXPECT_EQ(group->GetCharacCount(), 2);
        EXPECT_EQ(group->GetSubGroup(0)->GetCharacCount(), 0);
        EXPECT_FALSE(group->IsPathPending());
        ExpectNear(group->GetCenter(), V(310, 0));
        ASSERT_EQ(group->GetPath().GetCount(), 2);
        ExpectNear(group->GetPath()[0], V(310, 0));
        ExpectNear(group->GetPath()[1], target);
        EXPECT_EQ(x->GetLastPositionSight(), V(300, 0));
    }

    // The search runs on a worker held busy, so the path is not done until
    // the worker is let go.
    static void HoldWorker(void* gate)
    {
        auto* open = static_cast<std::atomic<bool>*>(gate);
        while (!open->load(std::memory_order_acquire))
            std::this_thread::yield();
    }
    void VelocityQueryFalseBeforePathOrForStranger()
    {
        CTaControllerGroup* group = Groups()->CreateGroupAutoName(0);
        CTaCollisionCharacterController* member = Member(V(0, 0));
        CTaCollisionCharacterController* stranger = Member(V(50, 0));
        group->AddCharacter(member);
        const CTaVector2 untouched(7, 7);
        CTaVector2 out = untouched;
        EXPECT_FALSE(Groups()->GetVelocityCharacter(0, stranger, out, 5.0f));
        EXPECT_EQ(out, untouched);
        EXPECT_FALSE(Groups()->GetVelocityCharacter(1, member, out, 5.0f));
        EXPECT_EQ(out, untouched);

        SquareMesh(100.0f);
        member->AssignNavigationMesh();
        ASSERT_EQ(member->GetNavigationMeshPoolIndex(), 0);
        CTaWorkerManager* workers = CTaWorkerManager::GetInstance();
        workers->Create(1);
        Paths()->Initialize();
        ASSERT_EQ(Paths()->GetIdWorker(), 0);
        std::atomic<bool> gate{false};
        workers->AddJobToWorker(0, &HoldWorker, &gate, TA_WORKER_UNIT_UNTAGGED);
        Groups()->ComputePathGroup(0, V(60, 60));
        const bool pending = Groups()->GetVelocityCharacter(0, member, out, 5.0f);
        gate.store(true, std::memory_order_release);
        workers->WaitForAllCompletion();
        workers->Destroy();
        Paths()->Initialize();
        EXPECT_FALSE(pending);
        EXPECT_EQ(out, untouched);
        EXPECT_TRUE(Groups()->GetVelocityCharacter(0, member, out, 5.0f));
    }

    void LeaderAdvancesAtFourFifthsOfTheSpeedLimit()
    {
        CTaControllerGroup* group = Groups()->CreateGroupAutoName(0);
        group->AddCharacter(Member(V(0, 0)));
        group->SetVMax(60.0f);
        Groups()->ComputePathGroup(group, V(1000, 0));
        EXPECT_TRUE(group->IsPathPending());
        EXPECT_FALSE(group->HasPath());
        // The first update copies the path, puts the leader 1.5 R ahead of
        // the centre, then steps it by 0.8 × 60 × 0.5 = 24.
        Groups()->Update(0.5f);
        const float lead = 1.5f * group->GetRadius();
        ExpectNear(group->GetLeader(), V(lead + 24.0f, 0));
        EXPECT_EQ(group->GetPathIndex(), 1);
        group->UpdateLeader(0.25f);
        ExpectNear(group->GetLeader(), V(lead + 36.0f, 0));
        EXPECT_EQ(group->GetUpdateCount(), 1);
    }

    // Controllers of a level pool in every list: a member, a leaver, a
    // sub-group member queued to return. The level's release destroys them.
    void DestroyedControllersLeaveEveryList()
    {
        const CTaIdentifier level("level_a");
        CTaControllerGroup* group = Groups()->CreateGroupAutoName(0);
        CTaCollisionCharacterController* stay1 = Member(V(0, 0));
        CTaCollisionCharacterController* stay2 = Member(V(20, 0));
        CTaCollisionCharacterController* leaver =
            Controllers()->CreateCharacterControllerAutoName(level, V(0, 20), 10.0f, V(0, 0), 0.0f);
        CTaCollisionCharacterController* returner =
            Controllers()->CreateCharacterControllerAutoName(level, V(20, 20), 10.0f, V(0, 0), 0.0f);
        CTaCollisionCharacterController* member =
            Controllers()->CreateCharacterControllerAutoName(level, V(10, 10), 10.0f, V(0, 0), 0.0f);
        for (CTaCollisionCharacterController* c : {stay1, stay2, leaver, returner, member})
            group->AddCharacter(c);
        Groups()->ComputePathGroup(0, V(0, 500));
        Groups()->Update(1.0f / 60.0f);
        CTaVector2 out;
        // The returner leaves for a sub-group first...
        returner->SetPosition(V(400, 0));
        ASSERT_TRUE(Groups()->GetVelocityCharacter(0, returner, out, 5.0f));
        Groups()->Update(1.0f / 60.0f);
        ASSERT_EQ(group->GetSubGroupCount(), 1);
        ASSERT_TRUE(Holds(*group->GetSubGroup(0), returner));
        // ...and comes back near the group: queued to return. The leaver is
        // queued to leave.
        returner->SetPosition(V(10, 0));
        ASSERT_TRUE(Groups()->GetVelocityCharacter(0, returner, out, 5.0f));
        ASSERT_EQ(group->GetSubGroup(0)->GetReturnerCount(), 1);
        leaver->SetPosition(V(-400, 0));
        ASSERT_TRUE(Groups()->GetVelocityCharacter(0, leaver, out, 5.0f));

        Controllers()->Clear(level);

        EXPECT_EQ(group->GetCharacCount(), 2);
        EXPECT_EQ(group->GetSubGroup(0)->GetCharacCount(), 0);
        EXPECT_EQ(group->GetSubGroup(0)->GetReturnerCount(), 0);
        Groups()->Update(1.0f / 60.0f);
        EXPECT_EQ(group->GetCharacCount(), 2);
        EXPECT_TRUE(Holds(*group, stay1));
        EXPECT_TRUE(Holds(*group, stay2));
        EXPECT_EQ(group->GetSubGroupCount(), 1);
        EXPECT_EQ(group->GetSubGroup(0)->GetCharacCount(), 0);
        EXPECT_TRUE(Groups()->GetVelocityCharacter(0, stay1, out, 5.0f));
        EXPECT_TRUE(Groups()->GetVelocityCharacter(0, stay2, out, 5.0f));
        Groups()->Update(1.0f / 60.0f);
        EXPECT_EQ(group->GetCharacCount(), 2);
    }
};

struct SGroupCase
{
    const char* name;
    void (ControllerGroupTest::*run)();
};

class ControllerGroupCase : public ControllerGroupTest, public ::testing::WithParamInterface<SGroupCase>
{
};

TEST_P(ControllerGroupCase, Behaves) { (this->*GetParam().run)(); }

const SGroupCase kGroupCases[] = {
    {"RadiusOfMass", &ControllerGroupTest::RadiusOfMass},
    {"AutoNameSkipsTakenNames", &ControllerGroupTest::AutoNameSkipsTakenNamesInAnyCase},
    {"FindGroupFoldsCase", &ControllerGroupTest::FindGroupFoldsCase},
    {"OutOfSight499Stays", &ControllerGroupTest::OutOfSight499Stays},
    {"OutOfSight500Leaves", &ControllerGroupTest::OutOfSight500Leaves},
    {"SubGroupMemberWithin14RReturns", &ControllerGroupTest::SubGroupMemberWithin14RReturns},
    {"SubGroupMemberBeyond14RStays", &ControllerGroupTest::SubGroupMemberBeyond14RStays},
    {"EmptiedGroupTakesFirstNonEmptySubGroup", &ControllerGroupTest::EmptiedGroupTakesFirstNonEmptySubGroup},
    {"VelocityQueryFalseBeforePathOrForStranger", &ControllerGroupTest::VelocityQueryFalseBeforePathOrForStranger},
    {"LeaderAdvancesAtFourFifthsOfTheSpeedLimit", &ControllerGroupTest::LeaderAdvancesAtFourFifthsOfTheSpeedLimit},
    {"DestroyedControllersLeaveEveryList", &ControllerGroupTest::DestroyedControllersLeaveEveryList},
};

INSTANTIATE_TEST_SUITE_P(Groups, ControllerGroupCase, ::testing::ValuesIn(kGroupCases),
                         [](const ::testing::TestParamInfo<SGroupCase>& info) { return info.param.name; });

// Distance from p to the segment a-b, in double so that the checks below
// are not blurred by their own rounding.
double DistanceToSegment(const CTaVector2& p, const CTaVector2& a, const CTaVector2& b)
{
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double length2 = ex * ex + ey * ey;
    double t = length2 > 0.0 ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / length2 : 0.0;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    const double dx = p.x - (a.x + t * ex), dy = p.y - (a.y + t * ey);
    return std::sqrt(dx * dx + dy * dy);
}

// Two rooms of 250 × 300 joined by a gap of 80 in a wall at x = 0 (walls of
// radius 0.5, the rooms walled in too). 50 members of radius 5 start in the
// upper left, the target lies in the lower right, so the straight line
// crosses the wall and the path leads through the gap. Every frame: the
// collision manager, the path finder, the groups, then one velocity query
// per member handed to it. No two controllers may ever overlap by more than
// the collision manager's tolerance of 0.01 and none may touch or cross a
// wall.
TEST_F(ControllerGroupTest, CrowdCrossesAGapSafely)
{
    CTaCollisionShape* area = MakeShape("rooms", {V(-250, -150), V(-1, -150), V(-1, -40), V(1, -40), V(1, -150),
                                                  V(250, -150), V(250, 150), V(1, 150), V(1, 40), V(-1, 40),
                                                  V(-1, 150), V(-250, 150)});
    CTaNavigationMesh* mesh =
        CTaNavigationMeshManager::GetInstance()->CreateNavigationMesh(Global(), CTaIdentifier("rooms"), area);
    ASSERT_TRUE(mesh->Triangulate());
    ASSERT_TRUE(mesh->Includes(V(0, 0)));
    ASSERT_FALSE(mesh->Includes(V(0, 100)));
    Paths()->Create();

    constexpr float kWallRadius = 0.5f;
    const CTaVector2 walls[][2] = {
        {V(0, -150), V(0, -40)},      {V(0, 40), V(0, 150)},       {V(-250, -150), V(250, -150)},
        {V(250, -150), V(250, 150)}, {V(250, 150), V(-250, 150)}, {V(-250, 150), V(-250, -150)},
    };
    for (const auto& w : walls)
        Wall(w[0], w[1], kWallRadius);
    Current();

    constexpr float kRadius = 5.0f;
    constexpr int kCount = 50;
    CTaControllerGroup* group = Groups()->CreateGroupAutoName(0);
    std::vector<CTaCollisionCharacterController*> crowd;
    for (int i = 0; i < kCount; ++i)
    {
        const CTaVector2 start(-206.0f + 12.0f * static_cast<float>(i % 7), 48.0f + 12.0f * static_cast<float>(i / 7));
        CTaCollisionCharacterController* c = Member(start, kRadius);
        c->AssignNavigationMesh();
        ASSERT_EQ(c->GetNavigationMesh(), mesh);
        group->AddCharacter(c);
        crowd.push_back(c);
    }
    const CTaVector2 target(180, -90);
    Groups()->ComputePathGroup(group, target);

    constexpr float kDt = 1.0f / 60.0f;
    constexpr float kSpeed = 40.0f;
    constexpr double kOverlapTolerance = 0.01 + 1e-4;    // the manager's, and float rounding
    constexpr double kWallTolerance = 0.001 + 1e-4;
    double worstOverlap = -1e9;
    double nearestWall = 1e9;
    int failures = 0;
    std::vector<CTaVector2> before(crowd.size());
    for (int frame = 0; frame < 2000 && failures < 5; ++frame)
    {
        for (size_t i = 0; i < crowd.size(); ++i)
            before[i] = crowd[i]->GetPosition();
        Manager()->Update(kDt);
        Paths()->Update();
        Groups()->Update(kDt);
        for (CTaCollisionCharacterController* c : crowd)
        {
            CTaVector2 velocity(0, 0);
            ASSERT_TRUE(Groups()->GetVelocityCharacter(0, c, velocity, kSpeed)) << "frame " << frame;
            c->GetVelocity() = velocity;
            if (velocity.GetLength() > 0.0f)
                c->SetMoveDirection(velocity.getNormalized());
        }
        for (size_t i = 0; i < crowd.size(); ++i)
        {
            const CTaVector2& p = crowd[i]->GetPosition();
            for (size_t j = i + 1; j < crowd.size(); ++j)
            {
                const CTaVector2& q = crowd[j]->GetPosition();
                const double dx = p.x - q.x, dy = p.y - q.y;
                const double overlap = 2.0 * kRadius - std::sqrt(dx * dx + dy * dy);
                worstOverlap = std::max(worstOverlap, overlap);
                if (overlap > kOverlapTolerance)
                {
                    ADD_FAILURE() << "frame " << frame << ": controllers " << i << " and " << j << " overlap by "
                                  << overlap;
                    ++failures;
                }
            }
            const CTaSegment2 step(before[i], p);
            for (const auto& w : walls)
            {
                const double clearance = DistanceToSegment(p, w[0], w[1]) - (kRadius + kWallRadius);
                nearestWall = std::min(nearestWall, clearance);
                const CTaSegment2 wall(w[0], w[1]);
                if (clearance < -kWallTolerance || TaSegmentsCross(&step, &wall) == 1)
                {
                    ADD_FAILURE() << "frame " << frame << ": controller " << i << " at (" << p.x << ", " << p.y
                                  << ") enters or crosses a wall, clearance " << clearance;
                    ++failures;
                }
            }
        }
    }

    // Every member is held exactly once, by the group or one sub-group.
    int held = group->GetCharacCount();
    for (int i = 0; i < group->GetSubGroupCount(); ++i)
        held += group->GetSubGroup(i)->GetCharacCount();
    EXPECT_EQ(held, kCount);

    int arrived = 0;
    int crossed = 0;
    for (CTaCollisionCharacterController* c : crowd)
    {
        crossed += c->GetPosition().x > 0.0f ? 1 : 0;
        arrived += c->GetPosition().Distance(target) <= 60.0f ? 1 : 0;
    }
    RecordProperty("crossed", crossed);
    RecordProperty("arrived", arrived);
    std::printf("crowd: %d of %d crossed the wall, %d within 60 of the target; worst overlap %.5f, nearest wall "
                "clearance %.5f; %d sub-groups\n",
                crossed, kCount, arrived, worstOverlap, nearestWall, group->GetSubGroupCount());
}

} // namespace
} // namespace ta_physics_test
