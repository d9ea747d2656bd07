// Levels, the level file and the level manager, with the real kinds of the
// objects library (dummies, rulers, cameras, points) and test kinds standing
// in for the managers that come later.
#include "TaSceneTestSupport.h"
#include "app/TaPlugin.h"
#include "app/TaPluginManager.h"
#include "files/TaDataSetInstance.h"
#include "files/TaDataSetResource.h"
#include "files/TaDataSetResourceManager.h"
#include "files/TaResourceManagerManager.h"
#include "physics/TaFSM.h"
#include "scene/TaComponent.h"
#include "scene/TaComponentManager.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaCameraManager.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaDummySphere.h"
#include "objects/TaPointManager.h"
#include "objects/TaPrefabManager.h"
#include "objects/TaPrefabResource.h"
#include "objects/TaRuler.h"
#include "particles/TaParticleSystem.h"
#include "particles/TaParticleSystemInstanceManager.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace ta_scene_test;
using ta_test_support::EngineSpelling;
using ta_test_support::LogCatcher;
namespace fs = std::filesystem;

namespace
{
// Runs level saving, loading and release, and the level manager's folder scan and lookup, against
// process-wide managers, so each outcome depends on shared state that the fixture sets up and puts
// back. SetUp empties the pool registry, starts the object kinds and points the generic resource
// path at a temporary folder, where the tests write or save their level files. Objects read from a
// level land in the pool "global", and CountIn reads the pool sizes there. Saved files are checked
// through XPath or by comparing their text. Tests that fill the level manager end with
// ForgetLevels, because its list outlives the test.
class TaLevelTest : public ta_test_support::TempFolderTest
{
protected:
    TaLevelTest() : TempFolderTest("ta_level_") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        Registry()->Release();
        // The top pool is named before any kind is initialised; the tests create and count their
        // objects in this same "global" pool.
        Registry()->SetTopPoolIdentifier(Global());
        // Destroying first drops layers an earlier test left behind. Initialize then brings the
        // standard layers, which is why Populate can look up layer_default without creating it.
        Layers()->DestroyAllLayers();
        Layers()->Initialize();
        for (CTaPooledObjectManager* manager : Kinds())
            manager->Initialize();
        m_sprites.Initialize();
        // The settings object is shared by the whole process, so the old path is kept here for
        // TearDown to put back.
        m_previousGeneric = Settings()->GetGenericResourcePath();
        // The temporary folder is converted to the engine's spelling and closed with a backslash,
        // the engine's separator, so that "Levels" is looked for inside it.
        Settings()->SetGenericResourcePath(TTaString<char>((EngineSpelling(m_root.string()) + "\\").c_str()));
        m_bQuit = Settings()->ShouldQuit();
        // A project has its "Levels" folder; Save makes only the level's own.
        fs::create_directories(m_root / "Levels");
    }
    // The kinds and m_sprites are released while the registry still holds its state, and the
    // registry is released after them. This matters most for m_sprites, a member that dies with
    // the fixture, whereas the registry is a singleton that lives on.
    void TearDown() override
    {
        m_sprites.Release();
        for (CTaPooledObjectManager* manager : Kinds())
            manager->Release();
        Layers()->DestroyAllLayers();
        Registry()->Release();
        Settings()->SetGenericResourcePath(m_previousGeneric);
        // FlagTable registers a maker function for this node name. Setting it back to null keeps
        // that function from serving later tests, and does no harm after tests that never set one.
        CTaPointManager::SetPointKind(CTaIdentifier("collision_segment_point"), nullptr);
        TempFolderTest::TearDown();
    }

    static std::vector<CTaPooledObjectManager*> Kinds()
    {
        // This order is not the order of a saved file: rulers stand third here but come first in
        // the file's object_list, as SaveLoadSaveIsIdentical checks.
        return {CTaDummyAABB2Manager::GetInstance(), CTaDummySphereManager::GetInstance(),
                CTaRulerManager::GetInstance(), CTaCameraManager::GetInstance(), CTaPointManager::GetInstance()};
    }
    static CTaPooledObjectManagerManager* Registry() { return CTaPooledObjectManagerManager::GetInstance(); }
    static CTaLayerManager* Layers() { return CTaLayerManager::GetInstance(); }
    static CTaGlobalSettings* Settings() { return CTaGlobalSettings::GetInstance(); }
    static const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }
    static const TAID* Id() { return TAID::GetSingleton(); }
    // A pool that does not exist counts as 0, just like an empty one. A test that must tell the
    // two apart has to ask FindPool itself, as ReleaseManagerClearsTheLevel does for the recreated
    // "global".
    static int CountIn(const CTaPooledObjectManager* manager, const CTaIdentifier& pool = TAID::GetSingleton()->global)
    {
        const CTaObjectPool* found = manager->FindPool(pool);
        return found ? found->GetObjects().GetCount() : 0;
    }

    // Three layers, two dummies, a ruler, a camera, two plugins, two data sets.
    void Populate(CTaLevel& level)
    {
        // The box goes to this new layer, the ball and the guide to the standard one, so a saved
        // level refers to more than one layer.
        CTaLayer* extra = Layers()->CreateLayer(CTaIdentifier("layer_background"), CTaVector3(0, 0, -5), true);
        CTaLayer* standard = Layers()->FindLayer(Id()->layer_default);
        CTaDummyAABB2Manager::GetInstance()->CreateDummyAABB2(
            Global(), CTaIdentifier("box"), extra, true, CTaVector3(-30, 2, 3), CTaEulerAngles(0, 0, 0.5f),
            CTaVector3(1, 1, 1), CTaAABB2(CTaVector2(-1, -2), CTaVector2(3, 4)));
        CTaDummySphereManager::GetInstance()->CreateDummySphere(Global(), CTaIdentifier("ball"), standard, false,
                                                               CTaVector3(-15, 0.25f, 25), CTaEulerAngles(0, 0, 0),
                                                               CTaVector3(2, 2, 2));
        CTaRulerManager::GetInstance()->CreateRuler(Global(), CTaIdentifier("guide"), standard,
                                                    CTaRuler::EAxis(1), CTaVector3(0, 16, 0), true);
        CTaCameraManager::GetInstance()->CreateCamera(Global(), CTaIdentifier("shot"), CTaCamera::EType(1),
                                                      CTaVector3(0, -20, 12), CTaVector3(0, 0, 0), 1.0f, 200.0f,
                                                      0.75f);
        level.AddPlugin(CTaIdentifier("game_logic"));
        level.AddPlugin(CTaIdentifier("weather"));
        // Both instances share the identifier "level_rules" and differ only in their instance
        // name. AddDataSet accepts both because it tells data sets apart by instance name.
        for (const char* name : {"rules", "music"})
        {
            CTaDataSetInstance* instance = new CTaDataSetInstance(CTaIdentifier("level_rules"));
            instance->SetDataSetInstanceName(name);
            // A failing ASSERT leaves only Populate, not the test that called it; that test is
            // marked as failed but goes on with a partly filled level.
            ASSERT_TRUE(level.AddDataSet(instance));
        }
    }

    std::string LevelFile(const char* name) const
    {
        // "forest" gives Levels/forest/forest.level below the temporary folder. The path is in the
        // platform's spelling, so a caller that hands it to the engine passes it through
        // EngineSpelling first.
        return Path(std::string("Levels/") + name + "/" + name + ".level");
    }

    // Deletes the level manager's levels and empties its list.
    static void ForgetLevels()
    {
        // This is a reference to the manager's own array, so SetCount(0) below empties the manager
        // itself. The levels are deleted first, while their pointers can still be reached. It must
        // run only when the list holds levels made with new, not the stack levels that
        // AddLevelKeepsNameOrder uses.
        CTaArray<CTaLevel*>& levels = CTaLevelManager::GetInstance()->GetLevelArray();
        for (int i = 0; i < levels.GetCount(); ++i)
            delete levels[i];
        levels.SetCount(0);
    }

    // Runs xmllint with an XPath expression on a file; its output.
    static std::string XPath(const std::string& file, const std::string& expression)
    {
        return ta_test_support::XPath(file, expression);
    }

    // The stand-in for the 2D entities' manager.
    CTestMovableManager m_sprites{"entity2_manager", "entity2"};
    TTaString<char> m_previousGeneric;
    bool m_bQuit = false;
};

