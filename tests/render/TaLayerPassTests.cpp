// The layers' 3D passes and the layer manager's render entry points, on the
// recording back-end: how a layer fills its default and shadow queues from
// its 3D entities, what each pass hands to the renderers or draws, the
// culling around the particles, and that the manager walks the shown layers
// in list order under both of each entry point's names. Entities, particle
// systems and renderers are small test kinds that write every call into one
// list; a particle system also marks its draws in the device's log (a named
// event) so that they stand between the culling states there.
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "core/TaId.h"
#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "render/TaMaterialLibrary.h"
#include "objects/TaEntity3.h"
#include "particles/TaParticleSystemInstance.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaLayerKindTestSupport.h"
#include "render/TaPrimitiveTestSupport.h"
#include "render/TaShadowRenderer.h"
#include "render/TaStandardRenderer.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"

using namespace ta_render_test;

namespace
{

using ta_render_test::CallList;
using ta_render_test::TTestKind;

class CTestEntity3 : public TTestKind<CTaEntity3>
{
public:
    using TTestKind::TTestKind;
    void Update(float elapsed, bool paused) override
    {
        Note("update " + std::to_string(elapsed).substr(0, 4) + (paused ? " paused" : " running"));
    }
    void RenderColliders() override { Note("colliders"); }
};

class CTestParticles : public TTestKind<CTaParticleSystemInstance>
{
public:
    using TTestKind::TTestKind;
    bool IsVisible() const override { return m_bVisible; }
    void Render() override { Draw("particles"); }
    void RenderHeatHaze() override { Draw("haze"); }

    bool m_bVisible = true;

private:
    // Into the call list, and as a marker into the device's log.
    void Draw(const std::string& call)
    {
        Note(call);
        CTaDisplayDriver::GetInstance()->BeginNamedEvent((call + " " + m_name).c_str(), 0);
        CTaDisplayDriver::GetInstance()->EndNamedEvent();
    }
};

// A renderer that notes "<label> <entity>" for every entity handed to it.
template <class Renderer>
class CRecordingRenderer : public Renderer
{
public:
    CRecordingRenderer(CallList* calls, const char* label) : m_pCalls(calls), m_label(label) {}
    void Render() override {}
    void AddEntity(CTaEntity3* entity) override
    {
        m_pCalls->push_back(m_label + " " + entity->GetIdentifier().DebugCString());
    }

private:
    CallList* m_pCalls;
    std::string m_label;
};

// The display driver on the recording back-end, an empty registry with
// "global" on top, and the layer manager with its two standing layers.
class LayerPassTest : public DisplayDriverFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
        m_cameraOwned = std::make_unique<CTaCamera>(TAID::GetSingleton()->global, CTaIdentifier("pass_camera"), false);
        m_shadowCameraOwned =
            std::make_unique<CTaCamera>(TAID::GetSingleton()->global, CTaIdentifier("pass_shadow_camera"), false);
        m_camera = m_cameraOwned.get();
        m_shadowCamera = m_shadowCameraOwned.get();
        Registry()->Release();
        Registry()->SetTopPoolIdentifier(TAID::GetSingleton()->global);
        Layers()->DestroyAllLayers();
        Layers()->Initialize();
    }
    void TearDown() override
    {
        m_entities.clear();
        m_particles.clear();
        Layers()->Release();
        Layers()->DestroyAllLayers();
        Registry()->Release();
        m_cameraOwned.reset();
        m_shadowCameraOwned.reset();
        DisplayDriverFixture::TearDown();
    }

    static CTaPooledObjectManagerManager* Registry() { return CTaPooledObjectManagerManager::GetInstance(); }
    static CTaLayerManager* Layers() { return CTaLayerManager::GetInstance(); }
    static CTaLayer* Default() { return Layers()->FindLayer(TAID::GetSingleton()->layer_default); }
    static CTaLayer* Gui() { return Layers()->FindLayer(TAID::GetSingleton()->layer_gui); }

    CTestEntity3* Entity(const char* name, CTaLayer* layer, bool castShadow = true)
    {
        m_entities.push_back(std::make_unique<CTestEntity3>(name, &m_calls));
        CTestEntity3* entity = m_entities.back().get();
        entity->SetCastShadow(castShadow);
        entity->SetLayer(layer);
        return entity;
    }
    CTestParticles* Particles(const char* name, CTaLayer* layer)
    {
        m_particles.push_back(std::make_unique<CTestParticles>(name, &m_calls));
        m_particles.back()->SetLayer(layer);
        return m_particles.back().get();
    }
    // The names in a queue, in order.
    static CallList Names(const CTaRenderQueue& queue)
    {
        CallList names;
        for (CTaEntity3* entity : queue)
            names.push_back(entity->GetIdentifier().DebugCString());
        return names;
    }

    CallList m_calls;
    std::vector<std::unique_ptr<CTestEntity3>> m_entities;
    std::vector<std::unique_ptr<CTestParticles>> m_particles;
    // The cameras the queues take; outside the camera manager.
    std::unique_ptr<CTaCamera> m_cameraOwned, m_shadowCameraOwned;
    CTaCamera* m_camera = nullptr;
    CTaCamera* m_shadowCamera = nullptr;
};

