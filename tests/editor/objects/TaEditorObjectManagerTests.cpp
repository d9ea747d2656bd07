// The editor object manager: registration by type identifier (kind, rows,
// announcements), the walk over the engine's managers, renaming with the
// rows of an owner's points, selecting everything, automatic names and the
// list's look-ups.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TaEditorObjectsTestSupport.h"
#include "core/TaId.h"
#include "explorers/QTaExplorerManager.h"
#include "explorers/QTaItemExplorer.h"
#include "properties/QTaPropertySheets.h"
#include "files/TaPooledObjectManagerManager.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "objects/TaBillboard.h"
#include "objects/TaCamera.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaDummyCircle.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaEntity2.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "objects/TaPath.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPickableObject.h"
#include "objects/TaPrefab.h"
#include "objects/TaRuler.h"
#include "objects/TaTextZone.h"
#include "particles/TaParticleSystemInstance.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "scene/TaLayerManager.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaEditorInterface.h"

using namespace ta_editor_test;

namespace
{

using P = CTaPickableObject;

// Tests that drive the shared editor object manager and compare four things with what each call
// should leave behind: its list of handles, its kind map, the explorer rows and the hooks traced
// by the test extension. Engine objects are made in the global pool and passed in singly, or found
// by the manager's own walk. The managers are singletons, so state would leak from one test to the
// next; the fixture therefore empties them on both sides of a test. Objects are freed only after
// the selection, the rows and the list have let go of them.
CTaEditorObjectManager* Objects() { return CTaEditorObjectManager::GetInstance(); }
QTaExplorerManager* Explorers() { return QTaExplorerManager::GetInstance(); }

// The text of a row's parent; "" for a top-level row, "-" without a row.
std::string ParentText(const QTaItemExplorer* row)
{
    if (!row)
        return "-";
    return row->parent() ? row->parent()->text().toStdString() : "";
}

// Returns the rows the explorer map holds under that name. The tests rely on their order: index 0
// is the row under the type's branch, such as "Dummy Sphere", and index 1 is the row in the scene
// tree, which sits under a linked parent.
CTaArray<QTaItemExplorer*> RowsNamed(const char* name)
{
    CTaArray<QTaItemExplorer*> rows;
    Explorers()->FindItemInMap(name, rows);
    return rows;
}

// Fixture with an empty level and empty editor lists. Objects a test makes with new go through
// Keep, while spheres, paths and segments come from engine managers that the fixture initialises
// and releases.
class ObjectManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterEditorResources();
        QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
        // A set loading flag would suppress the creation announcements that several tests count.
        QTaMainWindow::GetInstance()->SetIsLoadingLevel(false);
        // The object registry is released and given its top pool here, before the path, segment
        // and shape managers start; TearDown releases in the opposite order.
        StartSphereLevel();
        CTaPathManager::GetInstance()->Initialize();
        CTaCollisionSegmentManager::GetInstance()->Initialize();
        CTaCollisionShapeManager::GetInstance()->Initialize();
        // The list and the kind map are separate stores, so both are emptied; tests compare their
        // counts with absolute numbers.
        Objects()->RemoveAllObjectInList();
        Objects()->ClearKindMap();
        Explorers()->ReinitializeExplorers();
        // Without the level view, UpdateObjectsInEditor registers nothing.
        g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_level);
    }
    // Runs from the referring side to the referred: selection, rows, list and kinds first, then
    // the kept objects, then the managers. Freeing objects earlier would leave handles and rows
    // pointing at dead memory.
    void TearDown() override
    {
        g_Selection.Clear(true);
        Explorers()->ReinitializeExplorers();
        Objects()->RemoveAllObjectInList();
        Objects()->ClearKindMap();
        // Kept objects are deleted newest first, so one made later may still refer to an earlier
        // one.
        for (auto it = m_free.rbegin(); it != m_free.rend(); ++it)
            (*it)();
        CTaCollisionShapeManager::GetInstance()->Release();
        CTaCollisionSegmentManager::GetInstance()->Release();
        CTaPathManager::GetInstance()->Release();
        EndSphereLevel();
        g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_none);
        QTaMainWindow::GetInstance()->SetIsLoadingLevel(false);
    }
    // Takes ownership of an object made with new and returns it unchanged, so that it can wrap the
    // expression in place. The lambda remembers the static type T, so delete runs on the right
    // type. Spheres from Sphere() must not come here, as EndSphereLevel already frees them.
    template <class T>
    T* Keep(T* object)
    {
        m_free.push_back([object] { delete object; });
        return object;
    }
    CTaDummySphere* Sphere(const char* name) { return MakeSphere(name); }
    // A path of the manager with n points named <path>.0, ..., each with
    // both tangents.
    CTaPath* PathWithPoints(const char* name, int n)
    {
        CTaPath* path = CTaPathManager::GetInstance()->CreatePath(GlobalPool(), CTaIdentifier(name));
        for (int i = 0; i < n; ++i)
        {
            // The point's name begins with the path's name, which the renaming test depends on:
            // "path_auto_001" with n = 2 gives "path_auto_001.0" at x = 0 and "path_auto_001.1" at
            // x = 1.
            const std::string pointName = std::string(name) + "." + std::to_string(i);
            CTaPathPoint* point = new CTaPathPoint(GlobalPool(), CTaIdentifier(pointName.c_str()));
            point->SetRelativePosition(CTaVector3(float(i), 0, 0), true);
            point->CreateTangentIn(CTaVector3(-1, 0, 0));
            point->CreateTangentOut(CTaVector3(1, 0, 0));
            EXPECT_TRUE(path->AddPoint(point));
        }
        return path;
    }
    // Pending deletions of the objects given to Keep, in order of creation.
    std::vector<std::function<void()>> m_free;
};

