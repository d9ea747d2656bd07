// The object actions: creation of every kind through the object manager
// (names, values, the saved slot, undo and redo of the same object),
// destruction with and without undo, the selection's destruction as one
// step, links with their scene rows, duplicates with their links and
// references, serialisation, and the camera list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../objects/TaEditorObjectsTestSupport.h"
#include "core/TaId.h"
#include "explorers/QTaExplorerManager.h"
#include "explorers/QTaItemExplorer.h"
#include "files/TaDataSetData.h"
#include "files/TaDataSetInstance.h"
#include "files/TaScriptTreeNode.h"
#include "objects/TaBillboardManager.h"
#include "objects/TaCameraManager.h"
#include "objects/TaCameraManipulator.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPrefabManager.h"
#include "particles/TaParticleSystemInstanceManager.h"
#include "physics/TaNavigationMesh.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaEditorInterface.h"
#include "undo/TaEditorActionChangeObjectName.h"
#include "undo/TaEditorActionCreate.h"
#include "undo/TaEditorActionDataSet.h"
#include "undo/TaEditorActionDestroy.h"
#include "undo/TaEditorActionLink.h"
#include "undo/TaEditorActionManager.h"
#include "undo/TaEditorActionSetProperty.h"
#include "viewport/QTaCameraList.h"
#include "viewport/TaGameEditorRenderer.h"

using namespace ta_editor_test;

namespace
{

using P = CTaPickableObject;

CTaEditorObjectManager* Objects() { return CTaEditorObjectManager::GetInstance(); }
CTaEditorActionManager* Actions() { return CTaEditorActionManager::GetInstance(); }
QTaExplorerManager* Explorers() { return QTaExplorerManager::GetInstance(); }

// The name as text, in the form that the explorers' map and the object list are searched with.
std::string NameOf(const CTaObject* object) { return object->GetIdentifier().DebugString().GetText(); }

CTaLayer* DefaultLayer() { return CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default); }

// The text of the parent of an object's scene row; "" at the root, "-" without a row.
std::string SceneParent(const CTaObject* object)
{
    // Index 1 picks the scene explorer both in the rows found for the name and in the root item
    // compared below; the two have to stay in step. Fewer than two rows means that the object has
    // no scene row.
    CTaArray<QTaItemExplorer*> rows;
    if (!Explorers()->FindItemInMap(object->GetIdentifier().DebugString(), rows) || rows.GetCount() < 2)
        return "-";
    QStandardItem* parent = rows[1]->parent();
    if (!parent || parent == Explorers()->GetRootItem(1))
        return "";
    return parent->text().toStdString();
}

// Destroys whatever is selected. The explorer rows and names are passed empty, so the objects come
// from the selection alone.
void DestroySelected()
{
    const CTaArray<QTaItemExplorer*> rows;
    const CTaArray<TTaString<char>> names;
    g_Selection.DestroySelection(rows, names, rows, names);
}

// Finds the manager through the object's own manager identifier and asks it whether the object is
// registered. The object is read to do so, which means the pointer must still be alive: an object
// held by an undone creation qualifies, one destroyed without undo does not and has to be looked
// up by name.
bool InEngine(CTaObject* object)
{
    CTaPooledObjectManager* manager =
        CTaPooledObjectManagerManager::GetInstance()->FindManager(object->GetManagerIdentifier());
    return manager && manager->ObjectAlreadyExists(object);
}

// Initialises one manager singleton; Stop is its counterpart, and SetUp and TearDown use the two
// in pairs.
template <class M>
void Start()
{
    M::GetInstance()->Initialize();
}

template <class M>
void Stop()
{
    M::GetInstance()->Release();
}

// Gives each test an empty level with running managers, an empty undo stack and an empty saved
// slot. The managers are singletons, so whatever a test leaves in them would reach the next one
// unless it is cleared here.
class ObjectActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterEditorResources();
        QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
        QTaMainWindow::GetInstance()->SetIsLoadingLevel(false);
        StartSphereLevel();
        // TearDown releases these sixteen managers in exactly the reverse order. A manager added
        // here needs its Stop at the mirrored place there.
        Start<CTaBillboardManager>();
        Start<CTaCameraManager>();
        Start<CTaCollisionSegmentManager>();
        Start<CTaCollisionShapeManager>();
        Start<CTaPathManager>();
        Start<CTaDummyAABB2Manager>();
        Start<CTaDummyAABB3Manager>();
        Start<CTaDummyCircleManager>();
        Start<CTaEntity2Manager>();
        Start<CTaEntity3Manager>();
        Start<CTaLightManager>();
        Start<CTaParticleSystemInstanceManager>();
        Start<CTaPrefabManager>();
        Start<CTaRulerManager>();
        Start<CTaTextZoneManager>();
        Start<CTaNavigationMeshManager>();
        // The object list, the kind map, the explorers and the undo stack are emptied before the
        // test begins. Tests rely on this: automatic names start at 001 and the first recorded
        // random level is an empty one.
        Objects()->RemoveAllObjectInList();
        Objects()->ClearKindMap();
        Explorers()->ReinitializeExplorers();
        Actions()->ResetStackAction();
        // Empties the saved slot too, so that a test reading GetSavedAction gets the action of its
        // own creation.
        Actions()->SaveAction(nullptr);
        g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_level);
    }
    void TearDown() override
    {
        // The selection goes first, while the handles it refers to are still in the object list.
        g_Selection.Clear(true);
        // An action still waiting in the slot was not pushed, so emptying the stack below would
        // not reach it.
        Actions()->SaveAction(nullptr);
        // Actions free what they hold out of the scene before the managers go.
        Actions()->ResetStackAction();
        Explorers()->ReinitializeExplorers();
        Objects()->RemoveAllObjectInList();
        Objects()->ClearKindMap();
        Stop<CTaNavigationMeshManager>();
        Stop<CTaTextZoneManager>();
        Stop<CTaRulerManager>();
        Stop<CTaPrefabManager>();
        Stop<CTaParticleSystemInstanceManager>();
        Stop<CTaLightManager>();
        Stop<CTaEntity3Manager>();
        Stop<CTaEntity2Manager>();
        Stop<CTaDummyCircleManager>();
        Stop<CTaDummyAABB3Manager>();
        Stop<CTaDummyAABB2Manager>();
        Stop<CTaPathManager>();
        Stop<CTaCollisionShapeManager>();
        Stop<CTaCollisionSegmentManager>();
        Stop<CTaCameraManager>();
        Stop<CTaBillboardManager>();
        EndSphereLevel();
        g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_none);
    }
    // Created as the tools do it: made, then the saved action recorded.
    template <class T>
    T* Recorded(T* object)
    {
        // The creation call is the argument of Recorded, so it has run by now and its action sits
        // in the saved slot. The object exists already, hence the push without Do. Nothing that
        // saves another action may come between the creation and this call.
        Actions()->PushWithoutDo(Actions()->GetSavedAction());
        return object;
    }
    // Makes a sphere in the default layer and records its creation, which adds one undo step.
    // Tests that compare undo counts therefore read the count after their spheres are made.
    CTaDummySphere* Sphere(const CTaVector3& at = CTaVector3(0, 0, 0))
    {
        return Recorded(Objects()->CreateDummySphere(true, DefaultLayer(), at, CTaEulerAngles(0, 0, 0),
                                                     CTaVector3(1, 1, 1)));
    }
    // Gives null once the object is out of the object list, for example after its creation was
    // undone. Where the result is dereferenced, the object has to be listed at that moment.
    P* Handle(CTaObject* object) { return Objects()->GetPickableFromObject(object); }
};

// --- creation ------------------------------------------------------------------------------

