// Paths, path points and the path manager: the point list and its curve,
// sorting, renaming, copies, handles, the "path_node" / "control_point" /
// "path_tangent_point" nodes through XML and SML, the 128-point capacity,
// damaged nodes, and prefabs holding paths, collision segments and
// collision shapes.
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaObjectsTestSupport.h"
#include "objects/TaPath.h"
#include "objects/TaPathTangentPoint.h"
#include "objects/TaPrefab.h"
#include "objects/TaPrefabManager.h"
#include "objects/TaPrefabResource.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "support/TaLogCatcher.h"

#include <string>
#include <vector>

using namespace ta_objects_test;

namespace
{
class TaPathTest : public ObjectsTest
{
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        Paths()->Initialize();
    }
    void TearDown() override
    {
        Paths()->Release();
        ObjectsTest::TearDown();
    }

    static CTaPathManager* Paths() { return CTaPathManager::GetInstance(); }

    // A path point of the pool "global", held by the point manager.
    static CTaPathPoint* NewPoint(const char* name, const CTaVector3& at)
    {
        CTaPathPoint* point = new CTaPathPoint(Global(), CTaIdentifier(name));
        point->SetRelativePosition(at, true);
        Points()->AddObject(Global(), point);
        return point;
    }
    // A path of points at x = 0, 10, 20, ... named <name>.0, <name>.1, ...
    static CTaPath* MakePath(const char* name, int count)
    {
        CTaPath* path = Paths()->CreatePath(Global(), CTaIdentifier(name));
        for (int i = 0; i < count; ++i)
            path->AddPoint(NewPoint((std::string(name) + "." + std::to_string(i)).c_str(), At(10.0f * i, 0, 0)));
        return path;
    }
    static std::vector<std::string> PointNames(const CTaPath* path)
    {
        std::vector<std::string> names;
        for (int i = 0; i < path->GetPointCount(); ++i)
            names.push_back(NameOf(path->GetPoint(i)));
        return names;
    }
    // The curve's order as point names.
    static std::vector<std::string> CurveNames(const CTaPath* path)
    {
        std::vector<std::string> names;
        for (int i = 0; i < path->GetCurve().GetControlPointCount(); ++i)
            names.push_back(NameOf(path->GetCurve().GetControlPoint(i)));
        return names;
    }
};

using Names = std::vector<std::string>;

