// The render graph drawing on llvmpipe: a renderer draws a pattern into the
// window-sized texture the graph gives it, and a post effect connected to
// the final node reads it through "TextureMap" at "PixelSize" into the main
// render target, tinted by one of its published members. The pattern must
// arrive whole, the right way up, on every pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/TaPostEffect.h"
#include "render/TaRenderGraphTestSupport.h"

using namespace ta_render_graph_test;

namespace ta_render_graph_gl_tests
{

// Samples "TextureMap" at the pixel's own place (the pixel centre times
// "PixelSize") and multiplies it by "Tint".
const char* const kTintEffect = R"(<effect>
<parameter name='TextureMap' type='texture'/>
<parameter name='PixelSize' type='float2'/>
<parameter name='Tint' type='float4' default='1 1 1 1'/>
<sampler name='TextureMapSampler' unit='0' texture='TextureMap' minfilter='POINT' magfilter='POINT' mipfilter='NONE'/>
<attribute name='inPosition' usage='POSITION' type='float4'/>
<program name='P'>
<vertex><![CDATA[void main() { gl_Position = inPosition; }]]></vertex>
<pixel><![CDATA[void main() { ta_Target0 = texture(TextureMapSampler, gl_FragCoord.xy * PixelSize) * Tint; }]]></pixel>
</program>
<technique name='DefaultTechnique'><pass program='P'/></technique>
</effect>
)";

class CTintEffect : public CTaPostEffect
{
public:
    CTintEffect() : CTaPostEffect(CTaIdentifier("tint.fx")) {}
    void Initialize() override {}
    void Release() override {}
    void PreRender() override {}
    void PostRender() override {}
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override
    {
        static const CTaArray<CTaReflectionInformation> members = [] {
            CTaArray<CTaReflectionInformation> array;
            array.Add(CTaReflectionInformation(CTaIdentifier("Tint"), CTaReflectionInformation::e_color,
                                               TA_REFLECTION_OFFSET(CTintEffect, m_tint), nullptr, nullptr, nullptr,
                                               nullptr, nullptr));
            return array;
        }();
        return members;
    }

    CTaRGBA<float> m_tint = CTaRGBA<float>(1.0f, 0.5f, 1.0f, 1.0f);
};

// Fills its target of width × height with one colour and its top-left
// quarter with another.
class CPatternRenderer : public CTaRenderer
{
public:
    CPatternRenderer(unsigned width, unsigned height) : m_quarter{0, 0, int32_t(width / 2), int32_t(height / 2)} {}
    void Render() override
    {
        ITaGpuDevice* device = CTaDisplayDriver::GetInstance()->GetDevice();
        device->Clear(0, nullptr, 1, kBackground, 1.0f, 0);
        device->Clear(1, &m_quarter, 1, kCorner, 1.0f, 0);
    }

    static constexpr uint32_t kBackground = 0xFF2040C0u;
    static constexpr uint32_t kCorner = 0xFFE0A010u;

private:
    STaGpuRect m_quarter;
};

class RenderGraphGL : public GraphFixture
{
protected:
    void SetUp() override { StartGraph(TA_RENDER_BACKEND_OPENGL_HEADLESS, {{"tint", kTintEffect}}); }
};

TEST_F(RenderGraphGL, APostEffectCarriesItsRenderersPictureIntoTheMainTarget)
{
    CPatternRenderer renderer(kWidth, kHeight);
    CTintEffect effect;
    ASSERT_NE(nullptr, effect.GetEffect());
    CTaRenderGraph graph;
    CTaRenderGraphNodeRenderer* source = graph.CreateNodeRenderer(&renderer);
    CTaRenderGraphNodePostEffect* post = graph.CreateNodePostEffect(&effect);
    graph.CreateEdge(source, post);
    graph.CreateEdge(post, graph.GetLastNode());
    graph.CreateResources();
    ASSERT_EQ(1, graph.GetOwnedTextureCount());

    graph.Render();
    // The renderer's own texture holds the pattern as drawn.
    const std::vector<uint32_t> drawn =
        ReadPixels(source->GetRenderTexture()->GetD3DSurface(CTaRenderTexture::e_target_color0));
    // The main target: the pattern, green halved by the tint.
    const std::vector<uint32_t> shown =
        ReadPixels(Driver()->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0));
    ASSERT_EQ(size_t(kWidth * kHeight), drawn.size());
    ASSERT_EQ(size_t(kWidth * kHeight), shown.size());
    auto tinted = [](uint32_t pixel) {
        const uint32_t green = (pixel >> 8) & 0xFF;
        return (pixel & 0xFFFF00FFu) | (((green + 1) / 2) << 8);
    };
    int wrongDrawn = 0;
    int wrongShown = 0;
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x)
        {
            const bool corner = x < kWidth / 2 && y < kHeight / 2;
            const uint32_t expected = corner ? CPatternRenderer::kCorner : CPatternRenderer::kBackground;
            wrongDrawn += drawn[y * kWidth + x] != expected;
            const uint32_t pixel = shown[y * kWidth + x];
            // Half of an odd green may round either way.
            wrongShown += pixel != tinted(expected) && pixel != (tinted(expected) - 0x100u);
        }
    EXPECT_EQ(0, wrongDrawn);
    EXPECT_EQ(0, wrongShown) << std::hex << shown[0] << " " << shown[kWidth * kHeight - 1];
}

}  // namespace ta_render_graph_gl_tests
