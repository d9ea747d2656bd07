// Collision shapes: the outline's points and order, the point-in-shape rule,
// names, copies, reading and writing, and the manager's look-ups.
#include "physics/TaCollisionTestSupport.h"

#include "physics/TaDelaunay.h"
#include "scene/TaSceneTestSupport.h"

using namespace ta_physics_test;

namespace
{
// Checks the collision shape, an ordered list of points that forms an outline, and the manager
// that creates, copies, finds, reads and writes shapes. Tests build a shape with MakeShape or
// AddPoint, act on it and then compare the points' list order, names or positions. List order,
// index and name are separate: sorting follows the indexes, renaming numbers the points by their
// place, and removal renumbers nothing. Points are not registered with the point manager unless a
// test does so, which decides how they are later destroyed.
class TaCollisionShapeTest : public CollisionTest
{
protected:
    // Names in list order, so one comparison checks order, count and naming together.
    static std::vector<std::string> PointNames(const CTaCollisionShape* shape)
    {
        std::vector<std::string> names;
        for (int i = 0; i < shape->GetPointCount(); ++i)
            names.push_back(NameOf(shape->GetShapePoint(i)));
        return names;
    }
    // Relative to the shape, so moving the shape itself does not change it.
    static CTaVector2 At(const CTaCollisionShape* shape, int i)
    {
        return shape->GetShapePoint(i)->GetRelativePosition2();
    }
};

TEST_F(TaCollisionShapeTest, PointInSquareFollowsTheEvenOddRule)
{
    CTaCollisionShape* square = MakeShape("square", {V(0, 0), V(10, 0), V(10, 10), V(0, 10)});
    struct SCase
    {
        CTaVector2 p;
        bool in;
        const char* what;
    };
    // Right and top edges count as inside, left and bottom edges as outside. A point on an edge
    // shared by two squares thus belongs to one of them: (10, 5) is in this square and would be
    // out of a neighbour that starts at x 10.
    const SCase cases[] = {
        {V(5, 5), true, "centre"},
        {V(15, 5), false, "right of it"},
        {V(5, 10.5f), false, "above it"},
        {V(-1, 5), false, "left of it"},
        {V(5, -0.5f), false, "below it"},
        {V(10, 5), true, "on the right edge"},
        {V(5, 10), true, "on the top edge"},
        {V(0, 5), false, "on the left edge"},
        {V(5, 0), false, "on the bottom edge"},
        {V(10, 10), true, "top right corner"},
        {V(0, 0), false, "bottom left corner"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(square->IsInShape(c.p), c.in) << c.what;
    // In the shape's own frame: moving the shape moves nothing here.
    square->SetRelativePosition(CTaVector3(100, 100, 0), true);
    EXPECT_TRUE(square->IsInShape(V(5, 5)));
    CTaCollisionShape* empty = Shapes()->CreateCollisionShape(Global(), CTaIdentifier("empty"));
    // Without points there are no edges to cross, so nothing is inside.
    EXPECT_FALSE(empty->IsInShape(V(0, 0)));
}

TEST_F(TaCollisionShapeTest, PointsByIndexCloseTheOutline)
{
    CTaCollisionShape* triangle = MakeShape("tri", {V(0, 0), V(4, 0), V(0, 4)});
    const int n = triangle->GetPointCount();
    ASSERT_EQ(n, 3);
    EXPECT_EQ(triangle->GetPoint(0), triangle->GetShapePoint(0));
    // Index n wraps to the first point, so a walk over the edges can read i and i + 1 without a
    // special case for the last one. It stops there: n + 1 is already null.
    EXPECT_EQ(triangle->GetPoint(n), triangle->GetPoint(0));
    EXPECT_EQ(triangle->GetPoint(n + 1), nullptr);
    EXPECT_EQ(triangle->GetPoint(-1), nullptr);
    CTaCollisionShape* empty = Shapes()->CreateCollisionShape(Global(), CTaIdentifier("empty"));
    EXPECT_EQ(empty->GetPoint(0), nullptr);

    // Edge n - 1 is the last point and the first.
    triangle->Translate(n - 1, V(1, 1));
    EXPECT_EQ(At(triangle, 2).x, 1.0f);
    EXPECT_EQ(At(triangle, 0).x, 1.0f);
    EXPECT_EQ(At(triangle, 1).x, 4.0f);
    // n is point 0 again, whose x goes from 1 to 2.
    triangle->TranslateP1(n, V(1, 0));
    EXPECT_EQ(At(triangle, 0).x, 2.0f);
    // Indexes that name no point move nothing.
    for (int bad : {-1, n, n + 5})
        triangle->Translate(bad, V(50, 50));
    // n is refused as an edge by Translate above but is a valid point for TranslateP1, so the
    // first bad index here is n + 1.
    triangle->TranslateP1(n + 1, V(50, 50));
    triangle->TranslateP1(-1, V(50, 50));
    EXPECT_EQ(At(triangle, 0).x, 2.0f);
    EXPECT_EQ(At(triangle, 1).x, 4.0f);
    EXPECT_EQ(At(triangle, 2).x, 1.0f);
    // On an empty shape even index 0 names no point, and both calls must do nothing.
    empty->Translate(0, V(1, 1));
    empty->TranslateP1(0, V(1, 1));
}

TEST_F(TaCollisionShapeTest, SortOrdersByIndexAndReversesEqualOnes)
{
    CTaCollisionShape* shape = Shapes()->CreateCollisionShape(Global(), CTaIdentifier("s"));
    // AddPoint does not number the points: all three carry index 0 and are equal to the sort,
    // which therefore reverses them to c, b, a.
    CTaCollisionShapePoint* a = shape->AddPoint(V(0, 0));
    CTaCollisionShapePoint* b = shape->AddPoint(V(1, 0));
    CTaCollisionShapePoint* c = shape->AddPoint(V(1, 1));
    EXPECT_EQ(a->GetIndex(), 0);
    EXPECT_EQ(a->GetParentPointIdentifier(), CTaIdentifier("s"));
    EXPECT_EQ(a->GetPointParent(), shape);
    shape->SetNeedSort(true);
    shape->SortPoint();
    EXPECT_FALSE(shape->IsNeedSort());
    EXPECT_EQ(shape->GetShapePoint(0), c);
    EXPECT_EQ(shape->GetShapePoint(1), b);
    EXPECT_EQ(shape->GetShapePoint(2), a);

    // The indexes now ask for b, c, a, which differs both from the order of adding and from the
    // reversed one.
    a->SetIndex(2);
    b->SetIndex(0);
    c->SetIndex(1);
    shape->SortPoint();
    EXPECT_EQ(shape->GetShapePoint(0), b);
    EXPECT_EQ(shape->GetShapePoint(1), c);
    EXPECT_EQ(shape->GetShapePoint(2), a);

    // Inserted before a position.
    CTaCollisionShapePoint* d = shape->AddPoint(V(5, 5), 1);
    EXPECT_EQ(shape->GetShapePoint(1), d);
    EXPECT_EQ(shape->GetPointCount(), 4);
}

TEST_F(TaCollisionShapeTest, RenamingNamesThePointsInOrder)
{
    CTaCollisionShape* shape = Shapes()->CreateCollisionShape(Global(), CTaIdentifier("pond"));
    for (int i = 0; i < 3; ++i)
        shape->AddPoint(V(static_cast<float>(i), 0));
    // The points get their numbered names here, from their place in the list.
    shape->RenamePoints();
    EXPECT_EQ(PointNames(shape), (std::vector<std::string>{"pond.0", "pond.1", "pond.2"}));
    // Renaming the shape passes the new stem on to its points, along with the owner's name stored
    // in each.
    shape->RenameObject(CTaIdentifier("lake"));
    EXPECT_EQ(Shapes()->FindObject(Global(), CTaIdentifier("lake")), shape);
    EXPECT_EQ(PointNames(shape), (std::vector<std::string>{"lake.0", "lake.1", "lake.2"}));
    EXPECT_EQ(shape->GetShapePoint(1)->GetParentPointIdentifier(), CTaIdentifier("lake"));
    EXPECT_EQ(shape->FindPoint(CTaIdentifier("lake.2")), shape->GetShapePoint(2));
    EXPECT_EQ(shape->GetPointIndex(CTaIdentifier("lake.1")), 1);
    // A name that no point has gives -1, and the old names are gone after the rename.
    EXPECT_EQ(shape->GetPointIndex(CTaIdentifier("pond.1")), -1);
}

TEST_F(TaCollisionShapeTest, RenamingKeepsThePointManagersIndex)
{
    // Points the point manager lists are renamed through it: found by their
    // new names, and destroying them later leaves no stale entry.
    CTaCollisionShape* shape = MakeShape("pond", {V(0, 0), V(1, 0), V(0, 1)});
    // MakeShape leaves the points unregistered, so they are listed by hand to take the path
    // through the manager.
    for (int i = 0; i < shape->GetPointCount(); ++i)
        Points()->AddObject(Global(), shape->GetShapePoint(i));
    shape->RenameObject(CTaIdentifier("lake"));
    EXPECT_EQ(Points()->FindObject(Global(), CTaIdentifier("lake.1")), shape->GetShapePoint(1));
    EXPECT_EQ(Points()->FindObject(Global(), CTaIdentifier("pond.1")), nullptr);
    CTaCollisionShapePoint* doomed = shape->GetShapePoint(1);
    // DestroyPoint takes the pointer by reference and sets it to null, so the caller is not left
    // with a dead one.
    shape->DestroyPoint(doomed);
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(shape->GetPointCount(), 2);
    EXPECT_EQ(Points()->FindObject(Global(), CTaIdentifier("lake.1")), nullptr);
    // Three points were listed and one destroyed. A stale entry would leave 3.
    EXPECT_EQ(CountIn(Points(), Global()), 2);
}

TEST_F(TaCollisionShapeTest, RemovingAndDestroyingPoints)
{
    CTaCollisionShape* shape = MakeShape("s", {V(0, 0), V(1, 0), V(1, 1), V(0, 1)});
    CTaPoint* second = shape->GetShapePoint(1);
    // Removing detaches the point but does not delete it: it belongs to the test from here on.
    shape->RemovePoint(second, true);
    EXPECT_EQ(shape->GetPointCount(), 3);
    EXPECT_EQ(second->GetParent(), nullptr);
    // The remaining points keep their names, leaving a gap where s.1 was.
    EXPECT_EQ(PointNames(shape), (std::vector<std::string>{"s.0", "s.2", "s.3"}));
    delete second;
    // Positions outside the list are ignored.
    shape->RemovePoint(7, true);
    shape->RemovePoint(-1, true);
    EXPECT_EQ(shape->GetPointCount(), 3);
    // An unregistered point is deleted directly (ASan watches).
    CTaCollisionShapePoint* last = shape->GetShapePoint(2);
    shape->DestroyPoint(last);
    EXPECT_EQ(last, nullptr);
    EXPECT_EQ(PointNames(shape), (std::vector<std::string>{"s.0", "s.2"}));
    // A point that releases itself leaves its shape's list.
    CTaCollisionShapePoint* first = shape->GetShapePoint(0);
    first->Release();
    EXPECT_EQ(shape->GetPointCount(), 1);
    // Release took the point out of the shape but did not free the memory.
    delete first;
}

TEST_F(TaCollisionShapeTest, CopiesStandAtTheSourcePointsWorldPositions)
{
    CTaCollisionShape* source = MakeShape("rock", {V(0, 0), V(4, 0), V(4, 4)});
    // The offset separates world from relative positions: the second point stands at (4, 0) in the
    // shape and at (14, 20) in the world.
    source->SetRelativePosition(CTaVector3(10, 20, 0), true);
    source->SetType(CTaCollisionShape::e_type_hole);
    source->SetProhibited(true);
    source->SetClosed(true);
    CTaCollisionShape* copy = Shapes()->CreateCollisionShape(*source, CTaIdentifier("stone"));
    ASSERT_EQ(copy->GetPointCount(), 3);
    EXPECT_EQ(Shapes()->FindObject(Global(), CTaIdentifier("stone")), copy);
    EXPECT_EQ(copy->GetType(), CTaCollisionShape::e_type_hole);
    EXPECT_TRUE(copy->IsProhibited());
    EXPECT_TRUE(copy->IsClosed());
    // A copy made under a given name also renames its points, unlike the duplicate further down.
    EXPECT_EQ(PointNames(copy), (std::vector<std::string>{"stone.0", "stone.1", "stone.2"}));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NE(copy->GetShapePoint(i), source->GetShapePoint(i));
        EXPECT_EQ(copy->GetShapePoint(i)->GetPointParent(), copy);
        EXPECT_EQ(copy->GetShapePoint(i)->GetWorldPosition2().x, source->GetShapePoint(i)->GetWorldPosition2().x);
        EXPECT_EQ(copy->GetShapePoint(i)->GetWorldPosition2().y, source->GetShapePoint(i)->GetWorldPosition2().y);
    }
    CTaCollisionShape* twin = static_cast<CTaCollisionShape*>(source->Duplicate());
    EXPECT_EQ(NameOf(twin), "rock_001");
    EXPECT_EQ(Shapes()->FindObject(Global(), CTaIdentifier("rock_001")), twin);
    // The points keep their names.
    EXPECT_EQ(NameOf(twin->GetShapePoint(0)), "rock.0");
}

TEST_F(TaCollisionShapeTest, FindingTheShapeOfAPoint)
{
    CTaCollisionShape* a = MakeShape("a", {V(0, 0), V(1, 0), V(1, 1)});
    CTaCollisionShape* b =
        Shapes()->CreateCollisionShape(CTaIdentifier("other"), CTaIdentifier("b"));
    b->AddPoint(V(5, 5));
    CTaCollisionShapePoint* target = b->AddPoint(V(6, 5));
    // -7 is no valid position. It shows below that a failed search leaves the caller's index
    // untouched.
    int index = -7;
    // The search is given no pool and still finds a shape outside the global one.
    EXPECT_EQ(Shapes()->FindCollisionShapeContainingVector(target, index), b);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Shapes()->FindCollisionShapeContainingVector(a->GetShapePoint(2), index), a);
    EXPECT_EQ(index, 2);
    CTaCollisionShapePoint stranger(Global(), CTaIdentifier("stranger"));
    index = -7;
    EXPECT_EQ(Shapes()->FindCollisionShapeContainingVector(&stranger, index), nullptr);
    EXPECT_EQ(index, -7);
    EXPECT_TRUE(Shapes()->ExistCollisionShape(b));
    // The shape exists as an object but was never registered, and registration is what the manager
    // answers for.
    CTaCollisionShape loose(Global(), CTaIdentifier("loose"));
    EXPECT_FALSE(Shapes()->ExistCollisionShape(&loose));
}

TEST_F(TaCollisionShapeTest, ParentBuiltForAnOrphanPoint)
{
    struct SCase
    {
        CTaPoint* point;
        CTaIdentifier type;
    };
    CTaCollisionShapePoint vertex(Global(), CTaIdentifier("v"));
    CTaCollisionSegmentPoint end(Global(), CTaIdentifier("e"));
    CTaPoint plain(Global(), CTaIdentifier("p"));
    // The plain point is left out of the table because it has no matching owner type; it is
    // checked at the end and gives null.
    const SCase cases[] = {{&vertex, Id()->collision_shape}, {&end, Id()->collision_segment}};
    for (const SCase& c : cases)
    {
        CTaMovable* parent = Points()->CreateParentPoint(c.point);
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->GetTypeIdentifier(), c.type);
        if (c.type == Id()->collision_shape)
        {
            EXPECT_TRUE(static_cast<CTaCollisionShape*>(parent)->IsClosed());
        }
        // The parent comes back unregistered, so the test has to free it.
        delete parent;
    }
    EXPECT_EQ(Points()->CreateParentPoint(&plain), nullptr);
}

