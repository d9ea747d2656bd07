// The render graph's 3D node on the recording device: its frame as the
// sequence of its named steps, with shadows on and off; the scene renderer's
// camera and clear colour (the fog colour, or opaque black with the 3D option
// off); the renderers it registers with the material manager; and its one
// shadow camera, kept across every Initialize and freed with the node.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "render/TaRenderGraphTestSupport.h"

using namespace ta_render_graph_test;

namespace ta_render_graph_3d_tests
{

class RenderGraph3D : public GraphFixture
{
protected:
    void SetUp() override
    {
        StartGraph();
        m_camera = std::make_unique<CTaCamera>(CTaIdentifier("global"), CTaIdentifier("camera_view"), false);
    }
    void TearDown() override
    {
        m_camera.reset();
        GraphFixture::TearDown();
    }

    static void SetOptions(bool scene3D, bool shadows)
    {
        CTaDisplayOptions options;
        options.m_bScene3D = scene3D;
        options.m_bShadows = shadows;
        CTaGlobalSettings::GetInstance()->SetDisplayOptions(options);
    }

    // The frame's outermost named events, with "<target" where the node's
    // texture is begun and ">" where it ends (target 0 unbound or bound to
    // anything else), and "cull off" where culling is switched off outside
    // any event.
    static std::vector<std::string> Steps(const std::string& mainTarget)
    {
        std::vector<std::string> steps;
        int depth = 0;
        for (const std::string& line : SceneLines())
        {
            if (line.compare(0, 11, "BeginEvent ") == 0)
            {
                if (depth++ == 0)
                    steps.push_back(line.substr(line.find(' ', 11) + 1));
            }
            else if (line == "EndEvent")
                --depth;
            else if (depth == 0 && line == "SetRenderTarget 0 " + mainTarget)
                steps.push_back("<target");
            else if (depth == 0 && line.compare(0, 18, "SetRenderTarget 1 ") == 0 && steps.back() != ">")
                steps.push_back(">");
            else if (depth == 0 && line == "SetRenderState CULLMODE 1")
                steps.push_back("cull off");
        }
        return steps;
    }

    // The named events directly inside the frame's outer event `outer`.
    static std::vector<std::string> Inside(const std::string& outer)
    {
        std::vector<std::string> events;
        int depth = 0;
        bool in = false;
        for (const std::string& line : SceneLines())
        {
            if (line.compare(0, 11, "BeginEvent ") == 0)
            {
                const std::string name = line.substr(line.find(' ', 11) + 1);
                if (depth == 0)
                    in = name == outer;
                else if (depth == 1 && in)
                    events.push_back(name);
                ++depth;
            }
            else if (line == "EndEvent")
                --depth;
        }
        return events;
    }