// Builds a node on the heap with its attributes in the given order. The tests hand each result to
// a parent through AddChild and do not delete it themselves.
CTaScriptTreeNode* Node(const char* name, std::vector<std::pair<const char*, const char*>> attributes = {})
{
    CTaScriptTreeNode* node = new CTaScriptTreeNode(CTaIdentifier(name));
    for (const auto& [key, value] : attributes)
        node->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier(key), value));
    return node;
}

// Has the signature that SetPointKind takes. While it is registered, a "collision_segment_point"
// node becomes a plain CTaPoint that the point manager holds and CountIn can count.
CTaPoint* MakeSegmentPoint(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return new CTaPoint(pool, name);
}
} // namespace

// Equal text after save, load and save shows that loading kept what the file holds, but not that
// the file holds everything. The XPath checks on the first file cover that second part, so both
// halves are needed.
TEST_F(TaLevelTest, SaveLoadSaveIsIdentical)
{
    CTaLevel level(CTaIdentifier("forest"));
    Populate(level);
    ASSERT_TRUE(level.Save());
    const std::string first = ReadText("Levels/forest/forest.level");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(level.GetLevelVersion(), TTaString<char>("0.0.0")); // saving does not change it

    // The file as the table says, read by another XML reader.
    const std::string file = LevelFile("forest");
    // The file carries 1.3.2 although the level's own version is still 0.0.0, so Save does not
    // write the member. After loading, the level's version is the one read from the file, 1.3.2.
    EXPECT_EQ(XPath(file, "string(/level/@engine_save_ver)"), "1.3.2");
    // The count and the name at each position are both checked, since the count alone would still
    // pass with two sections swapped.
    EXPECT_EQ(XPath(file, "count(/level/*)"), "6");
    EXPECT_EQ(XPath(file, "name(/level/*[1])"), "settings");
    EXPECT_EQ(XPath(file, "name(/level/*[2])"), "preload");
    EXPECT_EQ(XPath(file, "name(/level/*[3])"), "layer_list");
    EXPECT_EQ(XPath(file, "name(/level/*[4])"), "object_list");
    EXPECT_EQ(XPath(file, "name(/level/*[5])"), "plugins");
    EXPECT_EQ(XPath(file, "name(/level/*[6])"), "data_set");
    // Nothing in Populate asks for a preload, so the seven lists are present but have no entries:
    // seven children, no grandchildren.
    EXPECT_EQ(XPath(file, "count(/level/preload/*)"), "7");
    EXPECT_EQ(XPath(file, "count(/level/preload/*/*)"), "0");
    EXPECT_EQ(XPath(file, "name(/level/preload/*[4])"), "material_library_list");
    EXPECT_EQ(XPath(file, "name(/level/preload/*[7])"), "prefab_list");
    // Populate adds one layer, "layer_background"; the other two come from Layers()->Initialize().
    EXPECT_EQ(XPath(file, "count(/level/layer_list/layer)"), "3");
    // The managers' order: rulers, cameras, 2D boxes, spheres.
    EXPECT_EQ(XPath(file, "count(/level/object_list/*)"), "4");
    EXPECT_EQ(XPath(file, "name(/level/object_list/*[1])"), "ruler");
    EXPECT_EQ(XPath(file, "name(/level/object_list/*[2])"), "camera");
    EXPECT_EQ(XPath(file, "name(/level/object_list/*[3])"), "dummy_aabb2");
    EXPECT_EQ(XPath(file, "name(/level/object_list/*[4])"), "dummy_sphere");
    EXPECT_EQ(XPath(file, "string(/level/plugins/plugin[2]/@name)"), "weather");
    // The section and its entries share the element name data_set, so the path has to go one step
    // deeper to count the two instances "rules" and "music".
    EXPECT_EQ(XPath(file, "count(/level/data_set/data_set)"), "2");

    // Released and loaded again through the level manager, then saved.
    level.ReleaseManager();
    EXPECT_EQ(CountIn(CTaDummyAABB2Manager::GetInstance()), 0);
    // The layers are reset by hand so that the "layer_background" found after loading can only
    // have come from the file.
    Layers()->DestroyAllLayers();
    Layers()->Initialize();
    CTaLevelManager* levels = CTaLevelManager::GetInstance();
    // Initialize only lists the levels in the folder; the file is read by FindLevelByName. The
    // level it returns is the manager's own object, separate from the local one that wrote the
    // file.
    ASSERT_TRUE(levels->Initialize("", ""));
    CTaLevel* loaded = levels->FindLevelByName("forest");
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsLoaded());
    EXPECT_EQ(loaded->GetLevelVersion(), TTaString<char>("1.3.2"));
    EXPECT_EQ(CountIn(CTaDummyAABB2Manager::GetInstance()), 1);
    EXPECT_EQ(CountIn(CTaCameraManager::GetInstance()), 1);
    EXPECT_EQ(loaded->GetPlugins().GetCount(), 2);
    EXPECT_EQ(loaded->GetDataSetCount(), 2);
    EXPECT_NE(Layers()->FindLayer(CTaIdentifier("layer_background")), nullptr);
    ASSERT_TRUE(loaded->Save());
    EXPECT_EQ(ReadText("Levels/forest/forest.level"), first);

    // The SML image of the same tree loads the same level.
    loaded->ReleaseManager();
    // The release just before emptied "global", so the single ruler counted below comes from the
    // image. The XML file is parsed into a tree, the tree is turned into SML bytes, and those go
    // to LoadFromMemory with their length, without a second file.
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    ASSERT_TRUE(xml.Load(tree, TTaString<char>(EngineSpelling(file).c_str())));
    CTaScriptTreeSerializerSML sml;
    CTaArray<unsigned char> image;
    ASSERT_TRUE(sml.SaveSmlToImage(tree, false, image));
    CTaLevel fromImage(CTaIdentifier("forest"));
    ASSERT_TRUE(fromImage.LoadFromMemory(reinterpret_cast<const char*>(image.GetData()),
                                         static_cast<unsigned>(image.GetCount())));
    EXPECT_EQ(CountIn(CTaRulerManager::GetInstance()), 1);
    // This deletes the manager's level only. The objects that fromImage loaded stay in their pools
    // until TearDown releases the kinds.
    ForgetLevels();
}

