/*
 * Checks that object members described by reflection records are written as "data" nodes of a
 * script tree and read back from them. The save tests compare node attributes with literal text;
 * the round trips save one object, carry the nodes over and load them into a fresh one. The
 * refusal tests build nodes by hand and then look at the object, the logged lines and the callback
 * calls. The fixture installs the log hook, the resource identifier function and the call list
 * before each test and takes them out afterwards. The load callback reaches that list through a
 * global, so it may only run between SetUp and TearDown.
 */
#include "files/TaReflectedValues.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "core/TaReflectionTestObject.h"
#include "files/TaResource.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ta_reflected_values_test
{
typedef CTaReflectionInformation R;
using ta_reflection_test::CTestObject;
using ta_reflection_test::ETestMode;

// A stand-in for a resource: only its identifier is read, through the
// function the resource layer installs.
struct SFakeResource
{
    CTaIdentifier identifier;
};

const CTaIdentifier* FakeResourceIdentifier(const CTaResource* resource)
{
    // Undoes the cast in AsResource, so only pointers made there may arrive here. The returned
    // pointer points into the fake, which therefore has to outlive the save that asks for it.
    return &reinterpret_cast<const SFakeResource*>(resource)->identifier;
}

CTaResource* AsResource(SFakeResource& fake) { return reinterpret_cast<CTaResource*>(&fake); }

void CollectLine(const char* line, int length, void* user)
{
    // The line is copied by its given length, so the text does not have to end in a null character
    // or stay valid after the call.
    static_cast<std::vector<std::string>*>(user)->push_back(std::string(line, static_cast<size_t>(length)));
}

// One callback call, as recorded.
struct SCall
{
    std::string name;
    std::string type;
    // The type of the member's record, which can differ from the type text of the node: an "int"
    // node aimed at a float member gives type "int" with memberType e_float.
    R::EType memberType;
};

// The load call takes the callback without any user pointer, so the recorder finds the current
// test's list here. Null outside a running fixture test.
std::vector<SCall>* g_calls = nullptr;

void RecordCall(void*, CTaScriptTreeNode*, const CTaReflectionInformation& information, const char* name,
                const char* type)
{
    g_calls->push_back(SCall{name, type, information.GetType()});
}

// A structure with the member kinds the test object does not publish.
struct SExtra
{
    CTaMatrix22 m22;
    CTaMatrix44 m44;
    CTaVector2 v2;
    CTaVector4 v4;
    CTaEulerAngles euler;
    bool flag = false;
    float f = 0.0f;
    TTaString<char> readOnly;
    struct SInner
    {
        int32_t a = 0;
        float b = 0.0f;
    } inner;
    // Published as a title although it is a real integer, so a load that wrongly wrote to a
    // title's offset would show up in it.
    int32_t untitled = 0;
};

// Records for SExtra, in the order in which their nodes are written. Tests address the nodes by
// index (0 is m22, 1 is m44, 8 is inner), so a new record belongs at the end.
CTaArray<R> ExtraRecords()
{
    CTaArray<R> inner;
    // These offsets count from the start of SInner, not of SExtra. The address of b is the object
    // plus the offset of inner plus the offset of b within SInner.
    inner.Add(R("a", R::e_int, offsetof(SExtra::SInner, a), nullptr, nullptr, nullptr, nullptr, nullptr));
    inner.Add(R("b", R::e_float, offsetof(SExtra::SInner, b), nullptr, nullptr, nullptr, nullptr, nullptr));
    CTaArray<R> records;
    records.Add(R("m22", R::e_matrix22, offsetof(SExtra, m22), nullptr, nullptr, nullptr, nullptr, nullptr));
    records.Add(R("m44", R::e_matrix44, offsetof(SExtra, m44), nullptr, nullptr, nullptr, nullptr, nullptr));
    records.Add(R("v2", R::e_vector2, offsetof(SExtra, v2), nullptr, nullptr, nullptr, nullptr, nullptr));
    records.Add(R("v4", R::e_vector4, offsetof(SExtra, v4), nullptr, nullptr, nullptr, nullptr, nullptr));
    records.Add(R("euler", R::e_euler, offsetof(SExtra, euler), nullptr, nullptr, nullptr, nullptr, nullptr));
    records.Add(R("flag", R::e_bool, offsetof(SExtra, flag), nullptr, nullptr, nullptr, nullptr, nullptr));
    records.Add(R("f", R::e_float, offsetof(SExtra, f), nullptr, nullptr, nullptr, nullptr, nullptr));
    records.Add(R("read_only", R::e_string, offsetof(SExtra, readOnly), nullptr, nullptr, nullptr, nullptr, nullptr));
    // A sub-object record takes the records of its own members in place of a plain value; they
    // become child nodes of its node.
    records.Add(R("inner", R::e_sub_object, offsetof(SExtra, inner), inner, nullptr, nullptr));
    records.Add(R("untitled", R::e_title, offsetof(SExtra, untitled), nullptr, nullptr, nullptr, nullptr, nullptr));
    return records;
}

// Each test gets a new fixture object from gtest, so both lists start empty and the counts in a
// test cover that test alone.
class TaReflectedValuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hook keeps a pointer to m_lines, a member of this fixture, so TearDown has to remove
        // it before the fixture is destroyed.
        TaLogSetDebugOutputHook(&CollectLine, &m_lines);
        TaSetReflectedResourceIdentifierFunction(&FakeResourceIdentifier);
        g_calls = &m_calls;
    }
    void TearDown() override
    {
        TaLogSetDebugOutputHook(nullptr, nullptr);
        // Puts back the function that reads a real CTaResource. Tests may install another one, or
        // null, without restoring it themselves, because this runs after a failed assertion too.
        TaSetReflectedResourceIdentifierFunction(&TaReflectedResourceIdentifier);
        g_calls = nullptr;
    }

    // Lines logged that contain text.
    int CountLines(const std::string& text) const
    {
        // Counts lines, not occurrences, and looks at the whole list: a second load in the same
        // test adds to what the first one logged.
        return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(),
                                              [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    static std::string Warning(const char* name)
    {
        // Must match the logged text to the character, including the space before the exclamation
        // mark. CountLines searches for it as a part of the line, so a prefix such as WARNING does
        // not matter.
        return std::string("Attribute (") + name + ") is not a valid parameter. Skipped !";
    }

    // A "data" node with the given attributes (identifier, text) pairs.
    static CTaScriptTreeNode* Data(std::initializer_list<std::pair<const char*, const char*>> attributes)
    {
        CTaScriptTreeNode* node = new CTaScriptTreeNode(TAID::GetSingleton()->data);
        // Attributes keep the order of the list. The tests pass name, type and then the values,
        // which is the order the save code is expected to produce.
        for (const auto& attribute : attributes)
            node->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier(attribute.first), attribute.second));
        return node;
    }

    std::vector<std::string> m_lines;
    std::vector<SCall> m_calls;
};

