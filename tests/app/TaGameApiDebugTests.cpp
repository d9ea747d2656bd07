// The game API's debug drawing: the settings, what each immediate drawing
// leaves in the primitive manager's four batches (on the recording device),
// the persistent primitives made through the API, and on OpenGL (headless,
// llvmpipe) a persistent box drawn by the frame's debug step against the
// outline a projection of its corners computed here predicts.
#include "app/api/TaDebug.h"
#include "app/api/TaPrimitive.h"
#include "app/TaApplication.h"
#include "particles/TaSpecialEffectManager.h"
#include "render/TaPrimitiveTestSupport.h"
#include "render/TaRenderGraphTestSupport.h"
#include "scene/TaLayerManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace ta_game_api_debug_test
{

using namespace ta_render_test;

using Vertices = std::vector<STaPrimitiveVertex>;

// The same vertices, bit for bit.
bool Same(const Vertices& a, const Vertices& b)
{
    // The empty check comes first because data() of an empty vector may be null, and memcmp must
    // not be given a null pointer even for zero bytes. Comparing bytes is stricter than comparing
    // floats: 0.0 and -0.0 count as different here.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
}

// Vertices in one batch, by the list's own storage.
template <class TList>
Vertices Held(const TList* list)
{
    // Copies the vertices out, so the result stays valid after FrameReset() or further drawing. A
    // null list, which GetLineBatch() returns once the manager is released, reads as empty.
    return list ? Vertices(list->GetVertices(), list->GetVertices() + list->GetVertexCount()) : Vertices();
}

TEST(GameApiDebugSettings, DefaultsConstructorsAndChainedSetters)
{
    const TaDebugSettings plain;
    EXPECT_EQ(plain.m_position, CTaVector3(0, 0, 0));
    EXPECT_EQ(plain.m_rotation.w, 1.0f);
    EXPECT_EQ(plain.m_rotation.x + plain.m_rotation.y + plain.m_rotation.z, 0.0f);
    EXPECT_EQ(plain.m_scale, CTaVector3(1, 1, 1));
    EXPECT_EQ(plain.m_color.r + plain.m_color.g + plain.m_color.b + plain.m_color.a, 4.0f);
    EXPECT_TRUE(plain.m_bWireFrame);
    EXPECT_FALSE(plain.m_b2d);

    const TaDebugSettings placed(CTaVector3(1, 2, 3), CTaQuaternion(0, 0, 1, 0), CTaVector3(2, 2, 2));
    EXPECT_EQ(placed.m_position, CTaVector3(1, 2, 3));
    EXPECT_EQ(placed.m_rotation.z, 1.0f);
    EXPECT_EQ(placed.m_scale, CTaVector3(2, 2, 2));
    EXPECT_EQ(placed.m_color.a, 1.0f);
    EXPECT_TRUE(placed.m_bWireFrame);

    // Chained; the RGB colour sets alpha back to 1.
    TaDebugSettings chained;
    // The setters return the object itself, so one statement can configure it. An alpha of 0.5 has
    // an exact float value, which lets the next check compare with equality.
    chained.SetColor(CTaRGBA<float>(0.1f, 0.2f, 0.3f, 0.5f)).SetWireFrame(false).Set2d(true).SetScale(CTaVector3(3, 3, 3));
    EXPECT_EQ(chained.m_color.a, 0.5f);
    EXPECT_FALSE(chained.m_bWireFrame);
    EXPECT_TRUE(chained.m_b2d);
    // Starts from the alpha of 0.5 left above, so the check for 1 shows that the RGB overload
    // resets alpha and does not keep the old value.
    chained.SetColor(CTaRGB<float>(0.4f, 0.5f, 0.6f)).SetPosition(CTaVector3(7, 8, 9));
    EXPECT_EQ(chained.m_color.a, 1.0f);
    EXPECT_EQ(chained.m_color.g, 0.5f);
    EXPECT_EQ(chained.m_position, CTaVector3(7, 8, 9));
    const TaDebugSettings copy(chained);
    EXPECT_EQ(copy.m_position, chained.m_position);
    EXPECT_EQ(copy.m_scale, chained.m_scale);
    EXPECT_TRUE(copy.m_b2d);
}

TEST(GameApiDebugSettings, TheDefaultStepCountStaysBetweenThreeAndAHundred)
{
    // Reads the value before any call to the setter in this test. The count is static and shared
    // by all tests in the process, so a test that changes it has to put 12 back.
    EXPECT_EQ(TaDebug::GetDefaultNumSteps(), 12);
    // The limits 3 and 100 are both accepted, and a value outside them becomes 12; it is neither
    // clamped nor ignored. The order shows this: 2 comes after 3 was stored and yields 12, not 3,
    // and 101 comes after 100 and yields 12, not 100.
    const struct
    {
        int Given, Kept;
    } cases[] = {{3, 3}, {2, 12}, {100, 100}, {101, 12}, {-5, 12}, {50, 50}, {0, 12}};
    for (const auto& c : cases)
    {
        TaDebug::SetDefaultNumSteps(c.Given);
        EXPECT_EQ(TaDebug::GetDefaultNumSteps(), c.Kept) << c.Given;
    }
    // EXPECT failures do not end the test, so this line is reached and restores the shared default
    // even when a case above went wrong.
    TaDebug::SetDefaultNumSteps(12);
}

// The primitive manager with its effects on the recording device; no camera.
class GameApiDebug : public PrimitiveFixture
{
protected:
    void SetUp() override { StartPrimitives(TA_RENDER_BACKEND_RECORDING); }

    // A snapshot of the four batches as copies. A test can take one, reset the manager, draw again
    // and compare the two.
    struct SBatches
    {
        Vertices Lines3d, Triangles3d, Lines2d, Triangles2d;
    };
    static SBatches Batches()
    {
        // The argument of the getters selects the 2D batch when true. The values fill SBatches by
        // position, so their order must follow the order in which its members are declared.
        return {Held(Manager()->GetLineBatch(false)), Held(Manager()->GetTriangleBatch(false)),
                Held(Manager()->GetLineBatch(true)), Held(Manager()->GetTriangleBatch(true))};
    }
    // When this sum equals the size of one batch, the other three must be empty. The tests use it
    // to show that a drawing went nowhere else.
    static size_t Total(const SBatches& b)
    {
        return b.Lines3d.size() + b.Triangles3d.size() + b.Lines2d.size() + b.Triangles2d.size();
    }
};

TEST_F(GameApiDebug, ADefaultSettingsDrawsAWhiteWireFrameBoxAtTheOrigin)
{
    TaDebug::DrawBoxCenterExtents(TaDebugSettings(), CTaVector3(0, 0, 0), CTaVector3(1, 2, 3));
    const SBatches b = Batches();
    // Twelve edges in the 3D line batch, nothing elsewhere.
    ASSERT_EQ(b.Lines3d.size(), 24u);
    EXPECT_EQ(Total(b), 24u);
    // Corners are kept as vectors of floats because these already compare lexicographically, which
    // is what sort and unique below rely on.
    std::vector<std::vector<float>> corners;
    for (const STaPrimitiveVertex& v : b.Lines3d)
    {
        EXPECT_EQ(v.colour, 0xFFFFFFFFu);
        EXPECT_EQ(std::fabs(v.x), 1.0f);
        EXPECT_EQ(std::fabs(v.y), 2.0f);
        EXPECT_EQ(std::fabs(v.z), 3.0f);
        corners.push_back({v.x, v.y, v.z});
    }
    // unique() removes only neighbouring duplicates, so the corners have to be sorted first. The
    // 24 edge ends then shrink to the 8 distinct corners.
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    EXPECT_EQ(corners.size(), 8u);
    // Every corner ends three edges.
    for (const auto& corner : corners)
    {
        // Exact comparison works because the corners were copied from these same vertices. With 24
        // edge ends shared by 8 corners, 3 ends must fall on each.
        const auto count = std::count_if(b.Lines3d.begin(), b.Lines3d.end(), [&](const STaPrimitiveVertex& v) {
            return v.x == corner[0] && v.y == corner[1] && v.z == corner[2];
        });
        EXPECT_EQ(count, 3);
    }
}

TEST_F(GameApiDebug, BoxMinMaxDrawsTheCentreExtentsBox)
{
    // The quaternion has unit length (0.36 + 0.64 = 1). Position, rotation and uneven scale are
    // all set, so the two ways of drawing must also agree on how the settings are applied.
    TaDebugSettings settings(CTaVector3(4, -1, 2), CTaQuaternion(0, 0.6f, 0, 0.8f), CTaVector3(1, 2, 0.5f));
    settings.SetWireFrame(false).SetColor(CTaRGBA<float>(0.2f, 0.4f, 0.6f, 0.8f));
    TaDebug::DrawBoxMinMax(settings, CTaVector3(0, 0, 0), CTaVector3(2, 4, 6));
    const SBatches minMax = Batches();
    // Empties the batches so that the second box is not added to the first. minMax is a copy and
    // keeps its vertices.
    Manager()->FrameReset();
    // The same box in the other form: the middle of (0, 0, 0) and (2, 4, 6) is (1, 2, 3), and half
    // their difference is also (1, 2, 3).
    TaDebug::DrawBoxCenterExtents(settings, CTaVector3(1, 2, 3), CTaVector3(1, 2, 3));
    const SBatches centre = Batches();
    // Six faces of two triangles with three vertices each make 36.
    ASSERT_EQ(minMax.Triangles3d.size(), 36u);
    EXPECT_EQ(Total(minMax), 36u);
    EXPECT_TRUE(Same(minMax.Triangles3d, centre.Triangles3d));
    EXPECT_EQ(Total(centre), 36u);
}

TEST_F(GameApiDebug, RectangleCenterExtentsCoversItsCorners)
{
    for (bool wire : {false, true})
    {
        SCOPED_TRACE(wire ? "wire frame" : "solid");
        Manager()->FrameReset();
        // Centre (5, 5) with half extents (1, 2) spans x from 4 to 6 and y from 3 to 7; these are
        // the numbers checked below.
        TaDebug::DrawRectangleCenterExtents(TaDebugSettings().Set2d(true).SetWireFrame(wire), CTaVector2(5, 5),
                                            CTaVector2(1, 2));
        const SBatches b = Batches();
        // Wire frame selects lines and solid selects triangles, both in 2D. The reference points
        // into b, which lives until the end of the loop body.
        const Vertices& drawn = wire ? b.Lines2d : b.Triangles2d;
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(Total(b), drawn.size());
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const STaPrimitiveVertex& v : drawn)
        {
            minX = std::min(minX, v.x), minY = std::min(minY, v.y);
            maxX = std::max(maxX, v.x), maxY = std::max(maxY, v.y);
            // Every vertex must lie on one of the four corners. The minimum and maximum after the
            // loop add that all four sides are reached, which a drawing collapsed onto one corner
            // would fail.
            EXPECT_TRUE((v.x == 4 || v.x == 6) && (v.y == 3 || v.y == 7)) << v.x << ", " << v.y;
        }
        EXPECT_EQ(minX, 4.0f);
        EXPECT_EQ(minY, 3.0f);
        EXPECT_EQ(maxX, 6.0f);
        EXPECT_EQ(maxY, 7.0f);
    }
}

