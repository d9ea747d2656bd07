// The headless render demo on llvmpipe, on the sample project compiled once
// per program as the sample pipeline compiles it (the yard imported first,
// then the asset compiler): the engine is started and stopped by the
// application's Initialize and Release, the sample level "Garden" is loaded
// through the level manager, and the application's Tick draws, through the
// default render graph, the compiled yard -- one 3D entity of its mesh, the
// ground and the crate, with the compiled material list -- and two coloured
// boxes (test entities) in the level's default layer, through the level's
// first camera, under the level's directional and ambient light (the shadow
// camera placed along the sun). It draws a few frames per row of a table
// (size, frames, occlusion, FXAA, debug information), and each row's
// main render target is written as "frame.png" into the row's own folder
// below TA_RENDER_DEMO_DIR. The row at 1280 × 720 with occlusion off, FXAA
// passing the picture through and debug information off is compared by
// ImageMagick ("compare -metric AE -fuzz 1%") with the CPU ray cast of the
// mesh's own triangles through docs/shading.md, filtering the yard's
// textures as the sampler does: no differing pixel outside the two-pixel
// band along silhouettes and shadow boundaries, and the background is the
// level's fog colour exactly, as bytes (channels × 255, truncated). The
// level also places the sample's torch, a particle system: the frames run on
// a clock of their own (30 Hz), and that row's frame drawn once more with the
// torch hidden differs from it in some pixels, every one of them inside the
// camera's projection of the world boxes of the torch's buckets; the ray-cast
// comparison leaves that region out. Without its context the test fails.
// The scene's numbers (boxes, yard, shadow camera, picture) are the sample
// game's, examples/SampleGame/Source/SampleScene.h, and the level's camera and
// light are checked against them: the game builds the same scene.
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SampleScene.h"
#include "TaPngImage/TaPngImage.h"
#include "app/TaApplication.h"
#include "core/TaTimer.h"
#include "files/TaBigFileGenerator.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "objects/TaCameraManager.h"
#include "objects/TaEntity3.h"
#include "objects/TaMesh.h"
#include "objects/TaMeshManager.h"
#include "objects/TaPrefabResource.h"
#include "objects/TaSubMeshManager.h"
#include "particles/TaParticleSystem.h"
#include "particles/TaParticleSystemBucket.h"
#include "particles/TaParticleSystemBucketPreset.h"
#include "particles/TaParticleSystemInstance.h"
#include "particles/TaParticleSystemInstanceManager.h"
#include "platform/input/TaInputBackendScripted.h"
#include "render/TaLightPrePassSceneTestSupport.h"
#include "render/TaMaterialLibrary.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "support/TaFileTimes.h"
#include "support/TaToolRunSupport.h"

