// Data-set entries, definitions, their manager and instances.

#include "TaResourceTestSupport.h"

#include "app/TaPlugin.h"
#include "app/TaPluginManager.h"
#include "core/TaId.h"
#include "core/TaManaged.h"
#include "files/TaBigFileGenerator.h"
#include "files/TaDataSetInstance.h"
#include "files/TaDataSetResource.h"
#include "files/TaDataSetResourceManager.h"
#include "files/TaPooledObjectManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "scene/TaComponent.h"
#include "scene/TaComponentFactory.h"
#include "scene/TaComponentManager.h"

#include <gtest/gtest.h>

namespace ta_data_set_test
{

using ta_resource_test::LogCatcher;
using ta_resource_test::ResourceTest;
using ta_resource_test::TestResource;
using ta_resource_test::TestResourceManager;

// Checks data sets from definition to saved instance and back. A definition is read from a script
// tree into typed entries, an instance copies those entries, and the instance is then written to
// nodes and restored through XML and SML. The tests share one standard definition, whose child
// order fixes the indexes they use. The fixture registers a plugin, a fresh data-set manager and a
// global top pool before each test, because plugins, definitions, objects and resources are found
// through singletons. Later tests cover component ownership, a damaged file in a big file, and the
// saving and restoring of pooled objects around play mode.
typedef CTaData::EType T;

// A "data" node of a definition with text attributes given as name/value pairs.
CTaScriptTreeNode* DefinitionEntry(std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    // The node comes back as a raw pointer with no owner; callers pass it straight to AddChild.
    // Attributes are added in list order, and the values stay text, so turning "100" into a number
    // is the job of the code that reads the node.
    CTaScriptTreeNode* node = new CTaScriptTreeNode(TAID::GetSingleton()->data);
    for (const auto& attribute : attributes)
        node->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier(attribute.first), attribute.second));
    return node;
}

// The definition every instance test uses: one entry of each type 0 to 12.
void FillDefinition(CTaScriptTree& tree, const char* plugin, const char* component)
{
    // The root must carry the data_set identifier, since a root of another name gives an empty
    // definition. The order of the children below is part of the contract: tests index entries and
    // saved nodes by position, for example 4 for "motto" and 11 for "target". Insert a new entry
    // only together with those indexes and the counts of 13.
    CTaScriptTreeNode* root = tree.CreateRootNode(TAID::GetSingleton()->data_set);
    root->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->plugin, plugin));
    root->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->component, component));
    // The only entry with a range. The tests read it back as pointers to 0 and 250, separate from
    // the default of 100.
    root->AddChild(DefinitionEntry({{"name", "health"}, {"type", "int"}, {"default_value", "100"}, {"min", "0"}, {"max", "250"}}));
    root->AddChild(DefinitionEntry({{"name", "speed"}, {"type", "float"}, {"default_value", "1.5"}}));
    root->AddChild(DefinitionEntry({{"name", "boss"}, {"type", "bool"}, {"default_value", "true"}}));
    root->AddChild(DefinitionEntry({{"name", "title"}, {"type", "string"}, {"default_value", "grunt"}}));
    // Same type word as "title", but editable="true" turns it into the separate string_editable
    // type, so the two strings end up as types 3 and 4.
    root->AddChild(DefinitionEntry({{"name", "motto"}, {"type", "string"}, {"default_value", "hi"}, {"editable", "true"}}));
    root->AddChild(DefinitionEntry({{"name", "offset"}, {"type", "vector2"}, {"x", "1"}, {"y", "2"}}));
    // The stray x of 9 is deliberate: the expected value is (2, 2, 2), which shows that
    // default_value wins over single components for this type.
    root->AddChild(DefinitionEntry({{"name", "scale"}, {"type", "vector3"}, {"default_value", "2"}, {"x", "9"}}));
    root->AddChild(DefinitionEntry({{"name", "plane"}, {"type", "vector4"}, {"x", "1"}, {"y", "2"}, {"z", "3"}, {"w", "4"}}));
    root->AddChild(DefinitionEntry({{"name", "turn"}, {"type", "euler_angles"}, {"x", "0.5"}, {"y", "0"}, {"z", "-1"}}));
    root->AddChild(DefinitionEntry({{"name", "tint"}, {"type", "color"}, {"r", "1"}, {"g", "0.5"}, {"b", "0.25"}, {"a", "1"}}));
    // Choices of an enumeration are child nodes, not attributes. The default is given by name and
    // resolved to a position: "angry" is the second of calm, angry, asleep, so the index becomes
    // 1.
    CTaScriptTreeNode* mood = DefinitionEntry({{"name", "mood"}, {"type", "enum"}, {"default_value", "angry"}});
    for (const char* choice : {"calm", "angry", "asleep"})
    {
        CTaScriptTreeNode* value = new CTaScriptTreeNode(TAID::GetSingleton()->enum_value);
        value->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->name, choice));
        mood->AddChild(value);
    }
    root->AddChild(mood);
    // For an object entry the default is the name of an object, kept as text, while sub_type says
    // which kind is meant.
    root->AddChild(DefinitionEntry({{"name", "target"}, {"type", "object"}, {"sub_type", "entity3"}, {"default_value", "nobody"}}));
    root->AddChild(DefinitionEntry({{"name", "skin"}, {"type", "resource"}, {"sub_type", "resource_type_texture"}}));
    // This node and the next are there to be dropped: one is a data node with an unsupported type
    // word, the other is not a data node. That leaves 13 entries out of 15 children.
    root->AddChild(DefinitionEntry({{"name", "ignored"}, {"type", "matrix"}}));
    root->AddChild(new CTaScriptTreeNode(CTaIdentifier("comment")));
}