TEST_F(TaLevelTest, EmptyLevelWritesSevenEmptyListsAndNoPluginsOrDataSets)
{
    CTaLevel level(CTaIdentifier("void"));
    ASSERT_TRUE(level.Save());
    const std::string file = LevelFile("void");
    EXPECT_EQ(XPath(file, "count(/level/preload/*)"), "7");
    EXPECT_EQ(XPath(file, "count(/level/plugins)"), "0");
    EXPECT_EQ(XPath(file, "count(/level/data_set)"), "0");
    EXPECT_EQ(XPath(file, "count(/level/object_list/*)"), "0");
}

// The root name is checked before the version: "world" with the right version leaves the level at
// 0.0.0. A wrong version, on the other hand, is stored in the level although the load then fails,
// so a caller can still read it with GetLevelVersion.
TEST_F(TaLevelTest, RefusalsAreLogged)
{
    struct SCase
    {
        const char* root;
        const char* version; // null: absent
        const char* message;
        const char* versionAfter;
    };
    // Both neighbours of 1.3.2, the lower 1.3.1 and the higher 1.3.3, are refused with the same
    // message. A missing attribute is treated as 0.0.0 and refused in the same way.
    const SCase cases[] = {
        {"world", "1.3.2", "Can not load level (root node identifier is not 'level')", "0.0.0"},
        {"level", "1.3.3", "Can not load level (version '1.3.3' is too old)", "1.3.3"},
        {"level", "1.3.1", "Can not load level (version '1.3.1' is too old)", "1.3.1"},
        {"level", nullptr, "Can not load level (version '0.0.0' is too old)", "0.0.0"},
    };
    for (const SCase& c : cases)
    {
        CTestNode root(c.root);
        if (c.version)
            root.AddAttribute(CTaScriptTreeAttribute(Id()->engine_save_ver, c.version));
        // Each tree holds a ruler, so a refusal that came only after reading the objects would
        // show up as a count of 1 in "global".
        root.AddChild(Node("object_list"));
        root.GetChild(0)->AddChild(Node("ruler", {{"name", "r"}}));
        CTaLevel level(CTaIdentifier("refused"));
        LogCatcher log;
        EXPECT_FALSE(level.LoadLevel(&root, CTaLevel::LOAD_ALL)) << c.message;
        EXPECT_EQ(log.Matching(c.message).size(), 1u) << c.message;
        EXPECT_FALSE(level.IsLoaded());
        EXPECT_EQ(level.GetLevelVersion(), TTaString<char>(c.versionAfter));
        EXPECT_EQ(CountIn(CTaRulerManager::GetInstance()), 0) << c.message;
    }
}

