// The creation tools through their Notify operations, with picking rays
// from a real camera (one world unit per pixel on a 64 x 64 view, looking
// along +z from z = -50, so a display pixel (px, py) meets the ground at
// (px - 32, 32 - py, 0)): per tool the object, its placement and size, the
// selection and one undo step; Escape leaving neither object nor step; and
// the tools' refusals and cancellations.
#include <gtest/gtest.h>

#include "TaViewportTestSupport.h"

#include <functional>
#include <string>
#include <vector>

#include "math/geometry/TaRay3.h"
#include "objects/TaBillboardManager.h"
#include "objects/TaCamera.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaDummyCircle.h"
#include "objects/TaEntity2.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "objects/TaMesh.h"
#include "objects/TaMeshManager.h"
#include "objects/TaPrefabResource.h"
#include "objects/TaPath.h"
#include "objects/TaPrefabManager.h"
#include "objects/TaRuler.h"
#include "objects/TaTextZone.h"
#include "particles/TaParticleSystemInstanceManager.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "physics/TaNavigationMesh.h"
#include "entities/QTaEntitySelectionWindow.h"
#include "properties/QTaPropertySheets.h"
#include "documents/TaEditorFileManager.h"
#include "shell/TaGameEditorSettings.h"
#include "undo/TaEditorActionCreate.h"
#include "undo/TaEditorActionManager.h"
#include "viewport/QTaCameraList.h"
#include "viewport/QTaRenderView.h"
#include "viewport/TaCreators.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>

using namespace ta_editor_test;

namespace
{

using P = CTaPickableObject;
using T = ITaEditorInterface;

CTaEditorActionManager* ToolActions() { return CTaEditorActionManager::GetInstance(); }

template <class M>
void StartKind()
{
    M::GetInstance()->Initialize();
}
template <class M>
void StopKind()
{
    M::GetInstance()->Release();
}

// One mouse event: 'D' left press, 'U' left release, 'M' move, 'R' right press.
// Makes the name the one row chosen in the entity selection window, as a user
// picking it would (a row of that name joins the list shown); an empty name
// leaves no row chosen.
void ChooseResource(const char* name)
{
    QTaEntitySelectionWindow* window = QTaEntitySelectionWindow::GetInstance();
    QTreeView* view = window->GetTreeView();
    view->selectionModel()->clearSelection();
    if (!*name)
        return;
    if (!window->GetProxyModel()->sourceModel())
        window->SetEntityType(QTaEntitySelectionWindow::e_entity_3d);
    auto* rows = qobject_cast<QStandardItemModel*>(window->GetProxyModel()->sourceModel());
    ASSERT_NE(nullptr, rows);
    rows->appendRow(new QStandardItem(QString::fromUtf8(name)));
    window->GetFilterLine()->clear();
    window->ApplyFilter();
    const QModelIndexList found = window->GetProxyModel()->match(window->GetProxyModel()->index(0, 0),
                                                                 Qt::DisplayRole, QString::fromUtf8(name), 1,
                                                                 Qt::MatchExactly);
    ASSERT_EQ(1, found.size());
    view->selectionModel()->select(found[0], QItemSelectionModel::ClearAndSelect);
    ASSERT_EQ(name, std::string(window->GetSelectedName().GetText()));
}

struct SEvent
{
    char kind;
    float x, y;
};

class CreationTools : public ViewportFixture
{
protected:
    void SetUp() override
    {
        StartViewport(TA_RENDER_BACKEND_RECORDING);
        StartKind<CTaBillboardManager>();
        StartKind<CTaCollisionSegmentManager>();
        StartKind<CTaCollisionShapeManager>();
        StartKind<CTaPathManager>();
        StartKind<CTaDummyAABB3Manager>();
        StartKind<CTaDummyCircleManager>();
        StartKind<CTaEntity2Manager>();
        StartKind<CTaEntity3Manager>();
        StartKind<CTaLightManager>();
        StartKind<CTaParticleSystemInstanceManager>();
        StartKind<CTaPrefabManager>();
        StartKind<CTaRulerManager>();
        StartKind<CTaTextZoneManager>();
        StartKind<CTaNavigationMeshManager>();
        ToolActions()->ResetStackAction();
        ToolActions()->SaveAction(nullptr);
        m_list.Initialize();
        g_pCameraList = &m_list;
        g_EditorInterface.SetModifier(T::e_modifier_add);
        g_EditorSettings.SetSnapX(false);
        g_EditorSettings.SetSnapY(false);
        g_EditorSettings.SetSnapZ(false);
    }
    void TearDown() override
    {
        g_Selection.Clear(true);
        ToolActions()->SaveAction(nullptr);
        ToolActions()->ResetStackAction();
        g_pCameraList = nullptr;
        m_list.ClearCameraList();
        QTaExplorerManager::GetInstance()->ReinitializeExplorers();
        Objects()->RemoveAllObjectInList();
        Objects()->ClearKindMap();
        StopKind<CTaNavigationMeshManager>();
        StopKind<CTaTextZoneManager>();
        StopKind<CTaRulerManager>();
        StopKind<CTaPrefabManager>();
        StopKind<CTaParticleSystemInstanceManager>();
        StopKind<CTaLightManager>();
        StopKind<CTaEntity3Manager>();
        StopKind<CTaEntity2Manager>();
        StopKind<CTaDummyCircleManager>();
        StopKind<CTaDummyAABB3Manager>();
        StopKind<CTaPathManager>();
        StopKind<CTaCollisionShapeManager>();
        StopKind<CTaCollisionSegmentManager>();
        StopKind<CTaBillboardManager>();
        // The selection window (made when a tool asks for the chosen
        // resource) goes with the test: its preview's render texture belongs
        // to this test's engine.
        delete QTaEntitySelectionWindow::GetInstance();
        ViewportFixture::TearDown();
    }

