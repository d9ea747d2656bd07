// Spring systems and rigid cubes: the Verlet step under gravity and wind,
// fixed points, the ground plane, corrections in a matrix's own frame, the
// bounding box, the memory count, the cube's links and frames, and the
// debug drawing on the recording back-end.
#include <cmath>
#include <set>
#include <utility>

#include "math/geometry/TaAABB3.h"
#include "physics/TaPhysicsRigidBodyCube.h"
#include "physics/TaPhysicsSpringSystem.h"
#include "physics/TaPhysicsTestSupport.h"
#include "render/TaPrimitiveTestSupport.h"

namespace
{
using ta_physics_test::PhysicsSettingsFixture;

// The tests set the process-wide gravity, wind and ground switches, build a small spring system or
// cube, advance it with Update and compare the resulting positions with values worked out by hand.
// Initialize comes first because it fixes the point and link counts; SetPosition and
// SetConstraintLink then fill the slots. Distance links are also applied directly, without a
// system, to isolate one correction. The cube tests look through GetSpringSystem at the points and
// links behind the cube. The drawing tests read the recorded log instead of positions.
constexpr float kPi = 3.14159265358979f;

// Elements 12 to 14 hold the translation. The axes stay those of the identity, so a move in this
// matrix's own frame equals the same move in the world.
CTaMatrix44 At(float x, float y, float z)
{
    CTaMatrix44 m(1);
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// A rotation of a quarter turn about z, at (x, y, z).
CTaMatrix44 QuarterTurnAt(float x, float y, float z)
{
    // Each row is a local axis in world terms: local x points along world y, and local y along
    // world -x.
    return CTaMatrix44(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

// A tolerance of 0 demands the exact value. A NaN coordinate fails at any tolerance, so these
// checks also catch a division by zero.
void ExpectPoint(const CTaVector3& expected, const CTaVector3& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

using TaSpringSystemTest = PhysicsSettingsFixture;

// The expected fall carries a factor of 100 on gravity: 100 x 9.8 x 0.016 x 0.016 = 0.25088.
// Leaving that factor out would give only 0.0025.
TEST_F(TaSpringSystemTest, AFreePointFallsAQuarterUnitInTheFirstStepAndFixedPointsStay)
{
    CTaPhysicsGlobalSettings::EnableGravity();
    CTaPhysicsGlobalSettings::SetGravity(CTaVector3(0.0f, 0.0f, -9.8f));
    CTaPhysicsSpringSystem springs;
    springs.Initialize(3, 0);
    springs.SetPosition(0, At(1, 2, 10), false);
    springs.SetPosition(1, At(5, 5, 10), true);
    // Point 2 is left as Initialize made it: identity, fixed.
    springs.Update(0.016f);
    ExpectPoint(CTaVector3(1, 2, 10 - 0.25088f), springs.GetCurrent(0).getTranslation());
    // The previous matrix holds the position before the step. The difference between current and
    // previous is the only velocity a Verlet step has, so a wrong value here would spoil the next
    // step.
    ExpectPoint(CTaVector3(1, 2, 10), springs.GetPrevious(0).getTranslation());
    ExpectPoint(CTaVector3(5, 5, 10), springs.GetCurrent(1).getTranslation());
    ExpectPoint(CTaVector3(0, 0, 0), springs.GetCurrent(2).getTranslation());
    // The second step keeps the velocity: 2 x 0.25088 further.
    springs.Update(0.016f);
    // The second step moves by the carried 0.25088 plus a new 0.25088 from gravity, so the total
    // is 1 + 2 = 3 times the first fall.
    ExpectPoint(CTaVector3(1, 2, 10 - 3 * 0.25088f), springs.GetCurrent(0).getTranslation());
    ExpectPoint(CTaVector3(5, 5, 10), springs.GetCurrent(1).getTranslation());
}

// A step of 1 second makes the squared time 1, so the move equals the wind term itself. Unlike
// gravity, wind has no factor of 100: speed 2 at full swell moves the point by 2.
TEST_F(TaSpringSystemTest, WindAddsDirectionTimesSpeedTimesTheSwellOfThePhase)
{
    struct SCase
    {
        float phase;
        float swell; // (sin phase + 1) / 2
    };
    // For the last case sin(pi / 6) = 0.5, so the swell is (0.5 + 1) / 2 = 0.75 and the point
    // moves 1.5 along y. The swell never goes below 0, so wind does not blow backwards.
    const SCase cases[] = {{0.0f, 0.5f}, {kPi / 2, 1.0f}, {-kPi / 2, 0.0f}, {kPi / 6, 0.75f}};
    for (const SCase& c : cases)
    {
        Wind(CTaVector3(0, 1, 0), 2.0f, c.phase);
        // A new system for each case starts at rest; reusing one would add the velocity left by
        // the case before.
        CTaPhysicsSpringSystem springs;
        springs.Initialize(1, 0);
        springs.SetPosition(0, At(0, 0, 0), false);
        springs.Update(1.0f);
        ExpectPoint(CTaVector3(0, 2.0f * c.swell, 0), springs.GetCurrent(0).getTranslation());
    }
}

// With a step of 0.1 the wind moves 1000 x 0.01 = 10 and gravity 100 x 9.8 x 0.01 = 9.8, which
// takes the free point from (1, 2, 0.5) to (11, 2, -9.3).
TEST_F(TaSpringSystemTest, APointBelowTheGroundEndsAtItsHeightWithItsPreviousXAndY)
{
    // Wind pushes 10 units along x in the step, gravity 9.8 down: without the
    // ground the point ends at (11, 2, -9.3).
    Wind(CTaVector3(1, 0, 0), 1000.0f, kPi / 2);
    CTaPhysicsGlobalSettings::EnableGravity();
    CTaPhysicsGlobalSettings::SetGravity(CTaVector3(0.0f, 0.0f, -9.8f));
    struct SCase
    {
        bool ground;
        bool fixed;
        CTaVector3 expected;
    };
    // The ground height is 0, set by the fixture. In the second case the 10 units along x are lost
    // as well, because a point that hits the ground takes x and y from its previous position.
    const SCase cases[] = {{false, false, CTaVector3(11, 2, -9.3f)},
                           {true, false, CTaVector3(1, 2, 0)},
                           // Fixed points are lifted too.
                           {true, true, CTaVector3(-1, 2, 0)}};
    for (const SCase& c : cases)
    {
        if (c.ground)
            CTaPhysicsGlobalSettings::EnableGroundPlane();
        else
            CTaPhysicsGlobalSettings::DisableGroundPlane();
        CTaPhysicsSpringSystem springs;
        springs.Initialize(1, 0);
        springs.SetPosition(0, c.fixed ? At(-1, 2, -4) : At(1, 2, 0.5f), c.fixed);
        springs.Update(0.1f);
        // The looser tolerance leaves room for float rounding in moves of about 10 units.
        ExpectPoint(c.expected, springs.GetCurrent(0).getTranslation(), 1e-3f);
    }
}

TEST_F(TaSpringSystemTest, ACorrectionMovesAMatrixInItsOwnFrame)
{
    struct SCase
    {
        CTaMatrix44 second;
        CTaVector3 expected;
    };
    // Link of rest length 2 from a fixed point at the origin to a free point
    // 4 units along x: the free point is pulled back by 2 along its own x.
    const SCase cases[] = {{At(4, 0, 0), CTaVector3(2, 0, 0)}, {QuarterTurnAt(4, 0, 0), CTaVector3(4, -2, 0)}};
    for (const SCase& c : cases)
    {
        CTaMatrix44 points[2] = {At(0, 0, 0), c.second};
        CTaMatrix44 previous[2] = {points[0], points[1]};
        // Apply gets pointers and a count here, while the checks below read the points array
        // itself, so the correction has to be written in place.
        CTaMatrix44* current = points;
        CTaMatrix44* before = previous;
        CTaArray<bool> fixed;
        fixed.Add(true);
        fixed.Add(false);
        CTaPhysicsConstraintDistance(0, 1, 2.0f).Apply(current, before, 2, fixed);
        ExpectPoint(CTaVector3(0, 0, 0), points[0].getTranslation());
        ExpectPoint(c.expected, points[1].getTranslation());
        // The homogeneous element must stay 1, or the matrix would no longer be a plain rigid
        // transform.
        EXPECT_EQ(1.0f, points[1].m[15]);
    }
}

// The link is 4 - 2 = 2 too long. Two free points move 1 each towards the other, a single free
// point moves the full 2, and two fixed points leave the link stretched.
TEST_F(TaSpringSystemTest, PointCorrectionsShareOrGiveTheWholeMove)
{
    struct SCase
    {
        bool fixedA, fixedB;
        CTaVector3 a, b;
    };
    // Points 4 apart along x, rest length 2.
    const SCase cases[] = {{false, false, CTaVector3(1, 0, 0), CTaVector3(3, 0, 0)},
                           {true, false, CTaVector3(0, 0, 0), CTaVector3(2, 0, 0)},
                           {false, true, CTaVector3(2, 0, 0), CTaVector3(4, 0, 0)},
                           {true, true, CTaVector3(0, 0, 0), CTaVector3(4, 0, 0)}};
    for (const SCase& c : cases)
    {
        CTaArray<CTaVector3> current, previous;
        current.Add(CTaVector3(0, 0, 0));
        current.Add(CTaVector3(4, 0, 0));
        previous = current;
        CTaArray<bool> fixed;
        fixed.Add(c.fixedA);
        fixed.Add(c.fixedB);
        CTaPhysicsConstraintDistance(0, 1, 2.0f).Apply(current, previous, fixed);
        ExpectPoint(c.a, current[0]);
        ExpectPoint(c.b, current[1]);
    }
}

// Coincident points give a link no direction, so normalising the zero difference would produce
// NaN. Links to point 7 or -1 must be skipped before any array access. With all forces off, the
// points have to stay exactly where they were.
TEST_F(TaSpringSystemTest, LinksOfCoincidentOrMissingPointsCorrectNothing)
{
    CTaPhysicsSpringSystem springs;
    springs.Initialize(2, 3);
    springs.SetPosition(0, At(1, 1, 1), false);
    springs.SetPosition(1, At(1, 1, 1), false);
    springs.SetConstraintLink(0, 0, 1, 5.0f);
    springs.SetConstraintLink(1, 0, 7, 5.0f);
    springs.SetConstraintLink(2, -1, 1, 5.0f);
    springs.SetConstraintLink(9, 0, 1, 5.0f); // no such link: ignored
    springs.Update(0.016f);
    for (int i = 0; i < 2; ++i)
        ExpectPoint(CTaVector3(1, 1, 1), springs.GetCurrent(i).getTranslation(), 0.0f);
}

// Fixed points keep Update from moving anything, and the ground plane is off, so the point at z =
// -7 is not lifted. Each extreme comes from a different point, which shows that the axes are
// handled separately.
TEST_F(TaSpringSystemTest, TheBoundingBoxSpansTheCurrentPoints)
{
    CTaPhysicsSpringSystem springs;
    // Before Initialize there are no points, and the box must still read as zero.
    ExpectPoint(CTaVector3(0, 0, 0), springs.GetBoundingBoxMin(), 0.0f);
    springs.Initialize(3, 0);
    springs.SetPosition(0, At(-1, 2, 3), true);
    springs.SetPosition(1, At(4, -5, 6), true);
    springs.SetPosition(2, At(0, 0, -7), true);
    springs.Update(0.016f);
    ExpectPoint(CTaVector3(-1, -5, -7), springs.GetBoundingBoxMin(), 0.0f);
    ExpectPoint(CTaVector3(4, 2, 6), springs.GetBoundingBoxMax(), 0.0f);
}

TEST_F(TaSpringSystemTest, MemoryUsageCountsTheCapacityOfEveryArray)
{
    CTaPhysicsSpringSystem springs;
    const int empty = springs.GetMemoryUsage();
    EXPECT_EQ(static_cast<int>(sizeof(CTaPhysicsSpringSystem)), empty);
    springs.Initialize(3, 2);
    // Two matrices of 64 bytes and one flag byte per point, one link each.
    EXPECT_EQ(empty + 3 * (64 + 64 + 1) + 2 * static_cast<int>(sizeof(CTaPhysicsConstraintDistance)),
              springs.GetMemoryUsage());
    // Shrinking keeps the storage, and so the count.
    springs.Initialize(1, 1);
    // One point is in use now, but the room for three points and two links still counts.
    EXPECT_EQ(empty + 3 * (64 + 64 + 1) + 2 * static_cast<int>(sizeof(CTaPhysicsConstraintDistance)),
              springs.GetMemoryUsage());
    EXPECT_EQ(1, springs.GetPointCount());
}

// ---- rigid cubes ------------------------------------------------------------

using TaRigidBodyCubeTest = PhysicsSettingsFixture;

// Eight corners form 8 x 7 / 2 = 28 pairs, so edges and both kinds of diagonal are all linked;
// that is what makes the springs hold a rigid shape.
TEST_F(TaRigidBodyCubeTest, LinksJoinEveryCornerPairOnceAtTheirDistance)
{
    CTaPhysicsRigidBodyCube cube;
    cube.Initialize(CTaAABB3(CTaVector3(0, 0, 0), CTaVector3(2, 4, 6)));
    const CTaPhysicsSpringSystem& springs = cube.GetSpringSystem();
    ASSERT_EQ(8, springs.GetPointCount());
    ASSERT_EQ(28, springs.GetLinkCount());
    // Corners 0 to 3 go round the bottom face and 4 to 7 repeat them at the top, so corner i + 4
    // lies above corner i and corner 6 is opposite corner 0.
    const CTaVector3 corners[8] = {CTaVector3(0, 0, 0), CTaVector3(0, 4, 0), CTaVector3(2, 4, 0),
                                   CTaVector3(2, 0, 0), CTaVector3(0, 0, 6), CTaVector3(0, 4, 6),
                                   CTaVector3(2, 4, 6), CTaVector3(2, 0, 6)};
    for (int i = 0; i < 8; ++i)
    {
        ExpectPoint(corners[i], springs.GetCurrent(i).getTranslation(), 0.0f);
        EXPECT_FALSE(springs.IsFixed(i));
    }
    std::set<std::pair<int, int>> pairs;
    for (int l = 0; l < 28; ++l)
    {
        const CTaPhysicsConstraintDistance& link = springs.GetLink(l);
        // Ordering each pair makes (a, b) and (b, a) equal, so a repeated link would shrink the
        // set below 28. minmax returns references, which the insert copies within the same
        // statement; do not keep its result in an auto variable.
        pairs.insert(std::minmax(link.GetFirst(), link.GetSecond()));
        EXPECT_FLOAT_EQ((corners[link.GetSecond()] - corners[link.GetFirst()]).GetLength(), link.GetRestLength());
    }
    EXPECT_EQ(28u, pairs.size());
    EXPECT_EQ(0, pairs.count({0, 0}));
}

TEST_F(TaRigidBodyCubeTest, WorldFrameIsTheAxesOfCornerZeroAtTheCentre)
{
    CTaPhysicsRigidBodyCube cube;
    cube.Initialize(CTaAABB3(CTaVector3(0, 0, 0), CTaVector3(2, 4, 6)));
    // Starting from 0 instead of the identity shows that GetWorldTM writes the ones on the
    // diagonal itself.
    CTaMatrix44 frame(0);
    cube.GetWorldTM(frame);
    const CTaMatrix44 expected(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected.m[i], frame.m[i]) << "element " << i;
}

TEST_F(TaRigidBodyCubeTest, SetWorldTMIgnoresRotationAndRebuildsTheStandardBox)
{
    CTaPhysicsRigidBodyCube plain, turned;
    plain.SetWorldTM(At(5, 6, 7));
    turned.SetWorldTM(QuarterTurnAt(5, 6, 7));
    for (int i = 0; i < 8; ++i)
        ExpectPoint(plain.GetSpringSystem().GetCurrent(i).getTranslation(),
                    turned.GetSpringSystem().GetCurrent(i).getTranslation(), 0.0f);
    // The standard box reaches 20 to each side in x and y and from 0 to 100 in z, measured from
    // the given translation.
    ExpectPoint(CTaVector3(-15, -14, 7), plain.GetSpringSystem().GetCurrent(0).getTranslation(), 0.0f);
    ExpectPoint(CTaVector3(25, 26, 107), plain.GetSpringSystem().GetCurrent(6).getTranslation(), 0.0f);
    CTaMatrix44 frame(0);
    plain.GetWorldTM(frame);
    // The frame read back sits at the box's centre, 50 above the translation passed in. Feeding
    // GetWorldTM's result to SetWorldTM would therefore raise the cube by 50 each time.
    ExpectPoint(CTaVector3(5, 6, 57), frame.getTranslation());
}

// Gravity moves all eight corners alike, so the links should have only rounding errors to correct
// over the 30 steps.
TEST_F(TaRigidBodyCubeTest, AFallingCubeKeepsItsShapeAndAnOrthonormalFrame)
{
    CTaPhysicsGlobalSettings::EnableGravity();
    CTaPhysicsGlobalSettings::SetGravity(CTaVector3(0.0f, 0.0f, -9.8f));
    CTaPhysicsRigidBodyCube cube;
    cube.Initialize(CTaAABB3(CTaVector3(-1, -1, 10), CTaVector3(1, 1, 12)));
    for (int step = 0; step < 30; ++step)
        cube.Update(0.016f);
    const CTaPhysicsSpringSystem& springs = cube.GetSpringSystem();
    for (int l = 0; l < springs.GetLinkCount(); ++l)
    {
        const CTaPhysicsConstraintDistance& link = springs.GetLink(l);
        const float length =
            (springs.GetCurrent(link.GetSecond()).getTranslation() - springs.GetCurrent(link.GetFirst()).getTranslation())
                .GetLength();
        EXPECT_NEAR(link.GetRestLength(), length, 1e-3f) << "link " << l;
    }
    CTaMatrix44 frame(0);
    cube.GetWorldTM(frame);
    // The centre starts at z = 11 and must have dropped by more than 10, so a cube that never
    // moved cannot pass the shape checks.
    EXPECT_LT(frame.m[14], 11.0f - 10.0f);
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
        {
            // Rows a and b are dotted: 1 for a row with itself, 0 for two different rows.
            const float dot = frame.m[a * 4] * frame.m[b * 4] + frame.m[a * 4 + 1] * frame.m[b * 4 + 1] +
                              frame.m[a * 4 + 2] * frame.m[b * 4 + 2];
            EXPECT_NEAR(a == b ? 1.0f : 0.0f, dot, 1e-4f) << "rows " << a << ", " << b;
        }
}

// ---- drawing ----------------------------------------------------------------

class TaSpringRenderTest : public ta_render_test::PrimitiveFixture
{
protected:
    void SetUp() override
    {
        StartPrimitives(TA_RENDER_BACKEND_RECORDING);
        SetCamera(ta_render_test::OrthoViewProjection(64, 48));
    }
    // Draw lines in order: "box" for the debug box's indexed lines, "line"
    // for one RenderLine.
    static std::vector<std::string> Draws()
    {
        std::vector<std::string> draws;
        for (const std::string& line : Lines(Log()))
        {
            // rfind with position 0 matches only at the start of the line. Log lines that match
            // neither prefix, such as state changes, are dropped.
            if (line.rfind("DrawIndexedPrimitiveUP ", 0) == 0)
                draws.push_back("box");
            else if (line.rfind("DrawPrimitiveUP LINELIST", 0) == 0)
                draws.push_back("line");
        }
        return draws;
    }
};

// The links already have their rest length of 2 and the points are fixed, so Update leaves the
// layout as set.
TEST_F(TaSpringRenderTest, ASpringSystemDrawsItsBoxThenALinePerLink)
{
    CTaPhysicsSpringSystem springs;
    springs.Initialize(3, 2);
    springs.SetPosition(0, At(0, 0, 0), true);
    springs.SetPosition(1, At(2, 0, 0), true);
    springs.SetPosition(2, At(2, 2, 0), true);
    springs.SetConstraintLink(0, 0, 1, 2.0f);
    springs.SetConstraintLink(1, 1, 2, 2.0f);
    springs.Update(0.016f);
    // Clearing just before Render keeps earlier log lines out of the count.
    ClearLog();
    springs.Render();
    EXPECT_EQ((std::vector<std::string>{"box", "line", "line"}), Draws());
    // The box is drawn red through the wire effect's colour.
    EXPECT_NE(std::string::npos, Log().find("DiffuseColor = 1 0 0 1")) << Log();
}

TEST_F(TaSpringRenderTest, ACubeDrawsTheSpringSystemThenEveryLinkAgain)
{
    CTaPhysicsRigidBodyCube cube;
    cube.Initialize(CTaAABB3(CTaVector3(0, 0, 0), CTaVector3(2, 4, 6)));
    cube.Update(0.016f);
    ClearLog();
    cube.Render();
    const std::vector<std::string> draws = Draws();
    // One box and 28 lines come from the spring system, then 28 more from the cube itself.
    ASSERT_EQ(1u + 28u + 28u, draws.size());
    EXPECT_EQ("box", draws[0]);
    for (size_t i = 1; i < draws.size(); ++i)
        EXPECT_EQ("line", draws[i]);
}
}  // namespace
