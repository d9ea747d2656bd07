// Prefab instances, prefab resources and the "prefab" node: prefabs of
// dummies, rulers, cameras and points are written with Save (XML, the
// project's source folder), compiled to the binary form into the resource
// folder, loaded by the resource itself and placed as instances.
#include "files/TaDataSetData.h"
#include "files/TaDataSetInstance.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaObjectsTestSupport.h"
#include "objects/TaPrefab.h"
#include "objects/TaPrefabManager.h"
#include "objects/TaPrefabResource.h"
#include "particles/TaParticleSystemInstanceManager.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"
#include "TaTemplates/TaScriptTreeConverter.h"

#include <functional>
#include <string>

using namespace ta_objects_test;
using ta_test_support::EngineSpelling;
namespace fs = std::filesystem;

namespace
{
class TaPrefabTest : public ObjectsTest
{
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        m_root = ta_test_support::UniqueTestFolder("ta_prefab_");
        fs::remove_all(m_root);
        fs::create_directories(m_root / "Generic" / "Resources" / "Prefab");
        fs::create_directories(m_root / "Compiled" / "Resources" / "Prefab");
        fs::create_directories(m_root / "Generic" / "Levels");
        m_previousGeneric = Settings()->GetGenericResourcePath();
        m_previousResource = Settings()->GetResourcePath();
        Settings()->SetGenericResourcePath(Spell(m_root / "Generic"));
        Settings()->SetResourcePath(Spell(m_root / "Compiled"));
        CTaPrefabResourceManager::DeleteInstance();
        Prefabs()->Initialize();
    }
    void TearDown() override
    {
        ClearGlobal();
        Prefabs()->Release();
        Resources()->Release();
        CTaPrefabResourceManager::DeleteInstance();
        CTaLevelManager::GetInstance()->GetLevelArray().SetCount(0);
        Settings()->SetGenericResourcePath(m_previousGeneric);
        Settings()->SetResourcePath(m_previousResource);
        std::error_code ec;
        fs::remove_all(m_root, ec);
        ObjectsTest::TearDown();
    }

    static TTaString<char> Spell(const fs::path& folder)
    {
        return TTaString<char>((EngineSpelling(folder.string()) + "\\").c_str());
    }
    static CTaGlobalSettings* Settings() { return CTaGlobalSettings::GetInstance(); }
    static CTaPrefabManager* Prefabs() { return CTaPrefabManager::GetInstance(); }
    static CTaPrefabResourceManager* Resources() { return CTaPrefabResourceManager::GetInstance(); }

    // Every object of the pool "global" goes, as a level release does.
    static void ClearGlobal()
    {
        CTaLayerManager::GetInstance()->Clear(Global());
        for (CTaPooledObjectManager* manager : AllKindManagers())
            manager->Clear(Global());
        Prefabs()->Clear(Global());
    }

    fs::path SourceFile(const std::string& name) const { return m_root / "Generic" / "Resources" / "Prefab" / (name + ".prefab"); }
    fs::path CompiledFile(const std::string& name) const
    {
        return m_root / "Compiled" / "Resources" / "Prefab" / (name + ".prefab");
    }

    // The asset compiler's step: the XML source compiled to the binary
    // script tree by the script-tree converter, as the build pipeline does.
    void Compile(const std::string& name) const
    {
        const std::string source = SourceFile(name).string();
        const std::string compiled = CompiledFile(name).string();
        const char* const arguments[] = {source.c_str(), compiled.c_str(), "LE"};
        ::testing::internal::CaptureStdout();
        const int32_t code = CTaScriptTreeConverter::Run(3, arguments);
        const std::string output = ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(code, CTaScriptTreeConverter::e_exit_success) << output;
    }

    // A prefab edited as the editor does: its objects built in "global" by
    // fill, saved, compiled, the pool emptied, then the resource made anew
    // (it loads itself) and listed.
    CTaPrefabResource* MakePrefab(const std::string& name, const std::function<void()>& fill)
    {
        ClearGlobal();
        fill();
        CTaPrefabResource source{CTaIdentifier(name.c_str())};
        EXPECT_TRUE(source.Save());
        Compile(name);
        ClearGlobal();
        CTaPrefabResource* resource = new CTaPrefabResource(CTaIdentifier(name.c_str()));
        EXPECT_EQ(resource->GetStatus(), CTaResource::e_status_loaded) << name;
        Resources()->AddPrefabResource(resource, TTaString<char>(CompiledFile(name).string().c_str()));
        return resource;
    }

    // Two dummy circles "left" and "right" in "layer_default".
    CTaPrefabResource* MakeCircles(const std::string& name = "circles")
    {
        return MakePrefab(name, [&] {
            Circles()->CreateDummyCircle(Global(), CTaIdentifier("left"), DefaultLayer(), true, At(-1, 0, 0), NoTurn(),
                                         Unit());
            Circles()->CreateDummyCircle(Global(), CTaIdentifier("right"), DefaultLayer(), true, At(1, 0, 0), NoTurn(),
                                         Unit());
        });
    }

    CTaPrefab* Place(const char* name, const char* resource, CTaLayer* layer, const CTaVector3& position)
    {
        CTaPrefab* instance =
            Prefabs()->CreatePrefab(Global(), CTaIdentifier(name), CTaIdentifier(resource), layer, position, NoTurn(), Unit());
        instance->AddObjectIntoEngine();
        return instance;
    }

    static std::vector<std::string> ChildNames(const CTaMovable* movable)
    {
        std::vector<std::string> names;
        for (int i = 0; i < movable->GetChildArray().GetCount(); ++i)
            names.push_back(NameOf(movable->GetChildArray()[i]));
        return names;
    }

    static CTaDataSetInstance* ObjectDataSet(const char* instanceName, const char* target)
    {
        CTaDataSetInstance* dataSet = new CTaDataSetInstance(CTaIdentifier("links"));
        dataSet->SetDataSetInstanceName(instanceName);
        CTaData entry(CTaIdentifier("target"), CTaIdentifier("all"));
        entry.SetObjectName(target);
        dataSet->GetDatas().Add(entry);
        return dataSet;
    }

    fs::path m_root;
    TTaString<char> m_previousGeneric;
    TTaString<char> m_previousResource;
};

// --- instances and names --------------------------------------------------------------

