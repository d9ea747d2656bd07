/*
 * Checks the typed parameters, their display texts, and the groups and lists that own them. Values
 * go in through constructors or setters and are read back through typed getters or, for every
 * type, as text written into a caller's buffer. The group tests follow ownership: an Add call
 * returns a pointer the group keeps, and the flag given on removal decides whether the group
 * deletes the parameter or the caller must.
 */
#include "core/TaParameter.h"
#include "core/TaParameterGroup.h"

#include <gtest/gtest.h>

#include <string>

namespace ta_parameter_test
{
// `size` must be from 1 to 64: a larger one would overstate the buffer, and a smaller one writes
// nothing, leaving the returned string to be built from uninitialised bytes. The tests for such
// sizes call GetValueAsText directly.
std::string Text(const CTaParameter& parameter, int size = 64)
{
    char buffer[64];
    parameter.GetValueAsText(buffer, size);
    return buffer;
}

CTaRGBA<float> Rgba(float r, float g, float b, float a)
{
    CTaRGBA<float> c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

TEST(TaParameter, DisplayTextsAndTypes)
{
    CTaArray<TTaString<char>> items;
    items.Add("low");
    items.Add("high");
    CTaArray<CTaRGBA<float>> colors;
    colors.Add(Rgba(0, 0, 0, 1));

    const CTaParameterInt integer("count", -42, -100, 100, 1);
    const CTaParameterFloat real("speed", 1.5f, 0, 10, 0.5f);
    const CTaParameterColor color("tint", 0.5f, 1.0f, 0.0f, 0.25f);
    const CTaParameterColorGradient gradient("ramp", colors);
    const CTaParameterString text("title", "Hello");
    const CTaParameterStringList list("quality", items, 1);

    struct SCase
    {
        const CTaParameter* parameter;
        CTaParameter::EType type;
        const char* text;
    };
    // Colour channels are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and shows 127, 0.25
    // gives 63.75 and shows 63. A gradient shows a fixed word whatever its colours, and a list
    // shows the item at its current index, here 1.
    const SCase cases[] = {
        {&integer, CTaParameter::e_int, "-42"},
        {&real, CTaParameter::e_float, "1.500000"},
        {&color, CTaParameter::e_color, "127,255,0,63"},
        {&gradient, CTaParameter::e_color_gradient, "GRADIENT"},
        {&text, CTaParameter::e_string, "Hello"},
        {&list, CTaParameter::e_string_list, "high"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.parameter->GetType(), c.type);
        EXPECT_EQ(Text(*c.parameter), c.text);
    }
    // The size counts the terminator, so 4 leaves room for three characters and 1 for none.
    EXPECT_EQ(Text(gradient, 4), "GRA");
    EXPECT_EQ(Text(integer, 1), "");
    EXPECT_EQ(std::string(text.GetName().GetText()), "title");
    // Nothing is written for a null buffer or a size below 1.
    gradient.GetValueAsText(nullptr, 8);
    char untouched[2] = {'x', 0};
    gradient.GetValueAsText(untouched, 0);
    EXPECT_EQ(untouched[0], 'x');
}

// Each colour lies at i / count between the two ends, not at i / (count - 1). With 4 steps red
// runs 0, 0.25, 0.5, 0.75 and the end colour is never reached. Quarters are exact in binary, so
// plain equality works.
TEST(TaParameter, GradientStopsOneStepShort)
{
    const CTaParameterColorGradient gradient("grey", Rgba(0, 0, 0, 1), Rgba(1, 1, 1, 1), 4);
    const CTaArray<CTaRGBA<float>>& colors = gradient.GetValue();
    ASSERT_EQ(colors.GetCount(), 4);
    const float expected[4] = {0.0f, 0.25f, 0.5f, 0.75f};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(colors[i].r, expected[i]);
        EXPECT_EQ(colors[i].b, expected[i]);
        EXPECT_EQ(colors[i].a, 1.0f);
    }
    // A count of zero or below gives an empty gradient.
    EXPECT_EQ(CTaParameterColorGradient("none", Rgba(0, 0, 0, 1), Rgba(1, 1, 1, 1), 0).GetValue().GetCount(), 0);
    EXPECT_EQ(CTaParameterColorGradient("none", Rgba(0, 0, 0, 1), Rgba(1, 1, 1, 1), -3).GetValue().GetCount(), 0);
}

TEST(TaParameter, CopiesAndSetters)
{
    CTaParameterInt a("a", 1, 2, 3, 4);
    // The value 5 lies below the minimum 6 and is still read back as 5 after the assignment, so
    // neither construction nor copying clamps. The name is copied along with the numbers.
    const CTaParameterInt b("b", 5, 6, 7, 8);
    a = b;
    EXPECT_STREQ(a.GetName().GetText(), "b");
    EXPECT_EQ(a.GetValue(), 5);
    EXPECT_EQ(a.GetValueMin(), 6);
    EXPECT_EQ(a.GetValueMax(), 7);
    EXPECT_EQ(a.GetValueStep(), 8);

    // The range is not applied to the value.
    a.SetValue(1000);
    EXPECT_EQ(a.GetValue(), 1000);

    CTaParameterFloat f("f", 0, 0, 1, 0.1f);
    f.SetValueMax(2.0f);
    f.SetValue(-5.0f);
    EXPECT_EQ(f.GetValue(), -5.0f);
    EXPECT_EQ(f.GetValueMax(), 2.0f);

    CTaParameterColor color("c", Rgba(0, 0, 0, 0));
    color.SetValue(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(Text(color), "255,0,0,255");
    color.SetValue(Rgba(0, 0.2f, 0, 0));
    EXPECT_EQ(Text(color), "0,51,0,0");

    CTaParameterString s("s", "one");
    CTaParameterString t(s);
    // Changing the copy must leave the source's text alone, so the two may not share a string that
    // is modified in place.
    t.SetValue("two");
    EXPECT_EQ(Text(s), "one");
    EXPECT_EQ(Text(t), "two");
}

TEST(TaParameter, StringListKeepsTheCurrentItemForABadIndex)
{
    CTaArray<TTaString<char>> items;
    items.Add("a");
    items.Add("b");
    items.Add("c");
    CTaParameterStringList list("choice", items, 1);
    // Three items make 0 to 2 the valid indexes, so 3 is the first one past the end. A refused
    // index leaves the earlier choice standing instead of moving to the nearest item.
    list.SetCurrentItem(3);
    EXPECT_EQ(list.GetCurrentItem(), 1);
    list.SetCurrentItem(-1);
    EXPECT_EQ(list.GetCurrentItem(), 1);
    list.SetCurrentItem(2);
    EXPECT_EQ(list.GetCurrentItem(), 2);
    EXPECT_EQ(Text(list), "c");

    // A current index that names no item displays nothing.
    const CTaParameterStringList empty("empty", CTaArray<TTaString<char>>(), 0);
    EXPECT_EQ(Text(empty), "");
}

TEST(TaParameterGroup, AddRemoveAndOwnership)
{
    CTaParameterGroupList list;
    CTaParameterGroup* group = list.AddParameterGroup("Lighting");
    ASSERT_EQ(list.GetParameterGroupCount(), 1);
    EXPECT_EQ(list.GetParameterGroup(0), group);
    EXPECT_STREQ(group->GetName().GetText(), "Lighting");
    group->SetName("Light");
    EXPECT_STREQ(group->GetName().GetText(), "Light");

    CTaParameterInt* count = group->AddParameterInt("count", 3, 0, 8, 1);
    CTaParameterFloat* range = group->AddParameterFloat("range", 2.0f, 0, 10, 0.5f);
    CTaParameterColor* tint = group->AddParameterColor("tint", 1, 1, 1, 1);
    CTaParameterColorGradient* ramp = group->AddParameterColorGradient("ramp", Rgba(0, 0, 0, 1), Rgba(1, 1, 1, 1), 2);
    ASSERT_EQ(group->GetParameterCount(), 4);
    EXPECT_EQ(group->GetParameter(2), tint);
    EXPECT_EQ(ramp->GetValue().GetCount(), 2);

    // A parameter that is not in the group changes nothing and is not deleted.
    CTaParameterInt outsider("outsider", 0, 0, 0, 0);
    // The outsider lives on the stack, so deleting it would be invalid. The delete flag may only
    // take effect once the parameter has been found in the group.
    group->RemoveParameter(&outsider, true);
    group->RemoveParameter(nullptr, true);
    EXPECT_EQ(group->GetParameterCount(), 4);
    EXPECT_EQ(outsider.GetValue(), 0);

    // The order was count, range, tint, ramp. With the first one gone, range moves from index 1 to
    // 0 and tint from 2 to 1, so indexes held across a removal go stale.
    group->RemoveParameter(count, true); // later parameters move down
    ASSERT_EQ(group->GetParameterCount(), 3);
    EXPECT_EQ(group->GetParameter(0), range);
    EXPECT_EQ(group->GetParameter(1), tint);

    group->RemoveParameter(range, false); // handed back to the caller
    EXPECT_EQ(group->GetParameterCount(), 2);
    // Removal without deletion ends the group's ownership, which makes this the only delete for
    // `range`.
    delete range;

    CTaParameterGroup other("other");
    other.AddParameterInt("x", 1, 0, 2, 1);
    other.RemoveAllParameters(true);
    EXPECT_EQ(other.GetParameterCount(), 0);
    // The list deletes the group and the group its remaining parameters.
}

TEST(TaParameterGroup, RemoveAllWithoutDeleting)
{
    CTaParameterGroup group;
    EXPECT_STREQ(group.GetName().GetText(), "");
    CTaParameterInt* kept = group.AddParameterInt("kept", 1, 0, 2, 1);
    group.RemoveAllParameters(false);
    EXPECT_EQ(group.GetParameterCount(), 0);
    // Reading the value after the group was emptied shows that the parameter is still alive, and
    // the test now has to delete it.
    EXPECT_EQ(kept->GetValue(), 1);
    delete kept;
}
} // namespace ta_parameter_test