TEST(TaDataSetDefinition, EntriesFromADataSetNode)
{
    // The tree must stay alive until the second ReadDefinition call further down, which reads the
    // same root again.
    CTaScriptTree tree;
    FillDefinition(tree, "enemy_plugin", "enemy_component");
    CTaDataSetResource definition(CTaIdentifier("enemy"));
    definition.ReadDefinition(tree.GetRootNode());

    EXPECT_EQ(definition.GetAssociatedPluginIdentifier(), CTaIdentifier("enemy_plugin"));
    EXPECT_EQ(definition.GetAssociatedComponentIdentifier(), CTaIdentifier("enemy_component"));
    const CTaArray<CTaData>& entries = definition.GetEntries();
    ASSERT_EQ(entries.GetCount(), 13); // the unknown type and the other child are skipped
    // Listed in the order in which FillDefinition adds its children, so position i here matches
    // entry i there.
    const int expectedTypes[] = {T::e_type_int,     T::e_type_float,   T::e_type_bool,         T::e_type_string,
                                 T::e_type_string_editable, T::e_type_vector2, T::e_type_vector3, T::e_type_vector4,
                                 T::e_type_euler_angles, T::e_type_color, T::e_type_enum, T::e_type_object,
                                 T::e_type_resource};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(static_cast<int32_t>(entries[i].GetType()), expectedTypes[i]) << i;

    EXPECT_EQ(entries[0].GetIdentifier(), CTaIdentifier("health"));
    EXPECT_EQ(entries[0].GetValueInt(), 100);
    // The range is held by pointer and may be null for other types, so it is asserted before it is
    // dereferenced.
    ASSERT_NE(entries[0].GetMinimum(), nullptr);
    EXPECT_EQ(*entries[0].GetMinimum(), 0);
    EXPECT_EQ(*entries[0].GetMaximum(), 250);
    EXPECT_FLOAT_EQ(entries[1].GetValueFloat(), 1.5f);
    EXPECT_TRUE(entries[2].GetValueBool());
    EXPECT_STREQ(entries[3].GetValueString().GetText(), "grunt");
    EXPECT_EQ(entries[5].GetValueVector2().y, 2.0f);
    // vector3 takes one default for x, y and z, whatever else the node holds.
    EXPECT_EQ(entries[6].GetValueVector3(), CTaVector3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(entries[7].GetValueVector4().w, 4.0f);
    EXPECT_EQ(entries[8].GetValueEulerAngles().z, -1.0f);
    EXPECT_EQ(entries[9].GetValueColor().b, 0.25f);
    ASSERT_EQ(entries[10].GetEnumNames().GetCount(), 3);
    // Index 1 is "angry", found by comparing the default text with the three choice names.
    EXPECT_EQ(entries[10].GetEnumIndex(), 1);
    EXPECT_EQ(entries[11].GetSubType(), CTaIdentifier("entity3"));
    EXPECT_STREQ(entries[11].GetObjectName().GetText(), "nobody");
    EXPECT_EQ(entries[12].GetSubType(), CTaIdentifier("resource_type_texture"));

    // A copy of an int entry shares its range.
    const CTaData copy(entries[0]);
    // Compares addresses, not values: the copy must point at the same range rather than hold an
    // equal one.
    EXPECT_EQ(copy.GetMinimum(), entries[0].GetMinimum());

    // Reading again replaces the entries instead of adding a second set.
    definition.ReadDefinition(tree.GetRootNode());
    EXPECT_EQ(definition.GetEntries().GetCount(), 13);
    // A root of another name leaves the definition empty.
    CTaScriptTreeNode other(CTaIdentifier("not_a_data_set"));
    // A reset as well as a rejection: the 13 entries from the previous read have to be gone, not
    // merely left unchanged.
    definition.ReadDefinition(&other);
    EXPECT_EQ(definition.GetEntries().GetCount(), 0);
}

TEST(TaDataSetDefinition, EdgeCasesOfSingleEntries)
{
    // One row of the table: the attributes of a single data node and what reading it must give. A
    // type of -1 means that no entry may be made; enumIndex is compared only for enum rows.
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> attributes;
        int type;
        int enumIndex;
    };
    // The three "editable" rows show that only the exact lower-case text "true" counts, not "1" or
    // "True". The two enum rows show that an unknown default and a missing one both fall back to
    // index 0.
    const Case cases[] = {
        {{{"name", "s"}, {"type", "string"}, {"editable", "1"}}, T::e_type_string, 0},
        {{{"name", "s"}, {"type", "string"}, {"editable", "True"}}, T::e_type_string, 0},
        {{{"name", "s"}, {"type", "string"}, {"editable", "true"}}, T::e_type_string_editable, 0},
        {{{"name", "e"}, {"type", "enum"}, {"default_value", "none_of_them"}}, T::e_type_enum, 0},
        {{{"name", "e"}, {"type", "enum"}}, T::e_type_enum, 0},
        {{{"name", "i"}, {"type", "int"}}, T::e_type_int, 0},
        {{{"name", "i"}, {"type", "Int"}}, -1, 0}, // type words are exact
    };
    for (const Case& c : cases)
    {
        CTaScriptTree tree;
        CTaScriptTreeNode* root = tree.CreateRootNode(TAID::GetSingleton()->data_set);
        CTaScriptTreeNode* entry = new CTaScriptTreeNode(TAID::GetSingleton()->data);
        for (const auto& attribute : c.attributes)
            entry->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier(attribute.first), attribute.second));
        // Each row gets the two choices, whatever its type. For string and int rows they must have
        // no effect, so the expected entry count stays at 1.
        for (const char* choice : {"one", "two"})
        {
            CTaScriptTreeNode* value = new CTaScriptTreeNode(TAID::GetSingleton()->enum_value);
            value->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->name, choice));
            entry->AddChild(value);
        }
        root->AddChild(entry);
        CTaDataSetResource definition(CTaIdentifier("edge"));
        definition.ReadDefinition(root);
        // A rejected row leaves no entry, so the loop has to move on before element 0 is read.
        if (c.type < 0)
        {
            EXPECT_EQ(definition.GetEntries().GetCount(), 0);
            continue;
        }
        ASSERT_EQ(definition.GetEntries().GetCount(), 1);
        const CTaData& data = definition.GetEntries()[0];
        EXPECT_EQ(static_cast<int32_t>(data.GetType()), c.type);
        if (c.type == T::e_type_enum)
        {
            EXPECT_EQ(data.GetEnumIndex(), c.enumIndex);
        }
        if (c.type == T::e_type_int)
        {
            // No min and max: the range 0 to 0.
            ASSERT_NE(data.GetMinimum(), nullptr);
            EXPECT_EQ(*data.GetMinimum(), 0);
            EXPECT_EQ(*data.GetMaximum(), 0);
        }
    }
}

