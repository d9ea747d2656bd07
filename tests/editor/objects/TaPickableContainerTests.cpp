// The selection: members in handle-address order, selecting switching the
// editor to Move, group rotation and scaling about the centre or in place,
// and the clamp that only the in-place scaling applies.
#include <gtest/gtest.h>

#include "TaEditorObjectsTestSupport.h"

#include <cmath>
#include <memory>
#include <vector>

#include "../TaEditorTestSupport.h"
#include "core/TaId.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"
#include "objects/TaCamera.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPickableObject.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaEditorInterface.h"
#include "viewport/QTaRenderView.h"
#include "viewport/TaCreator.h"

using namespace ta_editor_test;

namespace
{

using P = CTaPickableObject;

// Checks how picked handles behave as a group: membership, the switch of the editor's modifier,
// moving, turning and scaling, and extraction by type. The fixture owns the spheres and their
// handles; tests put the handles into the global selection or a local container and read the
// results back from them. Pivot and modifier are global editor state that decides how the
// selection acts, so they are set before each test and restored afterwards. The selection holds
// plain pointers and has to be cleared before the handles die.
class Selection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_EditorInterface.SetPivot(ITaEditorInterface::e_pivot_object);
        // Under Move, adding an object changes no modifier; the test of that switch sets its own
        // starting values.
        g_EditorInterface.SetModifier(ITaEditorInterface::e_modifier_move);
    }
    // The fixture's members are destroyed after this, so the global selection drops its pointers
    // here while the handles are still alive.
    void TearDown() override
    {
        g_Selection.Clear(false);
        g_EditorInterface.SetPivot(ITaEditorInterface::e_pivot_object);
        g_EditorInterface.SetModifier(ITaEditorInterface::e_modifier_none);
    }
    // A dummy sphere at that position with its handle.
    P* Sphere(const CTaVector3& at, const CTaVector3& scale = CTaVector3(1, 1, 1))
    {
        // Every sphere gets the same name, so a look-up by name cannot tell them apart unless a
        // test renames one.
        m_spheres.push_back(std::make_unique<CTaDummySphere>(TAID::GetSingleton()->global, CTaIdentifier("s")));
        m_spheres.back()->SetRelativePosition(at, true);
        m_spheres.back()->SetRelativeScale(scale, true);
        // Position and scale were set relative to the parent; this brings the world matrix up to
        // date with them.
        m_spheres.back()->UpdateWorldTM(true);
        m_handles.push_back(std::make_unique<P>(P::e_type_dummy_sphere, m_spheres.back().get()));
        return m_handles.back().get();
    }
    // Declared before the handles, so it is destroyed after them and no handle outlives its
    // sphere. Index n here belongs to handle n.
    std::vector<std::unique_ptr<CTaDummySphere>> m_spheres;
    std::vector<std::unique_ptr<P>> m_handles;
};