// Works in two steps: the table is compared row by row with the expected one, then a small level
// is loaded with single flags to show that the rows really steer what is read.
TEST_F(TaLevelTest, FlagTable)
{
    // The 23 rows: three root children, then the object kinds.
    struct SRow
    {
        // A row is read when its bit is set in the flags given to LoadLevel. A row with flag 0 is
        // read whatever the flags are, as the points show in the second half. The bits 0x4 and
        // 0x40 belong to no row.
        uint32_t flag;
        const char* node;
        // A second node name that the same row accepts: "sprite" and "entity2" nodes both go to
        // the entity2 manager.
        const char* otherNode; // null: none
        const char* manager;   // null: a root child
    };
    // The rows are compared by index, so a new row has to stand at the same place here as in
    // LevelLoadRows.
    const SRow expected[] = {
        {0x1, "settings", nullptr, nullptr},
        {0x2, "preload", nullptr, nullptr},
        {0x8, "layer_list", nullptr, nullptr},
        {0x10, "entity2", "sprite", "entity2_manager"},
        {0x20, "ruler", nullptr, "ruler_manager"},
        {0x80, "text_zone", nullptr, "text_zone_manager"},
        {0x100, "entity", nullptr, "entity3_manager"},
        {0x200, "billboard", nullptr, "billboard_manager"},
        {0x400, "camera", nullptr, "camera_manager"},
        {0x800, "particle_system", nullptr, "particle_system_instance_manager"},
        {0x1000, "light", nullptr, "light_manager"},
        {0x2000, "dummy_aabb2", nullptr, "dummy_aabb2_manager"},
        {0x4000, "dummy_aabb3", nullptr, "dummy_aabb3_manager"},
        {0x8000, "dummy_circle", nullptr, "dummy_circle_manager"},
        {0x10000, "dummy_sphere", nullptr, "dummy_sphere_manager"},
        {0x20000, "dialog", "dialog_list", "dialog_manager"},
        {0x40000, "collision_segment", nullptr, "collision_segment_manager"},
        {0, "collision_segment_point", "collision_shape_point", "point_manager"},
        {0x80000, "collision_shape", nullptr, "collision_shape_manager"},
        {0x100000, "navigation_mesh_node", nullptr, "navigation_mesh_manager"},
        {0x200000, "path_node", nullptr, "path_manager"},
        {0x400000, "animation", nullptr, "animation_manager"},
        {0x800000, "prefab", nullptr, "prefab_manager"},
    };
    const CTaArray<STaLevelLoadRow>& rows = CTaLevel::LevelLoadRows();
    // The loop below runs to the table's own count but also indexes expected, so both sizes must
    // be 23 before it starts. An ASSERT ends the test here, where an EXPECT would let the loop run
    // past the shorter array.
    ASSERT_EQ(rows.GetCount(), 23);
    ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), 23u);
    for (int i = 0; i < rows.GetCount(); ++i)
    {
        EXPECT_EQ(rows[i].flag, expected[i].flag) << expected[i].node;
        // The table holds pointers to members of TAID rather than identifiers, so each one is
        // resolved against the singleton. The operator ->* binds tighter than ==, so the
        // comparison is made on the resolved identifier.
        EXPECT_EQ(Id()->*rows[i].node, CTaIdentifier(expected[i].node)) << expected[i].node;
        // The null check comes first and && stops there, so a missing member pointer is reported
        // as a failure and is not followed.
        if (expected[i].otherNode)
            EXPECT_TRUE(rows[i].otherNode && Id()->*rows[i].otherNode == CTaIdentifier(expected[i].otherNode));
        else
            EXPECT_EQ(rows[i].otherNode, nullptr) << expected[i].node;
        if (expected[i].manager)
            EXPECT_EQ(Id()->*rows[i].manager, CTaIdentifier(expected[i].manager)) << expected[i].node;
        else
            EXPECT_EQ(rows[i].manager, nullptr) << expected[i].node;
    }

    // A level with one object of every kind here, read with each flag alone.
    auto makeLevel = [] {
        // Each case gets a newly built tree, so no load can affect what the next one reads. The
        // tree also contains nodes that cannot be loaded, "unknown_editor_node", "light" and
        // "mystery", and LoadLevel must still return true.
        auto root = std::make_unique<CTestNode>("level");
        root->AddAttribute(CTaScriptTreeAttribute(Id()->engine_save_ver, "1.3.2"));
        root->AddChild(Node("unknown_editor_node"));
        CTaScriptTreeNode* layers = Node("layer_list");
        layers->AddChild(Node("layer", {{"name", "layer_far"},
                                        {"show", "true"},
                                        {"position_x", "0"},
                                        {"position_y", "0"},
                                        {"position_z", "0"},
                                        {"min_x", "0"},
                                        {"min_y", "0"},
                                        {"max_x", "1"},
                                        {"max_y", "1"}}));
        root->AddChild(layers);
        CTaScriptTreeNode* objects = Node("object_list");
        // These two nodes use both names of one row, so the flag 0x10 alone gives two objects in
        // m_sprites.
        objects->AddChild(Node("sprite", {{"name", "hero"}}));
        objects->AddChild(Node("entity2", {{"name", "villain"}}));
        objects->AddChild(Node("ruler", {{"name", "guide"}}));
        objects->AddChild(Node("camera", {{"name", "shot"}}));
        objects->AddChild(Node("dummy_aabb2", {{"name", "box"}}));
        objects->AddChild(Node("collision_segment_point", {{"name", "p1"}}));
        objects->AddChild(Node("light", {{"name", "lamp"}})); // no manager yet: skipped
        objects->AddChild(Node("mystery", {{"name", "m"}}));
        root->AddChild(objects);
        CTaScriptTreeNode* plugins = Node("plugins");
        // The name is in mixed case, yet the loaded plugin compares equal to "game_logic" below:
        // identifiers do not keep the difference in case.
        plugins->AddChild(Node("plugin", {{"name", "Game_Logic"}}));
        root->AddChild(plugins);
        CTaScriptTreeNode* dataSets = Node("data_set");
        CTaScriptTreeNode* first = Node("data_set", {{"name", "level_rules"}, {"instance_name", "rules"}});
        CTaScriptTreeNode* second = Node("data_set", {{"name", "level_other"}, {"instance_name", "rules"}});
        dataSets->AddChild(first);
        dataSets->AddChild(second);
        root->AddChild(dataSets);
        return root;
    };
    CTaPointManager::SetPointKind(CTaIdentifier("collision_segment_point"), MakeSegmentPoint);

    struct SCase
    {
        uint32_t flags;
        int sprites, rulers, cameras, boxes, points;
        bool layer;
    };
    // The points column is 1 in each row because the point row has flag 0. With 0x10, for example,
    // the result is 2 sprites, no ruler, camera or box, 1 point and no "layer_far"; only 0x8 and
    // LOAD_ALL bring that layer.
    const SCase cases[] = {
        {0x8, 0, 0, 0, 0, 1, true},      {0x10, 2, 0, 0, 0, 1, false}, {0x20, 0, 1, 0, 0, 1, false},
        {0x400, 0, 0, 1, 0, 1, false},   {0x2000, 0, 0, 0, 1, 1, false},
        {CTaLevel::LOAD_ALL, 2, 1, 1, 1, 1, true},
    };
    for (const SCase& c : cases)
    {
        // ReleaseManager at the end of a pass does not stand in for this reset: a "layer_far" left
        // from the first case would break the second, which expects none.
        Layers()->DestroyAllLayers();
        Layers()->Initialize();
        std::unique_ptr<CTestNode> root = makeLevel();
        CTaLevel level(CTaIdentifier("flags"));
        ASSERT_TRUE(level.LoadLevel(root.get(), c.flags)) << c.flags;
        EXPECT_TRUE(level.IsLoaded());
        EXPECT_EQ(CountIn(&m_sprites), c.sprites) << c.flags;
        EXPECT_EQ(CountIn(CTaRulerManager::GetInstance()), c.rulers) << c.flags;
        EXPECT_EQ(CountIn(CTaCameraManager::GetInstance()), c.cameras) << c.flags;
        EXPECT_EQ(CountIn(CTaDummyAABB2Manager::GetInstance()), c.boxes) << c.flags;
        EXPECT_EQ(CountIn(CTaPointManager::GetInstance()), c.points) << c.flags;
        EXPECT_EQ(Layers()->FindLayer(CTaIdentifier("layer_far")) != nullptr, c.layer) << c.flags;
        // Plugins and data sets whatever the flags; of two data sets of one
        // instance name the first stays.
        ASSERT_EQ(level.GetPlugins().GetCount(), 1);
        EXPECT_EQ(level.GetPlugins()[0], CTaIdentifier("game_logic"));
        ASSERT_EQ(level.GetDataSetCount(), 1);
        EXPECT_EQ(level.GetDataSet(0)->GetIdentifier(), CTaIdentifier("level_rules"));
        level.ReleaseManager();
        m_sprites.Clear(Global());
    }
}

// The tree would load without the quit request: its root and version are right and it holds one
// ruler. The false result, the unset loaded state and the count of 0 therefore come from the
// request alone.
TEST_F(TaLevelTest, QuitRequestStopsTheLoad)
{
    CTestNode root("level");
    root.AddAttribute(CTaScriptTreeAttribute(Id()->engine_save_ver, "1.3.2"));
    root.AddChild(Node("object_list"));
    root.GetChild(0)->AddChild(Node("ruler", {{"name", "r"}}));
    Settings()->RequestQuit();
    CTaLevel level(CTaIdentifier("quit"));
    // The result is kept in a variable so that the settings object can be replaced before anything
    // is checked.
    const bool loaded = level.LoadLevel(&root, CTaLevel::LOAD_ALL);
    // The quit request cannot be withdrawn: a fresh settings object for the
    // tests that follow.
    CTaGlobalSettings::DeleteInstance();
    // The replacement object does not know the temporary folder that SetUp gave to the old one, so
    // the path is set again. TearDown then writes the saved path into this new object.
    Settings()->SetGenericResourcePath(TTaString<char>((EngineSpelling(m_root.string()) + "\\").c_str()));
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(level.IsLoaded());
    EXPECT_EQ(CountIn(CTaRulerManager::GetInstance()), 0);
}

