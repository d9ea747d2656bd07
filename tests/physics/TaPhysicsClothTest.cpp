// Cloth: the sheet Initialize builds (points, pins, links by kind, the
// triangle list), its update at rest and under gravity, Release and a second
// Initialize, the vertex buffer, and the recorded drawing.
#include <cmath>
#include <vector>

#include "interaction/TaInputDriver.h"
#include "physics/TaPhysicsCloth.h"
#include "physics/TaPhysicsTestSupport.h"
#include "platform/input/TaInputBackendScripted.h"
#include "render/TaDisplayDriverTestSupport.h"

namespace
{
using ta_physics_test::PhysicsSettingsFixture;

using TaClothTest = PhysicsSettingsFixture;

int Point(int row, int column)
{
    return row * 33 + column;
}

TEST_F(TaClothTest, LinkCountsByKind)
{
    struct SCase
    {
        unsigned flags;
        int links;
        float firstRest; // rest length of the first link
    };
    const SCase cases[] = {{0, 0, 0.0f},        {1, 2112, 2.0f}, {2, 2048, 2.0f * std::sqrt(2.0f)},
                           {4, 961, 4.0f},      {8, 961, 4.0f},  {15, 6082, 2.0f},
                           {12, 1922, 4.0f}};
    for (const SCase& c : cases)
    {
        CTaPhysicsCloth cloth;
        cloth.Initialize(c.flags);
        ASSERT_EQ(c.links, cloth.GetConstraintCount()) << "flags " << c.flags;
        if (c.links > 0)
        {
            EXPECT_FLOAT_EQ(c.firstRest, cloth.GetConstraint(0).GetRestLength()) << "flags " << c.flags;
        }
    }
}

TEST_F(TaClothTest, LinksRunInTheirKindsOrder)
{
    CTaPhysicsCloth cloth;
    cloth.Initialize(15);
    struct SCase
    {
        int index, first, second;
    };
    // Structural: right then down per point; the last point of a row has
    // only its down link, the last row only right links.
    const SCase cases[] = {{0, Point(0, 0), Point(0, 1)},      {1, Point(0, 0), Point(1, 0)},
                           {64, Point(0, 32), Point(1, 32)},   {65, Point(1, 0), Point(1, 1)},
                           {2111, Point(32, 31), Point(32, 32)},
                           // Shear: both diagonals per cell.
                           {2112, Point(0, 0), Point(1, 1)},   {2113, Point(0, 1), Point(1, 0)},
                           // Bends: 31 x 31 each.
                           {4160, Point(0, 0), Point(0, 2)},   {4160 + 961, Point(0, 0), Point(2, 0)},
                           {6081, Point(30, 30), Point(32, 30)}};
    for (const SCase& c : cases)
    {
        EXPECT_EQ(c.first, cloth.GetConstraint(c.index).GetFirst()) << "link " << c.index;
        EXPECT_EQ(c.second, cloth.GetConstraint(c.index).GetSecond()) << "link " << c.index;
    }
}

TEST_F(TaClothTest, SheetTrianglesAndPins)
{
    CTaPhysicsCloth cloth;
    cloth.Initialize(1);
    ASSERT_EQ(1089, cloth.GetPointCount());
    ASSERT_EQ(2048, cloth.GetTriangleCount());
    const uint32_t* indices = cloth.GetIndices();
    ASSERT_NE(nullptr, indices);
    const uint32_t firstCell[6] = {0, 1, 33, 1, 34, 33};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(firstCell[i], indices[i]);
    // The last cell, top-left point (31, 31) = 1054.
    const uint32_t lastCell[6] = {1054, 1055, 1087, 1055, 1088, 1087};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(lastCell[i], indices[2047 * 3 - 3 + i]);

    int pinned = 0;
    for (int i = 0; i < cloth.GetPointCount(); ++i)
        pinned += cloth.IsPinned(i) ? 1 : 0;
    EXPECT_EQ(5, pinned);
    for (int c : {0, 8, 16, 24, 32})
        EXPECT_TRUE(cloth.IsPinned(Point(0, c))) << "column " << c;

    // The sheet spans x from -32 to 32 and y from 0 to 64 at z 60.
    const CTaVector3 corners[2] = {cloth.GetPosition(Point(0, 0)), cloth.GetPosition(Point(32, 32))};
    EXPECT_EQ(CTaVector3(-32, 0, 60), corners[0]);
    EXPECT_EQ(CTaVector3(32, 64, 60), corners[1]);
    EXPECT_EQ(CTaVector3(0, 2, 60), cloth.GetPosition(Point(1, 16)));
}

TEST_F(TaClothTest, AtRestWithoutForcesNothingMoves)
{
    CTaPhysicsCloth cloth;
    cloth.Initialize(15);
    for (int step = 0; step < 5; ++step)
        cloth.Update(0.016f);
    for (int r = 0; r < 33; ++r)
        for (int c = 0; c < 33; ++c)
            ASSERT_EQ(CTaVector3(static_cast<float>(c - 16) * 2.0f, static_cast<float>(r) * 2.0f, 60.0f),
                      cloth.GetPosition(Point(r, c)))
                << "row " << r << " column " << c;
    EXPECT_EQ(CTaVector3(-32, 0, 60), cloth.GetBoundingBox().GetMin());
    EXPECT_EQ(CTaVector3(32, 64, 60), cloth.GetBoundingBox().GetMax());
    // No key is held: the debug sphere stays, and with its zero radius it
    // never touches a point.
    EXPECT_EQ(CTaVector3(0, 0, 0), CTaPhysicsCloth::GetDebugSphereCentre());
    EXPECT_EQ(0.0f, CTaPhysicsCloth::GetDebugSphereRadius());
}

TEST_F(TaClothTest, UnderGravityThePinsStayWhileTheSheetFalls)
{
    CTaPhysicsGlobalSettings::EnableGravity();
    CTaPhysicsGlobalSettings::SetGravity(CTaVector3(0.0f, 0.0f, -9.8f));
    CTaPhysicsCloth cloth;
    cloth.Initialize(15);
    for (int step = 0; step < 60; ++step)
        cloth.Update(0.016f);
    for (int c : {0, 8, 16, 24, 32})
        EXPECT_EQ(CTaVector3(static_cast<float>(c - 16) * 2.0f, 0.0f, 60.0f), cloth.GetPosition(Point(0, c)));
    EXPECT_LT(cloth.GetPosition(Point(32, 16)).z, 60.0f - 0.1f);
    EXPECT_LT(cloth.GetPosition(Point(0, 4)).z, 60.0f);
    for (int i = 0; i < cloth.GetPointCount(); ++i)
        ASSERT_TRUE(std::isfinite(cloth.GetPosition(i).z)) << "point " << i;
    EXPECT_LT(cloth.GetBoundingBox().GetMin().z, 60.0f - 0.1f);
    EXPECT_FLOAT_EQ(60.0f, cloth.GetBoundingBox().GetMax().z);

    // The vertex buffer follows the points; the rest of the vertex is flat.
    const STaClothVertex& v = cloth.GetVertices()[Point(32, 16)];
    EXPECT_EQ(cloth.GetPosition(Point(32, 16)).z, v.position[2]);
    EXPECT_EQ(0.0f, v.texcoord[0]);
    EXPECT_EQ(1.0f, v.tangent[0]);
    EXPECT_EQ(1.0f, v.binormal[1]);
    EXPECT_EQ(1.0f, v.normal[2]);
    EXPECT_EQ(0.0f, v.colour[0]);
}

TEST_F(TaClothTest, TheGroundPlaneHoldsTheSheetUp)
{
    CTaPhysicsGlobalSettings::EnableGravity();
    CTaPhysicsGlobalSettings::SetGravity(CTaVector3(0.0f, 0.0f, -9.8f));
    CTaPhysicsGlobalSettings::EnableGroundPlane();
    CTaPhysicsGlobalSettings::SetGroundPlaneHeight(59.5f);
    CTaPhysicsCloth cloth;
    cloth.Initialize(1);
    CTaPhysicsCloth hanging;
    CTaPhysicsGlobalSettings::DisableGroundPlane();
    hanging.Initialize(1);
    for (int step = 0; step < 40; ++step)
    {
        CTaPhysicsGlobalSettings::EnableGroundPlane();
        cloth.Update(0.016f);
        CTaPhysicsGlobalSettings::DisableGroundPlane();
        hanging.Update(0.016f);
    }
    EXPECT_LT(hanging.GetPosition(Point(32, 16)).z, 59.0f);
    EXPECT_GT(cloth.GetPosition(Point(32, 16)).z, 59.0f);
}

TEST_F(TaClothTest, ReleaseEmptiesAndInitializeStartsOver)
{
    CTaPhysicsCloth cloth;
    cloth.Initialize(15);
    cloth.Release();
    EXPECT_EQ(0, cloth.GetPointCount());
    EXPECT_EQ(0, cloth.GetConstraintCount());
    EXPECT_EQ(0, cloth.GetTriangleCount());
    EXPECT_EQ(nullptr, cloth.GetIndices());
    EXPECT_EQ(nullptr, cloth.GetVertices());
    cloth.Update(0.016f); // nothing to move
    cloth.Release();
    cloth.Initialize(15);
    EXPECT_EQ(6082, cloth.GetConstraintCount());
    cloth.Initialize(1); // without Release: starts over, links not doubled
    EXPECT_EQ(2112, cloth.GetConstraintCount());
    EXPECT_EQ(1089, cloth.GetPointCount());
    EXPECT_EQ(2048, cloth.GetTriangleCount());
}

// ---- drawing ----------------------------------------------------------------

class TaClothRenderTest : public ta_render_test::DisplayDriverFixture
{
protected:
    void SetUp() override { ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING)); }
};

