// Shared fixture of the special-effect drawing tests: the display driver on
// the recording back-end or on llvmpipe, the sample project's sprite and
// radial-blur effects in a shader folder of the test's own, a texture
// manager holding the white texture, and the special-effect manager fresh
// for each test. A GL test that cannot get its context fails.
#pragma once

#include "core/TaId.h"
#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaCameraManager.h"
#include "objects/TaLight.h"
#include "particles/TaSpecialEffectManager.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaFullScreenEffect.h"
#include "render/TaTexture.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ta_special_effects_test
{

// The light manager's dynamic pool on a fresh registry, and its release.
inline void StartLightPool()
{
    CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
    registry->Release();
    registry->SetTopPoolIdentifier(TAID::GetSingleton()->global);
    CTaLightManager::GetInstance()->Initialize();
}
inline void StopLightPool()
{
    CTaLightManager::GetInstance()->Release();
    CTaPooledObjectManagerManager::GetInstance()->Release();
}

class SpecialEffectsDrawTest : public ta_render_test::DisplayDriverFixture
{
protected:
    // `effects`: further effects of the test's own, by name (without ".fx") and glfx text.
    void StartDrawing(ETaRenderBackEnd backEnd, unsigned width = 64, unsigned height = 48,
                      const std::vector<std::pair<std::string, std::string>>& effects = {})
    {
        CTaSpecialEffectManager::DeleteInstance();
        ASSERT_TRUE(Start(backEnd, width, height));
        m_folder = ta_test_support::UniqueTestFolder("ta_special_effects_");
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        for (const char* name : {"singletexture", "radialblur"})
        {
            std::filesystem::copy_file(std::filesystem::path(TA_EXAMPLES_DIR) / "SampleGame" / "Generic" /
                                           "Resources" / "Shaders" / (std::string(name) + ".glfx"),
                                       m_folder / (std::string(name) + ".fxb"));
        }
        for (const auto& [name, text] : effects)
            ta_test_support::WriteFileText(m_folder / (name + ".fxb"), text);
        CTaShaderManager::GetInstance()->Initialize(m_folder.string().c_str(), "", false);
        ASSERT_NE(CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("singletexture.fx")), nullptr);
        CTaTextureManager::GetInstance()->Initialize(CTaArray<TTaString<char>>(), CTaArray<TTaString<char>>());
        CTaTexture* white = new CTaTexture(CTaIdentifier("_nomap_white.tga"));
        const uint32_t pixels[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        ASSERT_TRUE(white->LoadFromMemory(2, 2, pixels));
        ASSERT_TRUE(CTaTextureManager::GetInstance()->AddObject(white, TTaString<char>("_nomap_white.tga")));
    }
    void TearDown() override
    {
        if (CTaSpecialEffectManager::IsInstanced())
            CTaSpecialEffectManager::GetInstance()->Release();
        CTaSpecialEffectManager::DeleteInstance();
        CTaFullScreenEffect::SetSceneTexture(nullptr);
        CTaCameraManager::GetInstance()->SetCurrentCamera(nullptr);
        CTaTextureManager::DeleteInstance();
        ta_render_test::DisplayDriverFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    static CTaSpecialEffectManager* Effects() { return CTaSpecialEffectManager::GetInstance(); }
    static CTaTexture* White() { return CTaTextureManager::GetInstance()->GetWhiteTexture(); }

    // Clears the back buffer to (r, g, b) bytes.
    static void ClearTo(int r, int g, int b)
    {
        Driver()->SetClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
        Driver()->SetClearZ(1.0f);
        Driver()->ClearColor();
    }
    // The main render target's pixels, ARGB, rows top first.
    static std::vector<uint32_t> BackBuffer()
    {
        return ReadPixels(Driver()->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0));
    }

    std::filesystem::path m_folder;
};

} // namespace ta_special_effects_test