// The preload list is handled before the objects, so a missing texture leaves no ruler behind. The
// second load passes LOAD_ALL & ~0x2u, which clears just the preload bit; the same tree and the
// same CTaLevel then load, so a failed load does not make the level unusable.
TEST_F(TaLevelTest, MissingPreloadResourceStopsTheLoad)
{
    CTestNode root("level");
    root.AddAttribute(CTaScriptTreeAttribute(Id()->engine_save_ver, "1.3.2"));
    CTaScriptTreeNode* preload = Node("preload");
    CTaScriptTreeNode* textures = Node("texture_list");
    textures->AddChild(Node("texture", {{"name", "grass.tga"}}));
    preload->AddChild(textures);
    root.AddChild(preload);
    root.AddChild(Node("object_list"));
    root.GetChild(1)->AddChild(Node("ruler", {{"name", "r"}}));
    CTaLevel level(CTaIdentifier("preload"));
    // No texture manager: the texture is not found.
    EXPECT_FALSE(level.LoadLevel(&root, CTaLevel::LOAD_ALL));
    EXPECT_EQ(CountIn(CTaRulerManager::GetInstance()), 0);
    // Without the preload flag the list is not read.
    EXPECT_TRUE(level.LoadLevel(&root, CTaLevel::LOAD_ALL & ~0x2u));
    EXPECT_EQ(CountIn(CTaRulerManager::GetInstance()), 1);
    level.ReleaseManager();
}

// GenericPathOf puts "Generic" in place of the platform folder in a path. LoadLevel with a handle
// takes the path of the open file, maps it this way and reads the file found there, not the
// content behind the handle.
TEST_F(TaLevelTest, HandleOfTheCompiledCopyReadsTheGenericFile)
{
    EXPECT_EQ(CTaLevel::GenericPathOf("C:\\game\\Dx9\\Levels\\a\\a.level"),
              TTaString<char>("C:\\game\\Generic\\Levels\\a\\a.level"));
    EXPECT_EQ(CTaLevel::GenericPathOf("/tmp/Temp/linux/opengl3/Levels/a/a.level"),
              TTaString<char>("/tmp/Temp/linux/opengl3/Levels/a/a.level")); // '/' is not the engine's separator
    // Here the platform is two folders deep, and "Linux\OpenGL3" as a whole is replaced by the
    // single folder "Generic".
    EXPECT_EQ(CTaLevel::GenericPathOf("C:\\t\\Linux\\OpenGL3\\Levels\\a.level"),
              TTaString<char>("C:\\t\\Generic\\Levels\\a.level"));
    // Both folders match, since case is ignored, but only the first is replaced; the second "Dx9"
    // stays as it was.
    EXPECT_EQ(CTaLevel::GenericPathOf("C:\\t\\dx9\\Dx9\\a.level"), TTaString<char>("C:\\t\\Generic\\Dx9\\a.level"));

    // The generic file holds a ruler; the compiled copy is not a level at all.
    WriteText("Generic/Levels/cave/cave.level",
              "<level engine_save_ver=\"1.3.2\"><object_list><ruler name=\"edge\"/></object_list></level>");
    // This text could not be parsed as a level, so the load further down can succeed only by
    // reading the generic file.
    WriteText("Dx9/Levels/cave/cave.level", "not a level");
    CTaFileHandle* handle = nullptr;
    // The engine's spelling is needed because the platform folder is recognised only between
    // backslashes; the '/' case above comes back unchanged.
    const std::string compiled = EngineSpelling(Path("Dx9/Levels/cave/cave.level"));
    ASSERT_EQ(CTaFileSystemUnCached::Open(handle, TTaString<char>(compiled.c_str()),
                                          e_file_system_open_mode_read_binary, false),
              0);
    CTaLevel level(CTaIdentifier("cave"));
    EXPECT_TRUE(level.LoadLevel(handle, CTaLevel::LOAD_ALL));
    // The test opened the handle and closes it itself once the load is done.
    CTaFileSystemUnCached::Close(handle);
    EXPECT_EQ(CountIn(CTaRulerManager::GetInstance()), 1);
    EXPECT_NE(CTaRulerManager::GetInstance()->FindObject(Global(), CTaIdentifier("edge")), nullptr);
    level.ReleaseManager();
}

// Releasing a level empties the top pool "global" in each kind and drops the level's data sets. It
// keeps the level's plugins, its version and the objects in other pools.
TEST_F(TaLevelTest, ReleaseManagerClearsTheLevel)
{
    CTaLevel level(CTaIdentifier("gone"));
    Populate(level);
    CTaLayer* standard = Layers()->FindLayer(Id()->layer_default);
    // Shown and hidden objects are added together, so the check does not depend on which of them
    // are visible.
    const int before = (standard->GetShownObjectCount() + standard->GetHiddenObjectCount());
    ASSERT_GT(before, 0);
    // Objects of another pool stay.
    CTaRulerManager::GetInstance()->CreateRuler(CTaIdentifier("prefab_pool"), CTaIdentifier("kept"), standard,
                                                CTaRuler::EAxis(0), CTaVector3(0, 0, 0), true);
    // A camera of the level is made current first, so that the release has a reference to drop. If
    // it stayed, the camera manager would point at a deleted object.
    CTaCameraManager::GetInstance()->SetCurrentCamera(static_cast<CTaCamera*>(
        CTaCameraManager::GetInstance()->FindObject(Global(), CTaIdentifier("shot"))));
    level.SetLevelVersion("1.3.2");
    level.ReleaseManager();
    EXPECT_FALSE(level.IsLoaded());
    EXPECT_EQ(CountIn(CTaDummyAABB2Manager::GetInstance()), 0);
    EXPECT_EQ(CountIn(CTaCameraManager::GetInstance()), 0);
    EXPECT_EQ(CTaCameraManager::GetInstance()->GetCurrentCamera(), nullptr);
    EXPECT_EQ(CountIn(CTaRulerManager::GetInstance()), 0);
    EXPECT_EQ(CountIn(CTaRulerManager::GetInstance(), CTaIdentifier("prefab_pool")), 1);
    // Only "kept" from "prefab_pool" is left on the layer: the released objects of the level have
    // also gone from the layer's lists, not just from their pools.
    EXPECT_EQ((standard->GetShownObjectCount() + standard->GetHiddenObjectCount()), 1);
    EXPECT_EQ(level.GetDataSetCount(), 0);
    EXPECT_EQ(level.GetPlugins().GetCount(), 2);
    EXPECT_EQ(level.GetLevelVersion(), TTaString<char>("1.3.2"));
    // A recreated, empty "global".
    EXPECT_NE(CTaRulerManager::GetInstance()->FindPool(Global()), nullptr);
}

