/*
 * Checks an emitter shape's defaults, its drawn positions and velocities, its bounding boxes and
 * its gizmo draw calls. Each test sets up a shape through its setters, then asks it for results,
 * so the settings must be complete before a draw or a box is requested. The random tests draw a
 * position first and hand it to the velocity call, because the direction can depend on where the
 * particle starts. The gizmo test needs a started driver and compares the recorded draw calls as
 * text.
 */
#include "particles/TaParticleEmitterReceiver.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaFullScreenEffectLightning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using EType = CTaParticleEmitterReceiver::EType;

// Bounds are inclusive and the tolerance widens the box on both sides: with 1e-4, a maximum of 2
// accepts 2.0001. A NaN coordinate fails, since its comparisons are false.
bool Inside(const CTaAABB3& box, const CTaVector3& p, float tolerance)
{
    return box.GetMin().x - tolerance <= p.x && p.x <= box.GetMax().x + tolerance &&
           box.GetMin().y - tolerance <= p.y && p.y <= box.GetMax().y + tolerance &&
           box.GetMin().z - tolerance <= p.z && p.z <= box.GetMax().z + tolerance;
}

TEST(ParticleEmitterReceiver, ConstructionValues)
{
    const CTaParticleEmitterReceiver shape;
    EXPECT_EQ(shape.GetType(), CTaParticleEmitterReceiver::e_type_point);
    EXPECT_FLOAT_EQ(shape.GetPlaneExtents().x, 100.0f);
    // The default is a tiny positive number, not zero; the float comparison is relative, so a zero
    // would fail here.
    EXPECT_FLOAT_EQ(shape.GetInnerRadius(), 0.000001f);
    EXPECT_FLOAT_EQ(shape.GetOutterRadius(), 100.0f);
    EXPECT_FLOAT_EQ(shape.GetRange().y, 100.0f);
    EXPECT_FLOAT_EQ(shape.GetYawRange().x, -180.0f);
    EXPECT_FLOAT_EQ(shape.GetPitchRange().y, 90.0f);
    EXPECT_EQ(shape.GetPath(), nullptr);
}

// Every emitter shape: each draw checked against what the shape promises.
TEST(ParticleEmitterReceiver, PositionAndVelocityCases)
{
    // Angles are in degrees. The length and width go to SetPlaneExtents, the inner and outer
    // values to the two radii.
    struct SCase
    {
        const char* name;
        EType type;
        float inner, outer, length, width, yawMin, yawMax, pitchMin, pitchMax;
        bool offCentre;
    };
    // Equal limits take the chance out of a value: radii 5 and 5 put each ring point at distance
    // 5, and pitch 90 to 90 leaves one direction. The checks below pick their case by its name, so
    // renaming a row silently drops its assertions.
    const SCase cases[] = {
        {"circle", CTaParticleEmitterReceiver::e_type_ring, 5, 5, 0, 0, -180, 180, -90, 90, false},
        {"quarter circle", CTaParticleEmitterReceiver::e_type_ring, 5, 5, 0, 0, 0, 90, -90, 90, true},
        {"segment along y", CTaParticleEmitterReceiver::e_type_plane, 0, 0, 0, 8, -180, 180, -90, 90, false},
        {"pitch 90", CTaParticleEmitterReceiver::e_type_point, 0, 0, 0, 0, -180, 180, 90, 90, false},
        {"path without instance", CTaParticleEmitterReceiver::e_type_path, 0, 0, 0, 0, -180, 180, 90, 90, false},
        {"none", CTaParticleEmitterReceiver::e_type_none, 0, 0, 0, 0, -180, 180, -90, 90, false},
    };
    // Seeded once, outside the loop: adding or reordering cases shifts the sequence that later
    // cases would see.
    CTaFullScreenEffectLightning::SeedRandom(0);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTaParticleEmitterReceiver shape;
        shape.SetType(c.type);
        shape.SetPosition(CTaVector3(1.0f, 2.0f, 3.0f));
        shape.SetInnerRadius(c.inner);
        shape.SetOutterRadius(c.outer);
        shape.SetPlaneExtents(c.length, c.width);
        shape.SetYawRange(c.yawMin, c.yawMax);
        shape.SetPitchRange(c.pitchMin, c.pitchMax);
        // Both ends at 10 fix the speed, which lets the pitch case expect z to be 10.
        shape.SetRange(10.0f, 10.0f);
        shape.SetOffCentre(c.offCentre);
        for (int i = 0; i < 200; ++i)
        {
            const CTaVector3 p = shape.GeneratePosition(0.0f);
            const CTaVector3 v = shape.GenerateVelocity(p, 0.0f);
            // Taking the emitter position off leaves the offset that the shape itself produced.
            const CTaVector3 local = p - CTaVector3(1.0f, 2.0f, 3.0f);
            const std::string name = c.name;
            if (name == "circle" || name == "quarter circle")
            {
                ASSERT_NEAR(local.GetLength(), 5.0f, 1e-4f);
                ASSERT_NEAR(local.z, 0.0f, 1e-6f);
            }
            if (name == "quarter circle")
            {
                // Yaw 0 to 90: from -y round to +x.
                ASSERT_GE(local.x, -1e-4f);
                ASSERT_LE(local.y, 1e-4f);
            }
            if (name == "segment along y")
            {
                ASSERT_FLOAT_EQ(local.x, 0.0f);
                // A width of 8 is centred on the emitter, so y reaches at most 4 either way.
                ASSERT_LE(std::fabs(local.y), 4.0f);
            }
            if (name == "pitch 90")
            {
                ASSERT_NEAR(v.x, 0.0f, 1e-5f);
                ASSERT_NEAR(v.y, 0.0f, 1e-5f);
                ASSERT_NEAR(v.z, 10.0f, 1e-5f);
            }
            if (name == "path without instance")
            {
                // With no path set, the position falls back to the emitter's own.
                ASSERT_EQ(local.GetLength(), 0.0f);
            }
            if (name == "none")
            {
                // This checks p and not local: the none type yields the world origin, not the
                // emitter position (1, 2, 3).
                ASSERT_EQ(p.GetLength(), 0.0f);
                ASSERT_EQ(v.GetLength(), 0.0f);
            }
        }
    }
}