TEST_F(TaPrefabTest, ChildNamesAreUniqueAcrossInstancesAndOfAnyLength)
{
    CTaPrefabResource* circles = MakeCircles();
    ASSERT_EQ(circles->GetPrefabResourceObjectCount(), 2);

    CTaPrefab* first = Place("first", "circles", DefaultLayer(), At(0, 0, 0));
    EXPECT_EQ(ChildNames(first), (std::vector<std::string>{"dummy_circle_auto_001", "dummy_circle_auto_002"}));
    CTaPrefab* second = Place("second", "circles", DefaultLayer(), At(5, 0, 0));
    EXPECT_EQ(ChildNames(second), (std::vector<std::string>{"dummy_circle_auto_003", "dummy_circle_auto_004"}));
    // The children keep the templates' placement below their instance.
    EXPECT_FLOAT_EQ(second->GetChildArray()[0]->GetWorldPosition().x, 4.0f);
    EXPECT_EQ(second->FindChildByIdentifierResource(CTaIdentifier("right")), second->GetChildArray()[1]);

    const std::string longBase(400, 'k');
    EXPECT_EQ(first->GeneratePrefabObjectIdentifier(CTaIdentifier(longBase.c_str())).DebugString(),
              TTaString<char>((longBase + "_001").c_str()));

    Prefabs()->Clear(Global());
    EXPECT_EQ(NameOf(Prefabs()->CreatePrefabAutoName(Global(), CTaIdentifier("circles"), nullptr, At(0, 0, 0),
                                                     NoTurn(), Unit())),
              "prefab__001");
    EXPECT_EQ(NameOf(Prefabs()->CreatePrefabAutoName(Global(), CTaIdentifier("circles"), nullptr, At(0, 0, 0),
                                                     NoTurn(), Unit())),
              "prefab__002");

}

TEST_F(TaPrefabTest, RecordsAndChildLayers)
{
    MakePrefab("rig", [&] {
        Cameras()->CreateCamera(Global(), CTaIdentifier("eye"), CTaCamera::EType(0), At(0, 0, 5), At(0, 0, 0), 1.0f,
                                100.0f, 1.0f);
        Rulers()->CreateRuler(Global(), CTaIdentifier("mark"), DefaultLayer(), CTaRuler::EAxis(0), At(1, 0, 0), true);
    });
    MakePrefab("outer", [&] {
        CTaPrefab* nested = Prefabs()->CreatePrefab(Global(), CTaIdentifier("inner"), CTaIdentifier("rig"),
                                                    DefaultLayer(), At(0, 0, 0), NoTurn(), Unit());
        nested->AddObjectIntoEngine();
    });

    CTaPrefab* rig = Place("rig_a", "rig", DefaultLayer(), At(0, 0, 0));
    CTaMovable* eye = rig->FindChildByIdentifierResource(CTaIdentifier("eye"));
    CTaMovable* mark = rig->FindChildByIdentifierResource(CTaIdentifier("mark"));
    ASSERT_NE(eye, nullptr);
    ASSERT_NE(mark, nullptr);

    // Of two records with one identifier the first wins; an unrecorded child
    // maps to the empty identifier.
    rig->AddChildIntoPrefab({CTaIdentifier("eye"), mark});
    EXPECT_EQ(rig->FindChildByIdentifierResource(CTaIdentifier("eye")), eye);
    CTaDummySphere* stranger =
        Spheres()->CreateDummySphere(Global(), CTaIdentifier("stranger"), nullptr, true, At(0, 0, 0), NoTurn(), Unit());
    EXPECT_EQ(rig->GetIdentifierResourceByChild(stranger), Id()->empty_identifier);
    rig->RemoveChildFromPrefab(mark); // the first record of mark: "mark"
    EXPECT_EQ(rig->GetIdentifierResourceByChild(mark), CTaIdentifier("eye"));

    // The camera child is in no layer whatever the instance's layer; the
    // ruler follows it.
    rig->SetPrefabLayer(GuiLayer());
    EXPECT_EQ(static_cast<CTaLayerObject*>(mark)->GetLayer(), GuiLayer());
    EXPECT_FALSE(eye->IsLayerObject());

    // A nested instance passes the layer down to its own children.
    CTaPrefab* outer = Place("outer_a", "outer", DefaultLayer(), At(0, 0, 0));
    ASSERT_EQ(outer->GetChildArray().GetCount(), 1);
    CTaPrefab* inner = static_cast<CTaPrefab*>(outer->GetChildArray()[0]);
    ASSERT_EQ(inner->GetTypeIdentifier(), Id()->prefab);
    outer->SetPrefabLayer(GuiLayer());
    EXPECT_EQ(inner->GetPrefabLayer(), GuiLayer());
    CTaMovable* innerMark = inner->FindChildByIdentifierResource(CTaIdentifier("mark"));
    ASSERT_NE(innerMark, nullptr);
    EXPECT_EQ(static_cast<CTaLayerObject*>(innerMark)->GetLayer(), GuiLayer());
}

