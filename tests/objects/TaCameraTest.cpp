// Cameras, the camera manager and the camera manipulators; GLM (Debian
// libglm-dev) is the peer for the view, projection and picking matrices.
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaCameraManipulator.h"
#include "objects/TaObjectsTestSupport.h"
#include "render/TaDisplayWindow.h"
#include "scene/TaGlobalSettings.h"

#define GLM_FORCE_CTOR_INIT
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_projection.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

using namespace ta_objects_test;

namespace
{
// This literal rounds to the same float as the 3.1415927f used in the other tests, so the two
// spellings are interchangeable here.
constexpr float kPi = 3.14159265f;

} // namespace

// Shared fixture. It gives the display window a fixed size, because new cameras take their
// viewport from it, and it offers helpers that create named cameras in the global pool of the
// manager. Many expected numbers below (640, 360, 1280.0f / 720.0f) rest on the size set here.
class TaCameraTest : public ObjectsTest
{
protected:
    // The window size has to be in place before a test creates its first camera, because the
    // projection is already computed at construction from the aspect ratio 1280 / 720.
    void SetUp() override
    {
        ObjectsTest::SetUp();
        Window()->SetWidth(1280);
        Window()->SetHeight(720);
    }
    // The window is reached through GetInstance and outlives the fixture, so its size is put back
    // to 0 and does not carry over into tests that expect no size.
    void TearDown() override
    {
        ObjectsTest::TearDown();
        Window()->SetWidth(0);
        Window()->SetHeight(0);
    }

    static CTaDisplayWindow* Window() { return CTaDisplayWindow::GetInstance(); }
    static CTaIdentifier Name(const char* text) { return CTaIdentifier(text); }

    // Creates a camera in the global pool; the manager holds it, so a test does not delete the
    // result. The defaults equal those of a new camera, with fov 0.7853982 being pi / 4. The int
    // goes into EType without a range check here, so callers pass 0, 1 or 2.
    CTaCamera* Make(const char* name, int type, const CTaVector3& position, const CTaVector3& target,
                    float zNear = 1.0f, float zFar = 40000.0f, float fov = 0.7853982f)
    {
        return Cameras()->CreateCamera(Global(), Name(name), CTaCamera::EType(type), position, target, zNear, zFar,
                                       fov);
    }

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_random); }
    // The language does not fix the order in which constructor arguments are evaluated, so which
    // draw becomes x, y or z depends on the compiler. Checks built on this must hold for any point
    // in the cube, not for particular values.
    CTaVector3 RandomPoint(float extent)
    {
        return CTaVector3(Uniform(-extent, extent), Uniform(-extent, extent), Uniform(-extent, extent));
    }

    // The seed is fixed and GoogleTest builds a new fixture object for each test, so a test draws
    // the same sequence whether it runs alone or after others.
    std::mt19937 m_random{4711};
};

namespace
{

// Every element of a within tolerance × the largest element of b (at least 1).
void ExpectMatrixNear(const CTaMatrix44& a, const float* b, float tolerance, const std::string& what)
{
    // The allowed error grows with the largest expected element: with a largest element of 500 and
    // tolerance 1e-5 each element may differ by 0.005. The floor of 1 keeps small matrices from
    // getting an unreachably tight bound. A tolerance of 0 demands equal elements.
    float scale = 1.0f;
    for (int i = 0; i < 16; ++i)
        scale = std::max(scale, std::fabs(b[i]));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b[i], tolerance * scale) << what << " element " << i;
}

// Unlike the matrix check, the tolerance is absolute per component, so callers working with large
// coordinates must scale it themselves.
void ExpectVectorNear(const CTaVector3& a, const CTaVector3& b, float tolerance, const std::string& what = "")
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Builds the expected view straight from eye, target and up, bypassing the camera with its
// offsets, locks and special cases.
CTaMatrix44 LookAt(const CTaVector3& eye, const CTaVector3& at, const CTaVector3& up)
{
    CTaMatrix44 m;
    m.setLookAtRH(eye, at, up);
    return m;
}

glm::vec3 Glm(const CTaVector3& v) { return glm::vec3(v.x, v.y, v.z); }
} // namespace

// --- the camera ---------------------------------------------------------------

TEST_F(TaCameraTest, NewCameraDefaultsWithMatricesComputed)
{
    // Built on the stack and not through the manager, so it belongs to the test. The last argument
    // is the offscreen flag, which IsOffscreen reports below.
    CTaCamera camera(Global(), Name("fresh"), false);
    EXPECT_EQ(camera.GetRelativePosition(), At(0, -100, 0));
    EXPECT_EQ(camera.GetTarget(), At(0, 0, 0));
    EXPECT_EQ(camera.GetUp(), At(0, 0, 1));
    EXPECT_EQ(camera.GetZNear(), 1.0f);
    EXPECT_EQ(camera.GetZFar(), 40000.0f);
    EXPECT_EQ(camera.GetFovY(), 0.7853982f);
    EXPECT_EQ(camera.GetType().m_value, CTaCamera::EType::e_type_3d_perspective);
    EXPECT_TRUE(camera.IsDebugDrawActive());
    EXPECT_FALSE(camera.IsEditorCamera());
    EXPECT_FALSE(camera.IsOffscreen());
    EXPECT_FALSE(camera.IsFree());
    EXPECT_EQ(camera.GetViewport(), CTaVector2(1280.0f, 720.0f));
    // The eye is 100 units from the target, for which SetTarget would derive 0.1. Construction
    // leaves the zoom at 1, which is why later tests call SetTarget before they rely on the zoom.
    EXPECT_EQ(camera.GetZoomFactor(), 1.0f);
    // Looking along +Y from below the origin: X angle pi, Z angle 0.
    EXPECT_DOUBLE_EQ(camera.GetAngleX(), 3.1415927f);
    EXPECT_DOUBLE_EQ(camera.GetAngleZ(), 0.0);
    EXPECT_TRUE(camera.IsMovable());
    EXPECT_FALSE(camera.IsLayerObject());
    EXPECT_FALSE(camera.IsPoint());
    EXPECT_EQ(camera.GetTypeIdentifier(), Id()->camera);
    EXPECT_EQ(camera.GetManagerIdentifier(), Id()->camera_manager);
    EXPECT_EQ(&camera.GetRtti(), &CTaCamera::TYPE);

    // The matrices are already those of Update.
    const CTaMatrix44 view = LookAt(At(0, -100, 0), At(0, 0, 0), At(0, 0, 1));
    // Zero tolerance works because the expected matrices come from the same library routines with
    // the same inputs; any difference means the camera used other inputs.
    ExpectMatrixNear(camera.GetViewMatrix(), view.m, 0.0f, "view");
    CTaMatrix44 projection;
    projection.setPerpectiveFovRH(0.7853982f, 1280.0f / 720.0f, 1.0f, 40000.0f);
    ExpectMatrixNear(camera.GetProjectionMatrix(), projection.m, 0.0f, "projection");
    // The product is view first, then projection, since points are transformed as row vectors.
    // Swapping the operands would give a different matrix.
    ExpectMatrixNear(camera.GetViewProjectionMatrix(), view.MultiplyCorrect(projection).m, 0.0f, "view-projection");
    // CTaMatrix44(1) is the identity. Inversion rounds, so this check needs a small tolerance
    // where the others above need none.
    ExpectMatrixNear(camera.GetInverseViewMatrix().MultiplyCorrect(view), CTaMatrix44(1).m, 1e-6f, "inverse");
    // The frustum holds the target and not a point behind the camera.
    EXPECT_TRUE(camera.ContainsSphere(At(0, 0, 0), 1.0f));
    // The eye stands at y = -100 and looks along +Y, so y = -200 is 100 units behind it, far more
    // than the radius of 1.
    EXPECT_FALSE(camera.ContainsSphere(At(0, -200, 0), 1.0f));
}

TEST_F(TaCameraTest, StraightAboveTheTargetLooksDownWithUpY)
{
    // The view direction is (0, 0, -1), parallel to the up vector (0, 0, 1), so a plain look-at
    // would take the cross product of parallel vectors and get no right axis. The camera
    // substitutes an up with permuted components, (0, 1, 0), for the matrix alone.
    CTaCamera* camera = Make("above", 1, At(5, 5, 300), At(5, 5, 0));
    const CTaMatrix44& view = camera->GetViewMatrix();
    // Column 1 is the view's up axis in world space.
    ExpectVectorNear(CTaVector3(view(0, 1), view(1, 1), view(2, 1)), At(0, 1, 0), 1e-6f, "up");
    // Column 2 points from the target back to the eye. For a camera straight above that is +Z.
    ExpectVectorNear(CTaVector3(view(0, 2), view(1, 2), view(2, 2)), At(0, 0, 1), 1e-6f, "backward");
    // The stored up vector does not change.
    EXPECT_EQ(camera->GetUp(), At(0, 0, 1));
    // Eye on its target: the same permuted up, and finite matrices.
    CTaCamera* onTarget = Make("on_target", 1, At(1, 2, 3), At(1, 2, 3));
    // With eye and target equal, the view direction has length zero, and normalising it without
    // care would spread NaN through the matrix.
    for (float e : onTarget->GetViewMatrix().m)
        EXPECT_TRUE(std::isfinite(e));
}

