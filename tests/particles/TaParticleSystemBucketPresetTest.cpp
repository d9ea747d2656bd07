// Bucket presets: the .psbp reader over test-made trees, the XML that Save
// writes (checked as text, with xmllint, and through the script-tree
// converter back to the values), name checks on saving, and the manager.

#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "particles/TaParticleSystemBucketPreset.h"
#include "particles/TaParticlesTestSupport.h"
#include "support/TaLogCatcher.h"
#include "support/TaToolRunSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace ta_particles_test;

namespace ta_psbp_test
{
// Short name for the type under test, as every test here makes or looks up presets.
typedef CTaParticleSystemBucketPreset Preset;
// A list of key and value pairs in the order given. The pointers are not owned, so the cases pass
// string literals.
typedef std::vector<std::pair<const char*, const char*>> Attributes;

// A root "particle_system_bucket_preset" (or another) with the attributes.
void BuildRoot(CTaScriptTree& tree, const Attributes& attributes, const char* root = "particle_system_bucket_preset")
{
    // The root name is a parameter so that a test can offer a tree that holds known keys under a
    // foreign root.
    CTaScriptTreeNode* node = tree.CreateRootNode(CTaIdentifier(root));
    for (const auto& attribute : attributes)
        node->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier(attribute.first), attribute.second));
}

// The text is copied into a std::string within the return expression, so the result does not
// depend on how long the path's own string lives. It also lets the checks compare by content and
// print both sides.
std::string Text(const CTaFilePath& path) { return path.GetAsString().GetText(); }
std::string Text(const TTaString<char>& text) { return text.GetText(); }

// Adds nothing to ParticlesTest; it only gives these tests a suite name of their own.
class TaBucketPresetTest : public ParticlesTest
{
};

// One row of the reader table: the attributes put on the root, and the check run on a fresh preset
// that has read them.
struct SReadCase
{
    const char* name;
    Attributes attributes;
    // The check returns void, which the ASSERT macros need. A failed ASSERT in it leaves only this
    // check, and the loop goes on to the next row.
    std::function<void(const Preset&)> check;
};

