// An effect's per-draw work beside the same uniforms and binds as raw GL
// calls, both headless on Mesa (EGL surfaceless, llvmpipe when
// LIBGL_ALWAYS_SOFTWARE=1): 10,000 draws inside one pass, each setting a
// matrix, a colour and a texture (two textures in turn) and committing
// before a small user-memory draw. Each iteration ends in a read-back, so
// the GPU's work is inside the time.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include "TaBenchRawGL.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gpu/TaGpuDevice.h"
#include "platform/gpu/TaGpuEffect.h"
#include "platform/gpu/TaGpuGL.h"

namespace
{

constexpr uint32_t kDraws = 10000;
constexpr uint32_t kSize = 256;

struct SVertex
{
    float X, Y, Z, W, U, V;
};

const char kEffect[] = R"(<effect>
  <parameter name="g_mWorld" type="float4x4"/>
  <parameter name="g_vColour" type="float4"/>
  <parameter name="g_tDiffuse" type="texture"/>
  <sampler name="DiffuseSampler" unit="0" texture="g_tDiffuse" magfilter="POINT" minfilter="POINT" mipfilter="NONE"/>
  <attribute name="inPosition" usage="POSITION" type="float4"/>
  <attribute name="inTexCoord" usage="TEXCOORD" type="float2"/>
  <program name="Textured">
    <vertex><![CDATA[
out vec2 v_TexCoord;
void main() { gl_Position = inPosition * g_mWorld; v_TexCoord = inTexCoord; }
]]></vertex>
    <pixel><![CDATA[
in vec2 v_TexCoord;
void main() { ta_Target0 = texture(DiffuseSampler, v_TexCoord) * g_vColour; }
]]></pixel>
  </program>
  <technique name="Main">
    <pass program="Textured">
      <state name="CULLMODE" value="NONE"/>
      <state name="ZENABLE" value="FALSE"/>
    </pass>
  </technique>
</effect>
)";

// A quad of 4 × 4 pixels at the top left, moved by each draw's matrix.
const SVertex kQuad[4] = {{-1.0f, 1.0f, 0.5f, 1, 0, 0},
                          {-1.0f + 8.0f / kSize, 1.0f, 0.5f, 1, 1, 0},
                          {-1.0f, 1.0f - 8.0f / kSize, 0.5f, 1, 0, 1},
                          {-1.0f + 8.0f / kSize, 1.0f - 8.0f / kSize, 0.5f, 1, 1, 1}};

// Row-major translation of draw `i` (a 64 × 64 grid of 4-pixel cells) and its colour.
void DrawValues(uint32_t i, float matrix[16], float colour[4])
{
    memset(matrix, 0, sizeof(float) * 16);
    matrix[0] = matrix[5] = matrix[10] = matrix[15] = 1.0f;
    matrix[12] = float(i % 64) * 8.0f / kSize;
    matrix[13] = -float((i / 64) % 64) * 8.0f / kSize;
    colour[0] = float(i & 0xFF) / 255.0f;
    colour[1] = float((i >> 8) & 0xFF) / 255.0f;
    colour[2] = 0.5f;
    colour[3] = 1.0f;
}

std::vector<uint32_t> Texels(uint32_t seed)
{
    std::vector<uint32_t> texels(16 * 16);
    for (uint32_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | (i * 2654435761u + seed) >> 8;
    return texels;
}

struct SEffectDevice
{
    CTaGpuGLSystem System;
    ITaGpuDevice* Device = nullptr;
    ITaGpuVertexDeclaration* Layout = nullptr;
    ITaGpuEffect* Effect = nullptr;
    ITaGpuTexture* Textures[2] = {};
    ITaGpuSurface* Target = nullptr;
    ITaGpuSurface* Plain = nullptr;

    bool Create()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        STaGpuPresentParameters parameters;
        parameters.BackBufferWidth = kSize;
        parameters.BackBufferHeight = kSize;
        if (System.CreateDevice(0, STaGpuWindow(), 0, &parameters, &Device) != TA_GPU_OK)
            return false;
        const STaGpuVertexElement layout[] = {{0, 0, TA_GPU_DECLTYPE_FLOAT4, 0, TA_GPU_DECLUSAGE_POSITION, 0},
                                              {0, 16, TA_GPU_DECLTYPE_FLOAT2, 0, TA_GPU_DECLUSAGE_TEXCOORD, 0},
                                              TA_GPU_DECL_END};
        Device->CreateVertexDeclaration(layout, &Layout);
        Device->SetVertexDeclaration(Layout);
        if (TaGpuCreateEffect(Device, kEffect, uint32_t(strlen(kEffect)), "bench.fx", &Effect, nullptr) != TA_GPU_OK)
            return false;
        for (uint32_t t = 0; t < 2; ++t)
        {
            Device->CreateTexture(16, 16, 1, 0, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_MANAGED, &Textures[t]);
            STaGpuLockedRect locked;
            Textures[t]->LockRect(0, &locked, nullptr, 0);
            std::vector<uint32_t> texels = Texels(t);
            memcpy(locked.Bits, texels.data(), texels.size() * 4);
            Textures[t]->UnlockRect(0);
        }
        Device->GetBackBuffer(0, &Target);
        Device->CreateOffscreenPlainSurface(kSize, kSize, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_SYSTEMMEM, &Plain);
        return true;
    }
    ~SEffectDevice()
    {
        if (Effect)
            Effect->Release();
        for (ITaGpuTexture* texture : Textures)
            if (texture)
                texture->Release();
        if (Plain)
            Plain->Release();
        if (Target)
            Target->Release();
        if (Layout)
            Layout->Release();
        if (Device)
            Device->Release();
    }
};

