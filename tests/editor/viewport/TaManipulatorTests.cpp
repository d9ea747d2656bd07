// The manipulator's drags, computed by hand through a camera at one world
// unit per pixel on a 64 x 64 view (centre at pixel (32, 32), y up): moves
// along an axis (with group snapping), in a plane (against GLM's ray-plane
// intersection on seeded random rays), rotations and scalings, and what a
// drag captures. No drawing: the recording back-end.
#include <gtest/gtest.h>

#include "TaViewportTestSupport.h"

#include <glm/glm.hpp>
#include <glm/gtx/intersect.hpp>

#include <cmath>
#include <random>
#include <string>

#include "math/geometry/TaRay3.h"
#include "objects/TaPath.h"
#include "objects/TaPathTangentPoint.h"
#include "shell/TaGameEditorSettings.h"
#include "viewport/TaManipulator.h"

using namespace ta_editor_test;

namespace
{

using P = CTaPickableObject;
constexpr float kPi = 3.14159265f;

class ManipulatorDrag : public ViewportFixture
{
protected:
    void SetUp() override
    {
        StartViewport(TA_RENDER_BACKEND_RECORDING);
        g_EditorInterface.SetPivot(ITaEditorInterface::e_pivot_object);
        g_EditorSettings.SetSnapX(false);
        g_EditorSettings.SetSnapY(false);
        g_EditorSettings.SetSnapZ(false);
    }
    void TearDown() override
    {
        g_EditorSettings.SetSnapX(false);
        m_gizmo.GetCapturedObjects().Clear(true);
        ViewportFixture::TearDown();
    }
    // A sphere at the position, the one selected object, captured.
    CTaDummySphere* Grab(const CTaVector3& at, int flags)
    {
        const std::string name = "s" + std::to_string(m_count++);
        CTaDummySphere* sphere = Sphere(name.c_str(), at);
        g_Selection.Clear(true);
        g_Selection.AddObject(HandleOf(sphere), false);
        m_gizmo.SetFlags(flags);
        m_gizmo.OnDragStarted(false);
        return sphere;
    }
    CTaManipulator m_gizmo;
    int m_count = 0;
};

void ExpectNear(const CTaVector3& expected, const CTaVector3& actual, float tolerance = 1e-3f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Moves along an axis and in a plane, as a table: flags, snap step on x
// (0 off), sphere position, mouse from and to, the position after.
TEST_F(ManipulatorDrag, Moves)
{
    const struct
    {
        const char* what;
        int flags;
        float snapX;
        CTaVector3 at;
        float x0, y0, x1, y1;
        CTaVector3 after;
    } rows[] = {
        {"10 pixels along X", 1, 0, CTaVector3(0, 0, 0), 32, 32, 42, 32, CTaVector3(10, 0, 0)},
        {"snap x at step 4: 10 goes to 12", 1, 4, CTaVector3(0, 0, 0), 32, 32, 42, 32, CTaVector3(12, 0, 0)},
        {"snap: 9 goes to 8", 1, 4, CTaVector3(0, 0, 0), 32, 32, 41, 32, CTaVector3(8, 0, 0)},
        {"up along Y", 2, 0, CTaVector3(3, 4, 0), 32, 32, 32, 25, CTaVector3(3, 11, 0)},
        {"the X arrow ignores vertical moves", 1, 0, CTaVector3(0, 0, 0), 32, 32, 32, 20, CTaVector3(0, 0, 0)},
        {"Z seen end-on moves nothing", 4, 0, CTaVector3(1, 2, 3), 32, 32, 50, 10, CTaVector3(1, 2, 3)},
        {"XY plane", 3, 0, CTaVector3(0, 0, 5), 30, 30, 40, 20, CTaVector3(10, 10, 5)},
        {"plane met at t <= 1 moves nothing", 3, 0, CTaVector3(0, 0, -49.5f), 30, 30, 40, 20,
         CTaVector3(0, 0, -49.5f)},
        {"XZ plane seen edge-on moves nothing", 5, 0, CTaVector3(0, 0, 0), 30, 30, 40, 20, CTaVector3(0, 0, 0)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        g_EditorSettings.SetSnapX(row.snapX > 0);
        g_EditorSettings.SetSnapStepX(row.snapX);
        CTaDummySphere* sphere = Grab(row.at, row.flags);
        m_gizmo.OnDragPosition(row.x0, row.y0, row.x1, row.y1);
        ExpectNear(row.after, sphere->GetRelativePosition());
        ExpectNear(row.at, m_gizmo.GetDragOrigin());
    }
}

// A plane step moves by the difference of the two rays' hits with the
// plane through the selection, as GLM's intersectRayPlane finds them.
TEST_F(ManipulatorDrag, PlaneHitsEqualGlm)
{
    std::mt19937 random(116);
    std::uniform_real_distribution<float> pixel(0.0f, 64.0f), place(-20.0f, 20.0f);
    const CTaCamera* camera = m_camera.get();
    auto hit = [&](float x, float y, const glm::vec3& point, const glm::vec3& normal) {
        CTaRay3 ray;
        ray.ComputePickingRay(CTaVector2(x, y), camera->GetViewMatrix(), camera->GetProjectionMatrix(),
                              camera->GetViewport());
        const glm::vec3 origin(ray.GetOrigin().x, ray.GetOrigin().y, ray.GetOrigin().z);
        const glm::vec3 direction(ray.GetDirection().x, ray.GetDirection().y, ray.GetDirection().z);
        float distance = 0;
        EXPECT_TRUE(glm::intersectRayPlane(origin, direction, point, normal, distance));
        return origin + direction * distance;
    };
    for (int i = 0; i < 50; ++i)
    {
        const CTaVector3 at(place(random), place(random), place(random) * 0.5f);
        CTaDummySphere* sphere = Grab(at, 3);
        const float x0 = pixel(random), y0 = pixel(random), x1 = pixel(random), y1 = pixel(random);
        m_gizmo.OnDragPosition(x0, y0, x1, y1);
        const glm::vec3 point(at.x, at.y, at.z), normal(0, 0, 1);
        const glm::vec3 expected = point + (hit(x1, y1, point, normal) - hit(x0, y0, point, normal));
        ExpectNear(CTaVector3(expected.x, expected.y, expected.z), sphere->GetRelativePosition(), 2e-3f);
    }
}

// Rotations about the ring's axis: a quarter turn from right to up, and
// never a NaN from a cosine rounded below -1.
TEST_F(ManipulatorDrag, Rotations)
{
    CTaDummySphere* sphere = Grab(CTaVector3(0, 0, 0), 4);
    m_gizmo.OnDragRotation(42, 32, 32, 22);
    const CTaMatrix44 turned = sphere->GetWorldTM();
    const CTaMatrix44 quarter = CTaMatrix44::makeRotationZ(kPi / 2);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(quarter.m[i], turned.m[i], 1e-5f) << i;
    // The same direction twice turns nothing.
    sphere = Grab(CTaVector3(0, 0, 0), 4);
    m_gizmo.OnDragRotation(42, 32, 52, 32);
    EXPECT_NEAR(1.0f, sphere->GetWorldTM().m[0], 1e-6f);

    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-1e-3f, 1e-3f), pixel(0.0f, 64.0f);
    for (int i = 0; i < 200; ++i)
    {
        sphere = Grab(CTaVector3(0, 0, 0), 1 << (i % 3));
        // Nearly opposite directions, where rounding bites.
        const float x = pixel(random) - 32, y = pixel(random) - 32;
        m_gizmo.OnDragRotation(32 + x, 32 + y, 32 - x + jitter(random), 32 - y + jitter(random));
        for (float v : sphere->GetWorldTM().m)
            ASSERT_TRUE(std::isfinite(v)) << i;
    }
}

// Scalings: uniform (+50, -50) doubles, (+20000, 0) stops at x100 and the
// other way at x0.01; an axis handle by the ratio of the distances along it.
TEST_F(ManipulatorDrag, Scalings)
{
    const struct
    {
        int flags;
        bool uniform;
        float x0, y0, x1, y1;
        CTaVector3 scale;
    } rows[] = {
        {7, false, 32, 32, 82, -18, CTaVector3(2, 2, 2)},
        {7, false, 0, 0, 20000, 0, CTaVector3(100, 100, 100)},
        {7, false, 20000, 0, 0, 0, CTaVector3(0.01f, 0.01f, 0.01f)},
        {0, true, 32, 32, 82, -18, CTaVector3(2, 2, 2)},
        {0, false, 32, 32, 82, -18, CTaVector3(1, 1, 1)},
        {1, false, 42, 32, 52, 32, CTaVector3(2, 1, 1)},
        {2, false, 32, 22, 32, 2, CTaVector3(1, 3, 1)},
        // Starting on the centre there is nothing to compare with.
        {1, false, 32, 32, 52, 32, CTaVector3(1, 1, 1)},
        {3, false, 42, 32, 52, 32, CTaVector3(2, 2, 1)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.flags * 10 + row.uniform);
        CTaDummySphere* sphere = Grab(CTaVector3(0, 0, 0), row.flags);
        m_gizmo.OnDragScale(row.x0, row.y0, row.x1, row.y1, row.uniform);
        ExpectNear(row.scale, sphere->GetRelativeScale(), 1e-3f);
    }
}

// A drag captures the selected movables whose parent is not selected; with
// Ctrl the whole selection. Both tangents of a path point selected make the
// point breakable.
TEST_F(ManipulatorDrag, Capture)
{
    CTaDummySphere* parent = Sphere("parent", CTaVector3(0, 0, 0));
    CTaDummySphere* child = Sphere("child", CTaVector3(5, 0, 0));
    child->Link(parent, true);
    g_Selection.AddObject(HandleOf(parent), false);
    g_Selection.AddObject(HandleOf(child), false);
    m_gizmo.OnDragStarted(false);
    EXPECT_EQ(1, m_gizmo.GetCapturedObjects().GetPickedObjectListSize());
    EXPECT_TRUE(m_gizmo.GetCapturedObjects().Contains(HandleOf(parent)));
    m_gizmo.OnDragStarted(true);
    EXPECT_EQ(2, m_gizmo.GetCapturedObjects().GetPickedObjectListSize());
    // The drag origin is the captured objects' position and the offset restarts.
    ExpectNear(CTaVector3(2.5f, 0, 0), m_gizmo.GetDragOrigin());
    ExpectNear(CTaVector3(0, 0, 0), m_gizmo.GetDragOffset());

    g_Selection.Clear(true);
    CTaPathPoint point;
    CTaPathTangentPoint* in = point.CreateTangentIn(CTaVector3(-1, 0, 0));
    CTaPathTangentPoint* out = point.CreateTangentOut(CTaVector3(1, 0, 0));
    P inHandle(P::e_type_path_tangent_in, in), outHandle(P::e_type_path_tangent_out, out);
    Objects()->AddObjectInList(&inHandle);
    Objects()->AddObjectInList(&outHandle);
    g_Selection.AddObject(&inHandle, false);
    m_gizmo.OnDragStarted(false);
    EXPECT_FALSE(point.GetBreakable());
    g_Selection.AddObject(&outHandle, false);
    m_gizmo.OnDragStarted(false);
    EXPECT_TRUE(point.GetBreakable());
    g_Selection.Clear(true);
    m_gizmo.GetCapturedObjects().Clear(true);
    Objects()->RemoveFirstObjectInList(&inHandle);
    Objects()->RemoveFirstObjectInList(&outHandle);
}

// The plane and axis of each flag value, untransformed with an empty selection.
TEST_F(ManipulatorDrag, PlanesAndAxes)
{
    const struct
    {
        int flags;
        CTaVector3 normal, axis2;
    } rows[] = {
        {1, CTaVector3(1, 0, 0), CTaVector3(1, 0, 0)}, {2, CTaVector3(0, 1, 0), CTaVector3(0, 1, 0)},
        {3, CTaVector3(0, 0, 1), CTaVector3(1, 1, 0)}, {4, CTaVector3(0, 0, 1), CTaVector3(0, 0, 1)},
        {5, CTaVector3(0, 1, 0), CTaVector3(1, 0, 1)}, {6, CTaVector3(1, 0, 0), CTaVector3(0, 1, 1)},
        {0, CTaVector3(0, 0, 1), CTaVector3(0, 0, 0)},
    };
    g_Selection.Clear(true);
    for (const auto& row : rows)
    {
        m_gizmo.SetFlags(row.flags);
        ExpectNear(row.normal, m_gizmo.GetSelectionPlane().GetNormal());
        ExpectNear(row.axis2, m_gizmo.GetUnitAxis2());
    }
    m_gizmo.SetFlags(3);
    ExpectNear(CTaVector3(0.70710677f, 0.70710677f, 0), m_gizmo.GetUnitAxis3());
}

} // namespace
