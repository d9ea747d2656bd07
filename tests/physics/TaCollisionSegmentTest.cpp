// Collision segments: their ends, geometry, names, copies and how the
// manager creates, writes and reads them.
#include "physics/TaCollisionTestSupport.h"

#include <cmath>

using namespace ta_physics_test;

namespace
{
// Checks a collision segment and its two end points, which are objects of their own that the
// segment names, places and owns. Most tests make a segment through the segment manager, change it
// or an end, and read the result back from the segment and from the point manager, which must
// agree. Others pass hand-built nodes in or out of the managers. Ends are numbered 1 and 2, and
// the tests keep apart three things that a change may touch: the slot an end sits in, the index it
// carries and the name made from that index.
class TaCollisionSegmentTest : public CollisionTest
{
protected:
    // The segment is registered in the global pool with radius 0. Its name is also the stem of the
    // names of both ends.
    CTaCollisionSegment* Wall(float x1, float y1, float x2, float y2, const char* name = "wall")
    {
        return Segments()->CreateCollisionSegment(Global(), CTaIdentifier(name), V(x1, y1), V(x2, y2), 0.0f);
    }
};

TEST_F(TaCollisionSegmentTest, CreateMakesTwoRegisteredEndsInThePlane)
{
    CTaCollisionSegment* wall = Wall(3, 1, -2, 5);
    ASSERT_EQ(wall->GetPointCount(), 2);
    struct SEnd
    {
        CTaCollisionSegmentPoint* point;
        const char* name;
        int index;
        CTaVector2 position;
    };
    // The second end lies left of and above the first, so swapped ends or swapped coordinates
    // would show.
    const SEnd ends[] = {{wall->GetPoint1(), "wall.p1", 1, V(3, 1)}, {wall->GetPoint2(), "wall.p2", 2, V(-2, 5)}};
    for (const SEnd& end : ends)
    {
        ASSERT_NE(end.point, nullptr);
        EXPECT_EQ(NameOf(end.point), end.name);
        EXPECT_EQ(end.point->GetIndex(), end.index);
        EXPECT_EQ(end.point->GetPointParent(), wall);
        EXPECT_EQ(end.point->GetParent(), wall);
        EXPECT_EQ(end.point->GetParentCollisionSegmentIdentifier(), CTaIdentifier("wall"));
        EXPECT_EQ(end.point->GetRelativePosition().x, end.position.x);
        EXPECT_EQ(end.point->GetRelativePosition().y, end.position.y);
        EXPECT_EQ(end.point->GetRelativePosition().z, 0.0f);
        // The create operation registers the ends with the point manager.
        EXPECT_EQ(Points()->FindObject(Global(), CTaIdentifier(end.name)), end.point);
    }
    EXPECT_EQ(wall->GetPoint(1), wall->GetPoint1());
    EXPECT_EQ(wall->GetPoint(2), wall->GetPoint2());
    // Slots count from 1. Anything outside 1 and 2 gives null, 0 included.
    EXPECT_EQ(wall->GetPoint(0), nullptr);
    EXPECT_EQ(wall->GetPoint(3), nullptr);

    // z is refused even when asked for.
    wall->GetPoint1()->SetRelativePosition(CTaVector3(1, 2, 9), true);
    EXPECT_EQ(wall->GetPoint1()->GetRelativePosition().z, 0.0f);
}

TEST_F(TaCollisionSegmentTest, GeometryOfTheEnds)
{
    CTaCollisionSegment* wall = Wall(3, 1, -2, 5);
    // The smallest x comes from the second end and the smallest y from the first, so the bounds
    // cannot be taken from one end alone.
    EXPECT_EQ(wall->GetMinX(), -2.0f);
    EXPECT_EQ(wall->GetMaxX(), 3.0f);
    EXPECT_EQ(wall->GetMinY(), 1.0f);
    EXPECT_EQ(wall->GetMaxY(), 5.0f);
    EXPECT_EQ(wall->GetCenterPosition().x, 0.5f);
    EXPECT_EQ(wall->GetCenterPosition().y, 3.0f);

    // The segment moved: relative ends stay, world ends follow.
    wall->SetRelativePosition(CTaVector3(10, 20, 0), true);
    EXPECT_EQ(wall->GetP1().x, 3.0f);
    // 3 + 10 for the first end's x; the second end's y is 5 + 20.
    EXPECT_EQ(wall->GetWorldP1().x, 13.0f);
    EXPECT_EQ(wall->GetWorldP2().y, 25.0f);
    // A world position is turned back into the segment's frame: (0, 0) less the segment's (10, 20)
    // is stored as (-10, -20).
    wall->SetWorldP2(V(0, 0));
    EXPECT_EQ(wall->GetP2().x, -10.0f);
    EXPECT_EQ(wall->GetP2().y, -20.0f);
}

TEST_F(TaCollisionSegmentTest, RadiusGivenAtCreationIsKept)
{
    // Every create path keeps the radius it is given.
    CTaCollisionSegment* made = Segments()->CreateCollisionSegment(Global(), CTaIdentifier("a"), V(0, 0), V(1, 0), 2.5f);
    CTaCollisionSegment* automatic = Segments()->CreateCollisionSegmentAutoName(Global(), V(0, 0), V(1, 0), 2.5f);
    // This segment lives on the stack and is not made through the manager, so it tests the
    // constructor by itself.
    CTaCollisionSegment direct(Global(), CTaIdentifier("b"), V(0, 0), V(1, 0), 2.5f);
    EXPECT_EQ(made->GetRadius(), 2.5f);
    EXPECT_EQ(automatic->GetRadius(), 2.5f);
    EXPECT_EQ(direct.GetRadius(), 2.5f);
    CTaCollisionSegment* copy = Segments()->CreateCollisionSegment(*made, CTaIdentifier("c"));
    EXPECT_EQ(copy->GetRadius(), 2.5f);
    // Shape conversion passes 0 and keeps it.
    CTaCollisionSegment flat(Global(), CTaIdentifier("d"), V(0, 0), V(1, 0), 0.0f);
    EXPECT_EQ(flat.GetRadius(), 0.0f);
}

TEST_F(TaCollisionSegmentTest, MovingEnds)
{
    CTaCollisionSegment* wall = Wall(0, 0, 4, 0);
    // Both ends move: (0, 0) to (1, 2) and (4, 0) to (5, 2). TranslateP2 then takes the second to
    // (6, 2) and leaves the first alone.
    wall->Translate(V(1, 2));
    EXPECT_EQ(wall->GetP1().x, 1.0f);
    EXPECT_EQ(wall->GetP2().y, 2.0f);
    wall->TranslateP2(V(1, 0));
    EXPECT_EQ(wall->GetP2().x, 6.0f);
    EXPECT_EQ(wall->GetP1().x, 1.0f);

    // With one end only: Translate does nothing, TranslateP1 still moves it.
    wall->SetPoint2(nullptr);
    ASSERT_EQ(wall->GetPoint2(), nullptr);
    wall->Translate(V(5, 5));
    EXPECT_EQ(wall->GetP1().x, 1.0f);
    // (1, 2) moves by (5, 5) to (6, 7), counted from where the end stood before the ignored
    // Translate.
    wall->TranslateP1(V(5, 5));
    EXPECT_EQ(wall->GetP1().x, 6.0f);
    EXPECT_EQ(wall->GetP1().y, 7.0f);
    // A missing end reads as (0, 0) and its setters do nothing.
    wall->SetP2(V(9, 9));
    EXPECT_EQ(wall->GetP2().x, 0.0f);
    CTaArray<CTaPoint*> both;
    // All or nothing: one end is still there, yet the call fails and the array stays empty.
    EXPECT_FALSE(wall->GetPointArray(both));
    EXPECT_EQ(both.GetCount(), 0);
}

TEST_F(TaCollisionSegmentTest, ReplacingAnEnd)
{
    CTaCollisionSegment* wall = Wall(0, 0, 4, 0);
    CTaCollisionSegmentPoint* first = wall->GetPoint1();
    // The point in place already: nothing changes, nothing is deleted.
    wall->SetPoint1(first);
    EXPECT_EQ(wall->GetPoint1(), first);
    EXPECT_EQ(NameOf(first), "wall.p1");
    EXPECT_EQ(Points()->FindObject(Global(), CTaIdentifier("wall.p1")), first);

    // A registered end that is replaced leaves the point manager with it:
    // clearing the pool afterwards frees nothing twice (ASan watches).
    CTaCollisionSegmentPoint* other = new CTaCollisionSegmentPoint(Global(), CTaIdentifier("loose"), CTaVector3(7, 8, 0));
    // The index has to be set by hand for the new end to be named wall.p1. The last replacement in
    // this test shows the name without it.
    other->SetIndex(1);
    const int before = CountIn(Points(), Global());
    wall->SetPoint1(other);
    // The new end was never registered, so the count drops by exactly the one that was replaced.
    EXPECT_EQ(CountIn(Points(), Global()), before - 1);
    EXPECT_EQ(wall->GetPoint1(), other);
    EXPECT_EQ(other->GetPointParent(), wall);
    EXPECT_EQ(other->GetParent(), wall);
    EXPECT_EQ(NameOf(other), "wall.p1");
    // An unregistered end that is replaced is deleted directly. The slot
    // does not renumber the point: index 0 takes the segment's own name.
    wall->SetPoint(new CTaCollisionSegmentPoint(Global(), CTaIdentifier("again")), 1);
    EXPECT_EQ(NameOf(wall->GetPoint1()), "wall");
    // Cleared here and not left to the fixture, so that an end freed twice shows up in this test.
    Points()->Clear(Global());
    Segments()->Clear(Global());
}

TEST_F(TaCollisionSegmentTest, NamesOfTheEnds)
{
    CTaCollisionSegment* wall = Wall(0, 0, 1, 0);
    // Renaming the segment renames its ends too, and the managers must find all of them under the
    // new names.
    wall->RenameObject(CTaIdentifier("fence"));
    EXPECT_EQ(NameOf(wall), "fence");
    EXPECT_EQ(NameOf(wall->GetPoint1()), "fence.p1");
    EXPECT_EQ(NameOf(wall->GetPoint2()), "fence.p2");
    EXPECT_EQ(Segments()->FindObject(Global(), CTaIdentifier("fence")), wall);
    EXPECT_EQ(Points()->FindObject(Global(), CTaIdentifier("fence.p2")), wall->GetPoint2());

    // Attached or detached, by index.
    struct SCase
    {
        int index;
        bool attached;
        const char* name;
    };
    // The name is the owner's name plus a suffix chosen by the index. Index 3 belongs to no end
    // and gets no suffix; a detached point keeps the suffix alone.
    const SCase cases[] = {{1, true, "fence.p1"}, {2, true, "fence.p2"}, {3, true, "fence"},
                           {1, false, ".p1"},     {2, false, ".p2"}};
    for (const SCase& c : cases)
    {
        CTaCollisionSegmentPoint point(Global(), CTaIdentifier("x"));
        point.SetIndex(c.index);
        point.SetPointParent(c.attached ? wall : nullptr);
        EXPECT_EQ(NameOf(&point), c.name) << c.index << c.attached;
        EXPECT_EQ(point.GetParentCollisionSegmentIdentifier(),
                  c.attached ? CTaIdentifier("fence") : TAID::GetSingleton()->empty_identifier);
    }
}

TEST_F(TaCollisionSegmentTest, InAxisAlignedBox)
{
    struct SCase
    {
        CTaVector2 p1, p2;
        bool in;
        const char* what;
    };
    // The box runs from (0, 0) to (10, 10). The corner case lies on x + y = 2 and passes (0, 2)
    // and (2, 0) with both ends outside, so testing the ends is not enough. The last case has the
    // box's own y range, and x alone separates it.
    const SCase cases[] = {
        {V(1, 1), V(20, 20), true, "first end inside"},
        {V(20, 20), V(5, 5), true, "second end inside"},
        {V(10, 5), V(20, 5), true, "end on the border"},
        {V(-5, 5), V(15, 5), true, "crossing two sides"},
        {V(-3, 5), V(5, -3), true, "cutting a corner"},
        {V(-5, -5), V(-1, 20), false, "beside the box"},
        {V(20, 0), V(30, 10), false, "far away"},
    };
    for (const SCase& c : cases)
    {
        CTaCollisionSegment segment(Global(), CTaIdentifier("s"), c.p1, c.p2, 0.0f);
        EXPECT_EQ(segment.IsInAABB(V(0, 0), V(10, 10)), c.in) << c.what;
    }
}

TEST_F(TaCollisionSegmentTest, AutomaticNamesAndDuplicates)
{
    CTaCollisionSegment* first = Segments()->CreateCollisionSegmentAutoName(Global(), V(0, 0), V(1, 0), 0.0f);
    CTaCollisionSegment* second = Segments()->CreateCollisionSegmentAutoName(Global(), V(0, 0), V(1, 0), 0.0f);
    EXPECT_EQ(NameOf(first), "collision_segment_auto001");
    EXPECT_EQ(NameOf(second), "collision_segment_auto002");

    // A pool other than the global one, so that a duplicate put into the wrong pool would not be
    // found below.
    CTaCollisionSegment* wall = Segments()->CreateCollisionSegment(CTaIdentifier("level"), CTaIdentifier("wall"),
                                                                  V(1, 2), V(3, 4), 1.5f);
    // Both flags are changed before copying, so the checks on the twin test copied values.
    wall->SetActive(false);
    wall->SetProhibited(true);
    CTaCollisionSegment* twin = static_cast<CTaCollisionSegment*>(wall->Duplicate());
    EXPECT_EQ(NameOf(twin), "wall_001");
    EXPECT_EQ(Segments()->FindObject(CTaIdentifier("level"), CTaIdentifier("wall_001")), twin);
    EXPECT_EQ(twin->GetRadius(), 1.5f);
    EXPECT_FALSE(twin->IsActive());
    EXPECT_TRUE(twin->IsProhibited());
    EXPECT_EQ(twin->GetP2().x, 3.0f);
    // The copy is deep: the twin has ends of its own that point back to it, not to the source.
    EXPECT_NE(twin->GetPoint1(), wall->GetPoint1());
    EXPECT_EQ(twin->GetPoint1()->GetPointParent(), twin);

    CTaCollisionSegment* copy = Segments()->CreateCollisionSegment(*wall, CTaIdentifier("copy"));
    EXPECT_EQ(NameOf(copy->GetPoint2()), "copy.p2");
    EXPECT_EQ(copy->GetPoint2()->GetParentPointIdentifier(), CTaIdentifier("copy"));
    // The copy was given no pool name. It and its ends land in the source's pool.
    EXPECT_EQ(Points()->FindObject(CTaIdentifier("level"), CTaIdentifier("copy.p2")), copy->GetPoint2());
}

TEST_F(TaCollisionSegmentTest, WritingThePool)
{
    CNode absent("object_list", {});
    // An unknown pool is a failure, while the known but empty pool below succeeds and writes
    // nothing.
    EXPECT_FALSE(Segments()->SerializeTo(CTaIdentifier("nowhere"), &absent));
    CNode empty("object_list", {});
    EXPECT_TRUE(Segments()->SerializeTo(Global(), &empty));
    EXPECT_EQ(empty.GetChildCount(), 0);

    Wall(0, 0, 1, 0, "kept")->SetRadius(0.75f);
    // Of the three segments just "kept" may be written at this level: "child" gets a parent, and
    // the third loses its name.
    CTaCollisionSegment* child = Wall(0, 0, 1, 0, "child");
    CTaCollisionSegment* unnamed = Wall(0, 0, 1, 0, "unnamed");
    unnamed->SetIdentifier(TAID::GetSingleton()->empty_identifier);
    // The camera serves merely as a movable object that can be a parent.
    Cameras()->CreateCamera(Global(), CTaIdentifier("holder"), CTaCamera::EType(1), CTaVector3(0, 0, 0),
                            CTaVector3(0, 1, 0), 1.0f, 10.0f, 0.5f)
        ->AddChild(child, true);
    CNode list("object_list", {});
    EXPECT_TRUE(Segments()->SerializeTo(Global(), &list));
    ASSERT_EQ(list.GetChildCount(), 1);
    const CTaScriptTreeNode* node = list.GetChild(0);
    EXPECT_EQ(node->GetIdentifier(), Id()->collision_segment);
    EXPECT_EQ(std::string(node->GetAttributeValueAsString(Id()->name).GetText()), "kept");
    EXPECT_EQ(node->GetAttributeValueAsFloat(Id()->radius), 0.75f);
    // The ends are written as the segment's child nodes.
    ASSERT_EQ(node->GetChildCount(), 2);
    EXPECT_EQ(node->GetChild(0)->GetIdentifier(), Id()->collision_segment_point);
    EXPECT_EQ(node->GetChild(1)->GetAttributeValueAsInt(Id()->index), 2);
}

TEST_F(TaCollisionSegmentTest, ReadingNodes)
{
    CNode other("collision_shape", {{"name", "x"}});
    // A node of another type gives null, and nothing is registered on the way, as the count shows.
    EXPECT_EQ(Segments()->CreateCollisionSegment(Global(), &other), nullptr);
    EXPECT_EQ(CountIn(Segments(), Global()), 0);

    CNode node("collision_segment", {{"name", "Gate"}, {"radius", "3.5"}, {"position_x", "10"}});
    CTaCollisionSegment* gate = Segments()->CreateCollisionSegment(Global(), &node);
    ASSERT_NE(gate, nullptr);
    // "Gate" in the node becomes "gate": names are lower-cased on reading.
    EXPECT_EQ(NameOf(gate), "gate");
    EXPECT_EQ(gate->GetRadius(), 3.5f);
    // The node has no children, yet both ends exist and are registered: the segment makes them
    // itself.
    EXPECT_EQ(NameOf(gate->GetPoint1()), "gate.p1");
    EXPECT_EQ(Points()->FindObject(Global(), CTaIdentifier("gate.p2")), gate->GetPoint2());
    // Without "radius" the radius stays.
    CNode bare("collision_segment", {{"name", "bare"}});
    EXPECT_EQ(Segments()->CreateCollisionSegment(Global(), &bare)->GetRadius(), 0.0f);
}

TEST_F(TaCollisionSegmentTest, ReattachingPointsByNameAndIndex)
{
    CTaCollisionSegment* wall = Wall(0, 0, 1, 0);
    CNode pointNode("collision_segment_point", {{"name", "loose"}, {"position_x", "4"}});
    CTaCollisionSegmentPoint* loose =
        static_cast<CTaCollisionSegmentPoint*>(Points()->CreatePoint(Global(), &pointNode));
    ASSERT_NE(loose, nullptr);
    CNode references("collision_segment", {});
    // A reference holds a name to look up and the slot to fill. Here the registered point "loose"
    // replaces the end in slot 2.
    references.AddChild(NewNode("point", {{"name", "loose"}, {"index", "2"}}));
    references.AddChild(NewNode("point", {{"name", "missing"}, {"index", "1"}}));
    wall->SerializePointFrom(&references);
    EXPECT_EQ(wall->GetPoint2(), loose);
    EXPECT_EQ(wall->GetP2().x, 4.0f);
    // No point is called "missing", so slot 1 keeps the end it had instead of being emptied.
    EXPECT_NE(wall->GetPoint1(), nullptr);
}

TEST_F(TaCollisionSegmentTest, ParentBuiltForAFreeEnd)
{
    CTaCollisionSegmentPoint point(Global(), CTaIdentifier("orphan"));
    // The kind of parent follows from the kind of point: an end gets a segment.
    CTaMovable* parent = Points()->CreateParentPoint(&point);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->GetTypeIdentifier(), Id()->collision_segment);
    // rfind from position 0 tests for a prefix. The number after it is left open.
    EXPECT_EQ(std::string(parent->GetIdentifier().DebugString().GetText()).rfind("collision_segment_auto", 0), 0u);
    // Not registered anywhere: the caller owns it.
    EXPECT_FALSE(Segments()->ObjectAlreadyExists(parent));
    delete parent;
}

TEST_F(TaCollisionSegmentTest, PublishedMembers)
{
    CTaCollisionSegment* wall = Wall(0, 0, 1, 0);
    CTaReflectionInformation active;
    ASSERT_TRUE(wall->FindReflectionInformation(CTaIdentifier("Active"), active));
    EXPECT_EQ(active.GetType(), CTaReflectionInformation::e_bool);
    CTaReflectionInformation heading;
    EXPECT_TRUE(wall->FindReflectionInformation(CTaIdentifier("Collision segment"), heading));
    // One side is a std::string so that the text is compared and not two pointers.
    EXPECT_EQ(wall->GetRtti().GetName(), std::string("CTaCollisionSegment"));
}
} // namespace