    CTaRay3 RayAt(float x, float y) const
    {
        CTaRay3 ray;
        ray.ComputePickingRay(CTaVector2(x, y), m_camera->GetViewMatrix(), m_camera->GetProjectionMatrix(),
                              m_camera->GetViewport());
        return ray;
    }
    void Play(CTaCreator* tool, const std::vector<SEvent>& events)
    {
        for (const SEvent& e : events)
        {
            const CTaVector2 at(e.x, e.y);
            switch (e.kind)
            {
            case 'D': tool->NotifyLButtonDown(at, RayAt(e.x, e.y)); break;
            case 'U': tool->NotifyLButtonUp(at, RayAt(e.x, e.y)); break;
            case 'M': tool->NotifyMouseMove(at, RayAt(e.x, e.y)); break;
            case 'R': tool->NotifyRButtonDown(at, RayAt(e.x, e.y)); break;
            default: break;
            }
        }
    }
    // The object the last recorded creation made; null without one.
    static CTaObject* LastCreated()
    {
        if (ToolActions()->GetUndoCount() == 0)
            return nullptr;
        auto* action = dynamic_cast<CTaEditorActionCreate*>(ToolActions()->GetUndoAction(ToolActions()->GetUndoCount() - 1));
        return action ? action->GetCreatedObject() : nullptr;
    }