TEST_F(GameApiDebug, LinesAndTrianglesArePlacedByTheSettingsAndPackTheirColourTruncated)
{
    // Scale (2, 3, 4), a quarter turn about z (x goes to -y), then (1, 2, 3).
    const float s = std::sqrt(0.5f);
    TaDebugSettings settings(CTaVector3(1, 2, 3), CTaQuaternion(0, 0, s, s), CTaVector3(2, 3, 4));
    // 127.5, 63.75, 255 and 204 truncate to 7F, 3F, FF and CC.
    settings.SetColor(CTaRGBA<float>(0.5f, 0.25f, 1.0f, 0.8f));
    TaDebug::DrawLine(settings, CTaVector3(1, 0, 0), CTaVector3(0, 1, 0));
    const Vertices lines = Batches().Lines3d;
    ASSERT_EQ(lines.size(), 2u);
    // Traced by hand: (1, 0, 0) scales to (2, 0, 0), turns to (0, -2, 0) and moves to (1, 0, 3).
    // (0, 1, 0) scales to (0, 3, 0), turns to (3, 0, 0) and moves to (4, 2, 3). Another order of
    // the three steps would give other points.
    const CTaVector3 expected[2] = {{1, 0, 3}, {4, 2, 3}};
    for (int i = 0; i < 2; ++i)
    {
        // A tolerance is needed because the square root of one half is rounded, so the turned
        // coordinates are not exact.
        EXPECT_NEAR(lines[size_t(i)].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(lines[size_t(i)].y, expected[i].y, 1e-5f) << i;
        EXPECT_NEAR(lines[size_t(i)].z, expected[i].z, 1e-5f) << i;
        // The packed colour holds alpha in the top byte, then red, green and blue. Rounding to
        // nearest would have given 80 and 40 for red and green instead of 7F and 3F.
        EXPECT_EQ(lines[size_t(i)].colour, 0xCC7F3FFFu) << i;
    }
    // The triangle, solid, in the 3D triangle batch in order.
    settings.SetWireFrame(false);
    TaDebug::DrawTriangle(settings, CTaVector3(0, 0, 1), CTaVector3(1, 0, 0), CTaVector3(0, 1, 0));
    const Vertices triangles = Batches().Triangles3d;
    ASSERT_EQ(triangles.size(), 3u);
    // One coordinate per vertex is enough to prove the order, as each value belongs to one corner
    // only: z is 0 + 4 + 3 = 7 for the first and 3 for the others, y is 0 only for the second, and
    // x is 4 only for the third.
    EXPECT_NEAR(triangles[0].z, 7.0f, 1e-5f);
    EXPECT_NEAR(triangles[1].y, 0.0f, 1e-5f);
    EXPECT_NEAR(triangles[2].x, 4.0f, 1e-5f);
    EXPECT_EQ(triangles[2].colour, 0xCC7F3FFFu);
}

TEST_F(GameApiDebug, EachDrawingGoesToTheBatchOfItsFlags)
{
    // Four points make two separate lines, and the six below make two separate triangles.
    CTaArray<CTaVector3> four;
    for (int i = 0; i < 4; ++i)
        four.Add(CTaVector3(float(i), 0, 0));
    CTaArray<CTaVector3> six;
    for (int i = 0; i < 6; ++i)
        six.Add(CTaVector3(float(i), float(i % 2), 0));
    // The values serve as indices into the array `all` in the loop below, so both must keep the
    // same order.
    enum EBatch
    {
        None,
        Lines3d,
        Triangles3d,
        Lines2d,
        Triangles2d
    };
    // The drawing lambdas capture these settings and points by reference, so they are named locals
    // that outlive the table.
    const auto wire3d = TaDebugSettings();
    const auto solid3d = TaDebugSettings().SetWireFrame(false);
    const auto wire2d = TaDebugSettings().Set2d(true);
    const auto solid2d = TaDebugSettings().Set2d(true).SetWireFrame(false);
    const CTaVector3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    // Wire frame turns a triangle into its outline: 3 edges with 2 ends make 6 vertices, so a list
    // of two triangles makes 12. A wire circle of 8 steps makes 16. Lines go to a line batch
    // whether or not wire frame is set, and points add nothing to any of the four batches.
    const struct
    {
        const char* Name;
        std::function<void()> Draw;
        EBatch Batch;
        int Count;  // vertices; -1 for "some"
    } cases[] = {
        {"line", [&] { TaDebug::DrawLine(wire3d, a, b); }, Lines3d, 2},
        {"solid line", [&] { TaDebug::DrawLine(solid3d, a, b); }, Lines3d, 2},
        {"2D line", [&] { TaDebug::DrawLine(wire2d, a, b); }, Lines2d, 2},
        {"line list", [&] { TaDebug::DrawLineList(wire3d, four); }, Lines3d, 4},
        {"solid triangle", [&] { TaDebug::DrawTriangle(solid3d, a, b, c); }, Triangles3d, 3},
        {"wire triangle: its outline", [&] { TaDebug::DrawTriangle(wire3d, a, b, c); }, Lines3d, 6},
        {"2D solid triangle", [&] { TaDebug::DrawTriangle(solid2d, a, b, c); }, Triangles2d, 3},
        {"2D wire triangle list", [&] { TaDebug::DrawTriangleList(wire2d, six); }, Lines2d, 12},
        {"triangle list", [&] { TaDebug::DrawTriangleList(solid3d, six); }, Triangles3d, 6},
        {"point", [&] { TaDebug::DrawPoint(wire3d, a); }, None, 0},
        {"point list", [&] { TaDebug::DrawPointList(solid2d, six); }, None, 0},
        {"wire circle", [&] { TaDebug::DrawCircle(wire2d, 2, 8); }, Lines2d, 16},
        {"solid sphere", [&] { TaDebug::DrawSphere(solid3d, 2, 6); }, Triangles3d, -1},
        {"wire cylinder", [&] { TaDebug::DrawCylinder(wire3d, 1, 2, TA_AXIS_Y, 6); }, Lines3d, -1},
        {"solid cone", [&] { TaDebug::DrawCone(solid2d, 1, 2, TA_AXIS_Z, 6); }, Triangles2d, -1},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.Name);
        // Each case starts from empty batches, so the counts below belong to that one drawing.
        Manager()->FrameReset();
        k.Draw();
        const SBatches got = Batches();
        // Slot 0 stands for None and is null. It is not dereferenced, because the None case leaves
        // the loop body before `all` is used.
        const Vertices* all[5] = {nullptr, &got.Lines3d, &got.Triangles3d, &got.Lines2d, &got.Triangles2d};
        if (k.Batch == None)
        {
            EXPECT_EQ(Total(got), 0u);
            continue;
        }
        if (k.Count < 0)
        {
            EXPECT_GT(all[k.Batch]->size(), 0u);
        }
        else
        {
            EXPECT_EQ(all[k.Batch]->size(), size_t(k.Count));
        }
        // The batch that was expected holds everything that was drawn, so the other three are
        // empty.
        EXPECT_EQ(Total(got), all[k.Batch]->size());
    }
}

