// Particle-system instances and their manager on the recording back-end:
// buckets built from the particle system, the update with its restarts and
// delays, hiding, naming, creation from level nodes and writing back, copies,
// the editor's preset saving, the memory report, the debug drawing, the
// heat-haze quad, and the refusals of foreign buckets and bad slots.
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "particles/TaParticleSystem.h"
#include "particles/TaParticleSystemBucket.h"
#include "particles/TaParticleSystemBucketPreset.h"
#include "particles/TaParticleSystemInstance.h"
#include "particles/TaParticleSystemInstanceManager.h"
#include "particles/TaParticleSystemPool.h"
#include "core/TaTimer.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaEntity3.h"
#include "render/TaMaterialLibrary.h"
#include "render/TaShadowRenderer.h"
#include "scene/TaPickIdRegistry.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaPrimitiveTestSupport.h"
#include "render/primitives/TaPrimitiveShapes.h"
#include "render/TaRenderer3D.h"
#include "render/TaShader.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"
#include "scene/TaLevel.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"
#include "particles/TaParticlesTestSupport.h"
#include "objects/TaObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace ta_particles_test
{
namespace fs = std::filesystem;

struct SDef
{
    const char* preset;
    int delay, delayVariation, restart, restartVariation;
    CTaVector3 position;
};

// The instance manager started over a fresh registry and the default layers,
// in-memory presets and systems, and a test folder as the generic resource
// path (for the files the editor saves).
class ParticleInstanceTest : public ta_render_test::PrimitiveFixture
{
protected:
    void SetUp() override
    {
        m_dir = ta_test_support::UniqueTestFolder("ta_particle_instances_");
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "Generic" / "Resources" / "ParticleSystems" / "Systems");
        fs::create_directories(m_dir / "Generic" / "Resources" / "ParticleSystems" / "Buckets");
        StartPrimitives(TA_RENDER_BACKEND_RECORDING, 64, 48, true, {{"particle.fxb", kParticleEffect}});
        SetCamera(ta_render_test::OrthoViewProjection(64, 48));
        m_bDebugInfo = CTaGlobalSettings::GetInstance()->IsShowDebugInfo();
        m_previousGeneric = CTaGlobalSettings::GetInstance()->GetGenericResourcePath();
        CTaGlobalSettings::GetInstance()->SetGenericResourcePath(TTaString<char>(
            (ta_test_support::EngineSpelling((m_dir / "Generic").string()) + "\\").c_str()));
        CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
        registry->Release();
        registry->SetTopPoolIdentifier(Global());
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaLayerManager::GetInstance()->Initialize();
        CTaParticleSystemManager::DeleteInstance();
        CTaParticleSystemBucketPresetManager::DeleteInstance();
        CTaParticleSystemInstanceManager::DeleteInstance();
        CTaParticleSystemManager::GetInstance()->Initialize(TTaString<char>(""), "");
        Instances()->Initialize();
    }
    void TearDown() override
    {
        Instances()->Release();
        CTaParticleSystemInstanceManager::DeleteInstance();
        CTaLayerManager::GetInstance()->Release();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaPooledObjectManagerManager::GetInstance()->Release();
        CTaParticleSystemManager::DeleteInstance();
        CTaParticleSystemBucketPresetManager::DeleteInstance();
        CTaParticleSystemBucket::s_pParticleCamera = nullptr;
        CTaGlobalSettings::GetInstance()->SetGenericResourcePath(m_previousGeneric);
        CTaGlobalSettings::GetInstance()->SetShowDebugInfo(m_bDebugInfo);
        CTaShaderManager::GetInstance()->Release();
        ta_render_test::PrimitiveFixture::TearDown();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    static CTaParticleSystemInstanceManager* Instances() { return CTaParticleSystemInstanceManager::GetInstance(); }
    static const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }
    static CTaLayer* Layer() { return CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default); }

    // A point-emitter preset without texture: mode 0 (one burst), 1 (for
    // its duration) or 2 (continuous); rate per second; life in ms.
    static CTaParticleSystemBucketPreset* AddPreset(const char* name, int mode, int rate, int lifeMs)
    {
        CTaParticleSystemBucketPreset* preset = MakePreset(mode, rate, lifeMs, name).release();
        preset->m_fStartSize = 1.0f;
        preset->m_fEndSize = 1.0f;
        CTaParticleSystemBucketPresetManager::GetInstance()->AddParticleSystemBucketPreset(preset);
        return preset;
    }
    static CTaParticleSystem* AddSystem(const char* name, const std::vector<SDef>& definitions,
                                        bool sameRestart = false)
    {
        CTaParticleSystem* system = CTaParticleSystemManager::GetInstance()->CreateParticleSystem(CTaIdentifier(name));
        for (const SDef& d : definitions)
            system->AddBucketDef(CTaIdentifier(d.preset), d.delay, d.delayVariation, d.restart, d.restartVariation,
                                 d.position, CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f));
        system->SetSameRestart(sameRestart);
        system->SetColor(CTaRGBA<float>(1.0f, 0.5f, 0.25f, 1.0f));
        return system;
    }
    static CTaParticleSystemInstance* Make(const char* system, const char* pool = "global")
    {
        const CTaVector3 zero(0.0f, 0.0f, 0.0f);
        return Instances()->CreateParticleSystemInstanceAutoName(CTaIdentifier(pool), Layer(), CTaIdentifier(system),
                                                               zero, CTaEulerAngles(0.0f, 0.0f, 0.0f),
                                                               CTaVector3(1.0f, 1.0f, 1.0f));
    }
    // The identifier's text (identifiers keep it folded to lower case).
    static std::string Name(const CTaManaged* object) { return object->GetIdentifier().DebugString().GetText(); }
    static int Particles(const CTaParticleSystemInstance* instance)
    {
        int n = 0;
        for (int i = 0; i < instance->GetBucketCount(); ++i)
            n += instance->GetBucket(i)->GetParticles().GetCount();
        return n;
    }
    // The wire colours set before each indexed draw (a box), in order.
    static std::vector<std::string> BoxColours()
    {
        std::vector<std::string> colours;
        std::string colour;
        for (const std::string& line : Lines(Log()))
        {
            if (!WireColourOf(line, colour) && line.compare(0, 23, "DrawIndexedPrimitiveUP ") == 0)
                colours.push_back(colour);
        }
        return colours;
    }

    fs::path m_dir;
    TTaString<char> m_previousGeneric;
    bool m_bDebugInfo = false;
};