// Registers one object of each listed type and checks every store after each. The objects stay
// registered from row to row, so names must differ and counts are compared with the value before
// the row. The second half removes three of them and counts what goes along.
TEST_F(ObjectManager, RegistrationFollowsTheTypeIdentifier)
{
    // Destroyed when the test body ends, before TearDown, so the fixture's own clean-up is not
    // traced.
    CScopedTracingExtension extension;
    CTaPath* path = PathWithPoints("route", 1);
    CTaCollisionSegment* segment = CTaCollisionSegmentManager::GetInstance()->CreateCollisionSegment(
        GlobalPool(), CTaIdentifier("wall"), CTaVector2(0, 0), CTaVector2(4, 0), 1.0f);
    // The table and the checks below dereference the segment, so the test stops here without one.
    ASSERT_NE(nullptr, segment);
    const struct
    {
        // Creation is delayed until the row runs; the segment and the path point already exist and
        // are merely returned.
        std::function<CTaObject*()> make;
        const char* name;
        P::EType type;
        const char* branch; // the object row's parent
    } rows[] = {
        {[&] { return Keep(new CTaBillboard(GlobalPool(), CTaIdentifier("bb"))); }, "bb", P::e_type_billboard,
         "Billboard"},
        {[&] { return Keep(new CTaDummyAABB2(GlobalPool(), CTaIdentifier("box2"))); }, "box2", P::e_type_dummy_aabb2,
         "Dummy AABB2"},
        {[&] { return Keep(new CTaDummyAABB3(GlobalPool(), CTaIdentifier("box3"))); }, "box3", P::e_type_dummy_aabb3,
         "Dummy AABB3"},
        {[&] { return Keep(new CTaDummyCircle(GlobalPool(), CTaIdentifier("ring"))); }, "ring", P::e_type_dummy_circle,
         "Dummy Circle"},
        {[&] { return Keep(new CTaDummySphere(GlobalPool(), CTaIdentifier("ball"))); }, "ball", P::e_type_dummy_sphere,
         "Dummy Sphere"},
        {[&] { return Keep(new CTaLight(GlobalPool(), CTaIdentifier("lamp"))); }, "lamp", P::e_type_light, "Light"},
        {[&] { return Keep(new CTaEntity2(GlobalPool(), CTaIdentifier("sprite"))); }, "sprite", P::e_type_sprite,
         "Entity 2"},
        {[&] { return Keep(new CTaEntity3(GlobalPool(), CTaIdentifier("rock"))); }, "rock", P::e_type_entity3,
         "Entity 3"},
        {[&] { return Keep(new CTaParticleSystemInstance(GlobalPool(), CTaIdentifier("smoke"))); }, "smoke",
         P::e_type_particle_system_instance, "Particle System"},
        {[&] { return Keep(new CTaPrefab(GlobalPool(), CTaIdentifier("house"), CTaIdentifier("house_resource"))); },
         "house", P::e_type_prefab, "Prefab"},
        {[&] { return Keep(new CTaRuler(GlobalPool(), CTaIdentifier("ruler"))); }, "ruler", P::e_type_ruler, "Ruler"},
        {[&] { return Keep(new CTaTextZone(GlobalPool(), CTaIdentifier("label"))); }, "label", P::e_type_text_zone,
         "Text Zone"},
        {[&] { return Keep(new CTaCollisionShape(GlobalPool(), CTaIdentifier("zone"))); }, "zone",
         P::e_type_collision_shape, "Collision Shape"},
        {[&] { return Keep(new CTaCamera(GlobalPool(), CTaIdentifier("eye"), false)); }, "eye", P::e_type_camera,
         "Camera"},
        {[&] { return segment; }, "wall", P::e_type_collision_segment, "Collision Segment"},
        // The point registers its path first; its rows go under the path's.
        {[&] { return path->GetPoint(0); }, "route.0", P::e_type_path_point, "route"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Drops the calls of earlier rows, so the announcements counted below belong to this
        // object.
        extension.ClearCalls();
        const int count = Objects()->GetCountObjectInList();
        CTaObject* object = row.make();
        Objects()->AddObjectInEditor(object);
        // AddObjectInEditor returns no handle; the one it made is looked up by the engine object.
        P* handle = Objects()->GetPickableFromObject(object);
        ASSERT_NE(nullptr, handle);
        EXPECT_EQ(row.type, handle->GetType());
        EXPECT_EQ(handle, Objects()->GetObjectInList(row.name));
        P::EType kind = P::e_type_none;
        // The kind map is keyed by the handle's raw pointer, apart from the type stored in the
        // handle itself.
        EXPECT_TRUE(Objects()->FindKind(handle->GetAsPointer(), kind));
        EXPECT_EQ(row.type, kind);
        const CTaArray<QTaItemExplorer*> items = RowsNamed(row.name);
        // Asserted because the next lines index both rows.
        ASSERT_EQ(2, items.GetCount());
        EXPECT_EQ(row.branch, ParentText(items[0]));
        // The two rows of an object are linked to each other, and the handle knows both.
        EXPECT_EQ(items[1], items[0]->GetOtherItem());
        EXPECT_EQ(handle, items[0]->GetCorrespondingObject());
        EXPECT_EQ(2, handle->GetCorrespondingItems().GetCount());
        const size_t announced = row.type == P::e_type_path_point ? 3 : 1; // point, path and tangents below
        // A lower bound only: a path point brings its path and its tangents, and each of these may
        // be announced as well.
        EXPECT_LE(announced, extension.Calls("ExtensionOnCreateObject").size());
        // Growth is not always by one. The segment also lists its two end points, and the path
        // point lists its path and two tangents.
        EXPECT_LT(count, Objects()->GetCountObjectInList());
    }
    // A camera has a second kind entry for its target.
    CTaCamera* eye = Objects()->GetObjectInList("eye")->GetAsCamera();
    P::EType kind = P::e_type_none;
    // The target has no object of its own, so its entry uses the camera's address plus one byte, a
    // key that differs from the camera's own.
    EXPECT_TRUE(Objects()->FindKind(reinterpret_cast<char*>(eye) + 1, kind));
    EXPECT_EQ(P::e_type_camera_target, kind);
    // A handle built from the shifted address alone still leads back to the camera itself.
    EXPECT_EQ(eye, P(reinterpret_cast<char*>(eye) + 1).GetAsCamera());
    // The segment's end points are listed without rows; so are the tangents.
    for (CTaMovable* point : {static_cast<CTaMovable*>(segment->GetPoint1()),
                              static_cast<CTaMovable*>(segment->GetPoint2()),
                              static_cast<CTaMovable*>(path->GetPoint(0)->GetIn()),
                              static_cast<CTaMovable*>(path->GetPoint(0)->GetOut())})
    {
        SCOPED_TRACE(point->GetIdentifier().DebugString().GetText());
        // Being listed and having rows are separate: these points have a handle, but neither an
        // entry in the explorer map nor a corresponding item.
        P* handle = Objects()->GetPickableFromObject(point);
        ASSERT_NE(nullptr, handle);
        EXPECT_FALSE(Explorers()->ItemInMapExists(handle->GetName()));
        EXPECT_EQ(0, handle->GetCorrespondingItems().GetCount());
    }
    // The path was never passed in directly; registering its point put it in the list.
    EXPECT_EQ(P::e_type_path, Objects()->GetObjectInList("route")->GetType());

    // Removing the camera erases its own entry only; the segment takes its
    // end points along.
    extension.ClearCalls();
    // Removal takes the camera out of the editor but does not delete it; Keep still owns it, so
    // the pointer stays usable as a key below.
    Objects()->RemoveObjectFromEditor(eye);
    EXPECT_FALSE(Objects()->FindKind(eye, kind));
    EXPECT_TRUE(Objects()->FindKind(reinterpret_cast<char*>(eye) + 1, kind));
    EXPECT_EQ(nullptr, Objects()->GetObjectInList("eye"));
    EXPECT_FALSE(Explorers()->ItemInMapExists("eye"));
    EXPECT_EQ(1u, extension.Calls("ExtensionOnDestroyObject").size());
    // Taken after the camera has gone, and used as the base for both removals that follow.
    const int before = Objects()->GetCountObjectInList();
    Objects()->RemoveObjectFromEditor(segment);
    // Three entries go: the segment and its two end points.
    EXPECT_EQ(before - 3, Objects()->GetCountObjectInList());
    EXPECT_EQ(nullptr, Objects()->GetPickableFromObject(segment->GetPoint1()));
    // A path goes with its point and the point's tangents, each announced once.
    extension.ClearCalls();
    Objects()->RemoveObjectFromEditor(path);
    // Seven in all since the count was taken: three for the segment, then four for the path, its
    // point and the two tangents.
    EXPECT_EQ(before - 7, Objects()->GetCountObjectInList());
    // Exactly one call for each of the four, so an object reached both directly and through its
    // owner would show up here as a duplicate.
    EXPECT_EQ(4u, extension.Calls("ExtensionOnDestroyObject").size());
    EXPECT_FALSE(Explorers()->ItemInMapExists("route.0"));
    EXPECT_EQ(nullptr, Objects()->GetPickableFromObject(path->GetPoint(0)->GetIn()));
}

// Three cases in which registering and announcing come apart: neither happens, only the
// announcement, only the registration.
TEST_F(ObjectManager, IgnoredAndUnannouncedObjects)
{
    CScopedTracingExtension extension;
    // A control point without its path: nothing at all.
    CTaPathPoint* orphan = Keep(new CTaPathPoint(GlobalPool(), CTaIdentifier("orphan")));
    Objects()->AddObjectInEditor(orphan);
    EXPECT_EQ(0, Objects()->GetCountObjectInList());
    EXPECT_EQ(0, Objects()->GetKindCount());
    EXPECT_TRUE(extension.Calls("ExtensionOnCreateObject").empty());
    // An unknown kind: not registered, but announced.
    CTaMovable* plain = Keep(new CTaMovable(GlobalPool(), CTaIdentifier("plain")));
    Objects()->AddObjectInEditor(plain);
    // The list stays empty although the trace has one call, so an extension can hear of an object
    // that has no handle.
    EXPECT_EQ(0, Objects()->GetCountObjectInList());
    EXPECT_EQ(1u, extension.Calls("ExtensionOnCreateObject").size());
    // While a level loads, registered but not announced.
    extension.ClearCalls();
    // The flag is set around the one call only, so the checks and later steps run in the normal
    // state.
    QTaMainWindow::GetInstance()->SetIsLoadingLevel(true);
    Objects()->AddObjectInEditor(Sphere("quiet"));
    QTaMainWindow::GetInstance()->SetIsLoadingLevel(false);
    EXPECT_NE(nullptr, Objects()->GetObjectInList("quiet"));
    EXPECT_TRUE(extension.Calls("ExtensionOnCreateObject").empty());
}

// Fills the level with spheres that the editor has not been told of and lets the manager find them
// itself.
TEST_F(ObjectManager, UpdateRegistersTheGlobalPoolOfTheLevelViewOnly)
{
    CTaDummySphere* parent = Sphere("parent");
    CTaDummySphere* child = Sphere("child");
    // The link makes the child reachable through its parent as well as through the pool; it must
    // still be listed once.
    child->Link(parent, false);
    // In the same pool as the others, yet the list expected below leaves it out.
    Sphere("@editor");
    Sphere("");
    Sphere("free");
    // Plants one entry, so that the zero expected after the update shows that the kind map is
    // emptied even when the view lets nothing be registered.
    Objects()->SetKind(parent, P::e_type_dummy_sphere);
    g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_none);
    Objects()->UpdateObjectsInEditor();
    EXPECT_EQ(0, Objects()->GetKindCount());
    EXPECT_EQ(0, Objects()->GetCountObjectInList());

    g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_level);
    Objects()->UpdateObjectsInEditor();
    const CTaArray<TTaString<char>> names = Objects()->GetAllObjectName();
    std::vector<std::string> listed;
    for (int i = 0; i < names.GetCount(); ++i)
        listed.push_back(names[i].GetText());
    // The child comes through its parent, under the parent's scene row.
    EXPECT_EQ((std::vector<std::string>{"parent", "child", "free"}), listed);
    // Index 1 is the scene row, nested like the link; index 0 stays under the type's branch
    // whatever the parent.
    EXPECT_EQ("parent", ParentText(RowsNamed("child")[1]));
    EXPECT_EQ("Dummy Sphere", ParentText(RowsNamed("child")[0]));
    // An index equal to the count or below zero gives null, not an access outside the list.
    EXPECT_EQ(nullptr, Objects()->GetObjectInList(Objects()->GetCountObjectInList()));
    EXPECT_EQ(nullptr, Objects()->GetObjectInList(-1));
}