// The stand-ins are layer objects of their kinds: listed by kind, entities
// casting shadows unless told not to, an instance without buckets not visible.
TEST_F(LayerPassTest, StandInsAreListedByKind)
{
    CTestEntity3* entity = Entity("e", Default());
    CTestParticles* particles = Particles("p", Default());
    EXPECT_EQ(CTaLayerObject::e_type_entity3, entity->GetType());
    EXPECT_EQ(CTaLayerObject::e_type_particle_system_instance, particles->GetType());
    ASSERT_EQ(1, Default()->GetEntity3Count());
    EXPECT_EQ(entity, Default()->GetEntity3(0));
    ASSERT_EQ(1, Default()->GetParticleSystemInstanceCount());
    EXPECT_EQ(particles, Default()->GetParticleSystemInstance(0));
    EXPECT_TRUE(CTestEntity3("fresh", &m_calls).IsCastShadow());
    EXPECT_TRUE(entity->GetRtti().IsExactly(TaRttiRecords::CTaEntity3));
    EXPECT_TRUE(particles->GetRtti().IsExactly(TaRttiRecords::CTaParticleSystemInstance));
}

// The entity update fills both queues and updates, by the visibility-test
// mode; a second update starts the queues afresh.
TEST_F(LayerPassTest, UpdateEntitiesFillsTheQueues)
{
    struct Case
    {
        bool visibilityTest;
        bool paused;
        CallList queued, shadow, updates;
    } cases[] = {
        // Test on: every shown entity in both queues, whatever it casts;
        // an entity not shown is neither queued nor updated.
        {true, false, {"a", "b", "d"}, {"a", "b", "d"},
         {"update 0.25 running a", "update 0.25 running b", "update 0.25 running d"}},
        // Test off: every entity, the shadow queue only those casting.
        {false, true, {"a", "b", "c", "d"}, {"a", "c", "d"},
         {"update 0.25 paused a", "update 0.25 paused b", "update 0.25 paused c", "update 0.25 paused d"}},
    };
    CTaLayer* layer = Default();
    Entity("a", layer);
    Entity("b", layer, false);
    Entity("c", layer)->SetShow(false);
    Entity("d", layer)->SetHidden(true); // hidden in the editor, but shown
    Particles("p", layer);
    for (const Case& c : cases)
    {
        if (c.visibilityTest)
            layer->EnableVisibility();
        else
            layer->DisableVisibility();
        for (int frame = 0; frame < 2; ++frame)
        {
            m_calls.clear();
            ClearLog();
            layer->UpdateEntities(c.paused, m_camera, m_shadowCamera, 0.25f);
            EXPECT_EQ(c.queued, Names(layer->GetDefaultQueue())) << "test " << c.visibilityTest;
            EXPECT_EQ(c.shadow, Names(layer->GetShadowQueue())) << "test " << c.visibilityTest;
            EXPECT_EQ(c.updates, m_calls) << "test " << c.visibilityTest;
            EXPECT_EQ((std::vector<std::string>{"BeginEvent 0x00000000 U:Visibility", "EndEvent"}),
                      Select(Log(), {"BeginEvent", "EndEvent"}));
        }
        EXPECT_EQ(m_camera, layer->GetCameraDefault());
        EXPECT_EQ(m_shadowCamera, layer->GetCameraShadow());
        EXPECT_EQ(m_camera, layer->GetDefaultQueue().GetCamera());
        EXPECT_EQ(m_shadowCamera, layer->GetShadowQueue().GetCamera());
    }
}