TEST_F(TaBucketPresetTest, ReadsTheTreeAsTheTableSays)
{
    // An empty animated texture "fire.ifl" is registered, so that the lookup
    // the reader makes shows in its status.
    WriteText("Textures/fire.ifl", "");
    // The texture manager must know the folder before the rows run, because the row with the IFL
    // name looks up fire.ifl in it.
    CTaAnimatedTextureManager::GetInstance()->Initialize(Folder("Textures"), "");

    const std::vector<SReadCase> cases = {
        {"no texture: the default, not animated", {},
         [](const Preset& p) {
             EXPECT_EQ(Text(p.m_TextureFileName), "_default.tga");
             EXPECT_EQ(Text(p.m_NormalMapFileName), "_default.tga");
             EXPECT_FALSE(p.m_bAnimatedTexture);
         }},
        {"IFL in capitals: lowered and animated", {{"texture_file_name", "Fire.IFL"}},
         [](const Preset& p) {
             EXPECT_EQ(Text(p.m_TextureFileName), "fire.ifl");
             // No key of the file carries this flag; the reader derives it from the texture's
             // name, here after lowering "Fire.IFL" to "fire.ifl".
             EXPECT_TRUE(p.m_bAnimatedTexture);
             CTaAnimatedTexture* texture = CTaAnimatedTextureManager::GetInstance()->FindExist(CTaIdentifier("fire.ifl"));
             ASSERT_NE(texture, nullptr);
             // Asks only that the status has moved on from unloaded, so the row does not settle
             // how an empty frame list ends.
             EXPECT_NE(texture->GetStatus(), CTaResource::e_status_unloaded);
         }},
        {"a plain texture is not animated", {{"texture_file_name", "Sparks\\Spark.TGA"}},
         [](const Preset& p) {
             // Only the case changes; the folder part and its backslash stay as they were written.
             EXPECT_EQ(Text(p.m_TextureFileName), "sparks\\spark.tga");
             EXPECT_FALSE(p.m_bAnimatedTexture);
         }},
        {"absent keys read as 0, not as the construction values", {},
         [](const Preset& p) {
             // A new preset holds 1000, 1 and 10000 for life time, emission rate and range
             // maximum, as the next test shows. Finding 0 here therefore proves that the reader
             // overwrites members whose key is absent.
             EXPECT_EQ(p.m_iLifeTime, 0);
             EXPECT_EQ(p.m_iEmissionRate, 0);
             EXPECT_EQ(p.m_iEmitterType, 0);
             EXPECT_EQ(p.m_fRangeMax, 0.0f);
             EXPECT_EQ(p.m_StartColor.a, 0.0f);
         }},
        {"booleans are true when not 0", {{"heathaze", "2"}, {"world_space", "-1"}, {"normal_map", "0"}},
         [](const Preset& p) {
             // The values 2 and -1 both give true, so the test is against 0 and neither "equals 1"
             // nor "greater than 0" would do.
             EXPECT_TRUE(p.m_bHeatHaze);
             EXPECT_TRUE(p.m_bWorldSpace);
             EXPECT_FALSE(p.m_bNormalMap);
         }},
        {"empty texts take their defaults", {{"emitter_path_name", ""}, {"mesh_name", ""}},
         [](const Preset& p) {
             EXPECT_EQ(Text(p.m_sEmitterPathName), "default_path");
             // The follow and receiver paths have no key in this row while the emitter path has an
             // empty one, so absent and empty texts are shown to end in the same default.
             EXPECT_EQ(Text(p.m_sFollowPathName), "default_path");
             EXPECT_EQ(Text(p.m_sReceiverPathName), "default_path");
             EXPECT_EQ(Text(p.m_sMeshName), "default_particle");
         }},
        {"texts are lowered", {{"receiver_path_name", "Path_B"}, {"mesh_name", "Big Mesh"}},
         [](const Preset& p) {
             EXPECT_EQ(Text(p.m_sReceiverPathName), "path_b");
             EXPECT_EQ(Text(p.m_sMeshName), "big mesh");
         }},
        {"numbers land in their members",
         {{"duration", "1500.5"}, {"gravity_y", "-9.5"}, {"middle_color_position", "30"}, {"yaw_max", "45"},
          {"emitter_ring_outter_radius", "3"}, {"receiver_plane_width", "7"}},
         [](const Preset& p) {
             EXPECT_FLOAT_EQ(p.m_fDuration, 1500.5f);
             EXPECT_FLOAT_EQ(p.m_vGravity.y, -9.5f);
             EXPECT_EQ(p.m_iMiddleColorPosition, 30);
             EXPECT_FLOAT_EQ(p.m_fYawMax, 45.0f);
             // The key in the file is spelt "outter" and the member "Outer". Reader, writer and
             // the key table below have to agree on the file's spelling, or saved radii would read
             // back as 0.
             EXPECT_FLOAT_EQ(p.m_fEmitterRingOuterRadius, 3.0f);
             EXPECT_FLOAT_EQ(p.m_fReceiverPlaneWidth, 7.0f);
         }},
    };
    for (const SReadCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Tree and preset are made anew for each row, so no attribute or value of an earlier row
        // can satisfy a later check.
        CTaScriptTree tree;
        BuildRoot(tree, c.attributes);
        Preset preset(CTaIdentifier("case"), CTaResource::e_status_unloaded);
        // A failed read ends the whole test, as the check would otherwise judge values that were
        // never read.
        ASSERT_TRUE(preset.LoadFromStream(tree.GetRootNode()));
        c.check(preset);
    }
}

// A tree with a foreign root is accepted but ignored, whereas a null node is an error. Callers
// cannot take a true result as proof that values were read.
TEST_F(TaBucketPresetTest, AnotherRootKeepsTheConstructionValuesAndNullFails)
{
    CTaScriptTree tree;
    BuildRoot(tree, {{"life_time", "5"}}, "other");
    Preset preset(CTaIdentifier("case"), CTaResource::e_status_unloaded);
    EXPECT_TRUE(preset.LoadFromStream(tree.GetRootNode()));
    // Three outcomes can be told apart: 5 would mean the key was read, 0 that it was treated as
    // absent, and 1000 that the reader did not touch the member.
    EXPECT_EQ(preset.m_iLifeTime, 1000);
    EXPECT_EQ(preset.m_iEmissionRate, 1);
    EXPECT_EQ(preset.m_iMiddleColorPosition, 50);
    EXPECT_EQ(preset.m_fPitchMin, -90.0f);
    EXPECT_EQ(preset.m_fRangeMax, 10000.0f);
    EXPECT_EQ(preset.m_vVelocityVariation.z, 1.0f);
    EXPECT_FALSE(preset.m_bMeshParticle);
    EXPECT_EQ(preset.m_fDuration, 0.0f);
    EXPECT_FALSE(preset.LoadFromStream(nullptr));

    // Both start at -1, so the 0 expected for vram can only come from the call.
    int ram = -1;
    int vram = -1;
    preset.GetResourceMemoryUsage(ram, vram);
    EXPECT_EQ(ram, 320);
    EXPECT_EQ(vram, 0);
}

