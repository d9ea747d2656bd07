// Shields with the engine clock and the pulse clock set by the test, on the
// recording back-end: the rim fading in and out over the transitions and
// pulsing, SetActive ignored while a transition runs, the light that swells
// with the rim, the sounds, the sphere drawn while the shield is up, and
// content without the sphere or the particle systems.
#include "files/TaResourceManagerManager.h"
#include "files/TaResourcePreloadManager.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "interaction/TaSoundManager.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "objects/TaMesh.h"
#include "objects/TaMeshManager.h"
#include "particles/TaParticleSystem.h"
#include "particles/TaParticleSystemBucketPreset.h"
#include "particles/TaParticleSystemInstance.h"
#include "particles/TaParticleSystemInstanceManager.h"
#include "particles/TaSpecialEffectShield.h"
#include "particles/TaSpecialEffectsTestSupport.h"
#include "render/TaMaterial.h"
#include "scene/TaLayerManager.h"
#include "support/TaManualClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ta_special_effect_shield_test
{

// The sphere's effect: the two rim parameters and one trivial program.
const char* const kShieldEffect = R"(<effect>
<parameter name='RimColor' type='float4' default='0 0 0 0'/>
<parameter name='RimSize' type='float' default='0'/>
<attribute name='inPosition' usage='POSITION' type='float3'/>
<program name='P'>
<vertex><![CDATA[void main() { gl_Position = vec4(inPosition, 1.0); }]]></vertex>
<pixel><![CDATA[void main() { ta_Target0 = RimColor * RimSize; }]]></pixel>
</program>
<technique name='Solid'><pass program='P'/></technique>
</effect>
)";

// A counter in microseconds for the shield's own pulse clock.
class CMicrosecondClock : public ITaTimerClock
{
public:
    // The counter stands still until Set() moves it, so the pulse phase in a test depends on the
    // test alone and not on how long it runs.
    int64_t GetCounter() const override { return m_now; }
    int64_t GetFrequency() const override { return 1000000; }
    void Set(int64_t microseconds) { m_now = microseconds; }

private:
    int64_t m_now = 0;
};

// Runs a shield against real managers with two clocks kept apart: m_clock is the engine time that
// drives the transitions, m_pulse the time that drives the pulsing of the rim. A test first adds
// the content it wants (sphere mesh, particle systems), then builds the shield with Shield(), then
// steps through time with RenderAt() and reads back draws, rim values, light and sounds.
class ShieldTest : public ta_special_effects_test::SpecialEffectsDrawTest
{
protected:
    void SetUp() override
    {
        // The effect is written to the test's shader folder as "shield.fxb"; the material in
        // AddSphereMesh() asks for it as "shield.fx".
        StartDrawing(TA_RENDER_BACKEND_RECORDING, 64, 48, {{"shield", kShieldEffect}});
        // The singletons outlive a single test, so the ones with state from an earlier test are
        // deleted or released before they are initialised again.
        CTaResourceManagerManager::DeleteInstance();
        CTaResourcePreloadManager::GetProcessInstance()->Release();
        CTaResourceManagerManager::GetInstance()->Initialize();
        ta_special_effects_test::StartLightPool();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaLayerManager::GetInstance()->Initialize();
        CTaEntity3Manager::GetInstance()->Initialize();
        CTaMeshManager::GetInstance()->Initialize("", "");
        CTaParticleSystemManager::DeleteInstance();
        CTaParticleSystemBucketPresetManager::DeleteInstance();
        CTaParticleSystemInstanceManager::DeleteInstance();
        CTaParticleSystemManager::GetInstance()->Initialize(TTaString<char>(""), "");
        CTaParticleSystemInstanceManager::GetInstance()->Initialize();
        // From here on the engine time is what RenderAt() and the tests set.
        m_clock.Attach();
        // Both sounds are registered under the names that Sound() looks up later, so Played() can
        // be compared by resource pointer.
        for (const char* name : {"wizard_shield_on", "wizard_shield_off"})
        {
            auto* sound = new CTaSoundResource(CTaIdentifier(name));
            // 480 samples at 48000 a second make 10 ms of sound. The size handed over is in bytes:
            // 480 * 2 = 960.
            std::vector<int16_t> samples(480, 1000);
            ASSERT_TRUE(sound->LoadFromMemory(samples.data(), unsigned(samples.size() * 2), 1, 48000));
            ASSERT_TRUE(Sounds()->AddObject(sound, TTaString<char>(name)));
        }
    }
    // Takes things down from the user to the used: the shield, then the managers whose objects it
    // refers to, then the mesh data, and the display driver last.
    void TearDown() override
    {
        // The shield goes first, while the managers that hold its sphere, light and particle
        // instances still exist.
        m_shield.reset();
        CTaParticleSystemInstanceManager::GetInstance()->Release();
        CTaParticleSystemInstanceManager::DeleteInstance();
        CTaParticleSystemManager::DeleteInstance();
        CTaParticleSystemBucketPresetManager::DeleteInstance();
        Sounds()->Release();
        CTaSoundManager::DeleteInstance();
        ta_test_support::CManualClock::Detach();
        CTaEntity3Manager::GetInstance()->Release();
        CTaMeshManager::GetInstance()->Release();
        CTaLayerManager::GetInstance()->Release();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        ta_special_effects_test::StopLightPool();
        // The mesh was given a plain pointer to this sub-mesh, so it may go only after the mesh
        // manager has been released above.
        m_subMesh.reset();
        CTaResourceManagerManager::GetInstance()->Shutdown();
        CTaResourceManagerManager::DeleteInstance();
        CTaResourcePreloadManager::GetProcessInstance()->Release();
        // The base class removes the texture manager, the driver and the shader folder, which the
        // steps above may still need.
        SpecialEffectsDrawTest::TearDown();
    }
    static CTaSoundManager* Sounds() { return CTaSoundManager::GetInstance(); }
    static CTaLightManager* Lights() { return CTaLightManager::GetInstance(); }

