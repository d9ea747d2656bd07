// The sample game's frame at 1280 × 720 on the headless OpenGL back-end
// (llvmpipe): the sample project compiled as the sample pipeline compiles it
// (the yard imported by the FBX mesh importer, then the asset compiler; once,
// into <build>/bench/sample_game, again only when the sample or a tool is
// newer), the game's own code (examples/SampleGame/Source/SampleGame.cpp,
// built into this program) started as TaRuntime starts it headless on the
// compiled game folder: the runtime application loads the level "Courtyard"
// through the level manager and the game builds its yard scene (the sun, the
// eye, the shadow camera, the yard and two boxes). Each iteration is one
// Tick of the application (the update, the default render graph with
// shadows, the light pre-pass, FXAA and the 2D, GUI and debug nodes, the
// presentation) and a read-back of the main target.
//
// Beside it, in the same run, its raw GL peer doing the same GL work: the GL
// calls the engine made for one frame, recorded through the program's own GL
// entry points (TaBenchGLTrace.cpp), issued again call for call on a context
// of its own, with no engine code in between. The peer first issues the calls
// that made the engine's programs, buffers, textures and targets, outside
// the time; its first frame must read back the engine's pixels. The
// difference between the two is the engine's own CPU cost per frame (the
// game's update included).
//
// TA_BENCH_GL_CALLS=1 prints the recorded frame's calls per entry point;
// TA_BENCH_PASSES=<frames> prints the engine's and the peer's time per pass
// (each debug group) over that many frames before the benchmarks.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "TaBenchDriver.h"
#include "TaBenchGLTrace.h"
#include "TaBenchProcess.h"
#include "support/TaFileTimes.h"

// The sample game's own source. Its entry hands the display properties to
// TaMain, which here starts the runtime application as TaMain does and
// returns instead of running the main loop: the benchmark draws the frames.
#define TaMain BenchTaMain
#define TaGameMain BenchSampleGameMain
#include "SampleGame.cpp"
#undef TaGameMain
#undef TaMain

namespace ta_bench_sample_frame
{

namespace fs = std::filesystem;

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;

// Frames drawn before the recorded one: the first frames make what they
// need (programs, targets).
constexpr int kWarmUpFrames = 10;

CTaApplication* g_Game = nullptr;

// Runs a tool of the build in `folder` with its output in `log`; true when
// it exited with 0.
bool RunTool(const fs::path& folder, const std::string& tool, const std::string& arguments, const fs::path& log)
{
    const std::string command = "cd '" + folder.string() + "' && '" + std::string(TA_BENCH_TOOLS_DIR) + "/" + tool +
                                "' " + arguments + " > '" + log.string() + "' 2>&1";
    return std::system(command.c_str()) == 0;
}

// The sample compiled for Linux/OpenGL3 below `root` and laid out as a game
// folder ("Generic" and "Linux/OpenGL3" linking to the project's); the game
// folder, or empty with `error` set.
fs::path CompiledGame(std::string& error)
{
    const fs::path root = fs::path(TA_BENCH_SAMPLE_DIR);
    const fs::path project = root / "SampleGame";
    const fs::path compiled = project / "Cooking/Linux/OpenGL3";
    const fs::path game = root / "game";
    const fs::path stamp = root / "compiled";
    fs::file_time_type newest = ta_test_support::NewestFileTimeBelow(fs::path(TA_EXAMPLES_DIR) / "SampleGame");
    for (const char* tool : {"TaFBXMeshImporter", "TaAssetCompiler"})
        newest = std::max(newest, fs::last_write_time(fs::path(TA_BENCH_TOOLS_DIR) / tool));
    if (!fs::exists(stamp) || fs::last_write_time(stamp) < newest)
    {
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(fs::path(TA_EXAMPLES_DIR) / "SampleGame", project, fs::copy_options::recursive);
        if (!RunTool(project, "TaFBXMeshImporter", "-t Art/Yard.fbx Generic/Resources/", root / "import.log"))
        {
            error = "TaFBXMeshImporter failed: see " + (root / "import.log").string();
            return {};
        }
        // The navigation compiler may be missing from the build: its
        // conversions alone fail then, which the frame does not need.
        RunTool(project, "TaAssetCompiler", "SampleGame.project Linux OpenGL3", root / "compile.log");
        for (const char* output : {"Resources/Meshes/yard.mesh", "Resources/Material/yard.materials",
                                   "BF-materials.bf"})
            if (!fs::exists(compiled / output))
            {
                error = std::string("TaAssetCompiler did not write ") + output + ": see " +
                        (root / "compile.log").string();
                return {};
            }
        fs::create_directories(game / "Linux");
        fs::create_directory_symlink(project / "Generic", game / "Generic");
        fs::create_directory_symlink(compiled, game / "Linux/OpenGL3");
        std::FILE* made = std::fopen(stamp.c_str(), "w");
        if (made)
            std::fclose(made);
    }
    return game;
}

// The game started once for the whole program, and its recorded frame.
struct SGame
{
    std::string Error;
    std::unique_ptr<ta_bench_driver::SReadBack> ReadBack;
    ta_bench_gltrace::SRecordedFrame Recorded;