TEST_F(TaCameraTest, FarIsRaisedAboveNear)
{
    CTaCamera* camera = Make("planes", 1, At(0, -100, 0), At(0, 0, 0));
    // The setters store the values without comparing them, so near 100 and far 50 coexist until
    // Update raises far to near + 1 = 101.
    camera->SetZNear(100.0f);
    camera->SetZFar(50.0f);
    EXPECT_EQ(camera->GetZFar(), 50.0f); // nothing until Update
    camera->Update();
    EXPECT_EQ(camera->GetZFar(), 101.0f);
}

TEST_F(TaCameraTest, OrthographicExtentFollowsTheDistance)
{
    for (const float distance : {1000.0f, 2000.0f})
    {
        CTaCamera* camera = Make(distance == 1000.0f ? "ortho_1000" : "ortho_2000", 0, At(0, -distance, 0), At(0, 0, 0));
        // The target is unchanged; the call is made for its side effect, which derives the zoom
        // factor as 0.001 × the distance. The orthographic projection built by Update depends on
        // that factor.
        camera->SetTarget(At(0, 0, 0));
        camera->Update();
        EXPECT_FLOAT_EQ(camera->GetZoomFactor(), distance * 0.001f);
        // The target plane spans viewport width × zoom units: its edges fall
        // on the left and right borders of the viewport.
        const float half = 1280.0f * distance * 0.001f * 0.5f;
        // For distance 2000 the zoom is 2 and half is 1280 × 2 × 0.5 = 1280, so x = -1280 must
        // land on pixel 0 and x = 1280 on pixel 1280. For distance 1000 the same borders are
        // reached at ±640.
        CTaVector2 left, right;
        camera->ComputeCursorPos(left, At(-half, 0, 0));
        camera->ComputeCursorPos(right, At(half, 0, 0));
        EXPECT_NEAR(left.x, 0.0f, 1e-3f) << distance;
        EXPECT_NEAR(right.x, 1280.0f, 1e-3f) << distance;
        CTaVector2 top;
        // Pixel rows count downwards while world Z points up, so the upper edge of the target
        // plane is row 0. For distance 2000 that edge is z = 720.
        camera->ComputeCursorPos(top, At(0, 0, 720.0f * distance * 0.001f * 0.5f));
        EXPECT_NEAR(top.y, 0.0f, 1e-3f) << distance;
    }
}

TEST_F(TaCameraTest, LockedProjectionSurvivesUpdateButNotTheFreeCameras)
{
    // The identity with two changed elements is no projection the camera would compute itself, so
    // finding it again proves that it was kept and not rebuilt.
    CTaMatrix44 custom(1);
    custom.m[0] = 3.0f;
    custom.m[14] = 7.0f;

    CTaCamera* camera = Make("locked", 1, At(0, -100, 0), At(0, 0, 0));
    // Setting the matrix also locks it; there is no separate lock call. Update then skips
    // computing the projection, which is why the changed field of view below has no effect on it.
    camera->SetProjectionMatrix(custom);
    EXPECT_TRUE(camera->IsProjectionMatrixLocked());
    camera->SetFovY(1.2f);
    camera->Update();
    ExpectMatrixNear(camera->GetProjectionMatrix(), custom.m, 0.0f, "locked");
    // Only the projection is frozen. The combined matrix is still rebuilt by Update, from the
    // current view and the locked projection.
    ExpectMatrixNear(camera->GetViewProjectionMatrix(), camera->GetViewMatrix().MultiplyCorrect(custom).m, 0.0f,
                     "locked view-projection");
    // Unlocking only clears the flag; the following Update is what replaces the custom matrix.
    camera->UnlockProjectionMatrix();
    camera->Update();
    EXPECT_NE(camera->GetProjectionMatrix(), custom);

    // A locked view survives too.
    const CTaMatrix44 view = camera->GetViewMatrix();
    camera->SetViewMatrix(custom);
    // TranslatePosition refreshes the matrices itself, so no Update is needed for the lock to be
    // put to the test.
    camera->TranslatePosition(At(10, 0, 0));
    ExpectMatrixNear(camera->GetViewMatrix(), custom.m, 0.0f, "locked view");
    camera->UnlockViewMatrix();
    // The second move cancels the first, so the eye is back where the saved view was taken and the
    // recomputed view must match it up to rounding.
    camera->TranslatePosition(At(-10, 0, 0));
    ExpectMatrixNear(camera->GetViewMatrix(), view.m, 1e-6f, "unlocked view");

    CTaCameraFree free(Global(), Name("free"));
    free.SetProjectionMatrix(custom);
    free.Update();
    // For the free camera the lock flag stays set but does not protect the matrix: its Update
    // writes the computed perspective over the custom one.
    EXPECT_TRUE(free.IsProjectionMatrixLocked());
    CTaMatrix44 expected;
    expected.setPerpectiveFovRH(free.GetFovY(), 1280.0f / 720.0f, free.GetZNear(), free.GetZFar());
    ExpectMatrixNear(free.GetProjectionMatrix(), expected.m, 0.0f, "free");
}

TEST_F(TaCameraTest, SetTargetWithLockedNearFarChangesOnlyZoomAndAngles)
{
    CTaCamera* camera = Make("locked_planes", 1, At(0, -100, 0), At(0, 0, 0), 2.0f, 500.0f);
    // With the planes locked, SetTarget leaves near and far at 2 and 500 instead of deriving them
    // from the new distance of about 316.2. The zoom is still derived, here about 0.3162.
    camera->LockFarNear();
    const CTaMatrix44 view = camera->GetViewMatrix();
    const double angleX = camera->GetAngleX();
    camera->SetTarget(At(0, 0, -300));
    EXPECT_EQ(camera->GetZNear(), 2.0f);
    EXPECT_EQ(camera->GetZFar(), 500.0f);
    EXPECT_FLOAT_EQ(camera->GetZoomFactor(), std::sqrt(100.0f * 100.0f + 300.0f * 300.0f) * 0.001f);
    EXPECT_NE(camera->GetAngleX(), angleX);
    // SetTarget alone does not touch the matrices, so a caller who needs a current view must call
    // Update afterwards.
    EXPECT_EQ(camera->GetViewMatrix(), view); // no Update

    // Unlocked, the far plane becomes the distance and the ratio is kept.
    CTaCamera* open = Make("open_planes", 1, At(0, -100, 0), At(0, 0, 0), 2.0f, 500.0f);
    // The distance becomes 400 + 100 = 500, which is the new far plane. The old ratio far / near =
    // 500 / 2 = 250 is kept, so near is 500 / 250 = 2.
    open->SetTarget(At(0, 400, 0));
    EXPECT_FLOAT_EQ(open->GetZFar(), 500.0f);
    EXPECT_FLOAT_EQ(open->GetZNear(), 2.0f);
    // A near plane of 0 makes the ratio 500 / 0, which is infinity in float arithmetic. The next
    // target is 1000 away, and 1000 / infinity brings near back as 0 rather than NaN.
    open->SetZNear(0.0f);
    open->SetTarget(At(0, 900, 0));
    EXPECT_FLOAT_EQ(open->GetZFar(), 1000.0f);
    EXPECT_FLOAT_EQ(open->GetZNear(), 0.0f); // ratio infinite: 1000 / inf
}

TEST_F(TaCameraTest, CameraAngles)
{
    struct SCase
    {
        CTaVector3 position;
        CTaVector3 target;
        double angleX;
        double angleZ;
    };
    const float pi = 3.1415927f;
    const float halfPi = 1.5707964f;
    // Level cameras expect angle X = pi from every side. Otherwise it is pi - acos(dy / d) above
    // the target and pi + acos(dy / d) below it, dy being eye y minus target y: for (0, -100,
    // -100), acos(-0.7071) + pi = 2.3562 + 3.1416. Angle Z is 0, pi / 2, pi or -pi / 2 for an eye
    // on the +X, -Y, -X or +Y side, less pi / 2. An eye with no horizontal offset counts as 0.
    const SCase cases[] = {
        {At(0, -100, 0), At(0, 0, 0), pi, 0.0},
        {At(0, 100, 0), At(0, 0, 0), pi, -halfPi - halfPi},
        {At(100, 0, 0), At(0, 0, 0), pi, 0.0f - halfPi},
        {At(-100, 0, 0), At(0, 0, 0), pi, pi - halfPi},
        // Above: dy = 0 gives acos(0); the camera is higher, so negated.
        {At(0, 0, 100), At(0, 0, 0), -halfPi + pi, 0.0f - halfPi},
        {At(0, -100, -100), At(0, 0, 0), std::acos(-1.0f / std::sqrt(2.0f)) + pi, 0.0},
        {At(7, 7, 7), At(7, 7, 7), pi, 0.0f - halfPi},
    };
    for (const SCase& c : cases)
    {
        // The angles are computed by the constructor, so no Update is called. The camera dies at
        // the end of each pass, which lets all cases share one name.
        CTaCamera camera(Global(), Name("angles"), false, CTaCamera::EType(1), c.position, c.target, 1.0f, 100.0f,
                         0.7853982f);
        EXPECT_NEAR(camera.GetAngleX(), c.angleX, 1e-6) << c.position.x << " " << c.position.y << " " << c.position.z;
        EXPECT_NEAR(camera.GetAngleZ(), c.angleZ, 1e-6) << c.position.x << " " << c.position.y << " " << c.position.z;
    }
}