// Sets values that are awkward to carry as text: a negative count, matrix numbers from 1e-5 to
// 123456, and a label with angle brackets, an ampersand and quotes, which XML has to escape. The
// object stores only a pointer to the fake resource, so the fake must outlive its use.
void FillObject(CTestObject& object, SFakeResource& resource)
{
    object.m_count = -17;
    object.m_speed = 2.75f;
    object.m_color.r = 0.25f;
    object.m_color.g = 0.5f;
    object.m_color.b = 0.75f;
    object.m_color.a = 0.125f;
    object.m_position = CTaVector3(1.5f, -2.0f, 1024.0f);
    object.m_basis = CTaMatrix33(1.0f, 2.0f, 3.0f, 0.5f, -0.25f, 1e-5f, 123456.0f, 7.0f, -8.0f);
    object.m_mode = ETestMode::e_run;
    object.m_label = "Spawn point <A> & \"B\"";
    object.m_resource = AsResource(resource);
}

// Mirror of FillObject; change both together. The resource is left out because loading does not
// set it but hands it to the callback.
void ExpectLoaded(const CTestObject& object)
{
    // Exact comparison works for the floats written with six decimals because values such as 2.75
    // and 0.125 are exact both in binary and in that text.
    EXPECT_EQ(object.m_count, -17);
    EXPECT_EQ(object.m_speed, 2.75f);
    EXPECT_EQ(object.m_color.r, 0.25f);
    EXPECT_EQ(object.m_color.g, 0.5f);
    EXPECT_EQ(object.m_color.b, 0.75f);
    EXPECT_EQ(object.m_color.a, 0.125f);
    EXPECT_EQ(object.m_position.x, 1.5f);
    EXPECT_EQ(object.m_position.y, -2.0f);
    EXPECT_EQ(object.m_position.z, 1024.0f);
    const float basis[9] = {1.0f, 2.0f, 3.0f, 0.5f, -0.25f, 1e-5f, 123456.0f, 7.0f, -8.0f};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(object.m_basis.m[i], basis[i]) << i;
    EXPECT_EQ(object.m_mode, ETestMode::e_run);
    EXPECT_STREQ(object.m_label.GetText(), "Spawn point <A> & \"B\"");
}

