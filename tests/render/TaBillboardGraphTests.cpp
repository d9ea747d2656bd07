// Billboards in the render graph's 3D node, on the recording device: a
// visible texture billboard is drawn inside the node's "R3D:Billboards"
// step, and nothing the node draws comes after it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaBillboard.h"
#include "objects/TaBillboardManager.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "render/TaPrimitiveTestSupport.h"
#include "render/TaRenderGraphTestSupport.h"
#include "render/TaTexture.h"
#include "scene/TaLayerManager.h"

using namespace ta_render_graph_test;

namespace ta_billboard_graph_tests
{

// Sets up one camera, one single-texel texture and the renderers that the 3D node is built from,
// so that the test can render a whole graph on a device that only records its calls.
class BillboardGraph : public GraphFixture
{
protected:
    void SetUp() override
    {
        // The billboard effect has to be among the sources given here, because the manager's
        // Initialize below is expected to end with a shader.
        StartWith(TA_RENDER_BACKEND_RECORDING,
                  {{"post", PostEffectText()}, {"billboard", ta_render_test::PrimitiveEffectSource("billboard.glfx")}},
                  false, kWidth, kHeight);
        // These managers are singletons and outlive a test, so pools and layers left by an earlier
        // one are dropped before anything is initialised again.
        CTaPooledObjectManagerManager::GetInstance()->Release();
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(TAID::GetSingleton()->global);
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaLayerManager::GetInstance()->Initialize();
        CTaBillboardManager::GetInstance()->Initialize();
        ASSERT_NE(CTaBillboardManager::GetInstance()->GetShader(), nullptr);
        CTaTextureManager::GetInstance()->Initialize(CTaArray<TTaString<char>>(), CTaArray<TTaString<char>>());
        m_texture = new CTaTexture(CTaIdentifier("spark.tga"));
        const uint32_t pixel = 0xFFFFFFFFu;
        ASSERT_TRUE(m_texture->LoadFromMemory(1, 1, &pixel));
        ASSERT_TRUE(CTaTextureManager::GetInstance()->AddObject(m_texture, TTaString<char>("spark.tga")));
        // Looking along +z: x in [-32, 32], y in [-24, 24], z in [0, 100].
        m_camera = std::make_unique<CTaCamera>(TAID::GetSingleton()->global, CTaIdentifier("camera_view"), false);
        m_camera->SetViewMatrix(CTaMatrix44(1));
        // With an identity view this scale is the whole projection: the billboard at z = 10 lands
        // at depth 0.1, and its 2 × 2 quad spans x from -1/32 to 1/32, well inside the view.
        m_camera->SetProjectionMatrix(CTaMatrix44::makeScale(CTaVector3(1.0f / 32, 1.0f / 24, 1.0f / 100)));
        m_camera->Update();
    }
    void TearDown() override
    {
        // Layer contents go before the billboards they refer to, and the layers themselves go
        // after the billboard manager.
        CTaLayerManager::GetInstance()->Clear(TAID::GetSingleton()->global);
        CTaBillboardManager::GetInstance()->Release();
        CTaLayerManager::GetInstance()->Release();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaPooledObjectManagerManager::GetInstance()->Release();
        // Left to the destructor, the camera would outlive the base fixture's TearDown, so it is
        // dropped by hand first.
        m_camera.reset();
        GraphFixture::TearDown();
    }

    CTaShadowRenderer m_shadow;
    CTaLightPrePassRenderer m_scene{CTaDisplayOptions()};
    CTaRenderer3D m_renderer3D;
    std::unique_ptr<CTaCamera> m_camera;
    CTaTexture* m_texture = nullptr;
};

// Renders one frame, then replays the device log with a stack of open events, so that each draw
// can be named after the innermost step around it.
TEST_F(BillboardGraph, TheBillboardIsTheNodesLastDrawInsideItsStep)
{
    CTaBillboardManager::GetInstance()->CreateBillboard(
        TAID::GetSingleton()->global, CTaIdentifier("spark"),
        CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default), CTaVector3(0, 0, 10),
        CTaBillboard::EBillboardType(0), m_texture, nullptr, nullptr, CTaVector2(2, 2), EBlendFunction(2),
        CTaBillboard::EBillboardFacing(0), true, CTaRGBA<float>(1, 1, 1, 1));
    CTaDisplayOptions options;
    options.m_bScene3D = true;
    options.m_bShadows = false;
    CTaGlobalSettings::GetInstance()->SetDisplayOptions(options);
    CTaRenderGraph graph;
    CTaRenderGraphNode3D* node = graph.CreateNode3D(m_scene, m_shadow, m_renderer3D);
    graph.CreateEdge(node, graph.GetLastNode());
    graph.CreateResources();
    node->SetCamera(m_camera.get());
    // Lines logged while the graph made its resources are dropped here, which leaves the frame
    // alone to be read.
    ClearLog();
    graph.Render();

    // The event each draw of the frame is made in (innermost), in order.
    std::vector<std::string> open, drawsIn;
    int quads = 0;
    for (const std::string& line : SceneLines())
    {
        // The prefix is 11 characters long and the event's name starts after the next space, so
        // the field between them is skipped. Names may themselves hold spaces. Without a second
        // space, npos + 1 wraps to 0 and the whole line is pushed.
        if (line.compare(0, 11, "BeginEvent ") == 0)
            open.push_back(line.substr(line.find(' ', 11) + 1));
        else if (line == "EndEvent" && !open.empty())
            open.pop_back();
        else if (line.compare(0, 4, "Draw") == 0)
        {
            // A draw outside every event is kept as "-", so a stray draw at the end of the frame
            // would still fail the last-draw check.
            drawsIn.push_back(open.empty() ? "-" : open.back());
            // A strip of two triangles is one quad, the shape of a texture billboard.
            if (line == "DrawPrimitiveUP TRIANGLESTRIP 2 20")
            {
                ++quads;
                EXPECT_EQ(open.empty() ? "" : open.back(), "R3D:Billboards");
            }
        }
    }
    // The step check inside the loop passes when no quad is drawn at all; the exact count closes
    // that gap.
    EXPECT_EQ(quads, 1) << Log();
    ASSERT_FALSE(drawsIn.empty());
    EXPECT_EQ(drawsIn.back(), "R3D:Billboards");
    EXPECT_EQ(CTaBillboardManager::GetInstance()->GetLastRendered().GetCount(), 1);
    graph.DestroyResources();
}

} // namespace ta_billboard_graph_tests
