// The pattern every object kind shares, seen through the dummies, the ruler,
// the spline, the point and a failing kind built by the test from the same
// templates.
#include "objects/TaObjectKind.h"
#include "objects/TaObjectsTestSupport.h"
#include "scene/TaSceneTestSupport.h"

#include <functional>

using namespace ta_objects_test;

namespace
{
// A kind whose reading fails when the node carries "broken": it joins its
// layer first, so that a failed read must also leave the layer.
class CFailingKindManager;
class CFailingKind : public TTaLayerObjectKind<CFailingKind, CFailingKindManager>
{
    friend class TTaLayerObjectKind<CFailingKind, CFailingKindManager>;

public:
    static constexpr const CTaRTTI& TYPE = CTaLayerObject::TYPE;
    CFailingKind(const CTaIdentifier& pool, const CTaIdentifier& name)
        : TTaLayerObjectKind(pool, name, e_type_dummy_aabb2, true, White(), CTaVector3(0.0f, 0.0f, 0.0f),
                             CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f))
    {
    }
    bool SerializeFrom(CTaScriptTreeNode* node) override
    {
        if (!TTaLayerObjectKind::SerializeFrom(node))
            return false;
        return !node->FindAttribute(CTaIdentifier("broken"));
    }
    void ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const override
    {
        center = GetRelativePosition2();
        extentX = extentY = 0.0f;
    }
};

class CFailingKindManager : public TTaObjectKindManager<CFailingKindManager, CFailingKind>
{
    friend class CTaSingleton<CFailingKindManager>;

public:
    static const STaObjectKind KIND;

private:
    CFailingKindManager() = default;
};

// Borrowed keys: the kind needs TAID members; these two are otherwise unused here.
const STaObjectKind CFailingKindManager::KIND = {&TAID::dummy_list, &TAID::dummy, {&TAID::dummy},
                                                 &TAID::dummy, "failing_auto", "%s%03d", true, false};

class TaObjectKindTest : public ObjectsTest
{
};
} // namespace

// --- automatic names --------------------------------------------------------------

TEST_F(TaObjectKindTest, AutomaticNamesInAnEmptyPool)
{
    CTaLayer* layer = DefaultLayer();
    const CTaIdentifier pool("names");
    struct SCase
    {
        const char* expected;
        std::function<CTaManaged*()> make;
    };
    const SCase cases[] = {
        {"dummy_aabb2_auto01",
         [&] { return Boxes2()->CreateDummyAABB2AutoName(pool, layer, true, At(0, 0, 0), NoTurn(), Unit(), Box2()); }},
        {"dummy_aabb2_auto02",
         [&] { return Boxes2()->CreateDummyAABB2AutoName(pool, layer, true, At(0, 0, 0), NoTurn(), Unit(), Box2()); }},
        {"dummy_aabb3_auto001",
         [&] { return Boxes3()->CreateDummyAABB3AutoName(pool, layer, true, At(0, 0, 0), NoTurn(), Unit(), Box3()); }},
        {"dummy_circle_auto001",
         [&] { return Circles()->CreateDummyCircleAutoName(pool, layer, true, At(0, 0, 0), NoTurn(), Unit()); }},
        {"dummy_sphere_auto001",
         [&] { return Spheres()->CreateDummySphereAutoName(pool, layer, true, At(0, 0, 0), NoTurn(), Unit()); }},
        {"ruler_auto001",
         [&] { return Rulers()->CreateRulerAutoName(pool, layer, CTaRuler::EAxis(0), At(0, 0, 0), true); }},
        {"spline2_auto001",
         [&] {
             return Splines()->CreateSpline2AutoName(pool, layer, true, At(0, 0, 0), At(0, 0, 0), At(0, 0, 0),
                                                     At(0, 0, 0), White());
         }},
        {"point_auto01", [&] { return Points()->CreatePointAutoName(pool, At(0, 0, 0)); }},
    };
    for (const SCase& c : cases)
    {
        CTaManaged* made = c.make();
        ASSERT_NE(made, nullptr) << c.expected;
        EXPECT_EQ(NameOf(made), c.expected);
        EXPECT_EQ(std::string(static_cast<CTaObject*>(made)->GetObjectName().GetText()), c.expected);
    }
}