TEST_F(TaCollisionShapeTest, WrittenAttributesComeBack)
{
    struct SCase
    {
        CTaCollisionShape::EType type;
        bool prohibited, closed;
    };
    // Over the three cases both flags take both values, and type none also appears with prohibited
    // set, so the attributes are shown to be stored independently.
    const SCase cases[] = {{CTaCollisionShape::e_type_hole, true, false},
                           {CTaCollisionShape::e_type_container, false, true},
                           {CTaCollisionShape::e_type_none, true, true}};
    int made = 0;
    for (const SCase& c : cases)
    {
        // The shapes of earlier rounds stay in the global pool, so each round needs a new name.
        const std::string name = "shape" + std::to_string(made++);
        CTaCollisionShape* shape = MakeShape(name.c_str(), {V(0, 0), V(3, 0), V(3, 3)});
        shape->SetType(c.type);
        shape->SetProhibited(c.prohibited);
        shape->SetClosed(c.closed);
        CNode node(Id()->collision_shape);
        ASSERT_TRUE(shape->SerializeTo(&node));
        // The shape is read into a pool of its own, where its name does not meet the original's.
        Shapes()->Clear(CTaIdentifier("read"));
        CTaCollisionShape* back = Shapes()->CreateCollisionShape(CTaIdentifier("read"), &node);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetType(), c.type);
        EXPECT_EQ(back->IsProhibited(), c.prohibited);
        EXPECT_EQ(back->IsClosed(), c.closed);
        EXPECT_EQ(PointNames(back), PointNames(shape));
        EXPECT_EQ(At(back, 1).x, 3.0f);
    }
    // Absent attributes: none, not prohibited, closed.
    CNode bare("collision_shape", {{"name", "bare"}});
    CTaCollisionShape* back = Shapes()->CreateCollisionShape(Global(), &bare);
    // Checked first because the lines below use the pointer.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetType(), CTaCollisionShape::e_type_none);
    EXPECT_FALSE(back->IsProhibited());
    EXPECT_TRUE(back->IsClosed());
    // The other node name read, any other refused.
    CNode older("collision_shape_segment", {{"name", "older"}});
    EXPECT_NE(Shapes()->CreateCollisionShape(Global(), &older), nullptr);
    CNode wrong("collision_segment", {{"name", "wrong"}});
    EXPECT_EQ(Shapes()->CreateCollisionShape(Global(), &wrong), nullptr);
}

