// The render graph on the recording device: the queue and the frame (the
// final node alone, a post effect fed by a renderer, a node with two inputs,
// a node reachable twice), the textures (window-sized ones for nodes not
// connected to a share node, Resize, DestroyResources and building again),
// storage that keeps its addresses, the post effect's quad and parameters,
// and the main render target made anew by a device reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "render/TaFullScreenEffect.h"
#include "render/TaPostEffect.h"
#include "render/TaRenderGraphTestSupport.h"
#include "support/TaLogCatcher.h"

using namespace ta_render_graph_test;

namespace ta_render_graph_tests
{

// A post effect publishing one member of each reflected type the binding
// knows, one it skips (a string, although the effect has a parameter of its
// name) and one the effect lacks. The hooks mark the device log.
class CTestPostEffect : public CTaPostEffect
{
public:
    explicit CTestPostEffect(const char* effect = "post.fx") : CTaPostEffect(CTaIdentifier(effect)) {}

    void Initialize() override {}
    void Release() override {}
    void PreRender() override { Mark("PreRender"); }
    void PostRender() override { Mark("PostRender"); }

    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override
    {
        static const CTaArray<CTaReflectionInformation> members = [] {
            using R = CTaReflectionInformation;
            CTaArray<R> array;
            auto add = [&](const char* name, R::EType type, int32_t offset) {
                array.Add(R(CTaIdentifier(name), type, offset, nullptr, nullptr, nullptr, nullptr, nullptr));
            };
            add("Flag", R::e_bool, TA_REFLECTION_OFFSET(CTestPostEffect, m_bFlag));
            add("Count", R::e_int, TA_REFLECTION_OFFSET(CTestPostEffect, m_iCount));
            add("Amount", R::e_float, TA_REFLECTION_OFFSET(CTestPostEffect, m_fAmount));
            add("Tint", R::e_color, TA_REFLECTION_OFFSET(CTestPostEffect, m_tint));
            add("Offset2", R::e_vector2, TA_REFLECTION_OFFSET(CTestPostEffect, m_offset2));
            add("Offset3", R::e_vector3, TA_REFLECTION_OFFSET(CTestPostEffect, m_offset3));
            add("Offset4", R::e_vector4, TA_REFLECTION_OFFSET(CTestPostEffect, m_offset4));
            add("Transform", R::e_matrix44, TA_REFLECTION_OFFSET(CTestPostEffect, m_transform));
            add("Label", R::e_string, TA_REFLECTION_OFFSET(CTestPostEffect, m_label));
            add("Missing", R::e_float, TA_REFLECTION_OFFSET(CTestPostEffect, m_fAmount));
            const CTaIdentifier texture("resource_type_texture");
            array.Add(R(CTaIdentifier("Overlay"), R::e_resource, TA_REFLECTION_OFFSET(CTestPostEffect, m_pOverlay),
                        nullptr, nullptr, nullptr, texture, nullptr, nullptr));
            array.Add(R(CTaIdentifier("Mask"), R::e_resource, TA_REFLECTION_OFFSET(CTestPostEffect, m_pMask),
                        nullptr, nullptr, nullptr, texture, nullptr, nullptr));
            return array;
        }();
        return members;
    }

    bool m_bFlag = true;
    int32_t m_iCount = -7;
    float m_fAmount = 0.25f;
    CTaRGBA<float> m_tint = CTaRGBA<float>(0.5f, 0.25f, 0.125f, 1.0f);
    CTaVector2 m_offset2 = CTaVector2(1.5f, -2.0f);
    CTaVector3 m_offset3 = CTaVector3(3.0f, 4.0f, 5.0f);
    CTaVector4 m_offset4 = CTaVector4(6.0f, 7.0f, 8.0f, 9.0f);
    CTaMatrix44 m_transform = CTaMatrix44::makeIdentity();
    TTaString<char> m_label = "text";
    CTaResource* m_pOverlay = nullptr;
    CTaResource* m_pMask = nullptr;

private:
    static void Mark(const char* name)
    {
        CTaDisplayDriver::GetInstance()->BeginNamedEvent(name, 0);
        CTaDisplayDriver::GetInstance()->EndNamedEvent();
    }
};

class RenderGraph : public GraphFixture
{
protected:
    void SetUp() override { StartGraph(); }