TEST_F(TaObjectKindTest, AutomaticNamesPassTheirWidthAndFillTheFirstGap)
{
    CTaLayer* layer = DefaultLayer();
    const CTaIdentifier pool("many");
    for (int i = 1; i <= 99; ++i)
    {
        Boxes2()->CreateDummyAABB2AutoName(pool, layer, true, At(0, 0, 0), NoTurn(), Unit(), Box2());
        Points()->CreatePointAutoName(pool, At(0, 0, 0));
    }
    EXPECT_EQ(NameOf(Boxes2()->GetObjectA(Boxes2()->FindPoolIndex(pool), 98)), "dummy_aabb2_auto99");
    EXPECT_EQ(NameOf(Boxes2()->CreateDummyAABB2AutoName(pool, layer, true, At(0, 0, 0), NoTurn(), Unit(), Box2())),
              "dummy_aabb2_auto100");
    EXPECT_EQ(NameOf(Points()->CreatePointAutoName(pool, At(0, 0, 0))), "point_auto100");

    // The first free number from 1 wins.
    Boxes3()->CreateDummyAABB3(pool, CTaIdentifier("dummy_aabb3_auto001"), layer, true, At(0, 0, 0), NoTurn(), Unit(),
                               Box3());
    Boxes3()->CreateDummyAABB3(pool, CTaIdentifier("dummy_aabb3_auto003"), layer, true, At(0, 0, 0), NoTurn(), Unit(),
                               Box3());
    EXPECT_EQ(NameOf(Boxes3()->CreateDummyAABB3AutoName(pool, layer, true, At(0, 0, 0), NoTurn(), Unit(), Box3())),
              "dummy_aabb3_auto002");
    EXPECT_EQ(NameOf(Boxes3()->CreateDummyAABB3AutoName(pool, layer, true, At(0, 0, 0), NoTurn(), Unit(), Box3())),
              "dummy_aabb3_auto004");
    // Other pools and other kinds do not count.
    EXPECT_EQ(NameOf(Boxes3()->CreateDummyAABB3AutoName(Global(), layer, true, At(0, 0, 0), NoTurn(), Unit(), Box3())),
              "dummy_aabb3_auto001");
}

TEST_F(TaObjectKindTest, AutoNameFormats)
{
    EXPECT_EQ(std::string(TaFormatAutoName("%s%02d", "p", 7).GetText()), "p07");
    EXPECT_EQ(std::string(TaFormatAutoName("%s%03d", "p", 1000).GetText()), "p1000");
    EXPECT_EQ(std::string(TaFormatAutoName("%s_%03d", "light_auto", 1).GetText()), "light_auto_001");
    // A prefix longer than the first buffer is kept whole.
    const std::string longPrefix(300, 'a');
    EXPECT_EQ(std::string(TaFormatAutoName("%s%02d", longPrefix.c_str(), 5).GetText()), longPrefix + "05");
}

// --- the identity of each kind ------------------------------------------------------