// The list operations as one table of steps on a three-point path.
TEST_F(TaPathTest, ListOperations)
{
    CTaPath* path = MakePath("p", 3);
    // The wrap for closed paths: count gives the first point, beyond gives null.
    EXPECT_EQ(path->GetPoint(0), path->GetPoint(3));
    EXPECT_EQ(nullptr, path->GetPoint(4));
    EXPECT_EQ(nullptr, path->GetPoint(-1));
    EXPECT_EQ(path, path->GetPoint(1)->GetPointParent());
    EXPECT_EQ(CTaIdentifier("p"), path->GetPoint(1)->GetParentPointIdentifier());
    EXPECT_TRUE(path->HasChild(path->GetPoint(2), false));

    // Inserted in the middle: the list renumbers, the curve takes it at its
    // end until sorted.
    CTaPathPoint* inserted = NewPoint("mid", At(5, 5, 0));
    ASSERT_TRUE(path->AddPoint(inserted, 1));
    EXPECT_EQ((Names{"p.0", "mid", "p.1", "p.2"}), PointNames(path));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i, path->GetPoint(i)->GetIndex());
    EXPECT_EQ((Names{"p.0", "p.1", "p.2", "mid"}), CurveNames(path));
    path->SetNeedSort(true);
    path->SortPoint();
    EXPECT_FALSE(path->IsNeedSort());
    EXPECT_EQ((Names{"p.0", "mid", "p.1", "p.2"}), CurveNames(path));
    EXPECT_NEAR(5.0f, path->GetPositionAtTime(1.0f / 3.0f).y, 1e-4f);

    // Out-of-range insertions change nothing.
    CTaPathPoint* stray = NewPoint("stray", At(0, 0, 0));
    EXPECT_FALSE(path->AddPoint(stray, 9));
    EXPECT_FALSE(path->AddPoint(stray, -1));
    EXPECT_EQ(4, path->GetPointCount());

    // Equal indexes swap on every sort.
    path->GetPoint(2)->SetIndex(1);
    path->SortPoint();
    EXPECT_EQ((Names{"p.0", "p.1", "mid", "p.2"}), PointNames(path));
    path->SortPoint();
    EXPECT_EQ((Names{"p.0", "mid", "p.1", "p.2"}), PointNames(path));

    // Lookups and removal (the point survives; indexes are not renumbered).
    EXPECT_EQ(inserted, path->FindPoint(CTaIdentifier("mid")));
    EXPECT_EQ(1, path->GetPointIndex(CTaIdentifier("mid")));
    EXPECT_EQ(-1, path->GetPointIndex(CTaIdentifier("nothing")));
    path->DestroyPoint(inserted);
    EXPECT_EQ((Names{"p.0", "p.1", "p.2"}), PointNames(path));
    EXPECT_EQ((Names{"p.0", "p.1", "p.2"}), CurveNames(path));
    EXPECT_FALSE(path->HasChild(inserted, false));
    EXPECT_TRUE(Points()->ObjectAlreadyExists(inserted));

    // Emptied to one point the path has no length left.
    EXPECT_NEAR(20.0f, path->GetLength(), 1e-3f);
    path->RemovePoint(2);
    path->RemovePoint(1);
    EXPECT_EQ(0.0f, path->GetLength());
    EXPECT_EQ(0, path->GetCurve().GetSegmentCount());

    int index = -1;
    EXPECT_EQ(path, Paths()->FindPathContainsVector(path->GetPoint(0), index));
    EXPECT_EQ(0, index);
    EXPECT_EQ(nullptr, Paths()->FindPathContainsVector(inserted, index));
}

// A path holds 128 points: the 129th is refused with a warning naming the
// path; a node with more keeps the first 128 and destroys the others.
TEST_F(TaPathTest, CapacityOf128Points)
{
    ta_test_support::LogCatcher log;
    CTaPath* path = MakePath("full", 128);
    EXPECT_EQ(128, path->GetPointCount());
    CTaPathPoint* extra = NewPoint("extra", At(0, 5, 0));
    EXPECT_FALSE(path->AddPoint(extra));
    EXPECT_EQ(128, path->GetPointCount());
    EXPECT_EQ(128, path->GetCurve().GetControlPointCount());
    EXPECT_EQ(nullptr, extra->GetPointParent());
    EXPECT_EQ(1u, log.Matching("Path 'full'").size());

    CNode node("path_node", {{"name", "long"}});
    for (int i = 0; i < 140; ++i)
        node.AddChild(NewNode("control_point", {{"name", ("long." + std::to_string(i)).c_str()},
                                                {"position_x", std::to_string(i).c_str()}}));
    const int before = CountIn(Points(), Global());
    CTaPath* read = Paths()->CreatePath(Global(), &node);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(128, read->GetPointCount());
    EXPECT_EQ(128, read->GetChildCount(false));
    EXPECT_EQ(before + 128, CountIn(Points(), Global()));
    EXPECT_EQ("long.127", NameOf(read->GetPoint(127)));
    EXPECT_EQ(127.0f, read->GetPositionAtTime(1.0f).x);
}