TEST_F(TaReflectedValuesTest, WritesOneDataNodePerMember)
{
    CTestObject object;
    // The capital T is deliberate: the expected value further down is all lower case, since that
    // is the text the identifier gives back.
    SFakeResource resource{CTaIdentifier("Textures\\crate.tga")};
    FillObject(object, resource);
    CTaScriptTreeNode parent(CTaIdentifier("data_set"));
    const CTaArray<R>& records = object.GetReflectionInformationArray();
    TaSaveReflectedValues(&object, records, &parent);
    ASSERT_EQ(parent.GetChildCount(), records.GetCount());

    const TAID* ids = TAID::GetSingleton();
    struct SExpected
    {
        const char* name;
        const char* type;
        std::vector<std::pair<const char*, const char*>> values;
    };
    // Indexed by child below, so each published member needs a row here, in record order. Single
    // floats are written with six decimals (2.75 gives "2.750000"), while matrix numbers use the
    // short form (1e-5 gives "1e-05"). A null type marks a title.
    const SExpected expected[] = {
        {"test object", nullptr, {}},
        {"count", "int", {{"value", "-17"}}},
        {"speed", "float", {{"value", "2.750000"}}},
        {"color", "color", {{"r", "0.250000"}, {"g", "0.500000"}, {"b", "0.750000"}, {"a", "0.125000"}}},
        {"position", "vector3", {{"x", "1.500000"}, {"y", "-2.000000"}, {"z", "1024.000000"}}},
        {"basis", "matrix33", {{"value", "1  2  3  0.5  -0.25  1e-05  123456  7  -8"}}},
        {"mode", "enum", {{"value", "run"}}},
        {"label", "string_editable", {{"value", "Spawn point <A> & \"B\""}}},
        {"texture", "resource", {{"value", "textures\\crate.tga"}}},
    };
    for (int32_t i = 0; i < parent.GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* data = parent.GetChild(i);
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(data->GetIdentifier(), ids->data);
        // Stops the test here if a node has no attributes, since the next lines read attribute 0.
        ASSERT_GE(data->GetAttributeCount(), 1);
        EXPECT_EQ(data->GetAttribute(0).GetIdentifier(), ids->name);
        EXPECT_STREQ(data->GetAttribute(0).GetValue().GetText(), expected[i].name);
        if (!expected[i].type)
        {
            EXPECT_EQ(data->GetAttributeCount(), 1); // a title: its name only
            continue;
        }
        // Name and type come first, then the values: color has four, so six attributes in all.
        // Testing for the exact number also catches an extra attribute.
        ASSERT_EQ(data->GetAttributeCount(), 2 + static_cast<int>(expected[i].values.size()));
        EXPECT_EQ(data->GetAttribute(1).GetIdentifier(), ids->type);
        EXPECT_STREQ(data->GetAttribute(1).GetValue().GetText(), expected[i].type);
        for (size_t v = 0; v < expected[i].values.size(); ++v)
        {
            EXPECT_EQ(data->GetAttribute(2 + static_cast<int>(v)).GetIdentifier(),
                      CTaIdentifier(expected[i].values[v].first));
            EXPECT_STREQ(data->GetAttribute(2 + static_cast<int>(v)).GetValue().GetText(), expected[i].values[v].second);
        }
    }
    parent.Empty();
}