// Buckets follow the definitions (a definition whose preset is missing gets
// none), with the system's same restart and colour; creations that must
// fail give null and add nothing.
TEST_F(ParticleInstanceTest, CreationBuildsTheBucketsOfTheSystem)
{
    AddPreset("flame", 2, 64, 1000);
    AddPreset("smoke", 2, 8, 2000);
    AddSystem("fire", {{"flame", 10, 0, 0, 0, CTaVector3(1, 2, 3)},
                       {"missing", 0, 0, 0, 0, CTaVector3(0, 0, 0)},
                       {"smoke", 0, 0, 500, 0, CTaVector3(0, 0, 4)}},
              true);
    CTaParticleSystemInstance* instance = Make("fire");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(Name(instance), "psfire_001");
    ASSERT_EQ(instance->GetBucketCount(), 2);
    EXPECT_EQ(instance->GetBucket(0)->GetPresetName(), CTaIdentifier("flame"));
    EXPECT_EQ(instance->GetBucket(0)->GetDelay(), 10);
    EXPECT_EQ(instance->GetBucket(0)->GetRelativePosition(), CTaVector3(1, 2, 3));
    EXPECT_EQ(instance->GetBucket(1)->GetRestart(), 500);
    EXPECT_EQ(instance->GetBucket(1)->GetParent(), instance);
    EXPECT_TRUE(instance->IsSameRestart());
    EXPECT_EQ(instance->GetColor(), CTaRGBA<float>(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_EQ(instance->GetLayer(), Layer());
    EXPECT_FALSE(instance->IsStarted()) << "made, not started";
    EXPECT_EQ(Layer()->GetParticleSystemInstanceCount(), 1);

    const CTaVector3 zero(0.0f, 0.0f, 0.0f);
    const CTaEulerAngles none(0.0f, 0.0f, 0.0f);
    struct SCase
    {
        const char* system;
        const char* name;
    };
    const SCase refused[] = {{"", "a"}, {"fire", ""}, {"nosuch", "a"}};
    for (const SCase& c : refused)
    {
        EXPECT_EQ(Instances()->CreateParticleSystemInstance(Global(), Layer(), CTaIdentifier(c.system),
                                                          CTaIdentifier(c.name), zero, none, zero),
                  nullptr)
            << c.system << "/" << c.name;
    }
    EXPECT_EQ(Instances()->GetObjectCount(Instances()->FindPoolIndex(Global())), 1);
}

// Automatic names take the first free counter of the pool; the name prefix
// is "PS".
TEST_F(ParticleInstanceTest, AutomaticNamesCountPerSystemAndPool)
{
    AddPreset("flame", 2, 64, 1000);
    AddSystem("fire", {{"flame", 0, 0, 0, 0, CTaVector3(0, 0, 0)}});
    AddSystem("torch", {{"flame", 0, 0, 0, 0, CTaVector3(0, 0, 0)}});
    const std::vector<std::pair<const char*, const char*>> steps = {
        {"fire", "psfire_001"}, {"fire", "psfire_002"}, {"torch", "pstorch_001"}, {"fire", "psfire_003"}};
    for (const auto& [system, expected] : steps)
        EXPECT_EQ(Name(Make(system)), expected);
    EXPECT_EQ(Name(Make("fire", "level_a")), "psfire_001") << "another pool counts alone";
    EXPECT_EQ(Instances()->GetNamePrefix(), TTaString<char>("PS"));
}

// A hidden instance keeps its particles as they were and is not drawn by
// the layer's pass; shown again, it goes on. The pass draws real instances
// and skips those that are not visible.
TEST_F(ParticleInstanceTest, AHiddenInstanceIsFrozenAndUndrawn)
{
    AddPreset("flame", 2, 64, 1000);
    AddSystem("fire", {{"flame", 0, 0, 0, 0, CTaVector3(0, 0, 0)}});
    CTaParticleSystemInstance* instance = Make("fire");
    instance->Start();
    for (int i = 0; i < 4; ++i)
        instance->Update(1.0f / 32.0f);
    const int before = Particles(instance);
    ASSERT_GT(before, 0);
    const float age = instance->GetBucket(0)->GetParticles()[0].age;
    ASSERT_TRUE(instance->IsVisible());

    struct SCase
    {
        bool hidden;
        bool frozen, drawn;
    };
    for (const SCase& c : {SCase{true, true, false}, SCase{false, false, true}})
    {
        instance->SetHidden(c.hidden);
        const int count = Particles(instance);
        const float firstAge = instance->GetBucket(0)->GetParticles()[0].age;
        instance->Update(0.25f);
        EXPECT_EQ(Particles(instance) == count && instance->GetBucket(0)->GetParticles()[0].age == firstAge,
                  c.frozen)
            << "hidden " << c.hidden;
        ClearLog();
        CTaRenderer3D renderer;
        Layer()->RenderParticles(renderer);
        EXPECT_EQ(!Lines(Log(), "DrawPrimitive ").empty(), c.drawn) << "hidden " << c.hidden << "\n" << Log();
    }
    EXPECT_GT(instance->GetBucket(0)->GetParticles()[0].age, age);

    // An instance never started is not visible: the pass skips it.
    CTaParticleSystemInstance* idle = Make("fire");
    idle->Update(0.25f);
    EXPECT_FALSE(idle->IsVisible());
    ClearLog();
    CTaRenderer3D renderer;
    Layer()->RenderParticles(renderer);
    EXPECT_EQ(Lines(Log(), "DrawPrimitive ").size(), 1u) << Log();
}

// With same restart the buckets start again together, 1000 ms (the first
// bucket's restart) after both have finished, whatever their own restarts;
// without it each bucket starts again on its own timer, in the first update
// past its restart time after its start, and emits from the next one
// (33 and 97 updates, then 34 and 98), as long as the instance is kept
// running (here by a third, continuous bucket).
// Times in ms on a 1/32 s clock.
TEST_F(ParticleInstanceTest, SameAndSeparateRestarts)
{
    AddPreset("burst", 0, 10, 100);
    AddPreset("flame", 2, 8, 1000);
    struct SCase
    {
        bool sameRestart;
        std::vector<SDef> definitions;
        std::vector<int> restarted;  // first emission after having been empty, per bucket
        std::vector<int> waited;     // from the frame all were empty to it, per bucket; -1 not checked
    };
    const SDef a{"burst", 0, 0, 1000, 0, CTaVector3(0, 0, 0)};
    const SDef b{"burst", 0, 0, 3000, 0, CTaVector3(0, 0, 0)};
    const SDef keep{"flame", 0, 0, 0, 0, CTaVector3(0, 0, 0)};
    const SCase cases[] = {{true, {a, b}, {1188, 1188}, {1000, 1000}}, {false, {a, b, keep}, {1063, 3063}, {-1, -1}}};
    for (const SCase& c : cases)
    {
        const std::string name = c.sameRestart ? "together" : "apart";
        AddSystem(name.c_str(), c.definitions, c.sameRestart);
        CTaParticleSystemInstance* instance = Make(name.c_str());
        instance->Start();
        std::vector<int> restarted(2, -1), waited(2, -1);
        bool emptied[2] = {false, false};
        int allEmpty = -1;
        const float dt = 1.0f / 32.0f;
        for (int frame = 1; frame <= 4 * 32; ++frame)
        {
            instance->Update(dt);
            const int now = int(std::lround(frame * dt * 1000.0f));
            bool alive = false;
            for (int k = 0; k < instance->GetBucketCount(); ++k)
                alive = alive || instance->GetBucket(k)->GetParticles().GetCount() > 0;
            ASSERT_EQ(instance->IsActive(), alive) << name << " frame " << frame << ": the flags follow the buckets";
            for (int k = 0; k < 2; ++k)
            {
                const int n = instance->GetBucket(k)->GetParticles().GetCount();
                if (n == 0)
                    emptied[k] = true;
                else if (emptied[k] && restarted[k] < 0)
                {
                    restarted[k] = now;
                    waited[k] = c.sameRestart ? now - allEmpty : -1;
                }
            }
            if (allEmpty < 0 && emptied[0] && emptied[1] && !alive)
                allEmpty = now;
        }
        EXPECT_EQ(restarted, c.restarted) << name;
        EXPECT_EQ(waited, c.waited) << name;
    }
}

// The start delays draw from the buckets' generator, which the process
// starts at seed 0: with two definitions of delay 0 and variation 100 the
// first bucket starts at once (0 mod 100), the second waits 68 ms (21,468
// mod 100) and emits from the third update of 1/32 s. Run in a process of
// its own, so that no earlier test has drawn from the generator.
TEST_F(ParticleInstanceTest, DelaysOfAFreshProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AddPreset("flame", 2, 64, 1000);
            AddSystem("fire", {{"flame", 0, 100, 0, 0, CTaVector3(0, 0, 0)},
                               {"flame", 0, 100, 0, 0, CTaVector3(0, 0, 0)}});
            CTaParticleSystemInstance* instance = Make("fire");
            instance->Start();
            bool ok = !instance->GetBucket(0)->IsDelayed() && instance->GetBucket(1)->IsDelayed() &&
                      instance->IsDelayed();
            std::vector<int> second;
            for (int frame = 0; frame < 4; ++frame)
            {
                instance->Update(1.0f / 32.0f);
                ok = ok && instance->GetBucket(0)->GetParticles().GetCount() > 0;
                second.push_back(instance->GetBucket(1)->GetParticles().GetCount());
            }
            ok = ok && second[0] == 0 && second[1] == 0 && second[2] > 0;
            Instances()->Release();
            CTaParticleSystemInstanceManager::DeleteInstance();
            std::fprintf(stderr, "second bucket: %d %d %d %d\n", second[0], second[1], second[2], second[3]);
            std::fflush(stderr);
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A "particle_system" node through XML and SML: the instance is read with
// its name and system, built and started at once; a node naming an unknown
// system is logged, stays in the pool without buckets and is written back;
// an instance under another movable and one in no layer are not written.
TEST_F(ParticleInstanceTest, LevelNodesReadStartAndWriteBack)
{
    AddPreset("flame", 2, 64, 1000);
    AddSystem("torch", {{"flame", 0, 0, 0, 0, CTaVector3(0, 0, 0)}});
    CTaParticleSystemInstance* source = Make("torch");
    source->SetRelativePosition(CTaVector3(5, 6, 7), true);
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(TAID::GetSingleton()->object_list);
    ASSERT_TRUE(Instances()->SerializeTo(Global(), root));
    ASSERT_EQ(root->GetChildCount(), 1);
    CTaScriptTreeNode* missing = new CTaScriptTreeNode(*root->GetChild(0));
    for (const auto& [key, value] : {std::pair<CTaIdentifier, const char*>{TAID::GetSingleton()->instancename, "ps1"},
                                     {TAID::GetSingleton()->particle_system_identifier, "nosuch"}})
    {
        missing->RemoveAttribute(*missing->FindAttribute(key));
        missing->AddAttribute(CTaScriptTreeAttribute(key, value));
    }
    root->AddChild(missing);

    const std::string text = ta_objects_test::CheckXmlAndSmlRoundTrips(tree, [&](CTaScriptTreeNode* readRoot,
                                                                                const char* format) {
        SCOPED_TRACE(format);
        const CTaIdentifier pool("level_a");
        ta_test_support::LogCatcher log;
        ASSERT_TRUE(Instances()->SerializeFrom(pool, readRoot, nullptr));
        const std::vector<std::string> errors =
            log.Matching("Can't find particle system with name 'nosuch' for instance 'ps1'");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("ERROR"), std::string::npos) << errors[0];

        const CTaObjectPool* found = Instances()->FindPool(pool);
        ASSERT_NE(found, nullptr);
        ASSERT_EQ(found->GetObjects().GetCount(), 2);
        auto* loaded = static_cast<CTaParticleSystemInstance*>(found->GetObjects()[0]);
        auto* kept = static_cast<CTaParticleSystemInstance*>(found->GetObjects()[1]);
        EXPECT_EQ(Name(loaded), "pstorch_001");
        EXPECT_EQ(loaded->GetBucketCount(), 1);
        EXPECT_TRUE(loaded->IsStarted()) << "level instances play at once";
        EXPECT_EQ(loaded->GetRelativePosition(), CTaVector3(5, 6, 7));
        EXPECT_EQ(loaded->GetLayer(), Layer());
        EXPECT_EQ(Name(kept), "ps1");
        EXPECT_EQ(Instances()->FindObject(pool, CTaIdentifier("ps1")), kept) << "found by the name read";
        EXPECT_EQ(kept->GetBucketCount(), 0);

        CTaScriptTree back;
        CTaScriptTreeNode* list = back.CreateRootNode(TAID::GetSingleton()->object_list);
        ASSERT_TRUE(Instances()->SerializeTo(pool, list));
        ASSERT_EQ(list->GetChildCount(), 2);
        TTaString<char> value;
        ASSERT_TRUE(list->GetChild(1)->GetAttributeValueAsString(TAID::GetSingleton()->particle_system_identifier,
                                                                 value));
        EXPECT_EQ(std::string(value.GetText()), "nosuch");

        // Under another movable, or in no layer: not written.
        CTaParticleSystemInstance parent(pool, CTaIdentifier("parent"));
        parent.AddChild(loaded, true);
        kept->SetLayer(nullptr);
        CTaScriptTree none;
        CTaScriptTreeNode* empty = none.CreateRootNode(TAID::GetSingleton()->object_list);
        ASSERT_TRUE(Instances()->SerializeTo(pool, empty));
        EXPECT_EQ(empty->GetChildCount(), 0);
        parent.RemoveChild(loaded, true);
        Instances()->Clear(pool);
    });
    EXPECT_NE(text.find("particle_system_identifier=\"torch\""), std::string::npos) << text;
    EXPECT_FALSE(Instances()->SerializeTo(CTaIdentifier("no_pool"), root));
}

// Level files: "particle_system" nodes of a level's object list (read
// through XML and through SML) become instances that play at once; a missing system is logged and kept; the level writes the
// instances of the pool "global" back as "particle_system" nodes.
TEST_F(ParticleInstanceTest, LevelFilesLoadAndSaveParticleSystems)
{
    AddPreset("flame", 2, 64, 1000);
    AddSystem("torch", {{"flame", 0, 0, 0, 0, CTaVector3(0, 0, 0)}});
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(TAID::GetSingleton()->level);
    root->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("engine_save_ver"), "1.3.2"));
    CTaScriptTreeNode* objects = new CTaScriptTreeNode(TAID::GetSingleton()->object_list);
    root->AddChild(objects);
    for (const auto& [instance, system] : {std::pair<const char*, const char*>{"ps1", "torch"}, {"ps2", "nosuch"}})
    {
        CTaScriptTreeNode* node = new CTaScriptTreeNode(TAID::GetSingleton()->particle_system);
        node->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->instancename, instance));
        node->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->particle_system_identifier, system));
        node->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->layer, "layer_default"));
        objects->AddChild(node);
    }
    ta_objects_test::CheckXmlAndSmlRoundTrips(tree, [&](CTaScriptTreeNode* readRoot, const char* format) {
        SCOPED_TRACE(format);
        ta_test_support::LogCatcher log;
        {
            CTaLevel level(CTaIdentifier("yard"));
            ASSERT_TRUE(level.LoadLevel(readRoot, CTaLevel::LOAD_ALL));
            EXPECT_EQ(log.Matching("Can't find particle system with name 'nosuch' for instance 'ps2'").size(), 1u);
            auto* played =
                static_cast<CTaParticleSystemInstance*>(Instances()->FindObject(Global(), CTaIdentifier("ps1")));
            auto* kept =
                static_cast<CTaParticleSystemInstance*>(Instances()->FindObject(Global(), CTaIdentifier("ps2")));
            ASSERT_NE(played, nullptr);
            ASSERT_NE(kept, nullptr);
            EXPECT_TRUE(played->IsStarted());
            EXPECT_EQ(played->GetBucketCount(), 1);
            EXPECT_EQ(played->GetLayer(), Layer());
            EXPECT_EQ(kept->GetBucketCount(), 0);
        }
        Instances()->Clear(Global());
    });

    ASSERT_NE(Make("torch"), nullptr);
    CTaScriptTree saved;
    CTaLevel level(CTaIdentifier("yard"));
    level.BuildTree(saved.CreateRootNode(TAID::GetSingleton()->level));
    const CTaScriptTreeNode* list = saved.GetRootNode()->FindChild(TAID::GetSingleton()->object_list);
    ASSERT_NE(list, nullptr);
    const CTaScriptTreeNode* written = list->FindChild(TAID::GetSingleton()->particle_system);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(std::string(written->GetAttributeValueAsString(TAID::GetSingleton()->particle_system_identifier).GetText()),
              "torch");
}