// Renames a path through its old name and follows the new name into the engine object, the
// explorer map and the rows of its points.
TEST_F(ObjectManager, RenamingAPathRenamesItsPointRows)
{
    CTaPath* path = PathWithPoints("path_auto_001", 2);
    // The points come as the path's children.
    Objects()->AddObjectInEditor(path);
    // One child row for each of the two points; their tangents have no rows and do not count.
    ASSERT_EQ(2, RowsNamed("path_auto_001")[0]->rowCount());
    Objects()->ChangeObjectName("path_auto_001", "road");
    EXPECT_EQ(path, Objects()->GetObjectInList("road")->GetAsPath());
    EXPECT_EQ("road", std::string(path->GetIdentifier().DebugString().GetText()));
    // The map must lose the old key, not merely gain the new one.
    EXPECT_FALSE(Explorers()->ItemInMapExists("path_auto_001"));
    // Only the path's part of a point's name is exchanged: "path_auto_001.0" becomes "road.0".
    for (const char* point : {"road.0", "road.1"})
    {
        SCOPED_TRACE(point);
        const CTaArray<QTaItemExplorer*> rows = RowsNamed(point);
        ASSERT_EQ(2, rows.GetCount());
        EXPECT_EQ(point, rows[0]->text().toStdString());
        EXPECT_EQ(point, rows[1]->text().toStdString());
        // The name is also stored as user data on the row, so changing the visible text alone
        // would leave the old name there.
        EXPECT_EQ(point, rows[0]->data(Qt::UserRole).toString().toStdString());
        EXPECT_EQ("road", ParentText(rows[0]));
    }
    EXPECT_EQ("road", RowsNamed("road")[0]->text().toStdString());
    // No listed object of that name: nothing changes.
    Objects()->ChangeObjectName("path_auto_001", "lane");
    EXPECT_FALSE(Explorers()->ItemInMapExists("lane"));
    EXPECT_TRUE(Objects()->ObjectAlreadyExits("road"));
    // No billboard exists in this test; the name counts as taken because the explorer has a branch
    // called that.
    EXPECT_TRUE(Objects()->ObjectAlreadyExits("Billboard"));
    EXPECT_FALSE(Objects()->ObjectAlreadyExits("lane"));
}