TEST_F(TaReflectedValuesTest, MatrixTextsHaveTwoSpacesBetweenNumbers)
{
    SExtra extra;
    extra.m44 = CTaMatrix44(1);
    CTaScriptTreeNode parent;
    TaSaveReflectedValues(&extra, ExtraRecords(), &parent);
    const TAID* ids = TAID::GetSingleton();
    // m22 was never assigned, so this text also relies on a default CTaMatrix22 being the
    // identity.
    EXPECT_STREQ(parent.GetChild(0)->GetAttributeValueAsString(ids->value).GetText(), "1  0  0  1");
    EXPECT_STREQ(parent.GetChild(1)->GetAttributeValueAsString(ids->value).GetText(),
                 "1  0  0  0  0  1  0  0  0  0  1  0  0  0  0  1");
    parent.Empty();
}

// Saves the object's members, passes the tree through the form under test,
// reads it into a fresh object (in reverse node order when asked).
class TaReflectedValuesRoundTrip : public TaReflectedValuesTest, public ::testing::WithParamInterface<std::tuple<bool, bool>>
{
};

// Runs four times, once for each pairing of text form and node order.
TEST_P(TaReflectedValuesRoundTrip, ValuesSurvive)
{
    const bool sml = std::get<0>(GetParam());
    const bool reversed = std::get<1>(GetParam());

    CTestObject source;
    SFakeResource resource{CTaIdentifier("crate")};
    FillObject(source, resource);
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier("node"));
    CTaScriptTreeNode* dataSet = new CTaScriptTreeNode(CTaIdentifier("data_set"));
    root->AddChild(dataSet);
    TaSaveReflectedValues(&source, source.GetReflectionInformationArray(), dataSet);
    if (reversed)
    {
        // Takes the nodes out from the front and adds them back from the last, so A, B, C becomes
        // C, B, A. RemoveChild only detaches a node here; the same pointer is added again
        // afterwards. Loading must then find members by name, not by position.
        std::vector<CTaScriptTreeNode*> children;
        while (dataSet->GetChildCount() > 0)
        {
            children.push_back(dataSet->GetChild(0));
            dataSet->RemoveChild(0);
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            dataSet->AddChild(*it);
    }

    // A separate tree, so what is loaded can only have come through the serialized form.
    CTaScriptTree loaded;
    if (sml)
    {
        CTaScriptTreeSerializerSML serializer;
        CTaArray<unsigned char> image;
        ASSERT_TRUE(serializer.SaveSmlToImage(tree, false, image));
        ASSERT_TRUE(serializer.LoadSmlFromMemory(loaded, image.GetData(), static_cast<unsigned int>(image.GetCount())));
    }
    else
    {
        CTaScriptTreeSerializerXML serializer;
        TTaString<char> text;
        ASSERT_TRUE(serializer.Dump(tree, text));
        ASSERT_TRUE(serializer.Parse(loaded, text));
    }
    ASSERT_NE(loaded.GetRootNode(), nullptr);
    CTaScriptTreeNode* loadedSet = loaded.GetRootNode()->FindChild(CTaIdentifier("data_set"));
    ASSERT_NE(loadedSet, nullptr);

    // Starts from default values, so whatever ExpectLoaded finds was put there by the load.
    CTestObject target;
    TaLoadReflectedValues(&target, target.GetReflectionInformationArray(), loadedSet, &RecordCall);
    ExpectLoaded(target);
    EXPECT_EQ(target.m_speedSetterCalls, 1); // written through the setter
    // The title is not read; the resource goes to the callback.
    ASSERT_EQ(m_calls.size(), 2u);
    // The other call belongs to the title, which is the first record while the texture is the
    // last. In order the texture is therefore call 1, and in reverse it is call 0.
    const SCall& resourceCall = m_calls[reversed ? 0 : 1];
    EXPECT_EQ(resourceCall.name, "texture");
    EXPECT_EQ(resourceCall.type, "resource");
    EXPECT_EQ(resourceCall.memberType, R::e_resource);
    EXPECT_EQ(CountLines("is not a valid parameter"), 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, TaReflectedValuesRoundTrip,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& info) {
                             // Builds names such as "SmlInOrder" or "XmlReversed". gtest needs
                             // them unique and limited to letters, digits and underscores.
                             return std::string(std::get<0>(info.param) ? "Sml" : "Xml") +
                                    (std::get<1>(info.param) ? "Reversed" : "InOrder");
                         });