namespace ta_render_demo_test
{

using namespace ta_lpp_gl_test;
namespace fs = std::filesystem;

// The compiled project below the sample's project folder.
const char* const kCompiled = "Cooking/Linux/OpenGL3";
// The scene's numbers, shared with the sample game (SampleScene.h).
namespace scene = sample_scene;

// The demo's host: the engine started and stopped by Initialize and
// Release, each frame drawn by Tick; the hooks do nothing.
class CDemoApplication : public CTaApplication
{
public:
    CDemoApplication(const TTaString<char>& resourcePath, const CTaDisplayOptions& options)
        : CTaApplication("render demo", "Generic", resourcePath, options)
    {
    }
    void OnPreInitialize() override {}
    void OnPostInitialize() override {}
    void OnPreUpdate() override {}
    void OnPostUpdate() override {}
    void OnPreRender() override {}
    void OnPostRender() override {}
    void OnPreRelease() override {}
    void OnPostRelease() override {}
    void OnBeginLoading() override {}
    void OnFinishLoading() override {}
};

// The frame clock of the demo: one frame at 30 Hz per tick, so that every
// run draws the same particles.
class CFrameClock : public ITaTimerClock
{
public:
    int64_t GetCounter() const override { return m_ticks; }
    int64_t GetFrequency() const override { return 30; }
    void Advance() { ++m_ticks; }

private:
    int64_t m_ticks = 0;
};

// The level's torch.
const char* const kTorch = "torch_fire";

// One row of the demo.
struct SRow
{
    const char* Name;  // the output folder
    int Width, Height, Frames;
    bool SSAO, FXAA, DebugInfo;
    bool Compared;  // against the ray cast
    bool Shadows = true, LightPrePass = true;  // the display options
    bool Torch = true;                         // the level's torch shown
    // The row drawn as this one with shadows, which this one (drawn without)
    // is compared with; null: none.
    const char* ShadowsOn = nullptr;
};

// ImageMagick's count of pixels differing beyond 1 %; -1 when it failed.
long DifferingPixels(const fs::path& a, const fs::path& b, const fs::path& difference)
{
    const fs::path metric = difference.parent_path() / "metric.txt";
    const std::string command = "compare -metric AE -fuzz 1% '" + a.string() + "' '" + b.string() + "' '" +
                                difference.string() + "' 2> '" + metric.string() + "'";
    const int status = std::system(command.c_str());
    // 0: alike, 1: different; anything else is an error.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1;
    std::ifstream in(metric);
    double count = -1;
    if (!(in >> count))
        return -1;
    return long(count);
}

// The sample project compiled for Linux/OpenGL3 as the sample pipeline
// compiles it: a copy of examples/SampleGame in a folder of the build, the
// yard imported into its resources by the FBX mesh importer first (-t: its
// textures converted beside the meshes), then the asset compiler run from
// the folder holding "Generic". Done again only when a file of the sample or
// one of the two tools is newer than the last compile. The copy's project
// folder, or an error text.
std::string CompileSample(fs::path& project)
{
    const fs::path source = fs::path(TA_EXAMPLES_DIR) / "SampleGame";
    const fs::path root = fs::path(TA_RENDER_DEMO_DIR) / "sample";
    const fs::path stamp = root / "compiled";
    project = root / "SampleGame";
    fs::file_time_type newest = ta_test_support::NewestFileTimeBelow(source);
    for (const char* tool : {"TaFBXMeshImporter", "TaAssetCompiler"})
        newest = std::max(newest, fs::last_write_time(ta_test_support::ToolPath(tool)));
    if (fs::exists(stamp) && fs::last_write_time(stamp) >= newest)
        return "";
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(source, project, fs::copy_options::recursive);
    const ta_test_support::SToolRun import = ta_test_support::RunTool(
        "TaFBXMeshImporter", {"-t", (project / "Art/Yard.fbx").string(), (project / "Generic/Resources").string() + "/"});
    if (import.ExitCode != 0)
        return "TaFBXMeshImporter: " + import.Out + import.Err;
    const fs::path previous = fs::current_path();
    fs::current_path(project);
    const ta_test_support::SToolRun compile =
        ta_test_support::RunTool("TaAssetCompiler", {"SampleGame.project", "Linux", "OpenGL3"});
    fs::current_path(previous);
    // Without the navigation-mesh compiler in the build the levels'
    // navigation conversions alone fail to start, and the run exits with 1.
    bool onlyNavigation = compile.ExitCode == 1 && !fs::exists(ta_test_support::ToolPath("TaNavMeshCompile"));
    std::stringstream lines(compile.Out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Command: ", 0) == 0 && line.find("TaNavMeshCompile\" ") == std::string::npos)
            onlyNavigation = false;
    if (compile.ExitCode != 0 && !onlyNavigation)
        return "TaAssetCompiler: " + compile.Out + compile.Err;
    for (const char* output : {"Resources/Meshes/yard.mesh", "Resources/Material/yard.materials",
                               "Resources/Textures/ground.ktx", "Resources/Textures/crate.ktx",
                               "Resources/Prefab/lantern.prefab", "BF-materials.bf"})
        if (!fs::exists(project / kCompiled / output))
            return std::string("TaAssetCompiler did not write ") + output;
    ta_test_support::WriteFileText(stamp, "");
    return "";
}

class RenderDemoGL : public LightPrePassSceneGL
{
protected:
    static void SetUpTestSuite() { s_compileFailure = CompileSample(s_project); }

    void TearDown() override
    {
        Finish();
        LightPrePassSceneGL::TearDown();
    }
    // The demo's own objects first (the test entities with their meshes,
    // sub-meshes and materials, the yard's entity and mesh), then the
    // engine's shut-down order, then the levels and layers the engine leaves
    // to its host.
    void Finish()
    {
        m_entities.clear();
        m_pLayer.reset();
        m_meshes.clear();
        m_subMeshes.clear();
        m_materials.clear();
        if (m_pYard)
            CTaEntity3Manager::GetInstance()->DestroyObject(m_pYard);
        m_pYard = nullptr;
        m_mesh.reset();
        if (m_pApplication)
            m_pApplication->Release();
        CTaTimer::GetInstance()->SetClock(nullptr);
        CTaInputDriver::GetInstance()->SetBackend(nullptr);
        m_keys.ReleaseAll();
        if (m_bYard)
        {
            m_bYard = false;
            CTaMeshManager::DeleteInstance();
            CTaMaterialManager::DeleteInstance();
            CTaSubMeshManager::DeleteInstance();
        }
        UnloadLevel();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        m_pApplication.reset();
    }