// Selects everything twice, first with only a collision shape listed, then with a sphere beside
// it, and checks the selection, the property sheet and the explorer together.
TEST_F(ObjectManager, SelectAllLeavesCollisionShapesOut)
{
    QTabWidget tabs;
    QTaPropertySheetBase sheet;
    sheet.Initialize(&tabs);
    // The global points at a local sheet until it is reset at the end. An ASSERT in between could
    // return early and leave it dangling, so only EXPECT is used.
    g_pPropertySheetBase = &sheet;
    CTaCollisionShape* zone = Keep(new CTaCollisionShape(GlobalPool(), CTaIdentifier("zone")));
    Objects()->AddObjectInEditor(zone);
    Objects()->SelectAllObjects();
    EXPECT_TRUE(g_Selection.IsEmpty());
    EXPECT_FALSE(sheet.GetPropertyListWidget()->IsBound());
    CTaDummySphere* ball = Sphere("ball");
    Objects()->AddObjectInEditor(ball);
    Objects()->SelectAllObjects();
    // Two objects are listed by now, but the shape is passed over.
    EXPECT_EQ(1, g_Selection.GetPickedObjectListSize());
    EXPECT_EQ(ball, g_Selection.GetSingleObject()->GetAsDummySphere());
    // Selecting all fills the selection without setting the sphere's own selected flag.
    EXPECT_FALSE(ball->IsSelected());
    EXPECT_TRUE(sheet.GetPropertyListWidget()->IsBound());
    EXPECT_EQ(g_Selection.GetObjectList(), Explorers()->GetSelectedObjects());
    g_pPropertySheetBase = nullptr;
}

