// 2D entities: 2,000 sprites of 4 × 4 pixels drawn by the 2D renderer (sorted
// by depth, each entity's blend state, model matrix and one sprite draw of
// the sprite shader), beside the same quads as raw GL calls on a context of
// their own (the same textured, tinted program, the matrix and the colour set
// per quad, four vertices uploaded and one strip drawn per quad, alpha
// blending). Both headless on Mesa (EGL surfaceless, llvmpipe when
// LIBGL_ALWAYS_SOFTWARE=1); each iteration ends in a read-back, so the GPU's
// work is inside the time.
#include <benchmark/benchmark.h>

#include "TaBenchDriver.h"
#include "TaBenchRawGL.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/TaId.h"
#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaCamera.h"
#include "objects/TaEntity2.h"
#include "objects/TaSprite.h"
#include "objects/TaSpriteManager.h"
#include "render/TaRenderer2D.h"
#include "render/TaTexture.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"

namespace
{

namespace fs = std::filesystem;

constexpr int kEntities = 2000;
constexpr uint32_t kSize = 256;
constexpr float kQuad = 4.0f;

// Entity i: a 64-column grid of 4-pixel cells from the top left, in pixels
// with the origin at the centre.
CTaVector3 Position(int i)
{
    return CTaVector3(float(i % 64) * kQuad - kSize / 2.0f, kSize / 2.0f - float(i / 64 + 1) * kQuad,
                      float(i % 7) * 0.01f);
}

CTaMatrix44 OrthoPixels()
{
    return CTaMatrix44(2.0f / kSize, 0, 0, 0, 0, 2.0f / kSize, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

std::vector<uint32_t> TexturePixels()
{
    std::vector<uint32_t> pixels(16);
    for (uint32_t i = 0; i < 16; ++i)
        pixels[i] = 0x80000000u | (i * 0x0F0F0Fu);
    return pixels;
}

struct SEngine
{
    fs::path Folder;
    std::unique_ptr<CTaTexture> Texture;
    CTaSprite Sprite;
    std::vector<std::unique_ptr<CTaEntity2>> Entities;
    CTaRenderTexture* Target = nullptr;
    std::unique_ptr<CTaCamera> Camera;

    bool Create()
    {
        if (!ta_bench_driver::Start(kSize, kSize))
            return false;
        Folder = fs::temp_directory_path() / ("bench_sprites_" + std::to_string(getpid()));
        fs::create_directories(Folder);
        std::ifstream source(fs::path(TA_EXAMPLES_DIR) / "SampleGame/Generic/Resources/Shaders/singletexture.glfx");
        std::stringstream text;
        text << source.rdbuf();
        std::ofstream(Folder / "singletexture.fxb") << text.str();
        CTaShaderManager::GetInstance()->Initialize(Folder.string().c_str(), "", false);
        CTaSpriteManager::GetInstance()->Initialize("");
        if (!CTaSpriteManager::GetInstance()->GetSpriteShader())
            return false;
        Texture = std::make_unique<CTaTexture>(CTaIdentifier("bench_sprite.tga"));
        const std::vector<uint32_t> pixels = TexturePixels();
        if (!Texture->LoadFromMemory(4, 4, pixels.data()))
            return false;
        Sprite.Initialize(CTaIdentifier("bench"), CTaIdentifier("bench_sprite.tga"), kQuad, kQuad, 0, 0, 1, 1);
        Sprite.SetTexture(Texture.get());

        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(TAID::GetSingleton()->global);
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaLayerManager::GetInstance()->Initialize();
        CTaLayer* layer = CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
        for (int i = 0; i < kEntities; ++i)
        {
            Entities.push_back(std::make_unique<CTaEntity2>(
                TAID::GetSingleton()->global, CTaIdentifier("bench"), true, CTaEntity2::EPivot(6), Position(i),
                CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1), &Sprite, EBlendFunction(2),
                CTaRGBA<float>(1.0f, float(i % 5) / 4.0f, 0.5f, 1.0f)));
            Entities.back()->SetLayer(layer);
        }
        Camera = std::make_unique<CTaCamera>(TAID::GetSingleton()->global, CTaIdentifier("eye"), false);
        Camera->SetViewMatrix(CTaMatrix44(1));
        Camera->SetProjectionMatrix(OrthoPixels());
        Camera->Update();
        Target = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
        Target->CreateTexture(CTaRenderTexture::e_target_color0, kSize, kSize, e_surface_pixel_format_argb8);
        CTaDisplayDriver::GetInstance()->SetDepthStencilTarget(nullptr);
        return true;
    }

    ~SEngine()
    {
        for (std::unique_ptr<CTaEntity2>& entity : Entities)
            entity->SetLayer(nullptr);
        Entities.clear();
        Camera.reset();
        if (Target)
            CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(Target);
        CTaLayerManager::GetInstance()->Release();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaSpriteManager::DeleteInstance();
        Texture.reset();
        ta_bench_driver::Stop();
        if (!Folder.empty())
            fs::remove_all(Folder);
    }
};

void BM_Renderer2D_Entities2000(benchmark::State& state)
{
    SEngine e;
    if (!e.Create())
    {
        state.SkipWithError("no device or sprite shader");
        return;
    }
    ta_bench_driver::SReadBack readBack(kSize, kSize);
    CTaRenderer2D renderer;
    renderer.SetCamera(e.Camera.get());
    renderer.Initialize(e.Target);
    for (auto _ : state)
    {
        e.Target->Begin();
        renderer.Render2d(e.Camera->GetViewProjectionMatrix());
        benchmark::DoNotOptimize(readBack.Read(e.Target->GetD3DSurface(CTaRenderTexture::e_target_color0)));
    }
    renderer.Release();
    state.SetItemsProcessed(int64_t(state.iterations()) * kEntities);
}

// The peer: one program that samples the texture and tints it, alpha
// blending on, and per quad the world-view-projection matrix and the colour
// set, the four vertices uploaded and one strip drawn.
void BM_RawGL_SameQuads2000(benchmark::State& state)
{
    const char* vs = "#version 330 core\nlayout(location = 0) in vec2 inPosition;\n"
                     "layout(location = 1) in vec2 inTexCoord;\nuniform mat4 WorldViewProjection;\n"
                     "out vec2 v;\nvoid main() { gl_Position = vec4(inPosition, 0.0, 1.0) * WorldViewProjection;"
                     " v = inTexCoord; }\n";
    const char* ps = "#version 330 core\nuniform sampler2D TextureMap;\nuniform vec4 DiffuseColor;\n"
                     "in vec2 v;\nout vec4 o;\nvoid main() { o = texture(TextureMap, v) * DiffuseColor; }\n";
    ta_bench_gl::SRawTexturedQuads gl;
    if (!gl.Create(kSize, kSize, vs, ps, "TextureMap", TexturePixels()))
    {
        state.SkipWithError("no context");
        return;
    }
    const GLint matrix = glGetUniformLocation(gl.Program, "WorldViewProjection");
    const GLint colour = glGetUniformLocation(gl.Program, "DiffuseColor");
    const float quad[16] = {0, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 1, 1};
    const CTaMatrix44 viewProjection = OrthoPixels();
    std::vector<uint8_t> read(size_t(kSize) * kSize * 4);
    for (auto _ : state)
    {
        for (int i = 0; i < kEntities; ++i)
        {
            const CTaVector3 position = Position(i);
            const CTaMatrix44 wvp = CTaMatrix44::makeScale(CTaVector3(kQuad, kQuad, 1))
                                        .MultiplyCorrect(CTaMatrix44::makeTranslation(position))
                                        .MultiplyCorrect(viewProjection);
            const float tint[4] = {1.0f, float(i % 5) / 4.0f, 0.5f, 1.0f};
            glUniformMatrix4fv(matrix, 1, GL_TRUE, wvp.m);
            glUniform4fv(colour, 1, tint);
            glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STREAM_DRAW);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glReadPixels(0, 0, kSize, kSize, GL_BGRA, GL_UNSIGNED_BYTE, read.data());
        benchmark::DoNotOptimize(read[0]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEntities);
}

}  // namespace

BENCHMARK(BM_Renderer2D_Entities2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_SameQuads2000)->Unit(benchmark::kMillisecond);