    // The mesh "shield_sphere": one triangle drawn with the rim effect.
    void AddSphereMesh(const char* name = "shield_sphere")
    {
        CTaScriptTree tree;
        ASSERT_TRUE(CTaScriptTreeSerializerXML().Parse(
            tree, "<material name='rim' effect_file_name='shield.fx' current_technique='Solid'><parameter_list/>"
                  "</material>"));
        // The material is read from XML text in memory, so the test needs no material file.
        m_material.LoadFromStream(tree.GetRootNode());
        // Without the shader there would be no RimColor and RimSize to override, and later checks
        // would fail in less obvious ways.
        ASSERT_NE(m_material.GetShader(), nullptr);
        // The fixture owns the sub-mesh; the mesh below gets the plain pointer.
        m_subMesh = std::make_unique<CTaSubMesh>(CTaIdentifier("shield_triangle"));
        const uint16_t indices[3] = {0, 1, 2};
        // The tests count recorded draws and read no pixels, so the three indices are enough and
        // no vertex data is supplied.
        m_subMesh->CreateDriverObjectsFromMemory(3, 1, nullptr, indices, false);
        m_subMesh->SetMaterial(CTaSubMesh::e_material_main, &m_material);
        CTaMesh* mesh = new CTaMesh(CTaIdentifier(name));
        mesh->AddSubMesh(m_subMesh.get());
        // The mesh is put together by hand rather than loaded from a file, so its status has to be
        // set by hand as well.
        mesh->SetStatus(CTaResource::e_status_loaded);
        ASSERT_TRUE(CTaMeshManager::GetInstance()->AddObject(mesh, TTaString<char>(name)));
    }
    // The two particle systems of the shield, one continuous bucket each.
    static void AddParticleSystems()
    {
        // The preset is registered before the systems are made, because their buckets refer to it
        // by the identifier "shield_sparks".
        auto* preset = new CTaParticleSystemBucketPreset(CTaIdentifier("shield_sparks"), CTaResource::e_status_loaded);
        preset->m_iDurationMode = 2;
        preset->m_iEmissionRate = 10;
        preset->m_iLifeTime = 1000;
        CTaParticleSystemBucketPresetManager::GetInstance()->AddParticleSystemBucketPreset(preset);
        for (const char* name : {"particle_system_open_shield", "particle_system_close_shield"})
        {
            CTaParticleSystem* system =
                CTaParticleSystemManager::GetInstance()->CreateParticleSystem(CTaIdentifier(name));
            system->AddBucketDef(CTaIdentifier("shield_sparks"), 0, 0, 0, 0, CTaVector3(0.0f, 0.0f, 0.0f),
                                 CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f));
        }
    }
    // A shield initialised at engine time 0 with the pulse clock at 0.
    CTaSpecialEffectShield& Shield(bool withTransitions, bool plasma = false, CTaEntity3* owner = nullptr)
    {
        // The new shield is built before the assignment destroys an earlier one, so for a moment
        // both exist when a test calls this twice.
        m_shield = std::make_unique<CTaSpecialEffectShield>();
        m_pulse.Set(0);
        // The shield keeps the address of m_pulse, which is why a later m_pulse.Set() changes the
        // rim without another call here.
        m_shield->GetPulseClock().SetClock(&m_pulse);
        m_shield->Initialize(owner, 1.0f, plasma, withTransitions);
        return *m_shield;
    }
    // Sets the engine clock (ms) and renders the shield at `centre`; the
    // number of draws it made.
    int RenderAt(int64_t milliseconds, const CTaVector3& centre = CTaVector3(1.0f, 2.0f, 3.0f))
    {
        // The clock is moved before drawing and the log emptied, so the number returned covers
        // this one Render() call.
        m_clock.SetNow(milliseconds);
        ClearLog();
        m_shield->Render(centre);
        return int(Lines(Log(), "DrawIndexedPrimitive ").size());
    }
    // Reads the value the shield wrote into the sphere's material override. The sphere must exist,
    // and the index must come from a shield with transitions: without them the colour index is -1.
    const CTaMaterialParameter& Parameter(int index) const
    {
        return m_shield->GetSphere()->GetMaterialOverride().GetParameter(index);
    }
    float RimAlpha() const { return Parameter(m_shield->GetRimColorParameterIndex()).GetValueColor().a; }
    float RimSize() const { return Parameter(m_shield->GetRimSizeParameterIndex()).GetValueFloat(); }
    // The sound resources booked so far, in slot order.
    static std::vector<const CTaSoundResource*> Played()
    {
        // Relies on the slots staying active: the first test still expects the opening sound here
        // at 1000 ms, although it lasts 10 ms.
        std::vector<const CTaSoundResource*> played;
        for (int i = 0; i < CTaSoundManager::MAX_INSTANCES; ++i)
        {
            if (Sounds()->GetSoundInstance(i).Active)
                played.push_back(Sounds()->GetSoundInstance(i).Resource);
        }
        return played;
    }
    static const CTaSoundResource* Sound(const char* name) { return Sounds()->FindExist(CTaIdentifier(name)); }

    // Members are destroyed in reverse order, so the shield goes before the pulse clock it points
    // to, and the sub-mesh before its material.
    ta_test_support::CManualClock m_clock;
    CMicrosecondClock m_pulse;
    CTaMaterial m_material;
    std::unique_ptr<CTaSubMesh> m_subMesh;
    std::unique_ptr<CTaSpecialEffectShield> m_shield;
};

