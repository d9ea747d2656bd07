// The four dummy kinds: file attributes, bounds and published members.
#include "objects/TaObjectsTestSupport.h"

#include <functional>

using namespace ta_objects_test;

namespace
{
class TaDummyTest : public ObjectsTest
{
};

// The layer object's attributes every kind writes first, in order.
const std::vector<std::string> kLayerObjectAttributes = {
    "name",       "position_x", "position_y", "position_z", "rotation_x", "rotation_y", "rotation_z",
    "scale_x",    "scale_y",    "scale_z",    "layer",      "show",       "color_r",    "color_g",
    "color_b",    "color_a"};
} // namespace

TEST_F(TaDummyTest, FamilyTableAttributeOrder)
{
    CTaLayer* layer = DefaultLayer();
    struct SCase
    {
        const char* node;
        std::function<CTaLayerObject*()> make;
        std::vector<std::string> own;
    };
    const SCase cases[] = {
        {"dummy_aabb2",
         [&] { return Boxes2()->CreateDummyAABB2(Global(), CTaIdentifier("a"), layer, true, At(0, 0, 0), NoTurn(),
                                                 Unit(), CTaAABB2(CTaVector2(1, 2), CTaVector2(3, 4))); },
         {"min_x", "min_y", "max_x", "max_y"}},
        {"dummy_aabb3",
         [&] { return Boxes3()->CreateDummyAABB3(Global(), CTaIdentifier("b"), layer, true, At(0, 0, 0), NoTurn(),
                                                 Unit(), CTaAABB3(CTaVector3(1, 2, 3), CTaVector3(4, 5, 6))); },
         {"min_x", "min_y", "min_z", "max_x", "max_y", "max_z"}},
        {"dummy_circle",
         [&] {
             CTaDummyCircle* c = Circles()->CreateDummyCircle(Global(), CTaIdentifier("c"), layer, true, At(0, 0, 0),
                                                              NoTurn(), Unit());
             c->SetCircle(CTaCircle(CTaVector3(1, 2, 3), 4));
             return c;
         },
         {"center_x", "center_y", "center_z", "radius"}},
        {"dummy_sphere",
         [&] {
             CTaDummySphere* s = Spheres()->CreateDummySphere(Global(), CTaIdentifier("d"), layer, true, At(0, 0, 0),
                                                              NoTurn(), Unit());
             s->SetSphere(CTaSphere(CTaVector3(1, 2, 3), 4));
             return s;
         },
         {"center_x", "center_y", "center_z", "radius"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.node);
        CTaLayerObject* object = c.make();
        CNode node(CTaIdentifier(c.node));
        ASSERT_TRUE(object->SerializeTo(&node));
        std::vector<std::string> expected = kLayerObjectAttributes;
        expected.insert(expected.end(), c.own.begin(), c.own.end());
        EXPECT_EQ(AttributeNames(node), expected);
        // The values, component by component: 1, 2, 3, ...
        for (size_t i = 0; i < c.own.size(); ++i)
            EXPECT_EQ(node.GetAttributeValueAsFloat(CTaIdentifier(c.own[i].c_str())), static_cast<float>(i + 1))
                << c.own[i];
        // Read into a fresh dummy of the kind: every shape value comes back.
        CTaManaged* read = Registry()->FindManager(object->GetManagerIdentifier())
                               ->CreateObject(CTaIdentifier("reread"), &node);
        ASSERT_NE(read, nullptr);
        CNode again(CTaIdentifier(c.node));
        static_cast<CTaLayerObject*>(read)->SerializeTo(&again);
        EXPECT_TRUE(again == node);
    }
}

TEST_F(TaDummyTest, MissingShapeAttributesKeepTheirValues)
{
    CNode onlyMaxZ("dummy_aabb3", {{"name", "box"}, {"max_z", "7.5"}});
    CTaDummyAABB3* box = Boxes3()->CreateDummyAABB3(Global(), &onlyMaxZ);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetAABB().GetMin(), CTaVector3(-1.0f, -1.0f, -1.0f));
    EXPECT_EQ(box->GetAABB().GetMax(), CTaVector3(1.0f, 1.0f, 7.5f));

    // A minimum above its maximum is stored as read; a second node keeps
    // what it does not name.
    CNode inverted("dummy_aabb2", {{"name", "flat"}, {"min_x", "5"}, {"max_x", "-5"}});
    CTaDummyAABB2* flat = Boxes2()->CreateDummyAABB2(Global(), &inverted);
    EXPECT_EQ(flat->GetAABB().GetMin(), CTaVector2(5.0f, -1.0f));
    EXPECT_EQ(flat->GetAABB().GetMax(), CTaVector2(-5.0f, 1.0f));
    CNode radiusOnly("dummy_sphere", {{"radius", "3"}, {"center_y", "not a number"}});
    CTaDummySphere* sphere = Spheres()->CreateDummySphere(Global(), &radiusOnly);
    EXPECT_EQ(sphere->GetRadius(), 3.0f);
    EXPECT_EQ(sphere->GetSphere().GetCenter(), CTaVector3(0.0f, 0.0f, 0.0f));
    sphere->SerializeFrom(&onlyMaxZ);
    EXPECT_EQ(sphere->GetRadius(), 3.0f);
    EXPECT_EQ(NameOf(sphere), "box");
}

