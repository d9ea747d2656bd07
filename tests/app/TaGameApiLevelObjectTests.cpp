// The game API of any level object over a small scene: a movable parent that
// is no layer object, with layer-object children (one with a child of its
// own), a path and a camera.
#include "app/api/TaObject.h"

#include "core/TaId.h"
#include "objects/TaCamera.h"
#include "objects/TaPath.h"
#include "scene/TaMovable.h"
#include "scene/TaSceneTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using ta_scene_test::CTestLayerObject;

// The API takes TaObject handles. The parameter is the CTaObject base, so pointers to the movable,
// the path, the camera and the layer objects all convert implicitly.
TaObject* Handle(CTaObject* object) { return TaToHandle(object); }

// The tolerance is absolute and allows for rounding in the matrix products. These are EXPECT
// checks, so one wrong axis does not hide the other two.
void ExpectNear(const CTaVector3& expected, const CTaVector3& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
}

// The tree is m_parent with m_first, m_second and m_path below it, and m_grandChild below
// m_second. The camera starts unlinked, so tests can use it as an object without a parent.
class GameApiLevelObject : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const CTaIdentifier pool = TAID::GetSingleton()->global;
        m_parent = std::make_unique<CTaMovable>(pool, CTaIdentifier("group"));
        m_first = std::make_unique<CTestLayerObject>(pool, CTaIdentifier("first"), CTaLayerObject::e_type_entity2);
        m_second = std::make_unique<CTestLayerObject>(pool, CTaIdentifier("second"), CTaLayerObject::e_type_light);
        m_grandChild =
            std::make_unique<CTestLayerObject>(pool, CTaIdentifier("grand_child"), CTaLayerObject::e_type_billboard);
        m_path = std::make_unique<CTaPath>(pool, CTaIdentifier("path"));
        m_camera = std::make_unique<CTaCamera>(pool, CTaIdentifier("camera"), false);
        // The order of these links matters: ChildArrayIsAppendedNotReplaced expects first, second,
        // path in exactly this sequence.
        m_first->Link(m_parent.get(), true);
        m_second->Link(m_parent.get(), true);
        m_grandChild->Link(m_second.get(), true);
        // The path sits under the group too: a movable child that is no layer object.
        m_path->Link(m_parent.get(), true);
    }
    void TearDown() override
    {
        // Links are undone from the leaf upwards while both ends still exist. Only afterwards are
        // the unique_ptr members destroyed, in reverse order of declaration, with m_parent last.
        m_grandChild->UnLink(m_second.get(), true);
        // The casts give the braced list a single element type; with mixed pointer types the range
        // could not be deduced.
        for (CTaMovable* child : {static_cast<CTaMovable*>(m_first.get()), static_cast<CTaMovable*>(m_second.get()),
                                  static_cast<CTaMovable*>(m_path.get())})
            child->UnLink(m_parent.get(), true);
    }

    std::unique_ptr<CTaMovable> m_parent;
    std::unique_ptr<CTestLayerObject> m_first, m_second, m_grandChild;
    std::unique_ptr<CTaPath> m_path;
    std::unique_ptr<CTaCamera> m_camera;
};

TEST_F(GameApiLevelObject, HidingAGroupHidesEveryLayerObjectBelowIt)
{
    TaObject::SetShow(Handle(m_parent.get()), false, true);
    EXPECT_FALSE(m_first->IsShow());
    EXPECT_FALSE(m_second->IsShow());
    // The grand child is two levels below the group, so this fails if the walk stops at direct
    // children.
    EXPECT_FALSE(m_grandChild->IsShow());
    // The group itself has no flag.
    EXPECT_TRUE(TaObject::IsShow(Handle(m_parent.get())));
    // The path hangs below the hidden group but is no layer object, so it still answers true like
    // the group.
    EXPECT_TRUE(TaObject::IsShow(Handle(m_path.get())));

    // Without the walk only the object itself changes.
    TaObject::SetShow(Handle(m_second.get()), true, false);
    EXPECT_TRUE(TaObject::IsShow(Handle(m_second.get())));
    // IsShow answers with the object's own flag. The grand child stays hidden from the first call
    // although its parent is visible again.
    EXPECT_FALSE(TaObject::IsShow(Handle(m_grandChild.get())));

    // Colour and alpha walk the same way.
    const CTaRGBA<float> red(1.0f, 0.0f, 0.0f, 0.5f);
    TaObject::SetColor(Handle(m_parent.get()), red, true);
    // Without the walk this touches m_second alone. The red set just before has alpha 0.5, so
    // m_second ends at 0.25 while m_first and m_grandChild keep 0.5.
    TaObject::SetAlpha(Handle(m_second.get()), 0.25f, false);
    for (CTestLayerObject* object : {m_first.get(), m_second.get(), m_grandChild.get()})
    {
        SCOPED_TRACE(object->GetObjectName().GetText());
        EXPECT_EQ(red.r, TaObject::GetColor(Handle(object)).r);
        EXPECT_EQ(red.g, TaObject::GetColor(Handle(object)).g);
        // Exact comparison works because 0.25 and 0.5 have exact float values and are only stored
        // and read back.
        EXPECT_EQ(object == m_second.get() ? 0.25f : 0.5f, TaObject::GetAlpha(Handle(object)));
    }
}