TEST_F(TaCollisionShapeTest, ManagerWritesShapesWithoutParent)
{
    CNode absent("object_list", {});
    EXPECT_FALSE(Shapes()->SerializeTo(CTaIdentifier("nowhere"), &absent));
    MakeShape("free", {V(0, 0), V(1, 0), V(0, 1)});
    CTaCollisionShape* held = MakeShape("held", {V(0, 0)});
    // "held" becomes a child and is no longer listed at the top level. That leaves "free" and
    // "other", which has no points.
    MakeShape("other", {})->AddChild(held, true);
    CNode list("object_list", {});
    EXPECT_TRUE(Shapes()->SerializeTo(Global(), &list));
    ASSERT_EQ(list.GetChildCount(), 2);
    EXPECT_EQ(list.GetChild(0)->GetIdentifier(), Id()->collision_shape);
    // The points are written as children of their shape's node, one for each of the three.
    EXPECT_EQ(list.GetChild(0)->GetChildCount(), 3);
    EXPECT_EQ(list.GetChild(0)->GetChild(2)->GetIdentifier(), Id()->collision_shape_point);
}

TEST_F(TaCollisionShapeTest, AutomaticNames)
{
    // Both calls get the same arguments; the running number alone keeps the names apart.
    EXPECT_EQ(NameOf(Shapes()->CreateCollisionShapeAutoName(Global())), "collision_shape_auto001");
    EXPECT_EQ(NameOf(Shapes()->CreateCollisionShapeAutoName(Global())), "collision_shape_auto002");
}

