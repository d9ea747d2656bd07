// The loading screen with the game runtime's description (a logo, 15 frames
// at one render each, fades of 0.5 s and 0.25 s, tips every 8 s): its fades
// and animation on the recording device, the logo and the frame on their
// pixels on llvmpipe, the tips' order, and descriptions out of bounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/TaLoadingScreen.h"
#include "app/TaAppDrawTestSupport.h"
#include "render/TaRenderTexture.h"
#include "render/TaTexture.h"

namespace ta_loading_screen_tests
{

class LoadingScreen : public ta_app_draw_test::AppDrawFixture
{
protected:
    void StartScreen(ETaRenderBackEnd backEnd, unsigned width, unsigned height)
    {
        ASSERT_TRUE(StartWithEffects(backEnd, width, height, {"singletexture"}));
    }
    void TearDown() override
    {
        CTaLoadingScreen::DeleteInstance();
        CTaTextureManager::DeleteInstance();
        AppDrawFixture::TearDown();
    }

    // A texture of w × h pixels (0xAARRGGBB, row by row).
    static CTaTexture* AddTexture(const char* name, unsigned w, unsigned h, const std::vector<uint32_t>& pixels)
    {
        CTaTexture* texture = new CTaTexture(CTaIdentifier(name));
        EXPECT_TRUE(texture->LoadFromMemory(w, h, pixels.data()));
        EXPECT_TRUE(CTaTextureManager::GetInstance()->AddObject(texture, TTaString<char>(name)));
        return texture;
    }

    // The game runtime's description: "_loading_color.tga" and
    // "loading_logo0000.tga" to "loading_logo0014.tga".
    CTaLoadingScreenDescription RuntimeDescription(unsigned logoWidth, unsigned logoHeight)
    {
        CTaLoadingScreenDescription description;
        description.m_pLogo = AddTexture("_loading_color.tga", logoWidth, logoHeight,
                                         std::vector<uint32_t>(logoWidth * logoHeight, 0xFF808080u));
        description.m_iFrameCount = 15;
        for (int i = 0; i < 15; ++i)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "loading_logo%04d.tga", i);
            description.m_apFrames[i] = AddTexture(name, 2, 2, std::vector<uint32_t>(4, 0xFF000000u + uint32_t(i)));
        }
        description.m_iRendersPerFrame = 1;
        description.m_fFadeInTime = 0.5f;
        description.m_fFadeOutTime = 0.25f;
        description.m_fTipTime = 8.0f;
        return description;
    }

    static CTaLoadingScreen* Screen() { return CTaLoadingScreen::GetInstance(); }

    // The value of every "Set <parameter>" line of the effect, in order.
    static std::vector<std::string> Values(const std::string& parameter)
    {
        const std::string prefix = "Effect singletexture.fx Set " + parameter + " = ";
        std::vector<std::string> values;
        for (const std::string& line : Lines(Log(), prefix))
            values.push_back(line.substr(prefix.size()));
        return values;
    }
};

// Fade in: 15 scenes at 0, 1/15 ... 14/15 (the step 0.033333335 / 0.5);
// fade out: 8 scenes from 1 down by 2/15. The logo and the frame are drawn in
// each scene's grey.
TEST_F(LoadingScreen, FadesDrawTheirScenesInGrey)
{
    StartScreen(TA_RENDER_BACKEND_RECORDING, 1280, 720);
    Screen()->Initialize(RuntimeDescription(8, 4));
    EXPECT_EQ(240, Screen()->GetTipTimeInRenders());
    ASSERT_NE(nullptr, Screen()->GetShader());

    struct SCase
    {
        const char* name;
        void (CTaLoadingScreen::*entry)();
        std::vector<float> levels;
    };
    std::vector<float> in, out;
    for (int i = 0; i < 15; ++i)
        in.push_back(float(i) / 15.0f);
    for (int i = 0; i < 8; ++i)
        out.push_back(1.0f - float(i) * 2.0f / 15.0f);
    const SCase cases[] = {{"start", &CTaLoadingScreen::Thread_Start, in},
                           {"stop", &CTaLoadingScreen::Thread_Stop, out}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearLog();
        (Screen()->*c.entry)();
        const std::string log = Log();
        EXPECT_EQ(c.levels.size(), Lines(log, "BeginScene").size());
        EXPECT_EQ(c.levels.size(), Lines(log, "Present").size());
        // Two quads a scene: the logo, then the frame.
        EXPECT_EQ(2 * c.levels.size(), Lines(log, "DrawIndexedPrimitiveUP TRIANGLELIST 0 4 2 ").size());
        const std::vector<std::string> colours = Values("DiffuseColor");
        ASSERT_EQ(2 * c.levels.size(), colours.size());
        for (size_t i = 0; i < c.levels.size(); ++i)
        {
            float r = -1, g = -1, b = -1, a = -1;
            ASSERT_EQ(4, std::sscanf(colours[2 * i].c_str(), "%f %f %f %f", &r, &g, &b, &a)) << colours[2 * i];
            EXPECT_NEAR(c.levels[i], r, 1e-6f) << i;
            EXPECT_EQ(r, g);
            EXPECT_EQ(r, b);
            EXPECT_EQ(1.0f, a);
            EXPECT_EQ(colours[2 * i], colours[2 * i + 1]);
        }
    }
}

