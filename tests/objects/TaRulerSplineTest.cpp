// Rulers and 2D splines.
#include "objects/TaObjectsTestSupport.h"

#include <cfloat>
#include <cmath>

using namespace ta_objects_test;

namespace
{
class TaRulerSplineTest : public ObjectsTest
{
};
} // namespace

TEST_F(TaRulerSplineTest, ValueAndIncludes)
{
    struct SCase
    {
        int axis;
        float value;
        CTaVector2 point;
        bool includes;
    };
    const float nan = std::nanf("");
    const SCase cases[] = {
        {0, 5.0f, CTaVector2(5.0f, -100.0f), true},
        {0, 5.0f, CTaVector2(5.0001f, 7.0f), false},
        {0, 5.0f, CTaVector2(nan, 7.0f), false},
        {1, 7.0f, CTaVector2(-3.0f, 7.0f), true},
        {1, 7.0f, CTaVector2(5.0f, 7.0001f), false},
        {2, 0.0f, CTaVector2(5.0f, 7.0f), false},
        {-1, 0.0f, CTaVector2(5.0f, 7.0f), false},
    };
    for (const SCase& c : cases)
    {
        CTaRuler ruler(Global(), CTaIdentifier("r"), true, CTaRuler::EAxis(c.axis), At(5, 7, 0), true);
        EXPECT_EQ(ruler.GetValue(), c.value) << c.axis;
        EXPECT_EQ(ruler.Includes(c.point), c.includes) << c.axis << " " << c.point.x << ", " << c.point.y;
    }
    // A NaN position never matches, not even a NaN point.
    CTaRuler lost(Global(), CTaIdentifier("lost"), true, CTaRuler::EAxis(0), At(nan, 0, 0), true);
    EXPECT_FALSE(lost.Includes(CTaVector2(nan, 0.0f)));
}

TEST_F(TaRulerSplineTest, FileForm)
{
    CTaRuler* ruler = Rulers()->CreateRuler(Global(), CTaIdentifier("guide"), DefaultLayer(), CTaRuler::EAxis(1),
                                            At(0, 3, 0), false);
    CNode written("ruler");
    ASSERT_TRUE(ruler->SerializeTo(&written));
    std::vector<std::string> names = AttributeNames(written);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "axis");
    EXPECT_EQ(names.back(), "enabled");
    EXPECT_EQ(std::string(written.GetAttributeValueAsString(Id()->axis).GetText()), "y");
    EXPECT_EQ(std::string(written.GetAttributeValueAsString(Id()->enabled).GetText()), "false");

    // Any other axis is left out.
    ruler->SetAxis(CTaRuler::EAxis(5));
    CNode odd("ruler");
    ruler->SerializeTo(&odd);
    EXPECT_EQ(odd.FindAttribute(Id()->axis), nullptr);

    struct SCase
    {
        const char* axis;    // null: absent
        const char* enabled; // null: absent
        int expectedAxis;
        bool expectedEnabled;
    };
    const SCase cases[] = {
        {"y", "false", 1, false}, {"x", "true", 0, true},     {"axis_y", nullptr, 0, true},
        {"Y", "TRUE", 0, true},   {nullptr, "False", 0, true}, {"", "", 0, true},
    };
    for (const SCase& c : cases)
    {
        CNode node(CTaIdentifier("ruler"));
        if (c.axis)
            node.AddAttribute(CTaScriptTreeAttribute(Id()->axis, c.axis));
        if (c.enabled)
            node.AddAttribute(CTaScriptTreeAttribute(Id()->enabled, c.enabled));
        CTaRuler* read = Rulers()->CreateRuler(CTaIdentifier("cases"), &node);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetAxis().m_value, c.expectedAxis) << (c.axis ? c.axis : "-");
        EXPECT_EQ(read->IsEnabled(), c.expectedEnabled) << (c.enabled ? c.enabled : "-");
    }
    CNode back("ruler");
    CTaRuler* reread = Rulers()->CreateRuler(CTaIdentifier("back"), &written);
    reread->SerializeTo(&back);
    EXPECT_TRUE(back == written);
}