TEST_F(TaCameraTest, TypeTable)
{
    // The table lookup matches lower case exactly and reports an unknown name as -1, so the
    // upper-case spelling fails here even though reading a node accepts it, as the cases below
    // show.
    EXPECT_EQ(CTaCamera::EType::GetAsValue("type_3d_ortho"), 0);
    EXPECT_EQ(CTaCamera::EType::GetAsValue("type_3d_perspective"), 1);
    EXPECT_EQ(CTaCamera::EType::GetAsValue("type_3d_game"), 2);
    EXPECT_EQ(CTaCamera::EType::GetAsValue("TYPE_3D_GAME"), -1);
    EXPECT_EQ(CTaCamera::EType::DebugString(3), nullptr);

    struct SCase
    {
        const char* text; // null: absent
        int type;
    };
    // Reading ignores case but needs the whole name: "type_3d_orthographic" is not taken as ortho.
    // Unknown, empty and absent text all end as type 1, perspective.
    const SCase cases[] = {{"TYPE_3D_ORTHO", 0}, {"type_3d_ortho", 0},     {"Type_3D_Game", 2},
                           {"type_3d_perspective", 1}, {"type_3d_orthographic", 1}, {"", 1}, {nullptr, 1}};
    for (const SCase& c : cases)
    {
        CNode node(Id()->camera);
        if (c.text)
            node.AddAttribute(CTaScriptTreeAttribute(Id()->camera_type, c.text));
        // The first argument is the pool, not the camera's name. The node has no name attribute,
        // and the camera is created all the same.
        CTaCamera* camera = Cameras()->CreateCamera(Name("types"), &node);
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->GetType().m_value, c.type) << (c.text ? c.text : "-");
    }
}

TEST_F(TaCameraTest, ReadingANode)
{
    // Without "znear" the near plane is the one SetFarNearZoom derived.
    CNode derived("camera", {{"name", "Derived"}, {"position_y", "-300"}, {"target_z", "0"}});
    CTaCamera* camera = Cameras()->CreateCamera(Global(), &derived);
    ASSERT_NE(camera, nullptr);
    // The attribute says "Derived" and the camera answers in lower case, so names that differ only
    // in case must not be relied on to tell cameras apart.
    EXPECT_EQ(NameOf(camera), "derived");
    EXPECT_FLOAT_EQ(camera->GetZFar(), 300.0f);
    // The eye is 300 from the origin, so far becomes 300. The default ratio 40000 / 1 is kept,
    // which gives near = 300 / 40000 = 0.0075.
    EXPECT_FLOAT_EQ(camera->GetZNear(), 300.0f / 40000.0f);
    EXPECT_FLOAT_EQ(camera->GetZoomFactor(), 0.3f);
    EXPECT_EQ(Cameras()->FindObject(Global(), Name("derived")), camera);

    // Stored values win; angles and the editor flag as written.
    CNode stored("camera", {{"name", "stored"},
                            {"position_x", "10"},
                            {"target_x", "10"},
                            {"target_y", "50"},
                            {"znear", "5"},
                            {"zfar", "9000"},
                            {"fovy", "1.25"},
                            {"camera_angle_x", "0.5"},
                            {"camera_editor", "true"}});
    // The distance from (10, -100, 0) to (10, 50, 0) is 150. Finding 9000 and 5 therefore shows
    // that the stored planes are applied after the values derived from the distance.
    CTaCamera* read = Cameras()->CreateCamera(Global(), &stored);
    ASSERT_NE(read, nullptr);
    // "position_y" is absent: the new camera's -100 stays.
    EXPECT_EQ(read->GetRelativePosition(), At(10, -100, 0));
    EXPECT_EQ(read->GetTarget(), At(10, 50, 0));
    EXPECT_EQ(read->GetZNear(), 5.0f);
    EXPECT_EQ(read->GetZFar(), 9000.0f);
    EXPECT_EQ(read->GetFovY(), 1.25f);
    // Each angle is handled on its own: the stored X angle replaces the computed one, while the Z
    // angle, absent from the node, keeps its computed value.
    EXPECT_EQ(read->GetAngleX(), 0.5);
    EXPECT_EQ(read->GetAngleZ(), 0.0); // computed: the camera looks along +Y
    EXPECT_TRUE(read->IsEditorCamera());

    // Any other editor text keeps the flag; an offscreen camera read is not.
    CTaCamera offscreen(Global(), Name("offscreen"), true);
    offscreen.SetEditorCamera(true);
    // The editor text is compared with case, so "TRUE" is not "true" and leaves the flag that was
    // set before.
    CNode other("camera", {{"camera_editor", "TRUE"}});
    EXPECT_TRUE(offscreen.SerializeFrom(&other));
    EXPECT_TRUE(offscreen.IsEditorCamera());
    EXPECT_FALSE(offscreen.IsOffscreen());

    // A node of another kind gives nothing.
    CNode light("light", {{"name", "l"}});
    EXPECT_EQ(Cameras()->CreateCamera(Global(), &light), nullptr);
    EXPECT_EQ(Cameras()->CreateCamera(Global(), static_cast<CTaScriptTreeNode*>(nullptr)), nullptr);
}

TEST_F(TaCameraTest, PickingRayAndCursorAtTheCentre)
{
    for (const int type : {0, 1, 2})
    {
        CTaCamera* camera = Make(("centre_" + std::to_string(type)).c_str(), type, At(30, -400, 250), At(-20, 60, 10),
                                 3.0f, 5000.0f);
        // Called to derive the zoom for the orthographic type. It also rewrites the planes: the
        // distance is about 521.2, so far becomes 521.2 and near 521.2 × 3 / 5000 = 0.31. That is
        // why near is set back to 3 before Update.
        camera->SetTarget(At(-20, 60, 10));
        camera->SetZNear(3.0f);
        camera->Update();
        const CTaVector3 eye = camera->GetRelativePosition();
        const CTaVector3 direction = (camera->GetTarget() - eye).getNormalized();
        CTaRay3 ray;
        // (640, 360) is the middle of the 1280 × 720 viewport, so for all three types the ray must
        // run along the view axis.
        camera->ComputePickingRay(ray, CTaVector2(640.0f, 360.0f));
        ExpectVectorNear(ray.GetDirection(), direction, 1e-5f, "direction " + std::to_string(type));
        // The origin lies on the near plane, on the view axis.
        ExpectVectorNear(ray.GetOrigin(), eye + direction * camera->GetZNear(), 2e-3f, "origin " + std::to_string(type));

        CTaVector2 pixel;
        // Any point on the view axis projects to the middle pixel; 123 units is an arbitrary depth
        // between the near plane and the target.
        camera->ComputeCursorPos(pixel, eye + direction * 123.0f);
        EXPECT_NEAR(pixel.x, 640.0f, 1e-2f) << type;
        EXPECT_NEAR(pixel.y, 360.0f, 1e-2f) << type;
    }
}

TEST_F(TaCameraTest, CursorAndPickingRayAreInverse)
{
    CTaCamera* camera = Make("inverse", 1, At(0, -100, 20), At(0, 0, 0), 1.0f, 1000.0f);
    // A random pixel goes out as a ray, a point 50 units along that ray is projected, and the same
    // pixel must come back. This catches a flipped axis or an offset that the centre pixel alone
    // would not show.
    for (int i = 0; i < 50; ++i)
    {
        const CTaVector2 pixel(Uniform(0.0f, 1280.0f), Uniform(0.0f, 720.0f));
        CTaRay3 ray;
        camera->ComputePickingRay(ray, pixel);
        CTaVector2 back;
        camera->ComputeCursorPos(back, ray.GetOrigin() + ray.GetDirection() * 50.0f);
        EXPECT_NEAR(back.x, pixel.x, 1e-2f);
        EXPECT_NEAR(back.y, pixel.y, 1e-2f);
    }
}

TEST_F(TaCameraTest, ScaleFactorIsPixelsPerUnit)
{
    // At distance 1000 the zoom is 1, so 1280 viewport pixels cover exactly 1280 world units in
    // orthographic view.
    CTaCamera* ortho = Make("scale_ortho", 0, At(0, -1000, 0), At(0, 0, 0));
    ortho->SetTarget(At(0, 0, 0));
    ortho->Update();
    // 1280 pixels over 1280 units.
    EXPECT_NEAR(ortho->ComputeScaleFactor(At(0, 0, 0)), 1.0f, 1e-4f);
    CTaCamera* perspective = Make("scale_perspective", 1, At(0, -100, 0), At(0, 0, 0));
    // These two hold pixels per unit at a nearer and a farther point, not clip planes. The points
    // lie 100 and 200 units from the eye: 360 / tan(0.3927) / 100 is about 8.69, and twice the
    // distance gives half of that.
    const float near = perspective->ComputeScaleFactor(At(0, 0, 0));
    const float far = perspective->ComputeScaleFactor(At(0, 100, 0));
    // Twice as far, half as many pixels: yScale / distance × height / 2.
    EXPECT_NEAR(near, 720.0f / 2.0f / std::tan(0.7853982f / 2.0f) / 100.0f, 1e-3f);
    EXPECT_NEAR(far * 2.0f, near, 1e-3f);
}