    uint8_t Frame()
    {
        g_Game->Tick();
        return ReadBack->Read(
            CTaDisplayDriver::GetInstance()->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0));
    }
};

SGame& Game()
{
    static SGame game;
    static bool tried = false;
    if (tried)
        return game;
    tried = true;
    const fs::path folder = CompiledGame(game.Error);
    if (folder.empty())
        return game;
    // The game's save goes below the build, not the user's data.
    setenv("XDG_DATA_HOME", (fs::path(TA_BENCH_SAMPLE_DIR) / "data").c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    // No sound device is needed to draw the frame.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (chdir(folder.c_str()) != 0)
    {
        game.Error = "cannot enter " + folder.string();
        return game;
    }
    TaRenderSetBackEnd(TA_RENDER_BACKEND_OPENGL_HEADLESS);
    ta_bench_gltrace::Start();
    BenchSampleGameMain(nullptr);
    if (!g_Game || !CTaDisplayDriver::GetInstance()->GetDevice())
    {
        ta_bench_gltrace::Stop();
        game.Error = "the game did not start";
        return game;
    }
    game.ReadBack = std::make_unique<ta_bench_driver::SReadBack>(kWidth, kHeight);
    for (int frame = 0; frame < kWarmUpFrames; ++frame)
        game.Frame();
    game.Recorded.Setup = ta_bench_gltrace::Take();
    game.Frame();
    game.Recorded.Frame = ta_bench_gltrace::Take();
    game.Recorded.Made = true;
    ta_bench_gltrace::Stop();
    ta_bench_gltrace::CountFrame(game.Recorded, "Courtyard");
    return game;
}

void BM_Engine_SampleCourtyardFrame1280x720(benchmark::State& state)
{
    SGame& game = Game();
    if (!game.Recorded.Made)
    {
        state.SkipWithError(game.Error.c_str());
        return;
    }
    game.Frame();
    for (auto _ : state)
        benchmark::DoNotOptimize(game.Frame());
    state.counters["draws"] = game.Recorded.Draws;
    state.counters["passes"] = game.Recorded.Passes;
    state.counters["gl_calls"] = double(game.Recorded.Frame.size());
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_RawGL_SampleCourtyardSameCalls1280x720(benchmark::State& state)
{
    SGame& game = Game();
    if (!game.Recorded.Made)
    {
        state.SkipWithError(game.Error.c_str());
        return;
    }
    ta_bench_gltrace::RunSameCallsPeer(state, game.Recorded);
}

}  // namespace ta_bench_sample_frame

// TaMain without the main loop: the runtime application on the current
// folder, started.
int BenchTaMain(void* instance, const TaDisplayProperties& properties)
{
    ta_bench_sample_frame::g_Game = TaStartRuntimeApplication(instance, properties);
    return 0;
}

BENCHMARK(ta_bench_sample_frame::BM_Engine_SampleCourtyardFrame1280x720)->Apply(ta_bench_gltrace::FrameBenchmark);
BENCHMARK(ta_bench_sample_frame::BM_RawGL_SampleCourtyardSameCalls1280x720)
    ->Apply(ta_bench_gltrace::FrameBenchmark);

int main(int argc, char** argv)
{
    // TA_BENCH_PASSES=<frames>: the time per pass of the engine and the peer
    // first, over that many frames each.
    if (const char* passes = getenv("TA_BENCH_PASSES"))
    {
        ta_bench_sample_frame::SGame& game = ta_bench_sample_frame::Game();
        const int frames = std::max(1, atoi(passes));
        double engineMs = 0, peerMs = 0;
        std::vector<ta_bench_gltrace::SPassTime> peer;
        std::string error;
        if (!game.Recorded.Made)
            fprintf(stderr, "%s\n", game.Error.c_str());
        else if (!ta_bench_gltrace::ReplayPassTimes(game.Recorded, frames, peer, peerMs, error))
            fprintf(stderr, "%s\n", error.c_str());
        else
        {
            const std::vector<ta_bench_gltrace::SPassTime> engine =
                ta_bench_gltrace::EnginePassTimes(frames, engineMs, [&game] { game.Frame(); });
            ta_bench_gltrace::PrintPassTimes("Courtyard", engine, engineMs, peer, peerMs, frames);
        }
    }
    const int result = BenchMain(argc, argv);
    // The game's end as TaMain ends it, the read-back's surface released
    // before the device.
    if (ta_bench_sample_frame::g_Game)
    {
        ta_bench_sample_frame::Game().ReadBack.reset();
        ta_bench_sample_frame::g_Game->Release();
    }
    return result;
}