// Loads straight from the nodes the save produced, with no serializer between, so a failure here
// points at the value code itself.
TEST_F(TaReflectedValuesTest, ExtraKindsRoundTrip)
{
    SExtra source;
    source.m22 = CTaMatrix22(1.0f, 2.0f, 3.0f, 4.0f);
    source.m44 = CTaMatrix44(1);
    // Makes the matrix asymmetric: entry 3 stays 0, so a load that swapped rows and columns would
    // fail the comparison below.
    source.m44.m[12] = 100.5f;
    source.v2 = CTaVector2(1.0f, -1.0f);
    source.v4 = CTaVector4(1.0f, 2.0f, 3.0f, 4.0f);
    source.euler = CTaEulerAngles(0.5f, 0.25f, -0.125f);
    source.flag = true;
    source.f = 3.5f;
    source.readOnly = "fixed";
    source.inner.a = 9;
    source.inner.b = -0.5f;
    // Any value other than the default 0 would do, as the target must still hold 0 after the load.
    source.untitled = 77;
    CTaScriptTreeNode parent;
    TaSaveReflectedValues(&source, ExtraRecords(), &parent);
    // The embedded structure is written as nested "data" nodes.
    ASSERT_EQ(parent.GetChild(8)->GetChildCount(), 2);

    SExtra target;
    TaLoadReflectedValues(&target, ExtraRecords(), &parent, nullptr);
    EXPECT_TRUE(target.m22 == source.m22);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(target.m44.m[i], source.m44.m[i]) << i;
    EXPECT_EQ(target.v2.y, -1.0f);
    EXPECT_EQ(target.v4.w, 4.0f);
    EXPECT_EQ(target.euler.z, -0.125f);
    EXPECT_TRUE(target.flag);
    EXPECT_EQ(target.f, 3.5f);
    EXPECT_STREQ(target.readOnly.GetText(), "fixed");
    EXPECT_EQ(target.inner.a, 9);
    EXPECT_EQ(target.inner.b, -0.5f);
    EXPECT_EQ(target.untitled, 0); // a member of type 0 is skipped silently
    // The title node carries no type or value, yet loading it must not log the warning that a
    // broken value gets.
    EXPECT_EQ(m_lines.size(), 0u);
    parent.Empty();
}

TEST_F(TaReflectedValuesTest, UnknownNameWarnsOnceAndChangesNothing)
{
    CTestObject object;
    object.m_count = 5;
    CTaScriptTreeNode parent;
    parent.AddChild(Data({{"name", "ghost"}, {"type", "int"}, {"value", "3"}}));
    parent.AddChild(new CTaScriptTreeNode(CTaIdentifier("not_data"))); // ignored
    // A callback is given on purpose: a name without a record goes to the log and not to the
    // callback, unlike a node whose type does not fit.
    TaLoadReflectedValues(&object, object.GetReflectionInformationArray(), &parent, &RecordCall);
    EXPECT_EQ(object.m_count, 5);
    EXPECT_EQ(CountLines(Warning("ghost")), 1);
    // One line in total also shows that the "not_data" node logged nothing.
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].find("WARNING"), std::string::npos) << m_lines[0];
    EXPECT_TRUE(m_calls.empty());
    parent.Empty();
}

TEST_F(TaReflectedValuesTest, ColorAlphaIsOptionalButBlueIsNot)
{
    CTestObject object;
    CTaScriptTreeNode parent;
    parent.AddChild(Data({{"name", "color"}, {"type", "color"}, {"r", "0.5"}, {"g", "0.25"}, {"b", "1"}}));
    TaLoadReflectedValues(&object, object.GetReflectionInformationArray(), &parent, nullptr);
    EXPECT_EQ(object.m_color.r, 0.5f);
    EXPECT_EQ(object.m_color.b, 1.0f);
    EXPECT_EQ(object.m_color.a, 1.0f);
    EXPECT_TRUE(m_lines.empty());
    parent.Empty();

    // Set back to 0 so that a partial write of the 0.75 below could be seen.
    object.m_color.r = 0.0f;
    // Has an alpha but no blue, so the node as a whole must be refused.
    parent.AddChild(Data({{"name", "color"}, {"type", "color"}, {"r", "0.75"}, {"g", "0.25"}, {"a", "1"}}));
    TaLoadReflectedValues(&object, object.GetReflectionInformationArray(), &parent, nullptr);
    EXPECT_EQ(object.m_color.r, 0.0f); // nothing written, not even r
    EXPECT_EQ(CountLines(Warning("color")), 1);
    parent.Empty();
}