// The default pass hands every queued entity over, in queue order; the
// shadow pass only those that cast shadows now; the collider pass draws the
// default queue's colliders.
TEST_F(LayerPassTest, EntityPassesWalkTheirQueues)
{
    CTaLayer* layer = Default();
    CTestEntity3* a = Entity("a", layer);
    CTestEntity3* b = Entity("b", layer, false);
    Entity("c", layer)->SetHidden(true);
    layer->UpdateEntities(false, m_camera, m_shadowCamera, 0.0f);
    ASSERT_EQ((CallList{"a", "b", "c"}), Names(layer->GetShadowQueue()));
    // The setting is read when the pass runs, not when the queue was filled.
    a->SetCastShadow(false);
    b->SetCastShadow(true);

    CRecordingRenderer<CTaStandardRenderer> standard(&m_calls, "default");
    CRecordingRenderer<CTaShadowRenderer> shadow(&m_calls, "shadow");
    m_calls.clear();
    layer->RenderDefault(standard);
    layer->RenderShadow(shadow);
    layer->RenderColliders();
    EXPECT_EQ((CallList{"default a", "default b", "default c", "shadow b", "shadow c", "colliders a",
                        "colliders b", "colliders c"}),
              m_calls);
}

// An entity that leaves the layer after the update is in neither queue, and
// one destroyed after the update is not handed to the renderers.
TEST_F(LayerPassTest, AnEntityLeavingTheLayerLeavesItsQueues)
{
    CTaLayer* layer = Default();
    Entity("a", layer);
    CTestEntity3* b = Entity("b", layer);
    Entity("c", layer);
    layer->UpdateEntities(false, m_camera, m_shadowCamera, 0.0f);
    b->SetLayer(Gui());
    EXPECT_EQ((CallList{"a", "c"}), Names(layer->GetDefaultQueue()));
    EXPECT_EQ((CallList{"a", "c"}), Names(layer->GetShadowQueue()));

    layer->UpdateEntities(false, m_camera, m_shadowCamera, 0.0f);
    m_entities.erase(m_entities.begin()); // "a", destroyed
    CRecordingRenderer<CTaStandardRenderer> standard(&m_calls, "default");
    CRecordingRenderer<CTaShadowRenderer> shadow(&m_calls, "shadow");
    m_calls.clear();
    layer->RenderDefault(standard);
    layer->RenderShadow(shadow);
    layer->RenderColliders();
    EXPECT_EQ((CallList{"default c", "shadow c", "colliders c"}), m_calls);
}

// Detaching a pool's objects after the update, or every object of the layer,
// takes the leaving entities out of both queues; the others stay, in order.
TEST_F(LayerPassTest, DetachedEntitiesLeaveTheQueues)
{
    CTaLayer* layer = Default();
    const CTaIdentifier level("queue_level_pool");
    std::vector<CTestEntity3*> entities;
    for (const char* name : {"a", "b", "c", "d", "e"})
        entities.push_back(Entity(name, layer));
    for (int i : {0, 2, 3})
        entities[i]->SetPoolIdentifier(level);
    entities[4]->SetShow(false);
    layer->DisableVisibility();
    layer->UpdateEntities(false, m_camera, m_shadowCamera, 0.0f);
    ASSERT_EQ((CallList{"a", "b", "c", "d", "e"}), Names(layer->GetDefaultQueue()));

    Layers()->Clear(level);
    EXPECT_EQ((CallList{"b", "e"}), Names(layer->GetDefaultQueue()));
    EXPECT_EQ((CallList{"b", "e"}), Names(layer->GetShadowQueue()));
    for (int i : {0, 2, 3})
        EXPECT_EQ(nullptr, entities[i]->GetLayer()) << i;
    EXPECT_EQ(layer, entities[1]->GetLayer());
    EXPECT_EQ(2, layer->GetEntity3Count());

    layer->Release();
    EXPECT_EQ(0, layer->GetDefaultQueue().GetCount());
    EXPECT_EQ(0, layer->GetShadowQueue().GetCount());
    EXPECT_EQ(0, layer->GetEntity3Count());
    EXPECT_EQ(nullptr, entities[4]->GetLayer());
    // The queues' cameras stay; the entities can join again.
    EXPECT_EQ(m_camera, layer->GetDefaultQueue().GetCamera());
    entities[2]->SetLayer(layer);
    layer->UpdateEntities(false, m_camera, m_shadowCamera, 0.0f);
    EXPECT_EQ((CallList{"c"}), Names(layer->GetDefaultQueue()));
}

