// The display driver on the headless OpenGL back-end beside the same work
// done with raw GL: 2,000 small user-memory draws (one 4-pixel quad each)
// and one 16,384-quad DrawScreenQuad. Each iteration ends in a read-back of
// the target, so the GPU's work is inside the time. The "Vs" benchmarks run
// both sides in one iteration, in turn, each on its own context, and report
// the medians of each side's thread CPU time and their ratio.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "TaBenchDriver.h"
#include "TaBenchRawGL.h"
#include "TaBenchTiming.h"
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
        if (!ta_bench_driver::Start(width, height))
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
    // Whether the last read-back equals the raw side's, byte for byte (both
    // B, G, R, A; the device's rows from the top, GL's from the bottom).
    bool SamePixels(const SRawGL& g)
    {
        STaGpuLockedRect locked;
        if (Plain->LockRect(&locked, nullptr, TA_GPU_LOCK_READONLY) != TA_GPU_OK)
            return false;
        bool same = true;
        const size_t row = size_t(g.Width) * 4;
        for (uint32_t y = 0; y < g.Height && same; ++y)
            same = memcmp(static_cast<const uint8_t*>(locked.Bits) + size_t(y) * size_t(locked.Pitch),
                          g.Pixels.data() + size_t(g.Height - 1 - y) * row, row) == 0;
        Plain->UnlockRect();
        return same;
    }
    ~SDriver()
    {
        if (Plain)
            Plain->Release();
        delete Shader;
        ta_bench_driver::Stop();
    }
};

// The driver's side of the small draws: one pass of kSmallDraws strips.
void DriverSmallDraws(SDriver& d, const CTaVertexDeclaration& declaration, const std::vector<SVertex>& vertices)
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->SetVertexDeclaration(&declaration);
    d.Shader->Begin();
    d.Shader->BeginPass(0);
    for (uint32_t q = 0; q < kSmallDraws; ++q)
        driver->DrawPrimitiveUP(TA_PRIMITIVE_TRIANGLESTRIP, 2, &vertices[4 * q], sizeof(SVertex));
    d.Shader->EndPass();
    d.Shader->End();
    d.ReadBack();
}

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
    for (auto _ : state)
        DriverSmallDraws(d, declaration, vertices);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSmallDraws);
}

void BM_RawGL_2000SmallDrawsFromUserMemory(benchmark::State& state)
{
    ta_bench_gl::RunRawSmallDraws(state, kSmallDraws);
}

// The driver's screen quads: one-pixel quads tiling the 128 × 128 target.
std::vector<SScreenQuad> ScreenQuads()
{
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
    return quads;
}

void BM_Driver_DrawScreenQuad16384(benchmark::State& state)
{
    SDriver d;
    if (!d.Create(128, 128))
    {
        state.SkipWithError("no device");
        return;
    }
    const std::vector<SScreenQuad> quads = ScreenQuads();
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    for (auto _ : state)
    {
        driver->DrawScreenQuad(quads.data(), int(quads.size()), d.Shader);
        d.ReadBack();
    }
}

// The raw GL side of the quads: upload, one indexed draw, read-back.
void RawQuads(SRawGL& g, const std::vector<SVertex>& vertices, const std::vector<uint16_t>& indices)
{
    g.Upload(vertices.data(), vertices.size() * sizeof(SVertex));
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
    g.ReadBack();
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
        RawQuads(g, vertices, indices);
}

// The driver and a raw GL context of the same size, each made current for
// its side. The driver's device takes its own context for current all
// along, so the raw side hands it back when it ends. The driver ends first,
// on its own context; the raw side then ends on its own.
struct SBothSides
{
    SRawGL Raw;
    std::unique_ptr<SDriver> Driver = std::make_unique<SDriver>();
    EGLDisplay DriverDisplay = EGL_NO_DISPLAY;
    EGLSurface DriverDraw = EGL_NO_SURFACE, DriverRead = EGL_NO_SURFACE;
    EGLContext DriverContext = EGL_NO_CONTEXT;