TEST_F(TaObjectKindTest, EachKindAnswersItsRow)
{
    struct SCase
    {
        CTaPooledObjectManager* manager;
        const char* managerName;
        const char* type;
        const char* prefix;
        const char* record; // null: the layer object's
        int layerType;      // -1: not a layer object
    };
    const SCase cases[] = {
        {Boxes2(), "dummy_aabb2_manager", "dummy_aabb2", "dummy_aabb2_auto", "CTaDummyAABB2", 4},
        {Boxes3(), "dummy_aabb3_manager", "dummy_aabb3", "dummy_aabb3_auto", "CTaDummyAABB3", 7},
        {Circles(), "dummy_circle_manager", "dummy_circle", "dummy_circle_auto", "CTaDummyCircle", 10},
        {Spheres(), "dummy_sphere_manager", "dummy_sphere", "dummy_sphere_auto", "CTaDummySphere", 11},
        {Rulers(), "ruler_manager", "ruler", "ruler_auto", "CTaRuler", 15},
        {Splines(), "spline2_manager", "spline", "spline2_auto", "CTaLayerObject", 16},
        {Points(), "point_manager", "point", "point_auto", "CTaPoint", -1},
    };
    CTaLayer* layer = DefaultLayer();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.managerName);
        EXPECT_EQ(c.manager->GetIdentifier(), CTaIdentifier(c.managerName));
        EXPECT_EQ(Registry()->FindManager(CTaIdentifier(c.managerName)), c.manager);
        EXPECT_EQ(c.manager->GetManagedTypeIdentifier(), CTaIdentifier(c.type));
        EXPECT_EQ(std::string(c.manager->GetNamePrefix().GetText()), c.prefix);
    }
    // One object of each kind answers the same identifiers.
    CTaObject* objects[] = {
        Boxes2()->CreateDummyAABB2(Global(), CTaIdentifier("a"), layer, true, At(0, 0, 0), NoTurn(), Unit(), Box2()),
        Boxes3()->CreateDummyAABB3(Global(), CTaIdentifier("b"), layer, true, At(0, 0, 0), NoTurn(), Unit(), Box3()),
        Circles()->CreateDummyCircle(Global(), CTaIdentifier("c"), layer, true, At(0, 0, 0), NoTurn(), Unit()),
        Spheres()->CreateDummySphere(Global(), CTaIdentifier("d"), layer, true, At(0, 0, 0), NoTurn(), Unit()),
        Rulers()->CreateRuler(Global(), CTaIdentifier("e"), layer, CTaRuler::EAxis(0), At(0, 0, 0), true),
        Splines()->CreateSpline2(Global(), CTaIdentifier("f"), layer, true, At(0, 0, 0), At(0, 0, 0), At(0, 0, 0),
                                 At(0, 0, 0), White()),
        Points()->CreatePoint(Global(), CTaIdentifier("g"), At(0, 0, 0)),
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].managerName);
        CTaObject* object = objects[i];
        EXPECT_EQ(object->GetManagerIdentifier(), CTaIdentifier(cases[i].managerName));
        EXPECT_EQ(object->GetTypeIdentifier(), CTaIdentifier(cases[i].type));
        EXPECT_STREQ(object->GetRtti().GetName(), cases[i].record);
        EXPECT_EQ(object->IsLayerObject(), cases[i].layerType >= 0);
        EXPECT_EQ(object->CanSerializeItSelf(), cases[i].layerType >= 0);
        EXPECT_EQ(object->IsPoint(), cases[i].layerType < 0);
        EXPECT_TRUE(object->IsMovable());
        EXPECT_FALSE(object->HasPoint());
        if (cases[i].layerType >= 0)
        {
            CTaLayerObject* layerObject = static_cast<CTaLayerObject*>(object);
            EXPECT_EQ(static_cast<int>(layerObject->GetType()), cases[i].layerType);
            EXPECT_EQ(layerObject->GetLayer(), layer);
            EXPECT_EQ(layerObject->GetTransform().GetAxisFlags(), e_axis_xyz);
        }
        EXPECT_EQ(Registry()->FindManager(object->GetManagerIdentifier())->FindObject(Global(), object->GetIdentifier()),
                  object);
    }
    EXPECT_EQ(layer->GetDummyAABB2Count(), 1);
    EXPECT_EQ(layer->GetRulerCount(), 1);
    EXPECT_EQ(layer->GetSplineCount(), 1);
}

// --- reading, copying, duplicating ----------------------------------------------------

TEST_F(TaObjectKindTest, NamesReadFromFilesAreLowerCase)
{
    CNode box("dummy_aabb2", {{"name", "Crate"}});
    CTaDummyAABB2* dummy = Boxes2()->CreateDummyAABB2(Global(), &box);
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(NameOf(dummy), "crate");
    EXPECT_EQ(std::string(dummy->GetObjectName().GetText()), "crate");
    EXPECT_EQ(Boxes2()->FindObject(Global(), CTaIdentifier("crate")), dummy);

    CNode ruler("ruler", {{"name", "GuideLINE"}});
    CTaRuler* read = Rulers()->CreateRuler(Global(), &ruler);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::string(read->GetObjectName().GetText()), "guideline");
    EXPECT_EQ(Rulers()->FindObject(Global(), CTaIdentifier("guideline")), read);
    // Through the virtual slot, in another pool.
    const CTaIdentifier level("level");
    CTaManaged* viaSlot = Rulers()->CreateObject(level, &ruler);
    EXPECT_EQ(Rulers()->FindObject(level, CTaIdentifier("guideline")), viaSlot);
}