// Particles: culling off, the instances that are neither hidden nor outside
// the particle camera drawn in list order, culling back to clockwise; the
// heat haze of the same instances with the culling left alone. Whether an
// instance is shown is its own draw's business.
TEST_F(LayerPassTest, ParticlePassesAndTheCulling)
{
    CTaLayer* layer = Default();
    Particles("p1", layer);
    Particles("hidden", layer)->SetHidden(true);
    Particles("outside", layer)->m_bVisible = false;
    Particles("p2", layer)->SetShow(false);
    CTaRenderer3D renderer;

    ClearLog();
    layer->RenderParticles(renderer);
    EXPECT_EQ((CallList{"SetRenderState CULLMODE 1", "BeginEvent 0x00000000 particles p1",
                        "BeginEvent 0x00000000 particles p2", "SetRenderState CULLMODE 2"}),
              Select(Log(), {"SetRenderState CULLMODE", "BeginEvent"}));

    ClearLog();
    m_calls.clear();
    layer->RenderHeatHaze(renderer);
    EXPECT_EQ((CallList{"haze p1", "haze p2"}), m_calls);
    EXPECT_TRUE(Select(Log(), {"SetRenderState CULLMODE"}).empty()) << Log();

    // With no instance drawn the culling is still set and restored.
    CTaLayer* empty = Layers()->CreateLayer(CTaIdentifier("empty"), CTaVector3(0, 0, 0), true);
    ClearLog();
    empty->RenderParticles(renderer);
    EXPECT_EQ((CallList{"SetRenderState CULLMODE 1", "SetRenderState CULLMODE 2"}),
              Select(Log(), {"SetRenderState CULLMODE", "BeginEvent"}));
}

// Each entry point runs its pass on every shown layer in list order, a
// hidden layer skipped; the 2D and the 3D name make the same calls.
TEST_F(LayerPassTest, EntryPointsWalkTheShownLayersInOrder)
{
    CTaLayer* hidden = Layers()->CreateLayer(CTaIdentifier("third"), CTaVector3(0, 0, 0), true);
    CTaLayer* last = Layers()->CreateLayer(CTaIdentifier("fourth"), CTaVector3(0, 0, 0), true);
    ASSERT_TRUE(hidden && last);
    // In each layer one entity and one particle system, named by the layer.
    const std::vector<std::pair<CTaLayer*, const char*>> placed = {
        {last, "4"}, {Gui(), "2"}, {hidden, "3"}, {Default(), "1"}};
    for (auto [layer, name] : placed)
    {
        Entity((std::string("e") + name).c_str(), layer);
        Particles((std::string("p") + name).c_str(), layer);
        layer->UpdateEntities(false, m_camera, m_shadowCamera, 0.0f);
    }
    hidden->Hide();

    CRecordingRenderer<CTaStandardRenderer> standard(&m_calls, "default");
    CRecordingRenderer<CTaShadowRenderer> shadow(&m_calls, "shadow");
    CTaRenderer3D renderer;
    CTaLayerManager* manager = Layers();
    struct EntryPoint
    {
        const char* name;
        std::function<void()> as2D, as3D;
        CallList expected;
    } entryPoints[] = {
        {"RenderDefault", [&] { manager->RenderDefault2D(standard); }, [&] { manager->RenderDefault3D(standard); },
         {"default e1", "default e2", "default e4"}},
        {"RenderShadow", [&] { manager->RenderShadow2D(shadow); }, [&] { manager->RenderShadow3D(shadow); },
         {"shadow e1", "shadow e2", "shadow e4"}},
        {"RenderParticles", [&] { manager->RenderParticles2D(renderer); },
         [&] { manager->RenderParticles3D(renderer); }, {"particles p1", "particles p2", "particles p4"}},
        {"RenderHeatHaze", [&] { manager->RenderHeatHaze2D(renderer); }, [&] { manager->RenderHeatHaze3D(renderer); },
         {"haze p1", "haze p2", "haze p4"}},
        {"DebugRenderColliders", [&] { manager->DebugRenderColliders2D(); },
         [&] { manager->DebugRenderColliders3D(); }, {"colliders e1", "colliders e2", "colliders e4"}},
    };
    for (const EntryPoint& entry : entryPoints)
    {
        m_calls.clear();
        ClearLog();
        entry.as2D();
        const CallList calls2D = m_calls;
        const std::string log2D = Log();
        m_calls.clear();
        ClearLog();
        entry.as3D();
        EXPECT_EQ(entry.expected, calls2D) << entry.name << "2D";
        EXPECT_EQ(entry.expected, m_calls) << entry.name << "3D";
        EXPECT_EQ(log2D, Log()) << entry.name;
    }
    // The particles of each shown layer are drawn inside that layer's own
    // culling bracket.
    ClearLog();
    manager->RenderParticles3D(renderer);
    const CallList bracket = {"SetRenderState CULLMODE 1", "BeginEvent 0x00000000 particles p1",
                              "SetRenderState CULLMODE 2", "SetRenderState CULLMODE 1",
                              "BeginEvent 0x00000000 particles p2", "SetRenderState CULLMODE 2",
                              "SetRenderState CULLMODE 1", "BeginEvent 0x00000000 particles p4",
                              "SetRenderState CULLMODE 2"};
    EXPECT_EQ(bracket, Select(Log(), {"SetRenderState CULLMODE", "BeginEvent"}));
}

} // namespace

