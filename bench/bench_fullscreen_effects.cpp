// The full-screen blur at 1280 × 720 on the headless OpenGL back-end beside
// the same work done with raw GL calls: the target copied into the scene
// texture, a nine-tap pass across into a second texture and a nine-tap pass
// down back into the target. Each iteration ends in a read-back of the
// target, so the GPU's work is inside the time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "TaBenchDriver.h"
#include "TaBenchRawGL.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaFullScreenEffectBlur.h"
#include "render/TaRenderBackEnd.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaVideoDriver.h"

namespace
{

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The display driver started headless at 1280 × 720 with the sample's blur
// effect in a shader folder of its own, a scene texture and a read-back
// surface.
struct SEngine
{
    std::filesystem::path Folder;
    CTaRenderTexture* Scene = nullptr;
    ITaGpuSurface* Plain = nullptr;

    bool Create()
    {
        if (!ta_bench_driver::Start(kWidth, kHeight))
            return false;
        CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
        Folder = std::filesystem::temp_directory_path() / ("bench_effects_" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        std::ofstream(Folder / "blur.fxb", std::ios::binary)
            << ReadText(std::filesystem::path(TA_EXAMPLES_DIR) / "SampleGame/Generic/Resources/Shaders/blur.glfx");
        CTaShaderManager::GetInstance()->Initialize(Folder.string().c_str(), "", false);
        Scene = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
        Scene->CreateTexture(CTaRenderTexture::e_target_color0, kWidth, kHeight, e_surface_pixel_format_argb8);
        CTaFullScreenEffect::SetSceneTexture(Scene);
        driver->GetDevice()->CreateOffscreenPlainSurface(kWidth, kHeight, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_SYSTEMMEM,
                                                        &Plain);
        driver->GetMainRenderTarget().Begin();
        driver->SetClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        driver->ClearColor();
        return Plain != nullptr;
    }
    void ReadBack()
    {
        CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
        driver->GetRenderTargetData(driver->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0),
                                    Plain);
    }
    ~SEngine()
    {
        if (Plain)
            Plain->Release();
        CTaFullScreenEffect::SetSceneTexture(nullptr);
        if (Scene)
            CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(Scene);
        ta_bench_driver::Stop();
        if (!Folder.empty())
            std::filesystem::remove_all(Folder);
    }
};

void BM_Engine_Blur1280x720(benchmark::State& state)
{
    SEngine engine;
    if (!engine.Create())
    {
        state.SkipWithError("no device");
        return;
    }
    CTaFullScreenEffectBlur blur;
    blur.Initialize(int(kWidth), int(kHeight));
    blur.SetPower(2.5f);
    const CTaMatrix44 identity(1);
    for (auto _ : state)
    {
        blur.Render(identity, identity, nullptr);
        engine.ReadBack();
    }
    blur.Release();
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

// The raw GL peer: the same nine taps, weights and clamped point sampling.
const char* const kRawVertex = "#version 330 core\n"
                               "layout(location = 0) in vec4 p;\n"
                               "out vec2 uv;\n"
                               "void main() { gl_Position = p; uv = p.xy * vec2(0.5, 0.5) + 0.5; }\n";
const char* const kRawPixel = "#version 330 core\n"
                              "uniform sampler2D source;\n"
                              "uniform vec2 step;\n"
                              "uniform float weights[9];\n"
                              "uniform float scale;\n"
                              "in vec2 uv;\n"
                              "out vec4 o;\n"
                              "void main() {\n"
                              "    vec4 sum = vec4(0.0);\n"
                              "    for (int k = 0; k < 9; ++k) sum += weights[k] * texture(source, uv + float(k - 4) * step);\n"
                              "    o = sum * scale;\n"
                              "}\n";

void BM_RawGL_Blur1280x720(benchmark::State& state)
{
    ta_bench_gl::SRawGL g;
    if (!g.Create(kWidth, kHeight))
    {
        state.SkipWithError("no context");
        return;
    }
    // The target is g's texture and framebuffer; the scene copy and the
    // first pass's result are two more textures, the latter with its own
    // framebuffer.
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    for (GLuint texture : textures)
    {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(kWidth), GLsizei(kHeight), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    GLuint blurFbo = 0;
    glGenFramebuffers(1, &blurFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, blurFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
    glBindFramebuffer(GL_FRAMEBUFFER, g.Fbo);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    const GLuint program = ta_bench_gl::LinkRawProgram(kRawVertex, kRawPixel);
    float weights[9];
    float total = 0;
    CTaFullScreenEffectBlur::GetSampleWeights(2.5f, weights, total);
    glUniform1fv(glGetUniformLocation(program, "weights"), 9, weights);
    glUniform1f(glGetUniformLocation(program, "scale"), 1.0f / total);
    glUniform1i(glGetUniformLocation(program, "source"), 0);
    const GLint step = glGetUniformLocation(program, "step");
    const float quad[16] = {-1, 1, 0, 1, -1, -1, 0, 1, 1, 1, 0, 1, 1, -1, 0, 1};
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    glDisableVertexAttribArray(1);
    glActiveTexture(GL_TEXTURE0);
    for (auto _ : state)
    {
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, GLsizei(kWidth), GLsizei(kHeight));
        glBindFramebuffer(GL_FRAMEBUFFER, blurFbo);
        glUniform2f(step, 1.0f / float(kWidth), 0.0f);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindFramebuffer(GL_FRAMEBUFFER, g.Fbo);
        glBindTexture(GL_TEXTURE_2D, textures[1]);
        glUniform2f(step, 0.0f, 1.0f / float(kHeight));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        g.ReadBack();
    }
    glDeleteFramebuffers(1, &blurFbo);
    glDeleteTextures(2, textures);
    glDeleteProgram(program);
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

}  // namespace

BENCHMARK(BM_Engine_Blur1280x720)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_Blur1280x720)->Unit(benchmark::kMillisecond);