TEST_F(TaObjectKindTest, CopyKeepsTheNameForTheEmptyName)
{
    CTaLayer* layer = GuiLayer();
    CTaDummySphere* crate = Spheres()->CreateDummySphere(Global(), CTaIdentifier("crate"), layer, false, At(1, 2, 3),
                                                         NoTurn(), Unit());
    crate->SetRadius(4.0f);
    CTaObject* copy = crate->Copy(Id()->empty_identifier);
    ASSERT_NE(copy, nullptr);
    CTaDummySphere* sphere = static_cast<CTaDummySphere*>(copy);
    EXPECT_EQ(NameOf(copy), "crate");
    EXPECT_EQ(sphere->GetRadius(), 4.0f);
    EXPECT_FALSE(sphere->IsShow());
    EXPECT_EQ(sphere->GetLayer(), layer); // the copy constructor listed it
    EXPECT_EQ(layer->GetDummySphereCount(), 2);
    EXPECT_FALSE(Spheres()->ObjectAlreadyExists(copy)); // in no pool
    CTaObject* renamed = crate->Copy(CTaIdentifier("barrel"));
    EXPECT_EQ(NameOf(renamed), "barrel");
    for (CTaObject* made : {copy, renamed})
    {
        made->Release();
        delete made;
    }
    EXPECT_EQ(layer->GetDummySphereCount(), 1);
}

TEST_F(TaObjectKindTest, DuplicateTakesTheFirstFreeSuffix)
{
    CTaLayer* layer = DefaultLayer();
    CTaDummyAABB2* crate = Boxes2()->CreateDummyAABB2(Global(), CTaIdentifier("crate"), layer, true, At(0, 0, 0),
                                                      NoTurn(), Unit(), Box2());
    Boxes2()->CreateDummyAABB2(Global(), CTaIdentifier("crate_001"), layer, true, At(0, 0, 0), NoTurn(), Unit(),
                               Box2());
    CTaObject* duplicate = crate->Duplicate();
    EXPECT_EQ(NameOf(duplicate), "crate_002");
    EXPECT_EQ(Boxes2()->FindObject(Global(), CTaIdentifier("crate_002")), duplicate);
    EXPECT_EQ(static_cast<CTaDummyAABB2*>(duplicate)->GetLayer(), layer);

    CTaRuler* ruler = Rulers()->CreateRuler(Global(), CTaIdentifier("crate_003"), layer, CTaRuler::EAxis(1),
                                            At(0, 0, 0), true);
    // The suffix is free across every kind's manager in the top pool.
    EXPECT_EQ(NameOf(crate->Duplicate()), "crate_004");
    CTaObject* rulerCopy = ruler->Duplicate();
    EXPECT_EQ(NameOf(rulerCopy), "crate_003_001");
    EXPECT_EQ(Rulers()->FindObject(Global(), CTaIdentifier("crate_003_001")), rulerCopy);
    EXPECT_EQ(static_cast<CTaRuler*>(rulerCopy)->GetAxis().m_value, 1);
}

TEST_F(TaObjectKindTest, CopiesOfObjectsInNoLayerLandInTheDefaultLayer)
{
    CTaLayer* gui = GuiLayer();
    CNode rulerNode("ruler", {{"name", "loose"}});
    CTaRuler* loose = Rulers()->CreateRuler(Global(), &rulerNode);
    ASSERT_EQ(loose->GetLayer(), nullptr);
    CTaRuler* copy = Rulers()->CreateRuler(loose, CTaIdentifier("copy"));
    EXPECT_EQ(copy->GetLayer(), DefaultLayer());
    EXPECT_EQ(Rulers()->FindObject(Global(), CTaIdentifier("copy")), copy);

    const CTaIdentifier level("level");
    CTaDummyCircle* loneCircle = Circles()->CreateDummyCircle(level, CTaIdentifier("free"), nullptr, true, At(0, 0, 0),
                                                        NoTurn(), Unit());
    CTaDummyCircle* freeCopy = Circles()->CreateDummyCircle(loneCircle, CTaIdentifier("free_copy"));
    EXPECT_EQ(freeCopy->GetLayer(), DefaultLayer());
    EXPECT_EQ(Circles()->FindObject(level, CTaIdentifier("free_copy")), freeCopy); // the source's pool

    CTaDummyAABB3* inGui = Boxes3()->CreateDummyAABB3(Global(), CTaIdentifier("gui"), gui, true, At(0, 0, 0),
                                                      NoTurn(), Unit(), Box3());
    EXPECT_EQ(Boxes3()->CreateDummyAABB3(inGui, CTaIdentifier("gui_copy"))->GetLayer(), gui);
    EXPECT_EQ(Boxes3()->CreateDummyAABB3(static_cast<const CTaDummyAABB3*>(nullptr), CTaIdentifier("x")), nullptr);
}