    ~SBothSides()
    {
        UseDriver();
        Driver.reset();
        UseRaw();
    }
    // Both sides started, the driver's current; false (and the benchmark
    // skipped with the reason) when one cannot start.
    bool Create(benchmark::State& state, uint32_t width, uint32_t height)
    {
        if (!Driver->Create(width, height))
        {
            state.SkipWithError("no device");
            return false;
        }
        DriverDisplay = eglGetCurrentDisplay();
        DriverDraw = eglGetCurrentSurface(EGL_DRAW);
        DriverRead = eglGetCurrentSurface(EGL_READ);
        DriverContext = eglGetCurrentContext();
        if (!Raw.Create(width, height))
        {
            state.SkipWithError("no context");
            return false;
        }
        UseDriver();
        return true;
    }
    void UseRaw() { eglMakeCurrent(Raw.Display, EGL_NO_SURFACE, EGL_NO_SURFACE, Raw.Context); }
    void UseDriver() { eglMakeCurrent(DriverDisplay, DriverDraw, DriverRead, DriverContext); }
};

// Each side is timed in CPU seconds of this thread (TaBenchCpuSecondsOf):
// the software rasteriser runs on the calling thread (LP_NUM_THREADS=0), so
// its work is inside.

void ReportPair(benchmark::State& state, const std::vector<double>& driver, const std::vector<double>& raw)
{
    const double d = TaBenchMedian(driver), r = TaBenchMedian(raw);
    state.counters["driver_ms"] = d * 1e3;
    state.counters["rawgl_ms"] = r * 1e3;
    state.counters["ratio"] = r > 0.0 ? d / r : 0.0;
}

void BM_DriverVsRawGL_2000SmallDraws(benchmark::State& state)
{
    SBothSides both;
    if (!both.Create(state, 256, 256))
        return;
    SDriver& d = *both.Driver;
    SRawGL& g = both.Raw;
    CTaVertexDeclaration declaration(kColoured);
    std::vector<SVertex> vertices;
    std::vector<uint16_t> indices;
    MakeQuads(kSmallDraws, 64, 4.0f, 256, 256, vertices, indices);
    std::vector<double> driverTimes, rawTimes;
    for (auto _ : state)
    {
        const double driver = TaBenchCpuSecondsOf([&] { DriverSmallDraws(d, declaration, vertices); });
        both.UseRaw();
        const double raw = TaBenchCpuSecondsOf([&] {
            for (uint32_t q = 0; q < kSmallDraws; ++q)
            {
                g.Upload(&vertices[4 * q], 4 * sizeof(SVertex));
                glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            }
            g.ReadBack();
        });
        both.UseDriver();
        driverTimes.push_back(driver);
        rawTimes.push_back(raw);
        state.SetIterationTime(driver + raw);
    }
    ReportPair(state, driverTimes, rawTimes);
    state.counters["same_pixels"] = d.SamePixels(g) ? 1 : 0;
}

// The raw GL peer of DrawScreenQuad doing the same work: the caller's 36-byte
// screen vertices (position, texture coordinate, colour) uploaded as they
// are, the shared quad indices, one indexed draw, and a vertex stage that
// moves every vertex by the device's half pixel less 1/256 (a uniform, as the
// device's epilogue does), so that its pixels are Direct3D's for any quads,
// not only for these whole-pixel ones.
struct SRawScreenQuads
{
    GLuint Program = 0; // goes with the raw side's context