TEST_F(ObjectActions, EveryCreationIsNamedPerformedSavedAndUndoable)
{
    // These values are shared by the rows below, whose lambdas capture them by reference and are
    // called before the test returns.
    const CTaVector3 at(1, 2, 3);
    const CTaEulerAngles still(0, 0, 0);
    const CTaVector3 one(1, 1, 1);
    const CTaRGBA<float> white(1, 1, 1, 1);
    const struct
    {
        // The name expected from the creation in the same row. The rows run in one level and each
        // uses a different prefix, so each series starts at 001. Where a resource is named it
        // becomes part of the prefix: "ui" and "star" give "sprite_ui_star_001", "fire" gives
        // "ps_fire_001".
        const char* name;
        std::function<CTaObject*()> make;
    } rows[] = {
        {"billboard_auto_001",
         [&] {
             return Objects()->CreateBillboard(DefaultLayer(), at, CTaBillboard::EBillboardType(), nullptr, nullptr,
                                               nullptr, CTaVector2(1, 1), EBlendFunction(),
                                               CTaBillboard::EBillboardFacing(), false, white);
         }},
        {"camera_auto_001", [&] { return Objects()->CreateCamera(); }},
        {"collision_segment_auto_001",
         [&] { return Objects()->CreateCollisionSegment(CTaVector2(0, 0), CTaVector2(4, 0), 1.0f); }},
        {"collision_shape_auto_001", [&] { return Objects()->CreateCollisionShape(); }},
        {"path_auto_001", [&] { return Objects()->CreatePath(); }},
        {"dummy_aabb2_auto_001", [&] { return Objects()->CreateDummyAABB2(true, DefaultLayer(), at, still, one); }},
        {"dummy_aabb3_auto_001", [&] { return Objects()->CreateDummyAABB3(true, DefaultLayer(), at, still, one); }},
        {"dummy_circle_auto_001", [&] { return Objects()->CreateDummyCircle(true, DefaultLayer(), at, still, one); }},
        {"dummy_sphere_auto_001", [&] { return Objects()->CreateDummySphere(true, DefaultLayer(), at, still, one); }},
        {"sprite_ui_star_001",
         [&] {
             return Objects()->CreateSprite(true, CTaEntity2::EPivot(), at, still, one, EBlendFunction(), white,
                                            CTaIdentifier("ui"), "star");
         }},
        {"entity_001",
         [&] { return Objects()->CreateEntity3(true, DefaultLayer(), at, still, one, static_cast<CTaMesh*>(nullptr)); }},
        {"light_auto_001", [&] { return Objects()->CreateLight(true, DefaultLayer(), at); }},
        {"ps_fire_001",
         [&] { return Objects()->CreateParticleSystemInstance(DefaultLayer(), CTaIdentifier("fire"), at, still, one); }},
        {"prefab_house_001", [&] { return Objects()->CreatePrefab(DefaultLayer(), CTaIdentifier("house"), at); }},
        {"ruler_auto_001",
         [&] { return Objects()->CreateRuler(DefaultLayer(), CTaRuler::EAxis(), at, true); }},
        {"text_zone_auto_001",
         [&] {
             return Objects()->CreateTextZone(DefaultLayer(), at, still, one, CTaAABB2(CTaVector2(0, 0), CTaVector2(1, 1)),
                                              CTaTextZone::EAlign(), false, CTaIdentifier("none"), white);
         }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The creation both performs the work and leaves its action in the saved slot; nothing is
        // on the undo stack for this object until the push below.
        CTaObject* object = row.make();
        ASSERT_NE(nullptr, object);
        // Identifier texts are kept as registered, case folded.
        EXPECT_STRCASEEQ(row.name, NameOf(object).c_str());
        // The cast gives null if the slot is empty or holds another kind of action, which the
        // following check turns into a clear failure.
        auto* action = dynamic_cast<CTaEditorActionCreate*>(Actions()->GetSavedAction());
        ASSERT_NE(nullptr, action);
        EXPECT_EQ(object, action->GetCreatedObject());
        EXPECT_TRUE(action->IsDone());
        EXPECT_TRUE(InEngine(object));
        EXPECT_NE(nullptr, Handle(object));
        // Recorded as already done, so the next Undo removes this object and not the one of the
        // previous row.
        Actions()->PushWithoutDo(action);
        Actions()->Undo();
        // The object is still readable after the undo, because the creation action keeps it while
        // it is out of the scene.
        EXPECT_FALSE(InEngine(object));
        EXPECT_EQ(nullptr, Handle(object));
        EXPECT_FALSE(Explorers()->ItemInMapExists(object->GetIdentifier().DebugString()));
        Actions()->Redo();
        EXPECT_TRUE(InEngine(object));
        // Redo must bring back the very same object, not a new one with equal values: other
        // actions and references may hold its address.
        EXPECT_EQ(object, action->GetCreatedObject());
        EXPECT_NE(nullptr, Handle(object));
    }
}

// Checks the values that creations fill in themselves, and what the light action's accessor
// returns while the creation is undone.
TEST_F(ObjectActions, CreationValuesOfCameraLightTextAndAccessorsWhileUndone)
{
    CTaCamera* camera = Recorded(Objects()->CreateCamera());
    EXPECT_EQ(CTaCamera::EType::e_type_3d_perspective, int(camera->GetType()));
    EXPECT_EQ(CTaVector3(0, -100, 0), camera->GetRelativePosition());
    EXPECT_EQ(1.0f, camera->GetZNear());
    EXPECT_EQ(40000.0f, camera->GetZFar());
    // A quarter of pi, 45 degrees in radians, compared with the small tolerance of EXPECT_FLOAT_EQ
    // rather than exactly.
    EXPECT_FLOAT_EQ(0.7853982f, camera->GetFovY());

    // Recorded is not used here because the test needs the action as well as the light.
    CTaLight* light = Objects()->CreateLight(true, DefaultLayer(), CTaVector3(0, 0, 0));
    auto* lightAction = static_cast<CTaEditorActionLightCreate*>(Actions()->GetSavedAction());
    Actions()->PushWithoutDo(lightAction);
    EXPECT_EQ(CTaRGBA<float>(1, 1, 1, 1), light->GetColor());
    EXPECT_EQ(1.0f, light->GetMultiplier());
    EXPECT_EQ(1.0f, light->GetAttenuationNear());
    EXPECT_EQ(1.0f, light->GetAttenuationFar());
    EXPECT_EQ(light, lightAction->GetLight());
    Actions()->Undo();
    // While the creation is undone the accessor answers null, although the light itself is kept:
    // the redo below makes it return the same address again.
    EXPECT_EQ(nullptr, lightAction->GetLight());
    Actions()->Redo();
    EXPECT_EQ(light, lightAction->GetLight());

    CTaTextZone* text = Recorded(Objects()->CreateTextZone(DefaultLayer(), CTaVector3(0, 0, 0), CTaEulerAngles(0, 0, 0),
                                                           CTaVector3(1, 1, 1),
                                                           CTaAABB2(CTaVector2(0, 0), CTaVector2(1, 1)),
                                                           CTaTextZone::EAlign(), false, CTaIdentifier("none"),
                                                           CTaRGBA<float>(1, 1, 1, 1)));
    // No text is passed to the creation, so this one comes from the creation itself.
    EXPECT_TRUE(text->GetText() == TTaString<wchar_t>(L"default text"));
}

// A camera is entered in the kind map twice, once for itself and once for its target, and both
// entries have to follow undo and redo.
TEST_F(ObjectActions, ACameraKeepsTwoKindEntriesUntilUndoneAndAParticleSystemStarts)
{
    CTaCamera* camera = Recorded(Objects()->CreateCamera());
    P::EType kind = P::e_type_none;
    EXPECT_TRUE(Objects()->FindKind(camera, kind));
    // The target is not an object of its own, so its entry is keyed by the camera's address plus
    // one byte. That address lies inside the camera, where no other separately allocated object
    // can begin, so the two keys cannot collide.
    EXPECT_TRUE(Objects()->FindKind(reinterpret_cast<char*>(camera) + 1, kind));
    EXPECT_EQ(P::e_type_camera_target, kind);
    Actions()->Undo();
    // Both entries must go. The map is keyed by address, so one left behind would answer for
    // whatever is later placed there.
    EXPECT_FALSE(Objects()->FindKind(camera, kind));
    EXPECT_FALSE(Objects()->FindKind(reinterpret_cast<char*>(camera) + 1, kind));
    Actions()->Redo();
    EXPECT_TRUE(Objects()->FindKind(reinterpret_cast<char*>(camera) + 1, kind));

    // A particle system has to be running right after its creation, and again after a redo,
    // without a separate call to start it.
    CTaParticleSystemInstance* fire = Recorded(Objects()->CreateParticleSystemInstance(
        DefaultLayer(), CTaIdentifier("fire"), CTaVector3(0, 0, 0), CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1)));
    EXPECT_TRUE(fire->IsStarted());
    // Undone, its handle and rows are gone; redone, it runs again.
    Actions()->Undo();
    // Looked up by name this time, which checks the object list itself instead of the search by
    // object.
    EXPECT_EQ(nullptr, Objects()->GetObjectInList(fire->GetIdentifier().DebugString()));
    Actions()->Redo();
    EXPECT_TRUE(fire->IsStarted());
    EXPECT_NE(nullptr, Handle(fire));
}

// --- names ---------------------------------------------------------------------------------

TEST_F(ObjectActions, AutomaticNamesTakeTheLowestFreeNumber)
{
    // Each call makes a billboard with the same values, so the number in its name is what tells
    // them apart.
    auto billboard = [&] {
        return Recorded(Objects()->CreateBillboard(DefaultLayer(), CTaVector3(0, 0, 0), CTaBillboard::EBillboardType(),
                                                   nullptr, nullptr, nullptr, CTaVector2(1, 1), EBlendFunction(),
                                                   CTaBillboard::EBillboardFacing(), false, CTaRGBA<float>(1, 1, 1, 1)));
    };
    CTaBillboard* first = billboard();
    CTaBillboard* second = billboard();
    EXPECT_EQ("billboard_auto_001", NameOf(first));
    EXPECT_EQ("billboard_auto_002", NameOf(second));
    // Destroyed without undo, the first billboard gives up its name. With 002 still in use, the
    // next creation gets 001 and not 003.
    Objects()->DestroyBillboard(first, false);
    EXPECT_EQ("billboard_auto_001", NameOf(billboard()));

    CTaPath* path = Recorded(Objects()->CreatePath());
    // No path is passed: the points join the path made just before. Their names are the path's
    // name and an index from 0, unlike the object numbers, which start at 001.
    CTaPathPoint* p0 = Objects()->CreatePathPoint(CTaVector2(0, 0));
    CTaPathPoint* p1 = Objects()->CreatePathPoint(CTaVector2(1, 0));
    ASSERT_NE(nullptr, p0);
    ASSERT_NE(nullptr, p1);
    EXPECT_EQ("path_auto_001.0", NameOf(p0));
    EXPECT_EQ("path_auto_001.1", NameOf(p1));
    EXPECT_EQ(2, path->GetPointCount());
    EXPECT_NE(nullptr, Handle(p1));
}