// A level allows one data set per instance name and ignores a plugin it already has. It also shows
// who owns what: a refused or removed data set remains the caller's.
TEST_F(TaLevelTest, DataSetsAndPlugins)
{
    CTaLevel level(CTaIdentifier("sets"));
    CTaDataSetInstance* first = new CTaDataSetInstance(CTaIdentifier("rules"));
    first->SetDataSetInstanceName("main");
    // The identifiers "other" and "rules" differ but the instance name is the same, so the level
    // refuses it. It can live on the stack because a refused data set is not taken over.
    CTaDataSetInstance twin(CTaIdentifier("other"));
    twin.SetDataSetInstanceName("main");
    EXPECT_TRUE(level.AddDataSet(first));
    EXPECT_FALSE(level.AddDataSet(&twin));
    EXPECT_EQ(level.FindDataSet(CTaIdentifier("main")), first);
    // With one data set, 0 is the only valid index; -1 and 1 lie just outside on either side and
    // give null.
    EXPECT_EQ(level.GetDataSet(-1), nullptr);
    EXPECT_EQ(level.GetDataSet(1), nullptr);
    EXPECT_EQ(level.GetDataSetArray().GetCount(), 1);
    // Removing takes the data set out of the list without deleting it, so the test deletes it
    // afterwards.
    level.RemoveDataSet(CTaIdentifier("main"));
    EXPECT_EQ(level.GetDataSetCount(), 0);
    delete first;

    level.AddPlugin(CTaIdentifier("a"));
    CTaArray<CTaIdentifier> more;
    more.Add(CTaIdentifier("b"));
    more.Add(CTaIdentifier("a"));
    // The array holds "b" and "a", but "a" is already there, so only "b" is added and the count
    // goes from 1 to 2.
    level.AddPlugin(more);
    EXPECT_EQ(level.GetPlugins().GetCount(), 2);
    EXPECT_TRUE(level.IsLevelPlugin(CTaIdentifier("b")));
    level.RemovePlugin(CTaIdentifier("a"));
    EXPECT_FALSE(level.IsLevelPlugin(CTaIdentifier("a")));
    EXPECT_EQ(level.ResourceType(), CTaResource::e_resource_type_level);
    EXPECT_STREQ(level.ResourceDescription(), "level");
}

// --- the level manager -----------------------------------------------------------------

TEST_F(TaLevelTest, FolderScan)
{
    // A bare <level/> has no version and would be refused by a load, yet both such files are
    // listed. The scan goes by the names of folder and file and loads nothing. The file must be
    // named like its folder, which is why "other", holding wrong.level, is reported like "empty".
    WriteText("Levels/intro/intro.level", "<level/>");
    WriteText("Levels/Intro2/Intro2.level", "<level/>");
    fs::create_directories(m_root / "Levels" / "empty");
    WriteText("Levels/other/wrong.level", "<level/>");
    CTaLevelManager* levels = CTaLevelManager::GetInstance();
    LogCatcher log;
    ASSERT_TRUE(levels->Initialize("", ""));
    std::vector<std::string> names;
    for (int i = 0; i < levels->GetLevelCount(); ++i)
        names.push_back(levels->GetLevel(i)->GetIdentifier().DebugString().GetText());
    // In the listing's order ("Intro2" sorts before "intro"); folder
    // "Intro2" gives the level of the lower-case identifier.
    EXPECT_EQ(names, (std::vector<std::string>{"intro2", "intro"}));
    EXPECT_EQ(log.Matching("Level file not found in directory : empty").size(), 1u);
    EXPECT_EQ(log.Matching("Level file not found in directory : other").size(), 1u);
    EXPECT_TRUE(levels->IsLevelExists("intro"));
    // The lookup compares the text exactly with the stored lower-case name, so a name with a
    // capital does not match, even where the folder on disk has one.
    EXPECT_FALSE(levels->IsLevelExists("Intro"));
    for (int i = 0; i < levels->GetLevelCount(); ++i)
        EXPECT_FALSE(levels->GetLevel(i)->IsLoaded());
    // Release leaves levels never loaded alone.
    levels->Release();
    EXPECT_EQ(levels->GetLevelCount(), 2);

    // Without a "Levels" folder the list stays as it was.
    CTaArray<CTaLevel*> kept;
    for (int i = 0; i < levels->GetLevelCount(); ++i)
        kept.Add(levels->GetLevel(i));
    // The path now leads to a folder that does not exist, so the scan fails. The list must keep
    // the same level objects, not equal ones built again, which is why pointers are compared
    // below. TearDown restores the path.
    Settings()->SetGenericResourcePath(TTaString<char>(EngineSpelling(Path("nowhere")).c_str()));
    EXPECT_FALSE(levels->Initialize("", ""));
    EXPECT_EQ(levels->GetLevelCount(), 2);
    EXPECT_EQ(levels->GetLevel(0), kept[0]);
    ForgetLevels();
}

// AddLevel puts the new level before the first one whose name is greater and does not sort the
// rest. For the list c, a and the new level b, the first entry c is already greater, so b goes to
// the front and the result is b, c, a.
TEST_F(TaLevelTest, AddLevelKeepsNameOrder)
{
    // The levels live on the stack and are used again from case to case, so the lists holding them
    // must not go through ForgetLevels, which deletes its entries.
    CTaLevel a(CTaIdentifier("a")), b(CTaIdentifier("b")), c(CTaIdentifier("c")), ab(CTaIdentifier("ab"));
    struct SCase
    {
        std::vector<CTaLevel*> start; // appended as they stand
        CTaLevel* added;
        std::vector<std::string> expected;
    };
    const SCase cases[] = {
        {{&a, &c}, &b, {"a", "b", "c"}},
        {{&c, &a}, &b, {"b", "c", "a"}},
        {{&a, &b}, &ab, {"a", "ab", "b"}},
        {{}, &a, {"a"}},
        {{&a}, &c, {"a", "c"}},
    };
    for (const SCase& k : cases)
    {
        // A copy of the (empty) manager to work on.
        CTaLevelManager list(*CTaLevelManager::GetInstance());
        // This holds only if the tests before have emptied the shared manager with ForgetLevels,
        // since the copy starts with whatever that manager lists.
        ASSERT_EQ(list.GetLevelCount(), 0);
        // The start list is filled through the array, past AddLevel, so that an unsorted list such
        // as c, a can be set up at all.
        for (CTaLevel* level : k.start)
            list.GetLevelArray().Add(level);
        list.AddLevel(k.added);
        std::vector<std::string> names;
        for (int i = 0; i < list.GetLevelCount(); ++i)
            names.push_back(list.GetLevel(i)->GetIdentifier().DebugString().GetText());
        EXPECT_EQ(names, k.expected);
    }
}