void ExpectNear(const CTaVector3& expected, const CTaVector3& actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// The member's rotation is a half turn about z.
void ExpectHalfTurn(const P& handle)
{
    // Matrices are compared instead of angles, because different Euler angles can describe the
    // same rotation: pi and minus pi about z are the same half turn.
    const CTaMatrix44 turned = CTaMatrix44::makeRotation(handle.GetRotation(), CTaMatrix44::e_rotation_order_xzy);
    const CTaMatrix44 half = CTaMatrix44::makeRotationZ(3.14159265f);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(half.m[i], turned.m[i], 1e-5f) << i;
}

TEST_F(Selection, MembersFollowTheHandlesAddresses)
{
    // A vector stores its elements side by side, so their addresses rise with the index and the
    // expected order is known.
    std::vector<P> handles(3);
    CTaPickableContainer container;
    for (P* handle : {&handles[2], &handles[0], &handles[1]})
        container.AddObject(handle, false);
    // A handle that is already a member and a null one are both ignored, so the size stays at
    // three.
    container.AddObject(&handles[0], false);
    container.AddObject(static_cast<P*>(nullptr), false);
    ASSERT_EQ(3, container.GetPickedObjectListSize());
    // The handles were added as 2, 0, 1 but come back as 0, 1, 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(&handles[size_t(i)], container.GetPickedObject(i));
    EXPECT_EQ(nullptr, container.GetPickedObject(3));
    // With several members this gives the first one, so it does not tell whether only one is
    // selected; IsSingleObjectSelected does.
    EXPECT_EQ(&handles[0], container.GetSingleObject());
    EXPECT_FALSE(container.IsSingleObjectSelected());
    EXPECT_TRUE(container.IsMultiObjectSelected());
}

// Adds the same handle under different modifiers, with and without an active tool, and then
// toggles it. The render view is a global that the test installs and removes itself.
TEST_F(Selection, SelectingUnderSelectOrAddWithoutToolSwitchesToMove)
{
    RegisterEditorResources();
    QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
    QTaMainWindow::GetInstance();
    // A tool whose handlers do nothing; for this test it only matters that the view has one.
    struct SCreator : CTaCreator
    {
        void OnLButtonDown(const CTaVector2&, const CTaRay3&) override {}
        void OnLButtonUp(const CTaVector2&, const CTaRay3&) override {}
        void OnRButtonDown(const CTaVector2&, const CTaRay3&) override {}
        void OnRButtonUp(const CTaVector2&, const CTaRay3&) override {}
        void OnMouseMove(const CTaVector2&, const CTaRay3&) override {}
        void OnEscape() override {}
    } tool;
    const struct
    {
        ITaEditorInterface::EModifier modifier;
        bool tool;
        bool select;
        // The modifier expected afterwards. Select and Add give way to Move only if the object is
        // added as selected; an active tool keeps Add, and Rotate stays as it is.
        ITaEditorInterface::EModifier after;
    } rows[] = {
        {ITaEditorInterface::e_modifier_select, false, true, ITaEditorInterface::e_modifier_move},
        {ITaEditorInterface::e_modifier_select, false, false, ITaEditorInterface::e_modifier_select},
        {ITaEditorInterface::e_modifier_add, false, true, ITaEditorInterface::e_modifier_move},
        {ITaEditorInterface::e_modifier_add, true, true, ITaEditorInterface::e_modifier_add},
        {ITaEditorInterface::e_modifier_rotate, false, true, ITaEditorInterface::e_modifier_rotate},
    };
    // The global is overwritten below and set back to null, so no view may be installed
    // beforehand.
    ASSERT_EQ(nullptr, g_pRenderView);
    const CTaDisplayOptions options(true, true, true, true, true, true);
    std::unique_ptr<QTaRenderView> view(
        new QTaRenderView("Render View", nullptr, TTaString<char>(), TTaString<char>(), options));
    g_pRenderView = view.get();
    P* handle = Sphere(CTaVector3(0, 0, 0));
    for (const auto& row : rows)
    {
        SCOPED_TRACE(int(row.modifier) * 10 + row.tool);
        // The handle is still a member from the previous row and must leave, or adding it again
        // would be ignored as a duplicate.
        g_Selection.Clear(false);
        g_EditorInterface.SetModifier(row.modifier);
        g_pRenderView->SetCreator(row.tool ? &tool : nullptr);
        g_Selection.AddObject(handle, row.select);
        EXPECT_EQ(row.after, g_EditorInterface.GetModifier());
        // The first row leaves the sphere flagged as selected and the second expects it unflagged,
        // so the flag must not survive from row to row.
        EXPECT_EQ(row.select, m_spheres[0]->IsSelected());
    }
    // The view points at the local tool and the global at the view, so both links are cut before
    // the view is destroyed.
    g_pRenderView->SetCreator(nullptr);
    g_pRenderView = nullptr;
    view.reset();
    // Toggling a selected object deselects it and drops it.
    g_EditorInterface.SetModifier(ITaEditorInterface::e_modifier_move);
    g_Selection.Clear(false);
    g_Selection.ToggleObject(handle);
    EXPECT_TRUE(m_spheres[0]->IsSelected());
    EXPECT_TRUE(g_Selection.Contains(handle));
    // Listed for the second toggle only; it has to be taken out again below, because the fixture
    // destroys the handle.
    CTaEditorObjectManager::GetInstance()->AddObjectInList(handle);
    g_Selection.ToggleObject(handle);
    EXPECT_FALSE(m_spheres[0]->IsSelected());
    EXPECT_TRUE(g_Selection.IsEmpty());
    CTaEditorObjectManager::GetInstance()->RemoveFirstObjectInList(handle);
}

TEST_F(Selection, HalfTurnAboutTheCentreSwapsTwoObjects)
{
    const float pi = 3.14159265f;
    P* left = Sphere(CTaVector3(-10, 0, 0));
    P* right = Sphere(CTaVector3(10, 0, 0));
    // With this pivot and more than one member, the group turns about its common centre.
    g_EditorInterface.SetPivot(ITaEditorInterface::e_pivot_selection);
    g_Selection.AddObject(left, false);
    g_Selection.AddObject(right, false);
    // The centre is the mean of x = -10 and x = 10, so a half turn about it carries each sphere to
    // the other's place.
    ExpectNear(CTaVector3(0, 0, 0), g_Selection.GetPosition());
    g_Selection.Rotate(CTaEulerAngles(0, 0, pi));
    ExpectNear(CTaVector3(10, 0, 0), left->GetPosition());
    ExpectNear(CTaVector3(-10, 0, 0), right->GetPosition());
    for (P* handle : {left, right})
        ExpectHalfTurn(*handle);

    // One member, or pivot 0: each turns in place.
    for (bool single : {true, false})
    {
        SCOPED_TRACE(single);
        g_Selection.Clear(false);
        P* a = Sphere(CTaVector3(-10, 0, 0));
        P* b = Sphere(CTaVector3(10, 0, 0));
        g_Selection.AddObject(a, false);
        if (!single)
        {
            g_Selection.AddObject(b, false);
            g_EditorInterface.SetPivot(ITaEditorInterface::e_pivot_object);
        }
        g_Selection.Rotate(CTaEulerAngles(0, 0, pi));
        ExpectNear(CTaVector3(-10, 0, 0), a->GetPosition());
        ExpectNear(CTaVector3(10, 0, 0), b->GetPosition());
        ExpectHalfTurn(*a);
    }
}

TEST_F(Selection, InPlaceScalingStopsAtItsLimitsScalingAboutTheCentreDoesNot)
{
    P* one = Sphere(CTaVector3(0, 0, 0));
    // The pivot asks for the centre, but a lone member is still scaled in place, which is where
    // the limits apply.
    g_EditorInterface.SetPivot(ITaEditorInterface::e_pivot_selection);
    g_Selection.AddObject(one, false);
    // Each axis is limited separately: 1e7 stops at 1e6, 1e-7 is raised to 1e-6, and 1 stays as it
    // is.
    g_Selection.Scale(CTaVector3(1e7f, 1, 1e-7f));
    const CTaVector3 clamped = one->GetScale();
    EXPECT_FLOAT_EQ(1e6f, clamped.x);
    EXPECT_FLOAT_EQ(1.0f, clamped.y);
    EXPECT_FLOAT_EQ(1e-6f, clamped.z);

    g_Selection.Clear(false);
    P* a = Sphere(CTaVector3(0, 0, 0));
    // Starts with its x scale already at the upper limit, so any growth shows whether the limit is
    // applied.
    P* b = Sphere(CTaVector3(10, 0, 0), CTaVector3(1e6f, 1, 1));
    g_Selection.AddObject(a, false);
    g_Selection.AddObject(b, false);
    // The centre is at x = 5 and distances from it double: 5 + (0 - 5) * 2 = -5 and 5 + (10 - 5) *
    // 2 = 15.
    g_Selection.Scale(CTaVector3(2, 2, 2));
    ExpectNear(CTaVector3(-5, 0, 0), a->GetPosition());
    ExpectNear(CTaVector3(15, 0, 0), b->GetPosition());
    // 1e6 times 2 goes past the limit that held the single object.
    EXPECT_FLOAT_EQ(2e6f, b->GetScale().x);
    ExpectNear(CTaVector3(2, 2, 2), a->GetScale());
}

// Adding by reference looks up the manager's own handle for the object and stores that one, not
// the argument.
TEST_F(Selection, AnObjectTheManagerDoesNotListAddsNothing)
{
    P* listed = Sphere(CTaVector3(1, 0, 0));
    P* unlisted = Sphere(CTaVector3(2, 0, 0));
    // Without a name of its own, this sphere would share "s" with the listed one, and a match by
    // name could not be ruled out.
    m_spheres.back()->SetIdentifier(CTaIdentifier("stray"));
    CTaEditorObjectManager::GetInstance()->AddObjectInList(listed);
    g_Selection.AddObject(*unlisted, true);
    EXPECT_TRUE(g_Selection.IsEmpty());
    // The argument is a temporary copy that dies at the end of the statement; the selection must
    // hold the listed handle instead.
    g_Selection.AddObject(P(*listed), true);
    EXPECT_EQ(listed, g_Selection.GetSingleObject());
    // The group operations see only real members.
    g_Selection.Translate(CTaVector3(1, 0, 0));
    // The one member moved from x = 1 to x = 2, and the group's position follows it.
    ExpectNear(CTaVector3(2, 0, 0), g_Selection.GetPosition());
    CTaArray<CTaObject*> objects;
    g_Selection.GetAsObjectArray(objects);
    EXPECT_EQ(1, objects.GetCount());
    EXPECT_TRUE(g_Selection.Find(m_spheres[0].get()));
    EXPECT_FALSE(g_Selection.Find(m_spheres[1].get()));
    CTaEditorObjectManager::GetInstance()->RemoveFirstObjectInList(listed);
}

TEST_F(Selection, TypedExtractionAndGroupPositions)
{
    P* a = Sphere(CTaVector3(0, 0, 0));
    P* b = Sphere(CTaVector3(4, 0, 0));
    CTaCamera camera(GlobalPool(), CTaIdentifier("eye"), false);
    // Two handles for one camera, the first for the camera itself and the second for its target.
    P own(P::e_type_camera, &camera), target(P::e_type_camera_target, &camera);
    CTaPickableContainer container;
    for (P* handle : {a, b, &own, &target})
        container.AddObject(handle, false);
    CTaArray<CTaCamera*> cameras;
    container.GetAsCameraArray(cameras);
    // Extraction goes handle by handle and does not merge duplicates, so the camera appears twice,
    // once for each of its handles.
    ASSERT_EQ(2, cameras.GetCount());
    EXPECT_EQ(&camera, cameras[0]);
    EXPECT_EQ(&camera, cameras[1]);
    CTaArray<CTaDummySphere*> spheres;
    container.GetAsDummySphereArray(spheres);
    EXPECT_EQ(2, spheres.GetCount());
    CTaArray<CTaLight*> lights;
    container.GetAsLightArray(lights);
    EXPECT_EQ(0, lights.GetCount());
    CTaArray<CTaObject*> objects;
    container.GetAsObjectArray(objects);
    // Two spheres plus the camera counted twice.
    EXPECT_EQ(4, objects.GetCount());

    // The group moves by the difference to its mean; SetPosition puts every
    // member at the point.
    CTaPickableContainer pair;
    pair.AddObject(a, false);
    pair.AddObject(b, false);
    // The mean of x = 0 and x = 4 is (2, 0, 0), so both members move by (8, 1, 0) and keep their
    // distance of 4.
    pair.SetContainerPosition(CTaVector3(10, 1, 0));
    ExpectNear(CTaVector3(8, 1, 0), a->GetPosition());
    ExpectNear(CTaVector3(12, 1, 0), b->GetPosition());
    // Unlike the call above, this loses the spacing: both members end at the same point.
    pair.SetPosition(CTaVector3(3, 3, 3));
    ExpectNear(CTaVector3(3, 3, 3), a->GetPosition());
    ExpectNear(CTaVector3(3, 3, 3), b->GetPosition());
}

} // namespace