TEST_F(TaPrefabTest, CopyRebuildsChildrenFromTheResourceAndKeepsTheSourcesDataSets)
{
    MakeCircles();
    CTaPrefab* source = Place("source", "circles", DefaultLayer(), At(0, 0, 0));
    source->AddDataSet(ObjectDataSet("own", "left"));
    CTaManaged* gone = source->GetChildArray()[0];
    Circles()->DestroyObject(gone);
    source->GetChildArray()[0]->SetRelativePosition(At(9, 9, 9), true);
    ASSERT_EQ(source->GetChildArray().GetCount(), 1);

    CTaPrefab* copy = Prefabs()->CreatePrefab(*source, CTaIdentifier("copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(NameOf(copy), "copy");
    ASSERT_EQ(copy->GetChildArray().GetCount(), 2);
    EXPECT_FLOAT_EQ(copy->GetChildArray()[0]->GetRelativePosition().x, -1.0f);
    EXPECT_FLOAT_EQ(copy->GetChildArray()[1]->GetRelativePosition().x, 1.0f);
    ASSERT_EQ(copy->GetDataSetCount(), 1);
    EXPECT_EQ(copy->GetDataSet(0)->GetDataSetInstanceName(), TTaString<char>("own"));
}

TEST_F(TaPrefabTest, ReloadDataSetFieldsKeepsOrRebindsEntries)
{
    MakeCircles();
    CTaPrefab* instance = Place("one", "circles", DefaultLayer(), At(0, 0, 0));
    CTaMovable* left = instance->FindChildByIdentifierResource(CTaIdentifier("left"));
    CTaDummySphere* elsewhere =
        Spheres()->CreateDummySphere(Global(), CTaIdentifier("elsewhere"), nullptr, true, At(0, 0, 0), NoTurn(), Unit());

    struct SCase
    {
        const char* text;
        bool fromResource;
        CTaManaged* bound;
        CTaManaged* expected;
    };
    const SCase cases[] = {
        {"left", false, elsewhere, elsewhere}, // a bound entry stays
        {"left", true, elsewhere, left},       // rebound from the records
        {"nothing", true, elsewhere, nullptr}, // no child of that name: null
        {"elsewhere", false, nullptr, elsewhere}, // unbound: by name in the pool
        {"", true, elsewhere, nullptr},        // an empty text binds nothing
    };
    for (const SCase& c : cases)
    {
        CTaDataSetInstance* dataSet = ObjectDataSet("probe", c.text);
        dataSet->GetDatas()[0].SetObject(c.bound);
        CTaPrefabManager::ReloadDataSetFields(dataSet, instance, c.fromResource);
        EXPECT_EQ(dataSet->GetDatas()[0].GetObject(), c.expected) << c.text << " " << c.fromResource;
        delete dataSet;
    }
}

TEST_F(TaPrefabTest, DuplicateMirrorsTheCurrentChildrenAndRebindsObjectEntries)
{
    MakeCircles();
    CTaPrefab* source = Place("door", "circles", DefaultLayer(), At(0, 0, 0));
    CTaMovable* right = source->FindChildByIdentifierResource(CTaIdentifier("right"));
    CTaManaged* left = source->FindChildByIdentifierResource(CTaIdentifier("left"));
    Circles()->DestroyObject(left);
    CTaDataSetInstance* links = ObjectDataSet("own", NameOf(right).c_str());
    links->GetDatas()[0].SetObject(right);
    source->AddDataSet(links);

    CTaPrefab* twin = static_cast<CTaPrefab*>(source->Duplicate());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(NameOf(twin), "door_001");
    EXPECT_EQ(Prefabs()->FindObject(Global(), CTaIdentifier("door_001")), twin);
    ASSERT_EQ(twin->GetChildArray().GetCount(), 1);
    CTaMovable* twinRight = twin->FindChildByIdentifierResource(CTaIdentifier("right"));
    ASSERT_NE(twinRight, nullptr);
    EXPECT_NE(twinRight, right);
    ASSERT_EQ(twin->GetDataSetCount(), 1);
    EXPECT_EQ(twin->GetDataSet(0)->GetDatas()[0].GetObject(), twinRight);
}

// --- the prefab file --------------------------------------------------------------------------

TEST_F(TaPrefabTest, SavingAnEmptyPoolWritesEmptyListsOnly)
{
    CTaPrefabResource resource{CTaIdentifier("empty")};
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(Id()->prefab);
    resource.BuildTree(root);
    EXPECT_EQ(root->GetAttributeValueAsString(Id()->engine_save_ver), TTaString<char>("1.3.2"));
    const CTaScriptTreeNode* preload = root->FindChild(Id()->preload);
    ASSERT_NE(preload, nullptr);
    ASSERT_EQ(preload->GetChildCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(preload->GetChild(i)->GetChildCount(), 0);
    EXPECT_EQ(preload->GetChild(6)->GetIdentifier(), Id()->prefab_list);
    ASSERT_NE(root->FindChild(Id()->object_list), nullptr);
    EXPECT_EQ(root->FindChild(Id()->object_list)->GetChildCount(), 0);
    EXPECT_EQ(root->FindChild(Id()->plugins), nullptr);
    EXPECT_EQ(root->FindChild(Id()->data_set_list), nullptr);
    EXPECT_TRUE(resource.Save());
    EXPECT_TRUE(fs::exists(SourceFile("empty")));
}

TEST_F(TaPrefabTest, PrefabListNamesTheInstancesResourcesInOrder)
{
    MakeCircles("door");
    MakeCircles("crate");
    Place("d", "door", DefaultLayer(), At(0, 0, 0));
    Place("c", "crate", DefaultLayer(), At(0, 0, 0));
    CTaPrefabResource resource{CTaIdentifier("both")};
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(Id()->prefab);
    resource.BuildTree(root);
    const CTaScriptTreeNode* list = root->FindChild(Id()->preload)->FindChild(Id()->prefab_list);
    ASSERT_EQ(list->GetChildCount(), 2);
    EXPECT_EQ(list->GetChild(0)->GetAttributeValueAsString(Id()->name), TTaString<char>("crate"));
    EXPECT_EQ(list->GetChild(1)->GetAttributeValueAsString(Id()->name), TTaString<char>("door"));
}

TEST_F(TaPrefabTest, WrongVersionsAndRootsAreRefusedAndNotCountedAsLoaded)
{
    struct SCase
    {
        const char* xml;
        const char* message;
    };
    const SCase cases[] = {
        {"<prefab engine_save_ver=\"1.3.3\"/>", "Can not load prefab (version '1.3.3' is too old)"},
        {"<prefab/>", "Can not load prefab (version '0.0.0' is too old)"},
        {"<level engine_save_ver=\"1.3.2\"/>", "Can not load prefab (root node identifier is not 'prefab')"},
    };
    for (const SCase& c : cases)
    {
        ta_test_support::WriteFileText(SourceFile("bad"), c.xml);
        Compile("bad");
        ta_test_support::LogCatcher log;
        CTaPrefabResource resource{CTaIdentifier("bad")};
        EXPECT_EQ(log.Matching(c.message).size(), 1u) << c.xml;
        // The content check's result reaches the resource layer.
        EXPECT_NE(resource.GetStatus(), CTaResource::e_status_loaded) << c.xml;
        CTaFileHandle* handle = nullptr;
        ASSERT_EQ(CTaFileSystemUnCached::Open(handle, TTaString<char>(CompiledFile("bad").string().c_str()),
                                              e_file_system_open_mode_read_binary, false),
                  0);
        EXPECT_FALSE(resource.LoadResourceFromFileHandle(handle)) << c.xml;
        CTaFileSystemUnCached::Close(handle);
    }
}

TEST_F(TaPrefabTest, ASecondLoadAddsNothingAndListsKeepNameOrder)
{
    CTaPrefabResource* circles = MakePrefab("circles", [&] {
        Circles()->CreateDummyCircle(Global(), CTaIdentifier("left"), DefaultLayer(), true, At(-1, 0, 0), NoTurn(),
                                     Unit());
    });
    // Plugins and data sets written by hand into the source, then compiled.
    ta_test_support::WriteFileText(
        SourceFile("circles"),
        ta_test_support::ReadFileText(SourceFile("circles"))
            .replace(ta_test_support::ReadFileText(SourceFile("circles")).rfind("</prefab>"), 9,
                     "<plugins><plugin name=\"doors\"/></plugins><data_set_list>"
                     "<data_set name=\"rules\" instance_name=\"main\"/>"
                     "<data_set name=\"other\" instance_name=\"main\"/></data_set_list></prefab>"));
    Compile("circles");
    Resources()->ReloadPrefabResource(circles, TTaString<char>(CompiledFile("circles").string().c_str()));
    ASSERT_EQ(circles->GetPrefabResourceObjectCount(), 1);
    ASSERT_EQ(circles->GetDataSetCount(), 1);
    EXPECT_EQ(circles->GetDataSet(0)->GetIdentifier(), CTaIdentifier("rules"));
    EXPECT_EQ(circles->GetPlugins().GetCount(), 1);

    // Through the editor's reader of the source: templates stay as they were.
    CTaMovable* before = circles->GetPrefabResourceObject(0);
    ASSERT_EQ(Resources()->FindPrefabResourceByName("circles"), circles);
    EXPECT_EQ(circles->GetPrefabResourceObjectCount(), 1);
    EXPECT_EQ(circles->GetPrefabResourceObject(0), before);
    EXPECT_EQ(circles->GetDataSetCount(), 1);
    EXPECT_EQ(circles->GetPlugins().GetCount(), 1);

    EXPECT_EQ(Resources()->GetPrefabResourceByName("Circles"), nullptr);
    EXPECT_EQ(Resources()->GetPrefabResourceByName("circles"), circles);

    // Name order; equal names after the first.
    Resources()->AddPrefabResource(new CTaPrefabResource(CTaIdentifier("a")), "a.prefab");
    Resources()->AddPrefabResource(new CTaPrefabResource(CTaIdentifier("c")), "c.prefab");
    CTaPrefabResource* b1 = new CTaPrefabResource(CTaIdentifier("b"));
    CTaPrefabResource* b2 = new CTaPrefabResource(CTaIdentifier("b"));
    Resources()->AddPrefabResource(b1, "b1.prefab");
    Resources()->AddPrefabResource(b2, "b2.prefab");
    std::vector<std::string> order;
    for (int i = 0; i < Resources()->GetPrefabResourceCount(); ++i)
        order.push_back(Resources()->GetPrefabResource(i)->GetIdentifier().DebugString().GetText());
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "b", "c", "circles"}));
    EXPECT_EQ(Resources()->GetPrefabResource(1), b1);
    EXPECT_EQ(Resources()->GetPrefabResource(2), b2);
}