TEST_F(GameApiDebug, CylindersAndConesStartAtTheOriginAndCirclesCentreOnIt)
{
    // Both shapes have radius 1 and height 4 along y. With the origin at the base they span y from
    // 0 to 4; centred on the origin they would span -2 to 2.
    const struct
    {
        const char* Name;
        std::function<void(const TaDebugSettings&)> Draw;
    } cases[] = {
        {"cylinder", [](const TaDebugSettings& s) { TaDebug::DrawCylinder(s, 1, 4, TA_AXIS_Y, 8); }},
        {"cone", [](const TaDebugSettings& s) { TaDebug::DrawCone(s, 1, 4, TA_AXIS_Y, 8); }},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.Name);
        Manager()->FrameReset();
        k.Draw(TaDebugSettings());
        const Vertices lines = Batches().Lines3d;
        ASSERT_FALSE(lines.empty());
        float low = 1e9f, high = -1e9f;
        for (const STaPrimitiveVertex& v : lines)
        {
            low = std::min(low, v.y);
            high = std::max(high, v.y);
        }
        EXPECT_EQ(low, 0.0f);
        EXPECT_EQ(high, 4.0f);
    }
    // A circle of radius 2 at the settings' position (3, 0, 0).
    Manager()->FrameReset();
    // Sixteen steps give 16 segments and so 32 line ends. The distance is measured in x and y
    // only, so the check also requires the circle to lie parallel to the xy plane: in another
    // plane this distance would vary along the curve.
    TaDebug::DrawCircle(TaDebugSettings().SetPosition(CTaVector3(3, 0, 0)), 2, 16);
    const Vertices circle = Batches().Lines3d;
    ASSERT_EQ(circle.size(), 32u);
    for (const STaPrimitiveVertex& v : circle)
        EXPECT_NEAR(std::hypot(v.x - 3.0f, v.y), 2.0f, 1e-5f);
}

