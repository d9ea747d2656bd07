// The application's default render graph at 1280 × 720 on the headless
// OpenGL back-end (llvmpipe): one frame (the 3D node with shadows, the light
// pre-pass renderer with occlusion and FXAA passing the picture through, then
// the 2D, GUI and debug nodes) over an empty scene through a perspective
// camera; for the shares, the 3D node alone, the graph without its 3D node,
// and the frame without shadows and without occlusion. Beside it, in the same
// run, as many raw GL full-screen passes at 1280 × 720 as the frame draws
// passes, counted from one frame on the recording device (a pass: a named
// step that draws, whatever its number of draws). Each iteration ends in a
// read-back of the main target.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "TaBenchDriver.h"
#include "TaBenchRawGL.h"
#include "TaBenchApplication.h"
#include "objects/TaCamera.h"
#include "platform/gpu/TaGpuRecording.h"
#include "render/TaRenderGraph.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"

namespace
{

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;

class CBenchApplication : public ta_bench_app::CBenchApplication
{
public:
    explicit CBenchApplication(const CTaDisplayOptions& options)
        : ta_bench_app::CBenchApplication("bench render graph", "Data", options)
    {
    }
    using CTaApplication::InitializeRenderGraph;
    using CTaApplication::ReleaseRenderGraph;
};

// The driver on `backEnd` with the sample's light pre-pass effects, the layer
// manager and the application's default graph viewed by a perspective camera.
struct SEngine
{
    std::filesystem::path Folder;
    CTaCamera Camera{CTaIdentifier("global"), CTaIdentifier("bench_eye"), false};
    CBenchApplication* Application = nullptr;

