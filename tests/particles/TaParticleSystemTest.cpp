// Particle systems: the .psystem reader over test-made trees, Save's XML
// (xmllint, and back through the script-tree converter), definitions and
// their release, the memory report, name checks, and the manager with and
// without the particle effect.

#include "core/TaId.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourceStartup.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "particles/TaParticleSystem.h"
#include "particles/TaParticleSystemBucketPreset.h"
#include "particles/TaParticlesTestSupport.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "support/TaLogCatcher.h"
#include "support/TaResourceStartupSupport.h"
#include "support/TaToolRunSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace ta_particles_test;

namespace ta_psystem_test
{
// Checks how particle systems are read, saved, compared and released by building small script
// trees and folders, running them through the engine and looking at the result. One set of tests
// works mainly on systems directly, with trees built in memory or XML compiled into a test folder;
// the other runs the manager on top of a display driver and shaders. The managers are singletons
// shared by the tests, so the fixtures delete the system manager between tests. In the tests with
// files, the order is to write or compile first, then initialise the manager, then look a system
// up by name, because the lookup is what loads it.
typedef std::vector<std::pair<const char*, const char*>> Attributes;

struct SChild
{
    const char* identifier;
    Attributes attributes;
};

// Builds one root with its attributes and a single level of children, which is as deep as the
// reader tests need. The attribute text goes in as given, so a case decides itself whether a value
// is missing or odd.
void BuildSystemTree(CTaScriptTree& tree, const char* root, const Attributes& attributes,
                     const std::vector<SChild>& children)
{
    CTaScriptTreeNode* node = tree.CreateRootNode(CTaIdentifier(root));
    for (const auto& attribute : attributes)
        node->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier(attribute.first), attribute.second));
    for (const SChild& child : children)
    {
        // The node is made with new and not deleted here, so the helper relies on AddChild passing
        // ownership to the parent node.
        CTaScriptTreeNode* made = new CTaScriptTreeNode(CTaIdentifier(child.identifier));
        for (const auto& attribute : child.attributes)
            made->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier(attribute.first), attribute.second));
        node->AddChild(made);
    }
}

class TaParticleSystemTest : public ParticlesTest
{
protected:
    void TearDown() override
    {
        // The manager goes before the base fixture cleans up, so the next test's GetInstance
        // starts with no systems left from this one.
        CTaParticleSystemManager::DeleteInstance();
        ParticlesTest::TearDown();
    }
};

// One row of the reader table. The check runs only after the load has returned true, so a row
// describes how a tree is read and cannot express a failed load.
struct SReadCase
{
    const char* name;
    const char* root;
    Attributes attributes;
    std::vector<SChild> children;
    std::function<void(const CTaParticleSystem&)> check;
};