TEST(TaDataSetData, TypeTableAndCopies)
{
    // Types run from 0 to 13. Value 14 is therefore the first one without a name, and a name that
    // is not in the table maps to -1.
    EXPECT_EQ(T::GetMaps().GetCount(), 14);
    EXPECT_STREQ(T::DebugString(8), "type_euler_angles");
    EXPECT_EQ(T::GetAsValue("type_array_resource"), 13);
    EXPECT_EQ(T::GetAsValue("type_Int"), -1);
    EXPECT_EQ(T::DebugString(14), nullptr);
    // Address comparison: an instance must hand out the one shared table, not a copy of it.
    EXPECT_EQ(&T(3).GetInstanceMaps(), &T::GetMaps());

    // Every member a constructor does not set is zero or empty.
    const CTaData vector(CTaIdentifier("v"), CTaVector2(1.0f, 2.0f));
    // A vector2 entry has no use for the vector4, colour or range members, yet they must read as
    // zero or null instead of leftover memory.
    EXPECT_EQ(vector.GetValueVector4().x, 0.0f);
    EXPECT_EQ(vector.GetValueColor().a, 0.0f);
    EXPECT_EQ(vector.GetMinimum(), nullptr);

    // Assignment copies the members of the source's type and of later types.
    CTaArray<CTaResource*> list;
    // A null element is enough, as only the length of the list is checked after the copy.
    list.Add(nullptr);
    const CTaData resources(CTaIdentifier("list"), list);
    // Built as an int holding 7 so that the assignment below has an old value it could overwrite.
    // Afterwards the type is 13 and the list has one element, while the 7 remains.
    CTaData target(CTaIdentifier("t"), 7);
    target = resources;
    EXPECT_EQ(static_cast<int32_t>(target.GetType()), T::e_type_array_resource);
    EXPECT_EQ(target.GetResourceList().GetCount(), 1);
    EXPECT_EQ(target.GetValueInt(), 7); // not a member of type 13: kept
    // Contrast with the assignment above: target still holds 7, but copy construction does not
    // carry over a member that the type 13 entry does not use.
    const CTaData whole(target);
    EXPECT_EQ(whole.GetValueInt(), 0); // a new copy starts from zero
}

// A component that counts its initialisations.
class TestComponent : public CTaComponent
{
public:
    void Initialize() override { ++initialized; }
    void ReceiveMessage(const CTaComponentMessage&) override {}
    void Activate() override {}
    void PostActivate() override {}
    void DeActivate() override {}
    void Update(float) override {}
    int initialized = 0;
};

class TestFactory : public CTaComponentFactory
{
public:
    // Counts each request, even one it answers with null, so "made" reveals unwanted repeat calls.
    // Only "enemy_component" gives an object, which is what allows the component test to cast the
    // result to TestComponent. The factory keeps no pointer; whoever asked owns the component.
    CTaComponent* CreateComponent(const CTaIdentifier& type) override
    {
        lastType = type;
        ++made;
        return type == CTaIdentifier("enemy_component") ? new TestComponent : nullptr;
    }
    CTaIdentifier lastType;
    int made = 0;
};

