// The resource layer's start-up and shut-down on a compiled content folder
// made by the test: HashMap.dat, BF-dataset.bf (written by the big-file
// generator) and Resources\String\english.string_table.

#include "TaResourceTestSupport.h"

#include "core/TaChecksum.h"
#include "core/TaId.h"
#include "core/TaIdentifierManager.h"
#include "files/TaBigFileGenerator.h"
#include "files/TaDataSetInstance.h"
#include "files/TaDataSetResourceManager.h"
#include "files/TaResourceStartup.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "files/TaStringTableManager.h"
#include "scene/TaGlobalSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ta_resource_startup_test
{

namespace fs = std::filesystem;

using ta_resource_test::LogCatcher;
using ta_resource_test::ResourceTest;
using ta_resource_test::TestResource;
using ta_resource_test::TestResourceManager;

// Kinds of the layers above the files layer stand in here as test managers,
// so that the order of initialisation can be seen.
std::vector<std::string> g_initialized;
// Each initialise hook appends here right after its entry in g_initialized, so index 0 holds the
// sound paths and index 1 the shader paths after the first start-up. ReleaseSounds adds a name but
// no paths, so the two lists no longer match in length after a shut-down.
std::vector<STaResourceKindPaths> g_paths;
// The hooks are plain functions that cannot capture the fixture, so they reach their managers
// through these globals. Both are null outside a test, so a hook may run only between SetUp and
// TearDown.
TestResourceManager* g_sounds = nullptr;
TestResourceManager* g_shaders = nullptr;

// Plays the part of a real kind's initialisation: it records the call and the paths it was given,
// then registers the test manager. The identifier is set before AddManager, so the manager is
// never registered without its kind.
void InitializeSounds(const STaResourceKindPaths& paths)
{
    g_initialized.push_back("sounds");
    g_paths.push_back(paths);
    g_sounds->SetIdentifier(TAID::GetSingleton()->resource_type_sound);
    CTaResourceManagerManager::GetInstance()->AddManager(g_sounds);
}

void InitializeShaders(const STaResourceKindPaths& paths)
{
    g_initialized.push_back("shaders");
    g_paths.push_back(paths);
    g_shaders->SetIdentifier(TAID::GetSingleton()->resource_type_shader);
    CTaResourceManagerManager::GetInstance()->AddManager(g_shaders);
}

// Empties the manager but does not delete it. The object has to outlive the shut-down, because a
// second start-up registers the same pointer again and TearDown deletes it.
void ReleaseSounds()
{
    g_initialized.push_back("release sounds");
    g_sounds->Release();
}

// Gives the key under which a name is stored, without making the name known to the identifier
// manager. The test relies on this when it checks that the names are still unknown after their
// keys have been computed.
uint64_t Crc(const std::string& text)
{
    return CreateCrc64_ToLower(text.data(), text.size());
}

// Writes the lowest byte first, whatever the byte order of the machine: the value 2 becomes 02 00
// 00 00.
void PutU32(ta_files_test::Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Same order as PutU32 over eight bytes; the cast keeps the low eight bits of each shifted value.
void PutU64(ta_files_test::Bytes& out, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Gives each test empty data-set and string-table managers and fresh test managers for the hooks,
// and puts the process-wide settings back afterwards.
class TaResourceStartup : public ResourceTest
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        // Both managers are singletons that outlive a test. Without deleting them here, entries
        // left by an earlier test could spoil the exact counts checked below.
        CTaDataSetResourceManager::DeleteInstance();
        CTaStringTableManager::DeleteInstance();
        g_initialized.clear();
        g_paths.clear();
        g_sounds = new TestResourceManager;
        g_shaders = new TestResourceManager;
        // The path and the language are global settings that the test overwrites, so the values
        // found here are kept for TearDown to restore.
        m_previousPath = CTaGlobalSettings::GetInstance()->GetResourcePath();
        m_previousLanguage = CTaGlobalSettings::GetInstance()->GetCurrentLanguage();
    }
    void TearDown() override
    {
        // The hooks go first, because they use g_sounds and g_shaders, which are deleted further
        // down. A start-up in a later test would otherwise call into deleted managers.
        TaSetResourceKindHooks(e_resource_kind_sounds, nullptr, nullptr);
        TaSetResourceKindHooks(e_resource_kind_shaders, nullptr, nullptr);
        CTaGlobalSettings::GetInstance()->SetResourcePath(m_previousPath);
        CTaGlobalSettings::GetInstance()->SetCurrentLanguage(m_previousLanguage);
        CTaDataSetResourceManager::DeleteInstance();
        CTaStringTableManager::DeleteInstance();
        delete g_sounds;
        delete g_shaders;
        // Cleared so that no stale pointer is left between tests; SetUp creates new managers for
        // the next one.
        g_sounds = g_shaders = nullptr;
        ResourceTest::TearDown();
    }

    // An SML data-set definition written to a source file.
    void WriteDefinition(const std::string& relative, const char* plugin,
                         std::initializer_list<std::vector<std::pair<const char*, const char*>>> entries)
    {
        // The tree has a data_set root carrying the plugin name and one data child for each entry,
        // whose attributes are copied from the name and value pairs in the order given.
        CTaScriptTree tree;
        CTaScriptTreeNode* root = tree.CreateRootNode(TAID::GetSingleton()->data_set);
        root->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->plugin, plugin));
        for (const auto& attributes : entries)
        {
            CTaScriptTreeNode* data = new CTaScriptTreeNode(TAID::GetSingleton()->data);
            for (const auto& attribute : attributes)
                data->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier(attribute.first), attribute.second));
            root->AddChild(data);
        }
        WriteText(relative, ""); // makes the folder
        CTaScriptTreeSerializerSML sml;
        // A failed assertion returns from this helper only, not from the test that called it. The
        // test would carry on and fail later, for example when the generator adds the file.
        ASSERT_TRUE(sml.Save(tree, TaPath(relative), false));
    }

    // Builds the same kind of tree as WriteDefinition, with one entry node per pair. The name is a
    // narrow string used as the key, while the value is wide text that may hold |variables| and
    // {references}.
    void WriteStringTable(const std::string& relative,
                          std::initializer_list<std::pair<const char*, const wchar_t*>> entries)
    {
        CTaScriptTree tree;
        CTaScriptTreeNode* root = tree.CreateRootNode(TAID::GetSingleton()->string_table);
        for (const auto& entry : entries)
        {
            CTaScriptTreeNode* node = new CTaScriptTreeNode(TAID::GetSingleton()->entry);
            node->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->name, entry.first));
            node->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->value, TTaString<wchar_t>(entry.second)));
            root->AddChild(node);
        }
        // The empty file is written first to create the folder; Save then replaces it with the
        // serialised tree.
        WriteText(relative, "");
        CTaScriptTreeSerializerSML sml;
        ASSERT_TRUE(sml.Save(tree, TaPath(relative), false));
    }

    // Holds the resource path from before the test, so that the temporary Content folder does not
    // stay set once the test is over.
    TTaString<char> m_previousPath;
    ELanguageCode m_previousLanguage = e_language_english;
};