// Generated names end in a three-digit number that starts at 001 and moves on while the name is in
// use.
TEST_F(ObjectManager, AutomaticNamesTakeTheLowestFreeNumber)
{
    CTaEntity3Manager* entities = CTaEntity3Manager::GetInstance();
    // The mesh variant puts "entity" in front and lowers the case, so "ROCK" gives
    // "entityrock_001".
    EXPECT_EQ("entityrock_001", std::string(Objects()->GenerateAutoNameIdentifierMesh(entities, "ROCK").GetName()));
    // This sphere is no entity and is not added to the editor's list, yet its name counts as taken
    // and the number moves to 002.
    Sphere("entityrock_001");
    EXPECT_EQ("entityrock_002", std::string(Objects()->GenerateAutoNameIdentifierMesh(entities, "ROCK").GetName()));
    EXPECT_EQ("billboard_auto_001", std::string(Objects()->GenerateAutoNameIdentifier("billboard_auto").GetName()));
    // No length limit: a long name keeps its whole text.
    const std::string longName(300, 'a');
    // The result is 310 characters long: 6 for "entity", 300 for the name and 4 for "_001".
    const CTaIdentifier made = Objects()->GenerateAutoNameIdentifierMesh(entities, longName.c_str());
    EXPECT_EQ("entity" + longName + "_001", std::string(made.GetName()));
}