TEST_F(TaReflectedValuesTest, UnreadableValuesWarn)
{
    CTestObject object;
    // The starting values differ from what a careless read would leave: "many" parsed as a number
    // gives 0, not 1, and a half-read position would have x at 1, not 4.
    object.m_count = 1;
    object.m_mode = ETestMode::e_walk;
    object.m_position = CTaVector3(4.0f, 5.0f, 6.0f);
    CTaScriptTreeNode parent;
    // Five ways to be unreadable: eight numbers where nine are needed, a word for an integer, an
    // unknown enum name, a vector without z, and a float with no value at all.
    parent.AddChild(Data({{"name", "basis"}, {"type", "matrix33"}, {"value", "1 2 3 4 5 6 7 8"}}));
    parent.AddChild(Data({{"name", "count"}, {"type", "int"}, {"value", "many"}}));
    parent.AddChild(Data({{"name", "mode"}, {"type", "enum"}, {"value", "fly"}}));
    parent.AddChild(Data({{"name", "position"}, {"type", "vector3"}, {"x", "1"}, {"y", "2"}}));
    parent.AddChild(Data({{"name", "speed"}, {"type", "float"}}));
    // A copy taken before the load, because a matrix filled up to the eighth number would also be
    // wrong.
    const CTaMatrix33 before = object.m_basis;
    TaLoadReflectedValues(&object, object.GetReflectionInformationArray(), &parent, nullptr);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(object.m_basis.m[i], before.m[i]);
    EXPECT_EQ(object.m_count, 1);
    EXPECT_EQ(object.m_mode, ETestMode::e_walk);
    EXPECT_EQ(object.m_position.x, 4.0f);
    // The speed node was refused before the setter, so the setter must not have run even with a
    // default value.
    EXPECT_EQ(object.m_speedSetterCalls, 0);
    for (const char* name : {"basis", "count", "mode", "position", "speed"})
        EXPECT_EQ(CountLines(Warning(name)), 1) << name;
    // Without this the next load would see the five bad nodes again.
    parent.Empty();

    // Runs of spaces and empty pieces do not count; nine numbers load.
    parent.AddChild(Data({{"name", "basis"}, {"type", "matrix33"}, {"value", "  9 8   7 6 5 4 3 2 1  "}}));
    TaLoadReflectedValues(&object, object.GetReflectionInformationArray(), &parent, nullptr);
    // First and last entries: the spaces at either end must neither shift the numbers nor add to
    // their count.
    EXPECT_EQ(object.m_basis.m[0], 9.0f);
    EXPECT_EQ(object.m_basis.m[8], 1.0f);
    parent.Empty();
}

TEST_F(TaReflectedValuesTest, TypeTextMustMatch)
{
    CTestObject object;
    CTaScriptTreeNode parent;
    // An "int" node is not converted into the float member.
    parent.AddChild(Data({{"name", "speed"}, {"type", "int"}, {"value", "3"}}));
    // The same node is loaded twice, first without and then with a callback, to show that a type
    // that does not fit is reported only through the callback.
    TaLoadReflectedValues(&object, object.GetReflectionInformationArray(), &parent, nullptr);
    EXPECT_EQ(object.m_speed, 0.0f);
    EXPECT_TRUE(m_lines.empty()); // skipped silently without a callback
    TaLoadReflectedValues(&object, object.GetReflectionInformationArray(), &parent, &RecordCall);
    EXPECT_EQ(object.m_speed, 0.0f);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].name, "speed");
    EXPECT_EQ(m_calls[0].type, "int");
    EXPECT_EQ(m_calls[0].memberType, R::e_float);
    parent.Empty();

    // Editable and read-only strings accept each other's type text.
    parent.AddChild(Data({{"name", "label"}, {"type", "string"}, {"value", "from read-only"}}));
    TaLoadReflectedValues(&object, object.GetReflectionInformationArray(), &parent, nullptr);
    EXPECT_STREQ(object.m_label.GetText(), "from read-only");
    parent.Empty();

    SExtra extra;
    // The other direction: the record is e_string and the node says "string_editable".
    parent.AddChild(Data({{"name", "read_only"}, {"type", "string_editable"}, {"value", "loaded"}}));
    TaLoadReflectedValues(&extra, ExtraRecords(), &parent, nullptr);
    EXPECT_STREQ(extra.readOnly.GetText(), "loaded");
    parent.Empty();
}