TEST_F(TaParticleSystemTest, ReadsTheTreeAsTheTableSays)
{
    // The same_restart rows walk over the boundary: -1 and 0 read as false, 1 and 2 as true, so
    // values above zero switch it on. The rows with attributes change only what they are about and
    // leave the rest to the defaults.
    const std::vector<SReadCase> cases = {
        {"no colour: white", "particle_system", {}, {},
         [](const CTaParticleSystem& s) {
             // White comes from each channel falling back to 1 on its own. The next row shows it:
             // with only color_g given as 0.25, red and blue stay 1.
             EXPECT_EQ(s.GetColor(), CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f));
             EXPECT_FALSE(s.GetSameRestart());
             EXPECT_EQ(s.GetBucketDefCount(), 0);
         }},
        {"alpha is always 1", "particle_system", {{"color_g", "0.25"}, {"color_a", "0.5"}}, {},
         [](const CTaParticleSystem& s) { EXPECT_EQ(s.GetColor(), CTaRGBA<float>(1.0f, 0.25f, 1.0f, 1.0f)); }},
        {"same_restart -1", "particle_system", {{"same_restart", "-1"}}, {},
         [](const CTaParticleSystem& s) { EXPECT_FALSE(s.GetSameRestart()); }},
        {"same_restart 0", "particle_system", {{"same_restart", "0"}}, {},
         [](const CTaParticleSystem& s) { EXPECT_FALSE(s.GetSameRestart()); }},
        {"same_restart 1", "particle_system", {{"same_restart", "1"}}, {},
         [](const CTaParticleSystem& s) { EXPECT_TRUE(s.GetSameRestart()); }},
        {"same_restart 2", "particle_system", {{"same_restart", "2"}}, {},
         [](const CTaParticleSystem& s) { EXPECT_TRUE(s.GetSameRestart()); }},
        {"any child is a definition; absent values read as 0", "particle_system", {},
         {{"whatever", {{"name", "Nowhere"}, {"scale_y", "2"}, {"delay", "150"}, {"restart_variation", "40"},
                        {"position_z", "-1.5"}, {"rotation_x", "90"}}},
          {"bucket", {}}},
         [](const CTaParticleSystem& s) {
             // An ASSERT inside a lambda leaves only that lambda. Here it keeps the lines below
             // from using definitions that do not exist, while the table still goes on to the next
             // row.
             ASSERT_EQ(s.GetBucketDefCount(), 2);
             const SParticleSystemBucketDef* d = s.GetBucketDef(0);
             // The attribute says "Nowhere", so identifiers must match without regard to case. No
             // such preset exists either, and the definition is kept all the same.
             EXPECT_EQ(d->PresetName, CTaIdentifier("nowhere"));
             // A missing scale reads as 0, not 1. With only scale_y="2" in the tree the scale
             // becomes (0, 2, 0), so a source that wants normal size has to write all three axes.
             EXPECT_EQ(d->Scale.x, 0.0f);
             EXPECT_EQ(d->Scale.y, 2.0f);
             EXPECT_EQ(d->Scale.z, 0.0f);
             EXPECT_EQ(d->Delay, 150);
             EXPECT_EQ(d->DelayVariation, 0);
             EXPECT_EQ(d->Restart, 0);
             EXPECT_EQ(d->RestartVariation, 40);
             EXPECT_EQ(d->Position.z, -1.5f);
             EXPECT_EQ(d->Rotation.x, 90.0f);
             // The second child has no attributes at all. It still counts as a definition, with a
             // null preset name.
             EXPECT_TRUE(s.GetBucketDef(1)->PresetName.IsNull());
         }},
        {"another root: true and empty", "other", {{"color_r", "0"}, {"same_restart", "1"}}, {{"bucket", {}}},
         [](const CTaParticleSystem& s) {
             // The attributes and the child under the foreign root are ignored: color_r="0" would
             // give black in the red channel if it were read. The load still reports success,
             // which the loop asserts before it calls this check.
             EXPECT_EQ(s.GetColor(), CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f));
             EXPECT_FALSE(s.GetSameRestart());
             EXPECT_EQ(s.GetBucketDefCount(), 0);
         }},
    };
    for (const SReadCase& c : cases)
    {
        // The trace puts the row's name into a failure message, since the failing line alone may
        // be shared by the whole loop. Tree and system are made anew for each row so that no value
        // carries over.
        SCOPED_TRACE(c.name);
        CTaScriptTree tree;
        BuildSystemTree(tree, c.root, c.attributes, c.children);
        CTaParticleSystem system(CTaIdentifier("case"));
        ASSERT_TRUE(system.LoadFromStream(tree.GetRootNode()));
        c.check(system);
    }
    // A null root is refused with false, unlike a root of another name, which loads as an empty
    // system.
    CTaParticleSystem system(CTaIdentifier("null"));
    EXPECT_FALSE(system.LoadFromStream(nullptr));
}

