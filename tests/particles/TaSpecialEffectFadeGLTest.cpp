// The fade drawn for real on llvmpipe over a blue clear: the blended colour
// part way, the colour kept once the fade in is over, and nothing drawn after
// a finished fade out. Without a GL context these tests fail.
#include "particles/TaSpecialEffectsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace ta_special_effect_fade_test
{

class SpecialEffectFadeGL : public ta_special_effects_test::SpecialEffectsDrawTest
{
protected:
    void SetUp() override
    {
        StartDrawing(TA_RENDER_BACKEND_OPENGL_HEADLESS, 32, 24);
        Effects()->Initialize(nullptr);
    }
    // Clears to blue, draws the fade and checks every pixel against (r, g, b) ± 1.
    static void ExpectScreen(int r, int g, int b, const char* what)
    {
        ClearTo(0, 0, 255);
        Effects()->RenderLast();
        const std::vector<uint32_t> pixels = BackBuffer();
        ASSERT_EQ(pixels.size(), 32u * 24u) << what;
        int wrong = 0;
        for (uint32_t p : pixels)
        {
            const int pr = int((p >> 16) & 0xFF);
            const int pg = int((p >> 8) & 0xFF);
            const int pb = int(p & 0xFF);
            if (std::abs(pr - r) > 1 || std::abs(pg - g) > 1 || std::abs(pb - b) > 1)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << what << ": first pixel " << std::hex << pixels[0];
    }
};

TEST_F(SpecialEffectFadeGL, FadeInBlendsThenStaysCovered)
{
    Effects()->StartFadeIn(CTaRGB<float>(1.0f, 0.0f, 0.0f), 2.0f);
    ExpectScreen(0, 0, 255, "alpha 0 draws nothing");
    Effects()->Update(0.5f);
    ExpectScreen(64, 0, 191, "a quarter of the way");
    Effects()->Update(1.5f);
    EXPECT_TRUE(Effects()->IsFading()) << "still fading at exactly 2 s";
    ExpectScreen(255, 0, 0, "at 2 s");
    Effects()->Update(0.25f);
    EXPECT_FALSE(Effects()->IsFading());
    EXPECT_TRUE(Effects()->GetFade().IsStarted());
    ExpectScreen(255, 0, 0, "the colour stays after the fade");
    Effects()->CancelFade();
    ExpectScreen(0, 0, 255, "cancelled");
}

TEST_F(SpecialEffectFadeGL, FinishedFadeOutDrawsNothing)
{
    Effects()->StartFadeOut(CTaRGB<float>(0.0f, 1.0f, 0.0f), 1.0f);
    ExpectScreen(0, 255, 0, "fully covered at the start");
    Effects()->Update(0.5f);
    ExpectScreen(0, 128, 128, "half way");
    Effects()->Update(0.75f);
    EXPECT_TRUE(Effects()->GetFade().IsStarted());
    EXPECT_FALSE(Effects()->IsFading());
    ExpectScreen(0, 0, 255, "finished");
}

} // namespace ta_special_effect_fade_test