TEST_F(TaObjectKindTest, PrefabAttributeAttachesOnlyToAnInstanceOfTheOwnPool)
{
    ta_scene_test::CTestMovableManager prefabs("prefab_manager", "prefab");
    prefabs.Initialize();
    ta_scene_test::CTestMovable* instance = prefabs.Make("house");
    instance->SetRelativePosition(10.0f, 0.0f, 0.0f, true);
    prefabs.Make("elsewhere", CTaIdentifier("other_level"));

    CNode attached("dummy_aabb2", {{"name", "door"}, {"prefab", "House"}, {"position_x", "12"}});
    CTaDummyAABB2* door = Boxes2()->CreateDummyAABB2(Global(), &attached);
    EXPECT_EQ(door->GetParent(), instance);
    EXPECT_EQ(door->GetWorldPosition().x, 12.0f); // world kept
    EXPECT_EQ(door->GetRelativePosition().x, 2.0f);

    const char* missing[] = {"nothing", "elsewhere", ""};
    for (const char* name : missing)
    {
        CNode node("ruler", {{"name", "lone"}, {"prefab", name}});
        CTaRuler* ruler = Rulers()->CreateRuler(Global(), &node);
        ASSERT_NE(ruler, nullptr) << name;
        EXPECT_EQ(ruler->GetParent(), nullptr) << name;
    }
    for (CTaPooledObjectManager* manager : AllKindManagers())
        manager->Release();
    prefabs.Release();
}

TEST_F(TaObjectKindTest, NodesOfOtherKindsAndFailedReadsLeaveNothing)
{
    CNode ruler("ruler", {{"name", "r"}});
    CNode dummy("dummy_aabb2", {{"name", "d"}});
    EXPECT_EQ(Boxes2()->CreateDummyAABB2(Global(), &ruler), nullptr);
    EXPECT_EQ(Boxes3()->CreateObject(Global(), &dummy), nullptr);
    EXPECT_EQ(Rulers()->CreateRuler(Global(), &dummy), nullptr);
    EXPECT_EQ(Splines()->CreateObject(Global(), &dummy), nullptr);
    CNode spline("spline", {{"name", "s"}});
    EXPECT_EQ(Splines()->CreateObject(Global(), &spline), nullptr);
    EXPECT_EQ(Boxes2()->CreateDummyAABB2(Global(), nullptr), nullptr);
    for (CTaPooledObjectManager* manager : AllKindManagers())
        EXPECT_EQ(CountIn(manager, Global()), 0);

    CFailingKindManager* failing = CFailingKindManager::GetInstance();
    failing->Initialize();
    CNode good("dummy", {{"name", "good"}, {"layer", "layer_gui"}});
    CNode broken("dummy", {{"name", "bad"}, {"layer", "layer_gui"}, {"broken", "1"}});
    EXPECT_NE(failing->CreateObject(Global(), &good), nullptr);
    EXPECT_EQ(failing->CreateObject(Global(), &broken), nullptr);
    EXPECT_EQ(CountIn(failing, Global()), 1);
    EXPECT_EQ(failing->FindObject(Global(), CTaIdentifier("bad")), nullptr);
    EXPECT_EQ(GuiLayer()->GetDummyAABB2Count(), 1); // the failed one left its layer
    // Reading all children skips the failed one and keeps the good ones.
    CNode list("list");
    list.AddChild(NewNode("dummy", {{"name", "first"}}));
    list.AddChild(NewNode("dummy", {{"name", "second"}, {"broken", "1"}}));
    list.AddChild(NewNode("ruler", {{"name", "third"}}));
    EXPECT_TRUE(failing->SerializeFrom(Global(), &list, nullptr));
    EXPECT_EQ(CountIn(failing, Global()), 2);
    EXPECT_EQ(failing->FindObject(Global(), CTaIdentifier("first"))->GetIdentifier(), CTaIdentifier("first"));
    EXPECT_EQ(static_cast<CFailingKind*>(failing->FindObject(Global(), CTaIdentifier("first")))->GetLayer(),
              DefaultLayer());
    failing->Release();
    EXPECT_EQ(GuiLayer()->GetDummyAABB2Count(), 0);
}

