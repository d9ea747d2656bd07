// Points, control points with their tangent handles, and the point manager
// with the point kinds and parent builders entered by the test.
#include "objects/TaControlPoint.h"
#include "objects/TaObjectsTestSupport.h"
#include "objects/TaPathTangentPoint.h"

#include <vector>

using namespace ta_objects_test;

namespace
{
// A point kind of a later subsystem, as the test enters it into the table.
class CCollisionPoint : public CTaPoint
{
public:
    CCollisionPoint(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPoint(pool, name) {}
    const CTaIdentifier& GetTypeIdentifier() const override { return TAID::GetSingleton()->collision_shape_point; }
};

CTaPoint* MakeCollisionPoint(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return new CCollisionPoint(pool, name);
}
CTaPoint* MakeControlPoint(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return new CTaControlPoint(pool, name);
}

// An owner that records what its points ask of it.
class COwner : public CTaMovable
{
public:
    explicit COwner(const char* name) : CTaMovable(TAID::GetSingleton()->global, CTaIdentifier(name)) {}
    void SetPoint(CTaPoint* point, int index) override { m_calls.push_back({"set", point, index}); }
    void RemovePoint(CTaPoint*& point, bool flag) override { m_calls.push_back({"remove", point, flag ? 1 : 0}); }
    struct SCall
    {
        std::string what;
        CTaPoint* point;
        int value;
    };
    std::vector<SCall> m_calls;
};

std::vector<CTaMovable*> g_madeParents;
CTaMovable* MakeShape(CTaPoint* point)
{
    CTaMovable* shape = new COwner("collision_shape_001");
    g_madeParents.push_back(shape);
    shape->SetPoolIdentifier(point->GetPoolIdentifier());
    return shape;
}

class TaPointTest : public ObjectsTest
{
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        CTaPointManager::SetPointKind(Id()->collision_shape_point, MakeCollisionPoint);
        CTaPointManager::SetPointKind(Id()->control_point, MakeControlPoint);
    }
    void TearDown() override
    {
        CTaPointManager::SetPointKind(Id()->collision_shape_point, nullptr);
        CTaPointManager::SetPointKind(Id()->control_point, nullptr);
        ObjectsTest::TearDown();
    }

    // A "control_point" node named name with one tangent child per name.
    static CTaScriptTreeNode* ControlPointNode(const char* name, std::vector<std::pair<const char*, const char*>> tangents)
    {
        CTaScriptTreeNode* node = NewNode("control_point", {{"name", name}, {"position_x", "1"}});
        for (const auto& [tangentName, x] : tangents)
            node->AddChild(NewNode("path_tangent_point", {{"name", tangentName}, {"position_x", x}}));
        return node;
    }
};
} // namespace

TEST_F(TaPointTest, NodeNamesChooseTheClassThroughTheTable)
{
    struct SCase
    {
        const char* node;
        bool made;
        const char* type;
    };
    const SCase cases[] = {
        {"point", false, nullptr},
        {"collision_segment_point", false, nullptr}, // not entered by this test
        {"collision_shape_point", true, "collision_shape_point"},
        {"control_point", true, "control_point"},
        {"ruler", false, nullptr},
    };
    for (const SCase& c : cases)
    {
        CNode node(c.node, {{"name", "P"}, {"index", "3"}, {"parent_point", "Shape"}});
        CTaPoint* point = Points()->CreatePoint(Global(), &node);
        EXPECT_EQ(point != nullptr, c.made) << c.node;
        if (!point)
            continue;
        EXPECT_EQ(point->GetTypeIdentifier(), CTaIdentifier(c.type));
        EXPECT_EQ(NameOf(point), "p");
        EXPECT_EQ(point->GetIndex(), 3);
        EXPECT_EQ(point->GetParentPointIdentifier(), CTaIdentifier("shape"));
        EXPECT_EQ(Points()->FindObject(Global(), CTaIdentifier("p")), point);
        CTaManaged* doomed = point;
        Points()->DestroyObject(doomed);
    }
    EXPECT_EQ(CountIn(Points(), Global()), 0);
    EXPECT_EQ(CTaPointManager::GetPointKind(Id()->point), nullptr);

    // Reading all children: every child is tried, a parent takes the made ones.
    COwner owner("owner");
    CNode list("list");
    list.AddChild(NewNode("collision_shape_point", {{"name", "a"}}));
    list.AddChild(NewNode("point", {{"name", "b"}}));
    list.AddChild(NewNode("control_point", {{"name", "c"}}));
    EXPECT_TRUE(Points()->SerializeFrom(Global(), &list, &owner));
    EXPECT_EQ(CountIn(Points(), Global()), 2);
    EXPECT_EQ(owner.GetChildCount(false), 2);
    EXPECT_EQ(Points()->GetAlreadyCreatedPointCount(&list, Global()), 2);
    EXPECT_EQ(Points()->GetAlreadyCreatedPointCount(&list, CTaIdentifier("other")), 0);
    owner.Release();
    EXPECT_EQ(CountIn(Points(), Global()), 0); // the owner destroyed its points through their manager
}

