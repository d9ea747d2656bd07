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

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "TaBenchDriver.h"
#include "TaBenchGLTrace.h"
#include "TaBenchRawGL.h"
#include "TaBenchApplication.h"
#include "objects/TaCamera.h"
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

// The GL work of one frame of variant `variant` (see the engine's
// benchmark): the calls the engine made from the start of its device to the
// end of its third frame, as recorded through the GL entry points; Setup up
// to the end of the second frame, Frame the third one, read-back included.
// Its draws and passes (the innermost debug groups holding at least one
// draw: the light pass's tiles are one pass).
struct SRecordedFrame
{
    ta_bench_gltrace::CallList Setup, Frame;
    int Draws = 0;
    int Passes = 0;
    bool Made = false;
    bool Tried = false;
};

// The variant's changes to a started engine.
void Apply(SEngine& engine, int64_t variant)
{
    // 1: without shadows, 2: without occlusion, 3: without the 3D node (the
    // 3D option off: the 2D, GUI and debug nodes' share).
    if (variant == 1)
        engine.Rebuild([](CTaDisplayOptions& options) { options.m_bShadows = false; });
    else if (variant == 2)
        engine.Application->GetLightPrePassRenderer().DisableSSAO();
    else if (variant == 3)
        engine.Rebuild([](CTaDisplayOptions& options) { options.m_bScene3D = false; });
}

const SRecordedFrame& Recorded(int64_t variant)
{
    static SRecordedFrame recorded[4];
    SRecordedFrame& frame = recorded[variant];
    if (frame.Tried)
        return frame;
    frame.Tried = true;
    ta_bench_gltrace::Start();
    {
        SEngine engine;
        if (engine.Create(TA_RENDER_BACKEND_OPENGL_HEADLESS))
        {
            Apply(engine, variant);
            ta_bench_driver::SReadBack readBack(kWidth, kHeight);
            engine.Frame(readBack);
            engine.Frame(readBack);
            frame.Setup = ta_bench_gltrace::Take();
            engine.Frame(readBack);
            frame.Frame = ta_bench_gltrace::Take();
            frame.Made = true;
        }
    }
    ta_bench_gltrace::Stop();
    bool drawnInGroup = false;
    for (const std::unique_ptr<ta_bench_gltrace::ICall>& call : frame.Frame)
    {
        if (call->Opens() || call->Closes())
            drawnInGroup = false;
        else if (std::string(call->Name()).compare(0, 6, "glDraw") == 0 && std::string(call->Name()) != "glDrawBuffer" &&
                 std::string(call->Name()) != "glDrawBuffers")
        {
            ++frame.Draws;
            frame.Passes += !drawnInGroup;
            drawnInGroup = true;
        }
    }
    if (getenv("TA_BENCH_GL_CALLS"))
        fprintf(stderr, "variant %lld: %zu setup calls, %zu frame calls:\n%s", (long long)variant, frame.Setup.size(),
                frame.Frame.size(), ta_bench_gltrace::Counts(frame.Frame).c_str());
    return frame;
}

void BM_Engine_DefaultGraphFrame1280x720(benchmark::State& state)
{
    const SRecordedFrame& recorded = Recorded(state.range(0));
    SEngine engine;
    if (!engine.Create(TA_RENDER_BACKEND_OPENGL_HEADLESS))
    {
        state.SkipWithError("no device");
        return;
    }
    Apply(engine, state.range(0));
    ta_bench_driver::SReadBack readBack(kWidth, kHeight);
    engine.Frame(readBack);  // programs and targets made outside the time
    engine.Frame(readBack);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.Frame(readBack));
    state.counters["draws"] = recorded.Draws;
    state.counters["passes"] = recorded.Passes;
    state.counters["gl_calls"] = double(recorded.Frame.size());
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

// The raw peer: the recorded GL calls of the variant's frame issued again,
// one after the other, on a context of its own, after the calls that made
// the engine's programs, buffers, textures and targets (outside the time).
// Its first frame's read-back must equal the engine's pixels, and every name
// and location it is handed must be the engine's.
void BM_RawGL_SameCallsFrame1280x720(benchmark::State& state)
{
    const SRecordedFrame& recorded = Recorded(state.range(0));
    if (!recorded.Made)
    {
        state.SkipWithError("no recording");
        return;
    }
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    if (!ta_bench_gl::MakeRawContext(display, context))
    {
        state.SkipWithError("no context");
        return;
    }
    std::string error;
    if (!ta_bench_gltrace::Replay(recorded.Setup, true, error) ||
        !ta_bench_gltrace::Replay(recorded.Frame, true, error))
    {
        ta_bench_gl::ReleaseRawContext(display, context);
        state.SkipWithError(("the replay differs: " + error).c_str());
        return;
    }
    for (auto _ : state)
        ta_bench_gltrace::Replay(recorded.Frame, false, error);
    ta_bench_gl::ReleaseRawContext(display, context);
    state.counters["draws"] = recorded.Draws;
    state.counters["passes"] = recorded.Passes;
    state.counters["gl_calls"] = double(recorded.Frame.size());
    state.SetItemsProcessed(int64_t(state.iterations()));
}

}  // namespace

// The frame and its shares (without shadows, without occlusion, without the
// 3D node), each beside its peer.
BENCHMARK(BM_Engine_DefaultGraphFrame1280x720)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_SameCallsFrame1280x720)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine_3DNodeOnly1280x720)->Unit(benchmark::kMillisecond);