TEST_F(TaClothRenderTest, OneIndexedTriangleListFromUserMemory)
{
    CTaPhysicsCloth cloth;
    ClearLog();
    cloth.Render(); // before Initialize: nothing to draw
    EXPECT_EQ("", Log());

    cloth.Initialize(15);
    cloth.Update(0.016f);
    ClearLog();
    cloth.Render();
    // The renderer's cloth declaration (position, texture coordinate,
    // tangent, binormal, normal, colour at 0, 12, 20, 32, 44, 56), made on
    // its first use, then one draw of every point and triangle.
    const std::string first = Log();
    EXPECT_EQ("CreateVertexDeclaration 0:0:2:0:0 0:12:1:5:0 0:20:2:6:0 0:32:2:7:0 0:44:2:3:0 0:56:2:10:0 -> decl2\n"
              "SetVertexDeclaration decl2\n"
              "DrawIndexedPrimitiveUP TRIANGLELIST 0 1089 2048 INDEX32 68\n",
              first);
    ClearLog();
    cloth.Render();
    EXPECT_EQ("SetVertexDeclaration decl2\n"
              "DrawIndexedPrimitiveUP TRIANGLELIST 0 1089 2048 INDEX32 68\n",
              Log());

    ClearLog();
    cloth.RenderNormalDepth();
    cloth.RenderShadow();
    cloth.RenderLPPFinal();
    EXPECT_EQ("", Log());
}