TEST_F(GameApiDebug, NothingIsDrawnOutsideTheManagersLife)
{
    // With the manager released, the drawing calls must return without touching a batch. The null
    // line batch afterwards shows that they did not create one either.
    Manager()->Release();
    TaDebug::DrawBoxCenterExtents(TaDebugSettings(), CTaVector3(0, 0, 0), CTaVector3(1, 1, 1));
    TaDebug::DrawLine(TaDebugSettings(), CTaVector3(0, 0, 0), CTaVector3(1, 1, 1));
    TaDebug::DrawTriangle(TaDebugSettings().SetWireFrame(false), CTaVector3(0, 0, 0), CTaVector3(1, 0, 0),
                          CTaVector3(0, 1, 0));
    EXPECT_EQ(Manager()->GetLineBatch(false), nullptr);
    // Initialises the manager again, so that the fixture's teardown meets it in the state SetUp()
    // left it in.
    Manager()->Initialize();
}

// --- persistent primitives ------------------------------------------------------------

TEST_F(GameApiDebug, EveryKindIsMadeByTheManagerIntoItsOwnList)
{
    const CTaIdentifier pool("level_a"), name("unused");
    const CTaRGBA<float> red(1, 0, 0, 1);
    CTaArray<CTaVector3> points;
    points.Add(CTaVector3(0, 0, 0));
    points.Add(CTaVector3(1, 1, 1));
    points.Add(CTaVector3(2, 0, 1));
    const CTaVector3 o(0, 0, 0), e(1, 1, 1);
    // Pairs each kind with a call that creates it. The calls are wrapped in lambdas so that
    // nothing is created until the loop has read the count of the list concerned.
    const struct
    {
        CTaPrimitive::EType Type;
        std::function<TaPrimitive*()> Create;
    } kinds[] = {
        {CTaPrimitive::e_type_box, [&] { return TaPrimitiveBox::Create(pool, name, o, e, red); }},
        {CTaPrimitive::e_type_rect, [&] { return TaPrimitiveRect::Create(pool, name, CTaVector2(0, 0), CTaVector2(1, 1), red); }},
        {CTaPrimitive::e_type_segment, [&] { return TaPrimitiveSegment::Create(pool, name, o, e, red); }},
        {CTaPrimitive::e_type_triangle, [&] { return TaPrimitiveTriangle::Create(pool, name, o, e, CTaVector3(1, 0, 0), red); }},
        {CTaPrimitive::e_type_circle, [&] { return TaPrimitiveCircle::Create(pool, name, o, 1, 8, red); }},
        {CTaPrimitive::e_type_circle_strip, [&] { return TaPrimitiveCircleStrip::Create(pool, name, TA_AXIS_Y, o, 1, 2, 8, red); }},
        {CTaPrimitive::e_type_sphere, [&] { return TaPrimitiveSphere::Create(pool, name, o, 1, 4, 4, red); }},
        {CTaPrimitive::e_type_debug_sphere, [&] { return TaPrimitiveDebugSphere::Create(pool, name, o, 1, 8, red); }},
        {CTaPrimitive::e_type_cone, [&] { return TaPrimitiveCone::Create(pool, name, TA_AXIS_Y, o, 1, 2, 8, red, false); }},
        {CTaPrimitive::e_type_cylinder, [&] { return TaPrimitiveCylinder::Create(pool, name, TA_AXIS_Y, o, 1, 2, 8, red, false); }},
        {CTaPrimitive::e_type_capsule, [&] { return TaPrimitiveCapsule::Create(pool, name, TA_AXIS_Y, o, 1, 2, 8, red); }},
        {CTaPrimitive::e_type_camera_cone, [&] { return TaPrimitiveCameraCone::Create(pool, name, 1, 10, 1, 1.5f, red); }},
        {CTaPrimitive::e_type_grid_patch, [&] { return TaPrimitiveGridPatch::Create(pool, name, 4, 4, 2, 2); }},
        {CTaPrimitive::e_type_line_list, [&] { return TaPrimitiveLineList::Create(pool, name, points, red); }},
        {CTaPrimitive::e_type_line_strip, [&] { return TaPrimitiveLineStrip::Create(pool, name, points, red); }},
        {CTaPrimitive::e_type_point_cloud, [&] { return TaPrimitivePointCloud::Create(pool, name, points, red); }},
        {CTaPrimitive::e_type_triangle_list, [&] { return TaPrimitiveTriangleList::Create(pool, name, points, red); }},
        {CTaPrimitive::e_type_vector_basis, [&] { return TaPrimitiveVectorBasis::Create(pool, name, 2); }},
    };
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(int(k.Type));
        // The count is taken as a difference, so the check does not depend on the list being empty
        // beforehand.
        const int before = Manager()->GetList(k.Type).GetCount();
        TaPrimitive* made = k.Create();
        ASSERT_NE(made, nullptr);
        // The API hands out its own pointer type; this converts it to the engine's, which the
        // manager's lists and Find() work with.
        CTaPrimitive* engine = TaToEngine(made);
        EXPECT_EQ(engine->GetPrimitiveType(), k.Type);
        EXPECT_EQ(Manager()->GetList(k.Type).GetCount(), before + 1);
        EXPECT_TRUE(Manager()->Find(engine));
        // Pool and name are not used: nothing finds it by them.
        EXPECT_EQ(TaObject::FindObject(pool, name), nullptr);
        // Destroy() also takes the primitive out of the manager. From here on `engine` serves only
        // as a value to look up and must not be dereferenced.
        TaPrimitive::Destroy(made);
        EXPECT_FALSE(Manager()->Find(engine));
        EXPECT_EQ(Manager()->GetList(k.Type).GetCount(), before);
    }
    // Destroying a null primitive is allowed and must simply return.
    TaPrimitive::Destroy(nullptr);
}

