// The application's drawing half on the recording device: the default render
// graph with and without the 3D option (its nodes, their order and their
// target), the cameras handed to nodes, renderers, the camera manager and the
// layers, the graph's release, and the frame's render half (hooks, the scene
// texture, the graph's frame, the presentation).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/TaApplication.h"
#include "app/api/TaCamera.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "particles/TaSpecialEffectManager.h"
#include "render/TaFullScreenEffect.h"
#include "render/TaRenderGraphTestSupport.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"

using namespace ta_render_graph_test;

namespace ta_application_render_tests
{

// The hooks mark the device log and the shared call list.
class CTestApplication : public CTaApplication
{
public:
    CTestApplication(const CTaDisplayOptions& options, std::vector<std::string>* calls)
        : CTaApplication("test application", "Generic", "Data", options), m_pCalls(calls)
    {
    }
    void OnPreInitialize() override {}
    void OnPostInitialize() override {}
    void OnPreUpdate() override {}
    void OnPostUpdate() override {}
    void OnPreRender() override { Mark("OnPreRender"); }
    void OnPostRender() override { Mark("OnPostRender"); }
    void OnPreRelease() override {}
    void OnPostRelease() override {}
    void OnBeginLoading() override {}
    void OnFinishLoading() override {}

    using CTaApplication::InitializeRenderGraph;
    using CTaApplication::ReleaseRenderGraph;

private:
    void Mark(const char* name)
    {
        m_pCalls->push_back(name);
        CTaDisplayDriver::GetInstance()->BeginNamedEvent(name, 0);
        CTaDisplayDriver::GetInstance()->EndNamedEvent();
    }
    std::vector<std::string>* m_pCalls;
};

class ApplicationRender : public GraphFixture
{
protected:
    void SetUp() override
    {
        StartGraph();
        CTaLayerManager::GetInstance()->Initialize();
        for (const char* name : {"camera_2d", "camera_3d", "camera_gui"})
            m_cameras.push_back(std::make_unique<CTaCamera>(CTaIdentifier("global"), CTaIdentifier(name), false));
    }
    void TearDown() override
    {
        m_application.reset();
        CTaLayerManager::GetInstance()->Release();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaCameraManager* cameras = CTaCameraManager::GetInstance();
        cameras->SetGame2dCamera(nullptr);
        cameras->SetGamePerspectiveCamera(nullptr);
        // The camera shake writes to its camera every frame: it must not keep
        // one of the cameras deleted here.
        CTaSpecialEffectManager::GetInstance()->GetCameraShake().Initialize(nullptr);
        m_cameras.clear();
        GraphFixture::TearDown();
    }

    // The application with the window's size and the 3D option as given.
    CTestApplication& Make(bool scene3D)
    {
        CTaDisplayOptions options;
        options.m_bScene3D = scene3D;
        options.m_iWidth = int32_t(kWidth);
        options.m_iHeight = int32_t(kHeight);
        m_application = std::make_unique<CTestApplication>(options, &m_calls);
        return *m_application;
    }

    // The frame's outermost named events in order.
    static std::vector<std::string> OuterEvents()
    {
        std::vector<std::string> events;
        int depth = 0;
        for (const std::string& line : Lines(Log()))
        {
            if (line.compare(0, 11, "BeginEvent ") == 0)
            {
                if (depth++ == 0)
                    events.push_back(line.substr(line.find(' ', 11) + 1));
            }
            else if (line == "EndEvent")
                --depth;
        }
        return events;
    }

    CTaCamera* Camera2D() const { return m_cameras[0].get(); }
    CTaCamera* Camera3D() const { return m_cameras[1].get(); }
    CTaCamera* CameraGUI() const { return m_cameras[2].get(); }