// --- destruction ---------------------------------------------------------------------------

TEST_F(ObjectActions, DestroyWithUndoKeepsTheObjectWithoutFreesIt)
{
    // The first half destroys with undo, where the same object must come back; the second half
    // destroys without undo, where nothing of it may remain.
    CTaDummySphere* kept = Sphere();
    // Read after the sphere is made, since its creation is a step of its own.
    const int undo = Actions()->GetUndoCount();
    Objects()->DestroyDummySphere(kept, true);
    EXPECT_EQ(undo + 1, Actions()->GetUndoCount());
    EXPECT_FALSE(InEngine(kept));
    EXPECT_EQ(nullptr, Handle(kept));
    Actions()->Undo();
    EXPECT_TRUE(InEngine(kept));
    EXPECT_NE(nullptr, Handle(kept));

    CTaDummySphere* gone = Sphere();
    // The name is copied out now because the object is freed two lines further down. From then on
    // the test may look it up by name but must not read through the pointer, which rules out
    // InEngine.
    const std::string name = NameOf(gone);
    const int before = Actions()->GetUndoCount();
    Objects()->DestroyDummySphere(gone, false);
    // A destruction without undo leaves the number of steps unchanged.
    EXPECT_EQ(before, Actions()->GetUndoCount());
    EXPECT_EQ(nullptr, CTaDummySphereManager::GetInstance()->FindObject(GlobalPool(), CTaIdentifier(name.c_str())));
    EXPECT_EQ(nullptr, Objects()->GetObjectInList(name.c_str()));
}

// Three objects destroyed through the selection must cost the user one undo, not three.
TEST_F(ObjectActions, DestroyingThreeSelectedObjectsIsOneStep)
{
    CTaDummySphere* spheres[] = {Sphere(), Sphere(), Sphere()};
    for (CTaDummySphere* sphere : spheres)
        g_Selection.AddObject(Handle(sphere), true);
    // Taken after the three creations, so the difference checked below comes from the destruction
    // alone.
    const int undo = Actions()->GetUndoCount();
    DestroySelected();
    EXPECT_TRUE(g_Selection.IsEmpty());
    ASSERT_EQ(undo + 1, Actions()->GetUndoCount());
    auto* group = dynamic_cast<CTaEditorActionDestroyObjectList*>(Actions()->GetLastAction());
    ASSERT_NE(nullptr, group);
    // The single step on the stack is a group, and it has to report three destructions as carried
    // out.
    EXPECT_EQ(3, group->GetDoneCount());
    for (CTaDummySphere* sphere : spheres)
        EXPECT_FALSE(InEngine(sphere));
    // One Undo brings back all three spheres with their handles, and one Redo removes them again.
    Actions()->Undo();
    for (CTaDummySphere* sphere : spheres)
    {
        EXPECT_TRUE(InEngine(sphere));
        EXPECT_NE(nullptr, Handle(sphere));
    }
    Actions()->Redo();
    for (CTaDummySphere* sphere : spheres)
        EXPECT_FALSE(InEngine(sphere));
}

// Covers a group that is put together after its parts were carried out: it is not run on being
// pushed, but has to work from its first undo on.
TEST_F(ObjectActions, AGroupRecordedWithoutDoIsRedoneAfterItsUndo)
{
    CTaDummySphere* spheres[] = {Sphere(), Sphere()};
    for (CTaDummySphere* sphere : spheres)
        Objects()->DestroyDummySphere(sphere, true);
    const CTaArray<QTaItemExplorer*> rows;
    const CTaArray<TTaString<char>> names;
    // Each destruction above recorded its own step. The 2 tells the group to cover those two,
    // which is why a single Undo below brings back both spheres.
    Actions()->PushWithoutDo(new CTaEditorActionDestroyObjectList(2, rows, names, rows, names));
    // The second round shows that a redo leaves the group as ready for the next undo as it was
    // after being recorded.
    for (int round = 0; round < 2; ++round)
    {
        Actions()->Undo();
        for (CTaDummySphere* sphere : spheres)
            EXPECT_TRUE(InEngine(sphere)) << round;
        Actions()->Redo();
        for (CTaDummySphere* sphere : spheres)
            EXPECT_FALSE(InEngine(sphere)) << round;
    }
}

TEST_F(ObjectActions, DestroySelectionTakesOwnersAlongAsTheirPointsRequire)
{
    // A parent and its selected child: the parent only (the child goes with it).
    CTaDummySphere* parent = Sphere();
    CTaDummySphere* child = Sphere();
    // Linked directly on the object, not through an action, so the link is not a step of its own
    // on the undo stack.
    child->Link(parent, true);
    g_Selection.AddObject(Handle(parent), true);
    g_Selection.AddObject(Handle(child), true);
    DestroySelected();
    auto* group = dynamic_cast<CTaEditorActionDestroyObjectList*>(Actions()->GetLastAction());
    ASSERT_NE(nullptr, group);
    // Two objects were selected but the group holds one, since the child leaves with its parent.
    // Listing the child as well would destroy it twice.
    EXPECT_EQ(1, group->GetCount());
    EXPECT_FALSE(InEngine(parent));
    Actions()->Undo();
    EXPECT_TRUE(InEngine(parent));
    // The link must survive the round trip, not just the two objects.
    EXPECT_EQ(parent, child->GetParent());

    // Shapes and paths: (points, points selected, owner destroyed whole).
    const struct
    {
        bool shape;
        int points;
        int selected;
        // The outcome depends on how many points would be left. A shape keeps going with 4 - 1 = 3
        // points but is destroyed whole with 5 - 3 = 2; a path is destroyed whole with 3 - 2 = 1
        // and stays with 4 - 1 = 3.
        bool whole;
    } rows[] = {
        {true, 4, 1, false},
        {true, 5, 3, true},
        {false, 3, 2, true},
        {false, 4, 1, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.shape ? "shape " : "path ") + std::to_string(row.points) + "/" +
                     std::to_string(row.selected));
        // Shapes and paths share this base, so the checks on the owner serve both; the point count
        // needs the cast back to the real type.
        CTaMovable* owner = nullptr;
        std::vector<CTaObject*> points;
        if (row.shape)
        {
            CTaCollisionShape* shape = Recorded(Objects()->CreateCollisionShape());
            // Remainder and integer division lay the points out two to a row: five points become
            // (0,0), (1,0), (0,1), (1,1) and (0,2), all different.
            for (int i = 0; i < row.points; ++i)
                points.push_back(Objects()->CreateCollisionShapePoint(CTaVector2(float(i % 2), float(i / 2)), shape));
            owner = shape;
        }
        else
        {
            CTaPath* path = Recorded(Objects()->CreatePath());
            // The points are added to the path created on the line above, without naming it.
            for (int i = 0; i < row.points; ++i)
                points.push_back(Objects()->CreatePathPoint(CTaVector2(float(i), 0)));
            owner = path;
        }
        // Selects the first points by index. The points are made before any is selected, because a
        // creation empties the selection.
        for (int i = 0; i < row.selected; ++i)
        {
            ASSERT_NE(nullptr, Handle(points[size_t(i)]));
            g_Selection.AddObject(Handle(points[size_t(i)]), true);
        }
        DestroySelected();
        EXPECT_EQ(!row.whole, InEngine(owner));
        // The remaining count is compared where the owner stays in the scene; a destroyed owner is
        // covered by the check above and by the undo below.
        if (!row.whole)
        {
            const int count = row.shape ? static_cast<CTaCollisionShape*>(owner)->GetPointCount()
                                        : static_cast<CTaPath*>(owner)->GetPointCount();
            EXPECT_EQ(row.points - row.selected, count);
        }
        // One undo has to restore both cases: the owner that went whole, and the points taken out
        // of an owner that stayed. Either way the count is back at the full number, for example 5
        // in the second row.
        Actions()->Undo();
        EXPECT_TRUE(InEngine(owner));
        const int count = row.shape ? static_cast<CTaCollisionShape*>(owner)->GetPointCount()
                                    : static_cast<CTaPath*>(owner)->GetPointCount();
        EXPECT_EQ(row.points, count);
    }

    // A segment point: the segment.
    CTaCollisionSegment* segment =
        Recorded(Objects()->CreateCollisionSegment(CTaVector2(0, 0), CTaVector2(3, 0), 0.5f));
    // A segment cannot exist with one end, so selecting a single end point is enough to destroy
    // the whole segment.
    ASSERT_NE(nullptr, Handle(segment->GetPoint1()));
    g_Selection.AddObject(Handle(segment->GetPoint1()), true);
    DestroySelected();
    EXPECT_FALSE(InEngine(segment));
    Actions()->Undo();
    EXPECT_TRUE(InEngine(segment));
}