// The manager's entity update: nothing without a current camera, without a
// shadow renderer registered with the material manager, or with one that
// has no camera; otherwise every layer in list order, paused ones included
// with the paused flag, the manager's pause reaching all of them.
TEST_F(LayerPassTest, ManagerUpdateEntitiesNeedsBothCameras)
{
    CTaLayer* second = Layers()->CreateLayer(CTaIdentifier("second"), CTaVector3(0, 0, 0), true);
    Entity("a", Default());
    Entity("b", second);
    Entity("g", Gui());
    second->Pause();
    CTaCameraManager* cameras = CTaCameraManager::GetInstance();
    CTaMaterialManager* materials = CTaMaterialManager::GetInstance();
    CRecordingRenderer<CTaShadowRenderer> shadows(&m_calls, "shadow");

    struct Case
    {
        const char* name;
        bool current, registered, shadowCamera, managerPaused;
        CallList updates;
    } const cases[] = {
        {"no current camera", false, true, true, false, {}},
        {"no shadow renderer", true, false, true, false, {}},
        {"shadow renderer without camera", true, true, false, false, {}},
        {"running", true, true, true, false, {"update 0.50 running a", "update 0.50 running g", "update 0.50 paused b"}},
        {"manager paused", true, true, true, true, {"update 0.50 paused a", "update 0.50 paused g", "update 0.50 paused b"}},
    };
    for (const Case& c : cases)
    {
        cameras->SetCurrentCamera(c.current ? m_camera : nullptr);
        materials->SetShadowRenderer(c.registered ? &shadows : nullptr);
        shadows.SetCamera(c.shadowCamera ? m_shadowCamera : nullptr);
        if (c.managerPaused)
            Layers()->Pause();
        else
            Layers()->Resume();
        m_calls.clear();
        Layers()->UpdateEntities(0.5f);
        EXPECT_EQ(c.updates, m_calls) << c.name;
        if (!c.updates.empty())
        {
            for (int i = 0; i < Layers()->GetLayerCount(); ++i)
            {
                EXPECT_EQ(m_camera, Layers()->GetLayer(i)->GetDefaultQueue().GetCamera());
                EXPECT_EQ(m_shadowCamera, Layers()->GetLayer(i)->GetShadowQueue().GetCamera());
                EXPECT_EQ(1, Layers()->GetLayer(i)->GetDefaultQueue().GetCount());
            }
        }
    }
    Layers()->Resume();
    cameras->SetCurrentCamera(nullptr);
    materials->SetShadowRenderer(nullptr);
}