TEST_F(TaObjectKindTest, ReadingAllChildrenParentsAndPlacesInLayers)
{
    CTaDummyAABB3* parent = Boxes3()->CreateDummyAABB3(Global(), CTaIdentifier("parent"), DefaultLayer(), true,
                                                       At(5, 0, 0), NoTurn(), Unit(), Box3());
    CNode list("level");
    list.AddChild(NewNode("dummy_circle", {{"name", "c1"}}));
    list.AddChild(NewNode("dummy_circle", {{"name", "c2"}, {"layer", "layer_gui"}}));
    list.AddChild(NewNode("ruler", {{"name", "r1"}}));
    list.AddChild(NewNode("ruler", {{"name", "r2"}, {"layer", "layer_gui"}}));
    list.AddChild(NewNode("dummy_sphere", {{"name", "s1"}}));
    EXPECT_TRUE(Circles()->SerializeFrom(Global(), &list, parent));
    EXPECT_TRUE(Rulers()->SerializeFrom(Global(), &list, nullptr));
    EXPECT_TRUE(Rulers()->SerializeFrom(Global(), nullptr, nullptr));
    EXPECT_EQ(CountIn(Circles(), Global()), 2);
    EXPECT_EQ(CountIn(Rulers(), Global()), 2);
    EXPECT_EQ(CountIn(Spheres(), Global()), 0);
    auto* c1 = static_cast<CTaDummyCircle*>(Circles()->FindObject(Global(), CTaIdentifier("c1")));
    auto* c2 = static_cast<CTaDummyCircle*>(Circles()->FindObject(Global(), CTaIdentifier("c2")));
    EXPECT_EQ(c1->GetLayer(), DefaultLayer()); // dummies: into "layer_default"
    EXPECT_EQ(c2->GetLayer(), GuiLayer());
    EXPECT_EQ(c1->GetParent(), parent);
    EXPECT_EQ(c1->GetRelativePosition().x, -5.0f); // attached with the world kept
    auto* r1 = static_cast<CTaRuler*>(Rulers()->FindObject(Global(), CTaIdentifier("r1")));
    EXPECT_EQ(r1->GetLayer(), nullptr); // rulers stay in none
    EXPECT_EQ(static_cast<CTaRuler*>(Rulers()->FindObject(Global(), CTaIdentifier("r2")))->GetLayer(), GuiLayer());
}

// --- writing -----------------------------------------------------------------------

TEST_F(TaObjectKindTest, WritingAPoolSkipsNestedObjectsAndMissingPools)
{
    CTaLayer* layer = DefaultLayer();
    CTaDummyAABB2* outer = Boxes2()->CreateDummyAABB2(Global(), CTaIdentifier("outer"), layer, true, At(0, 0, 0),
                                                      NoTurn(), Unit(), Box2());
    CTaDummyAABB2* inner = Boxes2()->CreateDummyAABB2(Global(), CTaIdentifier("inner"), layer, true, At(0, 0, 0),
                                                      NoTurn(), Unit(), Box2());
    Boxes2()->CreateDummyAABB2(Global(), CTaIdentifier("free"), nullptr, true, At(0, 0, 0), NoTurn(), Unit(), Box2());
    outer->AddChild(inner, false);

    CNode level("level");
    EXPECT_TRUE(Boxes2()->SerializeTo(Global(), &level));
    ASSERT_EQ(level.GetChildCount(), 2); // outer, and free (dummies without a layer are written)
    EXPECT_EQ(level.GetChild(0)->GetIdentifier(), Id()->dummy_aabb2);
    EXPECT_EQ(std::string(level.GetChild(0)->GetAttributeValueAsString(Id()->name).GetText()), "outer");
    EXPECT_EQ(std::string(level.GetChild(1)->GetAttributeValueAsString(Id()->name).GetText()), "free");
    // The nested one is written by its parent.
    ASSERT_EQ(level.GetChild(0)->GetChildCount(), 1);
    EXPECT_EQ(std::string(level.GetChild(0)->GetChild(0)->GetAttributeValueAsString(Id()->name).GetText()), "inner");

    CNode nothing("level");
    EXPECT_FALSE(Boxes2()->SerializeTo(CTaIdentifier("no_such_pool"), &nothing));
    EXPECT_FALSE(Rulers()->SerializeTo(CTaIdentifier("no_such_pool"), &nothing));
    EXPECT_FALSE(Points()->SerializeTo(CTaIdentifier("no_such_pool"), &nothing));
    EXPECT_EQ(nothing.GetChildCount(), 0);
}