// With one render per frame the animation shows frame k at render k mod 15,
// across the fade and the renders; the tip turns after 240 renders.
TEST_F(LoadingScreen, FramesLoopAndTipsTurnAfterTheTipTime)
{
    StartScreen(TA_RENDER_BACKEND_RECORDING, 1280, 720);
    const CTaLoadingScreenDescription description = RuntimeDescription(8, 4);
    Screen()->Initialize(description);
    Screen()->AddLoadingTip(L"first");
    Screen()->AddLoadingTip(L"second");
    ClearLog();
    Screen()->Thread_Start();
    for (int k = 15; k < 40; ++k)
        Screen()->Thread_Render();
    const std::vector<std::string> textures = Values("TextureMap");
    ASSERT_EQ(80u, textures.size());
    const std::string logo = description.m_pLogo->GetTextureRef()->GetName();
    for (int k = 0; k < 40; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(logo, textures[2 * k]);
        EXPECT_EQ(description.m_apFrames[k % 15]->GetTextureRef()->GetName(), textures[2 * k + 1]);
    }

    EXPECT_EQ(25, Screen()->GetTipRenderCounter());
    const int tip = Screen()->GetCurrentTip();
    for (int k = 25; k < 240; ++k)
        Screen()->Thread_Render();
    EXPECT_EQ(tip, Screen()->GetCurrentTip());
    Screen()->Thread_Render();  // the 241st: above the tip time
    EXPECT_EQ((tip + 1) % 2, Screen()->GetCurrentTip());
    EXPECT_EQ(0, Screen()->GetTipRenderCounter());
    Screen()->Thread_Stop();
    EXPECT_EQ(tip, Screen()->GetCurrentTip());
}

// A loading screen of the test's own, with the tips' intensity in reach.
class CTestLoadingScreen : public CTaLoadingScreen
{
public:
    using CTaLoadingScreen::Thread_TipIntensity;
};

// The tips' intensity over one tip time: (1 − cos(2π t / T)) × 4, at most 1,
// so a tip fades in and out within the first and last tenth of its time.
TEST_F(LoadingScreen, TipsFadeInAndOutAtTheEdgesOfTheirTime)
{
    StartScreen(TA_RENDER_BACKEND_RECORDING, 64, 48);
    auto screen = std::make_unique<CTestLoadingScreen>();
    CTaLoadingScreenDescription description;
    description.m_fTipTime = 8.0f;  // 240 renders
    screen->Initialize(description);
    screen->Thread_Start();  // the counter from 0
    EXPECT_EQ(0.0f, screen->Thread_TipIntensity());
    struct SCase
    {
        int renders;
        float intensity;
    };
    const SCase cases[] = {{10, 0.136296693f}, {24, 0.763932f}, {30, 1.0f}, {120, 1.0f}, {230, 0.136296693f}};
    int done = 0;
    for (const SCase& c : cases)
    {
        for (; done < c.renders; ++done)
            screen->Thread_Render();
        EXPECT_NEAR(c.intensity, screen->Thread_TipIntensity(), 1e-5f) << c.renders;
    }
    // One render per tip: never divided by 0.
    description.m_fTipTime = 0.0f;
    screen->Initialize(description);
    screen->Thread_Render();
    EXPECT_NEAR(0.0f, screen->Thread_TipIntensity(), 1e-5f);
}