// Builds a content folder, starts the resource layer on it, checks what was loaded, then shuts
// down and starts again. The steps depend on each other, so most set-up checks are ASSERTs that
// end the test at once.
TEST_F(TaResourceStartup, CompiledContentFolderEndToEnd)
{
    // Entry names this process has never hashed as text, so that only
    // HashMap.dat can name them (fresh names on every repetition of the test).
    static int s_run = 0;
    ++s_run;
    const std::string knight = "startup_knight_" + std::to_string(s_run);
    const std::string potion = "startup_potion_" + std::to_string(s_run);
    // A precondition for the later check that the name is known. If it were already known here,
    // that check would pass even if HashMap.dat had not been read.
    ASSERT_EQ(CTaIdentifierManager::GetInstance()->FindNameForCrc64(Crc(knight)), nullptr);

    // Four entries of different types. The limits on health, the editable flag on title and the
    // separate r, g, b and a parts of banner are all looked at again after the save and load
    // below.
    WriteDefinition("Source/knight.dataset", "startup_plugin",
                    {{{"name", "health"}, {"type", "int"}, {"default_value", "80"}, {"min", "0"}, {"max", "100"}},
                     {{"name", "title"}, {"type", "string"}, {"default_value", "Sir"}, {"editable", "true"}},
                     {{"name", "speed"}, {"type", "float"}, {"default_value", "2.5"}},
                     {{"name", "banner"}, {"type", "color"}, {"r", "1"}, {"g", "0"}, {"b", "0"}, {"a", "1"}}});
    WriteDefinition("Source/potion.dataset", "startup_plugin",
                    {{{"name", "heal"}, {"type", "int"}, {"default_value", "25"}},
                     {{"name", "bubbly"}, {"type", "bool"}, {"default_value", "1"}}});
    fs::create_directories(Path("Content"));
    CTaBigFileGenerator generator;
    // The third argument is the key the entry is found by, and it comes from the unique name, not
    // from the path. The data set is therefore called startup_knight_1 on the first run, although
    // its file is knight.dataset.
    ASSERT_TRUE(generator.AddFile(TaPath("Source/knight.dataset"), TaPath("Source/knight.dataset"), Crc(knight)));
    ASSERT_TRUE(generator.AddFile(TaPath("Source/potion.dataset"), TaPath("Source/potion.dataset"), Crc(potion)));
    ASSERT_TRUE(generator.Save(TaPath("Content/BF-dataset.bf"), false, false));
    // Building the big file must not have made the names known either, or HashMap.dat would no
    // longer be their sole source.
    ASSERT_EQ(CTaIdentifierManager::GetInstance()->FindNameForCrc64(Crc(potion)), nullptr);

    // The layout is a 32-bit count, then for each name its 32-bit length, its characters without a
    // terminator and its 64-bit key. On the first run both names have 16 characters, so the file
    // is 4 + 2 * (4 + 16 + 8) = 60 bytes long.
    ta_files_test::Bytes hashFile;
    PutU32(hashFile, 2);
    for (const std::string& name : {knight, potion})
    {
        PutU32(hashFile, static_cast<uint32_t>(name.size()));
        hashFile.insert(hashFile.end(), name.begin(), name.end());
        PutU64(hashFile, Crc(name));
    }
    WriteBytes("Content/HashMap.dat", hashFile);

    // The file name has to match the language set below, since the table is picked by the current
    // language and later reported as "english". The menu entry refers to exit so that nested
    // references can be checked.
    WriteStringTable("Content/Resources/String/english.string_table",
                     {{"score_line", L"Score |INT| points"},
                      {"player_line", L"Well done |STRING|, |INT| of |TOTAL|"},
                      {"exit", L"Exit"},
                      {"menu", L"Press {exit} to quit"}});

    // The application's settings: the resource path ends with a separator.
    CTaGlobalSettings::GetInstance()->SetResourcePath(TTaString<char>((Path("Content") + "\\").c_str()));
    CTaGlobalSettings::GetInstance()->SetCurrentLanguage(e_language_english);
    // The hooks must be in place before TaInitializeResourceManagers runs. Sounds get a release
    // hook and shaders get none, which covers both cases at shut-down.
    TaSetResourceKindHooks(e_resource_kind_sounds, &InitializeSounds, &ReleaseSounds);
    TaSetResourceKindHooks(e_resource_kind_shaders, &InitializeShaders, nullptr);

    // Created before the start-up so that the very first log line, the creation of the first pool,
    // is caught as well.
    LogCatcher log;
    TaInitializeResourceManagers();

    // The names came from HashMap.dat.
    ASSERT_NE(CTaIdentifierManager::GetInstance()->FindNameForCrc64(Crc(knight)), nullptr);

    // The first pool, then the kinds in order: data sets, sounds, string
    // tables, shaders.
    CTaResourceManagerManager* resources = CTaResourceManagerManager::GetInstance();
    // The first pool has an empty name, which is why the log shows '' here and "(pool: )" in the
    // data-set lines.
    EXPECT_EQ(resources->GetResourcePoolCount(), 1);
    EXPECT_EQ(log.Lines().front(), "[   INFO] [+] Create pool ''");
    CTaArray<CTaIdentifier> kinds;
    resources->GetManagerTypeIdentifierArray(kinds);
    // Four kinds and no more: data sets and string tables register managers of their own, the
    // other two come from the hooks, and kinds without a hook add nothing.
    ASSERT_EQ(kinds.GetCount(), 4);
    EXPECT_EQ(kinds[0], TAID::GetSingleton()->resource_type_data_set);
    EXPECT_EQ(kinds[1], TAID::GetSingleton()->resource_type_sound);
    EXPECT_EQ(kinds[2], TAID::GetSingleton()->resource_type_string_table_entry);
    EXPECT_EQ(kinds[3], TAID::GetSingleton()->resource_type_shader);
    EXPECT_EQ(g_initialized, (std::vector<std::string>{"sounds", "shaders"}));
    const std::string root = Path("Content") + "\\";
    ASSERT_EQ(g_paths.size(), 2u);
    // Sounds have two folders, and the streamed audio folder comes second. The paths begin with
    // the resource path exactly as it was set, so its closing separator is needed to keep
    // "Content" and "Resources" apart.
    ASSERT_EQ(g_paths[0].folders.GetCount(), 2);
    EXPECT_EQ(std::string(g_paths[0].folders[1].GetText()), root + "Resources\\AudioStreams\\");
    EXPECT_EQ(std::string(g_paths[0].bigFiles[0].GetText()), root + "BF-wav.bf");
    EXPECT_EQ(std::string(g_paths[1].bigFiles[0].GetText()), root + "BF-fx.bf");

    // Every definition loaded while the data sets initialised.
    CTaDataSetResourceManager* dataSets = CTaDataSetResourceManager::GetInstance();
    ASSERT_EQ(dataSets->GetDataSetResourceCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(dataSets->GetDataSetResource(i)->GetStatus(), CTaResource::e_status_loaded) << i;
    // The readable name in the log also depends on HashMap.dat, as the big file was given only the
    // key. Exactly one match means that the definition was loaded once.
    EXPECT_EQ(log.Matching("[+] dataset '" + knight + "' (pool: ) (RAM: 0 VRAM 0)").size(), 1u);
    EXPECT_EQ(log.Matching("[+] dataset '" + potion + "'").size(), 1u);
    // From here on the name may be hashed as text, because the check that HashMap.dat supplied it
    // has already run.
    const CTaDataSetResource* knightDefinition = dataSets->FindDataSetResource(CTaIdentifier(knight.c_str()));
    ASSERT_NE(knightDefinition, nullptr);
    EXPECT_EQ(knightDefinition->GetEntries().GetCount(), 4);
    EXPECT_EQ(knightDefinition->GetAssociatedPluginIdentifier(), CTaIdentifier("startup_plugin"));

    // A data-set instance through an XML file and an SML file.
    CTaDataSetInstance instance(CTaIdentifier(knight.c_str()));
    // Generate fills the instance from the definition, so the FindData calls below find their
    // entries. It has to come before any value is set.
    instance.Generate(knightDefinition);
    instance.SetDataSetInstanceName("knight_001");
    // The new values differ from the defaults 80, "Sir" and 2.5, so a load that fell back on the
    // definition would be noticed.
    instance.FindData(CTaIdentifier("health"))->SetValueInt(64);
    instance.FindData(CTaIdentifier("title"))->SetValueString("Dame");
    // 3.75, like the 0.5 in the colour below, has an exact binary form, so the values can be
    // compared with plain equality after the trip through text.
    instance.FindData(CTaIdentifier("speed"))->SetValueFloat(3.75f);
    instance.FindData(CTaIdentifier("banner"))->SetValueColor(CTaRGBA<float>(0.0f, 0.5f, 1.0f, 1.0f));
    CTaScriptTree level;
    // The instance writes itself as one child of the "level" root, and that child is what
    // SerializeFrom is given after loading.
    instance.SerializeTo(level.CreateRootNode(CTaIdentifier("level")));
    CTaScriptTreeSerializerXML xml;
    CTaScriptTreeSerializerSML sml;
    fs::create_directories(Path("Saved"));
    ASSERT_TRUE(xml.Save(level, TaPath("Saved/level.xml")));
    ASSERT_TRUE(sml.Save(level, TaPath("Saved/level.sml"), false));
    // Form 0 reads the XML file and form 1 the SML file; both have to give back the same instance.
    for (int form = 0; form < 2; ++form)
    {
        CTaScriptTree loaded;
        ASSERT_TRUE(form == 0 ? xml.Load(loaded, TaPath("Saved/level.xml")) : sml.Load(loaded, TaPath("Saved/level.sml")));
        ASSERT_EQ(loaded.GetRootNode()->GetChildCount(), 1);
        // Starts without an identifier and without a call to Generate, so all that is checked
        // below has come through SerializeFrom.
        CTaDataSetInstance back;
        back.SerializeFrom(loaded.GetRootNode()->GetChild(0));
        EXPECT_EQ(back.GetIdentifier(), CTaIdentifier(knight.c_str()));
        EXPECT_STREQ(back.GetDataSetInstanceName().GetText(), "knight_001");
        ASSERT_EQ(back.GetDatas().GetCount(), 4) << form;
        EXPECT_EQ(back.FindData(CTaIdentifier("health"))->GetValueInt(), 64);
        EXPECT_STREQ(back.FindData(CTaIdentifier("title"))->GetValueString().GetText(), "Dame");
        // The definition says type "string" with editable "true"; together they give the editable
        // string type, which must survive saving.
        EXPECT_EQ(static_cast<int32_t>(back.FindData(CTaIdentifier("title"))->GetType()),
                  CTaData::EType::e_type_string_editable);
        EXPECT_EQ(back.FindData(CTaIdentifier("speed"))->GetValueFloat(), 3.75f);
        EXPECT_EQ(back.FindData(CTaIdentifier("banner"))->GetValueColor().g, 0.5f);
        // The limit comes from the "max" attribute of the definition, so the round trip keeps more
        // than the current value.
        EXPECT_EQ(*back.FindData(CTaIdentifier("health"))->GetMaximum(), 100);
    }

    // String-table values with their variables and references.
    CTaStringTableManager* tables = CTaStringTableManager::GetInstance();
    ASSERT_EQ(tables->GetCount(), 4);
    EXPECT_EQ(tables->GetCurrentStringTable(), CTaIdentifier("english"));
    CTaStringTableEntry* score = tables->FindEntry(CTaIdentifier("score_line"));
    ASSERT_NE(score, nullptr);
    // Fills the |INT| part of "Score |INT| points". The value stays with the entry, so the
    // LocalizeText call further down shows 42 as well.
    score->SetDynamicVariable(CTaStringTableEntry::VAR_INT_NAME, 42);
    EXPECT_EQ(std::wstring(score->GetValue().GetText()), L"Score 42 points");
    CTaStringTableEntry* player = tables->FindEntry(CTaIdentifier("player_line"));
    // Variables are named without the bars that surround them in the text. One entry can hold
    // several, set by either SetDynamicVariable or AddDynamicVariable.
    player->SetDynamicVariable(L"STRING", L"Ada");
    player->SetDynamicVariable(L"INT", 3);
    player->AddDynamicVariable(L"TOTAL", 10);
    EXPECT_EQ(std::wstring(player->GetValue().GetText()), L"Well done Ada, 3 of 10");
    TTaString<wchar_t> text;
    // References are replaced one level deep. {menu} becomes "Press {exit} to quit", and the
    // {exit} it brings in stays as it is, while {score_line} is replaced with its variable filled
    // in.
    tables->LocalizeText(L"{menu}: {score_line}!", text);
    EXPECT_EQ(std::wstring(text.GetText()), L"Press {exit} to quit: Score 42 points!");
    text = L"";
    tables->LocalizeText(L"Bye, {exit}!", text);
    EXPECT_EQ(std::wstring(text.GetText()), L"Bye, Exit!");

    // Shut-down: every pool before any manager.
    log.Clear();
    // The log was cleared just before, so its first line now belongs to the release of the pool.
    TaReleaseResourceManagers();
    EXPECT_TRUE(resources->IsShutdown());
    ASSERT_GE(log.Lines().size(), 4u);
    EXPECT_EQ(log.Lines().front(), "[   INFO] [-] Begin release pool ''");
    // The pool gives up its resources in reverse load order: knight was loaded first, so potion
    // goes first.
    EXPECT_EQ(log.Lines()[1], "[   INFO]   [-] dataset '" + potion + "'");
    EXPECT_EQ(log.Lines()[2], "[   INFO]   [-] dataset '" + knight + "'");
    EXPECT_EQ(log.Lines()[3], "[   INFO] [-] End release pool ''");
    // Nothing is recorded after the sounds, because the shaders were given no release hook.
    EXPECT_EQ(g_initialized.back(), "release sounds");
    // The managers are emptied but not deleted, so the pointers fetched before the shut-down can
    // still be used here and after the second start-up.
    EXPECT_EQ(dataSets->GetDataSetResourceCount(), 0);
    EXPECT_EQ(tables->GetCount(), 0);

    // Initialising again starts from a new first pool and loads everything again.
    TaInitializeResourceManagers();
    EXPECT_EQ(resources->GetResourcePoolCount(), 1);
    EXPECT_EQ(dataSets->GetDataSetResourceCount(), 2);
    EXPECT_EQ(dataSets->GetDataSetResource(1)->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_EQ(tables->GetCount(), 4);
    // Releases the second start-up too, so that TearDown deletes managers that no longer hold
    // loaded resources.
    TaReleaseResourceManagers();
}

// The paths are worked out from strings alone, so no folder or file has to exist. "R\\" stands for
// the resource path and "X\\" for the expansion path.
TEST_F(TaResourceStartup, KindPaths)
{
    // One object serves all calls, so each call has to replace what the last one left. Otherwise
    // the three texture folders would still be counted in the next case.
    STaResourceKindPaths paths;
    // Textures: three folders; four big files, four more under the expansion
    // path when there is one, and never on a reload.
    const struct
    {
        const char* expansion;
        bool reload;
        int32_t bigFiles;
    } textures[] = {{"X\\", false, 8}, {"", false, 4}, {"X\\", true, 4}};
    for (const auto& c : textures)
    {
        SCOPED_TRACE(std::string(c.expansion) + (c.reload ? " reload" : " start-up"));
        TaGetResourceKindPaths(e_resource_kind_textures, "R\\", c.expansion, paths, c.reload);
        EXPECT_EQ(c.reload, paths.reload);
        ASSERT_EQ(paths.folders.GetCount(), 3);
        EXPECT_STREQ(paths.folders[0].GetText(), "R\\Resources\\Textures\\");
        EXPECT_STREQ(paths.folders[1].GetText(), "R\\Resources\\Textures\\Particles\\");
        EXPECT_STREQ(paths.folders[2].GetText(), "R\\Resources\\Fonts\\");
        ASSERT_EQ(paths.bigFiles.GetCount(), c.bigFiles);
        const char* const names[] = {"BF-font-tga.bf", "BF-textures-tga.bf", "BF-particles-tga.bf", "BF-sprite-tga.bf"};
        for (int32_t i = 0; i < c.bigFiles; ++i)
        {
            // The expansion files repeat the four names in the same order after the main ones:
            // index 5 is "X\\" with names[1], giving X\BF-textures-tga.bf.
            EXPECT_EQ(std::string(i < 4 ? "R\\" : "X\\") + names[i % 4], paths.bigFiles[i].GetText());
        }
    }
    // The animated textures' folder: no separator at start-up, one on reload.
    TaGetResourceKindPaths(e_resource_kind_animated_textures, "R\\", "X\\", paths, true);
    ASSERT_EQ(paths.folders.GetCount(), 1);
    EXPECT_STREQ(paths.folders[0].GetText(), "R\\Resources\\Textures\\Particles\\");
    EXPECT_STREQ(paths.bigFiles[0].GetText(), "R\\BF-ifl.bf");

    const struct
    {
        ETaResourceKind kind;
        // A null folder or big file means that the kind has none, and the matching array must then
        // be empty.
        const char* folder;
        const char* bigFile;
    } cases[] = {
        {e_resource_kind_data_sets, nullptr, "R\\BF-dataset.bf"},
        {e_resource_kind_string_tables, "R\\Resources\\String\\", nullptr},
        {e_resource_kind_shaders, "R\\Resources\\Shaders\\", "R\\BF-fx.bf"},
        {e_resource_kind_animated_textures, "R\\Resources\\Textures\\Particles", "R\\BF-ifl.bf"},
        {e_resource_kind_sprite_libraries, nullptr, "R\\BF-sprite-info.bf"},
        {e_resource_kind_fonts, "R\\Resources\\Fonts\\", "R\\BF-font-abc.bf"},
        {e_resource_kind_material_libraries, "R\\Resources\\Material\\", "R\\BF-materials.bf"},
        {e_resource_kind_sub_meshes, "R\\Resources\\Meshes\\", "R\\BF-submesh.bf"},
        {e_resource_kind_meshes, "R\\Resources\\Meshes\\", "R\\BF-mesh.bf"},
        {e_resource_kind_skeleton_animations, "R\\Resources\\Animations\\", "R\\BF-skelanim.bf"},
        {e_resource_kind_shapes, "R\\Resources\\Shapes\\", "R\\BF-shape.bf"},
        {e_resource_kind_particle_systems, "R\\Resources\\ParticleSystems\\", "R\\BF-psystem.bf"},
        {e_resource_kind_bucket_presets, "R\\Resources\\ParticleSystems\\", "R\\BF-psbp.bf"},
        {e_resource_kind_meta_animations, "R\\Resources\\MetaAnimation\\", "R\\BF-anim.bf"},
        {e_resource_kind_animations, "R\\Resources\\Animations\\", "R\\BF-anm.bf"},
        {e_resource_kind_animation_layouts, "R\\Resources\\AnimLayouts\\", "R\\BF-anmlyt.bf"},
        {e_resource_kind_nav_mesh_files, "R\\Levels\\", "R\\BF-navmesh.bf"},
        {e_resource_kind_prefab_resources, "R\\", "R\\BF-prefab.bf"},
    };
    for (const auto& c : cases)
    {
        // Leaving out the last argument gives the start-up form, as the animated textures folder
        // without a separator shows. An expansion path is passed, yet no kind in this table gains
        // a second big file from it.
        TaGetResourceKindPaths(c.kind, "R\\", "X\\", paths);
        ASSERT_EQ(paths.folders.GetCount(), c.folder ? 1 : 0) << TaGetResourceKindName(c.kind);
        ASSERT_EQ(paths.bigFiles.GetCount(), c.bigFile ? 1 : 0) << TaGetResourceKindName(c.kind);
        // The array is empty when the table holds null, so element 0 may be read only under this
        // condition.
        if (c.folder)
        {
            EXPECT_STREQ(paths.folders[0].GetText(), c.folder);
        }
        if (c.bigFile)
        {
            EXPECT_STREQ(paths.bigFiles[0].GetText(), c.bigFile);
        }
    }
    EXPECT_STREQ(TaGetResourceKindName(e_resource_kind_meta_animations), "meta animations");
    // The count is one past the last kind; asking for its name gives an empty string, not null.
    EXPECT_STREQ(TaGetResourceKindName(e_resource_kind_count), "");
}

} // namespace ta_resource_startup_test
