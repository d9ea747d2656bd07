// Movables: world placement under parents, the hierarchy operations against
// a simple model, notifications, names, the script-tree form, and the
// destruction of linked objects through their managers.

#include "TaSceneTestSupport.h"
#include "objects/TaControlPoint.h"
#include "objects/TaPointManager.h"

#include "core/TaId.h"
#include "files/TaDataSetInstance.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "scene/TaMovable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace ta_scene_test
{

class TaMovableTest : public SceneTest
{
protected:
    // A free-standing movable of the test kind (no manager).
    static std::unique_ptr<CTestMovable> Node(const char* name, ETaAxisFlags flags = e_axis_xyz, bool point = false)
    {
        return std::make_unique<CTestMovable>(Global(), CTaIdentifier(name), CTaIdentifier("test_node"),
                                              CTaIdentifier(), flags, point);
    }
};

TEST_F(TaMovableTest, WorldPlacementUnderParents)
{
    auto grandparent = Node("grandparent");
    auto parent = Node("parent");
    auto child = Node("child");
    grandparent->AddChild(parent.get(), false);
    parent->AddChild(child.get(), false);

    // World scale is divided by the parent's relative scale.
    parent->SetRelativeScale(2, 2, 2, true);
    child->SetWorldScale(4, 4, 4, true);
    EXPECT_TRUE(VectorEqual(child->GetRelativeScale(), CTaVector3(2, 2, 2)));
    const CTaVector3 worldScale = child->GetWorldScale();
    EXPECT_FLOAT_EQ(worldScale.x, 4.0f);

    // World position goes through the inverse of the parent's world matrix.
    grandparent->SetRelativePosition(10, 0, 0, true);
    child->SetWorldPosition(12, 4, 6, true);
    EXPECT_TRUE(MatrixNear(CTaMatrix44::makeTranslation(child->GetWorldPosition()),
                           CTaMatrix44::makeTranslation(CTaVector3(12, 4, 6)), 1e-5f));
    EXPECT_TRUE(VectorEqual(child->GetRelativePosition(), CTaVector3(1, 2, 3)));
    child->SetWorldPosition2(14, 4, true);
    EXPECT_NEAR(child->GetWorldPosition().z, 6.0f, 1e-5f);
    EXPECT_NEAR(child->GetRelativePosition().x, 2.0f, 1e-5f);

    // World rotation takes out the parent's own rotation, not the grandparent's.
    grandparent->SetRelativeRotation(0, 0, 0.7f, true);
    parent->SetRelativeRotation(0, 0, 0.2f, true);
    child->SetWorldRotation(0, 0, 0.5f, true);
    EXPECT_NEAR(child->GetRelativeRotation().z, 0.3f, 1e-6f);

    // SetWorldTM takes the matrix as relative and locks.
    auto translated = Node("translated");
    auto locked = Node("locked");
    translated->SetRelativePosition(5, 0, 0, true);
    translated->AddChild(locked.get(), false);
    locked->m_callbacks.clear();
    const CTaMatrix44 m(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1);
    locked->SetWorldTM(m, true);
    EXPECT_TRUE(MatrixEqual(locked->GetWorldTM(), m.MultiplyCorrect(translated->GetWorldTM())));
    EXPECT_TRUE(locked->GetTransform().IsWorldTMLocked());
    EXPECT_EQ(locked->m_callbacks, std::vector<int>{3});
    const CTaMatrix44 frozen = locked->GetWorldTM();
    locked->SetRelativePosition(9, 9, 9, true);
    EXPECT_TRUE(VectorEqual(locked->GetRelativePosition(), CTaVector3(9, 9, 9)));
    EXPECT_TRUE(MatrixEqual(locked->GetWorldTM(), frozen));

    // ResetTransform unlocks and updates without a callback.
    locked->m_callbacks.clear();
    locked->ResetTransform();
    EXPECT_FALSE(locked->GetTransform().IsWorldTMLocked());
    EXPECT_TRUE(MatrixEqual(locked->GetWorldTM(), translated->GetWorldTM()));
    EXPECT_TRUE(locked->m_callbacks.empty());

    // Flat kinds: SetRelativePosition2 zeroes z, a full kind keeps it.
    auto flat = Node("flat", e_axis_xy);
    flat->SetRelativePosition2(1, 2, false);
    EXPECT_TRUE(VectorEqual(flat->GetRelativePosition(), CTaVector3(1, 2, 0)));
    child->SetRelativePosition2(7, 8, false);
    EXPECT_TRUE(VectorEqual(child->GetRelativePosition(), CTaVector3(7, 8, 3)));
}

TEST_F(TaMovableTest, PlacementConstructorMasksPositionAndAngles)
{
    CTaMovable flat(Global(), CTaIdentifier("flat"), e_axis_xy, CTaVector3(1, 2, 3), CTaEulerAngles(0.5f, 0, 0.25f),
                    CTaVector3(2, 3, 4));
    EXPECT_TRUE(VectorEqual(flat.GetRelativePosition(), CTaVector3(1, 2, 0)));
    EXPECT_EQ(flat.GetRelativeRotation(), CTaEulerAngles(0.5f, 0, 0));
    EXPECT_TRUE(VectorEqual(flat.GetRelativeScale(), CTaVector3(2, 3, 4)));
    EXPECT_TRUE(MatrixEqual(flat.GetWorldTM(), flat.GetTransform().GetWorldTM()));
    EXPECT_EQ(flat.GetObjectName(), "flat");
}

TEST_F(TaMovableTest, NonRecursiveUpdatesLeaveChildrenStale)
{
    auto parent = Node("parent");
    auto child = Node("child");
    parent->AddChild(child.get(), false);
    parent->SetRelativePosition(1, 0, 0, false);
    EXPECT_EQ(child->GetWorldTM().m[12], 0.0f);
    parent->SetRelativePosition(2, 0, 0, true);
    EXPECT_EQ(child->GetWorldTM().m[12], 2.0f);
}

TEST_F(TaMovableTest, HierarchyEdgeCases)
{
    auto root = Node("root");
    auto parent = Node("parent");
    auto child = Node("child");
    auto point = Node("point", e_axis_xy, true);
    root->AddChild(parent.get(), false);
    parent->AddChild(child.get(), false);

    // Cycles, self, null and a present child are refused.
    child->AddChild(root.get(), false);
    child->AddChild(child.get(), false);
    child->AddChild(nullptr, false);
    parent->AddChild(child.get(), true);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(parent->GetChildCount(false), 1);
    EXPECT_EQ(root->GetChildCount(true), 2);
    parent->SetParent(child.get(), false);
    EXPECT_EQ(parent->GetParent(), root.get());
    root->SetParent(child.get(), false);
    root->SetParent(root.get(), false);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_TRUE(root->HasChild(child.get(), true));
    EXPECT_FALSE(root->HasChild(child.get(), false));
    EXPECT_FALSE(root->HasChild(nullptr, true));

    EXPECT_EQ(parent->GetChild(-1), nullptr);
    EXPECT_EQ(parent->GetChild(1), nullptr);
    EXPECT_EQ(parent->GetChild(0), child.get());
    EXPECT_EQ(root->FindChild(CTaIdentifier("CHILD"), true), child.get());
    EXPECT_EQ(root->FindChild(CTaIdentifier("child"), false), nullptr);

    TTaString<char> name;
    child->GetDecomposeObjectName(name);
    EXPECT_EQ(name, "root.parent.child");
    root->GetDecomposeObjectName(name);
    EXPECT_EQ(name, "root");

    // RemoveAllChild keeps points and detaches the others keeping their world.
    parent->AddChild(point.get(), false);
    parent->SetRelativePosition(3, 0, 0, true);
    parent->RemoveAllChild(false);
    EXPECT_EQ(parent->GetChildCount(false), 1);
    EXPECT_EQ(parent->GetChild(0), point.get());
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->GetWorldTM().m[12], 3.0f);
    EXPECT_EQ(child->GetRelativePosition().x, 3.0f);
    EXPECT_EQ(point->GetParent(), parent.get());
    parent->RemoveChild(point.get(), true);
}

