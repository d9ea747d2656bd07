// FXAA, the shock wave, the heat haze and the radial blur on the recording
// device: the values each sends to its program (FXAA's reciprocal frame from
// the window, the wave's zoom frame by frame, the haze's wrapped time, the
// blur's strength over the frame timer), what each draws and when it stops,
// and the effects without their files.
#include <gtest/gtest.h>

#include <cmath>

#include "render/TaFullScreenEffectFXAA.h"
#include "render/TaFullScreenEffectHeatHaze.h"
#include "render/TaFullScreenEffectShockWave.h"
#include "render/TaFullScreenEffectTestSupport.h"
#include "render/TaFullscreenRadialBlur.h"
#include "render/TaPrimitiveTestSupport.h"

using namespace ta_render_test;

namespace ta_fullscreen_effect_post_test
{

// Fixture for the effects with their files present. It pairs the recording device, whose log the
// tests read back as text, with a clock that the tests set by hand, so timed effects give the same
// values on each run.
class PostEffectTest : public EffectFixture
{
protected:
    void SetUp() override
    {
        // The window is 1280 by 720, and the FXAA test derives its expected reciprocal frame from
        // these two numbers. Changing them changes that test's results.
        StartEffects(TA_RENDER_BACKEND_RECORDING, 1280, 720);
        m_clock.Attach();
    }
    void TearDown() override
    {
        // Undoes the Attach of SetUp while the fixture and its clock member still exist, before
        // the base class tears down the device.
        CManualClock::Detach();
        EffectFixture::TearDown();
    }
    // Counts the draw lines logged since the last ClearLog, so a test clears the log before the
    // step it wants to measure.
    size_t Draws() { return Lines(Log(), "Draw").size(); }