    // The engine started headless through the application's start-up order
    // on a project folder of the build holding only the sample's effects
    // (the light pre-pass, occlusion and FXAA effects and the entity
    // effects) as compiled effects and the occlusion's kernel texture; then
    // the default textures and the test layer of the fixture. Without its
    // context the test fails.
    void StartEngine(const CTaDisplayOptions& options)
    {
        const fs::path project = fs::path(TA_RENDER_DEMO_DIR) / "project";
        const fs::path shaders = project / "Resources/Shaders";
        fs::create_directories(shaders);
        std::vector<std::string> effects = {"lightprepass", "ambientocclusion", "fxaa", "particle"};
        effects.insert(effects.end(), EntityEffects().begin(), EntityEffects().end());
        for (const std::string& name : effects)
            fs::copy_file(SampleShaders() / (name + ".glfx"), shaders / (name + ".fxb"),
                          fs::copy_options::overwrite_existing);
        // The occlusion's sample kernel is looked up when the start-up builds
        // the default graph: the texture manager finds it in the project's
        // texture big file.
        const char* const kernel = "_ssao_kernel.tga";
        CTaBigFileGenerator textures;
        ASSERT_TRUE(textures.AddFile((ta_render_test::SampleTextureFolder() / kernel).string().c_str(), kernel,
                                     CTaIdentifier(kernel).GetCrc64()));
        ASSERT_TRUE(textures.Save((project / "BF-textures-tga.bf").string().c_str(), false, false));
        // Mesa's software rasteriser: every machine draws the same pixels.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        TaRenderSetBackEnd(TA_RENDER_BACKEND_OPENGL_HEADLESS);
        // The keys the frame's input update reads are the demo's.
        CTaInputDriver::GetInstance()->SetBackend(&m_keys);
        m_pApplication = std::make_unique<CDemoApplication>(
            TTaString<char>((ta_test_support::EngineSpelling(project.string()) + "\\").c_str()), options);
        m_pApplication->Initialize();
        ASSERT_NE(nullptr, Device()) << "no headless OpenGL device";
        ASSERT_EQ(CTaApplication::e_status_initialized, m_pApplication->GetStatus());
        AddTexture("_nomap_nrm.tga", 0xFF8080FFu);
        AddTexture("_nomap_black.tga", 0xFF000000u);
        AddTexture("_nomap_white.tga", 0xFFFFFFFFu);
        m_pLayer = std::make_unique<CTaLayer>(CTaIdentifier("lpp_layer"));
    }