TEST_F(TaCameraTest, ProjectSphereAroundTheEyeOrBehindGivesTheFullScreen)
{
    CTaCamera* camera = Make("spheres", 1, At(0, -100, 0), At(0, 0, 0));
    struct SCase
    {
        CTaVector3 centre;
        float radius;
    };
    // In all these cases the sphere reaches the plane through the eye or lies behind it, so a
    // perspective divide has no usable silhouette. The rectangle then falls back to the whole
    // screen, -1 to 1 on both axes.
    const SCase cases[] = {
        {At(0, -100, 0), 1.0f},   // the eye is the centre
        {At(0, -90, 0), 20.0f},   // the eye is inside
        {At(0, -150, 0), 5.0f},   // behind the camera
        {At(30, -100, 0), 5.0f},  // beside the eye, depth 0
    };
    for (const SCase& c : cases)
    {
        // The start value 7 lies outside the expected range, so the check fails if ProjectSphere
        // returns without writing its outputs.
        CTaVector2 min(7, 7), max(7, 7);
        camera->ProjectSphere(c.centre, c.radius, min, max);
        EXPECT_EQ(min, CTaVector2(-1.0f, -1.0f)) << c.centre.x << " " << c.centre.y;
        EXPECT_EQ(max, CTaVector2(1.0f, 1.0f)) << c.centre.x << " " << c.centre.y;
    }
}

TEST_F(TaCameraTest, ProjectSphereBoundsTheProjectedSphere)
{
    // Points on the unit sphere, evenly spread (a Fibonacci lattice).
    std::vector<CTaVector3> directions;
    const int count = 20000;
    for (int i = 0; i < count; ++i)
    {
        // The half step places each sample in the middle of its slice of z: i = 0 gives 1 - 1 /
        // 20000 = 0.99995, so no sample sits on a pole.
        const float z = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / count;
        // Rounding could push 1 - z * z slightly below zero near the poles, and the square root
        // would then be NaN; the max prevents that.
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const float phi = static_cast<float>(i) * 2.39996323f;
        directions.push_back(CTaVector3(r * std::cos(phi), r * std::sin(phi), z));
    }
    int checked = 0;
    for (int trial = 0; trial < 60; ++trial)
    {
        // Every third trial is orthographic and every second one uses a near plane below 1. As 3
        // and 2 share no factor, both projection types meet both ranges of near.
        const int type = trial % 3 == 0 ? 0 : 1;
        const float zNear = trial % 2 == 0 ? Uniform(0.1f, 0.9f) : Uniform(2.0f, 20.0f);
        CTaCamera* camera = Make(("sphere_" + std::to_string(trial)).c_str(), type, RandomPoint(500.0f),
                                 RandomPoint(100.0f), zNear, 5000.0f, Uniform(0.4f, 1.4f));
        // Derives the zoom from the random distance. Since this also overwrites near and far, the
        // next two lines restore them; moving this call below them would lose the planes the trial
        // is meant to use.
        camera->SetTarget(camera->GetTarget());
        camera->SetZNear(zNear);
        camera->SetZFar(5000.0f);
        camera->SetViewport(Uniform(300.0f, 1900.0f), Uniform(300.0f, 1200.0f));
        camera->Update();
        const CTaVector3 eye = camera->GetRelativePosition();
        const CTaVector3 forward = (camera->GetTarget() - eye).getNormalized();
        // A sphere wholly in front of the near plane, within the view or not.
        const float depth = Uniform(zNear + 5.0f, 800.0f);
        // The upper limit keeps a sphere on the view axis at least 1 unit beyond the near plane.
        // As depth is at least zNear + 5, the limit is at least 4 and the range starting at 0.5 is
        // never empty.
        const float radius = Uniform(0.5f, std::min(200.0f, depth - zNear - 1.0f));
        const CTaVector3 centre = eye + forward * depth + RandomPoint(depth * 0.6f);
        const CTaVector3 v = centre.TransformPosition(camera->GetViewMatrix());
        // The random sideways offset can also bring the sphere closer. View space looks along -z,
        // so -v.z is the depth of the centre, and the trial counts only if the sphere's nearest
        // point lies beyond the near plane.
        if (!(-v.z - radius > zNear))
            continue;
        ++checked;
        // The bounds start inverted, so the first projected point replaces all four.
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (const CTaVector3& d : directions)
        {
            // The points go through the camera's own combined matrix into the -1 to 1 screen
            // range, giving a brute-force bound to compare with the direct computation of
            // ProjectSphere.
            const CTaVector3 p = (centre + d * radius).TransformPosition(camera->GetViewProjectionMatrix());
            lo[0] = std::min(lo[0], p.x);
            lo[1] = std::min(lo[1], p.y);
            hi[0] = std::max(hi[0], p.x);
            hi[1] = std::max(hi[1], p.y);
        }
        if (type != 0)
        {
            // The perspective rectangle starts as the screen and each side
            // is narrowed: a sphere off one side gives an empty range there.
            for (int a = 0; a < 2; ++a)
            {
                // For a sphere off the right side, say 1.3 to 1.6, this gives lo = 1.3 and hi = 1,
                // so lo > hi marks the empty range. The orthographic rectangle is not narrowed and
                // may lie outside -1 to 1.
                lo[a] = std::max(lo[a], -1.0f);
                hi[a] = std::min(hi[a], 1.0f);
            }
        }
        CTaVector2 min, max;
        camera->ProjectSphere(centre, radius, min, max);
        const float got[2][2] = {{min.x, max.x}, {min.y, max.y}};
        for (int a = 0; a < 2; ++a)
        {
            const std::string what = "trial " + std::to_string(trial) + " axis " + std::to_string(a);
            // Contains every sampled point, and lies close to their bounds.
            EXPECT_LE(got[a][0], lo[a] + 1e-4f) << what;
            // The samples lie on the sphere with gaps between them, so their bounds fall slightly
            // inside the true ones. Containment is therefore checked with 1e-4, while tightness
            // gets the looser 2e-3.
            EXPECT_GE(got[a][1], hi[a] - 1e-4f) << what;
            EXPECT_NEAR(got[a][0], lo[a], 2e-3f) << what;
            EXPECT_NEAR(got[a][1], hi[a], 2e-3f) << what;
        }
    }
    // Trials are skipped when the sphere meets the near plane; this keeps the test from passing
    // with hardly anything checked.
    EXPECT_GT(checked, 30);
}

TEST_F(TaCameraTest, MatchesGlm)
{
    for (int trial = 0; trial < 90; ++trial)
    {
        // Each type gets 30 of the 90 trials. Type 2 has no branch of its own below, so it is
        // expected to use the same perspective as type 1.
        const int type = trial % 3;
        const CTaVector3 position = RandomPoint(1000.0f);
        const CTaVector3 target = RandomPoint(300.0f);
        const float zNear = Uniform(0.5f, 10.0f);
        const float zFar = Uniform(500.0f, 5000.0f);
        const float fov = Uniform(0.3f, 1.5f);
        CTaCamera* camera =
            Make(("glm_" + std::to_string(trial)).c_str(), type, position, target, zNear, zFar, fov);
        camera->SetTarget(target); // zoom factor from the distance
        // SetTarget has just replaced both planes with values derived from the distance, so they
        // are set again to match the numbers handed to GLM.
        camera->SetZNear(zNear);
        camera->SetZFar(zFar);
        const float width = Uniform(200.0f, 2000.0f), height = Uniform(200.0f, 2000.0f);
        camera->SetViewport(width, height);
        // The offsets are added to position and target only when the view is built, so the
        // expected eye and target below add them by hand.
        camera->SetPositionOffset(RandomPoint(10.0f));
        camera->SetTargetOffset(RandomPoint(10.0f));
        camera->Update();
        const std::string what = "trial " + std::to_string(trial);

        const glm::vec3 eye = Glm(position + camera->GetPositionOffset());
        const glm::vec3 at = Glm(target + camera->GetTargetOffset());
        const glm::mat4 view = glm::lookAtRH(eye, at, glm::vec3(0.0f, 0.0f, 1.0f));
        // The 16 floats can be compared in storage order: rows of a row-vector matrix and columns
        // of GLM's column-vector matrix lie in memory the same way.
        ExpectMatrixNear(camera->GetViewMatrix(), glm::value_ptr(view), 1e-5f, what + " view");
        glm::mat4 projection;
        if (type == 0)
        {
            // These are half extents in world units: a width of 1000 pixels at zoom 0.5 covers 500
            // units, so w = 250.
            const float w = width * camera->GetZoomFactor() * 0.5f, h = height * camera->GetZoomFactor() * 0.5f;
            projection = glm::orthoRH_ZO(-w, w, -h, h, zNear, zFar);
        }
        else
        {
            // The ZO variants map depth to 0 to 1. GLM's NO variants map to -1 to 1 and would
            // differ in the depth elements.
            projection = glm::perspectiveRH_ZO(fov, width / height, zNear, zFar);
        }
        ExpectMatrixNear(camera->GetProjectionMatrix(), glm::value_ptr(projection), 1e-5f, what + " projection");

        // Picking rays against GLM's unprojection (window y upwards), done
        // in double on the same matrices so that the peer adds no rounding.
        const glm::dvec4 viewport(0.0, 0.0, width, height);
        const glm::dmat4 viewD(view), projectionD(projection);
        for (int i = 0; i < 4; ++i)
        {
            const CTaVector2 pixel(Uniform(0.0f, width), Uniform(0.0f, height));
            CTaRay3 ray;
            camera->ComputePickingRay(ray, pixel);
            // GLM counts window y from the bottom and the camera counts pixels from the top, hence
            // height - pixel.y. Window depth 0 gives a point on the near plane and depth 1 a point
            // on the far plane; their difference is the ray's direction.
            const glm::dvec3 a = glm::unProjectZO(glm::dvec3(pixel.x, height - pixel.y, 0.0), viewD, projectionD,
                                                  viewport);
            const glm::dvec3 b = glm::unProjectZO(glm::dvec3(pixel.x, height - pixel.y, 1.0), viewD, projectionD,
                                                  viewport);
            const glm::dvec3 direction = glm::normalize(b - a);
            // Float rounding grows with the size of the coordinates, so an origin 1000 units from
            // zero is allowed an error of 0.01, while the unit direction keeps the fixed 1e-5.
            const float scale = static_cast<float>(std::max(1.0, glm::length(a)));
            ExpectVectorNear(ray.GetOrigin(), CTaVector3(float(a.x), float(a.y), float(a.z)), 1e-5f * scale, what + " origin");
            ExpectVectorNear(ray.GetDirection(), CTaVector3(float(direction.x), float(direction.y), float(direction.z)), 1e-5f,
                             what + " direction");
        }
    }
}