// An object kind for the "object" entries.
class TestObjectManager : public CTaPooledObjectManager
{
public:
    // This identifier names the manager itself; the kind of object it manages is the separate
    // m_type below.
    TestObjectManager() : CTaPooledObjectManager(CTaIdentifier("data_set_test_object_manager")) {}
    void OnPreInitialize() override {}
    void OnPostInitialize() override {}
    void OnPreRelease() override {}
    void OnPostRelease() override {}
    const CTaIdentifier& GetManagedTypeIdentifier() const override { return m_type; }
    // Only creates the object and does not put it in a pool. A caller must follow with AddObject,
    // or a lookup by name has nothing to find.
    CTaManaged* CreateObject(const CTaIdentifier& identifier, CTaScriptTreeNode*) override
    {
        return new CTaManaged(identifier);
    }

private:
    CTaIdentifier m_type{"data_set_test_object"};
};

class TaDataSetInstanceTest : public ResourceTest
{
protected:
    // The base set-up runs first. The data-set manager is deleted so that GetInstance later makes
    // an empty one and definitions from an earlier test cannot affect the counts. The plugin is
    // registered before any instance is generated or read, since both are expected to end up
    // linked to m_plugin. The old top pool is saved because that setting lives in a singleton and
    // outlasts the test.
    void SetUp() override
    {
        ResourceTest::SetUp();
        CTaDataSetResourceManager::DeleteInstance();
        CTaResourceManagerManager::GetInstance()->Initialize();
        m_plugin = new CTaPlugin(CTaIdentifier("enemy_plugin"), &m_factory);
        CTaPluginManager::GetInstance()->RegisterPlugin(m_plugin);
        m_previousTopPool = CTaPooledObjectManagerManager::GetInstance()->GetTopPoolIdentifier();
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(TAID::GetSingleton()->global);
    }
    // Undoes SetUp, with the base class last. The plugin is unregistered before it is deleted, as
    // its identifier is needed for that call and the plugin manager must not keep a dangling
    // pointer. Locals of a test body are already destroyed here, so instances release their
    // components while the plugin and its factory still exist.
    void TearDown() override
    {
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(m_previousTopPool);
        CTaPluginManager::GetInstance()->UnregisterPlugin(m_plugin->GetIdentifier());
        delete m_plugin;
        CTaDataSetResourceManager::DeleteInstance();
        ResourceTest::TearDown();
    }

    // Registers the standard definition as "enemy", loaded.
    CTaDataSetResource* RegisterDefinition()
    {
        // The tree is local and disappears on return, so the definition must keep its own copy of
        // everything it reads from it.
        CTaScriptTree tree;
        FillDefinition(tree, "enemy_plugin", "enemy_component");
        CTaDataSetResourceManager* manager = CTaDataSetResourceManager::GetInstance();
        manager->SetIdentifier(TAID::GetSingleton()->resource_type_data_set);
        CTaResourceManagerManager::GetInstance()->AddManager(manager);
        // Passed to the manager by AddObject below. Tests use the returned pointer but do not
        // delete it.
        CTaDataSetResource* definition = new CTaDataSetResource(CTaIdentifier("enemy"));
        definition->ReadDefinition(tree.GetRootNode());
        definition->SetStatus(CTaResource::e_status_loaded);
        manager->AddObject(definition, TTaString<char>("enemy.dataset"));
        return definition;
    }

    // A value member, so it outlives m_plugin, which holds its address and is deleted in TearDown.
    TestFactory m_factory;
    CTaPlugin* m_plugin = nullptr;
    CTaIdentifier m_previousTopPool;
};