    CTaShadowRenderer m_shadow;
    CTaLightPrePassRenderer m_scene{CTaDisplayOptions()};
    CTaRenderer3D m_renderer3D;
    std::unique_ptr<CTaCamera> m_camera;
};

TEST_F(RenderGraph3D, TheFrameIsItsStepsInOrderWithAndWithoutShadows)
{
    // The scene renderer's passes, with or without shadows: normals and
    // depth, occlusion, light, final, FXAA, the refractive and the
    // transparent pass.
    const std::vector<std::string> kScenePasses = {"R:NormalDepth", "R:SSAO",        "R:LightPass",  "R:Final",
                                                   "FXAA",          "R:Transparent", "R:Transparent"};
    struct SCase
    {
        bool Shadows;
        std::vector<std::string> Steps;
    };
    const std::vector<SCase> cases = {
        {true,
         {"R3D:Clear", "R3D:Setup", "R3D:Sort", "R3D:Shadow", "R3D:Scene", "cull off", "R3D:Debug", "<target",
          "R3D:ParticleSystems", "R3D:HeatHaze", "R3D:Billboards", ">"}},
        {false,
         {"R3D:Clear", "R3D:Setup", "R3D:Sort", "R3D:Scene", "cull off", "R3D:Debug", "<target",
          "R3D:ParticleSystems", "R3D:HeatHaze", "R3D:Billboards", ">"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Shadows ? "shadows" : "no shadows");
        SetOptions(true, c.Shadows);
        CTaRenderGraph graph;
        CTaRenderGraphNode3D* node = graph.CreateNode3D(m_scene, m_shadow, m_renderer3D);
        graph.CreateEdge(node, graph.GetLastNode());
        graph.CreateResources();
        node->SetCamera(m_camera.get());
        EXPECT_EQ(&Driver()->GetMainRenderTarget(), node->GetRenderTexture());
        // The shadow map exists only with shadows.
        EXPECT_EQ(c.Shadows, m_shadow.GetShadowTexture() != nullptr);
        ClearLog();
        graph.Render();
        EXPECT_EQ(c.Steps, Steps(MainTargetName())) << Log();
        // The light pre-pass renderer's own passes inside "R3D:Scene".
        EXPECT_EQ(kScenePasses, Inside("R3D:Scene")) << Log();
        // The shadow map is drawn only with shadows.
        const std::string shadowSurface =
            c.Shadows ? m_shadow.GetShadowSurface()->GetD3DSurface()->GetName() : std::string("none");
        EXPECT_EQ(c.Shadows ? 1u : 0u, Lines(Log(), "SetRenderTarget 0 " + shadowSurface).size());
        graph.DestroyResources();
    }
}

// Each frame the scene renderer gets the node's camera, which becomes the
// current camera, and the clear colour: the fog colour with the 3D option on,
// opaque black with it off. Both renderers are registered with the material
// manager, the scene renderer clearing the direct-renderer slot.
TEST_F(RenderGraph3D, EachFrameHandsOnTheCameraTheClearColourAndTheRenderers)
{
    CTaGlobalSettings::GetInstance()->SetVerticalFogColor(CTaRGBA<float>(0.25f, 0.5f, 0.75f, 1.0f));
    struct SCase
    {
        bool Scene3D;
        CTaRGBA<float> Clear;
    };
    for (const SCase& c : {SCase{true, CTaRGBA<float>(0.25f, 0.5f, 0.75f, 1.0f)},
                           SCase{false, CTaRGBA<float>(0.0f, 0.0f, 0.0f, 1.0f)}})
    {
        SCOPED_TRACE(c.Scene3D ? "3D on" : "3D off");
        SetOptions(true, true);
        CTaRenderGraph graph;
        CTaRenderGraphNode3D* node = graph.CreateNode3D(m_scene, m_shadow, m_renderer3D);
        graph.CreateEdge(node, graph.GetLastNode());
        graph.CreateResources();
        CTaMaterialManager* materials = CTaMaterialManager::GetInstance();
        EXPECT_EQ(&m_shadow, materials->GetShadowRenderer());
        EXPECT_EQ(&m_scene, materials->GetSceneRenderer());
        EXPECT_EQ(&Driver()->GetMainRenderTarget(), m_scene.GetRenderTexture());
        // Someone else registered between frames: the frame registers again.
        materials->SetShadowRenderer(nullptr);
        materials->SetSceneRenderer(static_cast<CTaLightPrePassRenderer*>(nullptr));
        node->SetCamera(m_camera.get());
        SetOptions(c.Scene3D, true);
        graph.Render();
        EXPECT_EQ(m_camera.get(), m_scene.GetCamera());
        EXPECT_EQ(m_camera.get(), CTaCameraManager::GetInstance()->GetCurrentCamera());
        EXPECT_EQ(c.Clear, m_scene.GetClearColor());
        EXPECT_EQ(&m_shadow, materials->GetShadowRenderer());
        EXPECT_EQ(&m_scene, materials->GetSceneRenderer());
        EXPECT_EQ(nullptr, materials->GetDirectRenderer());
        graph.DestroyResources();
    }
}

// The node makes one shadow camera at its first Initialize and keeps it
// through every Resize (the layers hold the pointer); the graph's
// DestroyResources frees it and the shadow renderer forgets it.
TEST_F(RenderGraph3D, OneShadowCameraLivesAsLongAsTheNode)
{
    SetOptions(true, true);
    CTaRenderGraph graph;
    CTaRenderGraphNode3D* node = graph.CreateNode3D(m_scene, m_shadow, m_renderer3D);
    graph.CreateEdge(node, graph.GetLastNode());
    EXPECT_EQ(nullptr, node->GetShadowCamera());
    graph.CreateResources();
    CTaCamera* shadowCamera = node->GetShadowCamera();
    ASSERT_NE(nullptr, shadowCamera);
    EXPECT_EQ(shadowCamera, m_shadow.GetCamera());
    EXPECT_TRUE(shadowCamera->IsOffscreen());
    EXPECT_EQ(int32_t(CTaCamera::EType::e_type_3d_ortho), int32_t(shadowCamera->GetType()));
    EXPECT_STREQ("camera_shadow", shadowCamera->GetIdentifier().GetName());
    EXPECT_EQ(CTaIdentifier("global"), shadowCamera->GetPoolIdentifier());
    for (int i = 0; i < 3; ++i)
    {
        CTaDisplayWindow::GetInstance()->SetWidth(kWidth + unsigned(i) + 1);
        graph.Resize();
        EXPECT_EQ(shadowCamera, node->GetShadowCamera()) << i;
        EXPECT_EQ(shadowCamera, m_shadow.GetCamera()) << i;
    }
    graph.DestroyResources();
    EXPECT_EQ(nullptr, m_shadow.GetCamera());
    EXPECT_EQ(nullptr, m_shadow.GetShadowTexture());
}

// The renderers belong to the node's owner (the application) and may be freed
// right after the node: the material manager forgets the ones the node
// registered when the node goes, and keeps any registered by someone else.
TEST_F(RenderGraph3D, TheMaterialManagerForgetsTheNodesRenderersWithTheNode)
{
    SetOptions(true, true);
    CTaMaterialManager* materials = CTaMaterialManager::GetInstance();
    for (bool replaced : {false, true})
    {
        SCOPED_TRACE(replaced ? "replaced" : "the node's");
        CTaShadowRenderer otherShadow;
        CTaLightPrePassRenderer otherScene{CTaDisplayOptions()};
        CTaRenderGraph graph;
        graph.CreateEdge(graph.CreateNode3D(m_scene, m_shadow, m_renderer3D), graph.GetLastNode());
        graph.CreateResources();
        ASSERT_EQ(&m_shadow, materials->GetShadowRenderer());
        ASSERT_EQ(&m_scene, materials->GetSceneRenderer());
        if (replaced)
        {
            materials->SetShadowRenderer(&otherShadow);
            materials->SetSceneRenderer(&otherScene);
        }
        graph.DestroyResources();
        EXPECT_EQ(replaced ? &otherShadow : nullptr, materials->GetShadowRenderer());
        EXPECT_EQ(replaced ? &otherScene : nullptr, materials->GetSceneRenderer());
        materials->SetShadowRenderer(nullptr);
        materials->SetSceneRenderer(static_cast<CTaLightPrePassRenderer*>(nullptr));
    }
}

// Every Initialize (so every Resize) sets the scene renderer's ambient
// occlusion up: radius 1/30, fall-off 1/3, and the intensity of the global
// settings at that moment.
TEST_F(RenderGraph3D, InitializeSetsTheAmbientOcclusionUp)
{
    SetOptions(true, true);
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    settings->SetSSAOIntensity(0.625f);
    m_scene.GetSSAOEffect().SetRadius(0.5f);
    m_scene.GetSSAOEffect().SetFalloff(0.5f);
    CTaRenderGraph graph;
    graph.CreateEdge(graph.CreateNode3D(m_scene, m_shadow, m_renderer3D), graph.GetLastNode());
    graph.CreateResources();
    EXPECT_FLOAT_EQ(1.0f / 30.0f, m_scene.GetSSAOEffect().GetRadius());
    EXPECT_FLOAT_EQ(1.0f / 3.0f, m_scene.GetSSAOEffect().GetFalloff());
    EXPECT_FLOAT_EQ(0.625f, m_scene.GetLightPassEffect().GetSSAOIntensity());
    settings->SetSSAOIntensity(0.25f);
    m_scene.GetSSAOEffect().SetRadius(0.5f);
    graph.Resize();
    EXPECT_FLOAT_EQ(1.0f / 30.0f, m_scene.GetSSAOEffect().GetRadius());
    EXPECT_FLOAT_EQ(0.25f, m_scene.GetLightPassEffect().GetSSAOIntensity());
    graph.DestroyResources();
}

}  // namespace ta_render_graph_3d_tests