TEST_F(ObjectActions, APointLeavingANavigationMeshsShapeTriangulatesItAgain)
{
    // A house: a square with a roof point; the roof point goes.
    CTaCollisionShape* shape = Recorded(Objects()->CreateCollisionShape());
    // The points follow the outline in order, and index 3 is the roof point (5,15) that gets
    // destroyed later.
    std::vector<CTaCollisionShapePoint*> points;
    for (const CTaVector2& at : {CTaVector2(0, 0), CTaVector2(10, 0), CTaVector2(10, 10), CTaVector2(5, 15),
                                 CTaVector2(0, 10)})
        points.push_back(Objects()->CreateCollisionShapePoint(at, shape));
    CTaNavigationMesh* mesh =
        CTaNavigationMeshManager::GetInstance()->CreateNavigationMesh(GlobalPool(), CTaIdentifier("ground"), shape);
    ASSERT_NE(nullptr, mesh);
    mesh->Triangulate();
    // At x = 5 the roof reaches up to y = 15, so (5,12) is covered as long as the roof point
    // exists.
    ASSERT_TRUE(mesh->Includes(CTaVector2(5, 12)));
    g_Selection.AddObject(Handle(points[3]), true);
    DestroySelected();
    EXPECT_TRUE(InEngine(shape));
    // One point of five is gone and four are left, so the shape itself stays.
    EXPECT_EQ(4, shape->GetPointCount());
    // The outline is now the square up to y = 10, which leaves (5,12) outside and (5,5) inside.
    // The test does not call Triangulate a second time, so the destruction has to do it; a stale
    // mesh would still include (5,12).
    EXPECT_FALSE(mesh->Includes(CTaVector2(5, 12)));
    EXPECT_TRUE(mesh->Includes(CTaVector2(5, 5)));
}

// --- links ---------------------------------------------------------------------------------

TEST_F(ObjectActions, LinksMoveTheChildAndItsSceneRow)
{
    // Three unparented spheres: the child is moved from the root to parent, on to other, and back
    // to the root, with its scene row checked next to the link.
    CTaDummySphere* parent = Sphere();
    CTaDummySphere* other = Sphere();
    CTaDummySphere* child = Sphere();
    const std::string parentName = NameOf(parent), otherName = NameOf(other);
    // From the root.
    Actions()->Push(new CTaEditorActionCreateLink(*Handle(parent), *Handle(child)));
    // Push carries the action out, unlike PushWithoutDo, so the link exists at once. The
    // constructor takes the parent first and the child second.
    EXPECT_EQ(parent, child->GetParent());
    EXPECT_EQ(parentName, SceneParent(child));
    Actions()->Undo();
    EXPECT_EQ(nullptr, child->GetParent());
    // The empty text means a row at the root; a row that was lost would give "-" and fail here.
    EXPECT_EQ("", SceneParent(child));
    Actions()->Redo();
    EXPECT_EQ(parent, child->GetParent());
    // From one parent to another.
    Actions()->Push(new CTaEditorActionCreateLink(*Handle(other), *Handle(child)));
    EXPECT_EQ(otherName, SceneParent(child));
    Actions()->Undo();
    // Undo returns the child to its former parent and not to the root, so the action has to
    // remember whom the child belonged to.
    EXPECT_EQ(parent, child->GetParent());
    EXPECT_EQ(parentName, SceneParent(child));
    // Puts the child back under other, the state the unlinking below starts from.
    Actions()->Redo();
    // Unlinking.
    Actions()->Push(new CTaEditorActionDestroyLink(*Handle(other), *Handle(child)));
    EXPECT_EQ(nullptr, child->GetParent());
    EXPECT_EQ("", SceneParent(child));
    Actions()->Undo();
    // Undoing an unlink restores the former parent and moves the row back under it.
    EXPECT_EQ(other, child->GetParent());
    EXPECT_EQ(otherName, SceneParent(child));
}

// Both cases would make a loop in the hierarchy: parent under itself, and parent under its own
// child. Walking up to the root would then not end.
TEST_F(ObjectActions, LinkOntoItselfOrADescendantChangesNothing)
{
    CTaDummySphere* parent = Sphere();
    CTaDummySphere* child = Sphere();
    Actions()->Push(new CTaEditorActionCreateLink(*Handle(parent), *Handle(child)));
    for (CTaDummySphere* target : {parent, child})
    {
        SCOPED_TRACE(NameOf(target));
        // Here the original parent is in the child's place. The action is accepted on the stack
        // although it changes nothing.
        Actions()->Push(new CTaEditorActionCreateLink(*Handle(target), *Handle(parent)));
        EXPECT_EQ(nullptr, parent->GetParent());
        EXPECT_EQ("", SceneParent(parent));
        EXPECT_EQ(NameOf(parent), SceneParent(child));
        // The refused link is still one step, so this Undo must consume that step. If it were not
        // recorded, the Undo would take back the first link instead, and the last check would find
        // the child without its parent.
        Actions()->Undo();
        EXPECT_EQ(nullptr, parent->GetParent());
        EXPECT_EQ("", SceneParent(parent));
        EXPECT_EQ(parent, child->GetParent());
    }
}

// --- duplicates ----------------------------------------------------------------------------

TEST_F(ObjectActions, DuplicatesKeepLinksAmongTheCopiesAndRetargetReferences)
{
    // Covers both kinds of relation that a copied set can have: the link between its members, and
    // references held in data sets.
    CTaDummySphere* parent = Sphere();
    CTaDummySphere* child = Sphere();
    CTaDummySphere* outside = Sphere();
    child->Link(parent, true);
    // The parent refers to its child and to an object outside the copied set.
    CTaDataSetInstance* set = parent->CreateDataSet();
    set->SetIdentifier(CTaIdentifier("links"));
    // The order fixes the indices used below: value 0 refers to the child, value 1 to the sphere
    // outside.
    for (CTaDummySphere* target : {child, outside})
    {
        CTaData value;
        value.SetIdentifier(CTaIdentifier(target == child ? "to_child" : "to_outside"));
        value.SetType(CTaData::EType::e_type_object);
        value.SetObject(target);
        set->GetDatas().Add(value);
    }
    CTaArray<CTaMovable*> both;
    both.Add(parent);
    both.Add(child);
    // Pushing carries out the duplication, and the stack holds the action from then on; the
    // pointer is kept to ask it for the copies.
    auto* action = new CTaEditorActionDuplicateObjectList(both);
    Actions()->Push(action);
    // Maps an original to the copy made from it, which saves the test from guessing the copies'
    // names.
    CTaMovable* parentCopy = action->FindTargetBySource(parent);
    CTaMovable* childCopy = action->FindTargetBySource(child);
    ASSERT_NE(nullptr, parentCopy);
    ASSERT_NE(nullptr, childCopy);
    // Parent and child were both copied, so the copy of the child hangs under the copy of the
    // parent and not under the original.
    EXPECT_EQ(parentCopy, childCopy->GetParent());
    EXPECT_TRUE(InEngine(parentCopy));
    EXPECT_EQ(2, g_Selection.GetPickedObjectListSize());
    ASSERT_EQ(1, parentCopy->GetDataSetCount());
    const CTaArray<CTaData>& values = parentCopy->GetDataSet(0)->GetDatas();
    ASSERT_EQ(2, values.GetCount());
    // A reference to a copied object is moved to its copy, while one to an object outside the set
    // keeps pointing at the original.
    EXPECT_EQ(childCopy, values[0].GetObject());
    EXPECT_EQ(outside, values[1].GetObject());
    Actions()->Undo();
    EXPECT_FALSE(InEngine(parentCopy));
    EXPECT_EQ(nullptr, Handle(childCopy));
    Actions()->Redo();
    // The pointers taken before the undo are still valid: redo brings back the same copies, linked
    // as before.
    EXPECT_EQ(parentCopy, childCopy->GetParent());

    // The child alone: its copy has no parent.
    CTaArray<CTaMovable*> alone;
    alone.Add(child);
    auto* single = new CTaEditorActionDuplicateObjectList(alone);
    Actions()->Push(single);
    ASSERT_NE(nullptr, single->FindTargetBySource(child));
    // The source is still linked to its parent, but the parent was not in the set, so the copy is
    // left at the root.
    EXPECT_EQ(nullptr, single->FindTargetBySource(child)->GetParent());
}

TEST_F(ObjectActions, DuplicateCameraTakesAnAutomaticName)
{
    // The source has a name of its own, outside the automatic series, so the copy can take number
    // 001.
    CTaCamera* source = Recorded(Objects()->CreateCamera(CTaIdentifier("watch")));
    source->SetTarget(CTaVector3(5, 5, 0));
    CTaCamera* copy = Recorded(Objects()->DuplicateCamera(source));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ("camera_auto_001", NameOf(copy));
    // The original must still be found under "watch": the copy may not take over the name or the
    // entry.
    EXPECT_EQ(source, Objects()->GetObjectInList("watch")->GetAsCamera());
    EXPECT_EQ(CTaVector3(5, 5, 0), copy->GetTarget());
    // Without a source there is nothing to copy, and the result is null rather than a fresh
    // object.
    EXPECT_EQ(nullptr, Objects()->DuplicateBillboard(nullptr));
    EXPECT_EQ(nullptr, Objects()->DuplicateCollisionShape(nullptr));
}