// A prefab whose object list holds a "particle_system" node (read back from
// XML and from SML): its instances get a particle-system instance of that
// system, its buckets built from the system.
TEST_F(ParticleInstanceTest, PrefabsHoldParticleSystems)
{
    AddPreset("flame", 2, 64, 1000);
    AddSystem("torch", {{"flame", 0, 0, 0, 0, CTaVector3(0, 0, 1)}});
    CTaScriptTree tree;
    CTaScriptTreeNode* list = tree.CreateRootNode(TAID::GetSingleton()->object_list);
    ASSERT_NE(Make("torch"), nullptr);
    ASSERT_TRUE(Instances()->SerializeTo(Global(), list));
    Instances()->Clear(Global());

    ta_objects_test::CheckXmlAndSmlRoundTrips(tree, [&](CTaScriptTreeNode* readRoot,
                                                                                const char* format) {
        SCOPED_TRACE(format);
        ASSERT_EQ(readRoot->GetChildCount(), 1);
        CTaPrefabResource* resource = ta_objects_test::StartOneObjectPrefab(
            "torchprefab", new CTaScriptTreeNode(*readRoot->GetChild(0)));
        ASSERT_NE(resource, nullptr);
        CTaPrefab* prefab = ta_objects_test::NewPrefabInstance(Global(), "p1", "torchprefab", Layer());
        ASSERT_NE(prefab, nullptr);
        CTaParticleSystemInstance* child = nullptr;
        for (CTaMovable* movable : prefab->GetChildArray())
            if (movable->GetRtti().IsExactly(CTaParticleSystemInstance::TYPE))
                child = static_cast<CTaParticleSystemInstance*>(movable);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->GetParticleSystemIdentifier(), CTaIdentifier("torch"));
        ASSERT_EQ(child->GetBucketCount(), 1);
        EXPECT_EQ(child->GetBucket(0)->GetRelativePosition(), CTaVector3(0, 0, 1));
        ta_objects_test::StopPrefabs(Global());
        Instances()->Clear(Global());
    });
}