// Covers the two ways to end up without an identifier: no resource at all, and a resource but no
// function to ask.
TEST_F(TaReflectedValuesTest, NullResourceAndNoResolverWriteAnEmptyValue)
{
    CTestObject object;
    CTaScriptTreeNode parent;
    R texture;
    // Copies the record into texture, so a failed search has to end the test before the record is
    // used.
    ASSERT_TRUE(TaFindReflectionInformation("texture", object.GetReflectionInformationArray(), texture));
    CTaScriptTreeNode* data = new CTaScriptTreeNode(TAID::GetSingleton()->data);
    parent.AddChild(data);
    // Saving a single value fills a node the caller has made and added, while
    // TaSaveReflectedValues creates the nodes itself.
    TaSaveReflectedValue(&object, texture, data);
    EXPECT_STREQ(data->GetAttributeValueAsString(TAID::GetSingleton()->value).GetText(), "");

    SFakeResource resource{CTaIdentifier("crate")};
    object.m_resource = AsResource(resource);
    // The object now holds a resource, so the empty text below can only come from the missing
    // function. TearDown installs one again.
    TaSetReflectedResourceIdentifierFunction(nullptr);
    CTaScriptTreeNode* second = new CTaScriptTreeNode(TAID::GetSingleton()->data);
    parent.AddChild(second);
    TaSaveReflectedValue(&object, texture, second);
    EXPECT_STREQ(second->GetAttributeValueAsString(TAID::GetSingleton()->value).GetText(), "");
    parent.Empty();
}

// A real resource, named and nothing else.
class CNamedResource : public CTaResource
{
public:
    // The status is unloaded and the overrides below do no work, as the test reads nothing but the
    // identifier passed here.
    explicit CNamedResource(const char* name)
        : CTaResource(CTaIdentifier(name), CTaIdentifier("resource_type_texture"), e_status_unloaded)
    {
    }
    void ReleaseResource() override {}
    bool LoadResourceFromFileHandle(CTaFileHandle*) override { return false; }
    EResourceType ResourceType() const override { return e_resource_type_texture; }
    const char* ResourceDescription() const override { return "texture"; }
    void GetResourceMemoryUsage(int& ram, int& vram) const override { ram = vram = 0; }
};

TEST_F(TaReflectedValuesTest, ResourcesAreWrittenByTheirOwnIdentifierWithoutAnInstalledFunction)
{
    // SetUp installed the function for fakes, which would read a real CTaResource through the
    // wrong layout, so it has to be replaced before saving.
    TaSetReflectedResourceIdentifierFunction(&TaReflectedResourceIdentifier);
    CNamedResource resource("Textures\\Crate.tga");
    CTestObject object;
    object.m_resource = &resource;
    R texture;
    ASSERT_TRUE(TaFindReflectionInformation("texture", object.GetReflectionInformationArray(), texture));
    CTaScriptTreeNode parent;
    CTaScriptTreeNode* data = new CTaScriptTreeNode(TAID::GetSingleton()->data);
    parent.AddChild(data);
    TaSaveReflectedValue(&object, texture, data);
    EXPECT_STREQ(data->GetAttributeValueAsString(TAID::GetSingleton()->value).GetText(), "textures\\crate.tga");
    object.m_resource = nullptr;
    parent.Empty();
}
} // namespace ta_reflected_values_test