TEST_F(TaMovableTest, MovingBetweenParents)
{
    auto a = Node("a");
    auto b = Node("b");
    auto child = Node("child");
    a->SetRelativePosition(1, 0, 0, true);
    a->SetRelativeRotation(0, 0, 0.5f, true);
    b->SetRelativePosition(0, 5, 0, true);
    b->SetRelativeScale(2, 2, 2, true);

    // Without a former parent, keepWorld false keeps the relative placement.
    child->SetRelativePosition(1, 1, 1, true);
    a->AddChild(child.get(), false);
    EXPECT_TRUE(VectorEqual(child->GetRelativePosition(), CTaVector3(1, 1, 1)));

    // keepWorld true: the world matrix stays.
    const CTaMatrix44 world = child->GetWorldTM();
    b->AddChild(child.get(), true);
    EXPECT_EQ(a->GetChildCount(false), 0);
    EXPECT_TRUE(MatrixNear(child->GetWorldTM(), world, 1e-5f));

    // keepWorld false: the former world placement becomes the relative one.
    const CTaMatrix44 former = child->GetWorldTM();
    a->AddChild(child.get(), false);
    EXPECT_TRUE(MatrixNear(child->GetTransform().GetWorldTM(), former, 1e-5f));

    // Link and UnLink.
    child->Link(b.get(), true);
    EXPECT_EQ(child->GetParent(), b.get());
    child->UnLink(b.get(), false);
    EXPECT_EQ(child->GetParent(), b.get());
    EXPECT_EQ(b->GetChildCount(false), 0);
    child->Link(nullptr, true);
    EXPECT_EQ(child->GetParent(), nullptr);
}