TEST_F(TaDataSetInstanceTest, RoundTripThroughXmlAndSml)
{
    CTaDataSetResource* definition = RegisterDefinition();
    // The object and the texture have to be registered before anything is read back: the saved
    // nodes refer to both by name, and reading turns those names into pointers again.
    TestObjectManager objects;
    objects.Initialize();
    CTaManaged* hero = objects.CreateObject(CTaIdentifier("hero"), nullptr);
    objects.AddObject(TAID::GetSingleton()->global, hero);
    WriteText("tex/brick.tst", "brick");
    // The resource is found as "brick", the file name without its extension.
    TestResourceManager textures;
    textures.InitializeFromFolder(Folder("tex"), "tst", CTaIdentifier("data_set_test_textures"));

    CTaDataSetInstance instance(CTaIdentifier("enemy"));
    // Must come before the FindData calls: it creates the 13 entries and links the plugin. Without
    // it FindData would have no entry to return, and the results are dereferenced unchecked.
    instance.Generate(definition);
    EXPECT_EQ(instance.GetAssociatedPlugin(), m_plugin);
    instance.SetDataSetInstanceName("enemy_001");
    instance.SetAssociatedDataSetInPrefabResource(CTaIdentifier("prefab_enemy"));
    // The values set here all differ from the defaults, so a reader that merely regenerated the
    // entries would fail. Note that -42 lies below the minimum of 0 and is still expected back
    // unchanged: the range does not clamp the value.
    instance.FindData(CTaIdentifier("health"))->SetValueInt(-42);
    instance.FindData(CTaIdentifier("speed"))->SetValueFloat(0.125f);
    instance.FindData(CTaIdentifier("boss"))->SetValueBool(false);
    instance.FindData(CTaIdentifier("title"))->SetValueString("captain of the guard");
    // Holds the characters that XML must escape, so the text survives only if writing and parsing
    // agree on the escapes.
    instance.FindData(CTaIdentifier("motto"))->SetValueString("never <give> up & \"smile\"");
    instance.FindData(CTaIdentifier("offset"))->SetValueVector2(CTaVector2(-3.5f, 4.25f));
    instance.FindData(CTaIdentifier("scale"))->SetValueVector3(CTaVector3(1.0f, 2.0f, 3.0f));
    instance.FindData(CTaIdentifier("plane"))->SetValueVector4(CTaVector4(0.1f, 0.2f, 0.3f, 0.4f));
    instance.FindData(CTaIdentifier("turn"))->SetValueEulerAngles(CTaEulerAngles(0.25f, -0.5f, 3.0f));
    instance.FindData(CTaIdentifier("tint"))->SetValueColor(CTaRGBA<float>(0.5f, 0.75f, 1.0f, 0.5f));
    // Moves from the default "angry" to "asleep". The choice is saved by name, so reading has to
    // find index 2 again from the text.
    instance.FindData(CTaIdentifier("mood"))->SetEnumIndex(2);
    instance.FindData(CTaIdentifier("target"))->SetObject(hero);
    instance.FindData(CTaIdentifier("skin"))->SetResource(textures.FindExist(CTaIdentifier("brick")));

    CTaScriptTree saved;
    // SerializeTo adds a data_set child to the node it is given, so the level node is the parent,
    // not the data set itself.
    CTaScriptTreeNode* level = saved.CreateRootNode(CTaIdentifier("level"));
    instance.SerializeTo(level);
    ASSERT_EQ(level->GetChildCount(), 1);
    const CTaScriptTreeNode* node = level->GetChild(0);
    EXPECT_EQ(node->GetIdentifier(), TAID::GetSingleton()->data_set);
    EXPECT_EQ(node->GetChildCount(), 13);
    // Attributes of an object entry, in order.
    const CTaScriptTreeNode* target = node->GetChild(11);
    // Position matters here: type first, then sub_type, and the object's name as the last of four.
    ASSERT_EQ(target->GetAttributeCount(), 4);
    EXPECT_STREQ(target->GetAttribute(0).GetValue().GetText(), "object");
    EXPECT_EQ(target->GetAttribute(1).GetIdentifier(), TAID::GetSingleton()->sub_type);
    EXPECT_STREQ(target->GetAttribute(3).GetValue().GetText(), "hero");
    // Saved type words differ from those in a definition. "string" with editable="true" is saved
    // as "string_editable", and "euler_angles" as "euler", so the two readers cannot share one
    // word list.
    EXPECT_STREQ(node->GetChild(4)->GetAttributeValueAsString(TAID::GetSingleton()->type).GetText(), "string_editable");
    EXPECT_STREQ(node->GetChild(8)->GetAttributeValueAsString(TAID::GetSingleton()->type).GetText(), "euler");
    // Floats are saved with six decimals. 0.125 survives that exactly, which is why it can later
    // be compared for equality.
    EXPECT_STREQ(node->GetChild(1)->GetAttributeValueAsString(TAID::GetSingleton()->value).GetText(), "0.125000");

    // Through XML text and through an SML image, then back into new instances.
    CTaScriptTreeSerializerXML xml;
    TTaString<char> text;
    ASSERT_TRUE(xml.Dump(saved, text));
    CTaScriptTree fromXml;
    ASSERT_TRUE(xml.Parse(fromXml, text));
    CTaScriptTreeSerializerSML sml;
    CTaArray<unsigned char> image;
    ASSERT_TRUE(sml.SaveSmlToImage(saved, false, image));
    CTaScriptTree fromSml;
    ASSERT_TRUE(sml.LoadSmlFromMemory(fromSml, image.GetData(), static_cast<unsigned int>(image.GetCount())));

    // Both copies go through identical checks, so a difference between the two formats shows up as
    // a failure in one pass only.
    for (CTaScriptTree* tree : {&fromXml, &fromSml})
    {
        ASSERT_EQ(tree->GetRootNode()->GetChildCount(), 1);
        // Starts without a name or entries. SerializeFrom takes the name "enemy" from the node,
        // finds the registered definition, generates the 13 entries from it and then overlays the
        // saved values.
        CTaDataSetInstance loaded;
        EXPECT_TRUE(loaded.SerializeFrom(tree->GetRootNode()->GetChild(0)));
        EXPECT_EQ(loaded.GetIdentifier(), CTaIdentifier("enemy"));
        EXPECT_STREQ(loaded.GetDataSetInstanceName().GetText(), "enemy_001");
        EXPECT_EQ(loaded.GetAssociatedDataSetInPrefabResource(), CTaIdentifier("prefab_enemy"));
        EXPECT_EQ(loaded.GetAssociatedPlugin(), m_plugin);
        ASSERT_EQ(loaded.GetDatas().GetCount(), 13);
        EXPECT_EQ(loaded.FindData(CTaIdentifier("health"))->GetValueInt(), -42);
        EXPECT_EQ(loaded.FindData(CTaIdentifier("speed"))->GetValueFloat(), 0.125f);
        EXPECT_FALSE(loaded.FindData(CTaIdentifier("boss"))->GetValueBool());
        EXPECT_STREQ(loaded.FindData(CTaIdentifier("title"))->GetValueString().GetText(), "captain of the guard");
        EXPECT_STREQ(loaded.FindData(CTaIdentifier("motto"))->GetValueString().GetText(), "never <give> up & \"smile\"");
        EXPECT_EQ(loaded.FindData(CTaIdentifier("offset"))->GetValueVector2(), CTaVector2(-3.5f, 4.25f));
        EXPECT_EQ(loaded.FindData(CTaIdentifier("scale"))->GetValueVector3(), CTaVector3(1.0f, 2.0f, 3.0f));
        // 0.1 and 0.4 have no exact binary form and pass through decimal text, so they get a
        // tolerance, unlike values such as 0.25 or -3.5.
        const CTaVector4 plane = loaded.FindData(CTaIdentifier("plane"))->GetValueVector4();
        EXPECT_NEAR(plane.x, 0.1f, 1e-6f); // six decimals
        EXPECT_NEAR(plane.w, 0.4f, 1e-6f);
        const CTaEulerAngles turn = loaded.FindData(CTaIdentifier("turn"))->GetValueEulerAngles();
        EXPECT_EQ(turn.x, 0.25f);
        EXPECT_EQ(turn.y, -0.5f);
        EXPECT_EQ(turn.z, 3.0f);
        EXPECT_EQ(loaded.FindData(CTaIdentifier("tint"))->GetValueColor().g, 0.75f);
        EXPECT_EQ(loaded.FindData(CTaIdentifier("mood"))->GetEnumIndex(), 2);
        // The same pointer as before saving, not an equal object: the name "hero" was looked up
        // among the pooled objects.
        EXPECT_EQ(loaded.FindData(CTaIdentifier("target"))->GetObject(), hero);
        EXPECT_STREQ(loaded.FindData(CTaIdentifier("target"))->GetObjectName().GetText(), "hero");
        EXPECT_EQ(loaded.FindData(CTaIdentifier("skin"))->GetResource(), textures.FindExist(CTaIdentifier("brick")));
        // No component, no object until their owners set them.
        EXPECT_EQ(loaded.GetAssociatedComponent(), nullptr);
        EXPECT_EQ(loaded.GetAssociatedObject(), nullptr);
    }
    // Comes after the loop because reading looks the hero up in this manager and the checks
    // compare against its pointer.
    objects.Release();
}