    // The lines of the frame that name the effect's own calls.
    static std::vector<std::string> EffectLines(const std::vector<std::string>& lines)
    {
        std::vector<std::string> effect;
        for (const std::string& line : lines)
            if (line.compare(0, 14, "Effect post.fx") == 0)
                effect.push_back(line.substr(15));
        return effect;
    }
    // A renderer node feeding a post-effect node connected to the final node.
    struct SChain
    {
        CTaRenderGraphNodeRenderer* Source;
        CTaRenderGraphNodePostEffect* Post;
    };
    static SChain AddChain(CTaRenderGraph& graph, CTaRenderer* renderer, CTaPostEffect* effect)
    {
        const SChain chain = {graph.CreateNodeRenderer(renderer), graph.CreateNodePostEffect(effect)};
        graph.CreateEdge(chain.Source, chain.Post);
        graph.CreateEdge(chain.Post, graph.GetLastNode());
        return chain;
    }
    // A renderer node connected to the final node.
    static CTaRenderGraphNodeRenderer* AddDirect(CTaRenderGraph& graph, CTaRenderer* renderer)
    {
        CTaRenderGraphNodeRenderer* node = graph.CreateNodeRenderer(renderer);
        graph.CreateEdge(node, graph.GetLastNode());
        return node;
    }
    static size_t Count(const std::vector<std::string>& lines, const std::string& prefix)
    {
        size_t count = 0;
        for (const std::string& line : lines)
            count += line.compare(0, prefix.size(), prefix) == 0;
        return count;
    }
};

TEST_F(RenderGraph, TheFinalNodeAloneDrawsNothing)
{
    CTaRenderGraph graph;
    graph.CreateResources();
    ASSERT_EQ(1, graph.GetQueue().GetCount());
    EXPECT_EQ(graph.GetLastNode(), graph.GetQueue()[0]);
    EXPECT_EQ(&Driver()->GetMainRenderTarget(), graph.GetLastNode()->GetRenderTexture());
    EXPECT_EQ(0, graph.GetOwnedTextureCount());
    ClearLog();
    graph.Render();
    EXPECT_EQ(1u, Lines(Log(), "BeginScene").size());
    EXPECT_EQ(1u, Lines(Log(), "EndScene").size());
    EXPECT_TRUE(SceneLines().empty()) << Log();
}

// A renderer connected to the final node draws into the main render target;
// one feeding a post effect gets a window-sized texture, which the post
// effect, connected to the final node, reads into the main render target.
TEST_F(RenderGraph, APostEffectReadsItsRenderersTextureIntoTheMainTarget)
{
    CTestRenderer direct("direct", &m_calls);
    CTestRenderer source("source", &m_calls);
    CTestPostEffect effect;
    ASSERT_NE(nullptr, effect.GetEffect());
    CTaRenderGraph graph;
    CTaRenderGraphNodeRenderer* directNode = AddDirect(graph, &direct);
    const SChain chain = AddChain(graph, &source, &effect);
    CTaRenderGraphNodeRenderer* sourceNode = chain.Source;
    CTaRenderGraphNodePostEffect* post = chain.Post;
    graph.CreateResources();

    // Queue: the final node, then from its last input back to its first.
    ASSERT_EQ(4, graph.GetQueue().GetCount());
    EXPECT_EQ(graph.GetLastNode(), graph.GetQueue()[0]);
    EXPECT_EQ(post, graph.GetQueue()[1]);
    EXPECT_EQ(sourceNode, graph.GetQueue()[2]);
    EXPECT_EQ(directNode, graph.GetQueue()[3]);

    ASSERT_EQ(1, graph.GetOwnedTextureCount());
    CTaRenderTexture* own = graph.GetOwnedTexture(0);
    EXPECT_EQ(own, sourceNode->GetRenderTexture());
    EXPECT_EQ(int(kWidth), own->GetWidth(CTaRenderTexture::e_target_color0));
    EXPECT_EQ(int(kHeight), own->GetHeight(CTaRenderTexture::e_target_color0));
    EXPECT_TRUE(own->IsUsingTexture(CTaRenderTexture::e_target_color0));
    EXPECT_EQ(&Driver()->GetMainRenderTarget(), post->GetRenderTexture());
    EXPECT_EQ(&Driver()->GetMainRenderTarget(), directNode->GetRenderTexture());
    const std::string main = MainTargetName();
    EXPECT_EQ((std::vector<std::string>{"source Initialize " + TargetName(own), "direct Initialize " + main}),
              m_calls);

    m_calls.clear();
    ClearLog();
    graph.Render();
    // Sources before consumers: the first-created input first.
    EXPECT_EQ((std::vector<std::string>{"direct Render " + main, "source Render " + TargetName(own)}), m_calls);
    const std::vector<std::string> scene = SceneLines();
    const std::string ownTexture = own->GetTextureRef(CTaRenderTexture::e_target_color0)->GetName();
    const std::vector<std::string> effectLines = EffectLines(scene);
    ASSERT_GE(effectLines.size(), 3u) << Log();
    EXPECT_EQ("SetTechnique DefaultTechnique", effectLines[0]);
    EXPECT_EQ("Set TextureMap = " + ownTexture, effectLines[1]);
    EXPECT_EQ("Set PixelSize = 0.015625 0.020833334", effectLines[2]);
    // The quad is drawn into the main target: the last target bound before
    // the draw is the back buffer.
    std::string boundAtDraw;
    std::vector<std::string> stateAtDraw;
    for (const std::string& line : scene)
    {
        if (line.compare(0, 18, "SetRenderTarget 0 ") == 0)
            boundAtDraw = line.substr(18);
        if (line.compare(0, 15, "SetRenderState ") == 0)
            stateAtDraw.push_back(line.substr(15));
        if (line.compare(0, 22, "DrawIndexedPrimitiveUP") == 0)
            break;
    }
    EXPECT_EQ(main, boundAtDraw);
    EXPECT_EQ(1u, Count(scene, "DrawIndexedPrimitiveUP TRIANGLELIST 0 4 2 ")) << Log();
    // Culling, depth and blending off before the effect.
    for (const char* state : {"CULLMODE 1", "ZENABLE 0", "ZWRITEENABLE 0", "ALPHABLENDENABLE 0"})
        EXPECT_NE(stateAtDraw.end(), std::find(stateAtDraw.begin(), stateAtDraw.end(), state)) << state;
    // The hooks around the draw.
    std::vector<std::string> order;
    for (const std::string& line : scene)
        if (line.find("PreRender") != std::string::npos || line.find("PostRender") != std::string::npos ||
            line.compare(0, 22, "DrawIndexedPrimitiveUP") == 0)
            order.push_back(line.compare(0, 4, "Draw") == 0 ? "Draw" : line);
    EXPECT_EQ((std::vector<std::string>{"BeginEvent 0x00000000 PreRender", "Draw",
                                        "BeginEvent 0x00000000 PostRender"}),
              order);
}

// The quad the post effect draws: clip space (-1, 1) to (1, -1) in the
// order top left, bottom left, top right, bottom right, coordinates 0 to 1,
// opaque white.
TEST_F(RenderGraph, ThePostEffectsQuadIsOpaqueWhite)
{
    const SScreenQuad& quad = CTaFullScreenEffect::GetStandardScreenQuad();
    const float corners[4][4] = {{-1, 1, 0, 0}, {-1, -1, 0, 1}, {1, 1, 1, 0}, {1, -1, 1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        const SScreenQuad::SVertex& v = quad.Vertices[i];
        EXPECT_EQ(corners[i][0], v.Position[0]) << i;
        EXPECT_EQ(corners[i][1], v.Position[1]) << i;
        EXPECT_EQ(0.0f, v.Position[2]) << i;
        EXPECT_EQ(1.0f, v.Position[3]) << i;
        EXPECT_EQ(corners[i][2], v.TexCoord[0]) << i;
        EXPECT_EQ(corners[i][3], v.TexCoord[1]) << i;
        EXPECT_EQ(0.0f, v.TexCoord[2]) << i;
        EXPECT_EQ(0.0f, v.TexCoord[3]) << i;
        EXPECT_EQ(0xFFFFFFFFu, v.Colour) << i;
    }
}

// Every reflected type reaches its parameter as the effect records it; the
// string member and the member without a parameter are skipped; a null
// texture member binds the white texture.
TEST_F(RenderGraph, BindParametersSetsEachReflectedTypeByName)
{
    CTaTexture* white = AddTexture("_nomap_white.tga", 0xFFFFFFFFu);
    CTaTexture* overlay = AddTexture("overlay.tga", 0xFF102030u);
    CTestPostEffect effect;
    effect.m_pOverlay = overlay;
    effect.m_transform.m[1] = 2.0f;
    effect.m_transform.m[14] = -3.0f;
    CTaRenderTexture* input = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
    input->CreateTexture(CTaRenderTexture::e_target_color0, 32, 8, e_surface_pixel_format_argb8);
    ClearLog();
    effect.Render(input);
    const std::vector<std::string> effectLines = EffectLines(Lines(Log()));
    std::vector<std::string> sets;
    for (const std::string& line : effectLines)
        if (line.compare(0, 4, "Set ") == 0)
            sets.push_back(line);
    const std::string inputTexture = input->GetTextureRef(CTaRenderTexture::e_target_color0)->GetName();
    EXPECT_EQ((std::vector<std::string>{
                  "Set TextureMap = " + inputTexture,
                  "Set PixelSize = 0.03125 0.125",
                  "Set Flag = 1",
                  "Set Count = -7",
                  "Set Amount = 0.25",
                  "Set Tint = 0.5 0.25 0.125 1",
                  "Set Offset2 = 1.5 -2",
                  "Set Offset3 = 3 4 5",
                  "Set Offset4 = 6 7 8 9",
                  "Set Transform = 1 2 0 0 0 1 0 0 0 0 1 0 0 0 -3 1",
                  std::string("Set Overlay = ") + overlay->GetTextureRef()->GetName(),
                  std::string("Set Mask = ") + white->GetTextureRef()->GetName(),
              }),
              sets)
        << Log();

    // Without a white texture a null member leaves its parameter as it was.
    CTaTextureManager::DeleteInstance();
    effect.m_pOverlay = nullptr;
    ClearLog();
    effect.Render(input);
    EXPECT_TRUE(Lines(Log(), "Effect post.fx Set Mask").empty()) << Log();
    EXPECT_TRUE(Lines(Log(), "Effect post.fx Set Overlay").empty()) << Log();
    CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(input);
}

TEST_F(RenderGraph, APostEffectWithoutItsEffectDrawsNothing)
{
    CTestPostEffect effect("absent.fx");
    EXPECT_EQ(nullptr, effect.GetEffect());
    CTestRenderer source("source", &m_calls);
    CTaRenderGraph graph;
    AddChain(graph, &source, &effect);
    graph.CreateResources();
    ClearLog();
    graph.Render();
    const std::vector<std::string> scene = SceneLines();
    EXPECT_EQ(0u, Count(scene, "Draw")) << Log();
    EXPECT_EQ(0u, Count(scene, "BeginEvent")) << Log();
}

// A node that is not a share node with two inputs is never drawn; its
// inputs are.
TEST_F(RenderGraph, ANodeWithTwoInputsIsSkippedEveryFrame)
{
    CTestRenderer first("first", &m_calls);
    CTestRenderer second("second", &m_calls);
    CTestPostEffect effect;
    CTaRenderGraph graph;
    CTaRenderGraphNodeRenderer* firstNode = graph.CreateNodeRenderer(&first);
    CTaRenderGraphNodeRenderer* secondNode = graph.CreateNodeRenderer(&second);
    CTaRenderGraphNodePostEffect* post = graph.CreateNodePostEffect(&effect);
    graph.CreateEdge(firstNode, post);
    graph.CreateEdge(secondNode, post);
    graph.CreateEdge(post, graph.GetLastNode());
    graph.CreateResources();
    EXPECT_EQ(2, graph.GetOwnedTextureCount());
    for (int frame = 0; frame < 2; ++frame)
    {
        m_calls.clear();
        ClearLog();
        graph.Render();
        EXPECT_EQ((std::vector<std::string>{"first Render " + TargetName(firstNode->GetRenderTexture()),
                                            "second Render " + TargetName(secondNode->GetRenderTexture())}),
                  m_calls);
        EXPECT_TRUE(EffectLines(SceneLines()).empty()) << frame;
        EXPECT_EQ(0u, Count(SceneLines(), "Draw")) << frame;
    }
}

// One renderer feeding two post effects is queued, initialised and drawn
// once per path.
TEST_F(RenderGraph, ANodeReachableTwiceIsInitialisedAndDrawnTwice)
{
    CTestRenderer shared("shared", &m_calls);
    CTestPostEffect left;
    CTestPostEffect right;
    CTaRenderGraph graph;
    CTaRenderGraphNodeRenderer* sharedNode = graph.CreateNodeRenderer(&shared);
    CTaRenderGraphNodePostEffect* leftNode = graph.CreateNodePostEffect(&left);
    CTaRenderGraphNodePostEffect* rightNode = graph.CreateNodePostEffect(&right);
    graph.CreateEdge(sharedNode, leftNode);
    graph.CreateEdge(sharedNode, rightNode);
    graph.CreateEdge(leftNode, graph.GetLastNode());
    graph.CreateEdge(rightNode, graph.GetLastNode());
    graph.CreateResources();
    ASSERT_EQ(5, graph.GetQueue().GetCount());
    EXPECT_EQ(sharedNode, graph.GetQueue()[2]);
    EXPECT_EQ(sharedNode, graph.GetQueue()[4]);
    // One texture: the second visit finds the node holding it.
    ASSERT_EQ(1, graph.GetOwnedTextureCount());
    const std::string own = TargetName(graph.GetOwnedTexture(0));
    EXPECT_EQ((std::vector<std::string>{"shared Initialize " + own, "shared Initialize " + own}), m_calls);
    m_calls.clear();
    ClearLog();
    graph.Render();
    EXPECT_EQ((std::vector<std::string>{"shared Render " + own, "shared Render " + own}), m_calls);
    EXPECT_EQ(2u, Count(SceneLines(), "Effect post.fx SetTechnique DefaultTechnique"));
}

TEST_F(RenderGraph, ResizeGivesEveryOwnedTextureTheNewSize)
{
    CTestRenderer a("a", &m_calls);
    CTestRenderer b("b", &m_calls);
    CTestPostEffect effectA;
    CTestPostEffect effectB;
    CTaRenderGraph graph;
    const SChain chainA = AddChain(graph, &a, &effectA);
    CTaRenderGraphNodeRenderer* aNode = chainA.Source;
    CTaRenderGraphNodePostEffect* postA = chainA.Post;
    CTaRenderGraphNodeRenderer* bNode = AddChain(graph, &b, &effectB).Source;
    graph.CreateResources();
    ASSERT_EQ(2, graph.GetOwnedTextureCount());
    const int managed = CTaRenderTextureManager::GetInstance()->GetCount();

    CTaDisplayWindow::GetInstance()->SetWidth(100);
    CTaDisplayWindow::GetInstance()->SetHeight(30);
    m_calls.clear();
    graph.Resize();
    ASSERT_EQ(2, graph.GetOwnedTextureCount());
    EXPECT_EQ(managed, CTaRenderTextureManager::GetInstance()->GetCount());
    for (int i = 0; i < graph.GetOwnedTextureCount(); ++i)
    {
        EXPECT_EQ(100, graph.GetOwnedTexture(i)->GetWidth(CTaRenderTexture::e_target_color0)) << i;
        EXPECT_EQ(30, graph.GetOwnedTexture(i)->GetHeight(CTaRenderTexture::e_target_color0)) << i;
    }
    EXPECT_EQ(&Driver()->GetMainRenderTarget(), graph.GetLastNode()->GetRenderTexture());
    EXPECT_EQ(&Driver()->GetMainRenderTarget(), postA->GetRenderTexture());
    // Every node released before the textures went, then initialised with
    // the new ones.
    EXPECT_EQ((std::vector<std::string>{"b Release", "a Release", "b Initialize " + TargetName(bNode->GetRenderTexture()),
                                        "a Initialize " + TargetName(aNode->GetRenderTexture())}),
              m_calls);
}

// DestroyResources frees the graph's textures and forgets every node and
// edge; the same graph object is built again with new nodes.
TEST_F(RenderGraph, DestroyResourcesEmptiesTheGraphForANewBuild)
{
    CTestRenderer first("first", &m_calls);
    CTestPostEffect effect;
    CTaRenderGraph graph;
    const int before = CTaRenderTextureManager::GetInstance()->GetCount();
    AddChain(graph, &first, &effect);
    graph.CreateResources();
    EXPECT_EQ(before + 1, CTaRenderTextureManager::GetInstance()->GetCount());
    m_calls.clear();
    graph.DestroyResources();
    EXPECT_EQ(std::vector<std::string>{"first Release"}, m_calls);
    EXPECT_EQ(before, CTaRenderTextureManager::GetInstance()->GetCount());
    EXPECT_EQ(0, graph.GetOwnedTextureCount());
    EXPECT_EQ(0, graph.GetQueue().GetCount());
    EXPECT_EQ(0, graph.GetNodeCount());
    EXPECT_EQ(0, graph.GetEdgeCount());
    EXPECT_EQ(0, graph.GetLastNode()->GetDependencies().GetCount());
    EXPECT_EQ(nullptr, graph.GetLastNode()->GetRenderTexture());

    CTestRenderer second("second", &m_calls);
    m_calls.clear();
    AddDirect(graph, &second);
    graph.CreateResources();
    EXPECT_EQ(2, graph.GetQueue().GetCount());
    EXPECT_EQ(1, graph.GetLastNode()->GetDependencies().GetCount());
    ClearLog();
    graph.Render();
    EXPECT_EQ((std::vector<std::string>{"second Initialize " + MainTargetName(), "second Render " + MainTargetName()}),
              m_calls);
}

// Forty nodes of one kind and forty edges: every pointer handed out stays
// the stored object (the storage never moves), for the queue and the
// frame as well.
TEST_F(RenderGraph, FortyNodesAndFortyEdgesKeepTheirAddresses)
{
    struct SCase
    {
        const char* Name;
        bool PostEffects;
    };
    for (const SCase& c : {SCase{"renderer nodes", false}, SCase{"post-effect nodes", true}})
    {
        SCOPED_TRACE(c.Name);
        std::vector<std::unique_ptr<CTestRenderer>> renderers;
        CTestPostEffect effect;
        CTaRenderGraph graph;
        std::vector<CTaRenderGraphNode*> nodes;
        std::vector<CTaRenderGraphEdge*> edges;
        for (int i = 0; i < 40; ++i)
        {
            if (c.PostEffects)
                nodes.push_back(graph.CreateNodePostEffect(&effect));
            else
            {
                char name[16];
                std::snprintf(name, sizeof(name), "r%d", i);
                renderers.push_back(std::make_unique<CTestRenderer>(name, &m_calls));
                nodes.push_back(graph.CreateNodeRenderer(renderers.back().get()));
            }
        }
        for (int i = 0; i < 40; ++i)
            edges.push_back(graph.CreateEdge(nodes[size_t(i)], graph.GetLastNode()));
        const CTaArray<CTaRenderGraphEdge*>& dependencies = graph.GetLastNode()->GetDependencies();
        ASSERT_EQ(40, dependencies.GetCount());
        for (int i = 0; i < 40; ++i)
        {
            EXPECT_EQ(edges[size_t(i)], dependencies[i]) << i;
            EXPECT_EQ(nodes[size_t(i)], edges[size_t(i)]->GetSourceNode()) << i;
            EXPECT_EQ(graph.GetLastNode(), edges[size_t(i)]->GetDestinationNode()) << i;
            EXPECT_EQ(c.PostEffects ? CTaRenderGraphNode::e_node_type_post_effect
                                    : CTaRenderGraphNode::e_node_type_renderer,
                      nodes[size_t(i)]->GetNodeType());
        }
        m_calls.clear();
        graph.CreateResources();
        ASSERT_EQ(41, graph.GetQueue().GetCount());
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(nodes[size_t(39 - i)], graph.GetQueue()[i + 1]) << i;
        graph.Render();
        if (!c.PostEffects)
        {
            ASSERT_EQ(80u, m_calls.size());
            EXPECT_EQ("r0 Render " + MainTargetName(), m_calls[40]);
            EXPECT_EQ("r39 Render " + MainTargetName(), m_calls[79]);
        }
        graph.DestroyResources();
    }
}

// An edge back into its own sources would make the queue endless: it is
// left out, with an error line.
TEST_F(RenderGraph, AnEdgeClosingACycleIsLeftOutOfTheQueue)
{
    CTestPostEffect effectA;
    CTestPostEffect effectB;
    CTaRenderGraph graph;
    CTaRenderGraphNodePostEffect* a = graph.CreateNodePostEffect(&effectA);
    CTaRenderGraphNodePostEffect* b = graph.CreateNodePostEffect(&effectB);
    graph.CreateEdge(a, graph.GetLastNode());
    graph.CreateEdge(b, a);
    graph.CreateEdge(a, b);
    ta_test_support::LogCatcher log;
    graph.CreateResources();
    EXPECT_EQ(3, graph.GetQueue().GetCount());
    EXPECT_EQ(1u, log.Matching("cycle").size());
}

// After a device reset the main render texture is a new object (possibly at
// the old one's address): the graph sees the driver's reset count change
// and re-targets as Resize does before drawing; while the device is lost it
// draws nothing.
TEST_F(RenderGraph, ADeviceResetRetargetsTheGraphBeforeTheNextFrame)
{
    CTestRenderer direct("direct", &m_calls);
    CTestRenderer source("source", &m_calls);
    CTestPostEffect effect;
    CTaRenderGraph graph;
    CTaRenderGraphNodeRenderer* directNode = AddDirect(graph, &direct);
    const SChain chain = AddChain(graph, &source, &effect);
    CTaRenderGraphNodeRenderer* sourceNode = chain.Source;
    CTaRenderGraphNodePostEffect* post = chain.Post;
    graph.CreateResources();
    const uint32_t serial = CTaDisplayDriver::GetDeviceSerial();
    const uint32_t resets = CTaDisplayDriver::GetResetCount();
    const std::string oldMain = MainTargetName();

    // A lost device: the main texture is gone and nothing is drawn.
    Device()->SimulateDeviceLoss();
    EXPECT_FALSE(Driver()->IsDeviceAvailable());
    EXPECT_EQ(resets, CTaDisplayDriver::GetResetCount());
    m_calls.clear();
    ClearLog();
    graph.Render();
    EXPECT_TRUE(m_calls.empty());
    EXPECT_TRUE(Lines(Log(), "BeginScene").empty()) << Log();

    // Reset: one more reset, the same device.
    EXPECT_TRUE(Driver()->IsDeviceAvailable());
    EXPECT_EQ(resets + 1, CTaDisplayDriver::GetResetCount());
    EXPECT_EQ(serial, CTaDisplayDriver::GetDeviceSerial());
    const std::string newMain = MainTargetName();
    ASSERT_NE(oldMain, newMain);
    m_calls.clear();
    ClearLog();
    graph.Render();
    EXPECT_EQ(&Driver()->GetMainRenderTarget(), graph.GetLastNode()->GetRenderTexture());
    EXPECT_EQ(&Driver()->GetMainRenderTarget(), directNode->GetRenderTexture());
    EXPECT_EQ(&Driver()->GetMainRenderTarget(), post->GetRenderTexture());
    const std::string own = TargetName(sourceNode->GetRenderTexture());
    EXPECT_EQ((std::vector<std::string>{"source Release", "direct Release", "source Initialize " + own,
                                        "direct Initialize " + newMain, "direct Render " + newMain,
                                        "source Render " + own}),
              m_calls);
    // The next frame draws without re-targeting again.
    m_calls.clear();
    graph.Render();
    EXPECT_EQ((std::vector<std::string>{"direct Render " + newMain, "source Render " + own}), m_calls);

    // The editor's reset after resizing its view counts too.
    CTaDisplayWindow::GetInstance()->SetWidth(80);
    Driver()->Reset();
    EXPECT_EQ(resets + 2, CTaDisplayDriver::GetResetCount());
    m_calls.clear();
    graph.Render();
    EXPECT_EQ(80, sourceNode->GetRenderTexture()->GetWidth(CTaRenderTexture::e_target_color0));
    EXPECT_EQ(&Driver()->GetMainRenderTarget(), directNode->GetRenderTexture());
}

}  // namespace ta_render_graph_tests