// Names: renaming renames the points; a copy under a name renames its
// points, keeps closed and bezier; a duplicate keeps the point names.
TEST_F(TaPathTest, RenamesCopiesAndDuplicates)
{
    CTaPath* path = MakePath("p", 2);
    path->SetClosed(true);
    path->SetType(CTaPathShape::EType(CTaPathShape::EType::e_type_bezier));
    path->GenerateSplineInterpolators();
    path->RenameObject(CTaIdentifier("route"));
    EXPECT_EQ(path, Paths()->FindObject(Global(), CTaIdentifier("route")));
    EXPECT_EQ((Names{"route.0", "route.1"}), PointNames(path));
    EXPECT_EQ(CTaIdentifier("route"), path->GetPoint(1)->GetParentPointIdentifier());
    EXPECT_EQ(path->GetPoint(1), Points()->FindObject(Global(), CTaIdentifier("route.1")));

    CTaPath* copy = Paths()->CreatePath(path, CTaIdentifier("copy"));
    EXPECT_TRUE(copy->IsClosed());
    EXPECT_EQ(CTaPathShape::EType::e_type_bezier, int(copy->GetType()));
    EXPECT_EQ((Names{"copy.0", "copy.1"}), PointNames(copy));
    EXPECT_EQ(2, copy->GetChildCount(false));
    EXPECT_NEAR(path->GetLength(), copy->GetLength(), 1e-3f);
    EXPECT_NE(path->GetPoint(0), copy->GetPoint(0));

    CTaPath* twin = static_cast<CTaPath*>(path->Duplicate());
    EXPECT_NE(CTaIdentifier("route"), twin->GetIdentifier());
    EXPECT_EQ(twin, Paths()->FindObject(Global(), twin->GetIdentifier()));
    EXPECT_EQ((Names{"route.0", "route.1"}), PointNames(twin));

    // Auto names.
    EXPECT_EQ("path_auto001", NameOf(Paths()->CreatePathAutoName(Global())));
    EXPECT_EQ("path_auto002", NameOf(Paths()->CreatePathAutoName(Global())));
}

// Handles: a breakable point's other handle stays; otherwise it mirrors
// through the point. A moved handle or point rebuilds the path's curve.
TEST_F(TaPathTest, HandlesMirrorUnlessBreakable)
{
    CTaPath* path = MakePath("p", 2);
    CTaPathPoint* first = path->GetPoint(0);
    ASSERT_TRUE(first->GetIn() && first->GetOut());
    const CTaVector3 out = first->GetOut()->GetWorldPosition();
    first->SetBreakable(true);
    first->TranslateIn(At(-5, 5, 0));
    EXPECT_FLOAT_EQ(out.x, first->GetOut()->GetWorldPosition().x);
    EXPECT_FLOAT_EQ(out.y, first->GetOut()->GetWorldPosition().y);
    first->SetBreakable(false);
    first->TranslateIn(At(-5, 5, 0));
    EXPECT_NEAR(5.0f, first->GetOut()->GetWorldPosition().x, 1e-4f);
    EXPECT_NEAR(-5.0f, first->GetOut()->GetWorldPosition().y, 1e-4f);
    // The curve follows the handles: the start tangent is now (5, -5).
    const CTaCubicInterpolator3& segment = path->GetCurve().GetSegment(0).cubic;
    EXPECT_NEAR(5.0f, segment.x.GetCoefficient(2), 1e-4f);
    EXPECT_NEAR(-5.0f, segment.y.GetCoefficient(2), 1e-4f);

    // A point moved on its own rebuilds the curve.
    path->GetPoint(1)->SetRelativePosition(At(30, 0, 0), true);
    EXPECT_NEAR(30.0f, path->GetPositionAtTime(1.0f).x, 0.0f);
    path->GetPoint(1)->SetPosition(At(40, 0, 0), true);
    EXPECT_NEAR(40.0f, path->GetPositionAtTime(1.0f).x, 0.0f);
    // A handle moved on its own too.
    path->GetPoint(1)->GetOut()->SetWorldPosition(At(40, 30, 0), true);
    // The end tangent is the out handle minus the point: (0, 30, 0).
    const CTaCubicInterpolator& y = path->GetCurve().GetSegment(0).cubic.y;
    EXPECT_NEAR(30.0f, 3 * y.GetCoefficient(0) + 2 * y.GetCoefficient(1) + y.GetCoefficient(2), 1e-3f);
    // "Closed" set through the reflected entry is caught before drawing.
    EXPECT_EQ(1, path->GetCurve().GetSegmentCount());
    const_cast<CTaPathShape&>(path->GetCurve()).SetClosed(true);
    path->GenerateSplineClosed();
    EXPECT_EQ(2, path->GetCurve().GetSegmentCount());
}

