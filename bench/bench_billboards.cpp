// Billboards: Render of 2,000 visible texture billboards (the frustum test
// of each, the sort farthest first, and per billboard its depth and blend
// states, the effect's parameters and one four-vertex strip from the
// stack), and the same call with nothing to draw; beside their peers in the
// same run: std::sort of the same 2,000 squared distances alone, and the
// same work as raw GL calls on a context of their own (distances sorted
// with std::sort, then per quad its four world-space corners computed, the
// matrix and fade set, the vertices uploaded and one strip drawn, alpha
// blending). Both draws headless on Mesa (EGL surfaceless, llvmpipe when
// LIBGL_ALWAYS_SOFTWARE=1); each iteration ends in a read-back, so the
// GPU's work is inside the time.
#include <benchmark/benchmark.h>

#include "TaBenchDriver.h"
#include "TaBenchRawGL.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "core/TaId.h"
#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaBillboard.h"
#include "objects/TaBillboardManager.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "render/TaShader.h"
#include "render/TaTexture.h"
#include "scene/TaLayerManager.h"

namespace
{

namespace fs = std::filesystem;

constexpr int kBillboards = 2000;
constexpr uint32_t kSize = 256;
constexpr float kQuad = 4.0f;

// Billboard i: a 64-column grid of 4-unit cells from the top left, one unit
// per pixel with the origin at the centre, at depths 1 to 97.
CTaVector3 Position(int i)
{
    return CTaVector3(float(i % 64) * kQuad - kSize / 2.0f + kQuad / 2, kSize / 2.0f - float(i / 64) * kQuad - kQuad / 2,
                      1.0f + float((i * 37) % 97));
}

// x and y one unit per pixel, z in [0, 100].
CTaMatrix44 Projection()
{
    return CTaMatrix44(2.0f / kSize, 0, 0, 0, 0, 2.0f / kSize, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 1);
}

std::vector<uint32_t> TexturePixels()
{
    std::vector<uint32_t> pixels(16);
    for (uint32_t i = 0; i < 16; ++i)
        pixels[i] = 0x80000000u | (i * 0x0F0F0Fu);
    return pixels;
}

float SquaredDistance(const CTaVector3& p) { return p.x * p.x + p.y * p.y + p.z * p.z; }

struct SEngine
{
    fs::path Folder;
    CTaTexture* Texture = nullptr;
    CTaRenderTexture* Target = nullptr;
    std::unique_ptr<CTaCamera> Camera;

    bool Create()
    {
        if (!ta_bench_driver::Start(kSize, kSize))
            return false;
        Folder = fs::temp_directory_path() / ("bench_billboards_" + std::to_string(getpid()));
        fs::create_directories(Folder);
        std::ifstream source(fs::path(TA_EXAMPLES_DIR) / "SampleGame/Generic/Resources/Shaders/billboard.glfx");
        std::stringstream text;
        text << source.rdbuf();
        std::ofstream(Folder / "billboard.fxb") << text.str();
        CTaShaderManager::GetInstance()->Initialize(Folder.string().c_str(), "", false);
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(TAID::GetSingleton()->global);
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaLayerManager::GetInstance()->Initialize();
        CTaBillboardManager* billboards = CTaBillboardManager::GetInstance();
        billboards->Initialize();
        if (!billboards->GetShader() || !billboards->GetShader()->GetEffect())
            return false;
        Texture = new CTaTexture(CTaIdentifier("bench_billboard.tga"));
        const std::vector<uint32_t> pixels = TexturePixels();
        if (!Texture->LoadFromMemory(4, 4, pixels.data()))
            return false;
        CTaTextureManager::GetInstance()->AddObject(Texture, TTaString<char>("bench_billboard.tga"));
        CTaLayer* layer = CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
        for (int i = 0; i < kBillboards; ++i)
            billboards->CreateBillboardAutoName(TAID::GetSingleton()->global, layer, Position(i),
                                                CTaBillboard::EBillboardType(0), Texture, nullptr, nullptr,
                                                CTaVector2(kQuad, kQuad), EBlendFunction(2),
                                                CTaBillboard::EBillboardFacing(0), true,
                                                CTaRGBA<float>(1, 1, 1, 0.5f + float(i % 5) / 10.0f));
        Camera = std::make_unique<CTaCamera>(TAID::GetSingleton()->global, CTaIdentifier("eye"), false);
        Camera->SetViewMatrix(CTaMatrix44(1));
        Camera->SetProjectionMatrix(Projection());
        Camera->Update();
        CTaCameraManager::GetInstance()->SetCurrentCamera(Camera.get());
        billboards->Update();
        Target = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
        Target->CreateTexture(CTaRenderTexture::e_target_color0, kSize, kSize, e_surface_pixel_format_argb8);
        CTaDisplayDriver::GetInstance()->SetDepthStencilTarget(nullptr);
        return true;
    }

