// The headless render demo on llvmpipe: the application's default render
// graph draws a scene of entities under a tilted sun (the shadow camera
// placed along the sun): a ground with the sample yard's ground texture and
// two boxes and the yard's crate with its crate texture, the textures as the
// FBX mesh importer brings Art/Yard.fbx in once per program. It draws a few
// frames per row of a table (size, frames, occlusion, FXAA, debug
// information), and each row's main render target is written as "frame.png"
// into the row's own folder below TA_RENDER_DEMO_DIR. The row at 1280 × 720
// with occlusion off, FXAA passing the picture through and debug information
// off is compared by ImageMagick ("compare -metric AE -fuzz 1%") with the CPU
// ray cast of the same scene through docs/shading.md, filtering the yard's
// textures as the sampler does: no differing pixel outside the two-pixel band
// along silhouettes and shadow boundaries, and the background is the fog
// colour of the sample level "Garden" (its settings read from the level file)
// exactly, as bytes (channels × 255, truncated).
// Without its context the test fails.
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/TaApplication.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "render/TaLightPrePassSceneTestSupport.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"
#include "support/TaToolRunSupport.h"

namespace ta_render_demo_test
{

using namespace ta_lpp_gl_test;
namespace fs = std::filesystem;

class CDemoApplication : public CTaApplication
{
public:
    explicit CDemoApplication(const CTaDisplayOptions& options)
        : CTaApplication("render demo", "Generic", "Data", options)
    {
    }
    void OnPreRender() override {}
    void OnPostRender() override {}
    using CTaApplication::InitializeRenderGraph;
    using CTaApplication::ReleaseRenderGraph;
};

// One row of the demo.
struct SRow
{
    const char* Name;  // the output folder
    int Width, Height, Frames;
    bool SSAO, FXAA, DebugInfo;
    bool Compared;  // against the ray cast
};

// Top row first, 0xAARRGGBB, written as 8-bit RGB.
bool WritePng(const fs::path& path, int width, int height, const std::vector<uint32_t>& pixels)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(pixels.size() * 3);
    for (uint32_t pixel : pixels)
        rgb.insert(rgb.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)});
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    const bool written = png_image_write_to_file(&image, path.string().c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return written;
}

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

// The sample's yard imported by the FBX mesh importer as the sample pipeline
// imports it (-t: its textures converted beside the meshes) into a folder of
// the build; imported again only when the scene or a texture of it is newer
// than the import. The project's Resources folder, or an error text.
std::string ImportYard(fs::path& resources)
{
    const fs::path art = fs::path(TA_EXAMPLES_DIR) / "SampleGame/Art";
    resources = fs::path(TA_RENDER_DEMO_DIR) / "yard_import/Generic/Resources";
    const fs::path outputs[] = {resources / "Meshes/yard.mesh", resources / "Material/yard.materials",
                                resources / "Textures/ground.tga", resources / "Textures/crate.tga"};
    bool current = true;
    for (const fs::path& output : outputs)
        for (const char* input : {"Yard.fbx", "ground.tga", "crate.tga"})
            current = current && fs::exists(output) && fs::last_write_time(output) >= fs::last_write_time(art / input);
    if (current)
        return "";
    fs::remove_all(resources.parent_path().parent_path());
    for (const char* folder : {"Meshes", "Material", "Shaders", "Textures"})
        fs::create_directories(resources / folder);
    const ta_test_support::SToolRun run = ta_test_support::RunTool(
        "TaFBXMeshImporter", {"-t", (art / "Yard.fbx").string(), resources.string() + "/"});
    if (run.ExitCode != 0)
        return "TaFBXMeshImporter: " + run.Out + run.Err;
    for (const fs::path& output : outputs)
        if (!fs::exists(output))
            return "TaFBXMeshImporter did not write " + output.string();
    return "";
}

class RenderDemoGL : public LightPrePassSceneGL
{
protected:
    static void SetUpTestSuite() { s_importFailure = ImportYard(s_resources); }