    // The row's frames through the default graph; the main render target.
    std::vector<uint32_t> Run(const SRow& row)
    {
        m_width = row.Width;
        m_height = row.Height;
        EXPECT_EQ("", s_compileFailure);
        CTaDisplayOptions options;
        options.m_iWidth = row.Width;
        options.m_iHeight = row.Height;
        options.m_bScene3D = true;
        options.m_bShadows = row.Shadows;
        options.m_bLightPrePass = row.LightPrePass;
        StartEngine(options);
        if (HasFatalFailure())
            return {};
        // The sample level through the level manager: its settings (fog,
        // directional light, ambient light), its layers and its camera.
        LoadLevel("garden");
        if (HasFatalFailure())
            return {};
        CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
        m_fog = settings->GetVerticalFogColor();
        settings->SetShowDebugInfo(row.DebugInfo);

        // The yard: its textures as the importer converted them for the
        // compiler, then one entity of its compiled mesh (the ground and the
        // crate) with the compiled material list, in the level's default
        // layer, turned from the scene's Y-up axes to the world's Z-up ones.
        const fs::path textures = s_project / "Generic/Resources/Textures";
        for (STexels* texture : {&m_ground, &m_crate})
        {
            texture->name = texture == &m_ground ? "ground.tga" : "crate.tga";
            unsigned wide = 0, high = 0;
            texture->texels = ta_render_test::ReadTga(textures / texture->name, wide, high);
            EXPECT_FALSE(texture->texels.empty()) << textures / texture->name;
            if (texture->texels.empty())
                return {};
            texture->wide = int(wide);
            texture->high = int(high);
            AddTexture(texture->name.c_str(), wide, high, texture->texels);
        }
        CTaLayer* layer = CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
        EXPECT_NE(nullptr, layer);
        CTaEntity3* yard = layer ? LoadYard(layer) : nullptr;
        if (!yard || HasFatalFailure())
            return {};
        // Two coloured boxes beside the crate, test entities of the same
        // layer, casting their shadows on the yard's ground.
        m_withPlane = false;
        m_boxes.clear();
        for (const scene::SBox& box : scene::kBoxes)
            m_boxes.push_back(SBox{{box.lo[0], box.lo[1], box.lo[2]}, {box.hi[0], box.hi[1], box.hi[2]}, box.colour});
        Build();
        for (const std::unique_ptr<CTestEntity>& entity : m_entities)
            entity->SetLayer(layer);

        // The level's first camera at the picture's size.
        CTaObjectPool* cameras = CTaCameraManager::GetInstance()->FindPool(TAID::GetSingleton()->global);
        CTaCamera* eye = static_cast<CTaCamera*>(cameras->GetObjects()[0]);
        ExpectTheSampleScene(*eye, *settings);
        eye->SetViewport(float(row.Width), float(row.Height));
        eye->Update();
        m_pEyeCamera = eye;
        // The level's sun and ambient light (grey, as the ray cast takes them).
        const CTaVector3& sun = settings->GetDirectionalLightVector();
        const SVec towards = Normalize({sun.x, sun.y, sun.z});
        m_toSun = towards * -1.0f;
        m_sun = SOrtho::Make(towards, scene::kShadowDistance, scene::kShadowHalf, scene::kShadowNear,
                             scene::kShadowFar);
        m_sunLight = settings->GetDirectionalLightColor().r;
        m_ambientLight = settings->GetAmbientColor().r;
        EXPECT_EQ(settings->GetDirectionalLightColor().g, m_sunLight);
        EXPECT_EQ(settings->GetAmbientColor().g, m_ambientLight);

        m_pApplication->SetCamera3D(eye);
        CTaCamera* shadowCamera = m_pApplication->Get3DNode()->GetShadowCamera();
        m_sun.Apply(*shadowCamera, scene::kShadowSize, scene::kShadowSize);
        layer->UpdateEntities(false, eye, shadowCamera, 0.0f);
        YardTriangles(*yard);
        if (HasFatalFailure())
            return {};
        CastScene();
        CTaLightPrePassRenderer& renderer = m_pApplication->GetLightPrePassRenderer();
        if (row.SSAO)
            renderer.EnableSSAO();
        else
            renderer.DisableSSAO();
        // FXAA while its key is held, through the frame's input update.
        const CTaInputDeviceKeyboard::EKey fxaaKey = CTaInputDeviceKeyboard::EKey(CTaLightPrePassRenderer::KEY_FXAA);
        m_keys.SetKey(CTaInputDeviceKeyboard::GetScanCode(fxaaKey), row.FXAA);
        Keyboard()->SetPressed(fxaaKey, row.FXAA);
        // The frames on the demo's clock, so that the torch has burnt as
        // long in every run.
        CTaTimer::GetInstance()->SetClock(&m_clock);
        if (!row.Torch)
            if (CTaManaged* torch = CTaParticleSystemInstanceManager::GetInstance()->FindObject(
                    TAID::GetSingleton()->global, CTaIdentifier(kTorch)))
                static_cast<CTaParticleSystemInstance*>(torch)->SetHidden(true);
        for (int frame = 0; frame < row.Frames; ++frame)
            Frame(*layer, *shadowCamera);
        std::vector<uint32_t> pixels = MainTarget();
        const fs::path folder = fs::path(TA_RENDER_DEMO_DIR) / row.Name;
        fs::create_directories(folder);
        EXPECT_TRUE(TaWritePng((folder / "frame.png").string().c_str(), row.Width, row.Height, pixels.data())) << folder;
        if (row.Compared)
        {
            // The torch's buckets as they were drawn, then the same frame
            // once more with the torch hidden.
            CTaParticleSystemInstance* torch = static_cast<CTaParticleSystemInstance*>(
                CTaParticleSystemInstanceManager::GetInstance()->FindObject(TAID::GetSingleton()->global,
                                                                            CTaIdentifier(kTorch)));
            EXPECT_NE(nullptr, torch) << kTorch;
            if (!torch)
                return {};
            EXPECT_EQ(2, torch->GetBucketCount()) << "the torch's system, flame and smoke";
            TorchBoxes(*torch);
            torch->SetHidden(true);
            Frame(*layer, *shadowCamera);
            m_withoutTorch = MainTarget();
            EXPECT_TRUE(TaWritePng((folder / "frame_without_torch.png").string().c_str(), row.Width, row.Height,
                                   m_withoutTorch.data()));
        }
        return pixels;
    }
    // The level's camera and light are the scene the sample game builds.
    static void ExpectTheSampleScene(const CTaCamera& eye, const CTaGlobalSettings& settings)
    {
        const CTaVector3& position = eye.GetRelativePosition();
        const CTaVector3& target = eye.GetTarget();
        const CTaVector3& sun = settings.GetDirectionalLightVector();
        const CTaRGBA<float>& fog = settings.GetVerticalFogColor();
        const struct
        {
            const char* what;
            float level, scene;
        } values[] = {
            {"eye x", position.x, scene::kEye[0]},      {"eye y", position.y, scene::kEye[1]},
            {"eye z", position.z, scene::kEye[2]},      {"target x", target.x, scene::kTarget[0]},
            {"target y", target.y, scene::kTarget[1]},  {"target z", target.z, scene::kTarget[2]},
            {"fov", eye.GetFovY(), scene::kFovY},       {"near", eye.GetZNear(), scene::kNear},
            {"far", eye.GetZFar(), scene::kFar},        {"sun x", sun.x, scene::kSunVector[0]},
            {"sun y", sun.y, scene::kSunVector[1]},     {"sun z", sun.z, scene::kSunVector[2]},
            {"fog r", fog.r, scene::kFogColour[0]},     {"fog g", fog.g, scene::kFogColour[1]},
            {"fog b", fog.b, scene::kFogColour[2]},     {"ambient", settings.GetAmbientColor().r, scene::kAmbient},
            {"fog start", settings.GetVerticalFogStart(), scene::kFogStart},
            {"fog end", settings.GetVerticalFogEnd(), scene::kFogEnd},
        };
        for (const auto& value : values)
            EXPECT_FLOAT_EQ(value.scene, value.level) << value.what;
        EXPECT_TRUE(settings.IsVerticalFogEnabled());
    }
    // One frame of the application on the demo's clock.
    void Frame(CTaLayer& layer, CTaCamera& shadowCamera)
    {
        m_clock.Advance();
        layer.UpdateEntities(false, const_cast<CTaCamera*>(m_pEyeCamera), &shadowCamera, 0.0f);
        m_pApplication->Tick();
    }
    std::vector<uint32_t> MainTarget()
    {
        return ReadPixels(Driver()->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0));
    }
    // The pixels inside the eye's projection of the world boxes of the
    // torch's buckets that hold particles, each box's screen rectangle
    // rounded out to whole pixels and widened by one for the rasteriser.
    void TorchBoxes(const CTaParticleSystemInstance& torch)
    {
        m_torchBox.assign(size_t(m_width * m_height), false);
        m_torchParticles = 0;
        const CTaMatrix44& viewProjection = m_pEyeCamera->GetViewProjectionMatrix();
        for (int b = 0; b < torch.GetBucketCount(); ++b)
        {
            const CTaParticleSystemBucket& bucket = *torch.GetBucket(b);
            if (bucket.GetParticleCount() == 0)
                continue;
            m_torchParticles += bucket.GetParticleCount();
            const CTaVector3& low = bucket.GetAABB().GetMin();
            const CTaVector3& high = bucket.GetAABB().GetMax();
            float left = 1e30f, right = -1e30f, top = 1e30f, bottom = -1e30f;
            for (int corner = 0; corner < 8; ++corner)
            {
                const CTaVector3 world(corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y,
                                       corner & 4 ? high.z : low.z);
                const CTaVector3 screen = world.TransformPosition(viewProjection);
                // The ray cast's pixel convention: pixel (px, py) at
                // x = 2 px / width - 1, y = 1 - 2 py / height.
                const float px = (screen.x + 1.0f) * float(m_width) / 2.0f;
                const float py = (1.0f - screen.y) * float(m_height) / 2.0f;
                left = std::min(left, px);
                right = std::max(right, px);
                top = std::min(top, py);
                bottom = std::max(bottom, py);
            }
            const int x0 = std::max(0, int(std::floor(left)) - 1), x1 = std::min(m_width - 1, int(std::ceil(right)) + 1);
            const int y0 = std::max(0, int(std::floor(top)) - 1), y1 = std::min(m_height - 1, int(std::ceil(bottom)) + 1);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    m_torchBox[size_t(y * m_width + x)] = true;
        }
    }
    bool InTorchBox(size_t i) const { return !m_torchBox.empty() && m_torchBox[i]; }

    // The ray cast's picture: the fog colour where nothing is hit, and in the
    // band the drawn pixel itself (the band is not compared).
    std::vector<uint32_t> RayCast(const std::vector<uint32_t>& drawn) const
    {
        std::vector<uint32_t> expected(drawn.size());
        for (int py = 0; py < m_height; ++py)
            for (int px = 0; px < m_width; ++px)
            {
                const size_t i = size_t(py * m_width + px);
                const SSample& sample = m_samples[i];
                if (InBand(px, py) || InTorchBox(i))
                    expected[i] = drawn[i];
                else if (!sample.key)
                    expected[i] = FogBytes();
                else
                    expected[i] = uint32_t(Expected(sample, 0)) << 16 | uint32_t(Expected(sample, 1)) << 8 |
                                  uint32_t(Expected(sample, 2));
            }
        return expected;
    }
    uint32_t FogBytes() const
    {
        return uint32_t(m_fog.r * 255.0f) << 16 | uint32_t(m_fog.g * 255.0f) << 8 | uint32_t(m_fog.b * 255.0f);
    }

    // The compiled yard: the material manager on the compiled material
    // lists, the sub-meshes and the mesh descriptor read from the compiled
    // resources, and one entity of the mesh.
    CTaEntity3* LoadYard(CTaLayer* layer)
    {
        const fs::path resources = s_project / kCompiled / "Resources";
        m_bYard = true;
        CTaMaterialManager::GetInstance()->Initialize((resources / "Material").string().c_str(), "");
        for (const char* name : {"yard_000.submesh", "yard_001.submesh"})
        {
            const std::string path = (resources / "Meshes" / name).string();
            EXPECT_TRUE(CTaSubMeshManager::GetInstance()->AddObject(CTaSubMeshManager::CreateEmptyObject(path.c_str()),
                                                                    path.c_str()))
                << path;
        }
        CTaScriptTree descriptor;
        const fs::path mesh = resources / "Meshes/yard.mesh";
        EXPECT_TRUE(CTaScriptTreeSerializerSML().Load(descriptor, TTaString<char>(mesh.string().c_str()))) << mesh;
        m_mesh = std::make_unique<CTaMesh>(CTaIdentifier("yard"));
        EXPECT_TRUE(m_mesh->LoadFromStream(descriptor.GetRootNode()));
        EXPECT_EQ(2, m_mesh->GetSubMeshCount());
        if (m_mesh->GetSubMeshCount() != 2)
            return nullptr;
        // The mesh sets its materials to the untextured "Solid" technique;
        // the demo draws them with the technique the material list names.
        for (int i = 0; i < 2; ++i)
            for (int m = 0; m < CTaSubMesh::e_material_count; ++m)
            {
                CTaMaterial* material = m_mesh->GetSubMesh(i)->GetMaterial(CTaSubMesh::EMaterial(m));
                EXPECT_NE(nullptr, material) << "the compiled material " << m << " of sub-mesh " << i;
                if (!material)
                    return nullptr;
                material->SetCurrentTechnique("DefaultTechnique");
            }
        CTaEntity3* yard = CTaEntity3Manager::GetInstance()->CreateEntity3(
            TAID::GetSingleton()->global, CTaIdentifier("yard"), layer, true, CTaVector3(0, 0, 0),
            CTaEulerAngles(scene::kYardTurnX, 0, 0), CTaVector3(1, 1, 1), m_mesh.get());
        m_pYard = yard;
        return yard;
    }
    // The ray cast's triangles of the entity's sub-meshes in world space:
    // the ground's (one surface) with the ground texture, the crate's (one
    // surface per face) with the crate texture.
    void YardTriangles(const CTaEntity3& yard)
    {
        m_triangles.clear();
        const CTaMatrix44& world = yard.GetWorldTM();
        float lowest = 1e30f, highest = -1e30f;
        for (int i = 0; i < m_mesh->GetSubMeshCount(); ++i)
        {
            const CTaSubMesh& subMesh = *m_mesh->GetSubMesh(i);
            const STaSubMeshVertex* vertices = subMesh.GetVertices();
            const int32_t* corners = subMesh.GetTriangles();
            ASSERT_NE(nullptr, vertices);
            for (int t = 0; t < subMesh.GetTriangleCount(); ++t)
            {
                STriangle triangle{};
                triangle.texture = i == 0 ? &m_ground : &m_crate;
                SVec normal = {0, 0, 0};
                for (int c = 0; c < 3; ++c)
                {
                    const STaSubMeshVertex& v = vertices[corners[3 * t + c]];
                    const CTaVector3 p = CTaVector3(v.Position[0], v.Position[1], v.Position[2]).Transform(world);
                    const CTaVector3 n = CTaVector3(v.Normal[0], v.Normal[1], v.Normal[2]).TransformNormal(world);
                    triangle.p[c] = {p.x, p.y, p.z};
                    triangle.uv[c][0] = v.UV[0];
                    triangle.uv[c][1] = v.UV[1];
                    normal = normal + SVec{n.x, n.y, n.z};
                    if (i == 1)
                    {
                        lowest = std::min(lowest, p.z);
                        highest = std::max(highest, p.z);
                    }
                }
                triangle.normal = Normalize(normal);
                const SVec& n = triangle.normal;
                triangle.key = i == 0 ? 1
                                      : 100 + int(std::lround(n.x + 1)) * 9 + int(std::lround(n.y + 1)) * 3 +
                                            int(std::lround(n.z + 1));
                m_triangles.push_back(triangle);
            }
        }
        // The crate stands on the ground.
        EXPECT_NEAR(0.0f, lowest, 1e-5f);
        EXPECT_NEAR(1.0f, highest, 1e-5f);
    }

    // The sample level loaded by the level manager from the compiled
    // project's generic folder, its preloaded prefab from the compiled
    // resources; its first camera is in the camera manager.
    void LoadLevel(const char* name)
    {
        CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
        m_previousGeneric = settings->GetGenericResourcePath();
        m_previousResources = settings->GetResourcePath();
        m_bLevelLoading = true;
        settings->SetGenericResourcePath(
            TTaString<char>((ta_test_support::EngineSpelling((s_project / "Generic").string()) + "\\").c_str()));
        const std::string resources = ta_test_support::EngineSpelling((s_project / kCompiled / "Resources").string());
        settings->SetResourcePath(TTaString<char>((resources + "\\").c_str()));
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(TAID::GetSingleton()->global);
        ASSERT_TRUE(CTaPrefabResourceManager::GetInstance()->Initialize(TTaString<char>((resources + "\\").c_str()), ""));
        // The particle systems and bucket presets from the compiled
        // resources, the buckets' texture as the importer left it.
        const TTaString<char> particles((resources + "\\ParticleSystems\\").c_str());
        CTaParticleSystemBucketPresetManager::GetInstance()->Initialize(particles, "");
        CTaParticleSystemManager::GetInstance()->Initialize(particles, "");
        ASSERT_NE(nullptr, CTaParticleSystemManager::GetInstance()->GetParticleShader());
        unsigned wide = 0, high = 0;
        const fs::path disc = s_project / "Generic/Resources/Textures/particle_disc.tga";
        const std::vector<uint32_t> texels = ta_render_test::ReadTga(disc, wide, high);
        ASSERT_FALSE(texels.empty()) << disc;
        AddTexture("particle_disc.tga", wide, high, texels);
        CTaLevelManager* levels = CTaLevelManager::GetInstance();
        ASSERT_TRUE(levels->Initialize("", ""));
        m_pLevel = levels->FindLevelByName(name);
        ASSERT_NE(nullptr, m_pLevel) << name;
        CTaObjectPool* cameras = CTaCameraManager::GetInstance()->FindPool(TAID::GetSingleton()->global);
        ASSERT_TRUE(cameras && cameras->GetObjects().GetCount() > 0) << "the level's camera";
    }
    void UnloadLevel()
    {
        if (!m_bLevelLoading)
            return;
        m_bLevelLoading = false;
        CTaLevelManager* levels = CTaLevelManager::GetInstance();
        levels->Release();
        CTaArray<CTaLevel*>& list = levels->GetLevelArray();
        for (int i = 0; i < list.GetCount(); ++i)
            delete list[i];
        list.SetCount(0);
        m_pLevel = nullptr;
        CTaPrefabResourceManager::DeleteInstance();
        CTaGlobalSettings::GetInstance()->SetGenericResourcePath(m_previousGeneric);
        CTaGlobalSettings::GetInstance()->SetResourcePath(m_previousResources);
    }

    CTaLevel* m_pLevel = nullptr;
    CFrameClock m_clock;                  // the frame timer's while the frames are drawn
    std::vector<bool> m_torchBox;         // per pixel: inside the torch's boxes
    int m_torchParticles = 0;             // the torch's live particles in the frame
    std::vector<uint32_t> m_withoutTorch; // the same frame with the torch hidden
    std::unique_ptr<CTaMesh> m_mesh;  // the yard's
    CTaManaged* m_pYard = nullptr;    // the yard's entity
    CTaInputBackendScripted m_keys;   // the input driver's while the engine runs
    bool m_bYard = false;
    bool m_bLevelLoading = false;
    TTaString<char> m_previousGeneric, m_previousResources;
    CTaRGBA<float> m_fog;  // the level's
    STexels m_crate;       // the yard's crate texture
    std::unique_ptr<CDemoApplication> m_pApplication;
    static fs::path s_project;  // the compiled copy of the sample project
    static std::string s_compileFailure;
};

