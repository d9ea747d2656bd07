// The editor's pick buffer at 1920 x 1080 on headless OpenGL (llvmpipe),
// drawn once over 10,000 2D boxes registered in the editor: the read-back
// (render target -> system-memory surface -> pixels) beside glReadPixels of
// the same target, and a rectangle pick over the whole buffer (each distinct
// value resolved once to a handle) beside a std::unordered_set pass over the
// same pixels. Runs on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include <unistd.h>

#include "../TaBenchDriver.h"
#include "core/TaId.h"
#include "explorers/QTaExplorerManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPickableContainer.h"
#include "render/primitives/TaPrimitiveManager.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaEditorInterface.h"
#include "viewport/TaRenderViewPickBuffer.h"

namespace
{

constexpr int kWidth = 1920, kHeight = 1080, kColumns = 100, kRows = 100;

// The application, the driver, the primitive effects, a camera at one unit
// per pixel, 10,000 boxes (a 100 x 100 grid of outlines) and the pick
// buffer drawn once; made once for the whole run.
struct SScene
{
    SScene()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_editor_pick_buffer";
        static char* argv[] = {name, nullptr};
        application = new QApplication(argc, argv);
        QTaMainWindow::GetInstance();
        ok = ta_bench_driver::Start(kWidth, kHeight);
        if (!ok)
            return;
        folder = std::filesystem::temp_directory_path() / ("bench_pick_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const std::filesystem::path shaders =
            std::filesystem::path(TA_EXAMPLES_DIR) / "SampleGame/Generic/Resources/Shaders";
        for (const char* effect : {"primitive_wire", "primitive_solid"})
        {
            std::ofstream out(folder / (std::string(effect) + ".fxb"), std::ios::binary);
            out << ta_bench_driver::ReadText(shaders / (std::string(effect) + ".glfx"));
        }
        CTaShaderManager::GetInstance()->Initialize(folder.string().c_str(), "", false);
        CTaPrimitiveManager::GetInstance()->Initialize();
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(TAID::GetSingleton()->global);
        CTaLayerManager::GetInstance()->Initialize();
        CTaDummyAABB2Manager::GetInstance()->Initialize();
        CTaGlobalSettings::GetInstance()->SetShowDebugInfo(true);
        camera = new CTaCamera(CTaIdentifier("global"), CTaIdentifier("bench_camera"), false);
        camera->SetViewMatrix(CTaMatrix44(1));
        camera->SetProjectionMatrix(
            CTaMatrix44(2.0f / kWidth, 0, 0, 0, 0, 2.0f / kHeight, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0.5f, 1));
        camera->Update();
        CTaCameraManager::GetInstance()->SetCurrentCamera(camera);
        g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_level);
        CTaLayer* layer = CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
        const float w = float(kWidth) / kColumns, h = float(kHeight) / kRows;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
            {
                const std::string box = "box_" + std::to_string(r * kColumns + c);
                CTaDummyAABB2* dummy = CTaDummyAABB2Manager::GetInstance()->CreateDummyAABB2(
                    TAID::GetSingleton()->global, CTaIdentifier(box.c_str()), layer, true,
                    CTaVector3(-kWidth / 2.0f + (c + 0.5f) * w, kHeight / 2.0f - (r + 0.5f) * h, 0),
                    CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1),
                    CTaAABB2(CTaVector2(-w * 0.3f, -h * 0.3f), CTaVector2(w * 0.3f, h * 0.3f)));
                CTaEditorObjectManager::GetInstance()->AddObjectInEditor(dummy);
            }
        view.Initialize();
        view.RenderPickBuffer();
    }
    ~SScene() { std::filesystem::remove_all(folder); }

    QApplication* application = nullptr;
    bool ok = false;
    std::filesystem::path folder;
    CTaCamera* camera = nullptr;
    CTaRenderViewPickBuffer view;
};

SScene& Scene()
{
    static SScene* scene = new SScene;
    return *scene;
}

void BM_PickBuffer_ReadBack1080p(benchmark::State& state)
{
    CTaPickBuffer& buffer = Scene().view.GetPickBuffer();
    if (!Scene().ok)
        return state.SkipWithError("no headless GL device");
    for (auto _ : state)
    {
        buffer.UpdateOffscreenSurface();
        benchmark::DoNotOptimize(buffer.GetPixels().data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

void BM_RawGL_ReadPixels1080p(benchmark::State& state)
{
    CTaPickBuffer& buffer = Scene().view.GetPickBuffer();
    if (!Scene().ok)
        return state.SkipWithError("no headless GL device");
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    // The pick target bound, read straight into memory.
    buffer.GetRenderTexture()->Begin();
    for (auto _ : state)
    {
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    buffer.GetRenderTexture()->End();
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

void BM_PickBuffer_RectanglePickWhole10000(benchmark::State& state)
{
    CTaPickBuffer& buffer = Scene().view.GetPickBuffer();
    if (!Scene().ok)
        return state.SkipWithError("no headless GL device");
    buffer.UpdateOffscreenSurface();
    int found = 0;
    for (auto _ : state)
    {
        CTaPickableContainer container;
        buffer.PickMultipleObject(CTaVector2(0, 0), CTaVector2(kWidth, kHeight), container);
        found = container.GetPickedObjectListSize();
        container.Clear(true);
    }
    state.counters["objects"] = found;
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

void BM_UnorderedSet_PixelPass1080p(benchmark::State& state)
{
    CTaPickBuffer& buffer = Scene().view.GetPickBuffer();
    if (!Scene().ok)
        return state.SkipWithError("no headless GL device");
    buffer.UpdateOffscreenSurface();
    const std::vector<uint32_t>& pixels = buffer.GetPixels();
    size_t distinct = 0;
    for (auto _ : state)
    {
        std::unordered_set<uint32_t> seen;
        for (uint32_t v : pixels)
            seen.insert(v);
        distinct = seen.size();
        benchmark::DoNotOptimize(distinct);
    }
    state.counters["values"] = double(distinct);
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

} // namespace

BENCHMARK(BM_PickBuffer_ReadBack1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_ReadPixels1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickBuffer_RectanglePickWhole10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedSet_PixelPass1080p)->Unit(benchmark::kMillisecond);