TEST_F(TaCameraTest, PublishedMembers)
{
    CTaCamera* camera = Make("published", 1, At(0, -100, 0), At(0, 0, 0));
    const CTaArray<CTaReflectionInformation>& records = camera->GetReflectionInformationArray();
    // The qualified call skips the camera's override and counts the inherited records alone. The
    // camera's five follow them, so indices from base on stay right when the movable gains
    // records.
    const int base = camera->CTaMovable::GetReflectionInformationArray().GetCount();
    ASSERT_EQ(records.GetCount(), base + 5);
    // The order is part of what is checked: the writes below address records by offset, such as
    // base + 2 for "FOV". The "Frustum" entry is a title and carries no value.
    const char* names[] = {"Target", "Frustum", "FOV", "Near", "Far"};
    const CTaReflectionInformation::EType types[] = {
        CTaReflectionInformation::e_vector3, CTaReflectionInformation::e_title, CTaReflectionInformation::e_float,
        CTaReflectionInformation::e_float, CTaReflectionInformation::e_float};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(records[base + i].GetIdentifier(), Name(names[i])) << names[i];
        EXPECT_EQ(records[base + i].GetType(), types[i]) << names[i];
    }
    // Writing "Target" moves the target and recomputes angles and planes.
    records[base].SetValueVector3(camera, At(0, 0, -100));
    EXPECT_EQ(camera->GetTarget(), At(0, 0, -100));
    EXPECT_FLOAT_EQ(camera->GetZFar(), std::sqrt(2.0f) * 100.0f);
    // The camera is now above its target, so the angle is pi - acos(-0.7071) = 3.1416 - 2.3562 =
    // 0.7854.
    EXPECT_NEAR(camera->GetAngleX(), 3.1415927f - std::acos(-1.0f / std::sqrt(2.0f)), 1e-6);
    records[base + 2].SetValueFloat(camera, 0.5f);
    EXPECT_EQ(camera->GetFovY(), 0.5f);
    // Near and far are written after "Target", whose setter derives both planes and would
    // otherwise replace them.
    records[base + 3].SetValueFloat(camera, 4.0f);
    EXPECT_EQ(camera->GetZNear(), 4.0f);
    records[base + 4].SetValueFloat(camera, 400.0f);
    EXPECT_EQ(camera->GetZFar(), 400.0f);
}

TEST_F(TaCameraTest, FreeCamera)
{
    CTaCameraFree free(Global(), Name("free"));
    EXPECT_TRUE(free.IsFree());
    EXPECT_EQ(free.GetFreePosition(), At(0, 0, 0));
    EXPECT_EQ(free.GetFreeAngleX(), 0.0f);
    free.Rotate(CTaVector2(0.0f, 10.0f));
    // The turn about X is limited to ±1.4835299, about 85 degrees, just short of straight up or
    // down. The requested 10 is cut to the limit, and -30 from there ends at the opposite limit.
    EXPECT_EQ(free.GetFreeAngleX(), 1.4835299f);
    free.Rotate(CTaVector2(0.0f, -30.0f));
    EXPECT_EQ(free.GetFreeAngleX(), -1.4835299f);
    free.Rotate(CTaVector2(7.0f, 0.0f));
    // The turn about Z wraps instead of being limited: 7 - 6.2832 = 0.7168.
    EXPECT_NEAR(free.GetFreeAngleZ(), 7.0f - 6.2831855f, 1e-6f);
    free.Rotate(CTaVector2(-14.0f, 0.0f));
    // The wrap keeps the sign, as fmod does: 0.7168 - 14 = -13.2832 leaves -0.7168, not the
    // equivalent positive angle. Code reading this angle must accept negative values.
    EXPECT_NEAR(free.GetFreeAngleZ(), std::fmod(7.0f - 6.2831855f - 14.0f, 6.2831855f), 1e-5f);

    // Reset: above the point, unturned; Update looks along -Y from there.
    free.Reset(CTaVector2(10.0f, 20.0f));
    EXPECT_EQ(free.GetFreePosition(), At(10, 20, 400));
    free.Update();
    EXPECT_EQ(free.GetRelativePosition(), At(10, 20, 400));
    // The free camera has no target of its own to follow; Update places one 1000 units ahead of
    // the eye, and the far plane of 1000 matches that distance.
    ExpectVectorNear(free.GetTarget(), At(10, 20 - 1000, 400), 1e-3f, "target");
    EXPECT_EQ(free.GetUp(), At(0, 0, 1));
    EXPECT_FLOAT_EQ(free.GetZFar(), 1000.0f);
    ExpectMatrixNear(free.GetViewMatrix(), LookAt(At(10, 20, 400), At(10, -980, 400), At(0, 0, 1)).m, 1e-6f, "view");

    // Translate: along the right axis (+X here... the view looks along -Y,
    // so right is -X) and the backward axis (+Y).
    free.Translate(CTaVector2(5.0f, 3.0f));
    ExpectVectorNear(free.GetFreePosition(), At(10 - 5, 20 + 3, 400), 1e-5f, "moved");

    // A quarter turn about Z looks along +X... and the frustum follows.
    free.Rotate(CTaVector2(kPi / 2.0f, 0.0f));
    free.Update();
    const CTaVector3 forward = (free.GetTarget() - free.GetRelativePosition()).getNormalized();
    // The absolute value accepts a view along either +X or -X; the test requires the turn to end
    // on that axis, not a particular sense of rotation.
    EXPECT_NEAR(std::fabs(forward.x), 1.0f, 1e-5f);
    EXPECT_TRUE(free.ContainsSphere(free.GetRelativePosition() + forward * 100.0f, 1.0f));
    // Its sphere projection sees the sphere straight ahead at the centre.
    CTaVector2 min, max;
    free.ProjectSphere(free.GetRelativePosition() + forward * 100.0f, 5.0f, min, max);
    // A sphere on the view axis must project symmetrically about the centre, so the left and right
    // edges cancel.
    EXPECT_NEAR(min.x + max.x, 0.0f, 1e-4f);
    EXPECT_LT(max.x - min.x, 0.5f);
}

// --- the manager ----------------------------------------------------------------