    ~SEngine()
    {
        CTaCameraManager::GetInstance()->SetCurrentCamera(nullptr);
        Camera.reset();
        if (Target)
            CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(Target);
        CTaLayerManager::GetInstance()->Clear(TAID::GetSingleton()->global);
        CTaBillboardManager::GetInstance()->Release();
        CTaLayerManager::GetInstance()->Release();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaPooledObjectManagerManager::GetInstance()->Release();
        CTaTextureManager::DeleteInstance();
        ta_bench_driver::Stop();
        if (!Folder.empty())
            fs::remove_all(Folder);
    }
};

void BM_BillboardManager_Render2000(benchmark::State& state)
{
    SEngine e;
    if (!e.Create())
    {
        state.SkipWithError("no device or billboard shader");
        return;
    }
    ta_bench_driver::SReadBack readBack(kSize, kSize);
    CTaBillboardManager* billboards = CTaBillboardManager::GetInstance();
    for (auto _ : state)
    {
        e.Target->Begin();
        billboards->Render();
        benchmark::DoNotOptimize(readBack.Read(e.Target->GetD3DSurface(CTaRenderTexture::e_target_color0)));
    }
    if (billboards->GetLastRendered().GetCount() != kBillboards)
        state.SkipWithError("not every billboard was visible");
    state.SetItemsProcessed(int64_t(state.iterations()) * kBillboards);
}

// The manager's own part: the same Render with every texture taken away, so
// that each billboard is culled, sorted and given its depth states but not
// drawn.
void BM_BillboardManager_CullAndSortOnly2000(benchmark::State& state)
{
    SEngine e;
    if (!e.Create())
    {
        state.SkipWithError("no device or billboard shader");
        return;
    }
    CTaBillboardManager* billboards = CTaBillboardManager::GetInstance();
    for (int32_t i = 0; i < billboards->GetObjectCount(0); ++i)
        static_cast<CTaBillboard*>(billboards->GetObjectA(0, i))->SetTexture(nullptr);
    e.Target->Begin();
    for (auto _ : state)
    {
        billboards->Render();
        benchmark::DoNotOptimize(billboards->GetLastRendered().GetData());
    }
    if (billboards->GetLastRendered().GetCount() != kBillboards)
        state.SkipWithError("not every billboard was visible");
    state.SetItemsProcessed(int64_t(state.iterations()) * kBillboards);
}

// The sort alone: the same squared distances, farthest first.
void BM_StdSort_Distances2000(benchmark::State& state)
{
    std::vector<float> distances(kBillboards);
    for (int i = 0; i < kBillboards; ++i)
        distances[size_t(i)] = SquaredDistance(Position(i));
    std::vector<float> work;
    for (auto _ : state)
    {
        work = distances;
        std::sort(work.begin(), work.end(), std::greater<float>());
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBillboards);
}

// The peer: the distances sorted with std::sort, then per quad (farthest
// first) its corners around the position, the matrix and the fade set, the
// four vertices uploaded and one strip drawn with the texture sampled and
// alpha blending on.
void BM_RawGL_SortAndSameQuads2000(benchmark::State& state)
{
    const char* vs = "#version 330 core\nlayout(location = 0) in vec3 inPosition;\n"
                     "layout(location = 1) in vec2 inTexCoord;\nuniform mat4 WorldViewProj;\n"
                     "out vec2 v;\nvoid main() { gl_Position = vec4(inPosition, 1.0) * WorldViewProj;"
                     " v = inTexCoord; }\n";
    const char* ps = "#version 330 core\nuniform sampler2D DiffuseMap;\nuniform float FadeValue;\n"
                     "in vec2 v;\nout vec4 o;\nvoid main() { vec4 t = texture(DiffuseMap, v);"
                     " o = vec4(t.rgb, t.a * FadeValue); }\n";
    ta_bench_gl::SRawTexturedQuads gl;
    if (!gl.Create(kSize, kSize, vs, ps, "DiffuseMap", TexturePixels()))
    {
        state.SkipWithError("no context");
        return;
    }
    const GLint matrix = glGetUniformLocation(gl.Program, "WorldViewProj");
    const GLint fade = glGetUniformLocation(gl.Program, "FadeValue");
    const CTaMatrix44 viewProjection = Projection();
    std::vector<CTaVector3> positions(kBillboards);
    for (int i = 0; i < kBillboards; ++i)
        positions[size_t(i)] = Position(i);
    std::vector<int> order(kBillboards);
    std::vector<uint8_t> read(size_t(kSize) * kSize * 4);
    for (auto _ : state)
    {
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return SquaredDistance(positions[size_t(a)]) > SquaredDistance(positions[size_t(b)]);
        });
        for (int i : order)
        {
            const CTaVector3& p = positions[size_t(i)];
            const float h = kQuad * 0.5f;
            const float quad[20] = {p.x - h, p.y + h, p.z, 0, 0, p.x - h, p.y - h, p.z, 0, 1,
                                    p.x + h, p.y + h, p.z, 1, 0, p.x + h, p.y - h, p.z, 1, 1};
            glUniformMatrix4fv(matrix, 1, GL_TRUE, viewProjection.m);
            glUniform1f(fade, 0.5f + float(i % 5) / 10.0f);
            glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STREAM_DRAW);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glReadPixels(0, 0, kSize, kSize, GL_BGRA, GL_UNSIGNED_BYTE, read.data());
        benchmark::DoNotOptimize(read[0]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBillboards);
}

}  // namespace

BENCHMARK(BM_BillboardManager_Render2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BillboardManager_CullAndSortOnly2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdSort_Distances2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawGL_SortAndSameQuads2000)->Unit(benchmark::kMillisecond);