TEST_F(GameApiLevelObject, ObjectsWithoutColourAnswerWhiteAndNoAlpha)
{
    for (CTaObject* object : {static_cast<CTaObject*>(m_path.get()), static_cast<CTaObject*>(m_camera.get()),
                              static_cast<CTaObject*>(m_parent.get())})
    {
        SCOPED_TRACE(object->GetObjectName().GetText());
        // The two getters disagree for such objects: the colour carries alpha 1, while GetAlpha
        // answers 0. Neither answer can be derived from the other here.
        const CTaRGBA<float>& colour = TaObject::GetColor(Handle(object));
        EXPECT_EQ(1.0f, colour.r);
        EXPECT_EQ(1.0f, colour.g);
        EXPECT_EQ(1.0f, colour.b);
        EXPECT_EQ(1.0f, colour.a);
        EXPECT_EQ(0.0f, TaObject::GetAlpha(Handle(object)));
        EXPECT_EQ(TaObject::e_other, TaObject::GetType(Handle(object)));
    }
}

TEST_F(GameApiLevelObject, ChildArrayIsAppendedNotReplaced)
{
    // The same array goes through two calls, so three children become six entries, duplicates
    // included. A caller that reuses an array has to empty it first. The grand child is missing
    // because only direct children are listed, and the path shows that they are not filtered to
    // layer objects.
    CTaArray<TaObject*> children;
    TaObject::GetChildArray(Handle(m_parent.get()), children);
    TaObject::GetChildArray(Handle(m_parent.get()), children);
    const std::vector<TaObject*> expected = {Handle(m_first.get()), Handle(m_second.get()), Handle(m_path.get()),
                                             Handle(m_first.get()), Handle(m_second.get()), Handle(m_path.get())};
    EXPECT_EQ(expected, std::vector<TaObject*>(children.begin(), children.end()));
    EXPECT_EQ(Handle(m_parent.get()), TaObject::GetParent(Handle(m_second.get())));
    EXPECT_EQ(nullptr, TaObject::GetParent(Handle(m_parent.get())));
}

TEST_F(GameApiLevelObject, TypeFollowsTheLayerObjectKindCode)
{
    // Kind code -> the API's kind; every code not listed is 11.
    const std::vector<std::pair<int, int>> known = {{0, 0},  {4, 1},  {7, 2},  {10, 3}, {11, 4}, {17, 5},
                                                    {12, 6}, {13, 7}, {14, 8}, {18, 9}, {19, 10}};
    // The range runs past both ends of the table (0 and 19) and through its gaps. Code 7 gives 2,
    // for example, while 8, -1 and 21 find no entry and keep the default 11.
    for (int code = -1; code <= 21; ++code)
    {
        SCOPED_TRACE(code);
        int expected = 11;
        for (const auto& entry : known)
            if (entry.first == code)
                expected = entry.second;
        // The kind is passed to the constructor, so each code needs an object of its own.
        CTestLayerObject object(TAID::GetSingleton()->global, CTaIdentifier("kind"),
                                static_cast<CTaLayerObject::EType>(code));
        EXPECT_EQ(expected, int(TaObject::GetType(Handle(&object))));
    }
}