TEST_F(ObjectActions, DuplicatesCopyTheirKindsValuesThroughTheSavedSlot)
{
    const CTaVector3 at(2, 3, 0);
    const CTaEulerAngles turn(0, 0, 0.5f);
    const CTaVector3 scale(2, 2, 2);
    // Holds the set last made by withSet, so that the loop can tell the copy's set from that of
    // the source.
    CTaDataSetInstance* set = nullptr;
    // Gives a source one data set before it is duplicated. Both the identifier and the instance
    // name are set, and the loop compares the identifier on the copy.
    auto withSet = [&](CTaObject* object) {
        set = object->CreateDataSet();
        set->SetIdentifier(CTaIdentifier("tags"));
        set->SetDataSetInstanceName("tags");
        return object;
    };
    const struct
    {
        const char* kind;
        std::function<CTaObject*()> source;
        std::function<CTaObject*(CTaObject*)> duplicate;
        // Compares what is particular to the kind; position and data sets are checked in the loop
        // for the rows they apply to.
        std::function<void(const CTaObject*, const CTaObject*)> same;
    } rows[] = {
        {"dummy aabb2",
         [&] {
             CTaDummyAABB2* box = Recorded(Objects()->CreateDummyAABB2(true, DefaultLayer(), at, turn, scale));
             // Set after the creation, so the copy can only have these corners if the duplication
             // reads them from the object as it is now. The sphere's radius 7 and the circle's 6
             // work the same way.
             box->SetAABB(CTaVector2(-3, -2), CTaVector2(4, 5));
             return box;
         },
         [&](CTaObject* o) { return Objects()->DuplicateDummyAABB2(static_cast<CTaDummyAABB2*>(o)); },
         [](const CTaObject* a, const CTaObject* b) {
             EXPECT_EQ(static_cast<const CTaDummyAABB2*>(a)->GetAABB().GetMin(),
                       static_cast<const CTaDummyAABB2*>(b)->GetAABB().GetMin());
             EXPECT_EQ(static_cast<const CTaDummyAABB2*>(a)->GetAABB().GetMax(),
                       static_cast<const CTaDummyAABB2*>(b)->GetAABB().GetMax());
         }},
        {"dummy sphere",
         [&] {
             CTaDummySphere* ball = Recorded(Objects()->CreateDummySphere(true, DefaultLayer(), at, turn, scale));
             ball->SetSphere(CTaSphere(CTaVector3(0, 0, 0), 7));
             return ball;
         },
         [&](CTaObject* o) { return Objects()->DuplicateDummySphere(static_cast<CTaDummySphere*>(o)); },
         [](const CTaObject*, const CTaObject* b) {
             EXPECT_EQ(7.0f, static_cast<const CTaDummySphere*>(b)->GetRadius());
         }},
        {"dummy circle",
         [&] {
             CTaDummyCircle* ring = Recorded(Objects()->CreateDummyCircle(true, DefaultLayer(), at, turn, scale));
             ring->SetCircle(CTaCircle(CTaVector3(0, 0, 0), 6));
             return ring;
         },
         [&](CTaObject* o) { return Objects()->DuplicateDummyCircle(static_cast<CTaDummyCircle*>(o)); },
         [](const CTaObject*, const CTaObject* b) {
             EXPECT_EQ(6.0f, static_cast<const CTaDummyCircle*>(b)->GetRadius());
         }},
        {"light",
         [&] {
             CTaLight* light = Recorded(Objects()->CreateLight(true, DefaultLayer(), at));
             light->SetColor(CTaRGBA<float>(1, 0, 0, 1));
             light->SetMultiplier(3);
             // The far distance is set well above the near one, which is 1 on a new light, so it
             // is stored as given.
             light->SetAttenuationFar(80);
             return light;
         },
         [&](CTaObject* o) { return Objects()->DuplicateLight(static_cast<CTaLight*>(o)); },
         [](const CTaObject*, const CTaObject* b) {
             const CTaLight* copy = static_cast<const CTaLight*>(b);
             EXPECT_EQ(CTaRGBA<float>(1, 0, 0, 1), copy->GetColor());
             EXPECT_EQ(3.0f, copy->GetMultiplier());
             EXPECT_EQ(80.0f, copy->GetAttenuationFar());
         }},
        {"ruler",
         [&] { return Recorded(Objects()->CreateRuler(DefaultLayer(), CTaRuler::EAxis(1), at, false)); },
         [&](CTaObject* o) { return Objects()->DuplicateRuler(static_cast<CTaRuler*>(o)); },
         [](const CTaObject*, const CTaObject* b) {
             EXPECT_EQ(1, int(static_cast<const CTaRuler*>(b)->GetAxis()));
             EXPECT_FALSE(static_cast<const CTaRuler*>(b)->IsEnabled());
         }},
        {"particle system",
         [&] {
             return Recorded(Objects()->CreateParticleSystemInstance(DefaultLayer(), CTaIdentifier("fire"), at, turn,
                                                                     scale));
         },
         [&](CTaObject* o) {
             return Objects()->DuplicateParticleSystemInstance(static_cast<CTaParticleSystemInstance*>(o));
         },
         [](const CTaObject*, const CTaObject* b) {
             EXPECT_EQ(CTaIdentifier("fire"),
                       static_cast<const CTaParticleSystemInstance*>(b)->GetParticleSystemIdentifier());
         }},
        {"path",
         [&] {
             CTaPath* path = Recorded(Objects()->CreatePath());
             // The arguments are the point, its two side handles and the path. The handles differ
             // from the point itself, so losing them in the copy shows.
             Objects()->CreatePathPoint(CTaVector2(0, 0), CTaVector3(-1, 0, 0), CTaVector3(1, 0, 0), path);
             Objects()->CreatePathPoint(CTaVector2(5, 0), CTaVector3(4, 1, 0), CTaVector3(6, -1, 0), path);
             path->SetClosed(true);
             return path;
         },
         [&](CTaObject* o) { return Objects()->DuplicatePath(static_cast<CTaPath*>(o)); },
         [&](const CTaObject* a, const CTaObject* b) {
             const CTaPath* source = static_cast<const CTaPath*>(a);
             const CTaPath* copy = static_cast<const CTaPath*>(b);
             EXPECT_TRUE(copy->IsClosed());
             ASSERT_EQ(source->GetPointCount(), copy->GetPointCount());
             for (int i = 0; i < copy->GetPointCount(); ++i)
             {
                 // The copy's points are named after the copy: its name, a dot and the index.
                 // Keeping the source's point names would make two objects share one name.
                 EXPECT_EQ(NameOf(copy) + "." + std::to_string(i), NameOf(copy->GetPoint(i)));
                 EXPECT_EQ(source->GetPoint(i)->GetRelativePosition(), copy->GetPoint(i)->GetRelativePosition());
                 // Stops here if the handle is missing, since the next check reads through it.
                 ASSERT_NE(nullptr, copy->GetPoint(i)->GetOut());
                 EXPECT_EQ(source->GetPoint(i)->GetOut()->GetRelativePosition(),
                           copy->GetPoint(i)->GetOut()->GetRelativePosition());
                 EXPECT_NE(nullptr, Handle(copy->GetPoint(i)->GetIn()));
             }
         }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.kind);
        CTaObject* source = withSet(row.source());
        ASSERT_NE(nullptr, source);
        // Read after the source and its recording, so that it isolates what the duplication does
        // to the stack.
        const int undo = Actions()->GetUndoCount();
        CTaObject* copy = row.duplicate(source);
        ASSERT_NE(nullptr, copy);
        EXPECT_NE(NameOf(source), NameOf(copy));
        // Duplicating does not record a step. It leaves a creation action in the saved slot, just
        // as a plain creation does, and the caller pushes it.
        EXPECT_EQ(undo, Actions()->GetUndoCount());
        auto* saved = dynamic_cast<CTaEditorActionCreate*>(Actions()->GetSavedAction());
        ASSERT_NE(nullptr, saved);
        EXPECT_EQ(copy, saved->GetCreatedObject());
        Actions()->PushWithoutDo(saved);
        // Paths are left out of the position check; their row compares the positions of the points
        // instead.
        if (source->IsMovable() && source->GetTypeIdentifier() != TAID::GetSingleton()->path)
        {
            EXPECT_EQ(static_cast<CTaMovable*>(source)->GetRelativePosition(),
                      static_cast<CTaMovable*>(copy)->GetRelativePosition());
        }
        ASSERT_EQ(1, copy->GetDataSetCount());
        EXPECT_EQ(CTaIdentifier("tags"), copy->GetDataSet(0)->GetIdentifier());
        // Same identifier but a different address: the copy has a set of its own, so editing one
        // object's values does not change the other's.
        EXPECT_NE(set, copy->GetDataSet(0));
        row.same(source, copy);
    }
    // An entity without a mesh has nothing to be rebuilt from, so its duplication gives null.
    EXPECT_EQ(nullptr, Objects()->DuplicateEntity3(static_cast<CTaEntity3*>(Recorded(Objects()->CreateEntity3(
                           true, DefaultLayer(), at, turn, scale, static_cast<CTaMesh*>(nullptr))))));
}

// --- serialisation -------------------------------------------------------------------------