// New tips land at a random place among those still to come; an equal text
// changes nothing but still draws a number.
TEST_F(LoadingScreen, TipsAreInsertedAtRandomAmongThoseToCome)
{
    const wchar_t* const tips[] = {L"t0", L"t1", L"t2", L"t3", L"t1", L"t4", L"t5"};
    const uint32_t seeds[] = {12345u, 3554416254u, 2802067423u, 3596950572u, 229283573u, 3256818826u, 1051550459u};
    for (int i = 0; i < 7; ++i)
    {
        Screen()->AddLoadingTip(tips[i]);
        EXPECT_EQ(seeds[i], uint32_t(Screen()->GetRandom().GetSeed())) << i;
    }
    const wchar_t* const expected[] = {L"t2", L"t5", L"t4", L"t3", L"t1", L"t0"};
    ASSERT_EQ(6, Screen()->GetTips().GetCount());
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Screen()->GetTips()[i] == expected[i]) << i;
    Screen()->ClearLoadingTip();
    EXPECT_EQ(0, Screen()->GetTips().GetCount());
    EXPECT_EQ(0, Screen()->GetCurrentTip());
}

// Descriptions out of bounds: frame counts past the 30 frames or below 0,
// fade times of 0 or below, tip times under one render.
TEST_F(LoadingScreen, DescriptionsOutOfBoundsAreTakenWithinThem)
{
    StartScreen(TA_RENDER_BACKEND_RECORDING, 64, 48);
    CTaTexture* frame = AddTexture("frame.tga", 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu));
    struct SCase
    {
        int32_t frames, rendersPerFrame;
        float fadeIn, fadeOut, tipTime;
        int32_t keptFrames, keptRenders, startScenes, stopScenes, tipRenders;
    };
    const SCase cases[] = {
        {31, 1, 0.5f, 0.25f, 8.0f, 30, 1, 15, 8, 240},     // 31 frames: 30 kept
        {1000, 2, 0, 0, 5.0f, 30, 2, 1, 1, 150},           // fades of 0: one scene each
        {0, 1, -1.0f, -0.5f, 0.0f, 0, 1, 1, 1, 1},         // no frame; negative fades; tips every render
        {-5, 0, -0.0f, 1e-30f, -3.0f, 0, 1, 1, 1, 1},      // a fade far shorter than a render
        {3, -7, 0.1f, 0.1f, 0.01f, 3, 1, 3, 3, 1},         // under one render: one
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.frames);
        CTaLoadingScreenDescription description;
        description.m_iFrameCount = c.frames;
        description.m_iRendersPerFrame = c.rendersPerFrame;
        for (CTaTexture*& f : description.m_apFrames)
            f = frame;
        description.m_fFadeInTime = c.fadeIn;
        description.m_fFadeOutTime = c.fadeOut;
        description.m_fTipTime = c.tipTime;
        CTaLoadingScreen::DeleteInstance();
        Screen()->AddLoadingTip(L"a");
        Screen()->AddLoadingTip(L"b");
        Screen()->Initialize(description);
        EXPECT_EQ(c.keptFrames, Screen()->GetFrameCount());
        EXPECT_EQ(c.keptRenders, Screen()->GetRendersPerFrame());
        EXPECT_EQ(c.tipRenders, Screen()->GetTipTimeInRenders());
        ClearLog();
        Screen()->Thread_Start();
        EXPECT_EQ(size_t(c.startScenes), Lines(Log(), "Present").size());
        // Without frames only the scene is drawn, and the counter stays.
        const size_t quads = Lines(Log(), "DrawIndexedPrimitiveUP").size();
        EXPECT_EQ(c.keptFrames ? size_t(c.startScenes) : 0u, quads);
        for (int i = 0; i < 3 * 30 * 2 + 1; ++i)
            Screen()->Thread_Render();
        if (c.keptFrames == 0)
        {
            EXPECT_EQ(0, Screen()->GetAnimationCounter());
        }
        if (c.tipRenders == 1)
        {
            // Every second render turns the tip: 181 renders, 90 turns.
            EXPECT_EQ(0, Screen()->GetCurrentTip());
        }
        ClearLog();
        Screen()->Thread_Stop();
        EXPECT_EQ(size_t(c.stopScenes), Lines(Log(), "Present").size());
    }
}