// Copies and duplicates rebuild their buckets from the system (not from
// the source's buckets), in the source's layer, without the preview mark.
TEST_F(ParticleInstanceTest, CopiesRebuildBucketsFromTheSystem)
{
    AddPreset("flame", 2, 64, 1000);
    AddPreset("smoke", 2, 8, 1000);
    AddSystem("fire", {{"flame", 0, 0, 0, 0, CTaVector3(0, 0, 0)}, {"smoke", 0, 0, 0, 0, CTaVector3(0, 0, 1)}});
    CTaParticleSystemInstance* source = Make("fire");
    source->SetPreviewParticleSystem(true);
    source->RemoveBucket(source->GetBucket(1));
    source->SetColor(CTaRGBA<float>(0, 1, 0, 1));
    ASSERT_EQ(source->GetBucketCount(), 1);

    CTaParticleSystemInstance* copy = Instances()->CreateParticleSystemInstance(*source, CTaIdentifier("copy"));
    auto* duplicate = static_cast<CTaParticleSystemInstance*>(source->Duplicate());
    for (CTaParticleSystemInstance* made : {copy, duplicate})
    {
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetBucketCount(), 2);
        EXPECT_NE(made->GetBucket(0), source->GetBucket(0));
        EXPECT_EQ(made->GetBucket(1)->GetPresetName(), CTaIdentifier("smoke"));
        EXPECT_EQ(made->GetColor(), CTaRGBA<float>(1.0f, 0.5f, 0.25f, 1.0f)) << "the system's colour";
        EXPECT_FALSE(made->IsPreviewParticleSystem());
        EXPECT_EQ(made->GetLayer(), Layer());
        EXPECT_TRUE(Instances()->ObjectAlreadyExists(made));
    }
    EXPECT_EQ(Name(copy), "copy");
}

