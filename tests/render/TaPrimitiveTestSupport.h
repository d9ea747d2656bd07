// The debug primitives on either back-end: the display driver started
// headless, the sample project's two primitive effects compiled into a
// shader folder of the test's own, the primitive manager initialised, and
// an optional current camera with a view-projection the test chooses.
#pragma once

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaRenderTexture.h"
#include "render/primitives/TaPrimitiveCurved.h"
#include "render/primitives/TaPrimitiveDrawer.h"
#include "render/primitives/TaPrimitiveGizmo.h"
#include "render/primitives/TaPrimitiveLists.h"
#include "render/primitives/TaPrimitiveManager.h"
#include "render/primitives/TaPrimitiveShapes.h"
#include "support/TaTestSupport.h"

namespace ta_render_test
{

// The sample project's effect sources, as the asset compiler copies them.
inline std::string PrimitiveEffectSource(const char* name)
{
    return ta_test_support::ReadFileText(std::filesystem::path(TA_TEST_DATA_DIR) /
                                         "../../examples/SampleGame/Generic/Resources/Shaders" / name);
}

// An orthographic view-projection that maps x in [-w/2, w/2] and y in
// [-h/2, h/2] onto the viewport and z in [0, 1] onto depth.
// The value of the pixel whose centre is world (x, y) in a picture of
// width x height whose camera maps world x, y to pixels (origin at the
// centre, y up), as the pick tests set it.
inline uint32_t PixelAtWorld(const std::vector<uint32_t>& pixels, int width, int height, float x, float y)
{
    const int i = int(std::floor(x + width / 2.0f));
    const int j = int(std::floor(height / 2.0f - y));
    return pixels[size_t(j * width + i)];
}

// The distinct values of a picture other than 0 (the ids a pick pass drew).
inline std::set<uint32_t> NonZeroValues(const std::vector<uint32_t>& pixels)
{
    std::set<uint32_t> values(pixels.begin(), pixels.end());
    values.erase(0u);
    return values;
}

// The sixteen floats of a matrix as the recording back-end prints them.
inline std::string MatrixText(const CTaMatrix44& m)
{
    std::string text;
    for (int i = 0; i < 16; ++i)
    {
        char buffer[32];
        snprintf(buffer, sizeof(buffer), "%.9g", double(m.m[i]));
        if (i)
            text += ' ';
        text += buffer;
    }
    return text;
}

inline CTaMatrix44 OrthoViewProjection(float width, float height)
{
    return CTaMatrix44(2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

class PrimitiveFixture : public DisplayDriverFixture
{
protected:
    // The driver, the two effects (unless `withEffects` is false) and the manager.
    // `moreEffects` (compiled file name, glfx text) join them in the folder.
    void StartPrimitives(ETaRenderBackEnd backEnd, unsigned width = 64, unsigned height = 48, bool withEffects = true,
                         const std::vector<std::pair<std::string, std::string>>& moreEffects = {})
    {
        ASSERT_TRUE(Start(backEnd, width, height));
        m_folder = ta_test_support::UniqueTestFolder("render_primitives_");
        if (withEffects)
        {
            ta_test_support::WriteFileText(m_folder / "primitive_wire.fxb",
                                           PrimitiveEffectSource("primitive_wire.glfx"));
            ta_test_support::WriteFileText(m_folder / "primitive_solid.fxb",
                                           PrimitiveEffectSource("primitive_solid.glfx"));
        }
        for (const auto& effect : moreEffects)
            ta_test_support::WriteFileText(m_folder / effect.first, effect.second);
        CTaShaderManager::GetInstance()->Initialize(m_folder.string().c_str(), "", false);
        Manager()->Initialize();
    }

    // A current camera whose view-projection is `viewProjection`.
    void SetCamera(const CTaMatrix44& viewProjection)
    {
        m_camera = std::make_unique<CTaCamera>(CTaIdentifier("global"), CTaIdentifier("primitive_test_camera"),
                                               false);
        m_camera->SetViewMatrix(CTaMatrix44(1));
        m_camera->SetProjectionMatrix(viewProjection);
        m_camera->Update();
        CTaCameraManager::GetInstance()->SetCurrentCamera(m_camera.get());
    }

    // The pick tests' camera: world x, y in pixels of a width x height
    // picture (origin at the centre, y up), z from -50 to 50.
    void SetPixelCamera(int width, int height)
    {
        SetCamera(CTaMatrix44(2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0.5f, 1));
    }

    void TearDown() override
    {
        CTaPrimitiveManager::DeleteInstance();
        CTaCameraManager::GetInstance()->SetCurrentCamera(nullptr);
        m_camera.reset();
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
        DisplayDriverFixture::TearDown();
    }

    static CTaPrimitiveManager* Manager() { return CTaPrimitiveManager::GetInstance(); }

    // The value of an effect line that sets the wire effect's colour
    // ("Effect <file> Set <colour parameter> = r g b a"); false for others.
    static bool WireColourOf(const std::string& line, std::string& colour)
    {
        const std::string marker = std::string(" Set ") + Manager()->GetWireColor() + " =";
        const size_t at = line.find(marker);
        if (line.compare(0, 7, "Effect ") != 0 || at == std::string::npos)
            return false;
        colour = line.substr(at + marker.size());
        return true;
    }
    // A colour as the log prints it (a probe segment's wire effect; the log is
    // cleared).
    static std::string WireColour(float r, float g, float b, float a)
    {
        CTaPrimitiveSegment probe;
        probe.SetColor(CTaRGBA<float>(r, g, b, a));
        ClearLog();
        probe.BeginRender(CTaMatrix44(1), true);
        probe.EndRender();
        std::string colour;
        for (const std::string& line : Lines(Log()))
        {
            if (WireColourOf(line, colour))
                return colour;
        }
        ADD_FAILURE() << "no colour in the log:\n" << Log();
        return "";
    }

    // A pick target as the layers draw into it, begun: A8R8G8B8 colour
    // cleared to 0, depth cleared to 1. The caller destroys it.
    static CTaRenderTexture* BeginPickTarget(unsigned width, unsigned height)
    {
        CTaRenderTexture* pick = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
        pick->CreateTarget(CTaRenderTexture::e_target_color0, width, height, e_surface_pixel_format_argb8,
                           e_surface_msaa_none);
        pick->CreateTarget(CTaRenderTexture::e_target_depth_stencil, width, height,
                           e_surface_pixel_format_depth24s8, e_surface_msaa_none);
        pick->Begin();
        pick->Clear(CTaRenderTexture::e_target_color0, CTaRGBA<float>(0, 0, 0, 0));
        pick->Clear(CTaRenderTexture::e_target_depth_stencil, CTaRGBA<float>(1, 0, 0, 0));
        return pick;
    }

    std::filesystem::path m_folder;
    std::unique_ptr<CTaCamera> m_camera;
};

// The lines of the log that begin with one of the prefixes, in order.
inline std::vector<std::string> Select(const std::string& log, std::initializer_list<const char*> prefixes)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < log.size())
    {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        for (const char* prefix : prefixes)
            if (line.rfind(prefix, 0) == 0)
            {
                out.push_back(line);
                break;
            }
        start = end + 1;
    }
    return out;
}

}  // namespace ta_render_test