// The keys of the file, in the order Save writes them.
const char* const s_keys[] = {
    "mesh_particle", "mesh_name", "texture_file_name", "normal_map", "normal_map_file_name", "duration_mode",
    "duration", "blend_mode", "display_mode", "animation_speed", "heathaze", "world_space", "emission_rate",
    "life_time", "velocity_variation_x", "velocity_variation_y", "velocity_variation_z", "gravity_x", "gravity_y",
    "gravity_z", "start_size_value", "end_size_value", "start_angular_speed", "end_angular_speed",
    "min_start_angle", "max_start_angle", "start_color_red", "start_color_green", "start_color_blue",
    "start_color_alpha", "middle_color_red", "middle_color_green", "middle_color_blue", "middle_color_alpha",
    "use_middle_color", "middle_color_position", "end_color_red", "end_color_green", "end_color_blue",
    "end_color_alpha", "emitter_type", "emitter_position_x", "emitter_position_y", "emitter_position_z",
    "pitch_min", "pitch_max", "yaw_min", "yaw_max", "range_min", "range_max", "emitter_ring_inner_radius",
    "emitter_ring_outter_radius", "emitter_plane_length", "emitter_plane_width", "emitter_path_name",
    "follow_path", "follow_path_name", "off_center", "receiver_type", "receiver_position_x",
    "receiver_position_y", "receiver_position_z", "receiver_ring_inner_radius", "receiver_ring_outter_radius",
    "receiver_plane_length", "receiver_plane_width", "receiver_path_name"};
// The save test walks the written lines and this table by the same index up to 66. The assertion
// catches a key added or dropped here at compile time.
static_assert(sizeof(s_keys) / sizeof(s_keys[0]) == 67, "67 keys");

// A preset with a value off its construction value in most members.
void FillPreset(Preset& p)
{
    p.m_bMeshParticle = true;
    // The name ends in .ifl but the animated flag is left alone, so the round trip can show that
    // reading derives the flag.
    p.m_TextureFileName = TTaString<char>("flame.ifl");
    p.m_bNormalMap = true;
    p.m_iDurationMode = 2;
    p.m_fDuration = 2500.0f;
    p.m_iBlendMode = 3;
    p.m_iDisplayMode = 4;
    // The fractions used here, such as 12.5, -3.25 and 0.5, are exact in binary, so writing them
    // as text and reading them back need not lose anything.
    p.m_fAnimationSpeed = 12.5f;
    p.m_bHeatHaze = true;
    p.m_iEmissionRate = 40;
    p.m_iLifeTime = 750;
    p.m_vGravity.z = -3.25f;
    p.m_fEndSize = 2.0f;
    p.m_MiddleColor.g = 0.5f;
    p.m_bUseMiddleColor = true;
    p.m_iEmitterType = 2;
    p.m_fEmitterRingOuterRadius = 1.5f;
    p.m_sFollowPathName = "rail";
    p.m_bOffCenter = true;
    p.m_iReceiverType = 0;
    p.m_vReceiverPosition.x = 4.0f;
}