TEST_F(TaPrefabTest, APrefabThatNestsItselfIsLoggedAndItsNestedInstanceIsEmpty)
{
    // loop_a holds an instance of loop_b, which holds an instance of loop_a.
    ta_test_support::WriteFileText(
        SourceFile("loop_a"),
        "<prefab engine_save_ver=\"1.3.2\"><object_list><dummy_circle name=\"ring\"/>"
        "<prefab name=\"to_b\" prefab_resource_identifier=\"loop_b\"/></object_list></prefab>");
    ta_test_support::WriteFileText(
        SourceFile("loop_b"),
        "<prefab engine_save_ver=\"1.3.2\"><object_list><ruler name=\"bar\"/>"
        "<prefab name=\"to_a\" prefab_resource_identifier=\"loop_a\"/></object_list></prefab>");
    Compile("loop_a");
    Compile("loop_b");
    ASSERT_TRUE(Resources()->Initialize(Spell(m_root / "Compiled"), ""));
    ta_test_support::LogCatcher log;
    CTaPrefab* placed = Place("loop", "loop_a", DefaultLayer(), At(0, 0, 0));
    // loop_a's template instance of loop_b holds ruler and an empty loop_a.
    ASSERT_EQ(placed->GetChildArray().GetCount(), 2);
    CTaPrefab* toB = static_cast<CTaPrefab*>(placed->GetChildArray()[1]);
    ASSERT_EQ(toB->GetChildArray().GetCount(), 2);
    CTaPrefab* toA = static_cast<CTaPrefab*>(toB->GetChildArray()[1]);
    EXPECT_EQ(toA->GetPrefabResourceIdentifier(), CTaIdentifier("loop_a"));
    EXPECT_EQ(toA->GetChildArray().GetCount(), 0);
    EXPECT_FALSE(log.Matching("Prefab 'loop_a' contains itself").empty());
}

// --- overloaded values ---------------------------------------------------------------------------