TEST_F(TaParticleSystemTest, ReadingLoadsTheNamedPresets)
{
    WriteText("Generic/Resources/ParticleSystems/Buckets/flame.psbp",
              "<particle_system_bucket_preset life_time=\"250\"/>");
    Compile("Buckets/flame.psbp");
    CTaParticleSystemBucketPresetManager* presets = CTaParticleSystemBucketPresetManager::GetInstance();
    // The preset manager has to know the compiled folder before the system is read, because
    // reading is what looks the presets up.
    presets->Initialize(CompiledParticles(), "");
    CTaScriptTree tree;
    // One name differs in case from its file and the other has no file. Both become definitions,
    // so a missing preset neither drops its definition nor fails the load.
    BuildSystemTree(tree, "particle_system", {}, {{"bucket", {{"name", "Flame"}}}, {"bucket", {{"name", "gone"}}}});
    CTaParticleSystem system(CTaIdentifier("torch"));
    ASSERT_TRUE(system.LoadFromStream(tree.GetRootNode()));
    EXPECT_EQ(system.GetBucketDefCount(), 2);
    CTaParticleSystemBucketPreset* flame = presets->FindExist(CTaIdentifier("flame"));
    ASSERT_NE(flame, nullptr);
    // Registration alone leaves a resource unloaded, so the loaded status and the life time of 250
    // show that the preset's file was really read.
    EXPECT_EQ(flame->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_EQ(flame->m_iLifeTime, 250);
}

// Fills a system with two definitions and returns the same pointer, so a call can wrap the
// creation of the system. The fractions used, such as 0.25 and 1.5, are exact in binary and
// survive six printed decimals, which lets the save test compare without a tolerance. Alpha has to
// stay 1 here: the reader sets it to 1 whatever the file says, so another value would not come
// back equal.
CTaParticleSystem* MakeTorch(CTaParticleSystem* system)
{
    system->SetColor(CTaRGBA<float>(0.5f, 0.25f, 1.0f, 1.0f));
    system->SetSameRestart(true);
    // The four integers are delay, delay variation, restart and restart variation, as the saved
    // attributes show; position, rotation and scale follow. They all differ here, so two swapped
    // fields would show up in the text.
    system->AddBucketDef(CTaIdentifier("Flame_Big"), 10, 20, 30, 40, CTaVector3(1.0f, 2.0f, 3.0f),
                         CTaEulerAngles(0.0f, 45.0f, 90.0f), CTaVector3(1.0f, 1.5f, 2.0f));
    system->AddBucketDef(CTaIdentifier("smoke"), 0, 0, 1000, 0, CTaVector3(0.0f, 0.0f, 0.5f),
                         CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f));
    return system;
}