// The nodes through XML and SML: a closed bezier path with a breakable point
// and its handles reads back closed, bezier, done, with its handles.
TEST_F(TaPathTest, NodesRoundTripThroughXmlAndSml)
{
    CTaPath* path = MakePath("trail", 3);
    path->SetClosed(true);
    path->SetType(CTaPathShape::EType(CTaPathShape::EType::e_type_bezier));
    path->GetPoint(1)->SetBreakable(true);
    path->GetPoint(1)->GetIn()->SetRelativePosition(At(-3, 4, 0), true);
    path->GenerateSplineInterpolators();
    const float length = path->GetLength();
    CNode list("object_list");
    ASSERT_TRUE(Paths()->SerializeTo(Global(), &list));
    ASSERT_EQ(1, list.GetChildCount());
    CTaScriptTreeNode* written = list.GetChild(0);
    EXPECT_EQ(CTaIdentifier("path_node"), written->GetIdentifier());
    EXPECT_EQ("true", std::string(written->GetAttributeValueAsString(Id()->closed).GetText()));
    EXPECT_EQ("bezier", std::string(written->GetAttributeValueAsString(Id()->type).GetText()));
    ASSERT_EQ(3, written->GetChildCount());
    const CTaScriptTreeNode* pointNode = written->GetChild(1);
    EXPECT_EQ(CTaIdentifier("control_point"), pointNode->GetIdentifier());
    EXPECT_EQ("true", std::string(pointNode->GetAttributeValueAsString(Id()->breakable).GetText()));
    EXPECT_EQ("trail", std::string(pointNode->GetAttributeValueAsString(Id()->parent_point).GetText()));
    ASSERT_EQ(2, pointNode->GetChildCount());
    EXPECT_EQ(CTaIdentifier("path_tangent_point"), pointNode->GetChild(0)->GetIdentifier());

    // The same tree as XML text and as SML bytes.
    CTaScriptTree tree;
    CTaScriptTreeNode* root = new CTaScriptTreeNode(CTaIdentifier("object_list"));
    tree.SetRootNode(root);
    CTaScriptTreeNode* copy = new CTaScriptTreeNode(*written);
    root->AddChild(copy);
    CTaScriptTreeSerializerXML xml;
    TTaString<char> text;
    ASSERT_TRUE(xml.Dump(tree, text));
    CTaArray<unsigned char> image;
    ASSERT_TRUE(CTaScriptTreeSerializerSML().SaveSmlToImage(tree, false, image));
    Paths()->Clear(Global());
    Points()->Clear(Global());

    for (int form = 0; form < 2; ++form)
    {
        CTaScriptTree read;
        if (form == 0)
            ASSERT_TRUE(xml.Parse(read, text));
        else
            ASSERT_TRUE(CTaScriptTreeSerializerSML().LoadSmlFromMemory(read, image.GetData(), image.GetCount()));
        ASSERT_TRUE(Paths()->SerializeFrom(Global(), read.GetRootNode(), nullptr));
        CTaPath* back = static_cast<CTaPath*>(Paths()->FindObject(Global(), CTaIdentifier("trail")));
        ASSERT_NE(nullptr, back) << form;
        EXPECT_TRUE(back->IsClosed()) << form;
        EXPECT_EQ(CTaPathShape::EType::e_type_bezier, int(back->GetType())) << form;
        EXPECT_TRUE(back->IsDone()) << form;
        EXPECT_EQ((Names{"trail.0", "trail.1", "trail.2"}), PointNames(back)) << form;
        EXPECT_TRUE(back->GetPoint(1)->GetBreakable()) << form;
        ASSERT_NE(nullptr, back->GetPoint(1)->GetIn());
        EXPECT_NEAR(-3.0f, back->GetPoint(1)->GetIn()->GetRelativePosition().x, 1e-5f) << form;
        EXPECT_NEAR(length, back->GetLength(), 1e-3f) << form;
        Paths()->Clear(Global());
        Points()->Clear(Global());
    }
}