TEST_F(TaPrefabTest, OverloadedValuesOfAFreshOrMovedInstance)
{
    MakeCircles();
    CTaPrefab* instance = Place("placed", "circles", DefaultLayer(), At(3, 0, 0));
    {
        CNode node(Id()->prefab);
        ASSERT_TRUE(instance->SerializeTo(&node));
        ASSERT_EQ(node.GetChildCount(), 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(AttributeNames(*node.GetChild(i)),
                      (std::vector<std::string>{"name", "prefab_child_resource_identifier"}));
        EXPECT_EQ(node.GetChild(0)->GetAttributeValueAsString(Id()->prefab_child_resource_identifier),
                  TTaString<char>("left"));
        EXPECT_EQ(node.GetAttributeValueAsString(Id()->prefab_resource_identifier), TTaString<char>("circles"));
        EXPECT_EQ(node.GetAttributeValueAsString(Id()->layer), TTaString<char>("layer_default"));
    }
    // A move along one axis keeps that one position value.
    instance->GetChildArray()[0]->SetRelativePosition(At(-1.5f, 0, 0), true);
    CNode moved(Id()->prefab);
    ASSERT_TRUE(instance->SerializeTo(&moved));
    EXPECT_EQ(AttributeNames(*moved.GetChild(0)),
              (std::vector<std::string>{"name", "position_x", "prefab_child_resource_identifier"}));
    EXPECT_EQ(AttributeNames(*moved.GetChild(1)),
              (std::vector<std::string>{"name", "prefab_child_resource_identifier"}));
}

TEST_F(TaPrefabTest, OverloadedValueRulesOnNodes)
{
    MakeCircles();
    CTaPrefab* instance = Place("placed", "circles", DefaultLayer(), At(0, 0, 0));
    const std::string left = NameOf(instance->FindChildByIdentifierResource(CTaIdentifier("left")));

    // The comparison tree: template "left" with one data set of two values;
    // the resource's own data set "main".
    auto comparison = [] {
        CTaScriptTreeNode* root = NewNode("prefab", {});
        CTaScriptTreeNode* objects = NewNode("object_list", {});
        root->AddChild(objects);
        CTaScriptTreeNode* model = NewNode("dummy_circle", {{"name", "left"}, {"radius", "1.0"}, {"colour", "red"}});
        objects->AddChild(model);
        CTaScriptTreeNode* list = NewNode("data_set_list", {});
        model->AddChild(list);
        CTaScriptTreeNode* set = NewNode("data_set", {{"name", "rules"}, {"instance_name", "guard"}});
        list->AddChild(set);
        set->AddChild(NewNode("data", {{"type", "int"}, {"name", "hp"}, {"value", "5"}}));
        set->AddChild(NewNode("data", {{"type", "int"}, {"name", "mp"}, {"value", "7"}}));
        CTaScriptTreeNode* own = NewNode("data_set_list", {});
        root->AddChild(own);
        CTaScriptTreeNode* main = NewNode("data_set", {{"name", "rules"}, {"instance_name", "main"}});
        own->AddChild(main);
        main->AddChild(NewNode("data", {{"type", "int"}, {"name", "hp"}, {"value", "5"}}));
        return root;
    };

    struct SCase
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> attributes; // of the child node (name added)
        const char* hp;            // the child's data value "hp" (null: no data set)
        bool childAssociated;      // the child's data set carries the association
        const char* ownHp;         // the instance's own data value "hp"
        bool ownAssociated;
        std::vector<std::string> expectedAttributes;
        bool childListStays;
        int ownSets;               // data sets left in the instance's own list
    };
    const SCase cases[] = {
        {"equal values go", {{"radius", "1.0"}, {"colour", "red"}}, "5", false, "5", true, {"name", "prefab_child_resource_identifier"}, false, 0},
        {"one byte differs", {{"radius", "1.00"}, {"colour", "red"}}, "5", false, "6", true, {"name", "radius", "prefab_child_resource_identifier"}, false, 1},
        {"one attribute more keeps all", {{"radius", "1.0"}, {"colour", "red"}, {"extra", "x"}}, "5", false, "5", true, {"name", "radius", "colour", "extra", "prefab_child_resource_identifier"}, true, 0},
        {"one attribute fewer keeps all", {{"radius", "1.0"}}, "5", false, "5", true, {"name", "radius", "prefab_child_resource_identifier"}, true, 0},
        {"a changed value keeps its data set", {{"radius", "1.0"}, {"colour", "red"}}, "6", false, "5", true, {"name", "prefab_child_resource_identifier"}, true, 0},
        {"associated child data set is not compared", {{"radius", "1.0"}, {"colour", "red"}}, "5", true, "5", true, {"name", "prefab_child_resource_identifier"}, true, 0},
        {"own data set without association is not compared", {{"radius", "1.0"}, {"colour", "red"}}, "5", false, "5", false, {"name", "prefab_child_resource_identifier"}, false, 1},
    };
    for (const SCase& c : cases)
    {
        CTaScriptTreeNode* root = comparison();
        CNode node(Id()->prefab);
        CTaScriptTreeNode* own = NewNode("data_set_list", {});
        node.AddChild(own);
        std::vector<std::pair<const char*, const char*>> ownSet = {{"name", "rules"}, {"instance_name", "main"}};
        if (c.ownAssociated)
            ownSet.push_back({"associateddatasetinprefabresource", "main"});
        CTaScriptTreeNode* mainSet = NewNode("data_set", ownSet);
        own->AddChild(mainSet);
        mainSet->AddChild(NewNode("data", {{"type", "int"}, {"name", "hp"}, {"value", c.ownHp}}));

        std::vector<std::pair<const char*, const char*>> attributes = {{"name", left.c_str()}};
        attributes.insert(attributes.end(), c.attributes.begin(), c.attributes.end());
        attributes.push_back({"prefab_child_resource_identifier", "left"});
        CTaScriptTreeNode* child = NewNode("dummy_circle", attributes);
        node.AddChild(child);
        if (c.hp)
        {
            CTaScriptTreeNode* list = NewNode("data_set_list", {});
            child->AddChild(list);
            std::vector<std::pair<const char*, const char*>> set = {{"name", "rules"}, {"instance_name", "guard"}};
            if (c.childAssociated)
                set.push_back({"associateddatasetinprefabresource", "guard"});
            CTaScriptTreeNode* guard = NewNode("data_set", set);
            list->AddChild(guard);
            guard->AddChild(NewNode("data", {{"type", "int"}, {"name", "hp"}, {"value", c.hp}}));
            guard->AddChild(NewNode("data", {{"type", "int"}, {"name", "mp"}, {"value", "7"}}));
        }

        instance->RemoveUnOverloadedValues(&node, root);
        EXPECT_EQ(AttributeNames(*child), c.expectedAttributes) << c.what;
        EXPECT_EQ(child->FindChild(Id()->data_set_list) != nullptr, c.childListStays) << c.what;
        if (const CTaScriptTreeNode* list = child->FindChild(Id()->data_set_list))
        {
            // Only the values that differ are left in a kept data set.
            if (!c.childAssociated && std::string(c.hp) != "5")
            {
                ASSERT_EQ(list->GetChild(0)->GetChildCount(), 1) << c.what;
                EXPECT_EQ(list->GetChild(0)->GetChild(0)->GetAttributeValueAsString(Id()->name), TTaString<char>("hp"));
            }
        }
        // The instance's own list stays, even empty.
        ASSERT_NE(node.FindChild(Id()->data_set_list), nullptr) << c.what;
        EXPECT_EQ(node.FindChild(Id()->data_set_list)->GetChildCount(), c.ownSets) << c.what;
        root->Empty();
        delete root;
    }
}

// --- levels -----------------------------------------------------------------------------------------