fs::path RenderDemoGL::s_project;
std::string RenderDemoGL::s_compileFailure;

// Without shadows a pixel the shadows-on frame lit keeps its colour within
// 1 % (three levels), and one it shadowed is lit: within 1 % of the ray
// cast's colour for it without the shadow. Pixels near a silhouette, a
// texture edge or a shadow boundary are not judged.
void ExpectShadowsOffLit(const std::vector<uint32_t>& off, const std::vector<uint32_t>& on,
                         const std::vector<SSample>& samples, const std::function<bool(size_t)>& inBand,
                         const std::function<int(const SSample&, int)>& expected)
{
    ASSERT_EQ(off.size(), on.size());
    ASSERT_EQ(off.size(), samples.size());
    long lit = 0, shadowed = 0, wrongLit = 0, wrongShadowed = 0;
    for (size_t i = 0; i < off.size(); ++i)
    {
        const SSample& sample = samples[i];
        if (!sample.key || inBand(i))
            continue;
        SSample unshadowed = sample;
        unshadowed.shadowed = false;
        bool wrong = false;
        for (int c = 0; c < 3; ++c)
        {
            const int drawn = int((off[i] >> (16 - 8 * c)) & 0xFF);
            const int want = sample.shadowed ? expected(unshadowed, c) : int((on[i] >> (16 - 8 * c)) & 0xFF);
            wrong = wrong || std::abs(drawn - want) > 3;
        }
        (sample.shadowed ? shadowed : lit) += 1;
        long& count = sample.shadowed ? wrongShadowed : wrongLit;
        if (wrong && ++count <= 5)
            ADD_FAILURE() << (sample.shadowed ? "shadowed" : "lit") << " pixel " << i << ": " << std::hex << off[i]
                          << " against " << on[i];
    }
    EXPECT_EQ(0, wrongLit) << "of " << lit << " lit pixels";
    EXPECT_EQ(0, wrongShadowed) << "of " << shadowed << " shadowed pixels";
    EXPECT_GT(lit, long(off.size() / 10));
    EXPECT_GT(shadowed, 200) << "the boxes and the crate shadow the ground";
}