TEST_F(TaRulerSplineTest, RulerBoundsCoverEverything)
{
    CTaRuler ruler(Global(), CTaIdentifier("r"), true, CTaRuler::EAxis(0), At(5, 7, 9), true);
    CTaVector2 center;
    float extentX = 0.0f, extentY = 0.0f;
    ruler.ComputeAABB2CenterExtents(center, extentX, extentY);
    EXPECT_EQ(center, CTaVector2(5.0f, 7.0f));
    EXPECT_EQ(extentX, 3.4028235e38f);
    EXPECT_EQ(extentY, FLT_MAX);
}

TEST_F(TaRulerSplineTest, RulerPublishedMembers)
{
    CTaRuler ruler(Global(), CTaIdentifier("r"));
    const CTaArray<CTaReflectionInformation>& records = ruler.GetReflectionInformationArray();
    const int base = ruler.CTaLayerObject::GetReflectionInformationArray().GetCount();
    ASSERT_EQ(records.GetCount(), base + 3);
    EXPECT_EQ(records[base].GetIdentifier(), CTaIdentifier("Parameters"));
    EXPECT_EQ(records[base].GetType(), CTaReflectionInformation::e_title);
    EXPECT_EQ(records[base + 1].GetIdentifier(), CTaIdentifier("Axis"));
    EXPECT_EQ(records[base + 1].GetType(), CTaReflectionInformation::e_enum);
    EXPECT_EQ(records[base + 1].GetEnumReflexionInformation(), &CTaRuler::EAxis::GetMaps());
    EXPECT_EQ(records[base + 2].GetIdentifier(), CTaIdentifier("Enabled"));
    EXPECT_EQ(records[base + 2].GetType(), CTaReflectionInformation::e_bool);
    records[base + 1].SetValueEnum(&ruler, 1);
    records[base + 2].SetValueBool(&ruler, false);
    EXPECT_EQ(ruler.GetAxis().m_value, 1);
    EXPECT_FALSE(ruler.IsEnabled());
    EXPECT_EQ(records[base + 1].GetValueEnum(&ruler), 1);
}

TEST_F(TaRulerSplineTest, SplineBoundsIgnoreThePlacement)
{
    for (const CTaVector3& position : {At(0, 0, 0), At(-300, 40, 2)})
    {
        CTaSpline2* spline = Splines()->CreateSpline2AutoName(Global(), DefaultLayer(), true, At(0, 0, 0),
                                                              At(0, 100, 0), At(100, 100, 0), At(100, 0, 0), White());
        spline->SetRelativePosition(position, true);
        CTaVector2 center;
        float extentX = 0.0f, extentY = 0.0f;
        spline->ComputeAABB2CenterExtents(center, extentX, extentY);
        EXPECT_EQ(center, CTaVector2(50.0f, 50.0f));
        EXPECT_EQ(extentX, 50.0f);
        EXPECT_EQ(extentY, 50.0f);
    }
    // Negative and unordered points.
    CTaSpline2 odd(Global(), CTaIdentifier("odd"), true, At(-10, 5, 0), At(30, -20, 0), At(0, 0, 0), At(2, 1, 0),
                   White());
    CTaVector2 center;
    float extentX = 0.0f, extentY = 0.0f;
    odd.ComputeAABB2CenterExtents(center, extentX, extentY);
    EXPECT_EQ(center, CTaVector2(10.0f, -7.5f));
    EXPECT_EQ(extentX, 20.0f);
    EXPECT_EQ(extentY, 12.5f);
}