// Outside input: unknown texts keep the values; odd children are skipped;
// a node of another name gives nothing; nothing crashes.
TEST_F(TaPathTest, DamagedNodesReadSafely)
{
    CNode node("path_node", {{"name", "odd"}, {"closed", "maybe"}, {"type", "spline"}, {"position_x", "nan?"}});
    node.AddChild(NewNode("control_point", {{"name", "odd.0"}, {"breakable", "sometimes"}, {"index", "x"}}));
    node.AddChild(NewNode("dummy_circle", {{"name", "stray"}}));
    node.AddChild(NewNode("control_point", {{"name", "odd.1"}, {"position_x", "1e40"}}));
    CTaScriptTreeNode* pointNode = node.GetChild(0);
    pointNode->AddChild(NewNode("path_tangent_point", {{"name", "somebody_in"}}));
    CTaPath* path = Paths()->CreatePath(Global(), &node);
    ASSERT_NE(nullptr, path);
    EXPECT_FALSE(path->IsClosed());
    EXPECT_EQ(CTaPathShape::EType::e_type_hermite, int(path->GetType()));
    EXPECT_EQ(2, path->GetPointCount());
    EXPECT_FALSE(path->GetPoint(0)->GetBreakable());
    EXPECT_EQ(nullptr, Circles()->FindObject(Global(), CTaIdentifier("stray")));

    CNode other("path", {{"name", "not_a_node"}});
    EXPECT_EQ(nullptr, Paths()->CreatePath(Global(), &other));
    EXPECT_EQ(nullptr, Paths()->CreatePath(Global(), nullptr));
}
} // namespace