TEST_F(TaPrefabTest, ALevelOfNestedInstancesSavesLoadsAndSavesTheSame)
{
    MakePrefab("lamp", [&] {
        Spheres()->CreateDummySphere(Global(), CTaIdentifier("bulb"), DefaultLayer(), true, At(0, 2, 0), NoTurn(), Unit());
        Rulers()->CreateRuler(Global(), CTaIdentifier("pole"), DefaultLayer(), CTaRuler::EAxis(1), At(0, 0, 0), true);
    });
    MakePrefab("room", [&] {
        Circles()->CreateDummyCircle(Global(), CTaIdentifier("rug"), DefaultLayer(), true, At(0, 0, 0), NoTurn(), Unit());
        Cameras()->CreateCamera(Global(), CTaIdentifier("view"), CTaCamera::EType(0), At(0, 0, 5), At(0, 0, 0), 1.0f,
                                100.0f, 1.0f);
        Prefabs()
            ->CreatePrefab(Global(), CTaIdentifier("corner_lamp"), CTaIdentifier("lamp"), DefaultLayer(), At(4, 0, 0),
                           NoTurn(), Unit())
            ->AddObjectIntoEngine();
    });
    ASSERT_EQ(Resources()->GetPrefabResourceByName("room")->GetPrefabResourceObjectCount(), 3);

    CTaPrefab* room = Place("hall", "room", DefaultLayer(), At(10, 0, 0));
    Place("street_lamp", "lamp", GuiLayer(), At(-3, 0, 0));
    // One overloaded value in the nested instance, one child removed.
    CTaPrefab* nested = static_cast<CTaPrefab*>(room->FindChildByIdentifierResource(CTaIdentifier("corner_lamp")));
    ASSERT_NE(nested, nullptr);
    nested->FindChildByIdentifierResource(CTaIdentifier("bulb"))->SetRelativePosition(At(0, 3, 0), true);
    CTaManaged* rug = room->FindChildByIdentifierResource(CTaIdentifier("rug"));
    room->RemoveChildFromPrefab(static_cast<CTaMovable*>(rug));
    Circles()->DestroyObject(rug);

    CTaLevel level{CTaIdentifier("house")};
    ASSERT_TRUE(level.Save());
    const std::string first = ta_test_support::ReadFileText(m_root / "Generic" / "Levels" / "house" / "house.level");
    EXPECT_NE(first.find("<prefab_resource name=\"lamp\""), std::string::npos);
    EXPECT_NE(first.find("<prefab_resource name=\"room\""), std::string::npos);
    EXPECT_NE(first.find("position_y=\"3.000000\""), std::string::npos);
    // The nested instance's children compare with the lamp's own file.
    EXPECT_NE(first.find("<ruler name=\"ruler_auto_001\" prefab_child_resource_identifier=\"pole\"/>"),
              std::string::npos);

    ClearGlobal();
    CTaLevelManager::GetInstance()->AddLevel(&level);
    ASSERT_EQ(CTaLevelManager::GetInstance()->FindLevelByName("house"), &level);
    CTaPrefab* hall = static_cast<CTaPrefab*>(Prefabs()->FindObject(Global(), CTaIdentifier("hall")));
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->FindChildByIdentifierResource(CTaIdentifier("rug")), nullptr);
    CTaPrefab* lamp = static_cast<CTaPrefab*>(hall->FindChildByIdentifierResource(CTaIdentifier("corner_lamp")));
    ASSERT_NE(lamp, nullptr);
    EXPECT_FLOAT_EQ(lamp->FindChildByIdentifierResource(CTaIdentifier("bulb"))->GetRelativePosition().y, 3.0f);
    EXPECT_FLOAT_EQ(hall->GetRelativePosition().x, 10.0f);

    ASSERT_TRUE(level.Save());
    EXPECT_EQ(ta_test_support::ReadFileText(m_root / "Generic" / "Levels" / "house" / "house.level"), first);
    CTaLevelManager::GetInstance()->GetLevelArray().SetCount(0);
    level.ReleaseManager();
}

TEST_F(TaPrefabTest, CreatePrefabFromANodeOfAnotherNameGivesNothing)
{
    MakeCircles();
    CNode node("dummy_circle", {{"name", "x"}});
    EXPECT_EQ(Prefabs()->CreatePrefab(Global(), &node), nullptr);
    CNode unknown("prefab", {{"name", "lost"}, {"prefab_resource_identifier", "nowhere"}});
    CTaPrefab* lost = Prefabs()->CreatePrefab(Global(), &unknown);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->GetPrefabResourceIdentifier(), Id()->empty_identifier);
    EXPECT_EQ(lost->GetChildArray().GetCount(), 0);

    // A node that mentions one of the two templates (the other was added to
    // the prefab after the level was saved) gives one child; a child node
    // that names no record is skipped.
    CNode partial("prefab", {{"name", "partial"}, {"prefab_resource_identifier", "circles"}, {"position_x", "2"}});
    partial.AddChild(NewNode("dummy_circle", {{"name", "kept_left"}, {"position_y", "7"},
                                              {"prefab_child_resource_identifier", "left"}}));
    partial.AddChild(NewNode("dummy_circle", {{"name", "stray"}, {"prefab_child_resource_identifier", "gone"}}));
    CTaPrefab* instance = Prefabs()->CreatePrefab(Global(), &partial);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(Prefabs()->FindObject(Global(), CTaIdentifier("partial")), instance);
    EXPECT_EQ(ChildNames(instance), (std::vector<std::string>{"kept_left"}));
    EXPECT_EQ(instance->FindChildByIdentifierResource(CTaIdentifier("right")), nullptr);
    const CTaMovable* left = instance->FindChildByIdentifierResource(CTaIdentifier("left"));
    ASSERT_NE(left, nullptr);
    EXPECT_FLOAT_EQ(left->GetRelativePosition().x, -1.0f); // the template's
    EXPECT_FLOAT_EQ(left->GetRelativePosition().y, 7.0f);  // the node's
    EXPECT_FLOAT_EQ(instance->GetRelativePosition().x, 2.0f);
    EXPECT_EQ(Circles()->FindObject(Global(), CTaIdentifier("kept_left")), left);
}

} // namespace