TEST_F(RenderDemoGL, TheDefaultGraphDrawsTheSceneAsTheRayCastDoes)
{
    const SRow rows[] = {
        {"yard_1280x720", scene::kWidth, scene::kHeight, 15, scene::kAmbientOcclusion, false, false, true},
        {"yard_640x360_ssao_fxaa", 640, 360, 2, true, true, false, false},
        // Shadows and the light pre-pass switched off, each frame without
        // shadows beside the same one with them (the torch hidden).
        {"yard_640x360", 640, 360, 2, false, false, false, false, true, true, false},
        {"yard_640x360_no_shadows", 640, 360, 2, false, false, false, false, false, true, false, "yard_640x360"},
        {"yard_640x360_direct", 640, 360, 2, false, false, false, false, true, false, false},
        {"yard_640x360_direct_no_shadows", 640, 360, 2, false, false, false, false, false, false, false,
         "yard_640x360_direct"},
    };
    std::map<std::string, std::vector<uint32_t>> frames;
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.Name);
        const std::vector<uint32_t> drawn = Run(row);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(size_t(row.Width * row.Height), drawn.size());
        frames[row.Name] = drawn;
        if (row.ShadowsOn)
        {
            ASSERT_EQ(1u, frames.count(row.ShadowsOn));
            ExpectShadowsOffLit(
                drawn, frames[row.ShadowsOn], m_samples,
                [&](size_t i) { return InBand(int(i % size_t(row.Width)), int(i / size_t(row.Width))); },
                [&](const SSample& sample, int channel) { return Expected(sample, channel); });
        }
        if (row.Compared)
        {
            const fs::path folder = fs::path(TA_RENDER_DEMO_DIR) / row.Name;
            const std::vector<uint32_t> expected = RayCast(drawn);
            ASSERT_TRUE(TaWritePng((folder / "raycast.png").string().c_str(), row.Width, row.Height, expected.data()));
            EXPECT_EQ(0, DifferingPixels(folder / "frame.png", folder / "raycast.png", folder / "difference.png"));
            // The background: the fog colour's bytes exactly.
            int background = 0, wrong = 0;
            for (size_t i = 0; i < drawn.size(); ++i)
                if (!m_samples[i].key && !InBand(int(i % size_t(row.Width)), int(i / size_t(row.Width))) &&
                    !InTorchBox(i))
                {
                    ++background;
                    if ((drawn[i] & 0xFFFFFFu) != FogBytes() && ++wrong <= 10)
                        ADD_FAILURE() << "background pixel " << i % size_t(row.Width) << ", "
                                      << i / size_t(row.Width) << ": " << std::hex << drawn[i];
                }
            EXPECT_EQ(0, wrong);
            EXPECT_GT(background, row.Width * row.Height / 10);
            // The level's torch: the frame differs from the same frame
            // without it, and only inside the projection of its buckets'
            // boxes.
            ASSERT_EQ(drawn.size(), m_withoutTorch.size());
            EXPECT_GT(m_torchParticles, 0);
            long differing = 0, outside = 0;
            for (size_t i = 0; i < drawn.size(); ++i)
                if ((drawn[i] ^ m_withoutTorch[i]) & 0xFFFFFFu)
                {
                    ++differing;
                    if (!m_torchBox[i] && ++outside <= 10)
                        ADD_FAILURE() << "pixel " << i % size_t(row.Width) << ", " << i / size_t(row.Width)
                                      << " outside the torch's boxes: " << std::hex << drawn[i] << " against "
                                      << m_withoutTorch[i];
                }
            EXPECT_EQ(0, outside);
            EXPECT_GT(differing, 0);
            const long boxArea = long(std::count(m_torchBox.begin(), m_torchBox.end(), true));
            std::printf("torch: %d particles, %ld pixels differ, box area %ld pixels\n", m_torchParticles, differing,
                        boxArea);
        }
        Finish();
        LightPrePassSceneGL::TearDown();
    }
}

}  // namespace ta_render_demo_test