TEST_F(GameApiDebug, APrimitivesTransformColourAndFlags)
{
    TaPrimitiveBox* box = TaPrimitiveBox::Create(CTaIdentifier(), CTaIdentifier(), CTaVector3(1, 2, 3),
                                                 CTaVector3(1, 1, 1), CTaRGBA<float>(0, 1, 0, 0.5f));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(TaPrimitiveBox::GetBoxCenter(box), CTaVector3(1, 2, 3));
    // Extents and centre are stored independently: changing the extents must leave the centre at
    // (1, 2, 3).
    TaPrimitiveBox::SetBoxExtents(box, CTaVector3(2, 3, 4));
    EXPECT_EQ(TaPrimitiveBox::GetBoxExtents(box), CTaVector3(2, 3, 4));
    EXPECT_EQ(TaPrimitiveBox::GetBoxCenter(box), CTaVector3(1, 2, 3));
    TaPrimitive::SetPosition(box, CTaVector3(5, 6, 7));
    TaPrimitive::SetScale(box, CTaVector3(2, 2, 2));
    // This is a copy, so later setters do not change it. Translation sits in elements 12 to 14,
    // and since no rotation was set, element 0 is the plain x scale of 2.
    const CTaMatrix44 world = TaPrimitive::GetWorldTM(box);
    EXPECT_EQ(world.m[12], 5.0f);
    EXPECT_EQ(world.m[13], 6.0f);
    EXPECT_EQ(world.m[14], 7.0f);
    EXPECT_EQ(world.m[0], 2.0f);
    // The float forms of TaObject reach a primitive too.
    TaPrimitive::SetPosition(box, 8.0f, 9.0f, 10.0f);
    EXPECT_EQ(TaPrimitive::GetWorldTM(box).m[12], 8.0f);

    EXPECT_EQ(TaPrimitive::GetColor(box).a, 0.5f);
    // The box was created with alpha 0.5, so reading 1 afterwards shows that the RGB overload
    // makes the primitive opaque, as it does for the debug settings.
    TaPrimitive::SetColor(box, CTaRGB<float>(1, 0, 0));
    EXPECT_EQ(TaPrimitive::GetColor(box).a, 1.0f);
    EXPECT_EQ(TaPrimitive::GetColor(box).r, 1.0f);
    TaPrimitive::SetColor(box, CTaRGBA<float>(0, 0, 1, 0.25f));
    EXPECT_EQ(TaPrimitive::GetColor(box).a, 0.25f);
    const struct
    {
        const char* Name;
        std::function<void(bool)> Set;
        std::function<bool()> Is;
    } flags[] = {
        {"wire frame", [&](bool v) { TaPrimitive::SetWireFrame(box, v); }, [&] { return TaPrimitive::IsWireFrame(box); }},
        {"2D", [&](bool v) { TaPrimitive::Set2d(box, v); }, [&] { return TaPrimitive::Is2d(box); }},
        {"show", [&](bool v) { TaPrimitive::SetShow(box, v); }, [&] { return TaPrimitive::IsShow(box); }},
    };
    for (const auto& f : flags)
    {
        SCOPED_TRACE(f.Name);
        // Setting true and then false makes at least one of the calls change the flag, whatever
        // its initial value was, so a setter that does nothing cannot pass.
        f.Set(true);
        EXPECT_TRUE(f.Is());
        f.Set(false);
        EXPECT_FALSE(f.Is());
    }
    TaPrimitive::Destroy(box);
}

