// Pickable handles over real objects of every kind: which transforms each
// kind takes, what it answers, its name and sub-name; the empty handle of an
// unknown key; equality without the rows; copies registered nowhere.
#include <gtest/gtest.h>

#include "TaEditorObjectsTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/TaId.h"
#include "files/TaPooledObjectManagerManager.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"
#include "objects/TaBillboard.h"
#include "objects/TaCamera.h"
#include "objects/TaControlPoint.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaDummyCircle.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaEntity2.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "objects/TaPath.h"
#include "objects/TaPickableObject.h"
#include "objects/TaPrefab.h"
#include "objects/TaRuler.h"
#include "objects/TaShape.h"
#include "objects/TaTextZone.h"
#include "particles/TaParticleSystemInstance.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "scene/TaLayerManager.h"

using namespace ta_editor_test;

namespace
{

using P = CTaPickableObject;

// Expected vectors are written as text, so one string compares all three parts. %g keeps six
// significant digits, which hides float noise: 0.5f gives "0.5" and 2.0f gives "2".
std::string VecText(const CTaVector3& v)
{
    char text[64];
    // Adding zero turns a negative zero into zero.
    std::snprintf(text, sizeof(text), "%g %g %g", v.x + 0.0f, v.y + 0.0f, v.z + 0.0f);
    return text;
}

// Angles go through the vector overload, so rotations get the same number format and the same
// treatment of negative zero.
std::string VecText(const CTaEulerAngles& r)
{
    return VecText(CTaVector3(r.x, r.y, r.z));
}


// Objects made with their own constructors, freed at the end of the test.
class PickableObjects : public ::testing::Test
{
protected:
    // Deletes run in the reverse order of the Keep calls, so an object made later is gone before
    // one it may have been built on.
    void TearDown() override
    {
        for (auto it = m_free.rbegin(); it != m_free.rend(); ++it)
            (*it)();
    }
    // Takes ownership and hands the same pointer back, so an object can be made and registered in
    // one expression. A kept object must not be deleted by the test itself, or TearDown would free
    // it twice.
    template <class T>
    T* Keep(T* object)
    {
        // The lambda remembers the pointer with its real type, so the right destructor runs
        // although the kinds in the list share no common type here.
        m_free.push_back([object] { delete object; });
        return object;
    }
    std::vector<std::function<void()>> m_free;
};

// Each row makes one object, wraps it in a handle and runs the same four calls on it. The rows
// differ only in the answers: a call that a kind ignores shows as an unchanged value.
TEST_F(PickableObjects, EachKindTakesTheTransformsItsRulesAllow)
{
    // A control point with both tangents, for the tangent rows.
    CTaPathPoint* owner = Keep(new CTaPathPoint(GlobalPool(), CTaIdentifier("owner")));
    // The tangents are reached through their point: only the point is given to Keep, and the
    // tangent row asks it for GetIn().
    owner->CreateTangentIn(CTaVector3(-1, 0, 0));
    owner->CreateTangentOut(CTaVector3(1, 0, 0));
    // Made and kept once, outside the table; its row only returns the pointer.
    CTaCollisionSegmentPoint* end = Keep(new CTaCollisionSegmentPoint(GlobalPool(), CTaIdentifier("end")));
    const struct
    {
        P::EType type;
        // Called inside the loop, so an object exists only once its row runs. The result loses its
        // type as void*, so the type in the same row must name the real kind of the object.
        std::function<void*()> make;
        const char* afterSet;       // position after SetPosition(1, 2, 3)
        const char* afterTranslate; // then after Translate(1, 0, 0)
        const char* rotation;       // after SetRotation(0.5, 0, 0)
        const char* scale;          // after SetScale(2, 2, 2)
    } rows[] = {
        {P::e_type_entity3, [&] { return Keep(new CTaEntity3(GlobalPool(), CTaIdentifier("e"))); }, "1 2 3", "2 2 3",
         "0 0 0", "2 2 2"},
        {P::e_type_ruler, [&] { return Keep(new CTaRuler(GlobalPool(), CTaIdentifier("r"))); }, "1 2 3", "2 2 3", "0 0 0",
         "1 1 1"},
        {P::e_type_text_zone, [&] { return Keep(new CTaTextZone(GlobalPool(), CTaIdentifier("t"))); }, "1 2 3", "2 2 3",
         "0.5 0 0", "2 2 2"},
        {P::e_type_sprite, [&] { return Keep(new CTaEntity2(GlobalPool(), CTaIdentifier("s"))); }, "1 2 3", "2 2 3",
         "0.5 0 0", "2 2 2"},
        {P::e_type_light, [&] { return Keep(new CTaLight(GlobalPool(), CTaIdentifier("l"))); }, "1 2 3", "2 2 3",
         "0.5 0 0", "1 1 1"},
        {P::e_type_control_point, [&] { return Keep(new CTaControlPoint(GlobalPool(), CTaIdentifier("c"))); }, "1 2 3",
         "1 2 3", "0.5 0 0", "2 2 2"},
        {P::e_type_dummy_aabb2, [&] { return Keep(new CTaDummyAABB2(GlobalPool(), CTaIdentifier("d2"))); }, "1 2 3",
         "2 2 3", "0.5 0 0", "2 2 2"},
        {P::e_type_dummy_sphere, [&] { return Keep(new CTaDummySphere(GlobalPool(), CTaIdentifier("ds"))); }, "1 2 3",
         "2 2 3", "0.5 0 0", "2 2 2"},
        {P::e_type_billboard, [&] { return Keep(new CTaBillboard(GlobalPool(), CTaIdentifier("b"))); }, "0 0 0", "1 0 0",
         "0.5 0 0", "2 2 2"},
        {P::e_type_camera, [&] { return Keep(new CTaCamera(GlobalPool(), CTaIdentifier("cam"), false)); }, "1 2 3",
         "2 2 3", "0 0 0", "1 1 1"},
        {P::e_type_collision_segment_point, [&] { return end; }, "1 2 0", "2 2 0", "0 0 0", "1 1 1"},
        {P::e_type_collision_shape, [&] { return Keep(new CTaCollisionShape(GlobalPool(), CTaIdentifier("cs"))); },
         "1 2 3", "2 2 3", "0.5 0 0", "2 2 2"},
        {P::e_type_path, [&] { return Keep(new CTaPath(GlobalPool(), CTaIdentifier("p"))); }, "0 0 0", "1 0 0", "0 0 0",
         "2 2 2"},
        {P::e_type_path_tangent_in, [&] { return owner->GetIn(); }, "1 2 3", "2 2 3", "0.5 0 0", "2 2 2"},
        {P::e_type_prefab,
         [&] { return Keep(new CTaPrefab(GlobalPool(), CTaIdentifier("pf"), CTaIdentifier("resource"))); }, "0 0 0",
         "0 0 0", "0.5 0 0", "2 2 2"},
    };
    for (const auto& row : rows)
    {
        // Rows have no name, so a failure is traced by the number of the type.
        SCOPED_TRACE(int(row.type));
        P handle(row.type, row.make());
        // Checked before anything is set: a later "0 0 0" from a ruler, camera or path therefore
        // means that SetRotation had no effect.
        EXPECT_EQ("0 0 0", VecText(handle.GetRotation()));
        // Three behaviours show here. Most rows take the position whole, the collision segment
        // point drops z and answers "1 2 0", and billboard, path and prefab stay at "0 0 0".
        handle.SetPosition(CTaVector3(1, 2, 3));
        EXPECT_EQ(row.afterSet, VecText(handle.GetPosition()));
        // Translate works from whatever SetPosition left. A billboard that ignored the set goes
        // from 0 0 0 to 1 0 0, while a control point takes the set but not the move and stays at 1
        // 2 3.
        handle.Translate(CTaVector3(1, 0, 0));
        EXPECT_EQ(row.afterTranslate, VecText(handle.GetPosition()));
        handle.SetRotation(CTaEulerAngles(0.5f, 0, 0));
        EXPECT_EQ(row.rotation, VecText(handle.GetRotation()));
        // Ruler, light, camera and collision segment point still answer "1 1 1" after being given
        // 2 2 2.
        handle.SetScale(CTaVector3(2, 2, 2));
        EXPECT_EQ(row.scale, VecText(handle.GetScale()));
    }
}

TEST_F(PickableObjects, CameraAndItsTargetShareTheCameraButNotThePosition)
{
    CTaCamera* camera = Keep(new CTaCamera(GlobalPool(), CTaIdentifier("cam"), false));
    // Both handles hold the same pointer; only the type decides whether a call reaches the
    // camera's own position or its target.
    P own(P::e_type_camera, camera), target(P::e_type_camera_target, camera);
    own.SetPosition(CTaVector3(0, 0, -10));
    target.SetPosition(CTaVector3(4, 5, 6));
    EXPECT_EQ(camera, own.GetAsCamera());
    EXPECT_EQ(camera, target.GetAsCamera());
    EXPECT_EQ("0 0 -10", VecText(own.GetPosition()));
    EXPECT_EQ("4 5 6", VecText(target.GetPosition()));
    // Only the target moves, from 4 5 6 to 5 5 6; the camera's own position must not follow.
    target.Translate(CTaVector3(1, 0, 0));
    EXPECT_EQ("5 5 6", VecText(target.GetPosition()));
    EXPECT_EQ("0 0 -10", VecText(own.GetPosition()));
    // Asking for a kind that the handle's type does not name gives null, not a wrongly cast
    // pointer.
    EXPECT_EQ(nullptr, own.GetAsBillboard());
    EXPECT_EQ("cam", std::string(target.GetName().GetText()));
}

TEST_F(PickableObjects, TangentsMoveInPairsUnlessTheirPointIsBreakable)
{
    for (bool breakable : {false, true})
    {
        SCOPED_TRACE(breakable);
        // A fresh point for each pass, so the second pass does not start from tangents the first
        // one moved.
        CTaPathPoint* point = Keep(new CTaPathPoint(GlobalPool(), CTaIdentifier("point")));
        point->SetBreakable(breakable);
        point->CreateTangentIn(CTaVector3(-1, 0, 0));
        point->CreateTangentOut(CTaVector3(1, 0, 0));
        P in(P::e_type_path_tangent_in, point->GetIn());
        EXPECT_EQ(point->GetIn(), in.GetAsPathTangentPoint());
        // The in tangent goes from -1 0 0 to -1 1 0. On an unbreakable point the out tangent
        // becomes its mirror, 1 -1 0; on a breakable one it stays at 1 0 0.
        in.Translate(CTaVector3(0, 1, 0));
        EXPECT_EQ("-1 1 0", VecText(point->GetIn()->GetRelativePosition()));
        EXPECT_EQ(breakable ? "1 0 0" : "1 -1 0", VecText(point->GetOut()->GetRelativePosition()));
        // A tangent is named by the debug text of its identifier, and it has no sub-name.
        EXPECT_EQ(point->GetIn()->GetIdentifier().DebugString(), in.GetName());
        EXPECT_EQ("", std::string(in.GetSubName().GetText()));
    }
}

TEST_F(PickableObjects, NamesSubNamesEqualityAndUnknownKeys)
{
    CTaEntity3* rock = Keep(new CTaEntity3(GlobalPool(), CTaIdentifier("entityrock_001")));
    CTaDummySphere* ball = Keep(new CTaDummySphere(GlobalPool(), CTaIdentifier("ball")));
    CTaShapeInstance* instance = Keep(new CTaShapeInstance());
    CTaControlPoint* control = Keep(new CTaControlPoint(GlobalPool(), CTaIdentifier("control")));
    // The prefix can be asked of an empty handle. The sub-name is what follows it:
    // "entityrock_001" without "entity" leaves "rock_001", and "ball", which lacks the prefix, has
    // an empty sub-name.
    EXPECT_EQ("entity", std::string(P().GetNamePrefix().GetText()));
    EXPECT_EQ("rock_001", std::string(P(P::e_type_entity3, rock).GetSubName().GetText()));
    EXPECT_EQ("entityrock_001", std::string(P(P::e_type_entity3, rock).GetName().GetText()));
    EXPECT_EQ("", std::string(P(P::e_type_dummy_sphere, ball).GetSubName().GetText()));
    EXPECT_EQ("ball", std::string(P(P::e_type_dummy_sphere, ball).GetName().GetText()));
    // The shape instance is made without an identifier. The control point below does have one, yet
    // its handle also answers an empty name.
    EXPECT_EQ("", std::string(P(P::e_type_shape_instance, instance).GetName().GetText()));
    EXPECT_EQ("", std::string(P(P::e_type_control_point, control).GetName().GetText()));
    EXPECT_EQ("", std::string(P(P::e_type_control_point, control).GetSubName().GetText()));

    // Rows do not count; type and pointer do.
    P a(P::e_type_dummy_sphere, ball), b(P::e_type_dummy_sphere, ball);
    // Null rows are enough, since only their number is looked at.
    CTaArray<QTaItemExplorer*> rows;
    rows.Add(nullptr);
    rows.Add(nullptr);
    a.SetCorrespondingItems(rows);
    EXPECT_TRUE(a == b);
    // Copying a handle carries its rows along, although equality ignores them.
    EXPECT_EQ(2, P(a).GetCorrespondingItems().GetCount());
    // The same pointer under another type is not equal, and neither is the same type with another
    // pointer.
    EXPECT_FALSE(a == P(P::e_type_dummy_aabb3, ball));
    EXPECT_FALSE(a == P(P::e_type_dummy_sphere, rock));

    // A key the object manager does not know gives the empty handle.
    P unknown(static_cast<void*>(ball));
    EXPECT_EQ(P::e_type_none, unknown.GetType());
    EXPECT_EQ(nullptr, unknown.GetAsPointer());
    // Once the kind is registered, the pointer alone is enough to build a typed handle.
    CTaEditorObjectManager::GetInstance()->SetKind(ball, P::e_type_dummy_sphere);
    EXPECT_EQ(ball, P(static_cast<void*>(ball)).GetAsDummySphere());
    // The manager outlives the test while ball is freed in TearDown, so the entry must go first or
    // it would keep a dead address.
    CTaEditorObjectManager::GetInstance()->RemoveKind(ball);
}

TEST_F(PickableObjects, CopiesAreNewObjectsInNoPool)
{
    StartSphereLevel();
    CTaDummySphereManager* spheres = CTaDummySphereManager::GetInstance();
    CTaLayer* layer = CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
    // Made through the manager, not through Keep, so that the source is registered in the pool and
    // can be found by name below.
    CTaDummySphere* source = spheres->CreateDummySphere(GlobalPool(), CTaIdentifier("original"), layer, true,
                                                        CTaVector3(1, 2, 3), CTaEulerAngles(0, 0.5f, 0),
                                                        CTaVector3(2, 2, 2));
    P handle(P::e_type_dummy_sphere, source), copy;
    handle.CopyPickableObject(copy);
    // The copy handle starts empty and is filled by the call; its type is checked before the
    // pointer is used.
    ASSERT_EQ(P::e_type_dummy_sphere, copy.GetType());
    CTaDummySphere* made = copy.GetAsDummySphere();
    ASSERT_NE(nullptr, made);
    EXPECT_NE(source, made);
    EXPECT_EQ("original", std::string(copy.GetName().GetText()));
    EXPECT_EQ("1 2 3", VecText(copy.GetPosition()));
    EXPECT_EQ("0 0.5 0", VecText(copy.GetRotation()));
    EXPECT_EQ("2 2 2", VecText(copy.GetScale()));
    // The copy has the same name, but the lookup still finds the source, and the manager does not
    // know the copy at all.
    EXPECT_EQ(source, spheres->FindObject(GlobalPool(), CTaIdentifier("original")));
    EXPECT_FALSE(spheres->ObjectAlreadyExists(made));
    EXPECT_EQ(source->GetLayer(), made->GetLayer());
    // No manager holds the copy, so the test has to release and delete it itself.
    made->Release();
    delete made;
    // Nothing to copy: the empty handle.
    P none;
    handle.SetNull();
    handle.CopyPickableObject(none);
    EXPECT_EQ(P::e_type_none, none.GetType());
    EndSphereLevel();
}

} // namespace
