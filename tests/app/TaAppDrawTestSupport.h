// The display driver started for the application's drawing tests, with the
// sample project's effects the code under test finds by name, compiled as
// the Linux target compiles them (the .glfx text as "<name>.fxb").
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaShader.h"
#include "support/TaTestSupport.h"

namespace ta_app_draw_test
{

class AppDrawFixture : public ta_render_test::DisplayDriverFixture
{
protected:
    // The driver on a window of width × height and the shader manager on a
    // folder of the named sample effects ("primitive_solid", ...).
    bool StartWithEffects(ETaRenderBackEnd backEnd, unsigned width, unsigned height,
                          const std::vector<std::string>& effects)
    {
        if (!Start(backEnd, width, height))
            return false;
        m_folder = ta_test_support::UniqueTestFolder("app_draw_");
        const std::filesystem::path shaders =
            std::filesystem::path(TA_TEST_DATA_DIR) / "../../examples/SampleGame/Generic/Resources/Shaders";
        for (const std::string& effect : effects)
            ta_test_support::WriteFileText(m_folder / (effect + ".fxb"),
                                           ta_test_support::ReadFileText(shaders / (effect + ".glfx")));
        CTaShaderManager::GetInstance()->Initialize(m_folder.string().c_str(), "", false);
        return true;
    }
    void TearDown() override
    {
        DisplayDriverFixture::TearDown();
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }

    std::filesystem::path m_folder;
};

}  // namespace ta_app_draw_test