TEST_F(TaDataSetInstanceTest, ReadingSkipsWhatDoesNotMatch)
{
    // Makes "enemy" resolvable, so that "ghost" below fails for being unknown and not because
    // there are no definitions.
    RegisterDefinition();
    const TAID* id = TAID::GetSingleton();

    // A definition that is not registered: names only, no entries.
    CTaScriptTreeNode unknown(id->data_set);
    unknown.AddAttribute(CTaScriptTreeAttribute(id->name, "ghost"));
    unknown.AddAttribute(CTaScriptTreeAttribute(id->instance_name, "ghost_001"));
    unknown.AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("associateddatasetinprefabresource"), "ghost_prefab"));
    CTaDataSetInstance ghost;
    // A missing definition is not an error: reading still reports true and keeps the names, but
    // without a definition there are no entries to fill.
    EXPECT_TRUE(ghost.SerializeFrom(&unknown));
    EXPECT_EQ(ghost.GetIdentifier(), CTaIdentifier("ghost"));
    EXPECT_STREQ(ghost.GetDataSetInstanceName().GetText(), "ghost_001");
    EXPECT_EQ(ghost.GetAssociatedDataSetInPrefabResource(), CTaIdentifier("ghost_prefab"));
    EXPECT_EQ(ghost.GetDatas().GetCount(), 0);

    // Type mismatches, unknown entries and unknown enumeration names change nothing.
    CTaScriptTreeNode node(id->data_set);
    node.AddAttribute(CTaScriptTreeAttribute(id->name, "enemy"));
    // The type word has to match the entry. "health" is an int in the definition, so this float is
    // ignored and the default of 100 stays.
    node.AddChild(DefinitionEntry({{"type", "float"}, {"name", "health"}, {"value", "3.5"}}));
    node.AddChild(DefinitionEntry({{"type", "int"}, {"name", "no_such_entry"}, {"value", "3"}}));
    // Neither this name nor the empty one in the next node is among the choices, so "mood" stays
    // at its default index 1 and does not fall back to 0.
    node.AddChild(DefinitionEntry({{"type", "enum"}, {"name", "mood"}, {"value", "furious"}}));
    node.AddChild(DefinitionEntry({{"type", "enum"}, {"name", "mood"}, {"value", ""}}));
    node.AddChild(DefinitionEntry({{"type", "vector2"}, {"name", "offset"}, {"x", "7"}}));        // y absent: kept
    node.AddChild(DefinitionEntry({{"type", "object"}, {"name", "target"}, {"value", "nobody_here"}}));
    node.AddChild(DefinitionEntry({{"type", "resource"}, {"name", "skin"}}));
    CTaDataSetInstance instance;
    EXPECT_TRUE(instance.SerializeFrom(&node));
    ASSERT_EQ(instance.GetDatas().GetCount(), 13);
    EXPECT_EQ(instance.FindData(CTaIdentifier("health"))->GetValueInt(), 100);
    EXPECT_EQ(instance.FindData(CTaIdentifier("mood"))->GetEnumIndex(), 1);
    // Components are read one by one: x comes from the node, y keeps the 2 of the definition.
    EXPECT_EQ(instance.FindData(CTaIdentifier("offset"))->GetValueVector2(), CTaVector2(7.0f, 2.0f));
    // An object that cannot be found leaves its name and a null pointer.
    EXPECT_STREQ(instance.FindData(CTaIdentifier("target"))->GetObjectName().GetText(), "nobody_here");
    EXPECT_EQ(instance.FindData(CTaIdentifier("target"))->GetObject(), nullptr);
    EXPECT_EQ(instance.FindData(CTaIdentifier("skin"))->GetResource(), nullptr);

    // An instance that has entries keeps them on a second read.
    instance.FindData(CTaIdentifier("health"))->SetValueInt(5);
    CTaScriptTreeNode again(id->data_set);
    again.AddAttribute(CTaScriptTreeAttribute(id->name, "enemy"));
    instance.SerializeFrom(&again);
    EXPECT_EQ(instance.FindData(CTaIdentifier("health"))->GetValueInt(), 5);
    node.Empty(); // a node deletes its children only through Empty
}