TEST_F(TaParticleSystemTest, SaveWritesTheSourceThatLoadsBackEqual)
{
    CTaParticleSystem torch(CTaIdentifier("torch"));
    MakeTorch(&torch);
    ASSERT_TRUE(torch.Save());
    const std::string file = SourcePath("Systems/torch.psystem");
    // Comparing the full text fixes the attribute order, the six decimals, the indentation and the
    // order of the buckets, which is the order they were added in. The name given as "Flame_Big"
    // is written as "flame_big". A deliberate change to the format has to be made here as well.
    EXPECT_EQ(ta_test_support::ReadFileText(file),
              "<particle_system color_r=\"0.500000\" color_g=\"0.250000\" color_b=\"1.000000\" color_a=\"1.000000\" "
              "same_restart=\"1\">\n"
              "    <bucket name=\"flame_big\" delay=\"10\" delay_variation=\"20\" restart=\"30\" "
              "restart_variation=\"40\" position_x=\"1.000000\" position_y=\"2.000000\" position_z=\"3.000000\" "
              "rotation_x=\"0.000000\" rotation_y=\"45.000000\" rotation_z=\"90.000000\" scale_x=\"1.000000\" "
              "scale_y=\"1.500000\" scale_z=\"2.000000\"/>\n"
              "    <bucket name=\"smoke\" delay=\"0\" delay_variation=\"0\" restart=\"1000\" restart_variation=\"0\" "
              "position_x=\"0.000000\" position_y=\"0.000000\" position_z=\"0.500000\" rotation_x=\"0.000000\" "
              "rotation_y=\"0.000000\" rotation_z=\"0.000000\" scale_x=\"1.000000\" scale_y=\"1.000000\" "
              "scale_z=\"1.000000\"/>\n"
              "</particle_system>\n");
    // Without a schema, xmllint checks only that the file is well formed; --noout stops it from
    // printing the document. Its output is added to the message if it fails.
    const ta_test_support::SToolRun lint = ta_test_support::RunProgram("/usr/bin/xmllint", {"--noout", file});
    EXPECT_EQ(lint.ExitCode, 0) << lint.Out << lint.Err;

    // Save writes the source, while the manager reads the compiled folder, so the file has to be
    // compiled before Initialize looks for it.
    Compile("Systems/torch.psystem");
    CTaParticleSystemManager* manager = CTaParticleSystemManager::GetInstance();
    manager->Initialize(CompiledParticles(), "BF-psystem.bf");
    CTaParticleSystem* loaded = manager->FindParticleSystem(CTaIdentifier("torch"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetStatus(), CTaResource::e_status_loaded);
    ExpectSameSavedValues(torch, *loaded, "particle_system");
    EXPECT_EQ(loaded->GetBucketDef(0)->PresetName, CTaIdentifier("flame_big"));
}

TEST_F(TaParticleSystemTest, SaveRefusesNamesThatLeaveTheFolder)
{
    CTaParticleSystemManager* manager = CTaParticleSystemManager::GetInstance();
    manager->Initialize(CompiledParticles(), "");
    // The names cover a parent folder, backslash and slash separators, an absolute path and
    // control characters. Each of them has to be refused, because Save builds its file name from
    // the identifier.
    for (const char* name : {"..", "..\\..\\Levels\\start", "a/b", "/tmp/evil", "line\rfeed", "nul\x01"})
    {
        SCOPED_TRACE(name);
        ta_test_support::LogCatcher log;
        CTaParticleSystem* system = MakeTorch(manager->CreateParticleSystem(CTaIdentifier(name)));
        EXPECT_FALSE(system->Save());
        // The catcher is made inside the loop, so exactly one message is expected for each name
        // and not a growing total.
        EXPECT_EQ(log.Matching(".psystem': the name is not a plain file name").size(), 1u);
    }
    // A false result alone would not prove that nothing was written. The target folder must still
    // be empty, and a file landing directly in Generic or in the test root would raise one of the
    // two counts below.
    EXPECT_TRUE(EntryNames("Generic/Resources/ParticleSystems/Systems").empty());
    EXPECT_EQ(EntryNames("Generic").size(), 1u);
    EXPECT_EQ(EntryNames().size(), 2u);
}

TEST_F(TaParticleSystemTest, ReleaseBucketDefDestroysOnlyItsOwnDefinitions)
{
    CTaParticleSystem first(CTaIdentifier("first"));
    CTaParticleSystem second(CTaIdentifier("second"));
    MakeTorch(&first);
    MakeTorch(&second);
    // Both systems were filled by the same helper, so this definition has the same values as one
    // in the first system. Only a comparison of pointers can tell that it is foreign.
    SParticleSystemBucketDef* foreign = second.GetBucketDef(0);
    {
        ta_test_support::LogCatcher log;
        first.ReleaseBucketDef(foreign);
        EXPECT_EQ(log.Matching("the bucket definition to release is not one of its own").size(), 1u);
    }
    EXPECT_EQ(first.GetBucketDefCount(), 2);
    ASSERT_EQ(second.GetBucketDefCount(), 2);
    // Still whole: the sanitizer would report a read of freed memory here.
    EXPECT_EQ(second.GetBucketDef(0)->Delay, 10);

    // The pointer is taken before the release. Afterwards the same address is found at index 0, so
    // releasing a definition shifts the indexes but leaves pointers to the remaining ones valid.
    SParticleSystemBucketDef* later = first.GetBucketDef(1);
    first.ReleaseBucketDef(first.GetBucketDef(0));
    ASSERT_EQ(first.GetBucketDefCount(), 1);
    EXPECT_EQ(first.GetBucketDef(0), later);
    // Null is accepted and changes nothing.
    first.ReleaseBucketDef(nullptr);
    EXPECT_EQ(first.GetBucketDefCount(), 1);
}

TEST_F(TaParticleSystemTest, MemoryIsTheSlotsAndTheDefinitions)
{
    CTaParticleSystem system(CTaIdentifier("memory"));
    MakeTorch(&system);
    system.AddBucketDef(CTaIdentifier("third"), 0, 0, 0, 0, CTaVector3(0.0f, 0.0f, 0.0f),
                        CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f));
    // Starting from -1 makes a value that was never written show up, since 0 is a result the test
    // expects.
    int ram = -1;
    int vram = -1;
    system.GetResourceMemoryUsage(ram, vram);
    // The total for three definitions. 304 does not divide by three, so it is not just a fixed
    // cost for each one; the slots that hold them are counted too. A change to the definition's
    // size or to the way the slots grow changes this number.
    EXPECT_EQ(ram, 304);
    EXPECT_EQ(vram, 0);
    // Releasing drops the slots along with the definitions: the report falls to 0, not to the size
    // of an empty table.
    system.ReleaseResource();
    EXPECT_EQ(system.GetBucketDefCount(), 0);
    system.GetResourceMemoryUsage(ram, vram);
    EXPECT_EQ(ram, 0);
    EXPECT_STREQ(system.ResourceDescription(), "particlesystem");
    EXPECT_EQ(system.ResourceType(), CTaResource::e_resource_type_particle_system);
}