void BM_Effect_10000DrawsSettingMatrixColourTexture(benchmark::State& state)
{
    SEffectDevice d;
    if (!d.Create())
    {
        state.SkipWithError("no device or effect");
        return;
    }
    TaGpuEffectHandle world = d.Effect->GetParameterByName(nullptr, "g_mWorld");
    TaGpuEffectHandle colour = d.Effect->GetParameterByName(nullptr, "g_vColour");
    TaGpuEffectHandle texture = d.Effect->GetParameterByName(nullptr, "g_tDiffuse");
    float matrix[16], rgba[4];
    for (auto _ : state)
    {
        uint32_t passes = 0;
        d.Effect->Begin(&passes, 0);
        d.Effect->BeginPass(0);
        for (uint32_t i = 0; i < kDraws; ++i)
        {
            DrawValues(i, matrix, rgba);
            d.Effect->SetMatrix(world, matrix);
            d.Effect->SetVector(colour, rgba);
            d.Effect->SetTexture(texture, d.Textures[i & 1]);
            d.Effect->CommitChanges();
            d.Device->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, kQuad, sizeof(SVertex));
        }
        d.Effect->EndPass();
        d.Effect->End();
        d.Device->GetRenderTargetData(d.Target, d.Plain);
        STaGpuLockedRect locked;
        d.Plain->LockRect(&locked, nullptr, 0);
        benchmark::DoNotOptimize(static_cast<uint8_t*>(locked.Bits)[0]);
        d.Plain->UnlockRect();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
}

// The same uniforms, binds and draws as raw GL calls on a context of its own.
struct SRawGL
{
    EGLDisplay Display = EGL_NO_DISPLAY;
    EGLContext Context = EGL_NO_CONTEXT;
    GLuint Fbo = 0, Target = 0, Program = 0, Vao = 0, Vbo = 0, Sampler = 0;
    GLuint Textures[2] = {};
    GLint World = -1, Colour = -1;
    std::vector<uint8_t> Pixels;

    bool Create()
    {
        if (!ta_bench_gl::MakeRawContext(Display, Context))
            return false;
        ta_bench_gl::MakeRawTarget(kSize, kSize, Fbo, Target);
        const char* vs = "#version 330 core\nlayout(location = 0) in vec4 p;\nlayout(location = 1) in vec2 t;\n"
                         "uniform mat4 g_mWorld;\nout vec2 v;\n"
                         "void main() { gl_Position = p * g_mWorld; v = t; }\n";
        const char* ps = "#version 330 core\nin vec2 v;\nuniform vec4 g_vColour;\nuniform sampler2D s;\n"
                         "out vec4 o;\nvoid main() { o = texture(s, v) * g_vColour; }\n";
        Program = ta_bench_gl::LinkRawProgram(vs, ps);
        World = glGetUniformLocation(Program, "g_mWorld");
        Colour = glGetUniformLocation(Program, "g_vColour");
        glGenTextures(2, Textures);
        for (uint32_t t = 0; t < 2; ++t)
        {
            glBindTexture(GL_TEXTURE_2D, Textures[t]);
            std::vector<uint32_t> texels = Texels(t);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        }
        glGenSamplers(1, &Sampler);
        glSamplerParameteri(Sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(Sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindSampler(0, Sampler);
        glGenVertexArrays(1, &Vao);
        glBindVertexArray(Vao);
        glGenBuffers(1, &Vbo);
        glBindBuffer(GL_ARRAY_BUFFER, Vbo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        Pixels.resize(size_t(kSize) * kSize * 4);
        return true;
    }
    ~SRawGL()
    {
        if (Context != EGL_NO_CONTEXT)
        {
            glDeleteBuffers(1, &Vbo);
            glDeleteVertexArrays(1, &Vao);
            glDeleteSamplers(1, &Sampler);
            glDeleteTextures(2, Textures);
            glDeleteProgram(Program);
            glDeleteFramebuffers(1, &Fbo);
            glDeleteTextures(1, &Target);
            ta_bench_gl::ReleaseRawContext(Display, Context);
        }
    }
};

void BM_RawGL_10000DrawsSettingMatrixColourTexture(benchmark::State& state)
{
    SRawGL g;
    if (!g.Create())
    {
        state.SkipWithError("no context");
        return;
    }
    float matrix[16], rgba[4];
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < kDraws; ++i)
        {
            DrawValues(i, matrix, rgba);
            glUniformMatrix4fv(g.World, 1, GL_TRUE, matrix);
            glUniform4fv(g.Colour, 1, rgba);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, g.Textures[i & 1]);
            glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STREAM_DRAW);
            glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(SVertex), nullptr);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SVertex), reinterpret_cast<const void*>(16));
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glReadPixels(0, 0, kSize, kSize, GL_BGRA, GL_UNSIGNED_BYTE, g.Pixels.data());
        benchmark::DoNotOptimize(g.Pixels[0]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
}

}  // namespace

BENCHMARK(BM_Effect_10000DrawsSettingMatrixColourTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_10000DrawsSettingMatrixColourTexture)->Unit(benchmark::kMillisecond);