TEST_F(TaPointTest, ConstructorsAndTheFileForm)
{
    const CTaPoint plain(Global(), CTaIdentifier("a"));
    EXPECT_EQ(plain.GetTransform().GetAxisFlags(), e_axis_xyz);
    const CTaPoint planar(Global(), CTaIdentifier("b"), At(1, 2, 3));
    EXPECT_EQ(planar.GetTransform().GetAxisFlags(), e_axis_xy);
    EXPECT_EQ(planar.GetRelativePosition(), At(1, 2, 0));
    EXPECT_EQ(planar.GetIndex(), 0);
    EXPECT_EQ(planar.GetPointParent(), nullptr);
    EXPECT_EQ(planar.GetParentPointIdentifier(), Id()->empty_identifier);
    EXPECT_FALSE(planar.IsLayerObject());
    EXPECT_FALSE(planar.CanSerializeItSelf());
    EXPECT_EQ(plain.GetPoint(0), nullptr);

    COwner owner("Owner");
    CTaPoint* point = Points()->CreatePoint(Global(), CTaIdentifier("p"), At(4, 5, 6));
    point->SetPointParent(&owner);
    point->SetIndex(7);
    CNode written("point");
    ASSERT_TRUE(point->SerializeTo(&written));
    std::vector<std::string> names = AttributeNames(written);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "index");
    EXPECT_EQ(names.back(), "parent_point");
    EXPECT_EQ(written.GetAttributeValueAsInt(Id()->index), 7);
    EXPECT_EQ(CTaIdentifier(written.GetAttributeValueAsString(Id()->parent_point)), CTaIdentifier("owner"));
    // The copy constructor keeps the index only.
    const CTaPoint copy(*point);
    EXPECT_EQ(copy.GetIndex(), 7);
    EXPECT_EQ(copy.GetPointParent(), nullptr);
    EXPECT_EQ(copy.GetParentPointIdentifier(), Id()->empty_identifier);
    // Assignment takes the identifier and the parent, not the index.
    CTaPoint assigned(Global(), CTaIdentifier("z"));
    assigned = *point;
    EXPECT_EQ(NameOf(&assigned), "p");
    EXPECT_EQ(assigned.GetPointParent(), &owner);
    EXPECT_EQ(assigned.GetIndex(), 0);
}

TEST_F(TaPointTest, TangentsAreFoundByNameInAnyCase)
{
    CNode holder("holder");
    holder.AddChild(ControlPointNode("P1", {{"P1_IN", "2"}, {"p1_Out", "-3"}, {"other", "9"}, {"p2_in", "9"}}));
    CTaControlPoint* point = static_cast<CTaControlPoint*>(Points()->CreatePoint(Global(), holder.GetChild(0)));
    ASSERT_NE(point, nullptr);
    ASSERT_NE(point->GetIn(), nullptr);
    ASSERT_NE(point->GetOut(), nullptr);
    EXPECT_EQ(NameOf(point->GetIn()), "p1_in");
    EXPECT_EQ(point->GetIn()->GetRelativePosition(), At(2, 0, 0));
    EXPECT_EQ(point->GetOut()->GetRelativePosition(), At(-3, 0, 0));
    EXPECT_EQ(point->GetIn()->GetControlPoint(), point);
    EXPECT_EQ(point->GetIn()->GetParent(), point);
    EXPECT_EQ(point->GetChildCount(false), 2); // the other names are ignored
    EXPECT_EQ(point->GetIn()->GetWorldPosition(), At(3, 0, 0));

    // A second read keeps the handles (found as children) and moves them.
    CTaPathTangentPoint* in = point->GetIn();
    holder.GetChild(0)->GetChild(0)->FindAttribute(Id()->position_x)->SetValue("5");
    EXPECT_TRUE(point->SerializeFrom(holder.GetChild(0)));
    EXPECT_EQ(point->GetIn(), in);
    EXPECT_EQ(point->GetChildCount(false), 2);
    EXPECT_EQ(in->GetRelativePosition(), At(5, 0, 0));

    // Writing: the handles are the point's children.
    CNode written("control_point");
    point->SerializeTo(&written);
    ASSERT_EQ(written.GetChildCount(), 2);
    EXPECT_EQ(written.GetChild(0)->GetIdentifier(), Id()->path_tangent_point);
}