// The editor turns an instance's buckets back into the definitions of a
// system, which Save writes.
TEST_F(ParticleInstanceTest, CreateParticleSystemTurnsBucketsIntoDefinitions)
{
    AddPreset("flame", 2, 64, 1000);
    AddSystem("fire", {{"flame", 5, 6, 7, 8, CTaVector3(1, 2, 3)}});
    CTaParticleSystemInstance* instance = Make("fire");
    instance->SetColor(CTaRGBA<float>(0.0f, 0.0f, 1.0f, 1.0f));
    instance->MoveBucketUp(0);
    instance->MoveBucketDown(0);
    CTaParticleSystem* made = instance->CreateParticleSystem(CTaIdentifier("newfire"));
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetBucketDefCount(), 1);
    const SParticleSystemBucketDef* d = made->GetBucketDef(0);
    EXPECT_EQ(d->PresetName, CTaIdentifier("flame"));
    EXPECT_EQ(std::vector<int>({d->Delay, d->DelayVariation, d->Restart, d->RestartVariation}),
              std::vector<int>({5, 6, 7, 8}));
    EXPECT_EQ(d->Position, CTaVector3(1, 2, 3));
    EXPECT_EQ(made->GetColor(), CTaRGBA<float>(0.0f, 0.0f, 1.0f, 1.0f));
    ASSERT_TRUE(made->Save());
    const std::string saved = ta_test_support::ReadFileText(m_dir / "Generic" / "Resources" / "ParticleSystems" /
                                                             "Systems" / "newfire.psystem");
    EXPECT_NE(saved.find("flame"), std::string::npos) << saved;

    // Again over the same system: its definitions are replaced, not added to.
    EXPECT_EQ(instance->CreateParticleSystem(CTaIdentifier("newfire")), made);
    EXPECT_EQ(made->GetBucketDefCount(), 1);
}

// A bucket that the instance does not hold (another instance's, the
// editor's) is left alone with a warning; its own is destroyed.
TEST_F(ParticleInstanceTest, RemoveBucketDestroysOnlyItsOwn)
{
    AddPreset("flame", 2, 64, 1000);
    AddSystem("fire", {{"flame", 0, 0, 0, 0, CTaVector3(0, 0, 0)}, {"flame", 0, 0, 0, 0, CTaVector3(0, 0, 0)}});
    CTaParticleSystemInstance* a = Make("fire");
    CTaParticleSystemInstance* b = Make("fire");
    CTaParticleSystemBucket* foreign[] = {b->GetBucket(0), Instances()->GetEditorBucket()};
    for (CTaParticleSystemBucket* bucket : foreign)
    {
        ASSERT_NE(bucket, nullptr);
        ta_test_support::LogCatcher log;
        a->RemoveBucket(bucket);
        EXPECT_EQ(log.Matching("does not hold the bucket").size(), 1u);
        EXPECT_EQ(a->GetBucketCount(), 2);
        bucket->Update(0.01f);  // still alive (ASan would see a freed one)
    }
    EXPECT_EQ(b->GetBucketCount(), 2);
    CTaParticleSystemBucket* second = a->GetBucket(1);
    a->RemoveBucket(a->GetBucket(0));
    ASSERT_EQ(a->GetBucketCount(), 1);
    EXPECT_EQ(a->GetBucket(0), second);
    EXPECT_EQ(a->GetBucketNumberFromPointer(second), 0);
}

// Slots outside the pools or their objects are refused and nothing is
// written; a slot inside takes the pointer.
TEST_F(ParticleInstanceTest, SetParticleSystemInstanceChecksTheSlot)
{
    AddPreset("flame", 2, 64, 1000);
    AddSystem("fire", {{"flame", 0, 0, 0, 0, CTaVector3(0, 0, 0)}});
    CTaParticleSystemInstance* a = Make("fire");
    CTaParticleSystemInstance* b = Make("fire");
    const int pool = Instances()->FindPoolIndex(Global());
    const std::pair<int, int> refused[] = {{-1, 0}, {pool + 1, 0}, {pool, -1}, {pool, 2}, {pool, 1000000}};
    for (const auto& [p, o] : refused)
    {
        ta_test_support::LogCatcher log;
        EXPECT_FALSE(Instances()->SetParticleSystemInstance(p, o, a)) << p << "," << o;
        EXPECT_EQ(log.Matching("nothing written").size(), 1u);
    }
    EXPECT_EQ(Instances()->GetObjectA(pool, 0), a);
    EXPECT_EQ(Instances()->GetObjectA(pool, 1), b);
    EXPECT_TRUE(Instances()->SetParticleSystemInstance(pool, 1, b));
}

// Saving a bucket's preset writes the file and re-initialises every bucket
// of that preset, in all pools and in the editor's instance, and no other.
TEST_F(ParticleInstanceTest, SaveBucketPresetReinitialisesEveryBucketOfThePreset)
{
    AddPreset("flame", 2, 64, 1000);
    AddPreset("smoke", 2, 8, 1000);
    AddSystem("fire", {{"flame", 0, 0, 0, 0, CTaVector3(0, 0, 0)}, {"smoke", 0, 0, 0, 0, CTaVector3(0, 0, 0)}});
    CTaParticleSystemInstance* a = Make("fire");
    CTaParticleSystemInstance* b = Make("fire", "level_b");
    CTaParticleSystemInstance editor(Global(), CTaIdentifier("editor"), true, CTaIdentifier("fire"),
                                     CTaVector3(0, 0, 0), CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1),
                                     CTaRGBA<float>(1, 1, 1, 1));
    Instances()->SetEditorParticleSystemInstance(&editor);
    // The preset changed behind the buckets' backs: only a save brings it in.
    CTaParticleSystemBucketPreset* flame =
        CTaParticleSystemBucketPresetManager::GetInstance()->FindParticleSystemBucketPreset(CTaIdentifier("flame"));
    ASSERT_TRUE(a->GetBucket(0)->SaveBucketPreset());
    EXPECT_TRUE(ta_test_support::ReadFileText(m_dir / "Generic" / "Resources" / "ParticleSystems" / "Buckets" /
                                              "flame.psbp")
                    .find("particle_system_bucket_preset") != std::string::npos);
    EXPECT_EQ(flame->m_iLifeTime, 1000);
    EXPECT_EQ(flame->m_iEmissionRate, 64);
    EXPECT_EQ(flame->m_iMiddleColorPosition, 50);

    flame->m_iLifeTime = 3000;
    ASSERT_TRUE(a->GetBucket(0)->SaveBucketPreset());
    EXPECT_EQ(flame->m_iLifeTime, 1000) << "the live bucket's value is written back";
    // Live values of one bucket reach the others through the preset.
    for (CTaParticleSystemInstance* instance : {a, b, &editor})
    {
        EXPECT_FLOAT_EQ(instance->GetBucket(0)->GetLife(), 1.0f);
        EXPECT_FLOAT_EQ(instance->GetBucket(1)->GetLife(), 1.0f);
    }
    Instances()->SetEditorParticleSystemInstance(nullptr);
}