namespace
{
// Prefabs holding the kinds made of points: a path, a collision segment and
// a collision shape of three points, written by their managers into a
// prefab's object list, load as templates with their points, and an
// instance copies them with their points.
class TaPathPrefabTest : public TaPathTest
{
protected:
    void SetUp() override
    {
        TaPathTest::SetUp();
        CTaCollisionSegmentManager::GetInstance()->Initialize();
        CTaCollisionShapeManager::GetInstance()->Initialize();
        CTaPrefabResourceManager::DeleteInstance();
        CTaPrefabManager::GetInstance()->Initialize();
    }
    void TearDown() override
    {
        CTaPrefabManager::GetInstance()->Release();
        CTaPrefabResourceManager::GetInstance()->Release();
        CTaPrefabResourceManager::DeleteInstance();
        CTaCollisionShapeManager::GetInstance()->Release();
        CTaCollisionSegmentManager::GetInstance()->Release();
        TaPathTest::TearDown();
    }
    void ClearGlobal()
    {
        CTaPrefabManager::GetInstance()->Clear(Global());
        CTaCollisionShapeManager::GetInstance()->Clear(Global());
        CTaCollisionSegmentManager::GetInstance()->Clear(Global());
        Paths()->Clear(Global());
        Points()->Clear(Global());
    }
};

TEST_F(TaPathPrefabTest, PrefabsKeepPathsSegmentsAndShapes)
{
    CTaPath* path = MakePath("trail", 3);
    path->SetClosed(true);
    CTaCollisionSegmentManager::GetInstance()->CreateCollisionSegment(Global(), CTaIdentifier("wall"),
                                                                      CTaVector2(0, 0), CTaVector2(10, 0), 1.0f);
    CTaCollisionShape* area = CTaCollisionShapeManager::GetInstance()->CreateCollisionShape(Global(), CTaIdentifier("area"));
    area->AddPoint(CTaVector2(0, 0));
    area->AddPoint(CTaVector2(10, 0));
    area->AddPoint(CTaVector2(0, 10));
    area->RenamePoints();
    for (CTaPoint* point : {area->GetPoint(0), area->GetPoint(1), area->GetPoint(2)})
        Points()->AddObject(Global(), point);

    CTaScriptTree tree;
    CTaScriptTreeNode* root = new CTaScriptTreeNode(Id()->prefab);
    tree.SetRootNode(root);
    root->AddAttribute(CTaScriptTreeAttribute(Id()->engine_save_ver, "1.3.2"));
    CTaScriptTreeNode* objects = new CTaScriptTreeNode(Id()->object_list);
    root->AddChild(objects);
    ASSERT_TRUE(Paths()->SerializeTo(Global(), objects));
    ASSERT_TRUE(CTaCollisionSegmentManager::GetInstance()->SerializeTo(Global(), objects));
    ASSERT_TRUE(CTaCollisionShapeManager::GetInstance()->SerializeTo(Global(), objects));
    ASSERT_EQ(3, objects->GetChildCount());
    ClearGlobal();

    CTaPrefabResource* kit = new CTaPrefabResource(CTaIdentifier("kit"));
    ASSERT_TRUE(kit->LoadPrefabResource(root));
    CTaPrefabResourceManager::GetInstance()->AddPrefabResource(kit, TTaString<char>());
    ASSERT_EQ(3, kit->GetPrefabResourceObjectCount());
    const CTaPath* trail = static_cast<const CTaPath*>(kit->GetPrefabResourceObject(0));
    EXPECT_EQ(Id()->path, trail->GetTypeIdentifier());
    EXPECT_EQ(3, trail->GetPointCount());
    EXPECT_TRUE(trail->IsClosed());
    const CTaCollisionSegment* wall = static_cast<const CTaCollisionSegment*>(kit->GetPrefabResourceObject(1));
    EXPECT_EQ(Id()->collision_segment, wall->GetTypeIdentifier());
    EXPECT_FLOAT_EQ(10.0f, wall->GetP2().x);
    const CTaCollisionShape* shape = static_cast<const CTaCollisionShape*>(kit->GetPrefabResourceObject(2));
    EXPECT_EQ(Id()->collision_shape, shape->GetTypeIdentifier());
    EXPECT_EQ(3, shape->GetPointCount());

    CTaPrefab* placed = CTaPrefabManager::GetInstance()->CreatePrefab(
        Global(), CTaIdentifier("placed"), CTaIdentifier("kit"), DefaultLayer(), At(100, 0, 0), NoTurn(), Unit());
    ASSERT_NE(nullptr, placed);
    // Placed into the engine, as a level does: the point owners come back
    // as children.
    placed->AddObjectIntoEngine();
    ASSERT_EQ(3, placed->GetChildCount(false));
    const CTaPath* trailCopy = static_cast<const CTaPath*>(placed->GetChildArray()[0]);
    ASSERT_EQ(Id()->path, trailCopy->GetTypeIdentifier());
    EXPECT_EQ(3, trailCopy->GetPointCount());
    EXPECT_TRUE(trailCopy->IsClosed());
    EXPECT_NEAR(trail->GetLength(), trailCopy->GetLength(), 1e-2f);
    EXPECT_NEAR(110.0f, trailCopy->GetPoint(1)->GetWorldPosition().x, 1e-3f);
    const CTaCollisionSegment* wallCopy = static_cast<const CTaCollisionSegment*>(placed->GetChildArray()[1]);
    ASSERT_EQ(Id()->collision_segment, wallCopy->GetTypeIdentifier());
    EXPECT_EQ(2, wallCopy->GetPointCount());
    EXPECT_NEAR(110.0f, wallCopy->GetWorldP2().x, 1e-3f);
    const CTaCollisionShape* shapeCopy = static_cast<const CTaCollisionShape*>(placed->GetChildArray()[2]);
    ASSERT_EQ(Id()->collision_shape, shapeCopy->GetTypeIdentifier());
    EXPECT_EQ(3, shapeCopy->GetPointCount());
    ClearGlobal();
}
} // namespace