TEST_F(TaMovableTest, NodeWithoutPlacementStillUpdatesAndCallsBack)
{
    auto parent = Node("parent");
    auto child = Node("child");
    parent->AddChild(child.get(), false);
    parent->SetRelativePosition(1, 2, 3, false);
    parent->m_callbacks.clear();
    child->m_callbacks.clear();
    CTestNode node(CTaIdentifier("test_node"));
    EXPECT_TRUE(parent->SerializeFrom(&node));
    EXPECT_TRUE(VectorEqual(parent->GetRelativePosition(), CTaVector3(1, 2, 3)));
    EXPECT_EQ(parent->m_callbacks, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(child->m_callbacks, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(child->GetWorldTM().m[14], 3.0f); // the update was recursive
}

// --- the script-tree form ---------------------------------------------------------

CTaScriptTreeNode* ChildNode(const char* type, const char* name, float x)
{
    CTaScriptTreeNode* node = new CTaScriptTreeNode(CTaIdentifier(type));
    node->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->name, name));
    node->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->position_x, x));
    return node;
}

TEST_F(TaMovableTest, ScriptTreeFormInOrder)
{
    const TAID* id = TAID::GetSingleton();
    CTestMovableManager manager("test_node_manager", "test_node");
    manager.Initialize();
    CTestMovable* root = manager.Make("root");
    CTestMovable* first = manager.Make("first");
    CTestMovable* second = manager.Make("second");
    root->AddChild(first, false);
    root->AddChild(second, false);
    root->SetRelativePosition(1, 2, 3, true);
    root->SetRelativeRotation(0.5f, -0.25f, 0.125f, true);
    root->SetRelativeScale(1, 2, 4, true);
    root->CreateDataSet()->SetDataSetInstanceName("stats");

    CTestNode node(CTaIdentifier("test_node"));
    root->SerializeTo(&node);
    const CTaIdentifier order[] = {id->name,       id->position_x, id->position_y, id->position_z, id->rotation_x,
                                   id->rotation_y, id->rotation_z, id->scale_x,    id->scale_y,    id->scale_z};
    ASSERT_EQ(node.GetAttributeCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(node.GetAttribute(i).GetIdentifier(), order[i]) << i;
    EXPECT_EQ(node.GetAttributeValueAsString(id->rotation_y), "-0.250000");
    ASSERT_EQ(node.GetChildCount(), 3);
    EXPECT_EQ(node.GetChild(0)->GetIdentifier(), id->data_set_list);
    EXPECT_EQ(node.GetChild(1)->GetIdentifier(), CTaIdentifier("test_node"));
    EXPECT_EQ(node.GetChild(1)->GetAttributeValueAsString(id->name), "first");
    EXPECT_EQ(node.GetChild(2)->GetAttributeValueAsString(id->name), "second");
}

TEST_F(TaMovableTest, ReadingChildrenFromNodes)
{
    const TAID* id = TAID::GetSingleton();
    CTestMovableManager manager("test_node_manager", "test_node");
    manager.Initialize();
    CTestMovable* root = manager.Make("root");
    CTestMovable* existing = manager.Make("existing");
    root->AddChild(existing, false);

    CTestNode node(CTaIdentifier("test_node"));
    node.AddAttribute(CTaScriptTreeAttribute(id->name, "Crate"));
    node.AddChild(ChildNode("test_node", "Existing", 4.0f));
    node.AddChild(ChildNode("test_node", "fresh", 5.0f));
    node.AddChild(ChildNode("unknown_kind", "ghost", 6.0f));
    node.AddChild(new CTaScriptTreeNode(id->data_set_list));
    EXPECT_TRUE(root->SerializeFrom(&node));

    EXPECT_EQ(root->GetIdentifier(), CTaIdentifier("crate"));
    EXPECT_EQ(root->GetObjectName(), "crate");
    ASSERT_EQ(root->GetChildCount(false), 2);
    EXPECT_EQ(existing->GetRelativePosition().x, 4.0f);
    CTaMovable* fresh = root->GetChild(1);
    EXPECT_EQ(fresh->GetIdentifier(), CTaIdentifier("fresh"));
    EXPECT_EQ(fresh->GetRelativePosition().x, 5.0f);
    EXPECT_EQ(manager.FindObject(Global(), CTaIdentifier("fresh")), fresh);

    // A prefab instance builds its children elsewhere: child nodes are ignored.
    CTestMovable prefab(Global(), CTaIdentifier("instance"), id->prefab, CTaIdentifier());
    EXPECT_TRUE(prefab.SerializeFrom(&node));
    EXPECT_EQ(prefab.GetChildCount(false), 0);
    EXPECT_EQ(manager.GetObjectCount(0), 3);
}

// Points read under an owner kind come from the point manager and reach the
// owner through the handler its kind registered.
std::vector<CTaMovable*> g_addedPoints;
void RecordPoint(CTaMovable* owner, CTaMovable* point)
{
    g_addedPoints.push_back(owner);
    g_addedPoints.push_back(point);
}

// A point kind for the owner test, entered into the point manager's table
// as the path kind will enter its path points; it counts its deletions.
int g_pointDeletions = 0;
class CCountedControlPoint : public CTaControlPoint
{
public:
    CCountedControlPoint(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaControlPoint(pool, name) {}
    ~CCountedControlPoint() override { ++g_pointDeletions; }
};
CTaPoint* MakeCountedPoint(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return new CCountedControlPoint(pool, name);
}

TEST_F(TaMovableTest, PointOwnersTakeTheirPointsFromThePointManager)
{
    const TAID* id = TAID::GetSingleton();
    CTaPointManager* points = CTaPointManager::GetInstance();
    points->Initialize();
    CTaPointManager::SetPointKind(id->control_point, MakeCountedPoint);
    g_pointDeletions = 0;
    CTestMovable shape(Global(), CTaIdentifier("shape"), id->path, CTaIdentifier());
    CTestNode node(id->path);
    node.AddChild(ChildNode("control_point", "p0", 1.0f));
    node.AddChild(ChildNode("control_point", "p1", 2.0f));

    g_addedPoints.clear();
    shape.SerializeFrom(&node); // no handler: points are children only
    ASSERT_EQ(shape.GetChildCount(false), 2);
    EXPECT_TRUE(shape.GetChild(0)->IsPoint());
    EXPECT_EQ(shape.GetChild(1)->GetRelativePosition().x, 2.0f);
    EXPECT_TRUE(g_addedPoints.empty());

    CTaMovable::SetPointOwnerHandler(id->path, RecordPoint);
    CTestMovable other(Global(), CTaIdentifier("other"), id->path, CTaIdentifier());
    other.SerializeFrom(&node);
    CTaMovable::SetPointOwnerHandler(id->path, nullptr);
    ASSERT_EQ(g_addedPoints.size(), 4u);
    EXPECT_EQ(g_addedPoints[0], &other);
    EXPECT_EQ(g_addedPoints[1], other.GetChild(0));
    EXPECT_EQ(points->GetObjectCount(0), 4);
    EXPECT_EQ(CTaMovable::GetPointOwnerHandler(id->path), nullptr);
    // Releasing the owners destroys their points through the point manager.
    shape.Release();
    other.Release();
    EXPECT_EQ(points->GetObjectCount(0), 0);
    EXPECT_EQ(g_pointDeletions, 4);
    CTaPointManager::SetPointKind(id->control_point, nullptr);
    points->Release();
}

// Save, load, save: the same text in XML and the same tree through SML.
TEST_F(TaMovableTest, SaveLoadSaveIsStable)
{
    CTestMovableManager manager("test_node_manager", "test_node");
    manager.Initialize();
    CTestMovable* root = manager.Make("Root");
    CTestMovable* child = manager.Make("child");
    CTestMovable* grandchild = manager.Make("grandchild");
    root->AddChild(child, false);
    child->AddChild(grandchild, false);
    root->SetRelativePosition(1.5f, -2.25f, 3.125f, true);
    child->SetRelativeRotation(0.1f, 0.2f, 0.3f, true);
    grandchild->SetRelativeScale(0.5f, 2.0f, 3.0f, true);
    root->CreateDataSet()->SetDataSetInstanceName("stats");

    CTaScriptTree saved;
    root->SerializeTo(saved.CreateRootNode(CTaIdentifier("test_node")));
    CTaScriptTreeSerializerXML xml;
    TTaString<char> firstText;
    ASSERT_TRUE(xml.Dump(saved, firstText));

    // XML: parse, build a fresh object tree in another pool, save again.
    CTaScriptTree parsed;
    ASSERT_TRUE(xml.Parse(parsed, firstText));
    const CTaIdentifier level("level_two");
    Registry()->SetTopPoolIdentifier(level);
    CTaMovable* loaded = static_cast<CTaMovable*>(manager.CreateObject(level, parsed.GetRootNode()));
    loaded->SerializeDataSetFrom(parsed.GetRootNode()->FindChild(TAID::GetSingleton()->data_set_list));
    ASSERT_EQ(loaded->GetChildCount(true), 2);
    CTaScriptTree resaved;
    loaded->SerializeTo(resaved.CreateRootNode(CTaIdentifier("test_node")));
    TTaString<char> secondText;
    ASSERT_TRUE(xml.Dump(resaved, secondText));
    EXPECT_EQ(std::string(secondText.GetText()), std::string(firstText.GetText()));

    // SML: the binary image read back gives the same tree, and so the same objects.
    CTaScriptTreeSerializerSML sml;
    CTaArray<unsigned char> image;
    ASSERT_TRUE(sml.SaveSmlToImage(saved, false, image));
    CTaScriptTree fromSml;
    ASSERT_TRUE(sml.LoadSmlFromMemory(fromSml, image.GetData(), static_cast<unsigned int>(image.GetCount())));
    const CTaIdentifier third("level_three");
    Registry()->SetTopPoolIdentifier(third);
    CTaMovable* smlLoaded = static_cast<CTaMovable*>(manager.CreateObject(third, fromSml.GetRootNode()));
    smlLoaded->SerializeDataSetFrom(fromSml.GetRootNode()->FindChild(TAID::GetSingleton()->data_set_list));
    CTaScriptTree smlResaved;
    smlLoaded->SerializeTo(smlResaved.CreateRootNode(CTaIdentifier("test_node")));
    EXPECT_TRUE(*smlResaved.GetRootNode() == *saved.GetRootNode());
    CTaArray<unsigned char> secondImage;
    ASSERT_TRUE(sml.SaveSmlToImage(smlResaved, false, secondImage));
    EXPECT_TRUE(secondImage == image);
}

// --- destruction ----------------------------------------------------------------------

TEST_F(TaMovableTest, ReleaseEndsWithAPointChildThatNoManagerOwns)
{
    // The point's kind names no manager; Release must still empty the list.
    auto owner = Node("owner");
    auto point = Node("point", e_axis_xy, true);
    auto plain = Node("plain");
    owner->AddChild(point.get(), false);
    owner->AddChild(plain.get(), false);
    owner->Release();
    EXPECT_EQ(owner->GetChildCount(false), 0);
    EXPECT_EQ(point->GetParent(), nullptr);
    EXPECT_EQ(plain->GetParent(), nullptr);
}

// Parents, children and grandchildren in pools, in every array order, in
// one manager or across two, and with either manager released first: every
// object is deleted exactly once (ASan reports any reuse).
TEST_F(TaMovableTest, DestroyingPoolsFreesEveryObjectOnce)
{
    static const int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    static const char* const kRoles[3] = {"p", "c", "g"};
    for (int layout = 0; layout < 6 * 3; ++layout)
    {
        SCOPED_TRACE(layout);
        const int* order = kOrders[layout % 6];
        const int mode = layout / 6; // 0 one manager, 1 two (parents first), 2 two (children first)
        CTestMovableManager parents("test_parent_manager", "test_parent");
        CTestMovableManager children("test_child_manager", "test_child");
        parents.Initialize();
        children.Initialize();
        CTestMovableManager& childOwner = mode == 0 ? parents : children;
        for (int chain = 0; chain < 2; ++chain)
        {
            CTestMovable* made[3] = {};
            for (int k = 0; k < 3; ++k)
            {
                const int role = order[k];
                const std::string name = kRoles[role] + std::to_string(chain);
                made[role] = (role == 0 ? parents : childOwner).Make(name.c_str());
            }
            made[0]->AddChild(made[1], false);
            made[1]->AddChild(made[2], false);
        }
        // One more chain in a pool of its own, so that destroying a pool
        // reaches into another pool.
        const CTaIdentifier other("other_pool");
        CTestMovable* lone = parents.Make("lone", other);
        lone->AddChild(childOwner.Make("lone_child"), false);

        if (mode == 2)
        {
            children.Release();
            parents.Release();
        }
        else
        {
            parents.Clear(Global());
            parents.Release();
            children.Release();
        }
        EXPECT_EQ(parents.m_deletions + children.m_deletions, 8);
    }
}

// --- the hierarchy against a model ------------------------------------------------------

// The structure the operations must produce: parent index (-1 none) and
// child lists by index.
struct SModel
{
    std::vector<int> parent;
    std::vector<std::vector<int>> children;

    bool IsAncestorOrSelf(int candidate, int node) const
    {
        for (int a = node; a >= 0; a = parent[a])
            if (a == candidate)
                return true;
        return false;
    }
    void Unlist(int owner, int child)
    {
        std::vector<int>& list = children[owner];
        auto it = std::find(list.begin(), list.end(), child);
        if (it != list.end())
            list.erase(it);
    }
    void SetParent(int node, int newParent)
    {
        if (newParent >= 0 && IsAncestorOrSelf(node, newParent))
            return;
        if (parent[node] >= 0 && parent[node] != newParent)
            Unlist(parent[node], node);
        parent[node] = newParent;
    }
    void AddChild(int owner, int child)
    {
        if (child < 0 || child == owner || parent[child] == owner)
            return;
        for (int a = parent[owner]; a >= 0; a = parent[a])
            if (a == child)
                return;
        if (parent[child] >= 0)
        {
            Unlist(parent[child], child);
            parent[child] = -1;
        }
        if (std::find(children[owner].begin(), children[owner].end(), child) == children[owner].end())
            children[owner].push_back(child);
        parent[child] = owner;
    }
    void RemoveChild(int owner, int child, bool clear)
    {
        if (child < 0 || child == owner)
            return;
        Unlist(owner, child);
        if (clear)
            SetParent(child, -1);
    }
};

TEST_F(TaMovableTest, HierarchyAgainstAModel)
{
    const int kNodes = 10;
    std::mt19937 random(26103);
    std::uniform_int_distribution<int> pick(-1, kNodes - 1);
    std::uniform_int_distribution<int> operation(0, 9);
    std::uniform_real_distribution<float> coordinate(-5.0f, 5.0f);
    std::uniform_real_distribution<float> angle(-3.0f, 3.0f);
    std::uniform_real_distribution<float> factor(0.5f, 2.0f);
    int keptWorldChecks = 0;

    for (int round = 0; round < 20; ++round)
    {
        std::vector<std::unique_ptr<CTestMovable>> nodes;
        SModel model;
        for (int i = 0; i < kNodes; ++i)
            nodes.push_back(Node(("n" + std::to_string(i)).c_str()));
        model.parent.assign(kNodes, -1);
        model.children.assign(kNodes, {});
        auto ptr = [&](int i) { return i < 0 ? nullptr : nodes[i].get(); };

        for (int step = 0; step < 150; ++step)
        {
            const int a = std::uniform_int_distribution<int>(0, kNodes - 1)(random);
            const int b = pick(random);
            const bool flag = (random() & 1) != 0;
            const int op = operation(random);
            SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step) + " op " +
                         std::to_string(op));
            // With keepWorld, the moved node's world matrix must stay; it
            // is compared unless the relative rotation lands in the
            // extraction's pole band.
            CTestMovable* moved = nullptr;
            const int before = b >= 0 ? model.parent[b] : -1;
            const CTaMatrix44 worldBefore = b >= 0 ? nodes[b]->GetWorldTM() : CTaMatrix44(1);
            switch (op)
            {
            case 0:
            case 1:
                nodes[a]->AddChild(ptr(b), flag);
                model.AddChild(a, b);
                moved = flag && b >= 0 ? nodes[b].get() : nullptr;
                break;
            case 2:
                nodes[a]->RemoveChild(ptr(b), flag);
                model.RemoveChild(a, b, flag);
                break;
            case 3:
                if (b >= 0)
                {
                    nodes[b]->SetParent(ptr(a == b ? -1 : a), flag);
                    model.SetParent(b, a == b ? -1 : a);
                    moved = flag ? nodes[b].get() : nullptr;
                }
                break;
            case 4:
                if (b >= 0)
                {
                    const int target = flag ? a : -1;
                    nodes[b]->Link(ptr(target), true);
                    if (target >= 0)
                        model.AddChild(target, b);
                    else if (model.parent[b] >= 0)
                        model.RemoveChild(model.parent[b], b, true);
                    moved = nodes[b].get();
                }
                break;
            case 5:
                if (b >= 0)
                {
                    nodes[b]->UnLink(ptr(a), flag);
                    model.RemoveChild(a, b, flag);
                }
                break;
            case 6:
                nodes[a]->SetRelativePosition(coordinate(random), coordinate(random), coordinate(random), flag);
                break;
            case 7:
                nodes[a]->SetRelativeRotation(angle(random), angle(random), angle(random), flag);
                break;
            case 8:
            {
                const float s = factor(random);
                nodes[a]->SetRelativeScale(s, s, s, flag);
                break;
            }
            default:
                nodes[a]->SetWorldPosition(coordinate(random), coordinate(random), coordinate(random), flag);
                break;
            }

            // The structure equals the model's; no cycle, no child listed twice.
            for (int i = 0; i < kNodes; ++i)
            {
                ASSERT_EQ(nodes[i]->GetParent(), ptr(model.parent[i])) << "node " << i;
                const CTaArray<CTaMovable*>& list = nodes[i]->GetChildArray();
                ASSERT_EQ(list.GetCount(), static_cast<int>(model.children[i].size())) << "node " << i;
                for (int k = 0; k < list.GetCount(); ++k)
                    ASSERT_EQ(list[k], ptr(model.children[i][k]));
                int depth = 0;
                for (const CTaMovable* up = nodes[i]->GetParent(); up; up = up->GetParent())
                    ASSERT_LE(++depth, kNodes) << "cycle above node " << i;
            }
            int listed = 0;
            for (int i = 0; i < kNodes; ++i)
                for (int child : model.children[i])
                {
                    ASSERT_EQ(model.parent[child], i) << "listed by a parent it does not name";
                    ++listed;
                }
            ASSERT_LE(listed, kNodes - 1);

            if (moved && before != model.parent[b])
            {
                const CTaMatrix44 parentWorld =
                    model.parent[b] >= 0 ? nodes[model.parent[b]]->GetWorldTM() : CTaMatrix44(1);
                CTaMatrix44 relative = worldBefore.MultiplyCorrect(parentWorld.getInverseGeneric(nullptr));
                relative.NoScale();
                if (std::fabs(relative.m[4]) < 0.9999f)
                {
                    EXPECT_TRUE(MatrixNear(moved->GetWorldTM(), worldBefore, 1e-5f));
                    ++keptWorldChecks;
                }
            }
        }

        // A recursive update from every root, then from every node whose
        // parent does not list it, shallowest first: every world matrix is
        // then its transform's x its parent's.
        std::vector<std::pair<int, int>> starts;
        for (int i = 0; i < kNodes; ++i)
        {
            const int p = model.parent[i];
            const bool listed =
                p >= 0 && std::find(model.children[p].begin(), model.children[p].end(), i) != model.children[p].end();
            if (p < 0 || !listed)
            {
                int depth = 0;
                for (int up = p; up >= 0; up = model.parent[up])
                    ++depth;
                starts.emplace_back(depth, i);
            }
        }
        std::sort(starts.begin(), starts.end());
        for (const auto& start : starts)
            nodes[start.second]->UpdateWorldTM(true);
        for (int i = 0; i < kNodes; ++i)
        {
            const CTaMatrix44& local = nodes[i]->GetTransform().GetWorldTM();
            const CTaMatrix44 expected =
                model.parent[i] >= 0 ? local.MultiplyCorrect(nodes[model.parent[i]]->GetWorldTM()) : local;
            EXPECT_TRUE(MatrixEqual(nodes[i]->GetWorldTM(), expected)) << "node " << i;
        }

        // Unlink everything before the nodes go, in any order.
        for (int i = 0; i < kNodes; ++i)
        {
            nodes[i]->RemoveAllChild(false);
            nodes[i]->SetParent(nullptr, false);
        }
    }
    EXPECT_GT(keptWorldChecks, 100);
}

} // namespace ta_scene_test