// The quad of a texture: corners half a pixel up and left of its pixels.
TEST(LoadingScreenQuad, CornersSitHalfAPixelBeforeThePixels)
{
    SScreenQuad quad;
    TaLoadingScreenQuad(512, 296, 256, 128, quad);
    const float expected[4][4] = {
        {511.5f, 295.5f, 0, 0}, {767.5f, 295.5f, 1, 0}, {511.5f, 423.5f, 0, 1}, {767.5f, 423.5f, 1, 1}};
    for (int v = 0; v < 4; ++v)
    {
        SCOPED_TRACE(v);
        EXPECT_EQ(expected[v][0], quad.Vertices[v].Position[0]);
        EXPECT_EQ(expected[v][1], quad.Vertices[v].Position[1]);
        EXPECT_EQ(1.0f, quad.Vertices[v].Position[3]);
        EXPECT_EQ(expected[v][2], quad.Vertices[v].TexCoord[0]);
        EXPECT_EQ(expected[v][3], quad.Vertices[v].TexCoord[1]);
        EXPECT_EQ(0xFFFFFFFFu, quad.Vertices[v].Colour);
    }
}

// On llvmpipe: the logo centred in the free space lands texel for pixel
// (the half-pixel shift), and so does the frame at the animation position.
TEST_F(LoadingScreen, LogoAndFrameLandTexelForPixel)
{
    StartScreen(TA_RENDER_BACKEND_OPENGL_HEADLESS, 64, 48);
    std::vector<uint32_t> logo(4 * 4);
    for (uint32_t i = 0; i < logo.size(); ++i)
        logo[i] = 0xFF000000u | (i * 16u) << 16 | (255u - i * 16u) << 8 | 0x40u;
    CTaLoadingScreenDescription description;
    description.m_pLogo = AddTexture("logo.tga", 4, 4, logo);
    description.m_iFrameCount = 1;
    description.m_apFrames[0] =
        AddTexture("frame.tga", 2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u});
    Screen()->Initialize(description);
    Screen()->SetAnimationPosition(3, 5);
    Screen()->Thread_Render();
    const std::vector<uint32_t> pixels =
        ReadPixels(Driver()->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0));
    ASSERT_EQ(64u * 48u, pixels.size());
    auto at = [&](int x, int y) { return pixels[size_t(y) * 64 + size_t(x)] & 0xFFFFFFu; };
    // The sampler filters linearly: a texel read at its centre may take a
    // step of its neighbour in (the rasteriser's sub-texel precision); half a
    // pixel off would take half of it.
    auto near = [](uint32_t expected, uint32_t got) {
        for (int shift = 0; shift < 24; shift += 8)
        {
            const int difference = int((expected >> shift) & 0xFF) - int((got >> shift) & 0xFF);
            if (difference < -2 || difference > 2)
                return false;
        }
        return true;
    };
    // (64 − 4) / 2 = 30, (48 − 4) / 2 = 22.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_PRED2(near, logo[size_t(y * 4 + x)] & 0xFFFFFFu, at(30 + x, 22 + y)) << x << ", " << y;
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(0u, at(29, 21 + i));
        EXPECT_EQ(0u, at(34, 21 + i));
        EXPECT_EQ(0u, at(29 + i, 21));
        EXPECT_EQ(0u, at(29 + i, 26));
    }
    EXPECT_PRED2(near, 0xFF0000u, at(3, 5));
    EXPECT_PRED2(near, 0x00FF00u, at(4, 5));
    EXPECT_PRED2(near, 0x0000FFu, at(3, 6));
    EXPECT_PRED2(near, 0xFFFF00u, at(4, 6));
    EXPECT_EQ(0u, at(5, 5));
    EXPECT_EQ(0u, at(3, 7));
}

}  // namespace ta_loading_screen_tests