TEST_F(GameApiDebug, SetConeAndSetCylinderPutTheOriginBackAtTheBase)
{
    // The last argument puts the origin at the centre of the shape. Both primitives start with it
    // set so that the test can see it being cleared.
    TaPrimitiveCone* cone = TaPrimitiveCone::Create(CTaIdentifier(), CTaIdentifier(), TA_AXIS_Y, CTaVector3(0, 0, 0),
                                                    1, 2, 8, CTaRGBA<float>(1, 1, 1, 1), true);
    TaPrimitiveCylinder* cylinder = TaPrimitiveCylinder::Create(
        CTaIdentifier(), CTaIdentifier(), TA_AXIS_Y, CTaVector3(0, 0, 0), 1, 2, 8, CTaRGBA<float>(1, 1, 1, 1), true);
    ASSERT_NE(cone, nullptr);
    ASSERT_NE(cylinder, nullptr);
    EXPECT_TRUE(TaPrimitiveCone::GetConeOriginToCenter(cone));
    EXPECT_TRUE(TaPrimitiveCylinder::GetCylinderOriginToCenter(cylinder));
    // Neither setter has a parameter for the origin, and both clear the flag given at creation. A
    // caller who wants the shape centred has to set the flag again after calling them, as is done
    // for the cone below.
    TaPrimitiveCone::SetCone(cone, TA_AXIS_Z, CTaVector3(1, 2, 3), 3, 4, 6);
    TaPrimitiveCylinder::SetCylinder(cylinder, TA_AXIS_X, CTaVector3(1, 2, 3), 3, 4, 6);
    EXPECT_FALSE(TaPrimitiveCone::GetConeOriginToCenter(cone));
    EXPECT_FALSE(TaPrimitiveCylinder::GetCylinderOriginToCenter(cylinder));
    EXPECT_EQ(TaPrimitiveCone::GetConeHeightAxis(cone), TA_AXIS_Z);
    EXPECT_EQ(TaPrimitiveCone::GetConeHeight(cone), 4.0f);
    EXPECT_EQ(TaPrimitiveCone::GetConeSegmentCount(cone), 6);
    EXPECT_EQ(TaPrimitiveCylinder::GetCylinderCenter(cylinder), CTaVector3(1, 2, 3));
    EXPECT_EQ(TaPrimitiveCylinder::GetCylinderRadius(cylinder), 3.0f);
    // The flag's own setter turns it back on.
    TaPrimitiveCone::SetConeOriginToCenter(cone, true);
    EXPECT_TRUE(TaPrimitiveCone::GetConeOriginToCenter(cone));
}

// --- on OpenGL, through the application's frame ------------------------------------

// Row-vector product of the point (x, y, z, 1) with m.
void Transform(const CTaMatrix44& m, const CTaVector3& p, float out[4])
{
    // Elements 12 to 15 hold the translation row, matching the layout checked on GetWorldTM()
    // above. The result is not divided by out[3]; the caller does that for a perspective matrix.
    for (int j = 0; j < 4; ++j)
        out[j] = p.x * m.m[j] + p.y * m.m[4 + j] + p.z * m.m[8 + j] + m.m[12 + j];
}

// A position in the picture in pixels, with y growing downwards.
struct SPoint
{
    float x, y;
};