// StopAllInstances stops every instance of every pool; the memory report
// writes one "ps_inst" line per instance.
TEST_F(ParticleInstanceTest, StopAllAndTheMemoryReport)
{
    AddPreset("flame", 2, 64, 1000);
    AddSystem("fire", {{"flame", 0, 0, 0, 0, CTaVector3(0, 0, 0)}});
    CTaParticleSystemInstance* a = Make("fire");
    CTaParticleSystemInstance* b = Make("fire", "level_b");
    a->Start();
    b->Start();
    Instances()->StopAllInstances();
    EXPECT_FALSE(a->IsStarted());
    EXPECT_FALSE(b->IsStarted());
    EXPECT_FALSE(b->GetBucket(0)->IsStarted());

    ta_test_support::LogCatcher log;
    Instances()->DebugReportMemoryUsage();
    const std::vector<std::string> lines = log.Matching("ps_inst;");
    ASSERT_EQ(lines.size(), 2u);
    int memory = 0, video = 0;
    a->GetMemoryUsage(memory, video);
    const std::string expected = "ps_inst;fire;psfire_001;global;" + std::to_string(memory) + ";" +
                                 std::to_string(video) + ";" + std::to_string(memory + video);
    EXPECT_NE(lines[0].find(expected), std::string::npos) << lines[0] << "\n" << expected;
    EXPECT_NE(lines[0].find("INFO"), std::string::npos);
    EXPECT_NE(lines[1].find("ps_inst;fire;psfire_001;level_b;"), std::string::npos);
}

// The editor's free buckets: loaded from presets (the preview made anew each
// time), advanced by the manager's update unless it is paused.
TEST_F(ParticleInstanceTest, EditorBucketsFollowTheManagersUpdate)
{
    const CTaParticleSystemBucketPreset* flame = AddPreset("flame", 2, 64, 1000);
    const CTaParticleSystemBucketPreset* smoke = AddPreset("smoke", 2, 8, 1000);
    CTaParticleSystemBucket* editor = Instances()->LoadEditorBucketPreset(*smoke);
    ASSERT_EQ(editor, Instances()->GetEditorBucket());
    EXPECT_EQ(Instances()->LoadEditorBucketPreset(*flame), editor) << "the editor bucket is kept";
    EXPECT_EQ(editor->GetPresetName(), CTaIdentifier("flame"));
    Instances()->LoadBucketPreviewPreset(*smoke);
    CTaParticleSystemBucket* preview = Instances()->LoadBucketPreviewPreset(*flame);
    ASSERT_EQ(preview, Instances()->GetBucketPreview());
    EXPECT_EQ(preview->GetPresetName(), CTaIdentifier("flame"));
    editor->Start();
    preview->Start();
    struct SCase
    {
        bool paused;
        bool advanced;
    };
    for (const SCase& c : {SCase{true, false}, SCase{false, true}})
    {
        c.paused ? Instances()->Pause() : Instances()->Resume();
        const float before[2] = {editor->GetElapsedTime(), preview->GetElapsedTime()};
        Instances()->Update(0.125f);
        EXPECT_EQ(editor->GetElapsedTime() != before[0], c.advanced) << "paused " << c.paused;
        EXPECT_EQ(preview->GetElapsedTime() != before[1], c.advanced) << "paused " << c.paused;
    }
    EXPECT_GT(editor->GetParticles().GetCount(), 0);
    EXPECT_GT(preview->GetParticles().GetCount(), 0);
}

// The heat-haze quad: strength from the projected box's area, nothing
// under a box of 0.0894 x 0.0894, the top edge raised by 0.4 x min(h, 1).
TEST(ParticleHeatHaze, QuadStrengthAndShape)
{
    struct SCase
    {
        float size;
        bool drawn;
        float strength;
    };
    const SCase cases[] = {{0.4f, true, 0.008f}, {0.1f, true, 0.00022222f}, {0.0894f, false, 0.0f},
                           {3.0f, true, 0.008f}};
    const CTaMatrix44 identity = CTaMatrix44::makeIdentity();
    for (const SCase& c : cases)
    {
        const float h = c.size * 0.5f;
        const float box[6] = {-h, -h, -2.0f, h, h, -1.0f};
        SScreenQuad quad{};
        ASSERT_EQ(TaHeatHazeQuad(box, identity, 0.5f, identity, 0x12345678u, quad), c.drawn) << c.size;
        if (!c.drawn)
            continue;
        EXPECT_NEAR(quad.Vertices[0].TexCoord[2], c.strength, 1e-7f) << c.size;
        const float top = h + 0.4f * std::min(c.size, 1.0f);
        const float expected[4][4] = {{-h, -h, 0, 1}, {-h, top, 0, 0}, {h, -h, 1, 1}, {h, top, 1, 0}};
        for (int v = 0; v < 4; ++v)
        {
            EXPECT_NEAR(quad.Vertices[v].Position[0], expected[v][0], 1e-6f);
            EXPECT_NEAR(quad.Vertices[v].Position[1], expected[v][1], 1e-6f);
            EXPECT_FLOAT_EQ(quad.Vertices[v].Position[2], -1.5f);
            EXPECT_FLOAT_EQ(quad.Vertices[v].Position[3], 1.0f);
            EXPECT_EQ(quad.Vertices[v].TexCoord[0], expected[v][2]);
            EXPECT_EQ(quad.Vertices[v].TexCoord[1], expected[v][3]);
            EXPECT_EQ(quad.Vertices[v].Colour, 0x12345678u);
        }
    }
    // Corners behind the near plane are clamped onto it: z never above -near.
    const float behind[6] = {-0.2f, -0.2f, 1.0f, 0.2f, 0.2f, 2.0f};
    SScreenQuad quad{};
    ASSERT_TRUE(TaHeatHazeQuad(behind, identity, 0.5f, identity, 1u, quad));
    EXPECT_FLOAT_EQ(quad.Vertices[0].Position[2], -0.5f);
}

// Recorded: the heat-haze pass draws one screen quad per visible heat-haze
// bucket of a shown instance, once its smoothed box has grown (the particle
// pass grows it), and nothing for a hidden instance or a bucket without heat
// haze.
TEST_F(ParticleInstanceTest, HeatHazeQuadsAreDrawn)
{
    for (const char* name : {"haze", "plain"})
    {
        CTaParticleSystemBucketPreset* preset = AddPreset(name, 2, 64, 1000);
        preset->m_bHeatHaze = std::string(name) == "haze";
        preset->m_fRangeMax = 0.1f;
        preset->m_fStartSize = 0.2f;
        preset->m_fEndSize = 0.2f;
    }
    AddSystem("heat", {{"haze", 0, 0, 0, 0, CTaVector3(0, 0, 0)}, {"plain", 0, 0, 0, 0, CTaVector3(0, 0, 0)}});
    // x and y magnified four times, z from -50 to 50 into the depth range.
    CTaCamera camera(Global(), CTaIdentifier("haze_camera"), false);
    camera.SetViewMatrix(CTaMatrix44(1));
    camera.SetProjectionMatrix(CTaMatrix44(4, 0, 0, 0, 0, 4, 0, 0, 0, 0, -0.01f, 0, 0, 0, 0.5f, 1));
    camera.SetZNear(0.5f);
    camera.Update();
    CTaParticleSystemBucket::s_pParticleCamera = &camera;
    CTaParticleSystemInstance* instance = Make("heat");
    instance->Start();
    for (int frame = 0; frame < 60; ++frame)
    {
        instance->Update(1.0f / 32.0f);
        instance->Render();
    }
    ASSERT_TRUE(instance->GetBucket(0)->IsVisible());
    const std::string quad = "DrawIndexedPrimitiveUP TRIANGLELIST 0 4 2 INDEX16 36";
    struct SCase
    {
        bool shown;
        std::vector<std::string> draws;
    };
    const SCase cases[] = {{true, {quad}}, {false, {}}};
    for (const SCase& c : cases)
    {
        instance->SetShow(c.shown);
        ClearLog();
        CTaRenderer3D renderer;
        Layer()->RenderHeatHaze(renderer);
        EXPECT_EQ(ta_render_test::Select(Log(), {"Draw"}), c.draws) << "shown " << c.shown << "\n" << Log();
    }
    CTaParticleSystemBucket::s_pParticleCamera = nullptr;
}

