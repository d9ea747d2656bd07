// The preview widget's GPU resources on the recording back-end: the read-back
// surface in system memory and the render texture, made again without
// leaving the old ones behind, and all of them gone with the widget.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "entities/QTaEntityPreviewWidget.h"
#include "render/TaDisplayDriverTestSupport.h"

namespace
{

class PreviewResourcesTest : public ta_render_test::DisplayDriverFixture
{
protected:
    void TearDown() override
    {
        DisplayDriverFixture::TearDown();
        TaRenderSetBackEnd(TA_RENDER_BACKEND_RECORDING);  // the editor tests' back-end
    }

    // The 1280 × 720 resources the log shows alive, by the call that made
    // them: "CreateOffscreenPlainSurface", "CreateTexture", ...
    static std::map<std::string, int> Alive()
    {
        std::map<std::string, std::string> madeBy;  // name -> call
        for (const std::string& line : Lines(Log()))
        {
            const size_t arrow = line.rfind(" -> ");
            if (line.compare(0, 6, "Create") == 0 && line.find(" 1280x720 ") != std::string::npos &&
                arrow != std::string::npos)
                madeBy[line.substr(arrow + 4)] = line.substr(0, line.find(' '));
            else if (line.compare(0, 8, "Release ") == 0)
                madeBy.erase(line.substr(8));
        }
        std::map<std::string, int> alive;
        for (const auto& entry : madeBy)
            ++alive[entry.second];
        return alive;
    }
};

TEST_F(PreviewResourcesTest, RemadeSurfaceAndTextureLeaveOneOfEach)
{
    ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
    const std::map<std::string, int> one = {
        {"CreateDepthStencilSurface", 1}, {"CreateOffscreenPlainSurface", 1}, {"CreateTexture", 1}};
    {
        QTaEntityPreviewWidget widget(nullptr);
        widget.Initialize();
        ASSERT_NE(widget.GetReadbackSurface(), nullptr);
        EXPECT_NE(Log().find("CreateOffscreenPlainSurface 1280x720 A8R8G8B8 SYSTEMMEM"), std::string::npos) << Log();
        EXPECT_EQ(Alive(), one);
        for (int round = 0; round < 2; ++round)
        {
            widget.CreateReadbackSurface();
            widget.CreateRenderTexture();
            EXPECT_EQ(Alive(), one) << "round " << round;
            EXPECT_EQ(widget.GetPixelBuffer().size(), 3686400u);
        }
        ASSERT_NE(widget.GetRenderTexture(), nullptr);
        EXPECT_EQ(widget.GetRenderTexture()->GetWidth(CTaRenderTexture::e_target_color0), 1280);
        EXPECT_EQ(widget.GetRenderTexture()->GetHeight(CTaRenderTexture::e_target_depth_stencil), 720);
    }
    EXPECT_TRUE(Alive().empty());
}

} // namespace