// Follows one shield through off, opening, steady, closing and off again. The expected values fit
// a transition of 500 ms: 250 ms after a switch the rim stands at one half, and one millisecond
// past 500 the state is steady.
TEST_F(ShieldTest, OpensPulsesAndClosesOverItsTransitions)
{
    // The mesh has to be in the manager before Shield() runs, since the sphere is expected to be
    // there as soon as that returns.
    AddSphereMesh();
    CTaSpecialEffectShield& shield = Shield(true);
    ASSERT_NE(shield.GetSphere(), nullptr);
    EXPECT_FALSE(shield.GetSphere()->IsShow()) << "the shield draws the sphere itself";
    ASSERT_GE(shield.GetRimColorParameterIndex(), 0);
    ASSERT_GE(shield.GetRimSizeParameterIndex(), 0);
    EXPECT_EQ(Parameter(shield.GetRimColorParameterIndex()).GetName(), TTaString<char>("RimColor"));
    EXPECT_EQ(RenderAt(0), 0) << "off and steady: nothing drawn";

    // The clock still reads 0 from the frame above, so the times passed to RenderAt() below are
    // also the time since the opening began.
    shield.SetActive(true);
    EXPECT_EQ(shield.GetState(), CTaSpecialEffectShield::e_state_opening);
    EXPECT_EQ(Played(), std::vector<const CTaSoundResource*>{Sound("wizard_shield_on")});
    ASSERT_NE(shield.GetLight(), nullptr);
    shield.SetActive(false);
    shield.SetActive(true);
    EXPECT_EQ(shield.GetState(), CTaSpecialEffectShield::e_state_opening) << "ignored while opening";
    EXPECT_TRUE(shield.IsActive());

    // 250 ms into the opening: half the rim, half the light's reach.
    shield.SetLightAttenuation(200.0f);
    // 250 / 500 gives 0.5 for the rim's alpha, and 0.5 * 200 = 100 for the far end of the light.
    EXPECT_EQ(RenderAt(250), 1);
    EXPECT_FLOAT_EQ(RimAlpha(), 0.5f);
    // The fade is carried by alpha; red keeps its full value halfway through.
    EXPECT_FLOAT_EQ(Parameter(shield.GetRimColorParameterIndex()).GetValueColor().r, 77.0f / 255.0f);
    EXPECT_FLOAT_EQ(RimSize(), 0.14f) << "the pulse at 0 ms";
    // The override could be set and still not reach the shader, so the value is also read back
    // from the effect after the draw.
    float bound[4] = {};
    m_material.GetShader()->GetEffect()->GetValue("RimColor", bound, sizeof(bound));
    EXPECT_FLOAT_EQ(bound[3], 0.5f) << "the sphere was drawn with the rim";
    EXPECT_EQ(shield.GetLight()->GetRelativePosition(), CTaVector3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(shield.GetLight()->GetAttenuationNear(), 1.0f);
    EXPECT_FLOAT_EQ(shield.GetLight()->GetAttenuationFar(), 100.0f);
    EXPECT_FLOAT_EQ(shield.GetStateTime(), 250.0f);
    EXPECT_EQ(shield.GetSphere()->GetRelativePosition(), CTaVector3(1.0f, 2.0f, 3.0f));

    // Half a pulse period later the rim is at its smallest.
    m_pulse.Set(333330);
    // 333330 microseconds are 333.33 ms, which makes a full pulse 666.66 ms, between the sizes
    // 0.14 and 0.10. The engine clock moves by just 50 ms, so the change in size comes from the
    // pulse clock. This frame also leaves alpha at 300 / 500 = 0.6.
    RenderAt(300);
    EXPECT_NEAR(RimSize(), 0.10f, 1e-6f);

    // Past the transition: steady, the rim as last set, the full reach.
    EXPECT_EQ(RenderAt(501), 1);
    EXPECT_EQ(shield.GetState(), CTaSpecialEffectShield::e_state_steady);
    // The frame that finds the 500 ms exceeded ends the transition without writing a new alpha, so
    // the 0.6 from the frame at 300 ms remains.
    EXPECT_FLOAT_EQ(RimAlpha(), 0.6f);
    EXPECT_FLOAT_EQ(shield.GetLight()->GetAttenuationFar(), 200.0f);
    EXPECT_FLOAT_EQ(shield.GetStateTime(), 0.0f);

    // Closing: the off sound, no light, the sphere still drawn as the rim fades.
    m_clock.SetNow(1000);
    // Closing starts at 1000 ms, so the frame at 1250 is halfway, with alpha 1 - 0.5, and the one
    // at 1501 is past the end.
    shield.SetActive(false);
    EXPECT_EQ(shield.GetState(), CTaSpecialEffectShield::e_state_closing);
    EXPECT_EQ(shield.GetLight(), nullptr);
    // The light goes back to the pool when closing starts, not when it ends.
    EXPECT_EQ(Lights()->GetUsedDynamicLightCount(), 0);
    EXPECT_EQ(Played(), (std::vector<const CTaSoundResource*>{Sound("wizard_shield_on"), Sound("wizard_shield_off")}));
    shield.SetActive(true);
    EXPECT_FALSE(shield.IsActive()) << "ignored while closing";
    EXPECT_EQ(RenderAt(1250), 1);
    EXPECT_FLOAT_EQ(RimAlpha(), 0.5f);
    EXPECT_EQ(Lights()->GetUsedDynamicLightCount(), 0);
    EXPECT_EQ(RenderAt(1501), 1) << "the frame that ends the closing still draws";
    EXPECT_EQ(shield.GetState(), CTaSpecialEffectShield::e_state_steady);
    EXPECT_EQ(RenderAt(1600), 0);
}

// Checks that the instances take layer and pool from the owner, start with their own transition
// and move with the shield.
TEST_F(ShieldTest, ParticlesStartWithTheirTransitionAndFollowTheCentre)
{
    AddSphereMesh();
    AddParticleSystems();
    CTaLayer* gui = CTaLayerManager::GetInstance()->FindLayer(CTaIdentifier("layer_gui"));
    ASSERT_NE(gui, nullptr);
    // The owner is in the global pool and on the GUI layer, the two values expected of the
    // particle instances below. It needs no mesh.
    CTaEntity3* owner = CTaEntity3Manager::GetInstance()->CreateEntity3(
        TAID::GetSingleton()->global, CTaIdentifier("hero"), gui, true, CTaVector3(0.0f, 0.0f, 0.0f),
        CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f), static_cast<CTaMesh*>(nullptr));
    CTaSpecialEffectShield& shield = Shield(true, false, owner);
    CTaParticleSystemInstance* opening = shield.GetOpeningParticles();
    CTaParticleSystemInstance* closing = shield.GetClosingParticles();
    ASSERT_NE(opening, nullptr);
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(opening->GetParticleSystemIdentifier(), CTaIdentifier("particle_system_open_shield"));
    EXPECT_EQ(closing->GetParticleSystemIdentifier(), CTaIdentifier("particle_system_close_shield"));
    EXPECT_EQ(opening->GetLayer(), gui) << "on the owner's layer";
    EXPECT_EQ(opening->GetPoolIdentifier(), TAID::GetSingleton()->global);
    // Both instances share an owner and a pool, so their identifiers must differ.
    EXPECT_NE(opening->GetIdentifier(), closing->GetIdentifier());
    EXPECT_FALSE(opening->IsStarted());

    shield.SetActive(true);
    EXPECT_TRUE(opening->IsStarted());
    EXPECT_FALSE(closing->IsStarted());
    RenderAt(100, CTaVector3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(opening->GetRelativePosition(), CTaVector3(4.0f, 5.0f, 6.0f));
    // The closing system is moved although it has not started yet, so it begins at the right
    // place.
    EXPECT_EQ(closing->GetRelativePosition(), CTaVector3(4.0f, 5.0f, 6.0f));
    // 600 ms is past the 500 ms opening. Without this frame the shield would still be opening, and
    // switching it off would be ignored.
    RenderAt(600);
    shield.SetActive(false);
    EXPECT_TRUE(closing->IsStarted());
    RenderAt(700, CTaVector3(-1.0f, 0.0f, 2.0f));
    EXPECT_EQ(closing->GetRelativePosition(), CTaVector3(-1.0f, 0.0f, 2.0f));
}

TEST_F(ShieldTest, WithoutTransitionsTheSphereIsDrawnExactlyWhileActive)
{
    AddSphereMesh();
    // The particle systems do exist here, so the null pointers below come from the missing
    // transitions and not from missing content.
    AddParticleSystems();
    CTaSpecialEffectShield& shield = Shield(false);
    EXPECT_EQ(shield.GetRimColorParameterIndex(), -1);
    EXPECT_EQ(shield.GetOpeningParticles(), nullptr);
    EXPECT_EQ(shield.GetClosingParticles(), nullptr);
    struct SStep
    {
        int Switch;  // -1 leave, 0 off, 1 on
        int Draws;
        int Lights;
    };
    // Switching on twice in a row must not take a second light, and switching on again after off
    // must work. With no transition running, no switch is ignored.
    const SStep steps[] = {{-1, 0, 0}, {1, 1, 1}, {-1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {-1, 0, 0}, {1, 1, 1}};
    int64_t now = 0;
    for (const SStep& step : steps)
    {
        if (step.Switch >= 0)
            shield.SetActive(step.Switch == 1);
        now += 100;
        EXPECT_EQ(RenderAt(now), step.Draws) << "at " << now;
        EXPECT_EQ(Lights()->GetUsedDynamicLightCount(), step.Lights) << "at " << now;
        EXPECT_EQ(shield.GetState(), CTaSpecialEffectShield::e_state_steady);
    }
    EXPECT_TRUE(Played().empty()) << "no sound without transitions";
    // The table ends with the shield on, so there is a light to look at. No reach was set in this
    // test, so 200 is the default.
    EXPECT_FLOAT_EQ(shield.GetLight()->GetAttenuationFar(), 200.0f);

    // Release forgets the sphere and gives the light back.
    shield.SetRadius(3.0f);
    // Called while the shield is on, so Release has a light to give back and a changed radius to
    // reset.
    shield.Release();
    EXPECT_EQ(shield.GetSphere(), nullptr);
    EXPECT_FLOAT_EQ(shield.GetRadius(), 1.0f);
    EXPECT_FALSE(shield.IsActive());
    EXPECT_EQ(Lights()->GetUsedDynamicLightCount(), 0);
}

// A transition time of zero or less must complete in the first frame after the switch, in both
// directions.
TEST_F(ShieldTest, TransitionWithoutTimeEndsAtOnce)
{
    AddSphereMesh();
    CTaSpecialEffectShield& shield = Shield(true);
    // The second round uses the same clock values, so time steps back from 30 to 10 after its
    // SetActive(true). The opening must end in that frame all the same.
    for (float time : {0.0f, -5.0f})
    {
        shield.SetTransitionTime(time);
        shield.SetActive(true);
        EXPECT_EQ(RenderAt(10), 1);
        EXPECT_EQ(shield.GetState(), CTaSpecialEffectShield::e_state_steady) << time;
        // Here alpha does reach its end value, unlike in a timed opening, where the last value
        // written before the end remains.
        EXPECT_FLOAT_EQ(RimAlpha(), 1.0f) << time;
        EXPECT_FLOAT_EQ(shield.GetLight()->GetAttenuationFar(), 200.0f) << time;
        shield.SetActive(false);
        // The frame that ends the closing still draws the sphere, with alpha already 0; the next
        // one draws nothing.
        EXPECT_EQ(RenderAt(20), 1);
        EXPECT_EQ(shield.GetState(), CTaSpecialEffectShield::e_state_steady) << time;
        EXPECT_FLOAT_EQ(RimAlpha(), 0.0f) << time;
        EXPECT_EQ(RenderAt(30), 0);
    }
}

TEST_F(ShieldTest, ContentWithoutSphereOrParticlesIsSkipped)
{
    // "plasma_sphere" is missing (only "shield_sphere" exists), and so are
    // both particle systems.
    AddSphereMesh();
    struct SCase
    {
        const char* Name;
        bool Plasma;
        bool Transitions;
    };
    for (const SCase& c : {SCase{"plasma with transitions", true, true}, SCase{"plasma", true, false}})
    {
        // The second round starts with the clock at 1400, left by the first. That shield has no
        // transitions, so going back to 100 disturbs none.
        CTaSpecialEffectShield& shield = Shield(c.Transitions, c.Plasma);
        EXPECT_EQ(shield.GetSphere(), nullptr) << c.Name;
        EXPECT_EQ(shield.GetOpeningParticles(), nullptr) << c.Name;
        EXPECT_EQ(shield.GetClosingParticles(), nullptr) << c.Name;
        shield.SetActive(true);
        EXPECT_EQ(RenderAt(100), 0) << c.Name;
        // 700 ms lies past the opening, so the switch off below is accepted, and 1400 is 700 ms
        // after it, past the closing too.
        EXPECT_EQ(RenderAt(700), 0) << c.Name;
        ASSERT_NE(shield.GetLight(), nullptr) << c.Name << ": the light still follows the centre";
        EXPECT_EQ(shield.GetLight()->GetRelativePosition(), CTaVector3(1.0f, 2.0f, 3.0f));
        shield.SetActive(false);
        EXPECT_EQ(RenderAt(1400), 0) << c.Name;
        EXPECT_EQ(shield.GetState(), CTaSpecialEffectShield::e_state_steady) << c.Name;
    }
}

} // namespace ta_special_effect_shield_test