    bool Create(ETaRenderBackEnd backEnd)
    {
        CTaDisplayOptions options;
        options.m_iWidth = int32_t(kWidth);
        options.m_iHeight = int32_t(kHeight);
        CTaGlobalSettings::GetInstance()->SetDisplayOptions(options);
        if (!ta_bench_driver::Start(kWidth, kHeight, backEnd))
            return false;
        Folder = std::filesystem::temp_directory_path() / ("bench_render_graph_" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        for (const char* name : {"lightprepass", "ambientocclusion", "fxaa"})
            std::ofstream(Folder / (std::string(name) + ".fxb"), std::ios::binary)
                << ta_bench_driver::ReadText(std::filesystem::path(TA_EXAMPLES_DIR) / "SampleGame/Generic/Resources/Shaders" /
                            (std::string(name) + ".glfx"));
        CTaShaderManager::GetInstance()->Initialize(Folder.string().c_str(), "", false);
        CTaLayerManager::GetInstance()->Initialize();
        Application = new CBenchApplication(options);
        Application->InitializeRenderGraph();
        Camera.SetType(CTaCamera::EType(CTaCamera::EType::e_type_3d_perspective));
        Camera.SetViewport(float(kWidth), float(kHeight));
        Camera.Update();
        Application->SetCamera3D(&Camera);
        return true;
    }
    // The default graph built again under changed display options.
    template <class TChange>
    void Rebuild(TChange change)
    {
        Application->ReleaseRenderGraph();
        CTaDisplayOptions options = CTaGlobalSettings::GetInstance()->GetDisplayOptions();
        change(options);
        CTaGlobalSettings::GetInstance()->SetDisplayOptions(options);
        Application->InitializeRenderGraph();
        Application->SetCamera3D(&Camera);
    }
    uint8_t Frame(ta_bench_driver::SReadBack& readBack)
    {
        Application->Tick();
        CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
        return readBack.Read(driver->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0));
    }
    ~SEngine()
    {
        if (Application)
        {
            Application->ReleaseRenderGraph();
            delete Application;
        }
        CTaLayerManager::GetInstance()->Release();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        ta_bench_driver::Stop();
        if (!Folder.empty())
            std::filesystem::remove_all(Folder);
    }
};

// One frame of the default graph on the recording device: its draws, and
// its passes (the innermost named events holding at least one draw: the
// light pass's tiles are one pass).
struct SRecordedFrame
{
    int Draws = 0;
    int Passes = 0;
};

const SRecordedFrame& Recorded()
{
    static SRecordedFrame recorded;
    static bool done = false;
    if (done)
        return recorded;
    done = true;
    SEngine engine;
    if (!engine.Create(TA_RENDER_BACKEND_RECORDING))
        return recorded;
    engine.Application->Tick();  // the first frame makes what it needs
    ITaGpuDevice* device = CTaDisplayDriver::GetInstance()->GetDevice();
    TaGpuClearRecordedLog(device);
    engine.Application->Tick();
    std::stringstream log(TaGpuRecordedLog(device));
    bool drawnInEvent = false;
    for (std::string line; std::getline(log, line);)
    {
        if (line.compare(0, 10, "BeginEvent") == 0 || line == "EndEvent")
            drawnInEvent = false;
        else if (line.compare(0, 4, "Draw") == 0)
        {
            ++recorded.Draws;
            recorded.Passes += !drawnInEvent;
            drawnInEvent = true;
        }
    }
    return recorded;
}

void BM_Engine_DefaultGraphFrame1280x720(benchmark::State& state)
{
    const SRecordedFrame& recorded = Recorded();
    SEngine engine;
    if (!engine.Create(TA_RENDER_BACKEND_OPENGL_HEADLESS))
    {
        state.SkipWithError("no device");
        return;
    }
    // 1: without shadows, 2: without occlusion, 3: without the 3D node (the
    // 3D option off: the 2D, GUI and debug nodes' share).
    if (state.range(0) == 1)
        engine.Rebuild([](CTaDisplayOptions& options) { options.m_bShadows = false; });
    else if (state.range(0) == 2)
        engine.Application->GetLightPrePassRenderer().DisableSSAO();
    else if (state.range(0) == 3)
        engine.Rebuild([](CTaDisplayOptions& options) { options.m_bScene3D = false; });
    ta_bench_driver::SReadBack readBack(kWidth, kHeight);
    engine.Frame(readBack);  // programs and targets made outside the time
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.Frame(readBack));
    if (state.range(0) == 0)
    {
        state.counters["draws"] = recorded.Draws;
        state.counters["passes"] = recorded.Passes;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// The 3D node's share: the graph with the 3D node alone.
void BM_Engine_3DNodeOnly1280x720(benchmark::State& state)
{
    SEngine engine;
    if (!engine.Create(TA_RENDER_BACKEND_OPENGL_HEADLESS))
    {
        state.SkipWithError("no device");
        return;
    }
    ta_bench_driver::SReadBack readBack(kWidth, kHeight);
    CTaRenderGraph graph;
    CTaRenderGraphNode3D* node =
        graph.CreateNode3D(engine.Application->GetLightPrePassRenderer(), engine.Application->GetShadowRenderer(),
                           engine.Application->GetRenderer3D());
    graph.CreateEdge(node, graph.GetLastNode());
    engine.Application->ReleaseRenderGraph();
    graph.CreateResources();
    node->SetCamera(&engine.Camera);
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    auto frame = [&] {
        graph.Render();
        return readBack.Read(driver->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0));
    };
    frame();
    for (auto _ : state)
        benchmark::DoNotOptimize(frame());
    graph.DestroyResources();
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// The raw peer: as many full-screen passes as the frame draws, each sampling
// the last pass's texture into the other one of two 1280 × 720 targets.
const char* const kRawVertex = "#version 330 core\nlayout(location = 0) in vec4 p;\nout vec2 uv;\n"
                               "void main() { gl_Position = p; uv = p.xy * 0.5 + 0.5; }\n";
const char* const kRawPixel = "#version 330 core\nuniform sampler2D source;\nin vec2 uv;\nout vec4 o;\n"
                              "void main() { o = texture(source, uv) * 0.5 + vec4(0.25); }\n";

void BM_RawGL_FullScreenPasses1280x720(benchmark::State& state)
{
    const int draws = Recorded().Passes;
    ta_bench_gl::SRawGL g;
    if (draws <= 0 || !g.Create(kWidth, kHeight))
    {
        state.SkipWithError("no context or no recorded draws");
        return;
    }
    const GLuint other = ta_bench_gl::MakeRawTexture(0, kWidth, kHeight, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    GLuint otherFbo = 0;
    glGenFramebuffers(1, &otherFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, otherFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, other, 0);
    const GLuint program = ta_bench_gl::LinkRawProgram(kRawVertex, kRawPixel);
    glUniform1i(glGetUniformLocation(program, "source"), 0);
    ta_bench_gl::UploadRawFullScreenQuad();
    const ta_bench_gl::SRawPass passes[2] = {{program, g.Fbo, kWidth, kHeight}, {program, otherFbo, kWidth, kHeight}};
    const GLuint sources[2] = {other, g.Texture};
    auto frame = [&] {
        for (int d = 0; d < draws; ++d)
        {
            // The last pass lands in g's target.
            const int target = (draws - 1 - d) % 2;
            glBindTexture(GL_TEXTURE_2D, sources[target]);
            passes[target].Draw();
        }
        g.ReadBack();
    };
    frame();
    for (auto _ : state)
        frame();
    glDeleteFramebuffers(1, &otherFbo);
    glDeleteTextures(1, &other);
    glDeleteProgram(program);
    state.counters["passes"] = draws;
    state.SetItemsProcessed(int64_t(state.iterations()));
}

}  // namespace

BENCHMARK(BM_Engine_DefaultGraphFrame1280x720)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_FullScreenPasses1280x720)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine_3DNodeOnly1280x720)->Unit(benchmark::kMillisecond);
// The shares of the shadows, the occlusion and the 3D node: the frame without each.
BENCHMARK(BM_Engine_DefaultGraphFrame1280x720)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