// Pins the text format line by line. A new key needs its place in s_keys, the counts of 67 and the
// fixed indices below.
TEST_F(TaBucketPresetTest, SaveWritesEveryAttributeOnItsOwnLineInTableOrder)
{
    Preset preset(CTaIdentifier("Flame_Big"), CTaResource::e_status_loaded);
    FillPreset(preset);
    ASSERT_TRUE(preset.Save());
    // The empty texts took their defaults in memory too.
    EXPECT_EQ(Text(preset.m_sMeshName), "default_particle");
    EXPECT_EQ(Text(preset.m_NormalMapFileName), "_default.tga");
    EXPECT_EQ(Text(preset.m_sEmitterPathName), "default_path");

    // The preset is named "Flame_Big", yet the file is expected in lower case.
    const std::string file = SourcePath("Buckets/flame_big.psbp");
    std::istringstream text(ta_test_support::ReadFileText(file));
    std::string line;
    // The first line holds the element's opening alone; each line after it is one attribute.
    ASSERT_TRUE(std::getline(text, line));
    EXPECT_EQ(line, "<particle_system_bucket_preset");
    std::vector<std::string> lines;
    while (std::getline(text, line))
        lines.push_back(line);
    // This has to be an ASSERT: with more than 67 lines the loop would index past the end of
    // s_keys.
    ASSERT_EQ(lines.size(), 67u);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        SCOPED_TRACE(lines[i]);
        // With a start position of 0, rfind can match only at the front, so this is a "starts
        // with" test. The closing =" keeps "follow_path" from accepting the line of
        // "follow_path_name".
        EXPECT_EQ(lines[i].rfind(std::string("\t") + s_keys[i] + "=\"", 0), 0u);
    }
    EXPECT_EQ(lines[0], "\tmesh_particle=\"1\"");
    EXPECT_EQ(lines[1], "\tmesh_name=\"default_particle\"");
    EXPECT_EQ(lines[10], "\theathaze=\"1\"");
    EXPECT_EQ(lines[11], "\tworld_space=\"0\"");
    EXPECT_EQ(lines[56], "\tfollow_path_name=\"rail\"");
    // The last attribute also closes the element, which is why no extra line follows and the count
    // is exactly 67.
    EXPECT_EQ(lines[66], "\treceiver_path_name=\"default_path\"/>");

    // With --noout xmllint only parses, and it exits with a code other than 0 when the text is not
    // well formed. Its output goes into the failure message.
    const ta_test_support::SToolRun lint = ta_test_support::RunProgram("/usr/bin/xmllint", {"--noout", file});
    EXPECT_EQ(lint.ExitCode, 0) << lint.Out << lint.Err;
}