TEST_F(TaRulerSplineTest, CreationWithoutALayerAddsNothing)
{
    const CTaIdentifier pool("pool");
    EXPECT_EQ(Rulers()->CreateRuler(pool, CTaIdentifier("r"), nullptr, CTaRuler::EAxis(0), At(0, 0, 0), true), nullptr);
    EXPECT_EQ(Rulers()->CreateRulerAutoName(pool, nullptr, CTaRuler::EAxis(0), At(0, 0, 0), true), nullptr);
    EXPECT_EQ(Splines()->CreateSpline2(pool, CTaIdentifier("s"), nullptr, true, At(0, 0, 0), At(0, 0, 0), At(0, 0, 0),
                                       At(0, 0, 0), White()),
              nullptr);
    EXPECT_EQ(Splines()->CreateSpline2AutoName(pool, nullptr, true, At(0, 0, 0), At(0, 0, 0), At(0, 0, 0),
                                               At(0, 0, 0), White()),
              nullptr);
    EXPECT_EQ(CountIn(Rulers(), pool), 0);
    EXPECT_EQ(CountIn(Splines(), pool), 0);
    // With a layer the ruler is shown there even when the layer's objects are not.
    CTaRuler* ruler = Rulers()->CreateRuler(pool, CTaIdentifier("r"), GuiLayer(), CTaRuler::EAxis(1), At(1, 2, 3),
                                            false);
    ASSERT_NE(ruler, nullptr);
    EXPECT_TRUE(ruler->IsShow());
    EXPECT_EQ(GuiLayer()->FindRuler(CTaIdentifier("r")), ruler);
    EXPECT_EQ(ruler->GetRelativePosition(), At(1, 2, 3));
    EXPECT_FALSE(ruler->IsEnabled());
}

TEST_F(TaRulerSplineTest, SplinesAreNeitherCopiedNorWrittenNorRead)
{
    const CTaRGBA<float> red(1.0f, 0.0f, 0.0f, 0.5f);
    CTaSpline2* spline = Splines()->CreateSpline2(Global(), CTaIdentifier("curve"), DefaultLayer(), false,
                                                  At(1, 2, 3), At(4, 5, 6), At(7, 8, 9), At(10, 11, 12), red);
    ASSERT_NE(spline, nullptr);
    EXPECT_FALSE(spline->IsShow());
    EXPECT_EQ(spline->GetColor(), red);
    EXPECT_EQ(spline->GetP3(), At(7, 8, 9));
    EXPECT_EQ(spline->Copy(CTaIdentifier("x")), nullptr);
    EXPECT_EQ(spline->Duplicate(), nullptr);
    EXPECT_EQ(CountIn(Splines(), Global()), 1);

    // Its own file form is the layer object's: no control points.
    CNode written("spline");
    ASSERT_TRUE(spline->SerializeTo(&written));
    EXPECT_EQ(AttributeNames(written), (std::vector<std::string>{"name", "position_x", "position_y", "position_z",
                                                                 "rotation_x", "rotation_y", "rotation_z", "scale_x",
                                                                 "scale_y", "scale_z", "layer", "show", "color_r",
                                                                 "color_g", "color_b", "color_a"}));
    CNode points("spline", {{"p1_x", "100"}, {"name", "renamed"}, {"prefab", "nothing"}});
    EXPECT_TRUE(spline->SerializeFrom(&points));
    EXPECT_EQ(spline->GetP1(), At(1, 2, 3));
    EXPECT_EQ(Splines()->CreateObject(Global(), &written), nullptr);
    EXPECT_EQ(CountIn(Splines(), Global()), 1);

    // A level saved by the kinds that write holds no spline.
    CNode level("level");
    Rulers()->CreateRuler(Global(), CTaIdentifier("guide"), DefaultLayer(), CTaRuler::EAxis(0), At(0, 0, 0), true);
    EXPECT_TRUE(Boxes2()->SerializeTo(Global(), &level));
    EXPECT_TRUE(Rulers()->SerializeTo(Global(), &level));
    ASSERT_EQ(level.GetChildCount(), 1);
    EXPECT_EQ(level.GetChild(0)->GetIdentifier(), Id()->ruler);
}