// The editor's debug view: grey when frozen, white when selected, red
// otherwise, nothing for hidden ones or the preview; buckets green or white.
TEST_F(ParticleInstanceTest, DebugRenderColours)
{
    AddPreset("flame", 2, 64, 1000);
    AddSystem("fire", {{"flame", 0, 0, 0, 0, CTaVector3(0, 0, 0)}, {"flame", 0, 0, 0, 0, CTaVector3(0, 0, 1)}});
    CTaParticleSystemInstance* frozen = Make("fire");
    CTaParticleSystemInstance* selected = Make("fire");
    Make("fire");
    Make("fire")->SetHidden(true);
    Make("fire")->SetPreviewParticleSystem(true);
    frozen->SetFrozen(true);
    CTaArray<CTaObject*> chosen;
    chosen.Add(selected);

    const std::string grey = WireColour(0.5f, 0.5f, 0.5f, 1), white = WireColour(1, 1, 1, 1),
                      red = WireColour(1, 0, 0, 1), green = WireColour(0, 1, 0, 1);
    const CTaMatrix44 identity = CTaMatrix44::makeIdentity();
    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(false);
    ClearLog();
    Instances()->DebugRender(identity, chosen);
    EXPECT_TRUE(BoxColours().empty()) << "debug information off";
    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(true);
    ClearLog();
    Instances()->DebugRender(identity, chosen);
    EXPECT_EQ(BoxColours(), std::vector<std::string>({grey, white, red})) << Log();

    CTaArray<CTaParticleSystemBucket*> buckets;
    buckets.Add(selected->GetBucket(1));
    ClearLog();
    Instances()->DebugRenderBuckets(identity, selected, buckets);
    EXPECT_EQ(BoxColours(), std::vector<std::string>({green, white})) << Log();
}

// The layers' particle step: nothing without a current camera and a shadow
// renderer with a camera; paused layers (and every layer while the manager
// is paused) are not updated; otherwise every instance of each layer is
// updated with the layer's default camera as the buckets' camera.
TEST_F(ParticleInstanceTest, LayerParticleStep)
{
    AddPreset("flame", 2, 64, 1000);
    AddSystem("fire", {{"flame", 0, 0, 0, 0, CTaVector3(0, 0, 0)}});
    CTaLayer* second = CTaLayerManager::GetInstance()->CreateLayer(CTaIdentifier("second"), CTaVector3(0, 0, 0), true);
    CTaParticleSystemInstance* inDefault = Make("fire");
    CTaParticleSystemInstance* inSecond = Make("fire");
    inSecond->SetLayer(second);
    inDefault->Start();
    inSecond->Start();
    // The buckets' camera is left at the last updated layer's: "second" is
    // last, after "layer_gui".
    CTaCamera layerCamera(Global(), CTaIdentifier("layer_camera"), false);
    CTaCamera secondCamera(Global(), CTaIdentifier("second_camera"), false);
    CTaLayer* gui = CTaLayerManager::GetInstance()->FindLayer(CTaIdentifier("layer_gui"));
    Layer()->SetCameraDefault(&layerCamera);
    gui->SetCameraDefault(&layerCamera);
    second->SetCameraDefault(&secondCamera);
    CTaShadowRenderer shadows;
    CTaCamera shadowCamera(Global(), CTaIdentifier("shadow_camera"), false);
    CTaMaterialManager* materials = CTaMaterialManager::GetInstance();
    CTaLayerManager* layers = CTaLayerManager::GetInstance();

    struct SCase
    {
        const char* name;
        bool current, registered, shadowCamera, secondPaused, managerPaused;
        bool defaultUpdated, secondUpdated;
        CTaCamera* bucketCamera;
    };
    const SCase cases[] = {
        {"no current camera", false, true, true, false, false, false, false, nullptr},
        {"no shadow renderer", true, false, true, false, false, false, false, nullptr},
        {"shadow renderer without camera", true, true, false, false, false, false, false, nullptr},
        {"running", true, true, true, false, false, true, true, &secondCamera},
        {"second layer paused", true, true, true, true, false, true, false, &layerCamera},
        {"manager paused", true, true, true, false, true, false, false, nullptr},
    };
    for (const SCase& c : cases)
    {
        CTaCameraManager::GetInstance()->SetCurrentCamera(c.current ? m_camera.get() : nullptr);
        materials->SetShadowRenderer(c.registered ? &shadows : nullptr);
        shadows.SetCamera(c.shadowCamera ? &shadowCamera : nullptr);
        c.secondPaused ? second->Pause() : second->Resume();
        c.managerPaused ? layers->Pause() : layers->Resume();
        CTaParticleSystemBucket::s_pParticleCamera = nullptr;
        const float before[2] = {inDefault->GetBucket(0)->GetElapsedTime(), inSecond->GetBucket(0)->GetElapsedTime()};
        layers->UpdateParticles(0.125f);
        EXPECT_EQ(inDefault->GetBucket(0)->GetElapsedTime() != before[0], c.defaultUpdated) << c.name;
        EXPECT_EQ(inSecond->GetBucket(0)->GetElapsedTime() != before[1], c.secondUpdated) << c.name;
        EXPECT_EQ(CTaParticleSystemBucket::s_pParticleCamera, c.bucketCamera) << c.name;
        if (c.defaultUpdated)
        {
            EXPECT_EQ(inDefault->GetBucket(0)->GetOwner(), inDefault);
        }
    }
    layers->Resume();
    second->Resume();
    materials->SetShadowRenderer(nullptr);
    Layer()->SetCameraDefault(nullptr);
    gui->SetCameraDefault(nullptr);
    second->SetCameraDefault(nullptr);
    inSecond->SetLayer(nullptr);
}