TEST_F(TaDummyTest, DefaultsOfEachConstructor)
{
    const CTaDummyAABB2 box2(Global(), CTaIdentifier("a"));
    EXPECT_EQ(box2.GetAABB().GetMin(), CTaVector2(-1.0f, -1.0f));
    EXPECT_EQ(box2.GetAABB().GetMax(), CTaVector2(1.0f, 1.0f));
    EXPECT_TRUE(box2.IsShow());
    EXPECT_EQ(box2.GetColor(), White());
    EXPECT_EQ(box2.GetLayer(), nullptr);
    const CTaDummyCircle circle(Global(), CTaIdentifier("c"), At(1, 2, 3), NoTurn(), CTaVector3(2, 2, 2));
    EXPECT_EQ(circle.GetRadius(), 1.0f);
    EXPECT_EQ(circle.GetCircle().GetCenter(), CTaVector3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(circle.IsShow());
    EXPECT_EQ(circle.GetRelativePosition(), At(1, 2, 3));
    EXPECT_EQ(circle.GetRelativeScale(), CTaVector3(2, 2, 2));
    const CTaDummySphere hidden(Global(), CTaIdentifier("s"), false, At(0, 0, 0), NoTurn(), Unit());
    EXPECT_FALSE(hidden.IsShow());
    EXPECT_EQ(hidden.GetRadius(), 1.0f);
    const CTaDummyAABB3 box3(Global(), CTaIdentifier("b"));
    EXPECT_EQ(box3.GetAABB().GetMin(), CTaVector3(-1.0f, -1.0f, -1.0f));
}

TEST_F(TaDummyTest, BoundsFollowTheRelativePosition)
{
    CTaDummyAABB2 box(Global(), CTaIdentifier("box"), At(10, 10, 0), NoTurn(), Unit(),
                      CTaAABB2(CTaVector2(0.0f, 0.0f), CTaVector2(4.0f, 2.0f)));
    CTaDummyAABB3 box3(Global(), CTaIdentifier("box3"), At(10, 10, 5), NoTurn(), Unit(),
                       CTaAABB3(CTaVector3(0.0f, 0.0f, -9.0f), CTaVector3(4.0f, 2.0f, 9.0f)));
    CTaDummyCircle circle(Global(), CTaIdentifier("circle"), At(10, 10, 0), NoTurn(), Unit());
    circle.SetCircle(CTaCircle(CTaVector3(5.0f, 0.0f, 0.0f), 2.0f));
    CTaDummySphere sphere(Global(), CTaIdentifier("sphere"), At(10, 10, 0), NoTurn(), CTaVector3(3, 3, 3));
    sphere.SetSphere(CTaSphere(CTaVector3(5.0f, 0.0f, 0.0f), 2.0f));
    struct SCase
    {
        const CTaLayerObject* object;
        CTaVector2 center;
        float extentX, extentY;
    };
    const SCase cases[] = {
        {&box, CTaVector2(12.0f, 11.0f), 2.0f, 1.0f},
        {&box3, CTaVector2(12.0f, 11.0f), 2.0f, 1.0f},
        // The circle's own centre is not added; the scale changes nothing.
        {&circle, CTaVector2(10.0f, 10.0f), 2.0f, 2.0f},
        {&sphere, CTaVector2(10.0f, 10.0f), 2.0f, 2.0f},
    };
    for (const SCase& c : cases)
    {
        CTaVector2 center;
        float extentX = -1.0f, extentY = -1.0f;
        c.object->ComputeAABB2CenterExtents(center, extentX, extentY);
        EXPECT_EQ(center, c.center) << NameOf(c.object);
        EXPECT_EQ(extentX, c.extentX) << NameOf(c.object);
        EXPECT_EQ(extentY, c.extentY) << NameOf(c.object);
    }
    // The layer's bounds are made of them.
    CTaDummyAABB2* placed = Boxes2()->CreateDummyAABB2(Global(), CTaIdentifier("placed"), GuiLayer(), true,
                                                       At(10, 10, 0), NoTurn(), Unit(),
                                                       CTaAABB2(CTaVector2(0.0f, 0.0f), CTaVector2(4.0f, 2.0f)));
    ASSERT_NE(placed, nullptr);
    CTaAABB2 bounds;
    GuiLayer()->ComputeAABB2(bounds);
    EXPECT_EQ(bounds.GetMin(), CTaVector2(10.0f, 10.0f));
    EXPECT_EQ(bounds.GetMax(), CTaVector2(14.0f, 12.0f));
}

TEST_F(TaDummyTest, PublishedMembers)
{
    const std::vector<std::string> layerObject = [] {
        CTaDummyAABB2 probe(Global(), CTaIdentifier("probe"));
        std::vector<std::string> names;
        const CTaArray<CTaReflectionInformation>& base = probe.CTaLayerObject::GetReflectionInformationArray();
        for (int i = 0; i < base.GetCount(); ++i)
            names.push_back(base[i].GetIdentifier().DebugString().GetText());
        return names;
    }();
    ASSERT_FALSE(layerObject.empty());
    EXPECT_EQ(CTaIdentifier(layerObject.back().c_str()), CTaIdentifier("Color"));

    CTaDummyAABB2 box2(Global(), CTaIdentifier("a"));
    CTaDummyAABB3 box3(Global(), CTaIdentifier("b"));
    CTaDummyCircle circle(Global(), CTaIdentifier("c"));
    CTaDummySphere sphere(Global(), CTaIdentifier("d"));
    struct SCase
    {
        CTaObject* object;
        std::vector<std::pair<std::string, CTaReflectionInformation::EType>> own;
    };
    const SCase cases[] = {
        {&box2, {{"P1", CTaReflectionInformation::e_vector2}, {"P2", CTaReflectionInformation::e_vector2}}},
        {&box3, {{"P1", CTaReflectionInformation::e_vector3}, {"P2", CTaReflectionInformation::e_vector3}}},
        {&circle, {{"Parameters", CTaReflectionInformation::e_title}, {"Radius", CTaReflectionInformation::e_float}}},
        {&sphere, {{"Parameters", CTaReflectionInformation::e_title}, {"Radius", CTaReflectionInformation::e_float}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(NameOf(c.object));
        const CTaArray<CTaReflectionInformation>& records = c.object->GetReflectionInformationArray();
        EXPECT_EQ(&records, &c.object->GetReflectionInformationArray()); // built once
        ASSERT_EQ(records.GetCount(), static_cast<int>(layerObject.size() + c.own.size()));
        for (size_t i = 0; i < layerObject.size(); ++i)
            EXPECT_EQ(std::string(records[static_cast<int>(i)].GetIdentifier().DebugString().GetText()), layerObject[i]);
        for (size_t i = 0; i < c.own.size(); ++i)
        {
            const CTaReflectionInformation& record = records[static_cast<int>(layerObject.size() + i)];
            // Identifiers fold case; the text is whichever spelling came first.
            EXPECT_EQ(record.GetIdentifier(), CTaIdentifier(c.own[i].first.c_str())) << c.own[i].first;
            EXPECT_EQ(record.GetType(), c.own[i].second);
        }
    }

    // The records reach the members: both 3D corners, all three components.
    CTaReflectionInformation record;
    ASSERT_TRUE(box3.FindReflectionInformation(CTaIdentifier("P1"), record));
    record.SetValueVector3(&box3, CTaVector3(-4.0f, -5.0f, -6.0f));
    ASSERT_TRUE(box3.FindReflectionInformation(CTaIdentifier("P2"), record));
    record.SetValueVector3(&box3, CTaVector3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(box3.GetAABB().GetMin(), CTaVector3(-4.0f, -5.0f, -6.0f));
    EXPECT_EQ(record.GetValueVector3(&box3), CTaVector3(4.0f, 5.0f, 6.0f));
    ASSERT_TRUE(box2.FindReflectionInformation(CTaIdentifier("P1"), record));
    record.SetValueVector2(&box2, CTaVector2(-3.0f, -2.0f));
    EXPECT_EQ(box2.GetAABB().GetMin(), CTaVector2(-3.0f, -2.0f));
    EXPECT_EQ(box2.GetAABB().GetMax(), CTaVector2(1.0f, 1.0f));
    for (CTaObject* round : {static_cast<CTaObject*>(&circle), static_cast<CTaObject*>(&sphere)})
    {
        ASSERT_TRUE(round->FindReflectionInformation(CTaIdentifier("Radius"), record));
        record.SetValueFloat(round, 2.5f);
        EXPECT_EQ(record.GetValueFloat(round), 2.5f);
    }
    EXPECT_EQ(circle.GetRadius(), 2.5f);
    EXPECT_EQ(sphere.GetRadius(), 2.5f);
}