// The particle effect: the nine parameters and the four techniques.
using ta_particles_test::kParticleEffect;

// Runs the manager with real shader lookups, which need a started display driver; the recording
// backend serves for that. The folder holds one system file that is empty on purpose, so it can be
// registered but not loaded.
class TaParticleSystemManagerTest : public ta_render_test::DisplayDriverFixture
{
protected:
    void SetUp() override
    {
        m_folder = ta_test_support::UniqueTestFolder("ta_particles_manager_");
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "Shaders");
        fs::create_directories(m_folder / "ParticleSystems" / "Systems");
        ta_test_support::WriteFileText(m_folder / "ParticleSystems" / "Systems" / "empty.psystem", "");
        ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
        CTaParticleSystemManager::DeleteInstance();
    }
    void TearDown() override
    {
        // The manager holds a shader and handles taken from it, so it is deleted while the display
        // driver is still up. The folder is removed last, and the error code keeps a failed
        // removal from throwing.
        CTaParticleSystemManager::DeleteInstance();
        ta_render_test::DisplayDriverFixture::TearDown();
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    // Call this before the particle manager's Initialize, which looks the effect up at that
    // moment. The effect's file has to be written before the shader manager starts, so that it is
    // there to be found.
    void StartShaders(bool withEffect)
    {
        if (withEffect)
            ta_test_support::WriteFileText(m_folder / "Shaders" / "particle.fxb", kParticleEffect);
        CTaShaderManager::GetInstance()->Initialize((m_folder / "Shaders").string().c_str(), "", false);
    }
    // Gives the folder in the engine's spelling with a closing backslash.
    TTaString<char> Particles() const
    {
        return TTaString<char>((ta_test_support::EngineSpelling((m_folder / "ParticleSystems").string()) + "\\").c_str());
    }
    static CTaParticleSystemManager* Manager() { return CTaParticleSystemManager::GetInstance(); }

    // Goes over both enumerations up to their counts, so a parameter or technique added later is
    // checked without a change here.
    void ExpectNoHandles() const
    {
        EXPECT_EQ(Manager()->GetParticleShader(), nullptr);
        for (int i = 0; i < CTaParticleSystemManager::e_parameter_count; ++i)
            EXPECT_EQ(Manager()->GetParameter(CTaParticleSystemManager::EParameter(i)), nullptr) << i;
        for (int i = 0; i < CTaParticleSystemManager::e_technique_count; ++i)
            EXPECT_EQ(Manager()->GetTechnique(CTaParticleSystemManager::ETechnique(i)), nullptr) << i;
    }

    fs::path m_folder;
};

TEST_F(TaParticleSystemManagerTest, FindsTheEffectHandlesInOrder)
{
    StartShaders(true);
    Manager()->Initialize(Particles(), "");
    CTaShader* shader = Manager()->GetParticleShader();
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetIdentifier(), CTaIdentifier("particle.fx"));
    // The getters and the names are paired by index, so the two lists have to keep the same order.
    // The same holds for the techniques further down.
    const char* const parameters[] = {
        Manager()->GetWorldView(),   Manager()->GetWorldViewProj(), Manager()->GetDiffuseMap(),
        Manager()->GetAnimated1Map(), Manager()->GetAnimated2Map(), Manager()->GetNormalMap(),
        Manager()->GetLightVector(), Manager()->GetLightColor(),    Manager()->GetAnimatedTextureBlendFactor()};
    const char* const names[] = {"mWorldView", "mWorldViewProj", "DiffuseMap", "Animated1Map", "Animated2Map",
                                 "NormalMap", "LightVector", "LightColor", "AnimatedTextureBlendFactor"};
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(names[i]);
        ASSERT_NE(parameters[i], nullptr);
        // For plain char pointers EXPECT_EQ compares addresses, not text, so this asks for the
        // very handle the shader gives out. All nine are looked up under the pixel stage, the
        // matrices included.
        EXPECT_EQ(parameters[i], shader->GetParameterHandle(names[i], CTaShader::e_shader_stage_pixel));
    }
    const char* const techniques[] = {Manager()->GetNoNormalNoAnimTechnique(), Manager()->GetNormalNoAnimTechnique(),
                                      Manager()->GetNoNormalAnimTechnique(), Manager()->GetNormalAnimTechnique()};
    const char* const techniqueNames[] = {"NoNormalNoAnim", "NormalNoAnim", "NoNormalAnim", "NormalAnim"};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(techniqueNames[i]);
        ASSERT_NE(techniques[i], nullptr);
        EXPECT_EQ(techniques[i], shader->GetTechniqueHandle(techniqueNames[i]));
    }
    // The handles are all different.
    for (int i = 0; i < 9; ++i)
        for (int j = i + 1; j < 9; ++j)
            EXPECT_NE(parameters[i], parameters[j]);

    // Release has to clear the handles as well as the list of systems, or the getters would go on
    // giving out pointers into the shader.
    Manager()->Release();
    ExpectNoHandles();
    EXPECT_EQ(Manager()->GetParticleSystemCount(), 0);
}