    QTaCameraList m_list;
};

std::string Text(const CTaVector3& v)
{
    char text[96];
    snprintf(text, sizeof(text), "%g %g %g", double(v.x), double(v.y), double(v.z));
    return text;
}
std::string Text(const CTaVector2& v)
{
    char text[64];
    snprintf(text, sizeof(text), "%g %g", double(v.x), double(v.y));
    return text;
}

// Each tool as a row: the gesture, then the object's type identifier,
// position and the kind's size, target or attenuation as text; the object
// is selected and one undo step records it. Escape after the first press
// leaves neither object nor step.
TEST_F(CreationTools, EachToolMakesOneSelectedUndoableObject)
{
    const TAID* ids = TAID::GetSingleton();
    const struct
    {
        T::EObjectType type;
        std::vector<SEvent> gesture;
        const CTaIdentifier* kind;
        const char* position;
        std::function<std::string(CTaObject*)> extra;
        const char* expected;
    } rows[] = {
        {T::e_object_type_billboard, {{'D', 42, 22}, {'M', 44, 20}, {'U', 44, 20}}, &ids->billboard, "12 12 0",
         nullptr, ""},
        {T::e_object_type_ruler, {{'D', 30, 30}, {'U', 30, 30}}, &ids->ruler, "-2 2 0", nullptr, ""},
        {T::e_object_type_dummy_aabb3, {{'D', 32, 32}, {'M', 40, 32}, {'D', 42, 32}}, &ids->dummy_aabb3, "0 0 0",
         [](CTaObject* o) { return Text(static_cast<CTaMovable*>(o)->GetRelativeScale()); }, "10 10 10"},
        {T::e_object_type_dummy_sphere, {{'D', 32, 32}, {'D', 32, 26}}, &ids->dummy_sphere, "0 0 0",
         [](CTaObject* o) { return Text(static_cast<CTaMovable*>(o)->GetRelativeScale()); }, "6 6 6"},
        {T::e_object_type_dummy_circle, {{'D', 32, 32}, {'M', 35, 28}, {'U', 35, 28}}, &ids->dummy_circle, "0 0 0",
         [](CTaObject* o) { return Text(static_cast<CTaMovable*>(o)->GetRelativeScale()); }, "5 5 1"},
        {T::e_object_type_dummy_aabb2, {{'D', 22, 22}, {'M', 30, 30}, {'U', 42, 42}}, &ids->dummy_aabb2, "0 0 0",
         [](CTaObject* o) {
             const CTaAABB2& box = static_cast<CTaDummyAABB2*>(o)->GetAABB();
             return Text(box.GetMin()) + " / " + Text(box.GetMax());
         },
         "-10 10 / 10 -10"},
        {T::e_object_type_text_zone, {{'D', 22, 22}, {'U', 43, 43}}, &ids->text_zone, "0 0 0",
         [](CTaObject* o) {
             const CTaAABB2& box = static_cast<CTaTextZone*>(o)->GetAABB();
             return Text(box.GetMin()) + " / " + Text(box.GetMax());
         },
         "-10 10 / 11 -11"},
        {T::e_object_type_light_omni, {{'D', 30, 32}, {'M', 32, 32}, {'U', 32, 32}, {'M', 42, 32}, {'D', 42, 32},
                                       {'U', 42, 32}},
         &ids->light, "0 0 0", [](CTaObject* o) { return std::to_string(int(static_cast<CTaLight*>(o)->GetAttenuationFar())); },
         "10"},
        {T::e_object_type_camera, {{'D', 32, 32}, {'M', 32, 20}, {'D', 32, 12}}, &ids->camera, "0 0 0",
         [](CTaObject* o) { return Text(static_cast<CTaCamera*>(o)->GetTarget()); }, "0 20 0"},
        {T::e_object_type_collision_segment, {{'D', 22, 32}, {'M', 40, 32}, {'D', 42, 32}}, &ids->collision_segment,
         "0 0 0",
         [](CTaObject* o) {
             const CTaCollisionSegment* s = static_cast<CTaCollisionSegment*>(o);
             return Text(s->GetPoint1()->GetWorldPosition()) + " / " + Text(s->GetPoint2()->GetWorldPosition());
         },
         "-10 0 0 / 10 0 0"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(int(row.type));
        CTaCreator* tool = TaGetCreator(row.type);
        ASSERT_NE(nullptr, tool);
        ToolActions()->ResetStackAction();
        Play(tool, row.gesture);
        ASSERT_EQ(1, ToolActions()->GetUndoCount());
        CTaObject* object = LastCreated();
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(*row.kind, object->GetTypeIdentifier());
        EXPECT_EQ(row.position, Text(static_cast<CTaMovable*>(object)->GetWorldPosition()));
        if (row.extra)
        {
            EXPECT_EQ(row.expected, row.extra(object));
        }
        if (row.type != T::e_object_type_collision_segment)
        {
            EXPECT_TRUE(g_Selection.Find(object));
        }
        // Undo takes the object out again.
        const int listed = Objects()->GetCountObjectInList();
        ToolActions()->Undo();
        EXPECT_LT(Objects()->GetCountObjectInList(), listed);
        g_Selection.Clear(true);

        // Escape after the first press: no object, no step.
        ToolActions()->ResetStackAction();
        const int before = Objects()->GetCountObjectInList();
        Play(tool, {row.gesture.front()});
        EXPECT_GT(Objects()->GetCountObjectInList(), before);
        tool->NotifyEscape();
        EXPECT_EQ(before, Objects()->GetCountObjectInList());
        EXPECT_EQ(0, ToolActions()->GetUndoCount());
        g_Selection.Clear(true);
    }
}

// A camera whose target click falls on its own position is cancelled; spot
// and directional lights have no tool.
TEST_F(CreationTools, CancellationsAndMissingTools)
{
    CTaCreator* camera = TaGetCreator(T::e_object_type_camera);
    Play(camera, {{'D', 32, 32}, {'D', 32, 32}});
    EXPECT_EQ(0, ToolActions()->GetUndoCount());
    EXPECT_EQ(0, Objects()->GetCountObjectInList());
    EXPECT_TRUE(g_Selection.IsEmpty());
    EXPECT_EQ(0, m_list.GetCameras().GetCount());
    EXPECT_EQ(nullptr, TaGetCreator(T::e_object_type_light_spot));
    EXPECT_EQ(nullptr, TaGetCreator(T::e_object_type_light_directionnal));
    EXPECT_EQ(nullptr, TaGetCreator(T::EObjectType(18)));
    EXPECT_EQ(nullptr, TaGetCreator(T::EObjectType(-1)));

    // Resources not found end the gesture silently: nothing chosen, or a
    // name no mesh, system or prefab bears.
    for (const char* chosen : {"", "crate"})
    {
        ChooseResource(chosen);
        for (T::EObjectType type : {T::e_object_type_entity3, T::e_object_type_particle_system,
                                    T::e_object_type_prefab})
        {
            SCOPED_TRACE(std::string(chosen) + " " + std::to_string(int(type)));
            CTaCreator* tool = TaGetCreator(type);
            Play(tool, {{'D', 32, 32}, {'M', 40, 40}, {'U', 40, 40}});
            EXPECT_EQ(0, ToolActions()->GetUndoCount());
            EXPECT_EQ(0, Objects()->GetCountObjectInList());
            EXPECT_EQ(nullptr, static_cast<CTaCreatorObject*>(tool)->GetObject());
        }
    }
}

// A path right-clicked after one point is deleted without a step.
TEST_F(CreationTools, OnePointPathIsDeleted)
{
    CTaCreator* tool = TaGetCreator(T::e_object_type_path);
    Play(tool, {{'D', 32, 32}, {'U', 32, 32}});
    EXPECT_EQ(1, CTaPathManager::GetInstance()->GetObjectCount(0));
    Play(tool, {{'R', 32, 32}});
    EXPECT_EQ(0, CTaPathManager::GetInstance()->GetObjectCount(0));
    EXPECT_EQ(0, ToolActions()->GetUndoCount());
    EXPECT_EQ(0, static_cast<CTaCreatorObject*>(tool)->GetState());
}

// Three points, the last shaped by a drag: the out tangent follows the
// mouse, the in tangent mirrors it; the right click records one step with
// the path's origin at the mean of its points, which stay put.
TEST_F(CreationTools, PathOfThreePoints)
{
    CTaCreator* tool = TaGetCreator(T::e_object_type_path);
    Play(tool, {{'D', 22, 32}, {'U', 22, 32}, {'D', 32, 22}, {'U', 32, 22}, {'D', 42, 32}, {'M', 47, 32},
                {'U', 47, 32}, {'R', 47, 32}});
    ASSERT_EQ(1, ToolActions()->GetUndoCount());
    CTaPath* path = static_cast<CTaPath*>(LastCreated());
    ASSERT_NE(nullptr, path);
    ASSERT_EQ(3, path->GetPointCount());
    EXPECT_EQ("0 3.33333 0", Text(path->GetWorldPosition()));
    EXPECT_EQ("-10 0 0", Text(path->GetPoint(0)->GetWorldPosition()));
    EXPECT_EQ("10 0 0", Text(path->GetPoint(2)->GetWorldPosition()));
    CTaPathPoint* last = path->GetPoint(2);
    ASSERT_NE(nullptr, last->GetOut());
    EXPECT_EQ("15 0 0", Text(last->GetOut()->GetWorldPosition()));
    EXPECT_EQ("5 0 0", Text(last->GetIn()->GetWorldPosition()));
    CTaPathPoint* first = path->GetPoint(0);
    EXPECT_NE(nullptr, Objects()->GetPickableFromObject(first->GetIn()));
    EXPECT_NE(nullptr, Objects()->GetPickableFromObject(first->GetOut()));
}

// Segment crossing, as a table: the sign rule counts a point on the line
// as another side; parallel lines never cross.
TEST(CreationToolsCross, SegmentsCross)
{
    const struct
    {
        CTaVector2 a, b, c, d;
        bool cross;
    } rows[] = {
        {CTaVector2(0, 0), CTaVector2(10, 0), CTaVector2(5, -5), CTaVector2(5, 5), true},
        {CTaVector2(0, 0), CTaVector2(10, 0), CTaVector2(5, 1), CTaVector2(5, 5), false},
        {CTaVector2(0, 0), CTaVector2(10, 0), CTaVector2(5, 0), CTaVector2(5, 5), true},
        {CTaVector2(0, 0), CTaVector2(10, 0), CTaVector2(0, 1), CTaVector2(10, 1), false},
        {CTaVector2(0, 0), CTaVector2(10, 0), CTaVector2(12, -5), CTaVector2(12, 5), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.cross, CTaCreatorCollisionShape::Cross(row.a, row.b, row.c, row.d))
            << Text(row.c) << " - " << Text(row.d);
}

// A collision shape: a square closed by a right click becomes one step; a
// second shape's segment across the square's edge marks it prohibited, and
// moving back clears the mark; fewer than 3 points cancel.
TEST_F(CreationTools, CollisionShapeConflictAndClosing)
{
    CTaCreator* tool = TaGetCreator(T::e_object_type_collision_shape);
    Play(tool, {{'D', 12, 12}, {'M', 22, 12}, {'D', 22, 12}, {'M', 22, 22}, {'D', 22, 22}, {'M', 12, 22},
                {'D', 12, 22}, {'R', 12, 22}});
    ASSERT_EQ(1, ToolActions()->GetUndoCount());
    CTaCollisionShape* square = static_cast<CTaCollisionShape*>(LastCreated());
    ASSERT_NE(nullptr, square);
    EXPECT_EQ(4, square->GetPointCount());
    EXPECT_TRUE(square->IsClosed());
    EXPECT_FALSE(square->IsProhibited());
    EXPECT_EQ("-15 15 0", Text(square->GetWorldPosition()));

    Play(tool, {{'D', 40, 17}, {'M', 17, 17}});
    CTaCollisionShape* other = static_cast<CTaCollisionShape*>(static_cast<CTaCreatorObject*>(tool)->GetObject());
    ASSERT_NE(nullptr, other);
    EXPECT_TRUE(other->IsProhibited());
    Play(tool, {{'M', 30, 17}});
    EXPECT_FALSE(other->IsProhibited());
    // Two points only: the right click cancels.
    Play(tool, {{'R', 30, 17}});
    EXPECT_EQ(1, ToolActions()->GetUndoCount());
    EXPECT_EQ(nullptr, static_cast<CTaCreatorObject*>(tool)->GetObject());
}

} // namespace

namespace
{

// The 3D entity tool finds the chosen mesh under its upper-cased name; the
// prefab tool refuses, while a prefab is edited, to place that prefab.
TEST_F(CreationTools, MeshNameUpperCasedAndPrefabNotIntoItself)
{
    // A mesh in memory, loaded as far as the manager knows.
    CTaMesh* mesh = new CTaMesh(CTaIdentifier("CRATE"));
    mesh->SetStatus(CTaResource::e_status_loaded);
    CTaMeshManager::GetInstance()->AddVoidObject(mesh, TTaString<char>("crate.msh"));
    ChooseResource("crate");
    CTaCreator* entity = TaGetCreator(T::e_object_type_entity3);
    Play(entity, {{'D', 42, 22}, {'M', 44, 20}, {'U', 44, 20}});
    ASSERT_EQ(1, ToolActions()->GetUndoCount());
    CTaObject* created = LastCreated();
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(TAID::GetSingleton()->entity3, created->GetTypeIdentifier());
    EXPECT_EQ("12 12 0", Text(static_cast<CTaMovable*>(created)->GetWorldPosition()));
    g_Selection.Clear(true);
    ToolActions()->ResetStackAction();

    CTaPrefabResource* house = new CTaPrefabResource(CTaIdentifier("house"));
    house->SetStatus(CTaResource::e_status_loaded);
    CTaPrefabResourceManager::GetInstance()->AddVoidObject(house, TTaString<char>("house.prefab"));
    ChooseResource("house");
    CTaEditorFileManager::SetCurrentFileTypeLoaded(CTaEditorFileManager::FILE_TYPE_PREFAB);
    // As a load names it: the file, with its suffix.
    CTaEditorFileManager::SetCurrentFileName("House.prefab");
    const int listed = Objects()->GetCountObjectInList();
    CTaCreator* prefab = TaGetCreator(T::e_object_type_prefab);
    Play(prefab, {{'D', 32, 32}, {'U', 32, 32}});
    EXPECT_EQ(0, ToolActions()->GetUndoCount());
    EXPECT_EQ(listed, Objects()->GetCountObjectInList());
    EXPECT_EQ(nullptr, static_cast<CTaCreatorObject*>(prefab)->GetObject());
    // In a level the same prefab is placed.
    CTaEditorFileManager::SetCurrentFileTypeLoaded(CTaEditorFileManager::FILE_TYPE_LEVEL);
    Play(prefab, {{'D', 32, 32}, {'U', 32, 32}});
    EXPECT_EQ(1, ToolActions()->GetUndoCount());
    CTaEditorFileManager::SetCurrentFileLoadedIdentifier(CTaIdentifier());
    g_Selection.Clear(true);
    ToolActions()->SaveAction(nullptr);
    ToolActions()->ResetStackAction();
    QTaExplorerManager::GetInstance()->ReinitializeExplorers();
    Objects()->RemoveAllObjectInList();
    CTaEntity3Manager::GetInstance()->Release();
    CTaMeshManager::GetInstance()->Release();
    CTaPrefabResourceManager::GetInstance()->Release();
}

} // namespace