TEST_F(TaCollisionShapeTest, CurrentShapeIsForgottenWithTheShape)
{
    CTaCollisionShape* shape = MakeShape("current", {V(0, 0)});
    Shapes()->SetCurrentCollisionShape(shape);
    EXPECT_EQ(Shapes()->GetCurrentCollisionShape(), shape);
    Shapes()->Clear(Global());
    // The manager must drop its pointer when the shape is destroyed, or the next call would return
    // freed memory.
    EXPECT_EQ(Shapes()->GetCurrentCollisionShape(), nullptr);
}

TEST_F(TaCollisionShapeTest, TriangulationReadsRealShapes)
{
    // A square container with a square hole: eight triangles fill the ring.
    CTaCollisionShape* outer = MakeShape("outer", {V(0, 0), V(30, 0), V(30, 30), V(0, 30)});
    CTaCollisionShape* hole = MakeShape("hole", {V(10, 10), V(20, 10), V(20, 20), V(10, 20)});
    CTaArray<CTaCollisionShape*> shapes;
    shapes.Add(outer);
    shapes.Add(hole);
    CTaDelaunay delaunay;
    ASSERT_TRUE(delaunay.Triangulate(shapes));
    // A ring with 8 corners and one hole splits into 8 + 2 * 1 - 2 = 8 triangles. Filling the hole
    // as well would give more.
    EXPECT_EQ(delaunay.GetTriangleCount(), 8);
    delaunay.Initialize();
}
} // namespace