TEST_F(TaPointTest, ControlPointsReleaseAndReturn)
{
    // Without handles: released and added back, nothing else changes.
    CNode bare("control_point", {{"name", "bare"}});
    CTaControlPoint* lone = static_cast<CTaControlPoint*>(Points()->CreatePoint(Global(), &bare));
    ASSERT_NE(lone, nullptr);
    lone->RemoveObjectFromEngine(true);
    lone->Release();
    EXPECT_EQ(CountIn(Points(), Global()), 0);
    lone->AddObjectIntoEngine();
    EXPECT_EQ(Points()->FindObject(Global(), CTaIdentifier("bare")), lone);
    EXPECT_EQ(lone->GetIn(), nullptr);
    EXPECT_EQ(lone->GetOut(), nullptr);
    EXPECT_EQ(lone->GetChildCount(false), 0);

    // With handles: unlinked on release, linked again on return.
    CTaControlPoint* point = new CTaControlPoint(Global(), CTaIdentifier("cp"));
    Points()->AddObject(Global(), point);
    point->SetRelativePosition(At(10, 0, 0), true);
    CTaPathTangentPoint* in = point->CreateTangentIn(CTaIdentifier("cp_in"), At(8, 0, 0));
    point->CreateTangentOut(At(13, 0, 0));
    EXPECT_EQ(in->GetRelativePosition(), At(-2, 0, 0)); // linked with the world kept
    EXPECT_EQ(point->GetOut()->GetRelativePosition(), At(3, 0, 0));
    point->RemoveObjectFromEngine(true);
    point->Release();
    EXPECT_EQ(point->GetChildCount(false), 0);
    EXPECT_EQ(in->GetParent(), nullptr);
    point->AddObjectIntoEngine();
    EXPECT_EQ(point->GetChildCount(false), 2);
    EXPECT_EQ(in->GetParent(), point);
    EXPECT_EQ(in->GetWorldPosition(), At(8, 0, 0));

    // The copy constructor copies the handles; Copy makes a plain point.
    CTaControlPoint twin(*point);
    ASSERT_NE(twin.GetIn(), nullptr);
    EXPECT_NE(twin.GetIn(), in);
    EXPECT_EQ(twin.GetIn()->GetRelativePosition(), At(-2, 0, 0));
    EXPECT_EQ(twin.GetIn()->GetParent(), &twin);
    CTaObject* plain = point->Copy(CTaIdentifier("plain"));
    EXPECT_EQ(plain->GetTypeIdentifier(), Id()->point);
    EXPECT_EQ(static_cast<CTaMovable*>(plain)->GetChildCount(false), 0);
    delete plain;
}

TEST_F(TaPointTest, LinkingOnlyToTheParent)
{
    COwner owner("owner");
    COwner stranger("stranger");
    CTaPoint* point = Points()->CreatePoint(Global(), CTaIdentifier("p"), At(0, 0, 0));
    EXPECT_FALSE(point->Link(&owner, true)); // no parent yet
    EXPECT_FALSE(point->Link(nullptr, true));
    point->SetPointParent(&owner);
    EXPECT_FALSE(point->Link(&stranger, true));
    EXPECT_EQ(point->GetParent(), nullptr);
    EXPECT_EQ(stranger.GetChildCount(false), 0);
    EXPECT_TRUE(point->Link(&owner, true));
    EXPECT_EQ(point->GetParent(), &owner);
    EXPECT_FALSE(point->UnLink(&owner, false));
    EXPECT_EQ(point->GetParent(), nullptr);
    EXPECT_EQ(owner.GetChildCount(false), 0);
    EXPECT_FALSE(point->UnLink(&stranger, true));
    EXPECT_FALSE(point->UnLink(nullptr, true));

    // SetPointParent(null) keeps the identifier, which is still written.
    point->SetPointParent(nullptr);
    EXPECT_EQ(point->GetPointParent(), nullptr);
    EXPECT_EQ(point->GetParentPointIdentifier(), CTaIdentifier("owner"));
    CNode written("point");
    point->SerializeTo(&written);
    EXPECT_EQ(CTaIdentifier(written.GetAttributeValueAsString(Id()->parent_point)), CTaIdentifier("owner"));
}