TEST_F(ObjectActions, CreationActionsReadBackWhatTheyWrote)
{
    // Writes a creation to a node, builds a second action from that node and compares the two,
    // then looks at the mesh attribute of an entity.
    CTaRuler* ruler = Recorded(Objects()->CreateRuler(DefaultLayer(), CTaRuler::EAxis(), CTaVector3(7, 8, 0), true));
    CTaScriptTreeNode root(CTaIdentifier("root"));
    // SerializeTo adds the action as a child of the node it is given, so the action's own node is
    // child 0.
    ASSERT_TRUE(Actions()->GetLastAction()->SerializeTo(&root));
    ASSERT_EQ(1, root.GetChildCount());
    EXPECT_EQ(CTaIdentifier("stack_action_create_ruler"), root.GetChild(0)->GetIdentifier());
    // Reading builds an object of its own, separate from the ruler in the level, which is why the
    // name and position are compared and not the address.
    CTaEditorActionRulerCreate read(root.GetChild(0));
    ASSERT_NE(nullptr, read.GetCreatedObject());
    EXPECT_EQ(CTaVector3(7, 8, 0), static_cast<CTaRuler*>(read.GetCreatedObject())->GetRelativePosition());
    EXPECT_STRCASEEQ(NameOf(ruler).c_str(), NameOf(read.GetCreatedObject()).c_str());
    root.Empty();

    CTaEntity3* entity = Recorded(Objects()->CreateEntity3(true, DefaultLayer(), CTaVector3(0, 0, 0),
                                                           CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1),
                                                           static_cast<CTaMesh*>(nullptr)));
    ASSERT_NE(nullptr, entity);
    CTaScriptTreeNode second(CTaIdentifier("root"));
    ASSERT_TRUE(Actions()->GetLastAction()->SerializeTo(&second));
    EXPECT_EQ(CTaIdentifier("stack_action_create_entity3"), second.GetChild(0)->GetIdentifier());
    // The attribute is written even though this entity has no mesh.
    EXPECT_NE(nullptr, second.GetChild(0)->FindAttribute(CTaIdentifier("mesh")));
    second.Empty();
    // The mesh is read as a name only.
    CTaScriptTreeNode node(CTaIdentifier("stack_action_create_entity3"));
    node.AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("mesh"), "rock"));
    CTaEditorActionEntity3Create readEntity(&node);
    EXPECT_EQ(CTaIdentifier("rock"), readEntity.GetMeshName());
    node.Empty();
}

TEST_F(ObjectActions, CreationNodesAsATableAndTheirReadingWritesTheSame)
{
    const CTaVector3 at(3, 4, 0);
    const CTaEulerAngles still(0, 0, 0);
    const CTaVector3 one(1, 1, 1);
    const CTaRGBA<float> white(1, 1, 1, 1);
    const struct
    {
        // The expected name of the written node; the read function in the same row must build the
        // action type that belongs to it.
        const char* node;
        std::function<CTaObject*()> make;
        std::function<CTaEditorAction*(CTaScriptTreeNode*)> read;
    } rows[] = {
        {"stack_action_create_billboard",
         [&] {
             return Objects()->CreateBillboard(DefaultLayer(), at, CTaBillboard::EBillboardType(), nullptr, nullptr,
                                               nullptr, CTaVector2(2, 1), EBlendFunction(),
                                               CTaBillboard::EBillboardFacing(), false, white);
         },
         [](CTaScriptTreeNode* n) { return new CTaEditorActionBillboardCreate(n); }},
        {"stack_action_create_camera", [&] { return Objects()->CreateCamera(); },
         [](CTaScriptTreeNode* n) { return new CTaEditorActionCameraCreate(n); }},
        {"stack_action_create_collision_shape", [&] { return Objects()->CreateCollisionShape(); },
         [](CTaScriptTreeNode* n) { return new CTaEditorActionCollisionShapeCreate(n); }},
        {"stack_action_create_path", [&] { return Objects()->CreatePath(); },
         [](CTaScriptTreeNode* n) { return new CTaEditorActionPathCreate(n); }},
        {"stack_action_create_dummy_aabb2", [&] { return Objects()->CreateDummyAABB2(true, DefaultLayer(), at, still, one); },
         [](CTaScriptTreeNode* n) { return new CTaEditorActionDummyAABB2Create(n); }},
        {"stack_action_create_dummy_aabb3", [&] { return Objects()->CreateDummyAABB3(true, DefaultLayer(), at, still, one); },
         [](CTaScriptTreeNode* n) { return new CTaEditorActionDummyAABB3Create(n); }},
        {"stack_action_create_dummy_circle",
         [&] { return Objects()->CreateDummyCircle(true, DefaultLayer(), at, still, one); },
         [](CTaScriptTreeNode* n) { return new CTaEditorActionDummyCircleCreate(n); }},
        {"stack_action_create_dummy_sphere",
         [&] { return Objects()->CreateDummySphere(true, DefaultLayer(), at, still, one); },
         [](CTaScriptTreeNode* n) { return new CTaEditorActionDummySphereCreate(n); }},
        // Far beyond near: the light reads its far through a setter that keeps
        // it at least near + 1.
        {"stack_action_create_light",
         [&] {
             CTaLight* light = Objects()->CreateLight(true, DefaultLayer(), at);
             // A new light has near and far both at 1. Read back through the setter, the far
             // distance would become at least 2 and the second writing would differ from the
             // first; 50 is above that limit and comes through unchanged.
             static_cast<CTaEditorActionLightCreate*>(Actions()->GetSavedAction())->SetAttenuationFar(50);
             return light;
         },
         [](CTaScriptTreeNode* n) { return new CTaEditorActionLightCreate(n); }},
        {"stack_action_create_particle_system",
         [&] { return Objects()->CreateParticleSystemInstance(DefaultLayer(), CTaIdentifier("fire"), at, still, one); },
         [](CTaScriptTreeNode* n) { return new CTaEditorActionParticleSystemInstanceCreate(n); }},
        {"stack_action_create_ruler", [&] { return Objects()->CreateRuler(DefaultLayer(), CTaRuler::EAxis(), at, true); },
         [](CTaScriptTreeNode* n) { return new CTaEditorActionRulerCreate(n); }},
        {"stack_action_create_text_zone",
         [&] {
             return Objects()->CreateTextZone(DefaultLayer(), at, still, one,
                                              CTaAABB2(CTaVector2(0, 0), CTaVector2(2, 2)), CTaTextZone::EAlign(),
                                              false, CTaIdentifier("none"), white);
         },
         [](CTaScriptTreeNode* n) { return new CTaEditorActionTextZoneCreate(n); }},
        {"stack_action_create_entity2",
         [&] {
             return Objects()->CreateSprite(true, CTaEntity2::EPivot(), at, still, one, EBlendFunction(), white,
                                            CTaIdentifier("ui"), "star");
         },
         [](CTaScriptTreeNode* n) { return new CTaEditorActionEntity2Create(n); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.node);
        ASSERT_NE(nullptr, row.make());
        // Fetched from the slot before the push and still usable after it, since the stack keeps
        // the action.
        CTaEditorAction* written = Actions()->GetSavedAction();
        Actions()->PushWithoutDo(written);
        CTaScriptTreeNode first(CTaIdentifier("first"));
        ASSERT_TRUE(written->SerializeTo(&first));
        ASSERT_EQ(1, first.GetChildCount());
        EXPECT_EQ(CTaIdentifier(row.node), first.GetChild(0)->GetIdentifier());
        // The round trip is write, read, write: the attributes are compared between the two
        // writings, so no expected text has to be listed for each kind.
        CTaEditorAction* read = row.read(first.GetChild(0));
        CTaScriptTreeNode second(CTaIdentifier("first"));
        ASSERT_TRUE(read->SerializeTo(&second));
        ASSERT_EQ(1, second.GetChildCount());
        const CTaScriptTreeNode* a = first.GetChild(0);
        const CTaScriptTreeNode* b = second.GetChild(0);
        // Must hold before the loop, which uses one index for both nodes. It also catches an
        // attribute that was written but lost on reading.
        ASSERT_EQ(a->GetAttributeCount(), b->GetAttributeCount());
        for (int i = 0; i < a->GetAttributeCount(); ++i)
        {
            SCOPED_TRACE(a->GetAttribute(i).GetIdentifier().DebugString().GetText());
            EXPECT_EQ(a->GetAttribute(i).GetIdentifier(), b->GetAttribute(i).GetIdentifier());
            EXPECT_STRCASEEQ(a->GetAttribute(i).GetValue().GetText(),
                             b->GetAttribute(i).GetValue().GetText());
        }
        // This action was not pushed, so no stack owns it and the test deletes it itself.
        delete read;
        first.Empty();
        second.Empty();
    }
}

TEST_F(ObjectActions, DestroyListWritesItsGroup)
{
    // A creation empties the selection: both first, then selected.
    CTaDummySphere* first = Sphere();
    CTaDummySphere* second = Sphere();
    g_Selection.AddObject(Handle(first), true);
    g_Selection.AddObject(Handle(second), true);
    DestroySelected();
    CTaScriptTreeNode root(CTaIdentifier("root"));
    ASSERT_TRUE(Actions()->GetLastAction()->SerializeTo(&root));
    const CTaScriptTreeNode* node = root.GetChild(0);
    EXPECT_EQ(CTaIdentifier("stack_action_destroy_list"), node->GetIdentifier());
    // The number of destroyed objects is stored as text.
    EXPECT_STREQ("2", node->GetAttributeValueAsString(CTaIdentifier("stack_action_destroy_number_object")).GetText());
    // The three parts are fetched by index below, so their order is part of what is written: do,
    // undo, then the scene explorer. The last is there although the test passes no rows.
    ASSERT_EQ(3, node->GetChildCount());
    EXPECT_EQ(CTaIdentifier("stack_action_do"), node->GetChild(0)->GetIdentifier());
    EXPECT_EQ(CTaIdentifier("stack_action_undo"), node->GetChild(1)->GetIdentifier());
    EXPECT_EQ(CTaIdentifier("scene_explorer"), node->GetChild(2)->GetIdentifier());
    root.Empty();
}

TEST_F(ObjectActions, ADestroyActionsDataSetListReadsBackItsPlainValues)
{
    CTaScriptTreeNode list(CTaIdentifier("data_set_list"));
    CTaScriptTreeNode* set = new CTaScriptTreeNode(CTaIdentifier("data_set"));
    set->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->name, "stats"));
    // The set joins the list while still empty; the loop below fills it through the same pointer.
    list.AddChild(set);
    const struct
    {
        const char* name;
        const char* type;
        const char* value;
    } values[] = {
        {"hp", "type_int", "12"},       {"speed", "type_float", "1.5"}, {"boss", "type_bool", "true"},
        {"label", "type_string", "orc"}, {"where", "type_vector3", "1"},
    };
    for (const auto& row : values)
    {
        CTaScriptTreeNode* data = new CTaScriptTreeNode(CTaIdentifier("data"));
        data->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->name, row.name));
        data->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("type"), row.type));
        data->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("value"), row.value));
        set->AddChild(data);
    }
    CTaEditorActionObjectDestroy read(&list);
    // The qualified name calls the base class's own version and bypasses any override, so the
    // data-set list is read on its own without the rest of a destroy action.
    ASSERT_TRUE(read.CTaEditorActionDestroy::SerializeFrom(&list));
    ASSERT_EQ(1, read.GetDataSets().GetCount());
    const CTaArray<CTaData>& datas = read.GetDataSets()[0]->GetDatas();
    ASSERT_EQ(4, datas.GetCount()); // the vector is skipped
    EXPECT_EQ(12, datas[0].GetValueInt());
    EXPECT_EQ(1.5f, datas[1].GetValueFloat());
    EXPECT_TRUE(datas[2].GetValueBool());
    EXPECT_STREQ("orc", datas[3].GetValueString().GetText());
    CTaScriptTreeNode written(CTaIdentifier("root"));
    ASSERT_TRUE(read.CTaEditorActionDestroy::SerializeTo(&written));
    // Two levels down: child 0 of the root is the list, and its child 0 is the set.
    const CTaScriptTreeNode* again = written.GetChild(0)->GetChild(0);
    EXPECT_STREQ("stats", again->GetAttributeValueAsString(TAID::GetSingleton()->name).GetText());
    // The skipped vector is not written again either. It was the last of the five rows, so the
    // indices of the others are unchanged: 2 is "boss" and 3 is "label".
    ASSERT_EQ(4, again->GetChildCount());
    EXPECT_STREQ("type_bool", again->GetChild(2)->GetAttributeValueAsString(CTaIdentifier("type")).GetText());
    EXPECT_STREQ("true", again->GetChild(2)->GetAttributeValueAsString(CTaIdentifier("value")).GetText());
    EXPECT_STREQ("orc", again->GetChild(3)->GetAttributeValueAsString(CTaIdentifier("value")).GetText());
    written.Empty();
    list.Empty();
}