// The convex hull of the points (monotone chain), corners in order.
std::vector<SPoint> Hull(std::vector<SPoint> points)
{
    // The chain needs its points from left to right, with y deciding between equal x.
    std::sort(points.begin(), points.end(), [](const SPoint& a, const SPoint& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    // Positive when the path o, a, b turns from the x axis towards the y axis, and zero when the
    // three points lie on one line.
    auto cross = [](const SPoint& o, const SPoint& a, const SPoint& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // The first pass writes at most n points and the second at most n - 1, so 2n entries are
    // enough.
    std::vector<SPoint> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        // Drops the last corner while it does not make a strict turn. Because of the `<=`,
        // duplicates and points in the middle of an edge go too: for (0, 0), (1, 0), (2, 0) the
        // product is 0 and (1, 0) is removed.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The second pass walks back from the point before the last one, because the decrement in the
    // condition runs before the body. The limit t protects the corners of the first pass from
    // being popped. The input must not be empty, or size() - 1 would wrap around; ProjectedBox()
    // passes eight points.
    for (size_t i = points.size() - 1, t = k + 1; i-- > 0;)
    {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The second pass ends on the point the first one began with, so the last entry is a repeat
    // and is cut off.
    hull.resize(k - 1);
    return hull;
}

// How far (x, y) lies inside the hull, in pixels; negative outside.
float Inside(const std::vector<SPoint>& hull, float x, float y)
{
    // Takes the smallest signed distance to the lines through the edges, which relies on the
    // corner order that Hull() produces. For the square (0, 0), (4, 0), (4, 4), (0, 4), the point
    // (1, 2) has distances 2, 3, 2 and 1, so the result is 1; for (5, 2) the right edge gives -1.
    float nearest = 1e9f;
    for (size_t i = 0; i < hull.size(); ++i)
    {
        const SPoint& a = hull[i];
        // The modulo joins the last corner to the first, closing the outline.
        const SPoint& b = hull[(i + 1) % hull.size()];
        const float ex = b.x - a.x, ey = b.y - a.y;
        // The division needs edges of non-zero length, which holds because Hull() removes repeated
        // points.
        nearest = std::min(nearest, (ex * (y - a.y) - ey * (x - a.x)) / std::sqrt(ex * ex + ey * ey));
    }
    return nearest;
}

// The outline, in pixels of a width × height picture (row 0 at the top), of
// a box of that centre and half extents placed by `world` and seen through
// `viewProjection`.
std::vector<SPoint> ProjectedBox(const CTaVector3& centre, const CTaVector3& extents, const CTaMatrix44& world,
                                 const CTaMatrix44& viewProjection, int width, int height)
{
    std::vector<SPoint> corners;
    for (int i = 0; i < 8; ++i)
    {
        // The three low bits of i choose the signs, so the loop visits all eight corners; i = 5
        // gives +x, -y, +z.
        const CTaVector3 local(centre.x + ((i & 1) ? extents.x : -extents.x),
                               centre.y + ((i & 2) ? extents.y : -extents.y),
                               centre.z + ((i & 4) ? extents.z : -extents.z));
        float placed[4], clip[4];
        Transform(world, local, placed);
        Transform(viewProjection, CTaVector3(placed[0], placed[1], placed[2]), clip);
        // The division below only makes sense for w above zero: a corner behind the camera would
        // be mirrored, and the hull would no longer be the outline of the box.
        EXPECT_GT(clip[3], 0.0f) << "a corner behind the camera";
        // Maps -1..1 to the picture, with y flipped because row 0 is at the top. In a picture of
        // 100 by 100, a projected point (0.5, 0.5) lands on pixel position (75, 25).
        corners.push_back({(clip[0] / clip[3] + 1) * 0.5f * float(width),
                           (1 - clip[1] / clip[3]) * 0.5f * float(height)});
    }
    // A box is convex, so its silhouette is the convex hull of its projected corners.
    return Hull(corners);
}

// A game: the post-update hook runs the game's drawing of the frame, the
// pre-render hook clears the picture; the others do nothing.
class CDebugGame : public CTaApplication
{
public:
    explicit CDebugGame(const CTaDisplayOptions& options)
        : CTaApplication("debug drawing test", "Generic", "Data", options)
    {
    }
    void OnPreInitialize() override {}
    void OnPostInitialize() override {}
    void OnPreUpdate() override {}
    void OnPostUpdate() override
    {
        // An empty function is skipped; calling it would throw std::bad_function_call. The test
        // relies on this when it sets m_draw to nullptr for the second frame.
        if (m_draw)
            m_draw();
    }
    // The default graph without 3D clears nothing: the game clears its picture.
    void OnPreRender() override
    {
        CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
        // The clear acts on the bound target, so it has to stand between Begin() and End(). The
        // colour is the one the fixture sets with SetClearColor().
        driver->GetMainRenderTarget().Begin();
        driver->ClearColorDepth();
        driver->GetMainRenderTarget().End();
    }
    void OnPostRender() override {}
    void OnPreRelease() override {}
    void OnPostRelease() override {}
    void OnBeginLoading() override {}
    void OnFinishLoading() override {}

    using CTaApplication::InitializeRenderGraph;
    using CTaApplication::ReleaseRenderGraph;

    // Runs once per update while it is set. Whatever it captures by reference must outlive the
    // calls to Tick().
    std::function<void()> m_draw;
};

// The application's default graph (3D off) on the GL device of the window's
// size, with the two primitive effects, the primitive and layer managers.
class GameApiDebugFrameGL : public ta_render_graph_test::GraphFixture
{
protected:
    void SetUp() override
    {
        StartGraph(TA_RENDER_BACKEND_OPENGL_HEADLESS,
                   {{"primitive_wire", PrimitiveEffectSource("primitive_wire.glfx")},
                    {"primitive_solid", PrimitiveEffectSource("primitive_solid.glfx")}});
        // An ASSERT inside StartGraph() only returns from that function, so SetUp() has to check
        // for the failure itself before going on.
        ASSERT_FALSE(HasFatalFailure());
        CTaPrimitiveManager::GetInstance()->Initialize();
        ASSERT_NE(nullptr, CTaPrimitiveManager::GetInstance()->GetSolidShader());
        ASSERT_NE(nullptr, CTaPrimitiveManager::GetInstance()->GetSolidShader()->GetEffect())
            << "the solid effect did not load";
        CTaLayerManager::GetInstance()->Initialize();
        Driver()->SetClearColor(0, 0, 1, 1);
        CTaDisplayOptions options;
        // With the 3D scene off, only primitives marked 2D can be expected in the picture, which
        // is why the test sets that flag on both boxes.
        options.m_bScene3D = false;
        // The size must equal that of the picture read back, as the test indexes the pixels by
        // kWidth and projects corners with the same numbers.
        options.m_iWidth = int32_t(kWidth);
        options.m_iHeight = int32_t(kHeight);
        m_game = std::make_unique<CDebugGame>(options);
        m_game->InitializeRenderGraph();
        // Perspective, from below and to the side, looking at the origin.
        m_camera = std::make_unique<CTaCamera>(CTaIdentifier("global"), CTaIdentifier("camera_2d"), false,
                                               CTaCamera::EType(CTaCamera::EType::e_type_3d_perspective),
                                               CTaVector3(3, -14, 4), CTaVector3(0, 0, 0), 1.0f, 100.0f, 0.8f);
        // The game gets a plain pointer while the fixture keeps ownership, so the camera must live
        // as long as the game uses it.
        m_game->SetCamera2D(m_camera.get());
    }
    void TearDown() override
    {
        // SetUp() can stop at an assertion before the game exists, and TearDown() still runs then.
        // When there is a game, its render graph is released before the object is destroyed.
        if (m_game)
            m_game->ReleaseRenderGraph();
        m_game.reset();
        CTaLayerManager::GetInstance()->Release();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaCameraManager* cameras = CTaCameraManager::GetInstance();
        // The camera manager's pointers are cleared before m_camera is reset below, so that it
        // does not keep the address of a destroyed camera.
        cameras->SetGame2dCamera(nullptr);
        cameras->SetGamePerspectiveCamera(nullptr);
        CTaSpecialEffectManager::GetInstance()->GetCameraShake().Initialize(nullptr);
        m_camera.reset();
        CTaPrimitiveManager::DeleteInstance();
        // The base fixture goes last, the reverse of SetUp(), where StartGraph() comes first and
        // the managers are initialised on top of it.
        GraphFixture::TearDown();
    }
    static std::vector<uint32_t> Picture()
    {
        return ReadPixels(Driver()->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0));
    }

    std::unique_ptr<CDebugGame> m_game;
    std::unique_ptr<CTaCamera> m_camera;
};

TEST_F(GameApiDebugFrameGL, BoxesCoverThePixelsTheirProjectedCornersPredict)
{
    // Colours are compared as alpha, red, green, blue from the top byte down. Both boxes are
    // opaque, so no blending with the blue background enters the expected values.
    constexpr uint32_t kYellow = 0xFFFFFF00u, kCyan = 0xFF00FFFFu;
    // Persistent: solid, 2D (the 2D renderer's debug step draws it), turned,
    // scaled and moved through the API.
    const CTaVector3 centre(0.5f, -0.25f, 0.0f), extents(2.0f, 1.0f, 1.5f);
    TaPrimitiveBox* box = TaPrimitiveBox::Create(CTaIdentifier(), CTaIdentifier(), centre, extents,
                                                 CTaRGBA<float>(1, 1, 0, 1));
    ASSERT_NE(box, nullptr);
    TaPrimitive::SetWireFrame(box, false);
    TaPrimitive::Set2d(box, true);
    TaPrimitive::SetPosition(box, CTaVector3(-2.5f, 0.75f, 1.0f));
    TaPrimitive::SetRotation(box, CTaEulerAngles(0.4f, 0.7f, 0.2f));
    TaPrimitive::SetScale(box, CTaVector3(1.25f, 1.0f, 1.0f));
    // Immediate, drawn by the game during the frame's update, to the right.
    TaDebugSettings settings(CTaVector3(3.5f, 0, -0.5f), CTaQuaternion(0, 0, 0.28f, 0.96f), CTaVector3(1, 1, 1));
    settings.SetWireFrame(false).Set2d(true).SetColor(CTaRGB<float>(0, 1, 1));
    const CTaVector3 immediateMin(-1, -1, -1), immediateMax(1, 2, 1);
    // The captured locals outlive both frames. The box goes through the min and max form, while
    // the prediction below uses its centre (0, 0.5, 0) and half extents (1, 1.5, 1).
    m_game->m_draw = [&] { TaDebug::DrawBoxMinMax(settings, immediateMin, immediateMax); };

    // The second frame draws without the game's box. It shows that an immediate drawing lasts for
    // one frame only, while the persistent box is drawn again without a new call.
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame == 0 ? "both boxes" : "the persistent box alone");
        if (frame == 1)
            m_game->m_draw = nullptr;
        m_game->Tick();
        const std::vector<uint32_t> pixels = Picture();
        ASSERT_EQ(pixels.size(), size_t(kWidth * kHeight));
        // Read after Tick(), so that the prediction uses the camera's matrix as the frame left it.
        const CTaMatrix44& viewProjection = m_camera->GetViewProjectionMatrix();
        const std::vector<SPoint> persistent =
            ProjectedBox(centre, extents, TaPrimitive::GetWorldTM(box), viewProjection, kWidth, kHeight);
        const std::vector<SPoint> immediate =
            ProjectedBox((immediateMin + immediateMax) * 0.5f, (immediateMax - immediateMin) * 0.5f,
                         settings.GetWorldTM(), viewProjection, kWidth, kHeight);
        const uint32_t background = 0xFF0000FFu;  // the game's clear
        int wrong = 0, yellow = 0, cyan = 0;
        for (int j = 0; j < int(kHeight); ++j)
            for (int i = 0; i < int(kWidth); ++i)
            {
                // Pixels are judged at their centres: pixel 0 covers 0 to 1 and is tested at 0.5.
                const float x = float(i) + 0.5f, y = float(j) + 0.5f;
                // In the second frame the immediate box is replaced by a huge negative distance.
                // That counts as outside and is also far from the 0.75 pixel band, so no pixel is
                // skipped because of it.
                const float inA = Inside(persistent, x, y), inB = frame == 0 ? Inside(immediate, x, y) : -1e9f;
                // Centres within 0.75 pixels of an outline may go either way.
                if (std::fabs(inA) < 0.75f || std::fabs(inB) < 0.75f)
                    continue;
                // Where the boxes overlapped, the expected colour would depend on which is in
                // front or drawn last. The test therefore requires the two outlines to stay apart,
                // so moving a box may trip this.
                ASSERT_FALSE(inA > 0 && inB > 0) << "the boxes overlap at " << i << ", " << j;
                const uint32_t expected = inA > 0 ? kYellow : (inB > 0 ? kCyan : background);
                yellow += expected == kYellow;
                cyan += expected == kCyan;
                const uint32_t got = pixels[size_t(j) * kWidth + size_t(i)];
                // The counter rises for every mismatch, but only the first five are reported, so
                // that a completely wrong picture does not flood the log.
                if (got != expected && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << i << ", " << j << ": " << std::hex << got << " instead of "
                                  << expected;
            }
        EXPECT_EQ(wrong, 0);
        // Without a minimum count, a prediction that covers no pixels would match an empty picture
        // and pass.
        EXPECT_GT(yellow, 150);
        // One check for both frames: more than 60 cyan pixels are expected in the first, and not
        // in the second, where the immediate box is absent.
        EXPECT_EQ(cyan > 60, frame == 0);
    }
}

}  // namespace ta_game_api_debug_test