    void Create(SRawGL& g)
    {
        const char* vs = "#version 330 core\nlayout(location = 0) in vec4 p;\nlayout(location = 1) in vec4 c;\n"
                         "uniform vec2 offset;\nout vec4 v;\n"
                         "void main() { gl_Position = p; v = c; gl_Position.xy += offset * gl_Position.w; }\n";
        const char* ps = "#version 330 core\nin vec4 v;\nout vec4 o;\nvoid main() { o = v; }\n";
        Program = ta_bench_gl::LinkRawProgram(vs, ps);
        const float shift = 0.5f - 1.0f / 256.0f;
        glUniform2f(glGetUniformLocation(Program, "offset"), 2.0f * shift / float(g.Width),
                    -2.0f * shift / float(g.Height));
        glUseProgram(g.Program);
    }
    void Draw(SRawGL& g, const std::vector<SScreenQuad>& quads, const std::vector<uint16_t>& indices) const
    {
        glUseProgram(Program);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(SScreenQuad)), quads.data(), GL_STREAM_DRAW);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(SScreenQuad::SVertex), nullptr);
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SScreenQuad::SVertex),
                              reinterpret_cast<const void*>(offsetof(SScreenQuad::SVertex, Colour)));
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        g.ReadBack();
        glUseProgram(g.Program);
    }
};

// The quads beside three raw GL peers: the same work (SRawScreenQuads,
// "rawgl_same", the figure to hold the driver to), the positions as given
// from 20-byte vertices ("rawgl": no texture coordinate to carry, no pixel
// centre move), and those 20-byte vertices moved on the CPU as the device's
// vertex stage moves them ("rawgl_moved"). Every side must give the same
// pixels.
void BM_DriverVsRawGL_ScreenQuad16384(benchmark::State& state)
{
    SBothSides both;
    if (!both.Create(state, 128, 128))
        return;
    SDriver& d = *both.Driver;
    SRawGL& g = both.Raw;
    const std::vector<SScreenQuad> quads = ScreenQuads();
    std::vector<SVertex> vertices;
    std::vector<uint16_t> indices;
    MakeQuads(16384, 128, 1.0f, 128, 128, vertices, indices);
    std::vector<SVertex> moved = vertices;
    const float shift = 2.0f * (0.5f - 1.0f / 256.0f) / 128.0f;
    for (SVertex& v : moved)
    {
        v.X += shift;
        v.Y -= shift;
    }
    both.UseRaw();
    SRawScreenQuads same;
    same.Create(g);
    both.UseDriver();
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    std::vector<double> driverTimes, rawTimes, movedTimes, sameTimes;
    bool samePixels = true;
    for (auto _ : state)
    {
        const double ours = TaBenchCpuSecondsOf([&] {
            driver->DrawScreenQuad(quads.data(), int(quads.size()), d.Shader);
            d.ReadBack();
        });
        both.UseRaw();
        const double sameWork = TaBenchCpuSecondsOf([&] { same.Draw(g, quads, indices); });
        samePixels = samePixels && d.SamePixels(g);
        const double raw = TaBenchCpuSecondsOf([&] { RawQuads(g, vertices, indices); });
        samePixels = samePixels && d.SamePixels(g);
        const double rawMoved = TaBenchCpuSecondsOf([&] { RawQuads(g, moved, indices); });
        samePixels = samePixels && d.SamePixels(g);
        both.UseDriver();
        driverTimes.push_back(ours);
        sameTimes.push_back(sameWork);
        rawTimes.push_back(raw);
        movedTimes.push_back(rawMoved);
        state.SetIterationTime(ours + sameWork + raw + rawMoved);
    }
    ReportPair(state, driverTimes, rawTimes);
    const double ours = TaBenchMedian(driverTimes);
    const double m = TaBenchMedian(movedTimes);
    state.counters["rawgl_moved_ms"] = m * 1e3;
    state.counters["ratio_moved"] = m > 0.0 ? ours / m : 0.0;
    const double w = TaBenchMedian(sameTimes);
    state.counters["rawgl_same_ms"] = w * 1e3;
    state.counters["ratio_same"] = w > 0.0 ? ours / w : 0.0;
    state.counters["same_pixels"] = samePixels ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_Driver_2000SmallDrawsFromUserMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_2000SmallDrawsFromUserMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Driver_DrawScreenQuad16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_16384QuadIndexedDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriverVsRawGL_2000SmallDraws)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriverVsRawGL_ScreenQuad16384)->UseManualTime()->Unit(benchmark::kMillisecond);