// --- the undo stack against the level ------------------------------------------------------

// What the level holds, as text: every sphere of the engine (name, parent,
// position, data-set instances), the object list, the kind map's size and
// every listed object's scene row parent.
std::string LevelState()
{
    std::vector<std::string> lines;
    CTaDummySphereManager* spheres = CTaDummySphereManager::GetInstance();
    // There may be no pool for this name; the loop condition then skips the engine part.
    CTaObjectPool* pool = spheres->FindPool(GlobalPool());
    for (int i = 0; pool && i < pool->GetObjects().GetCount(); ++i)
    {
        const CTaDummySphere* sphere = static_cast<CTaDummySphere*>(pool->GetObjects()[i]);
        std::ostringstream line;
        const CTaVector3& at = sphere->GetRelativePosition();
        // A line reads, for example, "engine dummy_sphere_auto_001 parent - at 1,2,0 sets", with
        // the names of the data sets after it.
        line << "engine " << NameOf(sphere) << " parent " << (sphere->GetParent() ? NameOf(sphere->GetParent()) : "-")
             << " at " << at.x << "," << at.y << "," << at.z << " sets";
        for (int d = 0; d < sphere->GetDataSetCount(); ++d)
            line << " " << sphere->GetDataSet(d)->GetDataSetInstanceName().GetText();
        lines.push_back(line.str());
    }
    for (P* handle : Objects()->GetObjectList())
    {
        const CTaObject* object = handle->GetAsObject();
        // The row's parent comes from the explorer, while the engine line takes it from the
        // object, so a scene row that no longer follows its link changes the text.
        lines.push_back("listed " + std::string(handle->GetName().GetText()) + " kind " +
                        std::to_string(int(handle->GetType())) + " row " + SceneParent(object));
    }
    // Undo may bring objects back at another place in the pool or the list. Sorting takes that
    // order out of the comparison.
    std::sort(lines.begin(), lines.end());
    std::ostringstream state;
    for (const std::string& line : lines)
        state << line << "\n";
    // The size of the kind map is added so that an entry left behind by an undo shows, even when
    // no listed object has changed.
    state << "kinds " << Objects()->GetKindCount() << "\n";
    return state.str();
}

TEST_F(ObjectActions, RandomEditsUndoAndRedoThroughTheSameLevels)
{
    // Fixed seeds, so a failing run can be repeated; the trace names the seed.
    for (unsigned seed : {1u, 2u, 3u, 4u})
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // Gives 0 to n - 1, so n must be above zero. The remainder is used directly because the
        // standard leaves the results of its distributions to each library, while the numbers of
        // mt19937 are fixed.
        auto pick = [&](int n) { return int(random() % unsigned(n)); };
        // Collected from the object list, so spheres whose creation is undone or which are
        // destroyed are not offered to the next step.
        auto spheres = [&] {
            std::vector<CTaDummySphere*> all;
            for (P* handle : Objects()->GetObjectList())
                if (handle->GetType() == P::e_type_dummy_sphere)
                    all.push_back(handle->GetAsDummySphere());
            return all;
        };
        // The level after each recorded step; undo and redo walk it.
        std::vector<std::string> levels{LevelState()};
        // Index of the present level in levels; entry 0 is the empty one. Between steps
        // levels[current] equals LevelState(), and the entries after it are what Redo can still
        // reach.
        size_t current = 0;
        int renamed = 0;
        for (int step = 0; step < 60; ++step)
        {
            std::vector<CTaDummySphere*> all = spheres();
            // With fewer than two spheres the step is a creation, which guarantees that the picks
            // below have something to choose from. Otherwise the ten cases are equally likely to
            // be chosen.
            const int what = all.size() < 2 ? 0 : pick(10);
            bool recorded = true;
            g_Selection.Clear(false);
            switch (what)
            {
            case 0: Sphere(CTaVector3(float(pick(10)), float(pick(10)), 0)); break;
            case 1:
                g_Selection.AddObject(Handle(all[size_t(pick(int(all.size())))]), true);
                // In half of the cases a second sphere is picked, which may be the same one or a
                // relative of the first.
                if (pick(2))
                    g_Selection.AddObject(Handle(all[size_t(pick(int(all.size())))]), true);
                DestroySelected();
                break;
            case 2:
                // Parent and child are picked independently, so the link may be one that changes
                // nothing. It is a step all the same, and levels then gets two equal entries in a
                // row.
                Actions()->Push(new CTaEditorActionCreateLink(*Handle(all[size_t(pick(int(all.size())))]),
                                                              *Handle(all[size_t(pick(int(all.size())))])));
                break;
            case 3:
            {
                CTaDummySphere* child = all[size_t(pick(int(all.size())))];
                // The child is given in both places, and it may have no parent at all. The step is
                // recorded either way.
                Actions()->Push(new CTaEditorActionDestroyLink(*Handle(child), *Handle(child)));
                break;
            }
            case 4:
            {
                CTaArray<CTaMovable*> sources;
                sources.Add(all[size_t(pick(int(all.size())))]);
                if (pick(2))
                    sources.Add(all[size_t(pick(int(all.size())))]);
                // The same sphere picked twice is reduced to one source.
                if (sources.GetCount() == 2 && sources[0] == sources[1])
                    sources.SetCount(1);
                Actions()->Push(new CTaEditorActionDuplicateObjectList(sources));
                break;
            }
            case 5:
            {
                // The counter rises with each rename, so a new name does not clash with an earlier
                // one of the same seed.
                const std::string name = "renamed_" + std::to_string(++renamed);
                Actions()->Push(new CTaEditorActionChangeObjectName(
                    all[size_t(pick(int(all.size())))]->GetIdentifier().DebugString(), name.c_str()));
                break;
            }
            case 6:
            {
                // The action takes its objects from the selection, so the sphere is selected
                // first. The step number makes the instance name unique within the seed.
                g_Selection.AddObject(Handle(all[size_t(pick(int(all.size())))]), false);
                const std::string instance = "set_" + std::to_string(step);
                Actions()->Push(new CTaEditorActionAddDataSet(&g_Selection.GetObjectList(), "none", instance.c_str()));
                break;
            }
            case 9:
            {
                // A position edit as the property sheet records it: the
                // action built, the value applied, the action recorded.
                CTaDummySphere* sphere = all[size_t(pick(int(all.size())))];
                CTaArray<CTaObject*> objects;
                objects.Add(sphere);
                CTaArray<CTaReflectionInformation> informations;
                CTaEditorActionSetPropertyFactory::GetReflectionInformationArray(
                    objects, TAID::GetSingleton()->position, informations);
                ASSERT_EQ(1, informations.GetCount());
                CTaArray<void*> owners;
                owners.Add(sphere);
                // Built before the position changes, because undo needs the old position.
                CTaEditorAction* edit = CTaEditorActionSetPropertyFactory::GenerateEditorActionSetProperty(
                    informations, owners, objects, nullptr);
                ASSERT_NE(nullptr, edit);
                // The z value is the step number, so two edits of one seed never write the same
                // position.
                sphere->SetRelativePosition(CTaVector3(float(pick(10)), float(pick(10)), float(step)), true);
                Actions()->PushWithoutDo(edit);
                break;
            }
            case 7:
                // Undo and redo move along the levels already noted and must not add one.
                recorded = false;
                if (current > 0)
                {
                    Actions()->Undo();
                    --current;
                    // Comparing right after the move stops the run at the first step that went
                    // wrong, while the message can still name it.
                    ASSERT_EQ(levels[current], LevelState()) << "undo at step " << step;
                }
                break;
            case 8:
                recorded = false;
                // There is something to redo as long as an entry follows the present one: with
                // five levels and current at 3 one redo is possible, at 4 none.
                if (current + 1 < levels.size())
                {
                    Actions()->Redo();
                    ++current;
                    ASSERT_EQ(levels[current], LevelState()) << "redo at step " << step;
                }
                break;
            }
            if (recorded)
            {
                // A new step ends the possibility to redo, so the entries after the present one
                // are dropped. With six levels and current at 3, four remain, the new one makes
                // five and current becomes 4.
                levels.resize(current + 1);
                levels.push_back(LevelState());
                ++current;
            }
        }
        g_Selection.Clear(false);
        // Walks all the way back and compares at every step, so an action that undoes wrongly is
        // found where it happens.
        while (current > 0)
        {
            Actions()->Undo();
            --current;
            ASSERT_EQ(levels[current], LevelState());
        }
        EXPECT_EQ(levels.front(), LevelState());
        // Walks forward again to the newest level, which is compared once at the end.
        while (current + 1 < levels.size())
        {
            Actions()->Redo();
            ++current;
        }
        EXPECT_EQ(levels.back(), LevelState());
        // The next seed starts from an empty level.
        Actions()->ResetStackAction();
        Actions()->SaveAction(nullptr);
        // The list is collected again after each destruction, since destroying a sphere takes its
        // children along and the pointers gathered earlier may be gone.
        for (std::vector<CTaDummySphere*> left = spheres(); !left.empty(); left = spheres())
        {
            CTaDummySphere* root = left.front();
            // Climbs to the top of the tree, so a whole family goes in one call.
            while (root->GetParent())
                root = static_cast<CTaDummySphere*>(root->GetParent());
            Objects()->DestroyDummySphere(root, false);
        }
        // The next seed notes the present level as its entry 0, so nothing may be left in the
        // list.
        ASSERT_EQ(0, Objects()->GetCountObjectInList());
    }
}