namespace
{
// Adds nothing to the base fixture and just gives the prefab test a suite name of its own.
class TaCollisionPointPrefabTest : public CollisionTest
{
};

TEST_F(TaCollisionPointPrefabTest, PrefabAttributeGoesThroughThePrefabManagerWhenThereIsOne)
{
    // Without a prefab manager the point stays as read.
    for (const char* kind : {"collision_shape_point", "collision_segment_point"})
    {
        CNode node(kind, {{"name", "free"}, {"prefab", "house"}, {"position_x", "3"}});
        CTaPoint* point = Points()->CreatePoint(Global(), &node);
        ASSERT_NE(point, nullptr) << kind;
        EXPECT_EQ(point->GetParent(), nullptr) << kind;
        EXPECT_EQ(point->GetRelativePosition().x, 3.0f) << kind;
        CTaManaged* doomed = point;
        // Destroyed at once, because the next kind of point uses the name "free" in the same pool.
        Points()->DestroyObject(doomed);
    }
    // With one, the instance of the point's pool takes it, world kept.
    ta_scene_test::CTestMovableManager prefabs("prefab_manager", "prefab");
    // From here on a prefab manager exists. The part above has to run before this.
    prefabs.Initialize();
    ta_scene_test::CTestMovable* house = prefabs.Make("house");
    house->SetRelativePosition(10.0f, 0.0f, 0.0f, true);
    for (const char* kind : {"collision_shape_point", "collision_segment_point"})
    {
        // Named after its kind so that both points can stay in the pool together. "House" must
        // still find "house", whatever the case of the letters.
        CNode node(kind, {{"name", kind}, {"prefab", "House"}, {"position_x", "12"}});
        CTaPoint* point = Points()->CreatePoint(Global(), &node);
        ASSERT_NE(point, nullptr) << kind;
        EXPECT_EQ(point->GetParent(), house) << kind;
        // The world position is kept when the point joins the house at x 10. If 12 were taken as
        // relative, the point would stand at 22.
        EXPECT_EQ(point->GetWorldPosition().x, 12.0f) << kind;
    }
    // The points are children of the house, so they go before the manager that holds it.
    Points()->Clear(Global());
    prefabs.Release();
}
} // namespace