TEST_F(TaDataSetInstanceTest, EnumerationWithoutChoicesAndResourceLists)
{
    // No definition is involved here: entries are added by hand to reach states that reading a
    // definition does not give, such as an enumeration without choices.
    CTaDataSetInstance instance(CTaIdentifier("loose"));
    instance.GetDatas().Add(CTaData(CTaIdentifier("empty_enum"), CTaArray<TTaString<char>>(), 0));
    CTaArray<TTaString<char>> two;
    two.Add("a");
    two.Add("b");
    // Index 5 with only two choices. Writing must check the index against the count before it
    // fetches a name; the same check covers index 0 of the empty list above.
    instance.GetDatas().Add(CTaData(CTaIdentifier("wild_enum"), two, 5));
    instance.GetDatas().Add(CTaData(CTaIdentifier("list"), CTaArray<CTaResource*>()));

    CTaScriptTreeNode parent(CTaIdentifier("object"));
    instance.SerializeTo(&parent);
    const CTaScriptTreeNode* node = parent.GetChild(0);
    ASSERT_EQ(node->GetChildCount(), 3);
    // An index outside the choices is written as the empty text.
    EXPECT_STREQ(node->GetChild(0)->GetAttributeValueAsString(TAID::GetSingleton()->value).GetText(), "");
    // The attribute itself has to exist, so the empty text is a value that was written and not one
    // left out.
    EXPECT_NE(node->GetChild(0)->FindAttribute(TAID::GetSingleton()->value), nullptr);
    EXPECT_STREQ(node->GetChild(1)->GetAttributeValueAsString(TAID::GetSingleton()->value).GetText(), "");
    // A resource list is a "data" node without attributes.
    EXPECT_EQ(node->GetChild(2)->GetAttributeCount(), 0);
    // The prefab attribute is written only when set.
    EXPECT_EQ(node->FindAttribute(CTaIdentifier("associateddatasetinprefabresource")), nullptr);
    parent.Empty();
}

TEST_F(TaDataSetInstanceTest, ComponentIsGeneratedOnceAndOwned)
{
    CTaDataSetResource* definition = RegisterDefinition();
    CTaComponentManager* components = CTaComponentManager::GetInstance();
    // The component manager is a singleton that may already hold components, so later counts are
    // compared with this start value, not with 0.
    const int32_t before = components->GetComponentCount();

    CTaDataSetInstance instance(CTaIdentifier("enemy"));
    instance.SetDataSetInstanceName("enemy_007");
    // No plugin yet: nothing.
    instance.GenerateComponent(CTaIdentifier("hero"));
    EXPECT_EQ(instance.GetAssociatedComponent(), nullptr);

    instance.Generate(definition);
    // Called twice on purpose. With the earlier call that makes three, yet the factory must have
    // been asked only once, since an existing component is kept.
    instance.GenerateComponent(CTaIdentifier("hero"));
    instance.GenerateComponent(CTaIdentifier("hero"));
    EXPECT_EQ(m_factory.made, 1);
    EXPECT_EQ(m_factory.lastType, CTaIdentifier("enemy_component"));
    TestComponent* component = static_cast<TestComponent*>(instance.GetAssociatedComponent());
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->initialized, 1);
    // The component is told both of its owners: the object through the argument "hero", and the
    // data set through the instance name "enemy_007", not the definition name "enemy".
    EXPECT_EQ(component->GetIdObjectIdentifier(), CTaIdentifier("hero"));
    EXPECT_EQ(component->GetIdDataSetInstanceIdentifier(), CTaIdentifier("enemy_007"));
    EXPECT_EQ(components->GetComponentCount(), before + 1);

    // A copy has no component and no object.
    instance.SetAssociatedObject(reinterpret_cast<CTaObject*>(&instance));
    // Entries and names are copied, the component is not. Were it shared, both instances would
    // release the same component.
    CTaDataSetInstance copy(instance);
    EXPECT_EQ(copy.GetAssociatedComponent(), nullptr);
    EXPECT_EQ(copy.GetAssociatedObject(), nullptr);
    EXPECT_EQ(copy.GetDatas().GetCount(), 13);
    EXPECT_STREQ(copy.GetDataSetInstanceName().GetText(), "enemy_007");

    // Release unregisters and deletes it; a new one can be generated.
    instance.Release();
    EXPECT_EQ(instance.GetAssociatedComponent(), nullptr);
    EXPECT_EQ(components->GetComponentCount(), before);
    instance.GenerateComponent(CTaIdentifier("hero"));
    EXPECT_NE(instance.GetAssociatedComponent(), nullptr);
    EXPECT_EQ(m_factory.made, 2);
    // The destructor releases it (the sanitizer build checks the delete).
}