    void TearDown() override
    {
        Finish();
        LightPrePassSceneGL::TearDown();
    }
    void Finish()
    {
        if (m_pApplication)
            m_pApplication->ReleaseRenderGraph();
        m_pApplication.reset();
        m_entities.clear();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
    }

    // The row's frames through the default graph; the main render target.
    std::vector<uint32_t> Run(const SRow& row)
    {
        m_width = row.Width;
        m_height = row.Height;
        // The yard's materials and textures as the importer converted them:
        // the ground's, repeated four times across the ground as the yard's
        // own texture coordinates repeat it, and the crate's on a unit box,
        // the yard's crate, in the plane's near corner.
        EXPECT_EQ("", s_importFailure);
        const std::string materials = ta_test_support::ReadFileText(s_resources / "Material/yard.materials");
        for (STexels* texture : {&m_ground, &m_crate})
        {
            texture->name = texture == &m_ground ? "ground.tga" : "crate.tga";
            texture->material = MaterialParameters(materials, texture == &m_ground ? "Ground" : "Crate");
            EXPECT_NE(std::string::npos, texture->material.find("file_name=\"" + texture->name + "\""))
                << texture->material;
            unsigned wide = 0, high = 0;
            texture->texels = ta_render_test::ReadTga(s_resources / "Textures" / texture->name, wide, high);
            EXPECT_FALSE(texture->texels.empty()) << s_resources / "Textures" / texture->name;
            if (texture->texels.empty())
                return {};
            texture->wide = int(wide);
            texture->high = int(high);
        }
        m_groundRepeat = 4.0f;
        m_boxes = {kBoxes[0], kBoxes[1], SBox{{-2.5f, -3.0f, 0.0f}, {-1.5f, -2.0f, 1.0f}, 0, &m_crate}};
        // The sample level's settings first: the scene's sun and ambient
        // light replace the level's, its fog colour stays.
        ReadLevelSettings("Garden");
        if (HasFatalFailure())
            return {};
        m_fog = CTaGlobalSettings::GetInstance()->GetVerticalFogColor();
        CTaDisplayOptions options;
        options.m_iWidth = row.Width;
        options.m_iHeight = row.Height;
        options.m_bScene3D = true;
        options.m_bShadows = true;
        options.m_bLightPrePass = true;
        StartScene(options);
        if (HasFatalFailure())
            return {};
        unsigned kernelWidth = 0, kernelHeight = 0;
        const std::vector<uint32_t> kernel = ta_render_test::ReadTga(
            ta_render_test::SampleTextureFolder() / "_ssao_kernel.tga", kernelWidth, kernelHeight);
        AddTexture("_ssao_kernel.tga", kernelWidth, kernelHeight, kernel);
        CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
        settings->SetShowDebugInfo(row.DebugInfo);

        // The scene's entities in a layer of the layer manager.
        CTaLayer* layer = CTaLayerManager::GetInstance()->CreateLayer(CTaIdentifier("demo_layer"),
                                                                      CTaVector3(0, 0, 0), true);
        for (const std::unique_ptr<CTestEntity>& entity : m_entities)
            entity->SetLayer(layer);

        m_pApplication = std::make_unique<CDemoApplication>(options);
        m_pApplication->InitializeRenderGraph();
        m_pApplication->SetCamera3D(&m_camera);
        CTaCamera* shadowCamera = m_pApplication->Get3DNode()->GetShadowCamera();
        m_sun.Apply(*shadowCamera, 2048, 2048);
        CTaLightPrePassRenderer& renderer = m_pApplication->GetLightPrePassRenderer();
        if (row.SSAO)
            renderer.EnableSSAO();
        else
            renderer.DisableSSAO();
        Keyboard()->SetPressed(CTaInputDeviceKeyboard::EKey(CTaLightPrePassRenderer::KEY_FXAA), row.FXAA);
        for (int frame = 0; frame < row.Frames; ++frame)
        {
            layer->UpdateEntities(false, &m_camera, shadowCamera, 0.0f);
            m_pApplication->Tick();
        }
        std::vector<uint32_t> pixels =
            ReadPixels(Driver()->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0));
        const fs::path folder = fs::path(TA_RENDER_DEMO_DIR) / row.Name;
        fs::create_directories(folder);
        EXPECT_TRUE(WritePng(folder / "frame.png", row.Width, row.Height, pixels)) << folder;
        return pixels;
    }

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
                if (InBand(px, py))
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

    // The parameters (XML) of one material of a material list's text; empty
    // when it has none.
    static std::string MaterialParameters(const std::string& list, const std::string& material)
    {
        const size_t at = list.find("<material name=\"" + material + "\"");
        const size_t begin = at == std::string::npos ? at : list.find("<parameter_list>", at);
        const size_t end = begin == std::string::npos ? begin : list.find("</parameter_list>", begin);
        if (end == std::string::npos)
            return "";
        return list.substr(begin + std::strlen("<parameter_list>"), end - begin - std::strlen("<parameter_list>"));
    }

    // The "settings" node of the sample level's file into the global settings.
    static void ReadLevelSettings(const char* level)
    {
        const fs::path path =
            fs::path(TA_EXAMPLES_DIR) / "SampleGame/Generic/Levels" / level / (std::string(level) + ".level");
        CTaScriptTree tree;
        CTaScriptTreeSerializerXML xml;
        ASSERT_TRUE(xml.Load(tree, TTaString<char>(path.string().c_str()))) << path;
        CTaScriptTreeNode* settings =
            tree.GetRootNode() ? tree.GetRootNode()->FindChild(CTaIdentifier("settings")) : nullptr;
        ASSERT_NE(nullptr, settings) << path;
        ASSERT_TRUE(CTaGlobalSettings::GetInstance()->SerializeFrom(settings));
    }

    CTaRGBA<float> m_fog;  // the level's
    STexels m_crate;       // the yard's crate texture
    std::unique_ptr<CDemoApplication> m_pApplication;
    static fs::path s_resources;
    static std::string s_importFailure;
};