TEST(ParticleEmitterReceiver, OffCentreAtTheCentreFliesAlongTheDiagonal)
{
    CTaParticleEmitterReceiver shape;
    shape.SetType(CTaParticleEmitterReceiver::e_type_ring);
    shape.SetPosition(CTaVector3(4.0f, 0.0f, 0.0f));
    shape.SetOffCentre(true);
    shape.SetPitchRange(0.0f, 0.0f);
    shape.SetRange(2.0f, 2.0f);
    // The particle sits exactly on the emitter, so its offset is zero and gives no outward
    // direction. The expected fallback is the x-y diagonal at speed 2: 2 / sqrt(2) = 1.41421 on
    // each axis.
    const CTaVector3 v = shape.GenerateVelocity(CTaVector3(4.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_NEAR(v.x, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(v.y, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(v.z, 0.0f, 1e-5f);
}

// Over 10,000 draws every position lies in ComputeAABB and every vector in
// ComputeMinMaxVelocities, also for narrow ranges and a turned frame.
TEST(ParticleEmitterReceiver, DrawsStayInTheirBoxes)
{
    struct SCase
    {
        EType type;
        float yawMin, yawMax, pitchMin, pitchMax, rangeMin, rangeMax;
        bool offCentre, turned;
    };
    // Yaw 100 to 260 and 170 to 190 both pass 180, where one axis peaks inside the range. Limits
    // taken from the two ends alone would be too small: cos 10 degrees is 0.985, not 1.
    const SCase cases[] = {
        {CTaParticleEmitterReceiver::e_type_point, -180, 180, -90, 90, 0, 10, false, false},
        {CTaParticleEmitterReceiver::e_type_ring, 10, 80, 20, 40, 3, 7, false, false},
        {CTaParticleEmitterReceiver::e_type_ring, 100, 260, -30, -10, 5, 5, true, true},
        {CTaParticleEmitterReceiver::e_type_plane, -45, 45, 90, 90, 1, 2, false, true},
        {CTaParticleEmitterReceiver::e_type_plane, 170, 190, -90, -60, 0, 10, false, false},
    };
    CTaFullScreenEffectLightning::SeedRandom(0);
    for (const SCase& c : cases)
    {
        CTaParticleEmitterReceiver shape;
        shape.SetType(c.type);
        shape.SetPosition(CTaVector3(-3.0f, 5.0f, 1.0f));
        shape.SetInnerRadius(1.0f);
        shape.SetOutterRadius(2.0f);
        shape.SetPlaneExtents(6.0f, 4.0f);
        shape.SetYawRange(c.yawMin, c.yawMax);
        shape.SetPitchRange(c.pitchMin, c.pitchMax);
        shape.SetRange(c.rangeMin, c.rangeMax);
        shape.SetOffCentre(c.offCentre);
        if (c.turned)
        {
            // The angle is no multiple of a quarter turn, so the box's axes cannot simply be
            // swapped.
            shape.SetOrientation(CTaMatrix44::makeRotationZ(0.7f));
        }
        // Both boxes are computed once, after the last setter, and must hold for all the draws
        // that follow.
        const CTaAABB3 positions = shape.ComputeAABB();
        const CTaAABB3 velocities = shape.ComputeMinMaxVelocities();
        for (int i = 0; i < 10000; ++i)
        {
            const CTaVector3 p = shape.GeneratePosition(0.0f);
            const CTaVector3 v = shape.GenerateVelocity(p, 0.0f);
            ASSERT_TRUE(Inside(positions, p, 1e-4f)) << "case " << (&c - cases) << " draw " << i;
            // Velocities get no tolerance, so ComputeMinMaxVelocities has to allow for rounding
            // itself. The pointer difference prints the case's index.
            ASSERT_TRUE(Inside(velocities, v, 0.0f)) << "case " << (&c - cases) << " draw " << i << " v " << v.x
                                                    << ", " << v.y << ", " << v.z;
        }
    }
}

TEST(ParticleEmitterReceiver, MinMaxVelocitiesOfFullAndNarrowRanges)
{
    CTaParticleEmitterReceiver shape;
    shape.SetRange(0.0f, 10.0f);
    CTaAABB3 box = shape.ComputeMinMaxVelocities();
    // Full ranges: the whole sphere, (10, 0, 0) included.
    EXPECT_NEAR(box.GetMin().x, -10.0f, 1e-3f);
    EXPECT_NEAR(box.GetMax().x, 10.0f, 1e-3f);
    EXPECT_NEAR(box.GetMin().z, -10.0f, 1e-3f);
    EXPECT_NEAR(box.GetMax().z, 10.0f, 1e-3f);
    // Pitch fixed at 90 leaves only vectors along +z of length 0 to 10, so x shrinks to 0 and z
    // runs from 0 to 10.
    shape.SetPitchRange(90.0f, 90.0f);
    box = shape.ComputeMinMaxVelocities();
    EXPECT_NEAR(box.GetMax().x, 0.0f, 1e-3f);
    EXPECT_NEAR(box.GetMax().z, 10.0f, 1e-3f);
    EXPECT_NEAR(box.GetMin().z, 0.0f, 1e-3f);
}
}  // namespace

// The gizmos on the recording back-end: what each shape draws, with the fill
// mode put back.
namespace
{
// Adds nothing to the fixture; it gives these tests their own suite name.
class ParticleEmitterGizmo : public ta_render_test::DisplayDriverFixture
{
};

TEST_F(ParticleEmitterGizmo, EachShapeDrawsItsPrimitives)
{
    ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
    struct SCase
    {
        EType type;
        bool range;
        std::vector<std::string> draws;
    };
    // The numbers are start vertex and primitive count. Four strip segments close the plane's
    // outline, 99 segments join 100 points, and the range takes 32 strips of 62 triangles, 1984 in
    // all.
    const SCase cases[] = {
        {CTaParticleEmitterReceiver::e_type_point, false, {"DrawPrimitive LINELIST 0 2"}},
        {CTaParticleEmitterReceiver::e_type_ring,
         false,
         {"DrawPrimitive LINESTRIP 0 99", "DrawPrimitive LINESTRIP 0 99"}},
        {CTaParticleEmitterReceiver::e_type_plane, false, {"DrawPrimitive LINESTRIP 0 4"}},
        {CTaParticleEmitterReceiver::e_type_point, true,
         std::vector<std::string>(32, "DrawPrimitive TRIANGLESTRIP 0 62")},
    };
    const CTaRGBA<float> red(1.0f, 0.0f, 0.0f, 1.0f);
    // Counted before any gizmo is drawn, so a vertex buffer left behind by a draw shows up in the
    // comparison at the end of each case.
    const int buffers = CTaDriverVertexBufferManager::GetInstance()->GetCount();
    for (const SCase& c : cases)
    {
        CTaParticleEmitterReceiver shape;
        shape.SetType(c.type);
        // Starts from a known fill mode, so the check after drawing proves that the gizmo restored
        // it.
        Driver()->SetFillMode(TA_FILL_SOLID);
        // Drops what setup and earlier cases logged, leaving only this shape's calls.
        ClearLog();
        if (c.range)
        {
            shape.DrawRange(CTaMatrix44::makeIdentity(), red);
        }
        else
        {
            shape.Render(CTaMatrix44::makeIdentity(), red);
        }
        // The whole list is compared, so number and order of the draws count too.
        EXPECT_EQ(Lines(Log(), "DrawPrimitive "), c.draws) << "type " << int(c.type) << " range " << c.range;
        EXPECT_EQ(Driver()->GetFillMode(), TA_FILL_SOLID);
        EXPECT_EQ(CTaDriverVertexBufferManager::GetInstance()->GetCount(), buffers);
    }
}
}  // namespace
