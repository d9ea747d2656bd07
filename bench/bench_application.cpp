// An empty frame of the whole engine at 1280 × 720 on the headless OpenGL
// back-end (llvmpipe): the application started with every manager (a project
// folder holding only the sample's light pre-pass effects), one empty layer
// seen through a perspective camera, then Tick: the update of every manager,
// the default render graph, the presentation. Beside it, in the same run, the
// bare peer: its own EGL context clearing a 1280 × 720 target. Each
// iteration of both ends in a read-back of the target. For the update's
// share, the same frame without the 3D node.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "TaBenchDriver.h"
#include "TaBenchRawGL.h"
#include "TaBenchApplication.h"
#include "objects/TaCamera.h"
#include "render/TaDisplayDriver.h"
#include "render/TaRenderBackEnd.h"
#include "math/TaVector3.h"
#include "scene/TaLayerManager.h"

namespace
{

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;

class CBenchApplication : public ta_bench_app::CBenchApplication
{
public:
    CBenchApplication(const TTaString<char>& resourcePath, const CTaDisplayOptions& options)
        : ta_bench_app::CBenchApplication("bench application", resourcePath, options)
    {
    }
};

void BM_Engine_EmptyFrame1280x720(benchmark::State& state)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    TaRenderSetBackEnd(TA_RENDER_BACKEND_OPENGL_HEADLESS);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_application_" + std::to_string(getpid()));
    const std::filesystem::path shaders = folder / "Resources" / "Shaders";
    std::filesystem::create_directories(shaders);
    for (const char* name : {"lightprepass", "ambientocclusion", "fxaa"})
        std::ofstream(shaders / (std::string(name) + ".fxb"), std::ios::binary)
            << ta_bench_driver::ReadText(std::filesystem::path(TA_EXAMPLES_DIR) / "SampleGame/Generic/Resources/Shaders" /
                                         (std::string(name) + ".glfx"));
    CTaDisplayOptions options;
    options.m_iWidth = int32_t(kWidth);
    options.m_iHeight = int32_t(kHeight);
    // 1: the 3D option off, so the frame is the update, the 2D, GUI and debug
    // nodes and the presentation.
    options.m_bScene3D = state.range(0) == 0;
    {
        CBenchApplication application(TTaString<char>((folder.string() + "/").c_str()), options);
        application.Initialize();
        application.OnActivate();
        if (!CTaDisplayDriver::GetInstance()->GetDevice())
        {
            state.SkipWithError("no device");
        }
        else
        {
            CTaLayerManager::GetInstance()->CreateLayer(CTaIdentifier("bench_layer"), CTaVector3(0.0f, 0.0f, 0.0f), true);
            CTaCamera camera(CTaIdentifier("global"), CTaIdentifier("bench_eye"), false);
            camera.SetType(CTaCamera::EType(CTaCamera::EType::e_type_3d_perspective));
            camera.SetViewport(float(kWidth), float(kHeight));
            camera.Update();
            application.SetCamera3D(&camera);
            ta_bench_driver::SReadBack readBack(kWidth, kHeight);
            auto frame = [&] {
                application.Tick();
                return readBack.Read(
                    CTaDisplayDriver::GetInstance()->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0));
            };
            frame(); // programs and targets made outside the time
            for (auto _ : state)
                benchmark::DoNotOptimize(frame());
            application.SetCamera3D(nullptr);
        }
        application.Release();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
    }
    std::filesystem::remove_all(folder);
}

void BM_RawGL_ClearAndPresent1280x720(benchmark::State& state)
{
    ta_bench_gl::SRawGL g;
    if (!g.Create(kWidth, kHeight))
    {
        state.SkipWithError("no context");
        return;
    }
    auto frame = [&] {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g.ReadBack();
        return g.Pixels[0];
    };
    frame();
    for (auto _ : state)
        benchmark::DoNotOptimize(frame());
}

} // namespace

BENCHMARK(BM_Engine_EmptyFrame1280x720)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_ClearAndPresent1280x720)->Unit(benchmark::kMillisecond);
