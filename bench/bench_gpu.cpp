// The GPU device's OpenGL back-end beside the same work done with raw GL
// calls, both headless on Mesa (EGL surfaceless, llvmpipe when
// LIBGL_ALWAYS_SOFTWARE=1): 10,000 small user-memory draws, one 16,384-quad
// user-memory draw, and a clear with read-back at 1280 × 720. Each iteration
// ends in a read-back, so the GPU's work is inside the time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "TaBenchRawGL.h"
#include "platform/gpu/TaGpuDevice.h"
#include "platform/gpu/TaGpuGL.h"

namespace
{

using ta_bench_gl::MakeQuads;
using ta_bench_gl::SRawGL;
using ta_bench_gl::SVertex;

const char* kVertexBody = "in vec4 ta_Position0;\nin vec4 ta_Color0;\nout vec4 v_Colour;\n"
                          "void main() { gl_Position = ta_Position0; v_Colour = ta_Color0; }\n";
const char* kPixelBody = "in vec4 v_Colour;\nvoid main() { ta_Target0 = v_Colour; }\n";

// The device with its program and a render target of the given size.
struct SDevice
{
    CTaGpuGLSystem System;
    ITaGpuDevice* Device = nullptr;
    ITaGpuVertexDeclaration* Layout = nullptr;
    ITaGpuProgram* Program = nullptr;
    ITaGpuSurface* Target = nullptr;
    ITaGpuSurface* Plain = nullptr;

    bool Create(uint32_t width, uint32_t height)
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        STaGpuPresentParameters parameters;
        parameters.BackBufferWidth = width;
        parameters.BackBufferHeight = height;
        if (System.CreateDevice(0, STaGpuWindow(), 0, &parameters, &Device) != TA_GPU_OK)
            return false;
        const STaGpuVertexElement layout[] = {{0, 0, TA_GPU_DECLTYPE_FLOAT4, 0, TA_GPU_DECLUSAGE_POSITION, 0},
                                              {0, 16, TA_GPU_DECLTYPE_D3DCOLOR, 0, TA_GPU_DECLUSAGE_COLOR, 0},
                                              TA_GPU_DECL_END};
        Device->CreateVertexDeclaration(layout, &Layout);
        Device->CreateProgram(kVertexBody, kPixelBody, &Program, nullptr);
        Device->GetBackBuffer(0, &Target);
        Device->CreateOffscreenPlainSurface(width, height, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_SYSTEMMEM, &Plain);
        Device->SetVertexDeclaration(Layout);
        Device->SetProgram(Program);
        Device->SetRenderState(TA_GPU_RS_ZENABLE, 0);
        Device->SetDepthStencilSurface(nullptr);
        Device->SetRenderState(TA_GPU_RS_CULLMODE, TA_GPU_CULL_NONE);
        return Program != nullptr;
    }
    void ReadBack()
    {
        Device->GetRenderTargetData(Target, Plain);
    }
    ~SDevice()
    {
        for (ITaGpuObject* o : std::initializer_list<ITaGpuObject*>{Plain, Target, Program, Layout, Device})
            if (o)
                o->Release();
    }
};

constexpr uint32_t kSmallDraws = 10000;

void BM_Device_10000SmallDrawsFromUserMemory(benchmark::State& state)
{
    SDevice d;
    if (!d.Create(256, 256))
    {
        state.SkipWithError("no device");
        return;
    }
    std::vector<SVertex> vertices;
    std::vector<uint16_t> indices;
    MakeQuads(kSmallDraws, 64, 4.0f, 256, 256, vertices, indices);
    for (auto _ : state)
    {
        for (uint32_t q = 0; q < kSmallDraws; ++q)
            d.Device->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, &vertices[4 * q], sizeof(SVertex));
        d.ReadBack();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSmallDraws);
}

void BM_RawGL_10000SmallDrawsFromUserMemory(benchmark::State& state)
{
    ta_bench_gl::RunRawSmallDraws(state, kSmallDraws);
}

void BM_Device_16384QuadIndexedDraw(benchmark::State& state)
{
    SDevice d;
    if (!d.Create(128, 128))
    {
        state.SkipWithError("no device");
        return;
    }
    std::vector<SVertex> vertices;
    std::vector<uint16_t> indices;
    MakeQuads(16384, 128, 1.0f, 128, 128, vertices, indices);
    for (auto _ : state)
    {
        d.Device->DrawIndexedPrimitiveUP(TA_GPU_PT_TRIANGLELIST, 0, 65536, 32768, indices.data(), TA_GPU_FMT_INDEX16,
                                         vertices.data(), sizeof(SVertex));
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

void BM_Device_Clear1280x720AndReadBack(benchmark::State& state)
{
    SDevice d;
    if (!d.Create(1280, 720))
    {
        state.SkipWithError("no device");
        return;
    }
    uint32_t colour = 0;
    for (auto _ : state)
    {
        d.Device->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, 0xFF000000 | ++colour, 1.0f, 0);
        d.ReadBack();
        STaGpuLockedRect locked;
        d.Plain->LockRect(&locked, nullptr, TA_GPU_LOCK_READONLY);
        benchmark::DoNotOptimize(*static_cast<uint32_t*>(locked.Bits));
        d.Plain->UnlockRect();
    }
}

void BM_RawGL_Clear1280x720AndReadBack(benchmark::State& state)
{
    SRawGL g;
    if (!g.Create(1280, 720))
    {
        state.SkipWithError("no context");
        return;
    }
    uint32_t colour = 0;
    for (auto _ : state)
    {
        ++colour;
        glClearColor(float(colour & 0xFF) / 255.0f, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        g.ReadBack();
        benchmark::DoNotOptimize(g.Pixels[0]);
    }
}

}  // namespace

BENCHMARK(BM_Device_10000SmallDrawsFromUserMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_10000SmallDrawsFromUserMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Device_16384QuadIndexedDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_16384QuadIndexedDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Device_Clear1280x720AndReadBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_Clear1280x720AndReadBack)->Unit(benchmark::kMillisecond);