// Works on the bare list, without rows or announcements. The unique pointers own the handles, so
// removals must leave them alive, and the list must be empty before they go out of scope.
TEST_F(ObjectManager, ListLookUpsAndRemovals)
{
    std::vector<std::unique_ptr<P>> handles;
    for (const char* name : {"a", "b", "a"})
        handles.push_back(std::make_unique<P>(P::e_type_dummy_sphere, Sphere(name)));
    for (const auto& handle : handles)
        Objects()->AddObjectInList(handle.get());
    // A null handle is ignored, which keeps the count at three; the repeated name "a" is accepted.
    Objects()->AddObjectInList(nullptr);
    EXPECT_EQ(3, Objects()->GetCountObjectInList());
    // With duplicate names the first one added is found.
    EXPECT_EQ(handles[0].get(), Objects()->GetObjectInList("a"));
    EXPECT_TRUE(Objects()->ObjectExistInList("b"));
    EXPECT_FALSE(Objects()->ObjectExistInList(""));
    // Removing by name takes out both entries called "a", so the count falls from three to one.
    Objects()->RemoveObjectInList("a");
    EXPECT_EQ(1, Objects()->GetCountObjectInList());
    EXPECT_EQ(nullptr, Objects()->GetPickableFromObject(handles[0]->GetAsObject()));
    EXPECT_EQ(handles[1].get(), Objects()->GetPickableFromObject(handles[1]->GetAsObject()));
    // This handle has already gone and index 5 is past the end, so neither call changes anything;
    // only index 0 removes the last entry.
    Objects()->RemoveFirstObjectInList(handles[0].get());
    Objects()->RemoveObjectInList(5);
    Objects()->RemoveObjectInList(0);
    EXPECT_EQ(0, Objects()->GetCountObjectInList());
    // The look-up by engine object must forget a handle together with the list, or it would return
    // one that is no longer listed.
    EXPECT_EQ(nullptr, Objects()->GetPickableFromObject(handles[1]->GetAsObject()));
}

} // namespace