TEST_F(TaObjectKindTest, RenamingReKeysThePool)
{
    CTaRuler* ruler = Rulers()->CreateRuler(Global(), CTaIdentifier("before"), DefaultLayer(), CTaRuler::EAxis(0),
                                            At(0, 0, 0), true);
    Rulers()->CreateRuler(Global(), CTaIdentifier("taken"), DefaultLayer(), CTaRuler::EAxis(0), At(0, 0, 0), true);
    ruler->RenameObject(CTaIdentifier("after"));
    EXPECT_EQ(Rulers()->FindObject(Global(), CTaIdentifier("after")), ruler);
    EXPECT_EQ(Rulers()->FindObject(Global(), CTaIdentifier("before")), nullptr);
    ruler->RenameObject(CTaIdentifier("taken")); // refused by the pool
    EXPECT_EQ(NameOf(ruler), "after");
    // An object no manager holds takes the name alone.
    CTaRuler loose(Global(), CTaIdentifier("loose"));
    loose.RenameObject(CTaIdentifier("renamed"));
    EXPECT_EQ(NameOf(&loose), "renamed");
}

TEST_F(TaObjectKindTest, EngineRegistrationKeepsTheLayer)
{
    CTaLayer* gui = GuiLayer();
    CTaDummyCircle* circle = Circles()->CreateDummyCircle(Global(), CTaIdentifier("c"), gui, true, At(0, 0, 0),
                                                          NoTurn(), Unit());
    circle->RemoveObjectFromEngine(true);
    EXPECT_EQ(gui->GetDummyCircleCount(), 0);
    EXPECT_EQ(CountIn(Circles(), Global()), 0);
    EXPECT_EQ(circle->GetLayer(), gui);
    circle->AddObjectIntoEngine();
    EXPECT_EQ(gui->GetDummyCircleCount(), 1);
    EXPECT_EQ(gui->FindObject(CTaIdentifier("c")), circle);
    EXPECT_EQ(Circles()->FindObject(Global(), CTaIdentifier("c")), circle);
}

// --- enumerations --------------------------------------------------------------------

TEST_F(TaObjectKindTest, EnumerationTable)
{
    struct SName
    {
        const char* name;
        int32_t value;
    };
    const SName names[] = {{"axis_x", 0}, {"axis_y", 1}, {"axis_z", -1}, {"Axis_x", -1}, {"x", -1}, {"", -1}};
    for (const SName& n : names)
        EXPECT_EQ(CTaRuler::EAxis::GetAsValue(n.name), n.value) << n.name;
    EXPECT_EQ(CTaRuler::EAxis::GetAsValue(nullptr), -1);
    EXPECT_STREQ(CTaRuler::EAxis::DebugString(0), "axis_x");
    EXPECT_STREQ(CTaRuler::EAxis::DebugString(1), "axis_y");
    EXPECT_EQ(CTaRuler::EAxis::DebugString(2), nullptr);
    EXPECT_EQ(CTaRuler::EAxis::DebugString(-1), nullptr);
    const CTaRuler::EAxis axis(1);
    const STaEnum& asBase = axis;
    EXPECT_EQ(&asBase.GetInstanceMaps(), &CTaRuler::EAxis::GetMaps());
    ASSERT_EQ(CTaRuler::EAxis::GetMaps().GetCount(), 2);
    EXPECT_EQ(CTaRuler::EAxis::GetMaps()[0].value, 0);
    EXPECT_EQ(CTaRuler::EAxis::GetMaps()[1].value, 1);
}