TEST_F(GameApiLevelObject, WorldMatrixIsCurrentAfterEverySetter)
{
    // The group at (10, 0, 0); the second child and its own child follow.
    TaObject::SetWorldPosition(Handle(m_parent.get()), 10.0f, 0.0f, 0.0f);
    TaObject* child = Handle(m_second.get());
    TaObject::SetPosition(child, 1.0f, 2.0f, 3.0f);
    // The matrix is read straight after the setter with no update between, so the setter itself
    // must leave it current. In x the group's 10 plus the relative 1 gives 11.
    ExpectNear(CTaVector3(11.0f, 2.0f, 3.0f), m_second->GetWorldTM().getTranslation());
    ExpectNear(CTaVector3(11.0f, 2.0f, 3.0f), m_grandChild->GetWorldTM().getTranslation());

    struct SCase
    {
        const char* name;
        std::function<void(TaObject*)> set;
        CTaVector3 world;
    };
    // The cases run in order on one object, and each expected position builds on the one before,
    // so they cannot be reordered or removed singly. The relative setters count from the group at
    // x = 10: SetRelativePositionX to 0 gives world x 10, SetRelativePosition2 to (2, 3) gives
    // (12, 3) and keeps z, and Translate by 1 on each axis then gives (13, 4, 1).
    const std::vector<SCase> cases = {
        {"SetWorldPositionZ", [](TaObject* o) { TaObject::SetWorldPositionZ(o, 5.0f); }, {11.0f, 2.0f, 5.0f}},
        {"SetWorldPositionX", [](TaObject* o) { TaObject::SetWorldPositionX(o, -4.0f); }, {-4.0f, 2.0f, 5.0f}},
        {"SetWorldPositionY", [](TaObject* o) { TaObject::SetWorldPositionY(o, 7.0f); }, {-4.0f, 7.0f, 5.0f}},
        {"SetWorldPosition2",
         [](TaObject* o) { TaObject::SetWorldPosition2(o, CTaVector2(1.0f, 1.0f)); },
         {1.0f, 1.0f, 5.0f}},
        {"SetRelativePositionX", [](TaObject* o) { TaObject::SetRelativePositionX(o, 0.0f); }, {10.0f, 1.0f, 5.0f}},
        {"SetPositionY", [](TaObject* o) { TaObject::SetPositionY(o, -1.0f); }, {10.0f, -1.0f, 5.0f}},
        {"SetPositionZ", [](TaObject* o) { TaObject::SetPositionZ(o, 0.0f); }, {10.0f, -1.0f, 0.0f}},
        {"SetRelativePosition2",
         [](TaObject* o) { TaObject::SetRelativePosition2(o, 2.0f, 3.0f); },
         {12.0f, 3.0f, 0.0f}},
        {"Translate", [](TaObject* o) { TaObject::Translate(o, CTaVector3(1.0f, 1.0f, 1.0f)); }, {13.0f, 4.0f, 1.0f}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.set(child);
        ExpectNear(c.world, m_second->GetWorldTM().getTranslation());
        ExpectNear(c.world, TaObject::GetWorldPosition(child));
        // The subtree moved with it in the same call.
        ExpectNear(c.world, m_grandChild->GetWorldTM().getTranslation());
    }
    // The relative position read back is the parent-space one.
    TaObject::SetWorldPosition(child, 3.0f, 2.0f, 1.0f);
    // World x 3 minus the group's 10 gives -7; y and z are unchanged because the group has no
    // offset there.
    ExpectNear(CTaVector3(-7.0f, 2.0f, 1.0f), TaObject::GetRelativePosition(child));
    EXPECT_EQ(-7.0f, TaObject::GetPosition2(child).x);

    // Scale: the child doubles inside the group, the grand child follows.
    TaObject::SetScale(child, 2.0f, 2.0f, 2.0f);
    // The grand child has no scale of its own, so its world scale is exactly what it inherits from
    // m_second.
    ExpectNear(CTaVector3(2.0f, 2.0f, 2.0f), TaObject::GetWorldScale(Handle(m_grandChild.get())));
    TaObject::SetWorldScale(child, 1.0f, 1.0f, 1.0f);
    ExpectNear(CTaVector3(1.0f, 1.0f, 1.0f), TaObject::GetWorldScale(Handle(m_grandChild.get())));

    // A whole matrix is taken in the parent's space (and fixes the transform).
    CTaMatrix44 m(1);
    m.setTranslation(CTaVector3(3.0f, 2.0f, 1.0f));
    TaObject::SetWorldTM(child, m);
    // The group's 10 plus the matrix's 3 gives 13, whatever the name SetWorldTM suggests. A caller
    // holding a real world matrix has to take the parent's part out first.
    ExpectNear(CTaVector3(13.0f, 2.0f, 1.0f), TaObject::GetWorldTM(child).getTranslation());
    ExpectNear(CTaVector3(13.0f, 2.0f, 1.0f), m_grandChild->GetWorldTM().getTranslation());
}

TEST_F(GameApiLevelObject, SetWorldPositionZReplacesOnlyZ)
{
    // The camera has no parent here, so this covers the single-axis setter for a root object.
    TaObject* object = Handle(m_camera.get());
    TaObject::SetWorldPosition(object, CTaVector3(1.0f, 2.0f, 3.0f));
    TaObject::SetWorldPositionZ(object, 5.0f);
    ExpectNear(CTaVector3(1.0f, 2.0f, 5.0f), TaObject::GetWorldPosition(object));
}

TEST_F(GameApiLevelObject, LinkAndUnLinkIgnoreTheirLastArgument)
{
    TaObject::SetWorldPosition(Handle(m_parent.get()), 10.0f, 0.0f, 0.0f);
    for (bool flag : {false, true})
    {
        SCOPED_TRACE(flag);
        TaObject* camera = Handle(m_camera.get());
        // The position is set anew in each pass, so the second flag value starts from the same
        // placement as the first.
        TaObject::SetWorldPosition(camera, 1.0f, 2.0f, 3.0f);
        TaObject::Link(Handle(m_parent.get()), camera, flag);
        EXPECT_EQ(Handle(m_parent.get()), TaObject::GetParent(camera));
        // Linking keeps the world placement.
        ExpectNear(CTaVector3(1.0f, 2.0f, 3.0f), TaObject::GetWorldPosition(camera));
        // To stay at world x 1 below a group at x 10, the relative x has to become 1 - 10 = -9.
        ExpectNear(CTaVector3(-9.0f, 2.0f, 3.0f), TaObject::GetRelativePosition(camera));
        TaObject::UnLink(Handle(m_parent.get()), camera, flag);
        EXPECT_EQ(nullptr, TaObject::GetParent(camera));
        // The group is back to first, second and path. The camera has to be unlinked within the
        // test, since TearDown releases only the fixture's own links.
        EXPECT_EQ(3, m_parent->GetChildArray().GetCount());
    }
}

} // namespace