// The debug sphere follows keys held on the keyboard, placed as on a French
// keyboard: the key in the place of an English Q is "a" (+x), A is "q" (-x),
// W is "z" (+y); each update moves the sphere one unit per held key.
TEST_F(TaClothTest, TheDebugSphereFollowsHeldKeys)
{
    CTaInputBackendScripted keys;
    CTaInputDriver* driver = CTaInputDriver::GetInstance();
    driver->SetBackend(&keys);
    driver->Initialize(nullptr);
    CTaPhysicsCloth cloth;
    cloth.Initialize(15);
    const struct
    {
        std::vector<uint32_t> ScanCodes;
        CTaVector3 Centre;
    } frames[] = {
        {{0x10}, CTaVector3(1, 0, 0)},        // Q: "a"
        {{0x10, 0x11}, CTaVector3(2, 1, 0)},  // and W: "z"
        {{}, CTaVector3(2, 1, 0)},
        {{0x1E, 0x1F}, CTaVector3(1, 0, 0)},  // A: "q", S: "s"
        {{0x1E}, CTaVector3(0, 0, 0)},
    };
    for (const auto& frame : frames)
    {
        keys.ReleaseAll();
        for (uint32_t code : frame.ScanCodes)
            keys.SetKey(code, true);
        driver->Update(0.016f);
        cloth.Update(0.016f);
        EXPECT_EQ(frame.Centre, CTaPhysicsCloth::GetDebugSphereCentre());
    }
    keys.ReleaseAll();
    driver->Update(0.016f);
    driver->Release();
    driver->SetBackend(nullptr);
}
}  // namespace