TEST_F(TaParticleSystemManagerTest, WithoutTheEffectSystemsStillLoad)
{
    StartShaders(false);
    // The catcher has to exist before Initialize, which is where the missing effect is reported,
    // once.
    ta_test_support::LogCatcher log;
    Manager()->Initialize(Particles(), "");
    ExpectNoHandles();
    EXPECT_EQ(log.Matching("Missing shader: particle.fx").size(), 1u);
    EXPECT_STREQ(Manager()->GetManagedTypeName(), "particlesystem");
    EXPECT_EQ(Manager()->GetIdentifier(), CTaIdentifier("resource_type_particle_system"));

    // An empty file does not parse: registered, but it fails on lookup.
    ASSERT_EQ(Manager()->GetParticleSystemCount(), 1);
    CTaParticleSystem* empty = Manager()->GetParticleSystem(0);
    // Initialize only registers the file; the lookup below tries to load it. A failed load still
    // returns the system and not null, so callers have to look at the status.
    EXPECT_EQ(empty->GetStatus(), CTaResource::e_status_unloaded);
    EXPECT_EQ(Manager()->FindParticleSystem(CTaIdentifier("empty")), empty);
    EXPECT_EQ(empty->GetStatus(), CTaResource::e_status_failed);

    // A system made at run time is found as it is, without a file.
    CTaParticleSystem* made = Manager()->CreateParticleSystem(CTaIdentifier("made"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetBucketDefCount(), 0);
    EXPECT_EQ(Manager()->GetParticleSystemCount(), 2);
    EXPECT_EQ(Manager()->FindParticleSystem(CTaIdentifier("made")), made);

    // A second start forgets the made system and registers the file anew,
    // and finds the effect once it is there.
    ta_test_support::WriteFileText(m_folder / "Shaders" / "particle.fxb", kParticleEffect);
    CTaShaderManager::GetInstance()->Initialize((m_folder / "Shaders").string().c_str(), "", false);
    Manager()->Initialize(Particles(), "");
    EXPECT_EQ(Manager()->GetParticleSystemCount(), 1);
    // A name that is not registered gives null, in contrast to a registered file that fails to
    // load.
    EXPECT_EQ(Manager()->FindParticleSystem(CTaIdentifier("made")), nullptr);
    // The earlier failure is not carried over: the file starts as unloaded again and would be
    // tried anew on the next lookup.
    EXPECT_EQ(Manager()->GetParticleSystem(0)->GetStatus(), CTaResource::e_status_unloaded);
    EXPECT_NE(Manager()->GetParticleShader(), nullptr);
}
} // namespace ta_psystem_test