namespace
{
TEST_F(TaPrefabTest, TheCompiledFileLoadsTheSameTemplatesAsItsXmlSource)
{
    CTaPrefabResource* compiled = MakePrefab("mixed", [&] {
        Circles()->CreateDummyCircle(Global(), CTaIdentifier("ring"), DefaultLayer(), true, At(1, 2, 3), NoTurn(), Unit());
        Rulers()->CreateRuler(Global(), CTaIdentifier("edge"), GuiLayer(), CTaRuler::EAxis(1), At(4, 0, 0), false);
        Cameras()->CreateCamera(Global(), CTaIdentifier("eye"), CTaCamera::EType(0), At(0, 0, 5), At(0, 0, 0), 1.0f,
                                100.0f, 1.0f);
        Boxes3()->CreateDummyAABB3(Global(), CTaIdentifier("crate"), DefaultLayer(), true, At(0, 0, 0), NoTurn(),
                                   Unit(), Box3());
    });
    CTaScriptTree source;
    CTaScriptTreeSerializerXML xml;
    ASSERT_TRUE(xml.Load(source, TTaString<char>(SourceFile("mixed").string().c_str())));
    CTaPrefabResource fromXml{CTaIdentifier("unlisted")};
    ASSERT_TRUE(fromXml.LoadFromStream(source.GetRootNode()));

    ASSERT_EQ(compiled->GetPrefabResourceObjectCount(), 4);
    ASSERT_EQ(fromXml.GetPrefabResourceObjectCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        CNode a(compiled->GetPrefabResourceObject(i)->GetTypeIdentifier());
        CNode b(fromXml.GetPrefabResourceObject(i)->GetTypeIdentifier());
        compiled->GetPrefabResourceObject(i)->SerializeTo(&a);
        fromXml.GetPrefabResourceObject(i)->SerializeTo(&b);
        EXPECT_TRUE(a == b) << NameOf(compiled->GetPrefabResourceObject(i));
    }
    EXPECT_EQ(NameOf(compiled->GetPrefabResourceObject(0)), "edge"); // kinds in the writing order
}

TEST_F(TaPrefabTest, PendingObjectsJoinTheInstanceAboveThem)
{
    MakeCircles();
    CTaPrefab* instance = Place("placed", "circles", DefaultLayer(), At(0, 0, 0));
    CTaMovable* left = instance->FindChildByIdentifierResource(CTaIdentifier("left"));
    CTaDummySphere* extra =
        Spheres()->CreateDummySphere(Global(), CTaIdentifier("extra"), nullptr, true, At(0, 0, 0), NoTurn(), Unit());
    CTaDummySphere* loose =
        Spheres()->CreateDummySphere(Global(), CTaIdentifier("loose"), nullptr, true, At(0, 0, 0), NoTurn(), Unit());
    CTaDummySphere* holder =
        Spheres()->CreateDummySphere(Global(), CTaIdentifier("holder"), nullptr, true, At(0, 0, 0), NoTurn(), Unit());
    extra->SetParent(left, true);
    loose->SetParent(holder, true);
    CTaLevelManager* levels = CTaLevelManager::GetInstance();
    levels->ClearPendingObjects();
    levels->AddPendingObject(extra);
    levels->AddPendingObject(loose);
    levels->CreateTempObjectPrefabResource();
    levels->ClearPendingObjects();

    EXPECT_TRUE(left->HasChild(extra, false));
    EXPECT_EQ(instance->FindChildByIdentifierResource(CTaIdentifier("extra")), extra);
    EXPECT_EQ(NameOf(extra), "dummy_sphere_auto_001");
    EXPECT_EQ(Spheres()->FindObject(Global(), CTaIdentifier("dummy_sphere_auto_001")), extra);
    // Without an instance above it an object only joins its parent.
    EXPECT_TRUE(holder->HasChild(loose, false));
    EXPECT_EQ(NameOf(loose), "loose");
}
} // namespace

namespace
{
// The sample project's level "Garden" holds two instances of its prefab
// "lantern" (a post and a flame). TA_WRITE_SAMPLE_PREFAB=<the sample's
// Generic folder> writes both files again: the prefab by its Save, the level
// by loading the former Garden, placing the lanterns and saving.
TEST_F(TaPrefabTest, SampleLevelWithTwoLanternsResavesByteForByte)
{
    const fs::path sample = fs::path(TA_TEST_DATA_DIR) / ".." / ".." / "examples" / "SampleGame" / "Generic";
    const fs::path generic = m_root / "Generic";
    fs::create_directories(generic / "Levels" / "Garden");
    fs::copy_file(sample / "Levels" / "Garden" / "Garden.level", generic / "Levels" / "Garden" / "Garden.level",
                  fs::copy_options::overwrite_existing);
    // The level's torch is read and written back by the particle systems'
    // kind (its system is not found here).
    CTaParticleSystemInstanceManager* particles = CTaParticleSystemInstanceManager::GetInstance();
    particles->Initialize();
    const char* target = std::getenv("TA_WRITE_SAMPLE_PREFAB");
    if (target)
    {
        MakePrefab("lantern", [&] {
            Rulers()->CreateRuler(Global(), CTaIdentifier("post"), DefaultLayer(), CTaRuler::EAxis(1), At(0, 0, 0), true);
            Spheres()->CreateDummySphere(Global(), CTaIdentifier("flame"), DefaultLayer(), true, At(0, 3, 0), NoTurn(),
                                         CTaVector3(0.5f, 0.5f, 0.5f));
        });
        fs::copy_file(SourceFile("lantern"), fs::path(target) / "Resources" / "Prefab" / "lantern.prefab",
                      fs::copy_options::overwrite_existing);
    }
    else
    {
        fs::copy_file(sample / "Resources" / "Prefab" / "lantern.prefab", SourceFile("lantern"),
                      fs::copy_options::overwrite_existing);
        Compile("lantern");
        CTaPrefabResource* lantern = new CTaPrefabResource(CTaIdentifier("lantern"));
        ASSERT_EQ(lantern->GetPrefabResourceObjectCount(), 2);
        Resources()->AddPrefabResource(lantern, TTaString<char>(CompiledFile("lantern").string().c_str()));
    }

    CTaLevelManager* levels = CTaLevelManager::GetInstance();
    ASSERT_TRUE(levels->Initialize("", ""));
    CTaLevel* garden = levels->FindLevelByName("garden");
    ASSERT_NE(garden, nullptr);
    if (target)
    {
        Place("lantern_gate", "lantern", DefaultLayer(), At(-6, 0, 2));
        Place("lantern_pond", "lantern", DefaultLayer(), At(6, 0, 2))->SetRelativeRotation(CTaEulerAngles(0, 0, 0.5f), true);
        fs::remove_all(generic / "Levels" / "Garden");
        ASSERT_TRUE(garden->Save());
        fs::copy_file(generic / "Levels" / "garden" / "garden.level",
                      fs::path(target) / "Levels" / "Garden" / "Garden.level", fs::copy_options::overwrite_existing);
    }
    else
    {
        for (const char* name : {"lantern_gate", "lantern_pond"})
        {
            const CTaPrefab* placed = static_cast<CTaPrefab*>(Prefabs()->FindObject(Global(), CTaIdentifier(name)));
            ASSERT_NE(placed, nullptr) << name;
            EXPECT_EQ(placed->GetChildArray().GetCount(), 2) << name;
            EXPECT_EQ(placed->GetPrefabResourceIdentifier(), CTaIdentifier("lantern"));
        }
        const std::string original = ta_test_support::ReadFileText(sample / "Levels" / "Garden" / "Garden.level");
        fs::remove_all(generic / "Levels" / "Garden");
        ASSERT_TRUE(garden->Save());
        EXPECT_EQ(ta_test_support::ReadFileText(generic / "Levels" / "garden" / "garden.level"), original);
    }
    levels->Release();
    CTaArray<CTaLevel*>& list = levels->GetLevelArray();
    for (int i = 0; i < list.GetCount(); ++i)
        delete list[i];
    list.SetCount(0);
    particles->Release();
}
} // namespace