TEST_F(TaLevelTest, FindLevelByNameLoadsEveryTime)
{
    CTaLevel level(CTaIdentifier("arena"));
    // The ruler is never given to the level. Save collects what stands in the pool "global" of the
    // managers, so creating it there is enough to get it into the file.
    CTaRulerManager::GetInstance()->CreateRuler(Global(), CTaIdentifier("line"), Layers()->FindLayer(Id()->layer_default),
                                                CTaRuler::EAxis(0), CTaVector3(5, 0, 0), true);
    ASSERT_TRUE(level.Save());
    level.ReleaseManager();
    CTaLevelManager* levels = CTaLevelManager::GetInstance();
    ASSERT_TRUE(levels->Initialize("", ""));
    ASSERT_EQ(levels->GetLevelCount(), 1);
    EXPECT_EQ(levels->FindLevelByName("Arena"), nullptr); // names match exactly
    CTaLevel* found = levels->FindLevelByName("arena");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(CountIn(CTaRulerManager::GetInstance()), 1);
    // A second call loads again (the caller releases first; here it does not).
    EXPECT_EQ(levels->FindLevelByName("arena"), found);
    // Loading does not clear the pool first, so "global" now holds two rulers named "line". A
    // caller that wants a single copy has to release the level before asking for it again.
    EXPECT_EQ(CountIn(CTaRulerManager::GetInstance()), 2);
    EXPECT_TRUE(levels->ObjectAlReadyExists("line"));
    EXPECT_FALSE(levels->ObjectAlReadyExists("Line"));
    EXPECT_FALSE(levels->ObjectAlReadyExists("nothing"));
    // Release unloads the loaded level: "global" is cleared.
    levels->Release();
    // Release unloads the level but leaves it in the list, so the pointer stays valid until
    // ForgetLevels deletes it.
    EXPECT_FALSE(found->IsLoaded());
    EXPECT_EQ(CountIn(CTaRulerManager::GetInstance()), 0);
    // A file that no longer opens gives null.
    fs::remove(LevelFile("arena"));
    // The level is still listed, so the name matches; null comes from the failed load. A null
    // result therefore does not prove that the level is unknown.
    EXPECT_EQ(levels->FindLevelByName("arena"), nullptr);
    ForgetLevels();
}

// The identifier holds only "intro", while the folder and file on disk are "Intro". On a disk that
// tells case apart, the plain path would not open, so the lookup has to work regardless of case.
TEST_F(TaLevelTest, FolderAndFileInCapitalsAreFound)
{
    WriteText("Levels/Intro/Intro.level",
              "<level engine_save_ver=\"1.3.2\"><object_list><ruler name=\"start\"/></object_list></level>");
    CTaLevelManager* levels = CTaLevelManager::GetInstance();
    ASSERT_TRUE(levels->Initialize("", ""));
    ASSERT_EQ(levels->GetLevelCount(), 1);
    EXPECT_TRUE(levels->IsLevelExists("intro"));
    EXPECT_FALSE(levels->IsLevelExists("Intro"));
    // The file is found by the lower-case name, whatever the case on disk.
    CTaLevel* level = levels->FindLevelByName("intro");
    ASSERT_NE(level, nullptr);
    EXPECT_NE(CTaRulerManager::GetInstance()->FindObject(Global(), CTaIdentifier("start")), nullptr);
    levels->Release();
    ForgetLevels();
}

// The sample project's level "Garden" was written by CTaLevel::Save from the
// content below (TA_WRITE_SAMPLE_LEVEL=<file> writes it again). Loaded and
// saved, it comes back byte for byte.
TEST_F(TaLevelTest, SampleLevelResavesByteForByte)
{
    const std::string sample = std::string(TA_TEST_DATA_DIR) + "/../../examples/SampleGame/Generic/Levels/Garden/Garden.level";
    // It also places the sample's torch, a particle system the level reads
    // and writes back without finding the system.
    CTaParticleSystemInstanceManager* particles = CTaParticleSystemInstanceManager::GetInstance();
    // Particle systems and prefabs are not among the fixture's kinds, so this test initialises and
    // releases their managers itself.
    particles->Initialize();
    // With the variable set, the level is first written to the given file, and the test then goes
    // on to the normal check. Without it, only the check runs.
    if (const char* target = std::getenv("TA_WRITE_SAMPLE_LEVEL"))
    {
        CTaLevel garden(CTaIdentifier("garden"));
        Populate(garden);
        // The system has to exist while the instance is created, so it is made here just for that.
        CTaParticleSystem* torch = CTaParticleSystemManager::GetInstance()->CreateParticleSystem(CTaIdentifier("torch"));
        torch->SetColor(CTaRGBA<float>(1.0f, 0.9f, 0.8f, 1.0f));
        ASSERT_NE(nullptr, particles->CreateParticleSystemInstance(
                               Global(), Layers()->FindLayer(Id()->layer_default), CTaIdentifier("torch"),
                               CTaIdentifier("torch_fire"), CTaVector3(0, -4, 0), CTaEulerAngles(0, 0, 0),
                               CTaVector3(1, 1, 1)));
        // The system is removed again before saving, so the writing run saves in the same state as
        // the check below, where the torch's system cannot be found either.
        CTaParticleSystemManager::DeleteInstance();
        ASSERT_TRUE(garden.Save());
        fs::copy_file(LevelFile("garden"), target, fs::copy_options::overwrite_existing);
        // Everything the writing run created is cleared away, so the camera, prefab and particle
        // counts below come from the loaded file alone.
        garden.ReleaseManager();
        Layers()->DestroyAllLayers();
        Layers()->Initialize();
    }
    // The text is read from the sample's fixed place in a writing run too, so a target elsewhere
    // is written but is not what gets checked here.
    const std::string original = ta_test_support::ReadFileText(sample);
    ASSERT_FALSE(original.empty()) << sample;
    WriteText("Levels/Garden/Garden.level", original);
    // Its two lanterns are instances of the sample's prefab "lantern" (both
    // written by TaPrefabTest's TA_WRITE_SAMPLE_PREFAB run after this one's
    // writing): compiled into a resource folder, the prefab kind reads them.
    const std::string prefab = std::string(TA_TEST_DATA_DIR) +
                               "/../../examples/SampleGame/Generic/Resources/Prefab/lantern.prefab";
    const std::string compiled = Path("Compiled/Resources/Prefab/lantern.prefab");
    fs::create_directories(fs::path(compiled).parent_path());
    {
        // The sample prefab is stored as XML and is rewritten here as SML, the form in which the
        // prefab resource is then read.
        CTaScriptTree tree;
        CTaScriptTreeSerializerXML xml;
        ASSERT_TRUE(xml.Load(tree, TTaString<char>(prefab.c_str())));
        CTaScriptTreeSerializerSML sml;
        ASSERT_TRUE(sml.Save(tree, TTaString<char>(compiled.c_str()), false));
    }
    // The fixture saves and restores only the generic path, so this one is kept here and put back
    // at the end of the test.
    const TTaString<char> previousResources = Settings()->GetResourcePath();
    Settings()->SetResourcePath(TTaString<char>((EngineSpelling(Path("Compiled")) + "\\").c_str()));
    CTaPrefabManager::GetInstance()->Initialize();
    // Deleting the instance makes the next GetInstance start afresh, with no prefab left from
    // another test. "lantern" is registered before the level is loaded, because the two prefab
    // objects in the level need it then.
    CTaPrefabResourceManager::DeleteInstance();
    CTaPrefabResourceManager::GetInstance()->AddPrefabResource(new CTaPrefabResource(CTaIdentifier("lantern")),
                                                               TTaString<char>(compiled.c_str()));
    CTaLevelManager* levels = CTaLevelManager::GetInstance();
    ASSERT_TRUE(levels->Initialize("", ""));
    CTaLevel* garden = levels->FindLevelByName("garden");
    ASSERT_NE(garden, nullptr);
    EXPECT_GT(CountIn(CTaCameraManager::GetInstance()), 0);
    EXPECT_EQ(CountIn(CTaPrefabManager::GetInstance()), 2);
    EXPECT_EQ(CountIn(particles), 1);
    // Written again where it was read from.
    fs::remove(Path("Levels/Garden/Garden.level"));
    // The folder can be removed only once its file is gone, because fs::remove does not delete a
    // folder that has content. With both gone, Save has to create its own "garden" folder, and the
    // text compared below cannot be the old file.
    fs::remove(Path("Levels/Garden"));
    ASSERT_TRUE(garden->Save());
    EXPECT_EQ(ReadText("Levels/garden/garden.level"), original);
    // The level is released while the prefab and particle managers still exist, since its objects
    // live in their pools; those managers follow.
    levels->Release();
    ForgetLevels();
    CTaPrefabManager::GetInstance()->Release();
    CTaPrefabResourceManager::GetInstance()->Release();
    CTaPrefabResourceManager::DeleteInstance();
    particles->Release();
    CTaParticleSystemManager::DeleteInstance();
    Settings()->SetResourcePath(previousResources);
}