// The pick pass draws a solid box of half extents 10 at each instance's
// world position in its pick colour, skipping the preview and hidden or
// frozen instances; only while debug information is shown.
TEST_F(ParticleInstanceTest, PickPassBoxes)
{
    AddPreset("flame", 2, 64, 1000);
    AddSystem("fire", {{"flame", 0, 0, 0, 0, CTaVector3(0, 0, 0)}});
    CTaParticleSystemInstance* drawn = Make("fire");
    drawn->SetRelativePosition(CTaVector3(3, 4, 5), true);
    Make("fire")->SetHidden(true);
    Make("fire")->SetFrozen(true);
    Make("fire")->SetPreviewParticleSystem(true);
    CTaLayerManager* layers = CTaLayerManager::GetInstance();
    auto draws = [&]() {
        ClearLog();
        layers->RenderPickBuffer(Layer(), 2.0f);
        return ta_render_test::Select(Log(), {"Draw"});
    };
    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(false);
    EXPECT_TRUE(draws().empty());
    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(true);
    const std::vector<std::string> boxes = draws();
    ASSERT_EQ(boxes.size(), 1u) << Log();
    EXPECT_EQ(boxes[0].compare(0, 35, "DrawIndexedPrimitiveUP TRIANGLELIST"), 0) << boxes[0];
    // The box's world: a translation to the instance's world position.
    const std::vector<std::string> matrices = ta_render_test::Select(Log(), {"Effect primitive_solid.fx Set mWorld"});
    ASSERT_FALSE(matrices.empty()) << Log();
    EXPECT_NE(Log().find(ta_render_test::MatrixText(
                  CTaMatrix44::makeTranslation(CTaVector3(3, 4, 5)).MultiplyCorrect(m_camera->GetViewProjectionMatrix()))),
              std::string::npos)
        << Log();
    const CTaRGBA<float> pick = CTaPickIdRegistry::ColorOfId(drawn->GetPickId());
    std::ostringstream colour;
    colour << std::setprecision(9) << pick.r << " " << pick.g << " " << pick.b << " " << pick.a;
    EXPECT_NE(Log().find(colour.str()), std::string::npos) << colour.str() << "\n" << Log();
}

// A pool hands out its instances in turn (the fourth start reuses the
// first); an unknown system gives an empty pool; the timed proxy over a
// system whose longest life is 2 s starts once per 2000 ms of timer time;
// pools are kept per pool and system, and Clear removes all of a pool.
TEST_F(ParticleInstanceTest, PoolsAndTheTimedProxy)
{
    AddPreset("short", 2, 8, 500);
    AddPreset("long", 2, 8, 2000);
    AddSystem("hit", {{"short", 0, 0, 0, 0, CTaVector3(0, 0, 0)}, {"long", 0, 0, 0, 0, CTaVector3(0, 0, 0)}});
    AddSystem("spark", {{"short", 0, 0, 0, 0, CTaVector3(0, 0, 0)}});
    CTaEntity3 hero(Global(), CTaIdentifier("hero"));
    hero.SetLayer(Layer());
    hero.SetRelativePosition(CTaVector3(10, 0, 0), true);
    hero.UpdateWorldTM(true);
    const CTaIdentifier fx("fx");

    CTaParticleSystemPool pool;
    pool.Initialize(fx, Layer(), 3, CTaIdentifier("hit"));
    ASSERT_EQ(pool.GetInstanceCount(), 3);
    EXPECT_FLOAT_EQ(pool.GetLifetime(), 2.0f);
    std::vector<CTaParticleSystemInstance*> started;
    for (int i = 0; i < 4; ++i)
        started.push_back(pool.StartAtPosition(&hero, CTaVector3(1, 2, 3)));
    EXPECT_EQ(started[3], started[0]) << "the fourth start reuses the first";
    EXPECT_NE(started[1], started[0]);
    EXPECT_NE(started[2], started[1]);
    for (CTaParticleSystemInstance* instance : started)
    {
        EXPECT_TRUE(instance->IsStarted());
        EXPECT_EQ(instance->GetRelativePosition(), CTaVector3(11, 2, 3));
        EXPECT_EQ(instance->GetRelativeScale(), CTaVector3(1, 1, 1));
    }
    CTaParticleSystemInstance* attached = pool.StartAttachedTo(&hero, 0, CTaVector3(0, 0, 1), false);
    ASSERT_EQ(attached, started[1]);
    EXPECT_EQ(attached->GetRelativeScale(), CTaVector3(1, 1, 1)) << "not collapsed to a point";

    CTaParticleSystemPool empty;
    empty.Initialize(fx, Layer(), 3, CTaIdentifier("nosuch"));
    EXPECT_EQ(empty.GetInstanceCount(), 0);
    EXPECT_EQ(empty.StartAtPosition(&hero, CTaVector3(0, 0, 0)), nullptr);
    EXPECT_EQ(empty.StartAttachedTo(&hero, 0, CTaVector3(0, 0, 0), true), nullptr);
    EXPECT_FLOAT_EQ(empty.GetLifetime(), 0.0f);

    struct SClock : ITaTimerClock
    {
        int64_t now = 0;
        int64_t GetCounter() const override { return now; }
        int64_t GetFrequency() const override { return 1000; }
    } clock;
    CTaTimer* timer = CTaTimer::GetInstance();
    timer->SetClock(&clock);
    CTaParticleSystemPoolTimedProxy proxy;
    EXPECT_EQ(proxy.StartAtPosition(&hero, CTaVector3(0, 0, 0)), nullptr) << "no pool";
    proxy.Initialize(&pool);
    const std::pair<int, bool> steps[] = {{0, true},     {1000, false}, {1999, false},
                                          {2000, true},  {3000, false}, {4100, true}};
    for (const auto& [ms, allowed] : steps)
    {
        clock.now = ms;
        timer->Update();
        EXPECT_EQ(proxy.StartAtPosition(&hero, CTaVector3(0, 0, 0)) != nullptr, allowed) << ms << " ms";
    }
    clock.now = 6100;
    timer->Update();
    EXPECT_NE(proxy.StartAttachedTo(&hero, 0, CTaVector3(0, 0, 0)), nullptr);
    EXPECT_EQ(proxy.StartAttachedTo(&hero, 0, CTaVector3(0, 0, 0)), nullptr);
    timer->SetClock(nullptr);

    CTaParticleSystemPoolManager pools;
    CTaParticleSystemPool* hit = pools.GetOrCreate(fx, Layer(), 2, CTaIdentifier("hit"));
    EXPECT_EQ(pools.GetOrCreate(fx, nullptr, 5, CTaIdentifier("hit")), hit);
    CTaParticleSystemPool* spark = pools.GetOrCreate(fx, Layer(), 2, CTaIdentifier("spark"));
    EXPECT_NE(spark, hit);
    pools.GetOrCreate(CTaIdentifier("other"), Layer(), 1, CTaIdentifier("spark"));
    EXPECT_EQ(pools.GetPoolCount(), 3);
    pools.Clear(fx);
    EXPECT_EQ(pools.GetPoolCount(), 1);
    Instances()->Clear(fx);
    Instances()->Clear(CTaIdentifier("other"));
    hero.SetLayer(nullptr);
}

} // namespace ta_particles_test