fs::path RenderDemoGL::s_resources;
std::string RenderDemoGL::s_importFailure;

TEST_F(RenderDemoGL, TheDefaultGraphDrawsTheSceneAsTheRayCastDoes)
{
    const SRow rows[] = {
        {"yard_1280x720", 1280, 720, 2, false, false, false, true},
        {"yard_640x360_ssao_fxaa", 640, 360, 2, true, true, false, false},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.Name);
        const std::vector<uint32_t> drawn = Run(row);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(size_t(row.Width * row.Height), drawn.size());
        if (row.Compared)
        {
            const fs::path folder = fs::path(TA_RENDER_DEMO_DIR) / row.Name;
            ASSERT_TRUE(WritePng(folder / "raycast.png", row.Width, row.Height, RayCast(drawn)));
            EXPECT_EQ(0, DifferingPixels(folder / "frame.png", folder / "raycast.png", folder / "difference.png"));
            // The background: the fog colour's bytes exactly.
            int background = 0, wrong = 0;
            for (size_t i = 0; i < drawn.size(); ++i)
                if (!m_samples[i].key && !InBand(int(i % size_t(row.Width)), int(i / size_t(row.Width))))
                {
                    ++background;
                    if ((drawn[i] & 0xFFFFFFu) != FogBytes() && ++wrong <= 10)
                        ADD_FAILURE() << "background pixel " << i % size_t(row.Width) << ", "
                                      << i / size_t(row.Width) << ": " << std::hex << drawn[i];
                }
            EXPECT_EQ(0, wrong);
            EXPECT_GT(background, row.Width * row.Height / 10);
        }
        Finish();
        LightPrePassSceneGL::TearDown();
    }
}

}  // namespace ta_render_demo_test
