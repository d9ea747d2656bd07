// The script-tree document model: attributes, nodes and trees.
#include "files/TaScriptTree.h"

#include "core/TaId.h"
#include "math/TaColor.h"
#include "math/TaQuaternion.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ta_scripttree_test
{

typedef CTaScriptTreeAttribute Attr;

TEST(TaScriptTreeAttributeTest, ConstructorsFormatText)
{
    const CTaIdentifier id("value");
    struct SCase
    {
        Attr attribute;
        const char* text;
        Attr::EType type;
    };
    const SCase cases[] = {
        {Attr(id, 1.5f), "1.500000", Attr::e_type_float},
        {Attr(id, -0.25f), "-0.250000", Attr::e_type_float},
        {Attr(id, -2), "-2", Attr::e_type_int},
        {Attr(id, 255ull), "0X00000000000000FF", Attr::e_type_unsigned},
        {Attr(id, 0xFEDCBA9876543210ull), "0XFEDCBA9876543210", Attr::e_type_unsigned},
        {Attr(id, 4000000000u), "4000000000", Attr::e_type_unsigned},
        {Attr(id, CTaVector3(1, 2, 3)), "1.000000 2.000000 3.000000", Attr::e_type_vector3},
        {Attr(id, CTaQuaternion(0, 0.5f, 0, 1)), "0.000000 0.500000 0.000000 1.000000", Attr::e_type_quaternion},
        {Attr(id, CTaRGB<float>(1, 0.5f, 0)), "1.000000 0.500000 0.000000", Attr::e_type_rgb},
        {Attr(id, CTaRGBA<float>(0, 0, 1, 0.25f)), "0.000000 0.000000 1.000000 0.250000", Attr::e_type_rgba},
        {Attr(id, "text"), "text", Attr::e_type_string},
        {Attr(id, static_cast<const char*>(nullptr)), "", Attr::e_type_string},
        {Attr(), "", Attr::e_type_none},
    };
    for (const SCase& c : cases)
    {
        EXPECT_STREQ(c.attribute.GetValue().GetText(), c.text);
        EXPECT_EQ(c.attribute.GetType(), c.type) << c.text;
    }
    EXPECT_EQ(Attr(id, 255ull).GetRawValue(), 255u);
    EXPECT_EQ(Attr(id, 7u).GetRawValue(), 7u);
    EXPECT_EQ(Attr(id, 7).GetRawValue(), 0u);
    EXPECT_TRUE(Attr().GetIdentifier().IsNull());
    EXPECT_STREQ(Attr().GetIdentifier().GetName(), "");
}

TEST(TaScriptTreeAttributeTest, LargestFloatsAreWrittenWhole)
{
    // The longest "%f" texts: a sign and 39 integer digits, the point, six decimals.
    const float big = -3.4028234663852886e38f;
    const Attr single(CTaIdentifier("v"), big);
    EXPECT_EQ(single.GetValue().GetLength(), 47);
    EXPECT_STREQ(single.GetValue().GetText(), "-340282346638528859811704183484516925440.000000");
    const Attr quaternion(CTaIdentifier("q"), CTaQuaternion(big, big, big, big));
    EXPECT_EQ(quaternion.GetValue().GetLength(), 4 * 47 + 3);
    const Attr vector(CTaIdentifier("v3"), CTaVector3(1e35f, 1e35f, 1e35f));
    CTaScriptTreeNode node;
    node.AddAttribute(vector);
    CTaVector3 back;
    ASSERT_TRUE(node.GetAttributeValueAsVector3(CTaIdentifier("v3"), back));
    EXPECT_EQ(back.x, 1e35f);
    EXPECT_EQ(back.z, 1e35f);
}

TEST(TaScriptTreeAttributeTest, CopyDropsRawValueAssignmentKeepsIt)
{
    const Attr source(CTaIdentifier("crc"), 0x1234ull);
    const Attr copied(source);
    EXPECT_EQ(copied.GetRawValue(), 0u);
    EXPECT_NE(copied, source);
    Attr assigned;
    assigned = source;
    EXPECT_EQ(assigned, source);
    assigned = assigned;
    EXPECT_EQ(assigned, source);
    // Null and empty texts compare alike.
    EXPECT_EQ(Attr(CTaIdentifier("a"), ""), Attr(CTaIdentifier("a"), static_cast<const char*>(nullptr)));
}

TEST(TaScriptTreeNodeTest, AddedAttributesAreCopiedByAssignment)
{
    // Also when the attribute list grows while the attribute added is one of
    // its own elements.
    CTaScriptTreeNode node;
    node.AddAttribute(Attr(CTaIdentifier("crc"), 0xFEDCBA9876543210ull));
    while (node.GetAttributeCount() < CTaArray<Attr>::DEFAULT_INITIAL_CAPACITY)
        node.AddAttribute(Attr(CTaIdentifier("pad"), 1));
    node.AddAttribute(node.GetAttribute(0));
    const int last = node.GetAttributeCount() - 1;
    EXPECT_EQ(node.GetAttribute(last).GetRawValue(), 0xFEDCBA9876543210ull);
    EXPECT_EQ(node.GetAttribute(last), node.GetAttribute(0));
    // The 64-bit text reads back whole, top bit included.
    EXPECT_EQ(node.GetAttributeValueAsU64(CTaIdentifier("crc")), 0xFEDCBA9876543210ull);
}

TEST(TaScriptTreeAttributeTest, WideTextIsHeldAsUtf8)
{
    const wchar_t wide[] = {L'c', L'a', L'f', 0xE9, 0x20AC, 0};
    Attr attribute(CTaIdentifier("label"), TTaString<wchar_t>(wide));
    EXPECT_EQ(attribute.GetType(), Attr::e_type_string);
    EXPECT_STREQ(attribute.GetValue().GetText(), "caf\xC3\xA9\xE2\x82\xAC");
    EXPECT_TRUE(attribute.GetWValue() == TTaString<wchar_t>(wide));
    attribute.SetValue(TTaString<char>("x"));
    EXPECT_EQ(attribute.GetType(), Attr::e_type_string);
    attribute.SetWValue(TTaString<wchar_t>());
    EXPECT_TRUE(attribute.GetValue().IsEmpty());
}

TEST(TaScriptTreeNodeTest, TypedGetters)
{
    CTaScriptTreeNode node(CTaIdentifier("entity"));
    const CTaIdentifier missing("missing");
    node.AddAttribute(Attr(CTaIdentifier("abc"), "abc"));
    node.AddAttribute(Attr(CTaIdentifier("empty"), ""));
    node.AddAttribute(Attr(CTaIdentifier("hex"), 255ull));
    node.AddAttribute(Attr(CTaIdentifier("octal"), "010"));
    node.AddAttribute(Attr(CTaIdentifier("two"), "1.5 2.5"));
    node.AddAttribute(Attr(CTaIdentifier("four"), CTaRGBA<float>(0.5f, 1, 2, 3)));
    node.AddAttribute(Attr(CTaIdentifier("num"), "  -42xyz"));
    node.AddAttribute(Attr(CTaIdentifier("real"), "+2.5e1"));

    EXPECT_EQ(node.GetAttributeValueAsIntDefault(missing, 7), 7);
    EXPECT_EQ(node.GetAttributeValueAsIntDefault(CTaIdentifier("abc"), 7), 0);
    int i = 99;
    EXPECT_FALSE(node.GetAttributeValueAsInt(CTaIdentifier("abc"), i));
    EXPECT_EQ(i, 99);
    EXPECT_TRUE(node.GetAttributeValueAsInt(CTaIdentifier("num"), i));
    EXPECT_EQ(i, -42);
    EXPECT_EQ(node.GetAttributeValueAsInt(CTaIdentifier("num")), -42);

    EXPECT_EQ(node.GetAttributeValueAsFloat(CTaIdentifier("empty")), 0.0f);
    EXPECT_EQ(node.GetAttributeValueAsFloatDefault(missing, 3.5f), 3.5f);
    float f = 1.0f;
    EXPECT_FALSE(node.GetAttributeValueAsFloat(CTaIdentifier("empty"), f));
    EXPECT_EQ(f, 1.0f);
    EXPECT_TRUE(node.GetAttributeValueAsFloat(CTaIdentifier("real"), f));
    EXPECT_EQ(f, 25.0f);

    EXPECT_EQ(node.GetAttributeValueAsU64(CTaIdentifier("hex")), 255u);
    EXPECT_EQ(node.GetAttributeValueAsU64(CTaIdentifier("octal")), 8u);
    EXPECT_EQ(node.GetAttributeValueAsU64(missing), 0u);
    unsigned long long u = 5;
    EXPECT_FALSE(node.GetAttributeValueAsU64(missing, u));
    EXPECT_EQ(u, 5u);

    CTaVector3 v(9, 9, 9);
    EXPECT_FALSE(node.GetAttributeValueAsVector3(CTaIdentifier("two"), v));
    EXPECT_EQ(v.x, 9.0f);
    EXPECT_EQ(v.z, 9.0f);
    CTaVector2 v2(0, 0);
    EXPECT_TRUE(node.GetAttributeValueAsVector2(CTaIdentifier("two"), v2));
    EXPECT_EQ(v2.x, 1.5f);
    EXPECT_EQ(v2.y, 2.5f);
    CTaQuaternion q(0, 0, 0, 0);
    EXPECT_TRUE(node.GetAttributeValueAsQuaternion(CTaIdentifier("four"), q));
    EXPECT_EQ(q.x, 0.5f);
    EXPECT_EQ(q.w, 3.0f);
    CTaRGB<float> rgb(0, 0, 0);
    EXPECT_TRUE(node.GetAttributeValueAsColor(CTaIdentifier("four"), rgb));
    EXPECT_EQ(rgb.b, 2.0f);

    EXPECT_TRUE(&node.GetAttributeValueAsString(missing) == &TTaString<char>::STR_EMPTY);
    TTaString<char> s("kept");
    EXPECT_FALSE(node.GetAttributeValueAsString(missing, s));
    EXPECT_TRUE(s == "kept");
    EXPECT_TRUE(node.GetAttributeValueAsString(CTaIdentifier("abc"), s));
    EXPECT_TRUE(s == "abc");
}

TEST(TaScriptTreeNodeTest, BooleanTexts)
{
    struct SCase
    {
        const char* text;
        bool value;
    };
    const SCase cases[] = {{"1", true}, {"true", true}, {"TRUE", false}, {"yes", false}, {"2", false}, {"", false}};
    for (const SCase& c : cases)
    {
        CTaScriptTreeNode node;
        node.AddAttribute(Attr(CTaIdentifier("flag"), c.text));
        EXPECT_EQ(node.GetAttributeValueAsBool(CTaIdentifier("flag")), c.value) << c.text;
        EXPECT_EQ(node.GetAttributeValueAsBoolDefault(CTaIdentifier("flag"), true), c.value) << c.text;
        bool out = !c.value;
        EXPECT_TRUE(node.GetAttributeValueAsBool(CTaIdentifier("flag"), out));
        EXPECT_EQ(out, c.value);
    }
    CTaScriptTreeNode node;
    EXPECT_TRUE(node.GetAttributeValueAsBoolDefault(CTaIdentifier("flag"), true));
    EXPECT_FALSE(node.GetAttributeValueAsBool(CTaIdentifier("flag")));
}

TEST(TaScriptTreeNodeTest, DuplicateAttributes)
{
    CTaScriptTreeNode node;
    const CTaIdentifier id("name");
    node.AddAttribute(Attr(id, "first"));
    node.AddAttribute(Attr(id, "second"));
    node.AddAttribute(Attr(CTaIdentifier("other"), "x"));
    EXPECT_TRUE(node.GetAttributeValueAsString(id) == "first");
    node.RemoveAttribute(Attr(id, "second"));
    ASSERT_EQ(node.GetAttributeCount(), 2);
    EXPECT_TRUE(node.GetAttribute(0).GetValue() == "first");
    EXPECT_TRUE(node.GetAttribute(1).GetValue() == "x");
    node.RemoveAttribute(Attr(id, "absent"));
    EXPECT_EQ(node.GetAttributeCount(), 2);
}

TEST(TaScriptTreeNodeTest, ChildrenAndLookups)
{
    CTaScriptTreeNode root(CTaIdentifier("level"));
    CTaScriptTreeNode* a = new CTaScriptTreeNode(CTaIdentifier("layer"));
    CTaScriptTreeNode* b = new CTaScriptTreeNode(CTaIdentifier("entity"));
    CTaScriptTreeNode* c = new CTaScriptTreeNode(CTaIdentifier("layer"));
    a->AddAttribute(Attr(CTaIdentifier("name"), "front"));
    c->AddAttribute(Attr(CTaIdentifier("name"), "back"));
    root.AddChild(a);
    root.AddChild(b);
    root.AddChild(c);
    const CTaIdentifier layer("layer");
    const CTaIdentifier name("name");

    EXPECT_EQ(root.FindChild(layer), a);
    EXPECT_EQ(root.GetChildrenCountById(layer), 2);
    CTaArray<CTaScriptTreeNode*> found;
    found.Add(b);
    root.GetChildrenByIdArray(layer, found);
    ASSERT_EQ(found.GetCount(), 2);
    EXPECT_EQ(found[0], a);
    EXPECT_EQ(found[1], c);

    // Attribute values are compared as identifiers: case does not matter, and a
    // child without the attribute matches the empty text.
    EXPECT_EQ(root.FindChildByAttribute(name, CTaIdentifier("FRONT")), a);
    EXPECT_EQ(root.FindChildByAttribute(name, CTaIdentifier("")), b);
    EXPECT_EQ(root.FindChildByIdAndAttributeValue(layer, name, CTaIdentifier("back")), c);
    EXPECT_EQ(root.FindChildByIdAndAttributeValue(layer, name, CTaIdentifier("")), nullptr);

    CTaScriptTreeNode stranger;
    root.RemoveChild(&stranger);
    EXPECT_EQ(root.GetChildCount(), 3);
    root.RemoveChildrenById(layer);
    ASSERT_EQ(root.GetChildCount(), 1);
    EXPECT_EQ(root.GetChild(0), b);
    delete a; // removed children belong to the caller
    delete c;
    root.Empty();
    EXPECT_EQ(root.GetChildCount(), 0);
    EXPECT_TRUE(root.GetIdentifier() == CTaIdentifier("level"));
}

TEST(TaScriptTreeNodeTest, RecursiveSearchIsPreOrder)
{
    CTaScriptTreeNode root;
    CTaScriptTreeNode* first = new CTaScriptTreeNode(CTaIdentifier("a"));
    CTaScriptTreeNode* deep = new CTaScriptTreeNode(CTaIdentifier("deep"));
    CTaScriptTreeNode* second = new CTaScriptTreeNode(CTaIdentifier("b"));
    deep->AddAttribute(Attr(CTaIdentifier("tag"), "x"));
    second->AddAttribute(Attr(CTaIdentifier("tag"), "x"));
    first->AddChild(deep);
    root.AddChild(first);
    root.AddChild(second);
    EXPECT_EQ(root.FindChildByAttribute(CTaIdentifier("tag"), CTaIdentifier("x"), false), second);
    EXPECT_EQ(root.FindChildByAttribute(CTaIdentifier("tag"), CTaIdentifier("x"), true), deep);
    EXPECT_EQ(root.FindChildByAttribute(CTaIdentifier("tag"), CTaIdentifier("y"), true), nullptr);
    root.Empty();
}

TEST(TaScriptTreeNodeTest, CopyAssignAndEquality)
{
    CTaScriptTreeNode source(CTaIdentifier("src"));
    source.AddAttribute(Attr(CTaIdentifier("crc"), 0x55ull));
    source.SetText("body");
    CTaScriptTreeNode* child = new CTaScriptTreeNode(CTaIdentifier("child"));
    child->AddChild(CTaIdentifier("color"), CTaRGB<float>(1, 0.5f, 0.25f));
    source.AddChild(child);

    CTaScriptTreeNode target(CTaIdentifier("dst"));
    target.AddChild(new CTaScriptTreeNode(CTaIdentifier("old")));
    target.Copy(&source);
    ASSERT_EQ(target.GetChildCount(), 2);
    EXPECT_TRUE(target.GetChild(0)->GetIdentifier() == CTaIdentifier("old"));
    EXPECT_TRUE(*target.GetChild(1) == *child);
    EXPECT_EQ(target.GetAttribute(0).GetRawValue(), 0x55u); // copied by assignment

    target = source;
    EXPECT_TRUE(target == source);
    EXPECT_NE(target.GetChild(0), child);
    const CTaScriptTreeNode* color = target.GetChild(0)->GetChild(0);
    ASSERT_EQ(color->GetAttributeCount(), 3);
    EXPECT_TRUE(color->GetAttribute(0).GetIdentifier() == TAID::GetSingleton()->red);
    EXPECT_TRUE(color->GetAttribute(2).GetValue() == "0.250000");
    EXPECT_EQ(color->GetAttribute(1).GetType(), Attr::e_type_float);

    CTaScriptTreeNode copied(source);
    EXPECT_TRUE(copied == source);
    copied.GetChild(0)->SetText("changed");
    EXPECT_TRUE(copied != source);

    // Assigning a descendant of the node itself.
    CTaScriptTreeNode* grandchild = copied.GetChild(0)->GetChild(0);
    const CTaScriptTreeNode expected(*grandchild);
    copied = *grandchild;
    EXPECT_TRUE(copied == expected);

    // A node copied onto itself gains one copy of its children.
    CTaScriptTreeNode self(CTaIdentifier("self"));
    self.AddChild(new CTaScriptTreeNode(CTaIdentifier("one")));
    self.Copy(&self);
    EXPECT_EQ(self.GetChildCount(), 2);

    source.Empty();
    target.Empty();
    copied.Empty();
    self.Empty();
}

TEST(TaScriptTreeTest, PathLookup)
{
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier("level"));
    CTaScriptTreeNode* layer = new CTaScriptTreeNode(CTaIdentifier("layer"));
    layer->AddAttribute(Attr(CTaIdentifier("name"), "front"));
    layer->AddAttribute(Attr(CTaIdentifier("depth"), "2.5"));
    CTaScriptTreeNode* second = new CTaScriptTreeNode(CTaIdentifier("layer"));
    CTaScriptTreeNode* other = new CTaScriptTreeNode(CTaIdentifier("other"));
    other->AddAttribute(Attr(CTaIdentifier("x"), "1"));
    second->AddChild(other);
    root->AddChild(layer);
    root->AddChild(second);

    TTaString<char> out("untouched");
    EXPECT_TRUE(tree.GetValueAsString(TTaString<char>("level/layer/name"), out));
    EXPECT_TRUE(out == "front");
    EXPECT_TRUE(tree.GetValueAsString(TTaString<char>("LEVEL\\Layer//name/"), out));
    // The first layer has no "other": the search goes on with the second.
    EXPECT_TRUE(tree.GetValueAsString(TTaString<char>("level/layer/other/x"), out));
    EXPECT_TRUE(out == "1");
    out = "untouched";
    // The first complete match is the node: its missing attribute is not looked
    // for elsewhere.
    EXPECT_FALSE(tree.GetValueAsString(TTaString<char>("level/layer/x"), out));
    EXPECT_FALSE(tree.GetValueAsString(TTaString<char>("layer/name"), out));
    EXPECT_FALSE(tree.GetValueAsString(TTaString<char>("level"), out));
    EXPECT_FALSE(tree.GetValueAsString(TTaString<char>(""), out));
    EXPECT_TRUE(out == "untouched");
    float f = 0;
    EXPECT_TRUE(tree.GetValueAsFloat(TTaString<char>("level/layer/depth"), f));
    EXPECT_EQ(f, 2.5f);
    int i = 0;
    EXPECT_TRUE(tree.GetValueAsInt(TTaString<char>("level/layer/depth"), i));
    EXPECT_EQ(i, 2);
    EXPECT_FALSE(tree.GetValueAsFloat(TTaString<char>("level/layer/none"), f));
    EXPECT_FALSE(tree.GetValue(TTaString<char>("level/layer/name")));
}

