// The render graph's tests' pieces: a renderer that notes its calls (and the
// texture each draw was made into) and clears its target so that its draws
// show in the device log, and a fixture of the recording device with a small
// post effect whose parameters cover every reflected type.
#pragma once

#include <string>
#include <vector>

#include "render/TaMaterialTestSupport.h"
#include "render/TaRenderGraph.h"
#include "render/TaRenderer.h"

namespace ta_render_graph_test
{

// The recorded name of a render texture's colour target 0 ("-" for null, or
// for a target without a surface).
inline std::string TargetName(CTaRenderTexture* texture)
{
    ITaGpuSurface* surface = texture ? texture->GetD3DSurface(CTaRenderTexture::e_target_color0) : nullptr;
    return surface ? surface->GetName() : "-";
}

// Notes "<name> Initialize <target>", "<name> Release" and "<name> Render
// <target>" (the colour target bound while it draws) into the shared list, and
// clears the bound target with its own colour.
class CTestRenderer : public CTaRenderer
{
public:
    CTestRenderer(std::string name, std::vector<std::string>* calls, uint32_t colour = 0xFF000000u)
        : m_name(std::move(name)), m_pCalls(calls), m_uColour(colour)
    {
    }
    void Initialize(CTaRenderTexture* texture) override
    {
        CTaRenderer::Initialize(texture);
        m_pCalls->push_back(m_name + " Initialize " + TargetName(texture));
    }
    void Release() override
    {
        CTaRenderer::Release();
        m_pCalls->push_back(m_name + " Release");
    }
    void Render() override
    {
        CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
        CTaSurface* bound = driver->GetRenderTarget(0);
        m_pCalls->push_back(m_name + " Render " +
                            (bound && bound->GetD3DSurface() ? bound->GetD3DSurface()->GetName() : "-"));
        driver->GetDevice()->Clear(0, nullptr, 1, m_uColour, 1.0f, 0);
    }

private:
    std::string m_name;
    std::vector<std::string>* m_pCalls;
    uint32_t m_uColour;
};

// The post effect of the tests: "TextureMap", "PixelSize", one parameter per
// reflected type and two techniques, the second "DefaultTechnique".
inline std::string PostEffectText()
{
    return ta_material_test::EffectText("<parameter name='TextureMap' type='texture'/>\n"
                                        "<parameter name='PixelSize' type='float2'/>\n"
                                        "<parameter name='Flag' type='bool'/>\n"
                                        "<parameter name='Count' type='int'/>\n"
                                        "<parameter name='Amount' type='float'/>\n"
                                        "<parameter name='Tint' type='float4'/>\n"
                                        "<parameter name='Offset2' type='float2'/>\n"
                                        "<parameter name='Offset3' type='float3'/>\n"
                                        "<parameter name='Offset4' type='float4'/>\n"
                                        "<parameter name='Transform' type='float4x4'/>\n"
                                        "<parameter name='Overlay' type='texture'/>\n"
                                        "<parameter name='Mask' type='texture'/>\n"
                                        "<parameter name='Label' type='float'/>\n",
                                        {"Other", "DefaultTechnique"});
}

class GraphFixture : public ta_material_test::MaterialFixture
{
protected:
    static constexpr unsigned kWidth = 64;
    static constexpr unsigned kHeight = 48;

    void StartGraph(ETaRenderBackEnd backEnd = TA_RENDER_BACKEND_RECORDING,
                    const std::vector<std::pair<std::string, std::string>>& effects = {{"post", PostEffectText()}})
    {
        StartWith(backEnd, effects, false, kWidth, kHeight);
    }

    // The device log from BeginScene to EndScene, both excluded.
    static std::vector<std::string> SceneLines()
    {
        std::vector<std::string> lines = Lines(Log());
        std::vector<std::string> scene;
        bool inside = false;
        for (const std::string& line : lines)
        {
            if (line == "EndScene")
                inside = false;
            if (inside)
                scene.push_back(line);
            if (line == "BeginScene")
                inside = true;
        }
        return scene;
    }
    static std::string MainTargetName() { return TargetName(&Driver()->GetMainRenderTarget()); }

    std::vector<std::string> m_calls;
};

}  // namespace ta_render_graph_test