namespace
{
// One list shared by the machine and component classes below. Both append as they are called, so
// the order of the entries is the order in which the component manager made its calls.
std::vector<std::string>& PlayJournal()
{
    static std::vector<std::string> s_journal;
    return s_journal;
}

// A state machine that only records its update under its owner's name, which shows when machines
// run in relation to their component's own update.
class CGuardMachine : public CTaFSM
{
public:
    explicit CGuardMachine(std::string owner) : m_owner(std::move(owner)) {}
    void Update(float) override { PlayJournal().push_back(m_owner + " fsm"); }
    std::string m_owner;
};

// The component of the test plugin: names itself after its object.
class CGuardComponent : public CTaComponent
{
public:
    void Initialize() override
    {
        // The name comes from the object the component belongs to, which is known only once the
        // component is attached. That is why this happens in Initialize and not in a constructor.
        m_name = GetIdObjectIdentifier().DebugString().GetText();
        m_machine = std::make_unique<CGuardMachine>(m_name);
        // The base class gets a plain pointer while m_machine keeps ownership, so the machine must
        // not be replaced while the component is in use.
        AddFSM(m_machine.get());
    }
    void ReceiveMessage(const CTaComponentMessage&) override {}
    void Activate() override { PlayJournal().push_back(m_name + " activate"); }
    void PostActivate() override { PlayJournal().push_back(m_name + " post"); }
    void DeActivate() override { PlayJournal().push_back(m_name + " deactivate"); }
    void Update(float) override { PlayJournal().push_back(m_name + " update"); }

    std::string m_name;
    std::unique_ptr<CGuardMachine> m_machine;
};

// Makes a new component for the one type it knows and returns null for others. The caller takes
// over the component, which later goes away together with its object's data set.
class CGuardFactory : public CTaComponentFactory
{
public:
    CTaComponent* CreateComponent(const CTaIdentifier& type) override
    {
        return type == CTaIdentifier("guard_component") ? new CGuardComponent : nullptr;
    }
};
} // namespace

// Follows the chain from file to running code: a box names the data set "guard", its definition
// names a plugin and a component type, and the plugin's factory makes the component, which then
// appears in the component manager. Definition and plugin must therefore be registered before the
// level is loaded.
TEST_F(TaLevelTest, PluginComponentsOfALoadedLevelPlay)
{
    // The data set "guard" names the plugin and its component type.
    CTaDataSetResourceManager::DeleteInstance();
    CTaDataSetResourceManager* definitions = CTaDataSetResourceManager::GetInstance();
    definitions->SetIdentifier(Id()->resource_type_data_set);
    CTaResourceManagerManager::GetInstance()->AddManager(definitions);
    CTestNode definitionNode("data_set");
    definitionNode.AddAttribute(CTaScriptTreeAttribute(Id()->plugin, "guard_plugin"));
    definitionNode.AddAttribute(CTaScriptTreeAttribute(Id()->component, "guard_component"));
    CTaDataSetResource* definition = new CTaDataSetResource(CTaIdentifier("guard"));
    definition->ReadDefinition(&definitionNode);
    // The definition is filled in from a node and marked as loaded by hand. The file
    // "guard.dataset" does not exist; its name only serves to register the resource.
    definition->SetStatus(CTaResource::e_status_loaded);
    definitions->AddObject(definition, TTaString<char>("guard.dataset"));
    CGuardFactory factory;
    CTaPlugin plugin(CTaIdentifier("guard_plugin"), &factory);
    // The plugin and its factory are local objects and only a pointer is registered, so the plugin
    // has to be taken out again before the test ends.
    CTaPluginManager::GetInstance()->RegisterPlugin(&plugin);
    CTaComponentManager* components = CTaComponentManager::GetInstance();
    // Components left from elsewhere are dropped, so that the count of 2 after loading belongs to
    // this level alone.
    components->Release();

    // Two boxes with the data set, one without.
    WriteText("Levels/keep/keep.level",
              "<level engine_save_ver=\"1.3.2\"><object_list>"
              "<dummy_aabb2 name=\"north\"><data_set_list><data_set name=\"guard\" instance_name=\"watch\"/>"
              "</data_set_list></dummy_aabb2>"
              "<dummy_aabb2 name=\"plain\"/>"
              "<dummy_aabb2 name=\"south\"><data_set_list><data_set name=\"guard\" instance_name=\"watch\"/>"
              "</data_set_list></dummy_aabb2>"
              "</object_list></level>");
    CTaLevelManager* levels = CTaLevelManager::GetInstance();
    ASSERT_TRUE(levels->Initialize("", ""));
    CTaLevel* level = levels->FindLevelByName("keep");
    ASSERT_NE(level, nullptr);
    // "north" and "south" each give one component and "plain" gives none. Both use the instance
    // name "watch", which is possible because the name has to be unique only within one object.
    ASSERT_EQ(components->GetComponentCount(), 2);

    // Cleared after loading, so the journal holds only what the four calls below cause.
    PlayJournal().clear();
    components->ActivateComponent();
    components->PostActivateComponent();
    components->Update(0.1f);
    components->DeActivateComponent();
    // Activation and post-activation each go through both components before the next phase starts.
    // Update instead finishes one component at a time, its state machine first and then the
    // component itself, so "north update" comes before "south fsm".
    const std::vector<std::string> expected = {"north activate", "south activate", "north post",   "south post",
                                               "north fsm",      "north update",   "south fsm",    "south update",
                                               "north deactivate", "south deactivate"};
    EXPECT_EQ(PlayJournal(), expected);

    // Releasing the level deletes the objects, their data sets and so their
    // components, which leave the manager.
    levels->Release();
    EXPECT_EQ(components->GetComponentCount(), 0);
    ForgetLevels();
    // The components are already gone at this point, so nothing made by the factory is left when
    // the plugin is taken out and the local objects end.
    CTaPluginManager::GetInstance()->UnregisterPlugin(plugin.GetIdentifier());
    CTaDataSetResourceManager::DeleteInstance();
}