TEST_F(TaCameraTest, AutoNamesCopiesAndPools)
{
    CTaCamera* first = Cameras()->CreateCameraAutoName(Global(), CTaCamera::EType(1), At(0, -100, 0), At(0, 0, 0),
                                                       1.0f, 1000.0f, 1.0f);
    CTaCamera* second = Cameras()->CreateCameraAutoName(Global(), CTaCamera::EType(0), At(0, -100, 0), At(0, 0, 0),
                                                        1.0f, 1000.0f, 1.0f);
    // The counter belongs to the pool: the second camera here gets 002, while the first one in the
    // pool "other" starts again at 001.
    EXPECT_EQ(NameOf(first), "camera_auto001");
    EXPECT_EQ(NameOf(second), "camera_auto002");
    EXPECT_EQ(NameOf(Cameras()->CreateCameraAutoName(Name("other"), CTaCamera::EType(1), At(0, 1, 0), At(0, 0, 0),
                                                     1.0f, 10.0f, 1.0f)),
              "camera_auto001");

    // A copy keeps every value, but takes the display window's size now.
    first->SetTarget(At(5, 5, 5));
    first->SetEditorCamera(true);
    first->LockFarNear();
    // The window shrinks after the original was created, so the copy's viewport shows whether it
    // was copied (1280 × 720) or read anew (640 × 480).
    Window()->SetWidth(640);
    Window()->SetHeight(480);
    CTaCamera* copy = Cameras()->CreateCamera(first, Name("copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Cameras()->FindObject(Global(), Name("copy")), copy);
    EXPECT_EQ(copy->GetTarget(), At(5, 5, 5));
    EXPECT_EQ(copy->GetRelativePosition(), first->GetRelativePosition());
    EXPECT_EQ(copy->GetZFar(), first->GetZFar());
    EXPECT_EQ(copy->GetZNear(), first->GetZNear());
    EXPECT_EQ(copy->GetAngleX(), first->GetAngleX());
    EXPECT_TRUE(copy->IsEditorCamera());
    EXPECT_TRUE(copy->IsFarNearLocked());
    EXPECT_EQ(copy->GetViewport(), CTaVector2(640.0f, 480.0f));
    // The target is a movable object inside the camera with a pick id of its own. A copy that
    // shared the object or the id would make picking one camera's target hit the other's.
    EXPECT_NE(copy->GetTargetAsMovable(), first->GetTargetAsMovable());
    EXPECT_NE(copy->GetTargetAsMovable()->GetPickId(), first->GetTargetAsMovable()->GetPickId());
    EXPECT_NE(copy->GetTargetAsMovable()->GetPickId(), copy->GetPickId());

    // Renaming goes through the manager's index.
    copy->RenameObject(Name("renamed"));
    // Both lookups matter: the new name must be found and the old entry must be gone, or the index
    // would still lead to the camera under its former name.
    EXPECT_EQ(Cameras()->FindObject(Global(), Name("renamed")), copy);
    EXPECT_EQ(Cameras()->FindObject(Global(), Name("copy")), nullptr);

    // Duplicate: a fresh "<name>_NNN" in the same pool.
    CTaObject* duplicate = second->Duplicate();
    ASSERT_NE(duplicate, nullptr);
    EXPECT_TRUE(Cameras()->ObjectAlreadyExists(duplicate));
    // The source was created as type 0 while a new camera defaults to 1, so a 0 here shows that
    // the values were copied.
    EXPECT_EQ(static_cast<CTaCamera*>(duplicate)->GetType().m_value, 0);
}

TEST_F(TaCameraTest, EditorAndParentedCamerasAreNotWritten)
{
    Make("plain", 1, At(0, -100, 0), At(0, 0, 0));
    // The editor flag alone keeps this camera out of the written list; it is otherwise identical
    // to "plain".
    Make("editor", 1, At(0, -100, 0), At(0, 0, 0))->SetEditorCamera(true);
    CTaCamera* parent = Make("parent", 1, At(0, -100, 0), At(0, 0, 0));
    CTaCamera* child = Make("child", 1, At(0, -100, 0), At(0, 0, 0));
    // A camera with a parent is skipped as well, while the parent itself, having none, is still
    // written.
    parent->AddChild(child, true);
    CNode list("object_list");
    ASSERT_TRUE(Cameras()->SerializeTo(Global(), &list));
    std::vector<std::string> written;
    for (int i = 0; i < list.GetChildCount(); ++i)
    {
        EXPECT_EQ(list.GetChild(i)->GetIdentifier(), Id()->camera);
        written.push_back(list.GetChild(i)->GetAttributeValueAsString(Id()->name).GetText());
    }
    EXPECT_EQ(written, (std::vector<std::string>{"plain", "parent"}));
    // An unknown pool is reported as failure, which sets it apart from a pool that has nothing to
    // write.
    EXPECT_FALSE(Cameras()->SerializeTo(Name("no_such_pool"), &list));

    // The attribute order after the movable's.
    CNode node("camera");
    ASSERT_TRUE(Cameras()->FindObject(Global(), Name("plain")) != nullptr);
    static_cast<CTaCamera*>(Cameras()->FindObject(Global(), Name("plain")))->SerializeTo(&node);
    std::vector<std::string> names = AttributeNames(node);
    const std::vector<std::string> tail = {"camera_type", "target_x",       "target_y",       "target_z",
                                           "znear",       "zfar",           "fovy",           "camera_angle_x",
                                           "camera_angle_z", "camera_editor"};
    // Guards the iterator arithmetic below: with fewer names than the tail, names.end() minus the
    // tail size would point before the start of the vector.
    ASSERT_GE(names.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(names.end() - static_cast<long>(tail.size()), names.end()), tail);
}

TEST_F(TaCameraTest, ReadingAListWithAParent)
{
    CTaCamera* parent = Make("holder", 1, At(100, 0, 0), At(0, 0, 0));
    CNode list("object_list");
    list.AddChild(NewNode("camera", {{"name", "a"}, {"position_x", "1"}}));
    // A node of another kind in the middle of the list is passed over without failing the read,
    // and the camera after it is still created.
    list.AddChild(NewNode("light", {{"name", "not_a_camera"}}));
    list.AddChild(NewNode("camera", {{"name", "b"}, {"position_x", "2"}}));
    // The parent lives in the global pool while the cameras are created in "level"; the parent
    // link may cross pools.
    ASSERT_TRUE(Cameras()->SerializeFrom(Name("level"), &list, parent));
    EXPECT_EQ(CountIn(Cameras(), Name("level")), 2);
    ASSERT_EQ(parent->GetChildCount(false), 2);
    EXPECT_EQ(NameOf(parent->GetChild(0)), "a");
    EXPECT_EQ(NameOf(parent->GetChild(1)), "b");
    // World kept: a stands at x = 1 in the world.
    EXPECT_NEAR(parent->GetChild(0)->GetWorldPosition().x, 1.0f, 1e-4f);
}

TEST_F(TaCameraTest, RoundTripThroughXmlAndSml)
{
    const CTaIdentifier pool("cameras");
    for (int i = 0; i < 40; ++i)
    {
        // Positions on a quarter grid, so that the text holds them exactly.
        auto grid = [this] { return static_cast<float>(static_cast<int>(m_random() % 4001) - 2000) * 0.25f; };
        // The coordinates run from -500 to 500 in steps of 0.25. Such quarters are exact both in
        // binary and in two decimals, so the comparisons after the round trip can demand equality.
        CTaCamera* camera = Cameras()->CreateCamera(pool, Name(("cam_" + std::to_string(i)).c_str()),
                                                    CTaCamera::EType(i % 3), At(grid(), grid(), grid()),
                                                    At(grid(), grid(), grid()), 0.5f, 3000.0f, 0.75f);
        // The planes vary with i, near from 1 to 4 and far from 1000 to 10750, so swapped or
        // default values would show up.
        camera->SetZNear(static_cast<float>(1 + i % 4));
        camera->SetZFar(static_cast<float>(1000 + 250 * i));
    }
    CTaScriptTree level;
    CTaScriptTreeNode* root = level.CreateRootNode(Name("level"));
    ASSERT_TRUE(Cameras()->SerializeTo(pool, root));
    ASSERT_EQ(root->GetChildCount(), 40);

    // The cameras are paired by index, so the order within the pool must survive as well. A
    // failing ASSERT in here leaves only this lambda; the rest of the test still runs.
    auto expectSame = [this](const CTaIdentifier& original, const CTaIdentifier& read) {
        const CTaArray<CTaManaged*>& a = Cameras()->FindPool(original)->GetObjects();
        ASSERT_NE(Cameras()->FindPool(read), nullptr);
        const CTaArray<CTaManaged*>& b = Cameras()->FindPool(read)->GetObjects();
        ASSERT_EQ(a.GetCount(), b.GetCount());
        for (int i = 0; i < a.GetCount(); ++i)
        {
            const CTaCamera* x = static_cast<const CTaCamera*>(a[i]);
            const CTaCamera* y = static_cast<const CTaCamera*>(b[i]);
            EXPECT_EQ(x->GetIdentifier(), y->GetIdentifier());
            EXPECT_EQ(x->GetType().m_value, y->GetType().m_value) << NameOf(x);
            EXPECT_EQ(x->GetRelativePosition(), y->GetRelativePosition()) << NameOf(x);
            EXPECT_EQ(x->GetTarget(), y->GetTarget()) << NameOf(x);
            EXPECT_EQ(x->GetZNear(), y->GetZNear()) << NameOf(x);
            EXPECT_EQ(x->GetZFar(), y->GetZFar()) << NameOf(x);
            EXPECT_EQ(x->GetFovY(), y->GetFovY()) << NameOf(x);
            // The angles are compared with a tolerance, since unlike the quarter-grid values they
            // have no short exact text.
            EXPECT_NEAR(x->GetAngleX(), y->GetAngleX(), 1e-6) << NameOf(x);
            EXPECT_NEAR(x->GetAngleZ(), y->GetAngleZ(), 1e-6) << NameOf(x);
        }
    };

    CTaScriptTreeSerializerXML xml;
    TTaString<char> text;
    ASSERT_TRUE(xml.Dump(level, text));
    CTaScriptTree parsed;
    ASSERT_TRUE(xml.Parse(parsed, text));
    ASSERT_TRUE(Cameras()->SerializeFrom(Name("from_xml"), parsed.GetRootNode(), nullptr));
    expectSame(pool, Name("from_xml"));
    CTaScriptTree again;
    ASSERT_TRUE(Cameras()->SerializeTo(Name("from_xml"), again.CreateRootNode(Name("level"))));
    TTaString<char> textAgain;
    ASSERT_TRUE(xml.Dump(again, textAgain));
    // Writing the cameras read back must give identical text, which also catches attributes that
    // expectSame does not compare.
    EXPECT_EQ(std::string(textAgain.GetText()), std::string(text.GetText()));

    CTaScriptTreeSerializerSML sml;
    CTaArray<unsigned char> image;
    ASSERT_TRUE(sml.SaveSmlToImage(level, false, image));
    CTaScriptTree fromSml;
    ASSERT_TRUE(sml.LoadSmlFromMemory(fromSml, image.GetData(), static_cast<unsigned int>(image.GetCount())));
    ASSERT_TRUE(Cameras()->SerializeFrom(Name("from_sml"), fromSml.GetRootNode(), nullptr));
    expectSame(pool, Name("from_sml"));
}

TEST_F(TaCameraTest, ReleasedCamerasLeaveTheManagerSlots)
{
    // A level's cameras in the slots; releasing the level's pool must leave
    // none behind for the next frame's Update.
    const CTaIdentifier level("level_pool");
    // Kept in a pool of its own so that Clear can release it together with game2d while "kept", in
    // the global pool, survives.
    CTaCamera* current = Cameras()->CreateCamera(level, Name("current"), CTaCamera::EType(1), At(0, -100, 0),
                                                 At(0, 0, 0), 1.0f, 100.0f, 1.0f);
    CTaCamera* game2d = Cameras()->CreateCamera(level, Name("game2d"), CTaCamera::EType(0), At(0, -100, 0),
                                                At(0, 0, 0), 1.0f, 100.0f, 1.0f);
    CTaCamera* kept = Make("kept", 1, At(0, -100, 0), At(0, 0, 0));
    Cameras()->SetCurrentCamera(current);
    // The same camera sits in two slots on purpose: releasing it must empty each slot that refers
    // to it, not just the first one found.
    Cameras()->SetGamePerspectiveCamera(current);
    Cameras()->SetGame2dCamera(game2d);
    Cameras()->Update(0.016f);
    // From here on the pointers current and game2d dangle and must not be used; the slots are
    // expected to read null instead.
    Cameras()->Clear(level);
    EXPECT_EQ(Cameras()->GetCurrentCamera(), nullptr);
    EXPECT_EQ(Cameras()->GetGamePerspectiveCamera(), nullptr);
    EXPECT_EQ(Cameras()->GetGame2dCamera(), nullptr);
    Cameras()->Update(0.016f); // no camera: nothing happens

    // One camera destroyed alone leaves only its own slots.
    Cameras()->SetCurrentCamera(kept);
    CTaCamera* other = Make("other", 1, At(0, -100, 0), At(0, 0, 0));
    Cameras()->SetGame2dCamera(other);
    CTaManaged* doomed = other;
    // Destroys the camera itself, so other is no longer valid after this line either.
    Cameras()->DestroyObject(doomed);
    EXPECT_EQ(Cameras()->GetCurrentCamera(), kept);
    EXPECT_EQ(Cameras()->GetGame2dCamera(), nullptr);
    // Clearing "global" as a level release does.
    Cameras()->Clear(Global());
    EXPECT_EQ(Cameras()->GetCurrentCamera(), nullptr);

    // The current camera is the one Update recomputes.
    CTaCamera* moving = Make("moving", 1, At(0, -100, 0), At(0, 0, 0));
    Cameras()->SetCurrentCamera(moving);
    moving->GetTargetAsMovable()->SetRelativePosition(At(0, 0, 50), true);
    // The copy is taken after the target was moved. The view still being the old one at this
    // point, the difference below can come only from the manager's Update.
    const CTaMatrix44 before = moving->GetViewMatrix();
    Cameras()->Update(0.016f);
    EXPECT_NE(moving->GetViewMatrix(), before);
}

TEST_F(TaCameraTest, DebugRenderUpdatesTheCamerasItWouldDraw)
{
    CTaCamera* apart = Make("apart", 1, At(0, -100, 0), At(0, 0, 0));
    CTaCamera* onTarget = Make("on_target", 1, At(0, 0, 0), At(0, 0, 0));
    CTaCamera* quiet = Make("quiet", 1, At(0, -100, 0), At(0, 0, 0));
    quiet->SetDebugDrawActive(false);
    // A far plane below near shows which cameras Update reached.
    for (CTaCamera* camera : {apart, onTarget, quiet})
        camera->SetZFar(0.0f);
    CTaArray<CTaObject*> selected;
    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(false);
    Cameras()->DebugRender(CTaMatrix44(1), selected, 10.0f);
    EXPECT_EQ(apart->GetZFar(), 0.0f);
    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(true);
    Cameras()->DebugRender(CTaMatrix44(1), selected, 10.0f);
    // Update raised far above near for the camera it reached only.
    EXPECT_EQ(apart->GetZFar(), 2.0f);
    EXPECT_EQ(onTarget->GetZFar(), 0.0f);
    EXPECT_EQ(quiet->GetZFar(), 0.0f);
}

// --- the manipulators -----------------------------------------------------------

TEST_F(TaCameraTest, ArcBallZoomDistance)
{
    CTaCameraManipulatorArcBall arcball;
    CTaCamera* camera = Make("zoom", 1, At(0, -300, 0), At(0, 0, 0), 5.0f, 800.0f);
    camera->SetTarget(At(0, 0, 0));
    arcball.SetCamera(camera);
    EXPECT_EQ(arcball.GetCamera(), camera);
    // Attaching a camera takes the zoom distance and the angles over from it, here the 300 units
    // between eye and target.
    EXPECT_FLOAT_EQ(arcball.GetZoomDistance(), 300.0f);
    EXPECT_DOUBLE_EQ(arcball.GetAngleX(), camera->GetAngleX());
    arcball.SetZoomDistance(5.0f);
    // Distances below 10 are raised to 10. The arc ball vector keeps its direction and takes on
    // that length, and the zoom factor becomes 10 × 0.001 = 0.01.
    EXPECT_EQ(arcball.GetZoomDistance(), 10.0f);
    EXPECT_EQ(arcball.GetArcballVector(), At(0, -10, 0));
    // Changing the zoom distance puts the planes back to 1 and 40000 instead of deriving them from
    // the distance as SetTarget does.
    EXPECT_EQ(camera->GetZNear(), 1.0f);
    EXPECT_EQ(camera->GetZFar(), 40000.0f);
    EXPECT_FLOAT_EQ(camera->GetZoomFactor(), 0.01f);
    arcball.SetZoomDistance(250.0f);
    EXPECT_EQ(arcball.GetZoomDistance(), 250.0f);

    // Turns are copied into the camera.
    arcball.SetAngleX(0.25);
    arcball.RotateX(0.5);
    arcball.RotateZ(-0.125);
    EXPECT_DOUBLE_EQ(arcball.GetAngleX(), 0.75);
    EXPECT_DOUBLE_EQ(camera->GetAngleX(), 0.75);
    EXPECT_DOUBLE_EQ(camera->GetAngleZ(), arcball.GetAngleZ());

    // LookAt moves the target and recomputes the camera.
    arcball.LookAt(At(0, 100, 0));
    EXPECT_EQ(camera->GetTarget(), At(0, 100, 0));
    // The camera still stands at y = -300, because the arc ball has not been updated since its
    // zoom changed. The far plane is therefore 300 + 100 = 400.
    EXPECT_FLOAT_EQ(camera->GetZFar(), 400.0f);
}

TEST_F(TaCameraTest, ArcBallGameView)
{
    CTaCameraManipulatorArcBall arcball;
    CTaCamera* camera = Make("game", 1, At(0, -300, 0), At(10, 20, 30));
    arcball.SetCamera(camera);
    arcball.SetViewGame();
    EXPECT_EQ(arcball.GetZoomDistance(), 1000.0f);
    // The preset places the eye 200 units along -Y even though the zoom distance is 1000. Only the
    // following Update moves it to the game view's fixed offset.
    EXPECT_EQ(camera->GetRelativePosition(), At(10, 20 - 200, 30));
    EXPECT_EQ(camera->GetType().m_value, CTaCamera::EType::e_type_3d_game);
    arcball.Update(0.016f);
    ExpectVectorNear(camera->GetRelativePosition(), At(10 - 746, 20 - 993, 30 + 1086), 1e-3f, "offset");
    EXPECT_EQ(arcball.GetAngleX(), 0.0);
    // The manipulator sets the view matrix itself, which locks it, so a later Update of the camera
    // does not replace it.
    EXPECT_TRUE(camera->IsViewMatrixLocked());
    ExpectMatrixNear(camera->GetViewMatrix(),
                     LookAt(At(10 - 746, 20 - 993, 30 + 1086), At(10, 20, 30), At(0, 0, 1)).m, 1e-6f, "view");
}

TEST_F(TaCameraTest, ArcBallUpdateWithoutTurnKeepsTheLookAtView)
{
    CTaCameraManipulatorArcBall arcball;
    CTaCamera* camera = Make("still", 1, At(0, -300, 0), At(40, 50, 60));
    arcball.SetCamera(camera);
    // The vector runs from the target to the eye: (40, 50, 60) + (0, -250, 0) gives the eye (40,
    // -200, 60) expected below.
    arcball.SetArcballVector(At(0, -250, 0));
    arcball.SetAngleX(0.0);
    arcball.SetAngleZ(0.0);
    arcball.Update(0.0f);
    const CTaMatrix44 expected = LookAt(At(40, -200, 60), At(40, 50, 60), At(0, 0, 1));
    ExpectMatrixNear(camera->GetViewMatrix(), expected.m, 1e-6f, "view");
    ExpectVectorNear(camera->GetRelativePosition(), At(40, -200, 60), 1e-3f, "eye");
    EXPECT_EQ(camera->GetTarget(), At(40, 50, 60));

    // Turned about X by pi/6: the eye rises on the circle about the target.
    arcball.SetAngleX(0.5235988);
    arcball.Update(0.0f);
    // For pi / 6 the eye stands at y = 50 - 216.5 = -166.5 and z = 60 + 125 = 185, still 250 units
    // from the target.
    ExpectVectorNear(camera->GetRelativePosition(),
                     At(40, 50 - 250 * std::cos(0.5235988f), 60 + 250 * std::sin(0.5235988f)), 1e-3f, "turned eye");
    const CTaVector3 toTarget = (camera->GetTarget() - camera->GetRelativePosition()).getNormalized();
    const CTaMatrix44& view = camera->GetViewMatrix();
    // Column 2 of the view points backward, so its negation is the direction of sight, which must
    // still go through the target after the turn.
    ExpectVectorNear(CTaVector3(-view(0, 2), -view(1, 2), -view(2, 2)), toTarget, 1e-5f, "still looks at the target");
}

TEST_F(TaCameraTest, ArcBallPansTheTarget)
{
    struct SCase
    {
        int type;
        double angleX;
        CTaVector3 move;
        CTaVector3 expected; // the target's displacement
    };
    // For pi / 6, s is 0.5 and c about 0.866. The turned view then has up (0, s, c) and backward
    // (0, -c, s), which are the displacements expected in the orthographic cases.
    const float s = std::sin(0.5235988f), c = std::cos(0.5235988f);
    // The game view looks from the global offset (-746, -993, 1086): its
    // right axis on the ground is (993, -746) made unit.
    const CTaVector3 gameRight = At(993, -746, 0) / std::sqrt(993.0f * 993.0f + 746.0f * 746.0f);
    const SCase cases[] = {
        // Perspective, no turn: right axis X; the up axis is vertical, so its
        // ground projection vanishes; dz raises the target.
        {1, 0.0, At(3, 0, 0), At(3, 0, 0)},
        {1, 0.0, At(0, 5, 0), At(0, 0, 0)},
        {1, 0.0, At(0, 0, 2), At(0, 0, 2)},
        {2, 0.0, At(-4, 0, 7), gameRight * -4.0f + At(0, 0, 7)},
        // Turned down: the up axis leans forward, flattened to +Y.
        {1, 0.5235988, At(0, 5, 0), At(0, 5, 0)},
        {1, 0.5235988, At(1, 2, 3), At(1, 2, 3)},
        // Orthographic: the view's own axes (up tilted, backward tilted).
        {0, 0.5235988, At(0, 1, 0), At(0, s, c)},
        {0, 0.5235988, At(0, 0, 1), At(0, -c, s)},
        {0, 0.0, At(2, 0, 0), At(2, 0, 0)},
        // A type outside the table drops the move.
        {5, 0.0, At(3, 3, 3), At(0, 0, 0)},
    };
    for (const SCase& k : cases)
    {
        CTaCamera camera(Global(), Name("pan"), false, CTaCamera::EType(k.type), At(0, -200, 0), At(10, 10, 10), 1.0f,
                         40000.0f, 0.7853982f);
        CTaCameraManipulatorArcBall arcball;
        arcball.SetCamera(&camera);
        arcball.SetArcballVector(At(0, -200, 0));
        arcball.SetAngleX(k.angleX);
        arcball.SetAngleZ(0.0);
        // The move is sent in two halves to show that moves add up until the next Update. Halves
        // of these small whole numbers are exact, so the sum can be compared for equality.
        arcball.NotifyMouseMove(k.move.x * 0.5f, k.move.y * 0.5f, k.move.z * 0.5f);
        arcball.NotifyMouseMove(k.move.x * 0.5f, k.move.y * 0.5f, k.move.z * 0.5f);
        EXPECT_EQ(arcball.GetPendingMove(), k.move);
        arcball.Update(0.0f);
        const std::string what = "type " + std::to_string(k.type) + " angle " + std::to_string(k.angleX) + " move " +
                                 std::to_string(k.move.x) + "," + std::to_string(k.move.y) + "," +
                                 std::to_string(k.move.z);
        ExpectVectorNear(camera.GetTarget() - At(10, 10, 10), k.expected, 1e-5f * 8.0f, what);
        // Update consumes the pending move even when the camera's type drops it, so nothing is
        // left over to be applied in a later frame.
        EXPECT_EQ(arcball.GetPendingMove(), At(0, 0, 0)) << what;
    }
}

TEST_F(TaCameraTest, ArcBallPresets)
{
    struct SCase
    {
        void (CTaCameraManipulatorArcBall::*preset)();
        const char* name;
        double angleX;
        double angleZ;
        int type;
        float zoom;
        float zoomDistance;
    };
    // The zoom factor is the zoom distance × 0.001, so 200 gives 0.2 and 1000 gives 1; the 2d
    // preset is the exception with zoom 1 at distance 200. The value 1.5707963705062866 is the
    // float pi / 2 widened to double, which the exact comparison below needs.
    const SCase cases[] = {
        {&CTaCameraManipulatorArcBall::SetViewTop, "top", 1.5707963705062866, 0.0, 0, 0.2f, 200.0f},
        {&CTaCameraManipulatorArcBall::SetViewLeft, "left", 0.0, 1.5707963705062866, 0, 0.2f, 200.0f},
        {&CTaCameraManipulatorArcBall::SetViewFront, "front", 0.0, 0.0, 0, 0.2f, 200.0f},
        {&CTaCameraManipulatorArcBall::SetViewGame, "game", 0.0, 0.0, 2, 1.0f, 1000.0f},
        {&CTaCameraManipulatorArcBall::SetViewPerspective, "perspective", 0.5235988, 0.0, 1, 0.2f, 200.0f},
        {&CTaCameraManipulatorArcBall::Set2d, "2d", 1.5707963705062866, 0.0, 0, 1.0f, 200.0f},
    };
    for (const SCase& c : cases)
    {
        // Planes, up vector and angles start at values that no preset produces, so each
        // expectation shows that the preset wrote the field.
        CTaCamera camera(Global(), Name("preset"), false, CTaCamera::EType(1), At(0, -500, 0), At(3, 4, 5), 7.0f,
                         70.0f, 0.7853982f);
        camera.SetUp(At(1, 0, 0));
        CTaCameraManipulatorArcBall arcball;
        arcball.SetCamera(&camera);
        arcball.SetAngleX(0.125);
        arcball.SetAngleZ(0.125);
        (arcball.*c.preset)();
        EXPECT_EQ(arcball.GetAngleX(), c.angleX) << c.name;
        EXPECT_EQ(arcball.GetAngleZ(), c.angleZ) << c.name;
        EXPECT_EQ(arcball.GetZoomDistance(), c.zoomDistance) << c.name;
        EXPECT_EQ(camera.GetType().m_value, c.type) << c.name;
        EXPECT_EQ(camera.GetZoomFactor(), c.zoom) << c.name;
        // The eye ends 200 units along -Y from the target for each preset, whatever its angles or
        // zoom distance; the turn is not yet applied to the position.
        EXPECT_EQ(camera.GetRelativePosition(), At(3, 4 - 200, 5)) << c.name;
        EXPECT_EQ(camera.GetZNear(), 1.0f) << c.name;
        EXPECT_EQ(camera.GetZFar(), 40000.0f) << c.name;
        EXPECT_EQ(camera.GetUp(), At(0, 0, 1)) << c.name;
    }
}

TEST_F(TaCameraTest, ArcBallResetAndPresetsWithoutACamera)
{
    CTaCameraManipulatorArcBall lonely;
    EXPECT_EQ(lonely.GetCamera(), nullptr);
    EXPECT_EQ(lonely.GetAngleX(), CTaCameraManipulatorArcBall::ms_defaultAngleX);
    EXPECT_EQ(lonely.GetArcballVector(), At(0, -200, 0));
    // Values no preset would choose, so a preset that acted without a camera would be noticed.
    lonely.SetArcballVector(At(1, 2, 3));
    lonely.NotifyMouseMove(1, 2, 3);
    void (CTaCameraManipulatorArcBall::*all[])() = {
        &CTaCameraManipulatorArcBall::SetViewTop,  &CTaCameraManipulatorArcBall::SetViewLeft,
        &CTaCameraManipulatorArcBall::SetViewFront, &CTaCameraManipulatorArcBall::SetViewGame,
        &CTaCameraManipulatorArcBall::SetViewPerspective, &CTaCameraManipulatorArcBall::Set2d,
        &CTaCameraManipulatorArcBall::Reset};
    // Without a camera each of these calls must return without touching the manipulator's own
    // state; even Reset leaves the vector and the pending move alone.
    for (auto preset : all)
        (lonely.*preset)();
    EXPECT_EQ(lonely.GetAngleX(), CTaCameraManipulatorArcBall::ms_defaultAngleX);
    EXPECT_EQ(lonely.GetAngleZ(), 0.0);
    EXPECT_EQ(lonely.GetArcballVector(), At(1, 2, 3));
    EXPECT_EQ(lonely.GetPendingMove(), At(1, 2, 3));

    // With a camera, Reset puts everything back.
    CTaCamera* camera = Make("reset", 0, At(50, 50, 50), At(9, 9, 9));
    lonely.SetCamera(camera);
    lonely.SetAngleZ(1.0);
    lonely.NotifyMouseMove(1, 1, 1);
    // With a camera attached, Reset clears the manipulator's state and also moves the camera:
    // target to the origin and eye to (0, -200, 0).
    lonely.Reset();
    EXPECT_EQ(lonely.GetAngleX(), 0.5235988);
    EXPECT_EQ(lonely.GetAngleZ(), 0.0);
    EXPECT_EQ(lonely.GetPendingMove(), At(0, 0, 0));
    EXPECT_EQ(lonely.GetArcballVector(), At(0, -200, 0));
    EXPECT_EQ(camera->GetTarget(), At(0, 0, 0));
    EXPECT_EQ(camera->GetRelativePosition(), At(0, -200, 0));

    // The free manipulator only remembers its camera.
    CTaCameraManipulatorFree free;
    EXPECT_EQ(free.GetCamera(), nullptr);
    free.SetCamera(camera);
    EXPECT_EQ(free.GetCamera(), camera);
    const CTaMatrix44 view = camera->GetViewMatrix();
    // None of these calls changes the camera, unlike the same calls on the arc ball. The view
    // saved before them must stay equal element by element.
    free.SetViewTop();
    free.Reset();
    free.Update(1.0f);
    EXPECT_EQ(camera->GetViewMatrix(), view);
    EXPECT_EQ(camera->GetRelativePosition(), At(0, -200, 0));
}