TEST_F(TaDataSetInstanceTest, DamagedDefinitionLoadsNothing)
{
    // One sound definition file and one damaged file in a big file.
    CTaScriptTree tree;
    FillDefinition(tree, "enemy_plugin", "enemy_component");
    WriteText("src/broken.dataset", "this is not SML");
    CTaScriptTreeSerializerSML sml;
    ASSERT_TRUE(sml.Save(tree, TaPath("src/enemy.dataset"), false));
    CTaBigFileGenerator generator;
    // The file is keyed by the CRC64 of its identifier, the same value a lookup by CTaIdentifier
    // carries. The order of the AddFile calls gives the indexes used below: 0 is "enemy", 1 is
    // "broken".
    ASSERT_TRUE(generator.AddFile(TaPath("src/enemy.dataset"), "enemy", CTaIdentifier("enemy").GetCrc64()));
    ASSERT_TRUE(generator.AddFile(TaPath("src/broken.dataset"), "broken", CTaIdentifier("broken").GetCrc64()));
    ASSERT_TRUE(generator.Save(TaPath("BF-dataset.bf"), false, false));

    // Has to exist before Initialize, because the messages checked below are logged while the
    // files load.
    LogCatcher log;
    CTaDataSetResourceManager* manager = CTaDataSetResourceManager::GetInstance();
    // One damaged file does not fail the whole load: the call reports true, and the failure shows
    // only in the status of that one resource.
    EXPECT_TRUE(manager->Initialize(TaPath("BF-dataset.bf")));
    ASSERT_EQ(manager->GetDataSetResourceCount(), 2);
    const CTaDataSetResource* enemy = manager->GetDataSetResource(0);
    EXPECT_EQ(enemy->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_EQ(enemy->GetEntries().GetCount(), 13);
    // The damaged definition still takes its place in the list, with failed status and no entries,
    // so callers must look at the status and not just at whether the resource exists.
    const CTaDataSetResource* broken = manager->GetDataSetResource(1);
    EXPECT_EQ(broken->GetStatus(), CTaResource::e_status_failed);
    EXPECT_EQ(broken->GetEntries().GetCount(), 0);
    EXPECT_EQ(log.Matching("[+] dataset 'enemy' (pool: ) (RAM: 0 VRAM 0)").size(), 1u);
    EXPECT_EQ(log.Matching("[+] dataset 'broken' (pool: )").size(), 1u);
    EXPECT_EQ(log.Matching("FAILED to load dataset resource : \"broken\"").size(), 1u);
    CTaArray<CTaIdentifier> names = manager->GetDataSetResourceNameArray();
    ASSERT_EQ(names.GetCount(), 2);
    EXPECT_EQ(names[1], CTaIdentifier("broken"));
    EXPECT_EQ(manager->FindDataSetResource(CTaIdentifier("enemy")), enemy);
}

// An object that counts the saves and restores of its values.
class CountingObject : public CTaManaged
{
public:
    explicit CountingObject(const CTaIdentifier& identifier) : CTaManaged(identifier) {}
    void SaveVariables() override { ++saved; }
    void ResetVariables() override { ++reset; }
    int saved = 0;
    int reset = 0;
};

TEST_F(TaDataSetInstanceTest, PlayModeSavesAndRestoresPooledObjects)
{
    TestObjectManager objects;
    objects.Initialize();
    // Created directly, because CreateObject of this manager returns a plain CTaManaged that
    // counts nothing. Adding it to the pool is what makes the plugin manager reach it.
    CountingObject* hero = new CountingObject(CTaIdentifier("hero"));
    objects.AddObject(TAID::GetSingleton()->global, hero);
    CTaPluginManager* plugins = CTaPluginManager::GetInstance();
    const CTaIdentifier level("level_01");
    // The play state lives in a singleton, so the counts below hold only if it starts out stopped.
    // The test also leaves it stopped.
    EXPECT_FALSE(plugins->IsPlaying());

    // Stopping while stopped does nothing; play from the stopped state saves
    // once; play while playing saves nothing more.
    plugins->SetStopPlugins(level);
    EXPECT_EQ(hero->reset, 0);
    plugins->SetPlayPlugins(level);
    EXPECT_TRUE(plugins->IsPlaying());
    // A second save during play would replace the values from before play with changed ones, and
    // stop could no longer bring them back. The count therefore stays at 1.
    plugins->SetPlayPlugins(level);
    EXPECT_EQ(hero->saved, 1);

    // Stop restores once.
    plugins->SetStopPlugins(level);
    plugins->SetStopPlugins(level);
    EXPECT_FALSE(plugins->IsPlaying());
    EXPECT_EQ(hero->reset, 1);

    // The save and restore on their own leave the play state alone.
    plugins->SaveVariablesValues();
    plugins->ReinitializeVariablesValues();
    EXPECT_EQ(hero->saved, 2);
    EXPECT_EQ(hero->reset, 2);
    EXPECT_FALSE(plugins->IsPlaying());
    objects.Release();
}

} // namespace ta_data_set_test