namespace
{
// A point of the collision kind "collision_segment_point" as that kind
// registers it.
class CSegmentPoint : public CTaPoint
{
public:
    using CTaPoint::CTaPoint;
    const CTaIdentifier& GetTypeIdentifier() const override { return TAID::GetSingleton()->collision_segment_point; }
};
CTaPoint* MakeSegmentPoint(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return new CSegmentPoint(pool, name);
}

TEST_F(TaPrefabTest, PointTemplatesAreReadButCopiedOnlyWithTheirOwner)
{
    CTaPointManager::SetPointKind(Id()->collision_segment_point, MakeSegmentPoint);
    ta_test_support::WriteFileText(
        SourceFile("marks"),
        "<prefab engine_save_ver=\"1.3.2\"><object_list>"
        "<collision_segment_point name=\"p1\" position_x=\"2\"/><collision_shape_point name=\"p2\"/>"
        "<dummy_circle name=\"ring\"/><dialog name=\"talk\"/></object_list></prefab>");
    Compile("marks");
    CTaPrefabResource* marks = new CTaPrefabResource(CTaIdentifier("marks"));
    Resources()->AddPrefabResource(marks, TTaString<char>(CompiledFile("marks").string().c_str()));
    // The segment point (its kind registered) and the circle; the shape
    // point's kind is not registered and a dialogue is never a template.
    ASSERT_EQ(marks->GetPrefabResourceObjectCount(), 2);
    EXPECT_EQ(marks->GetPrefabResourceObject(0)->GetTypeIdentifier(), Id()->collision_segment_point);
    EXPECT_FLOAT_EQ(marks->GetPrefabResourceObject(0)->GetRelativePosition().x, 2.0f);
    // A point is its owner's: without an owner among the templates it gives
    // no child.
    CTaPrefab* placed = Place("marks_a", "marks", DefaultLayer(), At(0, 0, 0));
    EXPECT_EQ(ChildNames(placed), (std::vector<std::string>{"dummy_circle_auto_001"}));
    EXPECT_EQ(placed->FindChildByIdentifierResource(CTaIdentifier("p1")), nullptr);
    CTaPointManager::SetPointKind(Id()->collision_segment_point, nullptr);
}
} // namespace

namespace
{
TEST_F(TaPrefabTest, EditingAPrefabCopiesItsTemplatesIntoGlobal)
{
    MakeCircles();
    CTaPrefabResource* scene = MakePrefab("scene", [&] {
        Cameras()->CreateCamera(Global(), CTaIdentifier("eye"), CTaCamera::EType(0), At(0, 0, 5), At(0, 0, 0), 1.0f,
                                100.0f, 1.0f);
        Boxes2()->CreateDummyAABB2(Global(), CTaIdentifier("pad"), GuiLayer(), true, At(1, 1, 0), NoTurn(), Unit(),
                                   Box2());
        Prefabs()
            ->CreatePrefab(Global(), CTaIdentifier("pair"), CTaIdentifier("circles"), DefaultLayer(), At(0, 0, 0),
                           NoTurn(), Unit())
            ->AddObjectIntoEngine();
    });
    EXPECT_TRUE(scene->ContainsPrefabFromPrefabResourceIdentifier(CTaIdentifier("circles")));
    EXPECT_FALSE(scene->ContainsPrefabFromPrefabResourceIdentifier(CTaIdentifier("scene")));

    ASSERT_TRUE(scene->InstanciateObjectsInEditor(DefaultLayer()));
    CTaCamera* eye = static_cast<CTaCamera*>(Cameras()->FindObject(Global(), CTaIdentifier("eye")));
    CTaDummyAABB2* pad = static_cast<CTaDummyAABB2*>(Boxes2()->FindObject(Global(), CTaIdentifier("pad")));
    CTaPrefab* pair = static_cast<CTaPrefab*>(Prefabs()->FindObject(Global(), CTaIdentifier("pair")));
    ASSERT_NE(eye, nullptr);
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pad->GetLayer(), DefaultLayer()); // layer objects go to the given layer
    EXPECT_EQ(pair->GetPrefabLayer(), DefaultLayer());
    EXPECT_EQ(pair->GetChildArray().GetCount(), 2);
    // Copies, not the templates.
    EXPECT_NE(static_cast<CTaMovable*>(pad), scene->FindObject(CTaIdentifier("pad")));
}
} // namespace

namespace
{
// A prefab of two lights: both are templates, and each instance names its
// children with the light kind's automatic names, counted across instances.
TEST_F(TaPrefabTest, APrefabOfTwoLightsNamesItsChildrenLikeLights)
{
    CTaPrefabResource* lamps = MakePrefab("lamps", [&] {
        CTaLightManager* lights = CTaLightManager::GetInstance();
        lights->CreateLight(Global(), CTaIdentifier("warm"), DefaultLayer(), true, At(-1, 0, 0), White(), 2.0f, 1.0f,
                            30.0f);
        lights->CreateLight(Global(), CTaIdentifier("cold"), DefaultLayer(), true, At(1, 0, 0), White(), 1.0f, 2.0f,
                            40.0f);
    });
    ASSERT_EQ(lamps->GetPrefabResourceObjectCount(), 2);
    const CTaLight* warm = dynamic_cast<const CTaLight*>(lamps->GetPrefabResourceObject(0));
    ASSERT_NE(warm, nullptr);
    EXPECT_EQ(warm->GetMultiplier(), 2.0f);
    EXPECT_EQ(warm->GetAttenuationFar(), 30.0f);

    CTaPrefab* first = Place("first", "lamps", DefaultLayer(), At(0, 0, 0));
    EXPECT_EQ(ChildNames(first), (std::vector<std::string>{"light_auto_001", "light_auto_002"}));
    CTaPrefab* second = Place("second", "lamps", DefaultLayer(), At(5, 0, 0));
    EXPECT_EQ(ChildNames(second), (std::vector<std::string>{"light_auto_003", "light_auto_004"}));
    const CTaLight* child = dynamic_cast<const CTaLight*>(second->GetChildArray()[1]);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetAttenuation(), CTaVector2(2.0f, 40.0f));
    EXPECT_FLOAT_EQ(child->GetLightPosition().x, 6.0f);
}
} // namespace
