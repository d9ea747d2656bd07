// The application's default render graph at 1280 × 720 on the headless
// OpenGL back-end (llvmpipe), on an empty level: one frame (the 3D node with
// shadows, the light pre-pass renderer with occlusion and FXAA passing the
// picture through, then the 2D, GUI and debug nodes) over an empty layer
// through a perspective camera, ending in a read-back of the main target;
// for the shares, the frame without shadows, without occlusion and without
// the 3D node, and the 3D node alone.
//
// Beside each, in the same run, its raw GL peer doing the same GL work: the
// GL calls the engine made for that frame, recorded through the program's
// own GL entry points (TaBenchGLTrace.cpp), issued again call for call on a
// context of its own, with no engine code in between. The peer first issues
// the calls that made the engine's programs, buffers, textures and targets,
// outside the time; its first frame must read back the engine's pixels. The
// difference between the two is the engine's own CPU cost per frame.
//
// TA_BENCH_GL_CALLS=1 prints each recorded frame's calls per entry point;
// TA_BENCH_PASSES=<frames> prints the engine's and the peer's time per pass
// (each debug group) of the whole frame over that many frames
// before the benchmarks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "TaBenchDriver.h"
#include "TaBenchGLTrace.h"
#include "TaBenchProcess.h"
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

// The GL work of one frame of the variant (see the engine's benchmark): the
// calls the engine made from the start of its device to the end of its
// second frame, then its third frame's.
const ta_bench_gltrace::SRecordedFrame& Recorded(int64_t variant)
{
    static ta_bench_gltrace::SRecordedFrame recorded[4];
    static bool tried[4] = {};
    ta_bench_gltrace::SRecordedFrame& frame = recorded[variant];
    if (tried[variant])
        return frame;
    tried[variant] = true;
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
    ta_bench_gltrace::CountFrame(frame, ("variant " + std::to_string(variant)).c_str());
    return frame;
}

void BM_Engine_DefaultGraphFrame1280x720(benchmark::State& state)
{
    const ta_bench_gltrace::SRecordedFrame& recorded = Recorded(state.range(0));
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
    ta_bench_gltrace::RunSameCallsPeer(state, Recorded(state.range(0)));
}

}  // namespace

// The frame and its shares (without shadows, without occlusion, without the
// 3D node), each beside its peer.
BENCHMARK(BM_Engine_DefaultGraphFrame1280x720)->DenseRange(0, 3)->Apply(ta_bench_gltrace::FrameBenchmark);
BENCHMARK(BM_RawGL_SameCallsFrame1280x720)->DenseRange(0, 3)->Apply(ta_bench_gltrace::FrameBenchmark);
BENCHMARK(BM_Engine_3DNodeOnly1280x720)->Apply(ta_bench_gltrace::FrameBenchmark);

int main(int argc, char** argv)
{
    if (const char* passes = getenv("TA_BENCH_PASSES"))
    {
        const int frames = std::max(1, atoi(passes));
        const ta_bench_gltrace::SRecordedFrame& recorded = Recorded(0);
        double engineMs = 0, peerMs = 0;
        std::vector<ta_bench_gltrace::SPassTime> peer, engine;
        std::string error;
        if (!ta_bench_gltrace::ReplayPassTimes(recorded, frames, peer, peerMs, error))
            fprintf(stderr, "%s\n", error.c_str());
        else
        {
            SEngine bench;
            if (bench.Create(TA_RENDER_BACKEND_OPENGL_HEADLESS))
            {
                ta_bench_driver::SReadBack readBack(kWidth, kHeight);
                bench.Frame(readBack);
                bench.Frame(readBack);
                engine = ta_bench_gltrace::EnginePassTimes(frames, engineMs, [&] { bench.Frame(readBack); });
            }
            ta_bench_gltrace::PrintPassTimes("empty level", engine, engineMs, peer, peerMs, frames);
        }
    }
    return BenchMain(argc, argv);
}