    CManualClock m_clock;
};

TEST_F(PostEffectTest, FXAATakesTheWindowsFrameWhateverTheTarget)
{
    // Scene and target are half the window's size on purpose. The width's reciprocal must come out
    // as 1/1280 = 0.00078125; taken from the target it would be 1/640 = 0.0015625.
    CTaRenderTexture* scene = MakeTarget(640, 360);
    CTaFullScreenEffect::SetSceneTexture(scene);
    MakeTarget(640, 360)->Begin();
    CTaFullScreenEffectFXAA fxaa;
    fxaa.Initialize(640, 360);
    ClearLog();
    fxaa.Render();
    CTaShader* shader = FindEffect("fxaa.fx");
    const std::vector<float> frame = ParameterValue(shader, "fxaaQualityRcpFrame", 4);
    EXPECT_FLOAT_EQ(0.00078125f, frame[0]);
    EXPECT_NEAR(0.00138889f, frame[1], 1e-8f);
    EXPECT_EQ(0.0f, frame[2]);
    EXPECT_EQ(0.0f, frame[3]);
    struct SCase
    {
        const char* Name;
        std::vector<float> Expected;
    };
    // The frame options are pixel offsets divided by the window's size, for example -0.33 / 1280 =
    // about -0.000258. The 360 variant has its signs the other way round, positive first. The
    // other entries are plain constants.
    for (const SCase& c : {SCase{"fxaaConsoleRcpFrameOpt", {-0.33f / 1280, -0.33f / 720, 0.33f / 1280, 0.33f / 720}},
                           SCase{"fxaaConsoleRcpFrameOpt2", {-2.0f / 1280, -2.0f / 720, 2.0f / 1280, 2.0f / 720}},
                           SCase{"fxaaConsole360RcpFrameOpt2", {8.0f / 1280, 8.0f / 720, -4.0f / 1280, -4.0f / 720}},
                           SCase{"fxaaQualitySubpix", {0.5f}}, SCase{"fxaaQualityEdgeThreshold", {0.125f}},
                           SCase{"fxaaQualityEdgeThresholdMin", {0.0625f}}, SCase{"fxaaConsoleEdgeSharpness", {8}},
                           SCase{"fxaaConsoleEdgeThreshold", {0.125f}}, SCase{"fxaaConsoleEdgeThresholdMin", {0.05f}},
                           SCase{"fxaaConsole360ConstDir", {1, -1, 0.25f, -0.25f}}})
    {
        // The length of the expected list decides how many floats are read back, so scalars and
        // four-component vectors share one loop.
        const std::vector<float> value = ParameterValue(shader, c.Name, c.Expected.size());
        for (size_t i = 0; i < value.size(); ++i)
            EXPECT_FLOAT_EQ(c.Expected[i], value[i]) << c.Name << "[" << i << "]";
    }
    // The scene on stage 0, linear with mip filter, clamped; one quad.
    EXPECT_EQ(1u, Lines(Log(), "Effect fxaa.fx Begin EnableFXAA").size());
    EXPECT_EQ(1u, Lines(Log(), "DrawPrimitiveUP TRIANGLESTRIP 2 24").size());
    EXPECT_FALSE(Lines(Log(), "SetTexture 0 ").empty()) << Log();

    ClearLog();
    // Clear takes the other technique of the same effect file but still draws one quad, which is
    // why the log is emptied between the two calls.
    fxaa.Clear();
    EXPECT_EQ(1u, Lines(Log(), "Effect fxaa.fx Begin DisableFXAA").size());
    EXPECT_EQ(1u, Lines(Log(), "DrawPrimitiveUP").size());

    // Without a scene texture nothing is drawn.
    CTaFullScreenEffect::SetSceneTexture(nullptr);
    ClearLog();
    fxaa.Render();
    fxaa.Clear();
    EXPECT_EQ(0u, Draws());
}

TEST_F(PostEffectTest, ShockWaveRunsTwentyFramesOfShrinkingZoom)
{
    CTaRenderTexture* scene = MakeTarget(1280, 720);
    CTaRenderTexture* target = MakeTarget(1280, 720);
    CTaFullScreenEffect::SetSceneTexture(scene);
    CTaFullScreenEffectShockWave wave;
    wave.Initialize(1280, 720);
    wave.SetTarget(target);
    CTaShader* shader = FindEffect("distort.fx");
    const CTaMatrix44 identity(1);

    ClearLog();
    wave.Render(identity, identity, nullptr);  // not started: nothing
    EXPECT_EQ(0u, Draws());

    wave.StartEffect(CTaVector2(0.25f, 0.75f));
    const float zoom[20] = {7.036f, 4.076f, 3.154f, 2.59f,  2.183f, 1.867f, 1.609f, 1.392f, 1.206f, 1.043f,
                            0.9f,   0.771f, 0.655f, 0.55f,  0.454f, 0.365f, 0.283f, 0.207f, 0.136f, 0.07f};
    // The wave advances per Render call, not by the clock, which this test never moves. IsActive
    // is checked before each call, so it must still hold ahead of the twentieth and fail only
    // after it.
    for (int frame = 0; frame < 20; ++frame)
    {
        SCOPED_TRACE(frame);
        EXPECT_TRUE(wave.IsActive());
        ClearLog();
        wave.Render(identity, identity, nullptr);
        EXPECT_EQ(1u, Lines(Log(), "DrawPrimitiveUP TRIANGLESTRIP 2 24").size());
        EXPECT_EQ(1u, Lines(Log(), "StretchRect").size()) << Log();
        // Compared exactly: the zoom has to be the table's value for that frame, from 7.036 at
        // frame 0 down to 0.07 at frame 19, with no interpolation.
        EXPECT_EQ(zoom[frame], ParameterValue(shader, "DistortZoom", 1)[0]);
    }
    EXPECT_EQ(0.04f, ParameterValue(shader, "DistortFactor", 1)[0]);
    // The two-component centre given to StartEffect reaches the program widened with 0 and 1,
    // unlike the blur's centre, which is padded with two zeros.
    EXPECT_EQ(std::vector<float>({0.25f, 0.75f, 0, 1}), ParameterValue(shader, "Center", 4));
    EXPECT_FALSE(wave.IsActive());
    ClearLog();
    wave.Render(identity, identity, nullptr);
    EXPECT_EQ(0u, Draws());

    // A new start restarts at the first frame.
    wave.StartEffect(CTaVector2(0.5f, 0.5f));
    wave.Render(identity, identity, nullptr);
    EXPECT_EQ(7.036f, ParameterValue(shader, "DistortZoom", 1)[0]);
    // The counter already stands at 1 because Render moves it on after using frame 0.
    EXPECT_EQ(1, wave.GetFrame());
    wave.Release();
}

TEST_F(PostEffectTest, ShockWaveWithoutATargetDrawsNothingButCountsItsFrames)
{
    CTaFullScreenEffect::SetSceneTexture(MakeTarget(64, 48));
    CTaFullScreenEffectShockWave wave;
    wave.Initialize(64, 48);
    wave.StartEffect(CTaVector2(0.5f, 0.5f));
    const CTaMatrix44 identity(1);
    ClearLog();
    for (int frame = 0; frame < 20; ++frame)
        wave.Render(identity, identity, nullptr);
    // The whole log must be empty, which is stricter than counting draws: without a target there
    // is no copy and no effect pass either.
    EXPECT_EQ("", Log());
    EXPECT_FALSE(wave.IsActive());
    // The counter runs on without drawing, so a wave lacking a target still ends after twenty
    // calls instead of staying active.
    EXPECT_EQ(20, wave.GetFrame());
}

TEST_F(PostEffectTest, HeatHazeTimeWrapsEvery128Seconds)
{
    struct SCase
    {
        int64_t Milliseconds;
        float Expected;
    };
    CTaFullScreenEffect::SetSceneTexture(MakeTarget(1280, 720));
    CTaFullScreenEffectHeatHaze haze;
    haze.Initialize(1280, 720);
    CTaShader* shader = FindEffect("HeatHaze.fx");
    // The time is the clock in seconds modulo 128: 127999 ms gives 127.999, 128000 ms gives 0, and
    // 200000 ms gives 200 - 128 = 72.
    for (const SCase& c : {SCase{0, 0}, SCase{1500, 1.5f}, SCase{127999, 127.999f}, SCase{128000, 0},
                           SCase{200000, 72}})
    {
        SCOPED_TRACE(c.Milliseconds);
        m_clock.SetNow(c.Milliseconds);
        ClearLog();
        haze.BeginRender();
        EXPECT_TRUE(haze.IsOpen());
        EXPECT_NEAR(c.Expected, haze.GetTime(), 1e-3f);
        EXPECT_NEAR(c.Expected, ParameterValue(shader, "fTime", 1)[0], 1e-3f);
        // The pass stays open until EndRender (the log names the effect in lower case).
        EXPECT_EQ(1u, Lines(Log(), "Effect heathaze.fx BeginPass 0").size());
        EXPECT_TRUE(Lines(Log(), "Effect heathaze.fx EndPass").empty());
        EXPECT_EQ(1u, Lines(Log(), "StretchRect").size());
        haze.EndRender();
        EXPECT_FALSE(haze.IsOpen());
        // A search for "End" also finds the "EndPass" line, so those are subtracted: two matches
        // less one EndPass leaves the single End.
        EXPECT_EQ(1u, Lines(Log(), "Effect heathaze.fx End").size() - Lines(Log(), "Effect heathaze.fx EndPass").size());
    }
    haze.Release();
    ClearLog();
    haze.BeginRender();
    haze.EndRender();
    EXPECT_EQ("", Log());
}

TEST_F(PostEffectTest, RadialBlurSwellsAndFadesOverItsDuration)
{
    CTaFullScreenEffect::SetSceneTexture(MakeTarget(1280, 720));
    CTaFullscreenRadialBlur blur;
    blur.Initialize(1280, 720);
    CTaShader* shader = FindEffect("radialblur.fx");
    // These are the values the program holds after Initialize alone, before any setter or Start.
    EXPECT_EQ(std::vector<float>({0.5f, 0.5f, 0, 0}), ParameterValue(shader, "vClipSpaceCenter", 4));
    EXPECT_EQ(1.0f, ParameterValue(shader, "fStrength", 1)[0]);
    EXPECT_EQ(0.0f, ParameterValue(shader, "fRadius", 1)[0]);
    blur.SetCenter(CTaVector2(0.25f, 0.125f));
    blur.SetRadius(0.1f);
    // The setters write to the program at once; no Render is needed in between.
    EXPECT_EQ(std::vector<float>({0.25f, 0.125f, 0, 0}), ParameterValue(shader, "vClipSpaceCenter", 4));
    EXPECT_EQ(0.1f, ParameterValue(shader, "fRadius", 1)[0]);

    struct SCase
    {
        int64_t Now;
        float Strength;
        bool Draws;
    };
    // Starting at 10000 rather than 0 shows that the blur measures time from Start and not from
    // the clock's origin.
    m_clock.SetNow(10000);
    blur.Start(CTaFullscreenRadialBlur::e_type_radial, 1000.0f, 2.0f);
    // The strength follows half a sine wave, 2 * sin(pi * elapsed / 1000): 250 ms gives 2 *
    // 0.70711 = 1.41421, 500 ms the full 2, and 999 ms about 0.00628. At exactly 1000 ms Render
    // sets 0, draws nothing and ends the effect.
    for (const SCase& c : {SCase{10250, 1.41421f, true}, SCase{10500, 2.0f, true}, SCase{10999, 0.00628f, true},
                           SCase{11000, 0.0f, false}, SCase{11500, 0.0f, false}})
    {
        SCOPED_TRACE(c.Now);
        m_clock.SetNow(c.Now);
        ClearLog();
        blur.Render();
        EXPECT_NEAR(c.Strength, ParameterValue(shader, "fStrength", 1)[0], 1e-4f);
        EXPECT_EQ(c.Draws ? 1u : 0u, Draws());
        EXPECT_EQ(c.Draws, blur.IsActive());
        if (c.Draws)
        {
            EXPECT_EQ(1u, Lines(Log(), "BeginEvent 0xffffffff Radial Blur").size());
            EXPECT_EQ(1u, Lines(Log(), "StretchRect").size());
        }
    }

    // Without a duration the strength stays 0, frame after frame, until Stop.
    blur.Start(CTaFullscreenRadialBlur::e_type_radial, 0.0f, 3.0f);
    // A duration of 0 means no expiry: the blur still draws at each of these times, while the
    // requested strength of 3 never shows.
    for (int64_t now : {20000, 90000, 500000})
    {
        m_clock.SetNow(now);
        ClearLog();
        blur.Render();
        EXPECT_EQ(0.0f, ParameterValue(shader, "fStrength", 1)[0]);
        EXPECT_EQ(1u, Draws());
    }
    blur.Stop();
    EXPECT_FALSE(blur.IsActive());
    ClearLog();
    blur.Render();
    EXPECT_EQ(0u, Draws());

    // Type 1 draws with "Gaussian", every other type with "Radial".
    for (int type : {0, 1, 2})
    {
        SCOPED_TRACE(type);
        // Start is called again on a blur that is still running, and the new type takes effect
        // with the next Render. The zero duration keeps the clock out of it.
        blur.Start(CTaFullscreenRadialBlur::EType(type), 0.0f, 1.0f);
        ClearLog();
        blur.Render();
        EXPECT_EQ(1u, Lines(Log(), type == 1 ? "Effect radialblur.fx Begin Gaussian" : "Effect radialblur.fx Begin Radial")
                          .size());
    }
    blur.Release();
}

// Same recording device, but the last argument of StartEffects leaves the effect files out. No
// manual clock is attached here.
class PostEffectWithoutFilesTest : public EffectFixture
{
protected:
    void SetUp() override { StartEffects(TA_RENDER_BACKEND_RECORDING, 64, 48, false); }
};

TEST_F(PostEffectWithoutFilesTest, NothingIsDrawnAndTheBlurOnlyResetsItsState)
{
    CTaFullScreenEffect::SetSceneTexture(MakeTarget(64, 48));
    CTaFullScreenEffectFXAA fxaa;
    CTaFullScreenEffectShockWave wave;
    CTaFullScreenEffectHeatHaze haze;
    CTaFullscreenRadialBlur blur;
    fxaa.Initialize(64, 48);
    wave.Initialize(64, 48);
    // The wave gets a target so that the lack of files is the only reason left for it to draw
    // nothing.
    wave.SetTarget(MakeTarget(64, 48));
    haze.Initialize(64, 48);
    blur.Initialize(64, 48);
    ClearLog();
    fxaa.Render();
    fxaa.Clear();
    wave.StartEffect(CTaVector2(0.5f, 0.5f));
    wave.Render(CTaMatrix44(1), CTaMatrix44(1), nullptr);
    haze.BeginRender();
    haze.EndRender();
    blur.SetCenter(CTaVector2(0.1f, 0.1f));
    blur.SetRadius(1.0f);
    blur.Start(CTaFullscreenRadialBlur::e_type_gaussian, 100.0f, 1.0f);
    // Start sets the active state even though there is no program to draw with, and Stop below
    // clears it again.
    EXPECT_TRUE(blur.IsActive());
    blur.Render();
    EXPECT_EQ("", Log());
    blur.Stop();
    EXPECT_FALSE(blur.IsActive());
    // The one Render above moved the wave's counter on although nothing was drawn, as in the test
    // without a target.
    EXPECT_EQ(1, wave.GetFrame());
}

}  // namespace ta_fullscreen_effect_post_test
