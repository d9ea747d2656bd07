// The display driver on the headless OpenGL back-end beside the same work
// done with raw GL: 2,000 small user-memory draws (one 4-pixel quad each)
// and one 16,384-quad DrawScreenQuad. Each iteration ends in a read-back of
// the target, so the GPU's work is inside the time.
#include <benchmark/benchmark.h>

#include "TaBenchDriver.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "TaBenchRawGL.h"
#include "platform/gpu/TaGpuEffect.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaRenderBackEnd.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaVertexDeclaration.h"
#include "render/TaVideoDriver.h"

namespace
{

using ta_bench_gl::MakeQuads;
using ta_bench_gl::SRawGL;
using ta_bench_gl::SVertex;

constexpr uint32_t kSmallDraws = 2000;

// Draws its vertices in their colour: clip-space positions and D3DCOLORs.
const char* const kEffect =
    "<effect>\n"
    "<attribute name='inPosition' usage='POSITION' type='float4'/>\n"
    "<attribute name='inColour' usage='COLOR' type='float4'/>\n"
    "<program name='P'>\n"
    "<vertex><![CDATA[out vec4 v_Colour;\n"
    "void main() { gl_Position = inPosition; v_Colour = inColour; }]]></vertex>\n"
    "<pixel><![CDATA[in vec4 v_Colour;\n"
    "void main() { ta_Target0 = v_Colour; }]]></pixel>\n"
    "</program>\n"
    "<technique name='T'><pass program='P'/></technique>\n"
    "</effect>\n";

const TaVertexElement kColoured[] = {{0, 0, TA_VERTEX_TYPE_FLOAT4, TA_VERTEX_USAGE_POSITION, 0},
                                     {0, 16, TA_VERTEX_TYPE_D3DCOLOR, TA_VERTEX_USAGE_COLOR, 0},
                                     {0, 0, TA_VERTEX_TYPE_END, 0, 0}};

class CBenchShader : public CTaShader
{
public:
    explicit CBenchShader(ITaGpuEffect* effect) : CTaShader(CTaIdentifier("bench.fx")) { m_pEffect = effect; }
};

// The display window, video driver and display driver started headless at
// width × height, a shader and a read-back surface.
struct SDriver
{
    CBenchShader* Shader = nullptr;
    ITaGpuSurface* Plain = nullptr;

    bool Create(uint32_t width, uint32_t height)
    {
        if (!ta_bench_driver::StartHeadless(width, height, "bench"))
            return false;
        CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
        ITaGpuEffect* effect = nullptr;
        if (TaGpuCreateEffect(driver->GetDevice(), kEffect, uint32_t(strlen(kEffect)), "bench.fx", &effect,
                              nullptr) != TA_GPU_OK)
            return false;
        Shader = new CBenchShader(effect);
        driver->GetDevice()->CreateOffscreenPlainSurface(width, height, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_SYSTEMMEM,
                                                        &Plain);
        driver->SetCullModeNone();
        driver->DisableZ();
        return Plain != nullptr;
    }
    void ReadBack()
    {
        CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
        driver->GetRenderTargetData(driver->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0),
                                    Plain);
    }
    ~SDriver()
    {
        if (Plain)
            Plain->Release();
        delete Shader;
        CTaDisplayDriver::DeleteInstance();
        CTaRenderTextureManager::DeleteInstance();
        CTaDriverVertexBufferManager::DeleteInstance();
        CTaVideoDriver::DeleteInstance();
        CTaDisplayWindow::DeleteInstance();
    }
};

void BM_Driver_2000SmallDrawsFromUserMemory(benchmark::State& state)
{
    SDriver d;
    if (!d.Create(256, 256))
    {
        state.SkipWithError("no device");
        return;
    }
    CTaVertexDeclaration declaration(kColoured);
    std::vector<SVertex> vertices;
    std::vector<uint16_t> indices;
    MakeQuads(kSmallDraws, 64, 4.0f, 256, 256, vertices, indices);
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    for (auto _ : state)
    {
        driver->SetVertexDeclaration(&declaration);
        d.Shader->Begin();
        d.Shader->BeginPass(0);
        for (uint32_t q = 0; q < kSmallDraws; ++q)
            driver->DrawPrimitiveUP(TA_PRIMITIVE_TRIANGLESTRIP, 2, &vertices[4 * q], sizeof(SVertex));
        d.Shader->EndPass();
        d.Shader->End();
        d.ReadBack();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSmallDraws);
}

void BM_RawGL_2000SmallDrawsFromUserMemory(benchmark::State& state)
{
    ta_bench_gl::RunRawSmallDraws(state, kSmallDraws);
}

void BM_Driver_DrawScreenQuad16384(benchmark::State& state)
{
    SDriver d;
    if (!d.Create(128, 128))
    {
        state.SkipWithError("no device");
        return;
    }
    // One-pixel quads tiling the 128 × 128 target, as the driver takes them.
    std::vector<SVertex> vertices;
    std::vector<uint16_t> indices;
    MakeQuads(16384, 128, 1.0f, 128, 128, vertices, indices);
    std::vector<SScreenQuad> quads(16384);
    for (size_t q = 0; q < quads.size(); ++q)
        for (int v = 0; v < 4; ++v)
        {
            const SVertex& from = vertices[q * 4 + size_t(v)];
            SScreenQuad::SVertex& to = quads[q].Vertices[v];
            to = SScreenQuad::SVertex{{from.X, from.Y, from.Z, from.W}, {0, 0, 0, 0}, from.Colour};
        }
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    for (auto _ : state)
    {
        driver->DrawScreenQuad(quads.data(), int(quads.size()), d.Shader);
        d.ReadBack();
    }
}

void BM_RawGL_16384QuadIndexedDraw(benchmark::State& state)
{
    SRawGL g;
    if (!g.Create(128, 128))
    {
        state.SkipWithError("no context");
        return;
    }
    std::vector<SVertex> vertices;
    std::vector<uint16_t> indices;
    MakeQuads(16384, 128, 1.0f, 128, 128, vertices, indices);
    for (auto _ : state)
    {
        g.Upload(vertices.data(), vertices.size() * sizeof(SVertex));
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        g.ReadBack();
    }
}

}  // namespace

BENCHMARK(BM_Driver_2000SmallDrawsFromUserMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_2000SmallDrawsFromUserMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Driver_DrawScreenQuad16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_16384QuadIndexedDraw)->Unit(benchmark::kMillisecond);