// --- the camera list -----------------------------------------------------------------------

class CameraListTest : public ObjectActions
{
protected:
    // The base goes first, because the list works with the camera manager that it starts.
    void SetUp() override
    {
        ObjectActions::SetUp();
        m_list.Initialize();
        // Code that reaches the list through the global pointer gets this one. The list is a
        // member of the fixture, so the pointer is reset before the fixture goes.
        g_pCameraList = &m_list;
    }
    void TearDown() override
    {
        g_pCameraList = nullptr;
        // Emptied while the cameras still exist; the base's TearDown below releases their manager.
        m_list.ClearCameraList();
        ObjectActions::TearDown();
    }
    QTaCameraList m_list;
};

TEST_F(CameraListTest, ListsOnceShowsTheFirstPoolButAtNamesAndClearingKeepsCameras)
{
    // Creating through the list enters the camera there at once, so the explicit addition two
    // lines down must not list it twice and the count stays 1.
    CTaCamera* camera = m_list.CreateCamera(CTaIdentifier("watch"));
    Actions()->PushWithoutDo(Actions()->GetSavedAction());
    m_list.AddCameraInList(camera);
    EXPECT_EQ(1, m_list.GetCameras().GetCount());
    m_list.CreateEditorCamera(TAID::GetSingleton()->camera_perspective);
    // Made directly in the camera manager, so the list does not know it until UpdateCameraList
    // picks it up.
    CTaCameraManager::GetInstance()->CreateCamera(GlobalPool(), CTaIdentifier("outside"),
                                                  CTaCamera::EType::e_type_3d_perspective, CTaVector3(0, 1, 0),
                                                  CTaVector3(0, 0, 0), 1, 10, 1);
    m_list.UpdateCameraList();
    // The editor camera belongs to the same pool but its name begins with "@", so it is not among
    // the names shown.
    EXPECT_EQ(QStringList({"watch", "outside"}), m_list.GetCameraNames());
    EXPECT_EQ(camera, m_list.GetCamera(CTaIdentifier("watch")));
    // Removing null changes nothing; the count stays at two, "watch" and "outside".
    m_list.RemoveCameraInList(nullptr);
    EXPECT_EQ(2, m_list.GetCameras().GetCount());
    m_list.ClearCameraList();
    EXPECT_EQ(0, m_list.GetCameras().GetCount());
    // Clearing forgets the cameras without destroying them, in contrast to Release in the next
    // test.
    EXPECT_TRUE(InEngine(camera));
}

TEST_F(CameraListTest, ReleaseDestroysTheListedCamerasAndLetsTheViewGo)
{
    m_list.CreateEditorCamera(TAID::GetSingleton()->camera_perspective);
    CTaCamera* watch = m_list.CreateCamera(CTaIdentifier("watch"));
    Actions()->SaveAction(nullptr); // the creation action leaves with the slot; the camera stays
    // The manipulator now holds a camera that Release is about to destroy, so Release has to
    // detach it as well.
    m_list.GetCameraManipulatorArcBall()->SetCamera(watch);
    // A listed camera the engine freed since is recognised by address only.
    CTaCamera* freed = m_list.CreateCamera(CTaIdentifier("gone"));
    Actions()->SaveAction(nullptr);
    CTaManaged* doomed = freed;
    // Destroyed through the manager and not through the list, so the list still holds the address
    // when Release runs. Release may compare that address but must not read through it.
    CTaCameraManager::GetInstance()->DestroyObject(doomed);
    m_list.Release();
    EXPECT_EQ(0, m_list.GetCameras().GetCount());
    EXPECT_EQ(nullptr, m_list.GetUsedCameraView());
    // Looked up by name, since the camera pointers are no longer valid after the release.
    EXPECT_EQ(nullptr, CTaCameraManager::GetInstance()->FindObject(GlobalPool(), CTaIdentifier("watch")));
    EXPECT_EQ(nullptr, CTaCameraManager::GetInstance()->FindObject(GlobalPool(), CTaIdentifier("@camera_perspective")));
}

TEST_F(CameraListTest, TheViewLeavesACameraThatIsUndoneOrDestroyed)
{
    // Made first: this is the camera the view has to fall back to in both rounds.
    CTaCamera* editor = m_list.CreateEditorCamera(TAID::GetSingleton()->camera_perspective);
    for (bool destroy : {false, true})
    {
        SCOPED_TRACE(destroy ? "destroyed" : "undone");
        CTaCamera* camera = m_list.CreateCamera();
        // Puts the creation on top of the stack, so that the Undo in the first round takes back
        // exactly this camera.
        Actions()->PushWithoutDo(Actions()->GetSavedAction());
        m_list.GetCameraManipulatorArcBall()->SetCamera(camera);
        // The camera is now held in two places, the arc-ball manipulator and the camera manager,
        // and both have to let go of it below.
        CTaCameraManager::GetInstance()->SetCurrentCamera(camera);
        if (destroy)
            Objects()->DestroyCamera(camera, true);
        else
            Actions()->Undo();
        EXPECT_EQ(editor, m_list.GetUsedCameraView());
        EXPECT_EQ(editor, CTaCameraManager::GetInstance()->GetCurrentCamera());
        EXPECT_EQ(m_list.GetCameraManipulatorArcBall(), g_EditorRenderer.GetEditorCameraManipulator());
        // Find gives -1 for a camera that is not listed.
        EXPECT_EQ(-1, m_list.GetCameras().Find(camera));
        if (destroy)
        {
            // Undoing the destruction lists the camera again.
            Actions()->Undo();
            EXPECT_NE(-1, m_list.GetCameras().Find(camera));
            // Destroys the camera again, so the stack is emptied below while the destroy action
            // holds it outside the scene.
            Actions()->Redo();
            EXPECT_EQ(-1, m_list.GetCameras().Find(camera));
        }
    }
    // The stacks freed with the destroyed camera: nothing points at it.
    Actions()->ResetStackAction();
    EXPECT_EQ(editor, m_list.GetUsedCameraView());
    // The renderer still uses the arc-ball manipulator of this fixture's list, as checked in the
    // loop. The default is put back so that the renderer does not keep a pointer into a list that
    // is about to be destroyed.
    g_EditorRenderer.SetEditorCameraManipulatorDefault();
}

} // namespace