namespace ta_psystem_test
{
// The sample project's torch: its XML sources compiled as the asset compiler
// does, then loaded through the managers with its two presets.
TEST_F(TaParticleSystemTest, SampleTorchLoadsWithItsPresets)
{
    const fs::path sample = fs::path(TA_EXAMPLES_DIR) / "SampleGame" / "Generic" / "Resources" / "ParticleSystems";
    for (const char* file : {"Systems/torch.psystem", "Buckets/flame.psbp", "Buckets/smoke.psbp"})
    {
        // The samples are copied into the test's own source folder first, so compiling writes
        // nothing into the examples.
        fs::copy_file(sample / file, SourcePath(file));
        Compile(file);
    }
    CTaParticleSystemBucketPresetManager* presets = CTaParticleSystemBucketPresetManager::GetInstance();
    // Both managers have to be initialised before the lookup of the torch, since loading it goes
    // on to load the presets it names.
    presets->Initialize(CompiledParticles(), "BF-psbp.bf");
    CTaParticleSystemManager* systems = CTaParticleSystemManager::GetInstance();
    systems->Initialize(CompiledParticles(), "BF-psystem.bf");
    ASSERT_EQ(systems->GetParticleSystemCount(), 1);
    ASSERT_EQ(presets->GetParticleSystemBucketPresetCount(), 2);

    CTaParticleSystem* torch = systems->FindParticleSystem(CTaIdentifier("torch"));
    ASSERT_NE(torch, nullptr);
    EXPECT_EQ(torch->GetStatus(), CTaResource::e_status_loaded);
    ASSERT_EQ(torch->GetBucketDefCount(), 2);
    EXPECT_EQ(torch->GetBucketDef(0)->PresetName, CTaIdentifier("flame"));
    EXPECT_EQ(torch->GetBucketDef(1)->PresetName, CTaIdentifier("smoke"));
    EXPECT_EQ(torch->GetBucketDef(1)->Delay, 300);
    // The comparison is exact, so the text in the sample has to parse to the same floats as 0.9f
    // and 0.8f.
    EXPECT_EQ(torch->GetColor(), CTaRGBA<float>(1.0f, 0.9f, 0.8f, 1.0f));
    // Reading the system loaded both presets.
    for (const char* name : {"flame", "smoke"})
    {
        SCOPED_TRACE(name);
        CTaParticleSystemBucketPreset* preset = presets->FindExist(CTaIdentifier(name));
        ASSERT_NE(preset, nullptr);
        EXPECT_EQ(preset->GetStatus(), CTaResource::e_status_loaded);
        EXPECT_EQ(preset->m_iDurationMode, 2);
        EXPECT_EQ(preset->m_iReceiverType, 0);
    }
    EXPECT_EQ(presets->FindExist(CTaIdentifier("flame"))->m_iLifeTime, 600);
    EXPECT_EQ(presets->FindExist(CTaIdentifier("smoke"))->m_iBlendMode, 2);
}

// The start-up hands both kinds the particle folder.
TEST_F(TaParticleSystemTest, StartUpInitialisesBothKinds)
{
    // The content "x" is enough because the test looks only at registration, which goes by the
    // files present and does not read them.
    WriteText("Compiled/Resources/ParticleSystems/Systems/torch.psystem", "x");
    WriteText("Compiled/Resources/ParticleSystems/Buckets/flame.psbp", "x");
    // The hooks have to be installed before the resource managers start, as the start-up reaches
    // the two particle managers through them.
    TaInstallParticleResourceKinds();
    const TTaString<char> previous = ta_test_support::StartResourceManagersAt(Folder("Compiled"));
    const TAID* id = TAID::GetSingleton();
    CTaResourceManagerManager* managers = CTaResourceManagerManager::GetInstance();
    EXPECT_EQ(managers->FindManager(id->resource_type_particle_system), CTaParticleSystemManager::GetInstance());
    EXPECT_EQ(managers->FindManager(id->resource_type_particle_system_bucket_preset),
              CTaParticleSystemBucketPresetManager::GetInstance());
    EXPECT_EQ(CTaParticleSystemManager::GetInstance()->GetParticleSystemCount(), 1);
    EXPECT_EQ(CTaParticleSystemBucketPresetManager::GetInstance()->GetParticleSystemBucketPresetCount(), 1);
    TaReleaseResourceManagers();
    // The release empties both managers but leaves them usable: GetInstance still answers, with a
    // count of 0.
    EXPECT_EQ(CTaParticleSystemManager::GetInstance()->GetParticleSystemCount(), 0);
    EXPECT_EQ(CTaParticleSystemBucketPresetManager::GetInstance()->GetParticleSystemBucketPresetCount(), 0);
    // The hooks and the resource path are global to the process. Clearing the first and restoring
    // the second keeps this test from changing the start-up that later tests see.
    TaSetResourceKindHooks(e_resource_kind_particle_systems, nullptr, nullptr);
    TaSetResourceKindHooks(e_resource_kind_bucket_presets, nullptr, nullptr);
    CTaGlobalSettings::GetInstance()->SetResourcePath(previous);
}
} // namespace ta_psystem_test