// Runs the full path of a preset: Save writes the XML, Compile converts it, the manager registers
// the result and the lookup loads it. The steps depend on each other in this order.
TEST_F(TaBucketPresetTest, SavedPresetComesBackThroughTheConverter)
{
    Preset saved(CTaIdentifier("flame"), CTaResource::e_status_loaded);
    FillPreset(saved);
    ASSERT_TRUE(saved.Save());
    Compile("Buckets/flame.psbp");

    CTaParticleSystemBucketPresetManager* manager = CTaParticleSystemBucketPresetManager::GetInstance();
    manager->Initialize(CompiledParticles(), "BF-psbp.bf");
    ASSERT_EQ(manager->GetParticleSystemBucketPresetCount(), 1);
    Preset* loaded = manager->FindParticleSystemBucketPreset(CTaIdentifier("flame"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetStatus(), CTaResource::e_status_loaded);

    ExpectSameSavedValues(saved, *loaded, "particle_system_bucket_preset");
    // Checked apart because the file has no key for it: FillPreset never set it, and it is true
    // here since "flame.ifl" was read back.
    EXPECT_TRUE(loaded->m_bAnimatedTexture);
}

TEST_F(TaBucketPresetTest, SaveRefusesNamesThatLeaveTheFolder)
{
    // Covers the two dot names, both kinds of separator, an absolute path and control characters.
    // Backslashes count as separators too, so they are refused although Linux would allow them in
    // a file name.
    const char* const refused[] = {"..", ".", "a\\b", "..\\..\\evil", "a/b", "/tmp/evil", "bad\nname", "tab\tname",
                                   "del\x7f"};
    for (const char* name : refused)
    {
        SCOPED_TRACE(name);
        // A new catcher for each name, so a count of 1 means one message for this name and not a
        // total.
        ta_test_support::LogCatcher log;
        Preset preset(CTaIdentifier(name), CTaResource::e_status_loaded);
        EXPECT_FALSE(preset.Save());
        // The start and the end of the message are matched separately, which leaves open how the
        // name between them is printed.
        EXPECT_EQ(log.Matching("Refusing to save '").size(), 1u);
        EXPECT_EQ(log.Matching(".psbp': the name is not a plain file name").size(), 1u);
    }
    EXPECT_TRUE(EntryNames("Generic/Resources/ParticleSystems/Buckets").empty());
    // From the Buckets folder "..\..\evil" would lead up to Resources, so a file written there
    // would make a second entry.
    EXPECT_TRUE(EntryNames("Generic/Resources").size() == 1u);

    // A dot inside a name is allowed, and the extension is added after it rather than replacing
    // ".big".
    Preset plain(CTaIdentifier("smoke.big"), CTaResource::e_status_loaded);
    EXPECT_TRUE(plain.Save());
    EXPECT_TRUE(Exists("Generic/Resources/ParticleSystems/Buckets/smoke.big.psbp"));
}

TEST_F(TaBucketPresetTest, ManagerRegistersLoadsOnLookupAndStartsCleanAgain)
{
    WriteText("Generic/Resources/ParticleSystems/Buckets/smoke.psbp",
              "<particle_system_bucket_preset life_time=\"300\" texture_file_name=\"Smoke.tga\"/>");
    Compile("Buckets/smoke.psbp");
    // Files of other kinds and folders are not registered.
    WriteText("Compiled/Resources/ParticleSystems/Buckets/notes.txt", "x");
    // This file has the right extension in the wrong folder, and notes.txt is the reverse. The
    // count of 1 below needs both filters to work.
    WriteText("Compiled/Resources/ParticleSystems/Systems/other.psbp", "x");

    CTaParticleSystemBucketPresetManager* manager = CTaParticleSystemBucketPresetManager::GetInstance();
    manager->Initialize(CompiledParticles(), "");
    EXPECT_EQ(std::string(manager->GetManagedTypeName()), "particlesystembucketpreset");
    EXPECT_EQ(manager->GetIdentifier(), CTaIdentifier("resource_type_particle_system_bucket_preset"));
    ASSERT_EQ(manager->GetParticleSystemBucketPresetCount(), 1);
    Preset* smoke = manager->GetParticleSystemBucketPreset(0);
    EXPECT_EQ(smoke->GetIdentifier(), CTaIdentifier("smoke"));
    // Access by index does not load, while the lookup by name below does. The status has to be
    // checked before that lookup.
    EXPECT_EQ(smoke->GetStatus(), CTaResource::e_status_unloaded);
    EXPECT_EQ(manager->FindParticleSystemBucketPreset(CTaIdentifier("smoke")), smoke);
    EXPECT_EQ(smoke->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_EQ(smoke->m_iLifeTime, 300);
    EXPECT_EQ(Text(smoke->m_TextureFileName), "smoke.tga");
    EXPECT_EQ(manager->FindParticleSystemBucketPreset(CTaIdentifier("missing")), nullptr);

    manager->AddParticleSystemBucketPreset(nullptr);
    manager->AddParticleSystemBucketPreset(new Preset(CTaIdentifier("live"), CTaResource::e_status_loaded));
    // One registered file plus "live" makes 2, so neither the null pointer nor the failed lookup
    // of "missing" left an entry.
    EXPECT_EQ(manager->GetParticleSystemBucketPresetCount(), 2);
    EXPECT_NE(manager->FindParticleSystemBucketPreset(CTaIdentifier("live")), nullptr);

    // A second start forgets the in-memory preset and registers the files anew.
    manager->Initialize(CompiledParticles(), "");
    // Presets are registered anew by the second start, so the pointer in smoke is not used after
    // it.
    EXPECT_EQ(manager->GetParticleSystemBucketPresetCount(), 1);
    EXPECT_EQ(manager->FindParticleSystemBucketPreset(CTaIdentifier("live")), nullptr);
}

TEST_F(TaBucketPresetTest, DamagedFilesFailToLoad)
{
    // Nothing at all, XML text that skipped the converter, and a file that stops after three
    // characters. All of them go straight into the compiled folder.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"empty", ""},
        {"text", "<particle_system_bucket_preset life_time=\"3\"/>"},
        {"truncated", "SML"},
    };
    for (const auto& file : files)
        WriteText(std::string("Compiled/Resources/ParticleSystems/Buckets/") + file.first + ".psbp", file.second);
    CTaParticleSystemBucketPresetManager* manager = CTaParticleSystemBucketPresetManager::GetInstance();
    manager->Initialize(CompiledParticles(), "");
    // Registration does not judge the content: damaged files still count, and the fault shows only
    // when one is loaded.
    ASSERT_EQ(manager->GetParticleSystemBucketPresetCount(), 3);
    for (const auto& file : files)
    {
        SCOPED_TRACE(file.first);
        Preset* preset = manager->FindParticleSystemBucketPreset(CTaIdentifier(file.first));
        // The lookup returns the preset even when its load failed, so a caller has to look at the
        // status and not just test for null.
        ASSERT_NE(preset, nullptr);
        EXPECT_EQ(preset->GetStatus(), CTaResource::e_status_failed);
    }
}
} // namespace ta_psbp_test