TEST(TaScriptTreeTest, DeepTreesAreDeletedWithoutRecursion)
{
    // Far deeper than any stack could recurse.
    CTaScriptTree tree;
    CTaScriptTreeNode* node = tree.CreateRootNode(CTaIdentifier("root"));
    for (int i = 0; i < 200000; ++i)
    {
        CTaScriptTreeNode* child = new CTaScriptTreeNode(CTaIdentifier("n"));
        node->AddChild(child);
        node = child;
    }
    tree.Empty();
    EXPECT_EQ(tree.GetRootNode(), nullptr);
    tree.Empty();
}

TEST(TaScriptTreeNodeTest, RemoveChildrenAtMatchesOneRemovalPerIndex)
{
    // Each case: the indexes to take out of ten children, in the order given.
    const std::vector<std::vector<int>> cases = {
        {}, {0}, {9}, {3, 7}, {7, 3}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {5, 5, 2}, {-1, 4, 10, 99},
    };
    for (const std::vector<int>& wanted : cases)
    {
        CTaScriptTreeNode batched;
        CTaScriptTreeNode single;
        std::vector<CTaScriptTreeNode*> children;
        for (int i = 0; i < 10; ++i)
        {
            children.push_back(new CTaScriptTreeNode(CTaIdentifier(("c" + std::to_string(i)).c_str())));
            batched.AddChild(children.back());
            single.AddChild(children.back());
        }
        // The reference: one removal per distinct valid index, highest first.
        std::vector<int> sorted;
        for (int index : wanted)
            if (index >= 0 && index < 10 && std::find(sorted.begin(), sorted.end(), index) == sorted.end())
                sorted.push_back(index);
        std::sort(sorted.rbegin(), sorted.rend());
        for (int index : sorted)
            single.RemoveChild(index);

        CTaArray<int> indexes;
        for (int index : wanted)
            indexes.Add(index);
        batched.RemoveChildrenAt(indexes);

        ASSERT_EQ(batched.GetChildCount(), single.GetChildCount());
        for (int i = 0; i < single.GetChildCount(); ++i)
            EXPECT_EQ(batched.GetChild(i), single.GetChild(i)) << "child " << i;
        // The removal hands the nodes over: none is deleted by it.
        for (CTaScriptTreeNode* child : children)
            delete child;
    }
}

} // namespace ta_scripttree_test