TEST_F(TaPointTest, PointsAskTheirOwner)
{
    COwner owner("owner");
    CTaPoint* point = Points()->CreatePoint(Global(), CTaIdentifier("p"), At(0, 0, 0));
    point->RemovePointFromParent(true); // no parent: nothing
    point->AddPointIntoParent();
    EXPECT_TRUE(owner.m_calls.empty());
    point->SetPointParent(&owner);
    point->SetIndex(4);
    point->RemovePointFromParent(true);
    point->AddPointIntoParent();
    ASSERT_EQ(owner.m_calls.size(), 2u);
    EXPECT_EQ(owner.m_calls[0].what, "remove");
    EXPECT_EQ(owner.m_calls[0].point, point);
    EXPECT_EQ(owner.m_calls[0].value, 1);
    EXPECT_EQ(owner.m_calls[1].what, "set");
    EXPECT_EQ(owner.m_calls[1].value, 4);
    point->Release();
    EXPECT_EQ(point->GetPointParent(), nullptr);
}

TEST_F(TaPointTest, WritingSkipsPointsWithAParent)
{
    COwner owner("owner");
    for (const char* name : {"a", "b"})
        owner.AddChild(Points()->CreatePoint(Global(), CTaIdentifier(name), At(0, 0, 0)), false);
    CNode level("level");
    EXPECT_TRUE(Points()->SerializeTo(Global(), &level));
    EXPECT_EQ(level.GetChildCount(), 0);
    // A free point of each kind is written under its type.
    Points()->CreatePoint(Global(), CTaIdentifier("free"), At(0, 0, 0));
    CNode shapeNode("collision_shape_point", {{"name", "edge"}});
    Points()->CreatePoint(Global(), &shapeNode);
    EXPECT_TRUE(Points()->SerializeTo(Global(), &level));
    ASSERT_EQ(level.GetChildCount(), 2);
    EXPECT_EQ(level.GetChild(0)->GetIdentifier(), Id()->point);
    EXPECT_EQ(level.GetChild(1)->GetIdentifier(), Id()->collision_shape_point);
    owner.Release();
}

TEST_F(TaPointTest, CopiesRenamesAndParents)
{
    const CTaIdentifier level("level");
    CTaPoint* point = Points()->CreatePoint(level, CTaIdentifier("p"), At(1, 2, 0));
    CTaPoint* copy = Points()->CreatePoint(point, CTaIdentifier("q"));
    EXPECT_EQ(Points()->FindObject(level, CTaIdentifier("q")), copy);
    EXPECT_EQ(copy->GetRelativePosition(), At(1, 2, 0));
    EXPECT_EQ(Points()->CreatePoint(static_cast<const CTaPoint*>(nullptr), CTaIdentifier("r")), nullptr);
    Registry()->SetTopPoolIdentifier(level);
    CTaObject* duplicate = point->Duplicate();
    EXPECT_EQ(NameOf(duplicate), "p_001");
    EXPECT_EQ(Points()->FindObject(level, CTaIdentifier("p_001")), duplicate);

    point->RenameObject(CTaIdentifier("renamed"));
    EXPECT_EQ(Points()->FindObject(level, CTaIdentifier("renamed")), point);
    EXPECT_EQ(Points()->FindObject(level, CTaIdentifier("p")), nullptr);
    CTaPoint loose(level, CTaIdentifier("loose"));
    loose.RenameObject(CTaIdentifier("still_loose"));
    EXPECT_EQ(NameOf(&loose), "still_loose");

    // Only a point type with a builder gets a parent.
    EXPECT_EQ(Points()->CreateParentPoint(point), nullptr);
    EXPECT_EQ(Points()->CreateParentPoint(nullptr), nullptr);
    CNode shapeNode("collision_shape_point", {{"name", "edge"}});
    CTaPoint* edge = Points()->CreatePoint(level, &shapeNode);
    EXPECT_EQ(Points()->CreateParentPoint(edge), nullptr);
    CTaPointManager::SetParentMaker(Id()->collision_shape_point, MakeShape);
    g_madeParents.clear();
    CTaMovable* shape = Points()->CreateParentPoint(edge);
    CTaPointManager::SetParentMaker(Id()->collision_shape_point, nullptr);
    ASSERT_EQ(g_madeParents.size(), 1u);
    EXPECT_EQ(shape, g_madeParents[0]);
    EXPECT_EQ(shape->GetPoolIdentifier(), level);
    EXPECT_EQ(Points()->CreateParentPoint(edge), nullptr);
    delete shape;
}