    std::unique_ptr<CTestApplication> m_application;
    std::vector<std::unique_ptr<CTaCamera>> m_cameras;
};

TEST_F(ApplicationRender, TheConstructorHandsTheOptionsAndPathsToTheSettingsAndTheWindow)
{
    CTaDisplayOptions options(false, true, false, true, false, true);
    options.m_iWidth = 320;
    options.m_iHeight = 200;
    CTestApplication application(options, &m_calls);
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    EXPECT_EQ(options, settings->GetDisplayOptions());
    EXPECT_STREQ("Generic\\", settings->GetGenericResourcePath().GetText());
    EXPECT_STREQ("Data\\", settings->GetResourcePath().GetText());
    EXPECT_EQ(320u, CTaDisplayWindow::GetInstance()->GetWidth());
    EXPECT_EQ(200u, CTaDisplayWindow::GetInstance()->GetHeight());
    EXPECT_STREQ("test application", application.GetName().GetText());
    EXPECT_EQ(nullptr, application.GetCurrentGraph());
    EXPECT_EQ(nullptr, application.Get2DNode());
    EXPECT_EQ(nullptr, application.GetCamera3D());
}

// Without the 3D option: three renderer nodes (2D, GUI, debug) straight into
// the main render target; with it the 3D node comes first and draws first.
TEST_F(ApplicationRender, TheDefaultGraphHasItsThreeOrFourNodesInOrder)
{
    for (bool scene3D : {false, true})
    {
        SCOPED_TRACE(scene3D ? "3D on" : "3D off");
        CTestApplication& application = Make(scene3D);
        application.InitializeRenderGraph();
        CTaRenderGraph* graph = application.GetCurrentGraph();
        ASSERT_EQ(&application.GetRenderGraph(), graph);
        EXPECT_EQ(scene3D ? 4 : 3, graph->GetNodeCount());
        EXPECT_EQ(scene3D, application.Get3DNode() != nullptr);
        std::vector<CTaRenderGraphNode*> expected = {graph->GetLastNode(), application.GetDebugNode(),
                                                     application.GetGUINode(), application.Get2DNode()};
        if (scene3D)
            expected.push_back(application.Get3DNode());
        std::vector<CTaRenderGraphNode*> queue;
        for (CTaRenderGraphNode* node : graph->GetQueue())
            queue.push_back(node);
        EXPECT_EQ(expected, queue);
        EXPECT_EQ(0, graph->GetOwnedTextureCount());
        EXPECT_EQ(&application.GetRenderer2D(), application.Get2DNode()->GetRenderer());
        EXPECT_EQ(&application.GetRendererGUI(), application.GetGUINode()->GetRenderer());
        EXPECT_EQ(&application.GetRendererDebug(), application.GetDebugNode()->GetRenderer());
        for (CTaRenderer* renderer : std::vector<CTaRenderer*>{
                 &application.GetRenderer2D(), &application.GetRendererGUI(), &application.GetRendererDebug()})
            EXPECT_EQ(&Driver()->GetMainRenderTarget(), renderer->GetRenderTexture());
        EXPECT_EQ(scene3D ? &Driver()->GetMainRenderTarget() : nullptr,
                  application.GetLightPrePassRenderer().GetRenderTexture());

        application.SetCamera2D(Camera2D());
        application.SetCameraGUI(CameraGUI());
        application.SetCamera3D(Camera3D());
        ClearLog();
        application.Tick();
        // The managers' update first, then the graph's frame between the hooks.
        const std::vector<std::string> events = OuterEvents();
        std::vector<std::string> frame;
        if (scene3D)
            frame = {"R3D:Clear",           "R3D:Setup",    "R3D:Sort",       "R3D:Shadow", "R3D:Scene", "R3D:Debug",
                     "R3D:ParticleSystems", "R3D:HeatHaze", "R3D:Billboards"};
        for (const char* event : {"R2D:2D Elements", "R2D:Debug", "R2D:2D Elements"})
            frame.push_back(event);
        frame.insert(frame.begin(), "OnPreRender");
        frame.push_back("OnPostRender");
        frame.insert(frame.begin(),
                     {"U:Input Manager", "U:User Manager", "U:OnPreUpdate()", "U:Sound Manager", "U:Dialog Manager",
                      "U:Texture Manager", "U:Camera Manager", "U:Layer Entities", "U:Attach Manager",
                      "U:Layer Particles", "U:Collision Manager", "U:pathfinder Manager", "U:group Manager",
                      "U:Particle Manager", "U:Billboard Manager", "U:Light Manager", "U:OnPostUpdate()"});
        EXPECT_EQ(frame, events);
        application.ReleaseRenderGraph();
        m_application.reset();
    }
}

// SetCamera2D before the graph exists only stores the camera and tells the
// camera manager; afterwards the node's renderer gets it too.
TEST_F(ApplicationRender, CamerasReachTheNodesOnlyOnceTheGraphExists)
{
    CTestApplication& application = Make(true);
    application.SetCamera2D(Camera2D());
    application.SetCameraGUI(CameraGUI());
    EXPECT_EQ(Camera2D(), application.GetCamera2D());
    EXPECT_EQ(Camera2D(), CTaCameraManager::GetInstance()->GetGame2dCamera());
    EXPECT_EQ(nullptr, application.GetRenderer2D().GetCamera());
    EXPECT_EQ(nullptr, application.GetRendererGUI().GetCamera());

    application.InitializeRenderGraph();
    EXPECT_EQ(nullptr, application.GetRenderer2D().GetCamera());
    application.SetCamera2D(Camera2D());
    application.SetCameraGUI(CameraGUI());
    EXPECT_EQ(Camera2D(), application.GetRenderer2D().GetCamera());
    EXPECT_EQ(CameraGUI(), application.GetRendererGUI().GetCamera());
    EXPECT_EQ(CameraGUI(), application.GetCameraGUI());
    application.ReleaseRenderGraph();
}

// SetCamera3D: the 3D node (when there is one), the light pre-pass renderer,
// the camera manager's current and perspective cameras, every layer's
// default camera and, as its shadow camera, the shadow renderer's.
TEST_F(ApplicationRender, TheThreeDCameraReachesRenderersManagerAndLayers)
{
    for (bool scene3D : {true, false})
    {
        SCOPED_TRACE(scene3D ? "3D on" : "3D off");
        CTestApplication& application = Make(scene3D);
        application.InitializeRenderGraph();
        application.SetCamera3D(Camera3D());
        EXPECT_EQ(Camera3D(), application.GetCamera3D());
        if (scene3D)
        {
            EXPECT_EQ(Camera3D(), application.Get3DNode()->GetCamera());
        }
        EXPECT_EQ(Camera3D(), application.GetLightPrePassRenderer().GetCamera());
        CTaCameraManager* cameras = CTaCameraManager::GetInstance();
        EXPECT_EQ(Camera3D(), cameras->GetCurrentCamera());
        EXPECT_EQ(Camera3D(), cameras->GetGamePerspectiveCamera());
        CTaCamera* shadowCamera = application.GetShadowRenderer().GetCamera();
        EXPECT_EQ(scene3D, shadowCamera != nullptr);
        CTaLayerManager* layers = CTaLayerManager::GetInstance();
        ASSERT_EQ(2, layers->GetLayerCount());
        for (int i = 0; i < layers->GetLayerCount(); ++i)
        {
            EXPECT_EQ(Camera3D(), layers->GetLayer(i)->GetCameraDefault()) << i;
            EXPECT_EQ(shadowCamera, layers->GetLayer(i)->GetCameraShadow()) << i;
        }
        application.ReleaseRenderGraph();
        m_application.reset();
    }
}

// ReleaseRenderGraph: no current graph, the graph's nodes gone (and
// forgotten, so a later SetCamera touches no freed node), no layer left with
// the freed shadow camera; the graph can be built again.
TEST_F(ApplicationRender, ReleasingTheGraphForgetsItsNodesAndTheShadowCamera)
{
    CTestApplication& application = Make(true);
    application.InitializeRenderGraph();
    application.SetCamera3D(Camera3D());
    application.ReleaseRenderGraph();
    EXPECT_EQ(nullptr, application.GetCurrentGraph());
    EXPECT_EQ(nullptr, application.Get3DNode());
    EXPECT_EQ(nullptr, application.Get2DNode());
    EXPECT_EQ(nullptr, application.GetGUINode());
    EXPECT_EQ(nullptr, application.GetDebugNode());
    EXPECT_EQ(0, application.GetRenderGraph().GetNodeCount());
    EXPECT_EQ(nullptr, application.GetShadowRenderer().GetCamera());
    CTaLayerManager* layers = CTaLayerManager::GetInstance();
    for (int i = 0; i < layers->GetLayerCount(); ++i)
        EXPECT_EQ(nullptr, layers->GetLayer(i)->GetCameraShadow()) << i;
    application.SetCamera2D(Camera2D());
    application.SetCamera3D(Camera3D());
    // A frame without a graph runs the hooks and presents.
    m_calls.clear();
    ClearLog();
    application.Tick();
    EXPECT_EQ((std::vector<std::string>{"OnPreRender", "OnPostRender"}), m_calls);
    EXPECT_TRUE(Lines(Log(), "BeginScene").empty());
    EXPECT_EQ(1u, Lines(Log(), "Present").size());

    application.InitializeRenderGraph();
    EXPECT_EQ(4, application.GetRenderGraph().GetNodeCount());
    EXPECT_NE(nullptr, application.GetShadowRenderer().GetCamera());
    application.ReleaseRenderGraph();
}

// The frame: the pre-render hook, the layer manager's frame-buffer texture
// as the effects' scene texture, the graph between BeginScene and EndScene,
// the post-render hook, then the presentation.
TEST_F(ApplicationRender, TickDrawsTheGraphBetweenTheHooksAndPresents)
{
    CTestApplication& application = Make(false);
    application.InitializeRenderGraph();
    CTaFullScreenEffect::SetSceneTexture(nullptr);
    const unsigned frames = Driver()->GetFrameCount();
    ClearLog();
    application.Tick();
    EXPECT_EQ(CTaLayerManager::GetInstance()->GetFrameBufferTexture(), CTaFullScreenEffect::GetSceneTexture());
    EXPECT_EQ(frames + 1, Driver()->GetFrameCount());
    std::vector<std::string> order;
    for (const std::string& line : Lines(Log()))
        if (line == "BeginScene" || line == "EndScene" || line == "Present" ||
            line.find("OnPreRender") != std::string::npos || line.find("OnPostRender") != std::string::npos)
            order.push_back(line);
    EXPECT_EQ((std::vector<std::string>{"BeginEvent 0x00000000 OnPreRender", "BeginScene", "EndScene",
                                        "BeginEvent 0x00000000 OnPostRender", "Present"}),
              order);
    application.ReleaseRenderGraph();
}

// The game API's current cameras go through g_pApplication: nothing without
// it; with it, SetCurrent2D reaches the application, its 2D node (once the
// graph exists) and the camera manager's game 2D camera, SetCurrentGUI the
// GUI node, SetCurrent3D what SetCamera3D reaches; the shadow camera is the
// shadow renderer's.
TEST_F(ApplicationRender, TheGameApisCurrentCamerasGoThroughTheApplication)
{
    TaCamera* camera2D = TaToHandle(Camera2D());
    TaCamera* cameraGUI = TaToHandle(CameraGUI());
    TaCamera* camera3D = TaToHandle(Camera3D());
    CTaCameraManager* cameras = CTaCameraManager::GetInstance();
    ASSERT_EQ(nullptr, g_pApplication);
    TaCamera::SetCurrent2D(camera2D);
    TaCamera::SetCurrentGUI(cameraGUI);
    TaCamera::SetCurrent3D(camera3D);
    EXPECT_EQ(nullptr, TaCamera::GetCamera2D());
    EXPECT_EQ(nullptr, TaCamera::GetCamera3D());
    EXPECT_EQ(nullptr, TaShadow::GetCamera());
    EXPECT_EQ(nullptr, cameras->GetGame2dCamera());
    EXPECT_EQ(nullptr, cameras->GetCurrentCamera());

    CTestApplication& application = Make(true);
    g_pApplication = &application;
    TaCamera::SetCurrent2D(camera2D);
    EXPECT_EQ(camera2D, TaCamera::GetCamera2D());
    EXPECT_EQ(Camera2D(), cameras->GetGame2dCamera());
    EXPECT_EQ(nullptr, application.GetRenderer2D().GetCamera()); // no node yet

    application.InitializeRenderGraph();
    TaCamera::SetCurrent2D(camera2D);
    TaCamera::SetCurrentGUI(cameraGUI);
    TaCamera::SetCurrent3D(camera3D);
    EXPECT_EQ(Camera2D(), application.GetRenderer2D().GetCamera());
    EXPECT_EQ(Camera2D(), cameras->GetGame2dCamera());
    EXPECT_EQ(CameraGUI(), application.GetCameraGUI());
    EXPECT_EQ(CameraGUI(), application.GetRendererGUI().GetCamera());
    EXPECT_EQ(camera3D, TaCamera::GetCamera3D());
    EXPECT_EQ(Camera3D(), application.Get3DNode()->GetCamera());
    EXPECT_EQ(Camera3D(), cameras->GetCurrentCamera());
    EXPECT_EQ(Camera3D(), CTaLayerManager::GetInstance()->GetLayer(0)->GetCameraDefault());
    ASSERT_NE(nullptr, application.GetShadowRenderer().GetCamera());
    EXPECT_EQ(TaToHandle(application.GetShadowRenderer().GetCamera()), TaShadow::GetCamera());

    // Null is passed on as it stands.
    TaCamera::SetCurrent2D(nullptr);
    EXPECT_EQ(nullptr, TaCamera::GetCamera2D());
    EXPECT_EQ(nullptr, application.GetRenderer2D().GetCamera());
    EXPECT_EQ(nullptr, cameras->GetGame2dCamera());
    application.ReleaseRenderGraph();
    m_application.reset();
    EXPECT_EQ(nullptr, g_pApplication);
}

}  // namespace ta_application_render_tests
