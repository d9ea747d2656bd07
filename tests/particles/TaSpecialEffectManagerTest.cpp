// The special-effect manager: camera shakes by handle with their square-wave
// offsets and pad rumble, radial blurs by handle, the fade's opacity over
// time, the lightning parameters, and the ribbon trails it owns (released
// with their lights), with the named events of its render steps on the
// recording back-end.
#include "interaction/TaInputDriver.h"
#include "objects/TaCamera.h"
#include "objects/TaLight.h"
#include "particles/TaSpecialEffectManager.h"
#include "particles/TaSpecialEffectRibbonTrail.h"
#include "render/TaRenderTexture.h"
#include "particles/TaSpecialEffectsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ta_special_effect_manager_test
{

// Drives the special-effect manager through its singleton and checks what its calls leave behind:
// in the effect objects it hands out by reference, in the camera, the input devices and the light
// pool, and in the driver log. A reference taken early goes on showing the state after later
// calls, so the tests start, update and read in turn. The base fixture deletes the manager around
// each of its tests, so handles begin at 1 there. The shake's step count outlives the manager, so
// tests read it before they rely on it.
CTaSpecialEffectManager* Effects() { return CTaSpecialEffectManager::GetInstance(); }

class SpecialEffectManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { CTaSpecialEffectManager::DeleteInstance(); }
    void TearDown() override
    {
        // Effects() would create a new manager just to release it, so the check comes first.
        // Release runs before the deletion so that trails give back their lights while the light
        // manager is still up.
        if (CTaSpecialEffectManager::IsInstanced())
            Effects()->Release();
        CTaSpecialEffectManager::DeleteInstance();
    }
};

// A camera whose view matrix has distinct first and second columns (and rows).
class ShakeCamera
{
public:
    ShakeCamera() : m_camera(CTaIdentifier("global"), CTaIdentifier("shake_eye"), true)
    {
        // The first column is (0, 1, 0) and the first row (0, 0.6, 0.8), so an offset built from
        // rows would fail the test. The last row holds a translation that must not leak into the
        // offsets either.
        m_camera.SetViewMatrix(CTaMatrix44(0.0f, 0.6f, 0.8f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.8f, -0.6f, 0.0f,
                                           3.0f, 4.0f, 5.0f, 1.0f));
    }
    CTaCamera* Get() { return &m_camera; }
    // The view matrix's first and second columns.
    static CTaVector3 Right() { return CTaVector3(0.0f, 1.0f, 0.0f); }
    // Second entry of each of the first three rows, read downwards. Like the first column it has
    // length 1, so an amplitude of 0.5 moves the camera by 0.5 along it.
    static CTaVector3 Up() { return CTaVector3(0.6f, 0.0f, 0.8f); }

private:
    CTaCamera m_camera;
};

// Compares each component with an absolute tolerance, because the expected offsets are sums of
// products and may differ in the last bits.
void ExpectNear(const CTaVector3& actual, const CTaVector3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
}

TEST_F(SpecialEffectManagerTest, ShakesAddUpByHandleAndRumbleEveryPad)
{
    CTaInputDriver* input = CTaInputDriver::GetInstance();
    // The input driver is shared by the whole process and the fixture does not reset it, so the
    // factor is kept here and put back at the end. At 1 the devices report the intensity exactly
    // as it was started.
    const float factor = input->GetFeedbackIntensityFactor();
    input->SetFeedbackIntensityFactor(1.0f);
    for (int d = 0; d < TA_INPUT_DEVICE_COUNT; ++d)
    {
        // Feedback is enabled on devices that are not pads too; otherwise their zero below could
        // just mean that they were switched off.
        input->EnableFeedbackOnDevice(ETaInputDevice(d), true);
        input->ResetFeedback(ETaInputDevice(d));
    }

    const int first = Effects()->StartCameraShake(1.0f, 0.5f);
    // Every pad (and nothing else) rumbles with the start's intensity and time.
    for (int d = 0; d < TA_INPUT_DEVICE_COUNT; ++d)
    {
        const CTaInputDevice* device = input->GetDevice(ETaInputDevice(d));
        // Relies on the pads taking the first indices of the device enumeration.
        const bool pad = d < TA_INPUT_PAD_COUNT;
        EXPECT_FLOAT_EQ(device->GetFeedBackIntensity(), pad ? 0.5f : 0.0f) << "device " << d;
        EXPECT_FLOAT_EQ(device->GetFeedBackDuration(), pad ? 1.0f : 0.0f) << "device " << d;
    }
    const int second = Effects()->StartCameraShake(0.5f, 0.3f);
    for (int d = 0; d < TA_INPUT_PAD_COUNT; ++d)
    {
        // Rumble is replaced, not summed: the second start leaves 0.3 here, while the shake's own
        // amplitude goes to 0.5 + 0.3 = 0.8.
        EXPECT_FLOAT_EQ(input->GetDevice(ETaInputDevice(d))->GetFeedBackIntensity(), 0.3f) << "pad " << d;
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, first + 1);
    const CTaSpecialEffectCameraShake& shake = Effects()->GetCameraShake();
    // Times add up as amplitudes do: 1.0 + 0.5 = 1.5 s.
    EXPECT_FLOAT_EQ(shake.GetRemainingTime(), 1.5f);
    EXPECT_FLOAT_EQ(shake.GetHorizontalAmplitude(), 0.8f);
    EXPECT_FLOAT_EQ(shake.GetVerticalAmplitude(), 0.8f);
    // A third start caps the amplitudes at 1.
    const int third = Effects()->StartCameraShake(0.25f, 0.5f);
    // Uncapped, it would be 0.8 + 0.5 = 1.3.
    EXPECT_FLOAT_EQ(shake.GetHorizontalAmplitude(), 1.0f);

    Effects()->StopCameraShake(first);
    Effects()->StopCameraShake(second);
    EXPECT_TRUE(shake.IsActive()) << "only the latest handle stops the shake";
    // The stale stops took no time away, and time has no cap at 1: 1.5 + 0.25 = 1.75 s.
    EXPECT_FLOAT_EQ(shake.GetRemainingTime(), 1.75f);
    // Stopping by the latest handle clears the whole sum, including what the two earlier starts
    // put in.
    Effects()->StopCameraShake(third);
    EXPECT_FALSE(shake.IsActive());
    EXPECT_FLOAT_EQ(shake.GetRemainingTime(), 0.0f);
    EXPECT_FLOAT_EQ(shake.GetHorizontalAmplitude(), 0.0f);
    EXPECT_FLOAT_EQ(shake.GetVerticalAmplitude(), 0.0f);

    for (int d = 0; d < TA_INPUT_DEVICE_COUNT; ++d)
    {
        // Leaves no rumble behind for later tests in the same process.
        input->ResetFeedback(ETaInputDevice(d));
        input->EnableFeedbackOnDevice(ETaInputDevice(d), false);
    }
    input->SetFeedbackIntensityFactor(factor);
}

TEST_F(SpecialEffectManagerTest, ShakeJittersAlongTheViewColumnsUntilItsTimeRunsOut)
{
    ShakeCamera camera;
    Effects()->Initialize(camera.Get());
    // 0.35 s against frames of 0.1 s gives three updates that shake and a fourth that finds only
    // 0.05 s left.
    Effects()->StartCameraShake(0.35f, 0.5f);
    // The amplitudes as they stand: h flips on every even step, v on every
    // third step of the process-wide count.
    float h = 0.5f;
    float v = 0.5f;
    for (int frame = 0; frame < 3; ++frame)
    {
        // The count goes up before the signs are chosen, hence the + 1. Where it stands depends on
        // the tests run before. From 0 the steps are 1, 2, 3: h goes 0.5, -0.5, -0.5 and v goes
        // 0.5, 0.5, -0.5, so step 2 gives the offset (0.3, -0.5, 0.4).
        const int step = CTaSpecialEffectCameraShake::GetStepCount() + 1;
        if (step % 2 == 0)
            h = -h;
        if (step % 3 == 0)
            v = -v;
        Effects()->Update(0.1f);
        const CTaVector3 expected = ShakeCamera::Right() * h + ShakeCamera::Up() * v;
        const std::string what = "frame " + std::to_string(frame) + ", step " + std::to_string(step);
        ExpectNear(camera.Get()->GetPositionOffset(), expected, what);
        // Position and target get the same offset, so the camera slides without turning.
        ExpectNear(camera.Get()->GetTargetOffset(), expected, what);
        EXPECT_EQ(CTaSpecialEffectCameraShake::GetStepCount(), step);
    }
    // 0.05 s were left: this update ends the shake and writes no offset.
    const int steps = CTaSpecialEffectCameraShake::GetStepCount();
    Effects()->Update(0.1f);
    EXPECT_FALSE(Effects()->GetCameraShake().IsActive());
    // An update that ends the shake takes no step, so the sign pattern of the next shake carries
    // on from here.
    EXPECT_EQ(CTaSpecialEffectCameraShake::GetStepCount(), steps);
    ExpectNear(camera.Get()->GetPositionOffset(), CTaVector3(0.0f, 0.0f, 0.0f), "the ending update");
    ExpectNear(camera.Get()->GetTargetOffset(), CTaVector3(0.0f, 0.0f, 0.0f), "the ending update");

    // Idle, the shake owns the offsets: anything else written there is reset.
    camera.Get()->SetPositionOffset(1.0f, 2.0f, 3.0f);
    camera.Get()->SetTargetOffset(4.0f, 5.0f, 6.0f);
    Effects()->Update(0.1f);
    ExpectNear(camera.Get()->GetPositionOffset(), CTaVector3(0.0f, 0.0f, 0.0f), "idle");
    ExpectNear(camera.Get()->GetTargetOffset(), CTaVector3(0.0f, 0.0f, 0.0f), "idle");
}

TEST_F(SpecialEffectManagerTest, ShakeWithoutCameraKeepsItsTime)
{
    // No camera was given to this fresh manager. If time ran anyway, the 0.5 s update below would
    // leave 0.5 s instead of 1.
    Effects()->StartCameraShake(1.0f, 0.5f);
    const int steps = CTaSpecialEffectCameraShake::GetStepCount();
    Effects()->Update(0.5f);
    EXPECT_FLOAT_EQ(Effects()->GetCameraShake().GetRemainingTime(), 1.0f);
    EXPECT_EQ(CTaSpecialEffectCameraShake::GetStepCount(), steps);
}

TEST_F(SpecialEffectManagerTest, RadialBlurCentresAndStopsByTheLatestHandle)
{
    const int first = Effects()->StartRadialBlur(nullptr, CTaVector3(0.0f, 0.0f, 0.0f), 0.2f, 1.0f, 1.0f);
    const CTaFullscreenRadialBlur& blur = Effects()->GetRadialBlur();
    EXPECT_EQ(first, 1);
    // Half is added to x and y, so the origin lands in the middle of the screen's 0 to 1 range.
    EXPECT_EQ(blur.GetCenter(), CTaVector2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(blur.GetRadius(), 0.2f);
    EXPECT_FLOAT_EQ(blur.GetDuration(), 1000.0f) << "the blur counts milliseconds";
    EXPECT_EQ(blur.GetType(), CTaFullscreenRadialBlur::e_type_radial);

    const int second = Effects()->StartRadialBlur(nullptr, CTaVector3(0.25f, -0.5f, 9.0f), 0.1f, 2.0f, 0.5f);
    EXPECT_EQ(second, 2);
    // 0.25 + 0.5 = 0.75 and -0.5 + 0.5 = 0; the z of 9 has no effect. The reference taken after
    // the first start sees the new centre, since both starts set up the same blur.
    EXPECT_EQ(blur.GetCenter(), CTaVector2(0.75f, 0.0f)) << "without a camera x and y are taken as they are";
    // The second start made this handle stale, so the running blur must survive it.
    Effects()->StopRadialBlur(first);
    EXPECT_TRUE(blur.IsActive());
    Effects()->StopRadialBlur(second);
    EXPECT_FALSE(blur.IsActive());

    // With a camera the point is projected (with the divide) first.
    CTaCamera camera(CTaIdentifier("global"), CTaIdentifier("blur_eye"), true);
    camera.SetViewport(640.0f, 480.0f);
    // Updated before the matrix is read, so that the expected point and the manager's own
    // projection use the same camera state.
    camera.Update();
    const CTaVector3 point(10.0f, 20.0f, 5.0f);
    const CTaVector3 projected = point.TransformPosition(camera.GetViewProjectionMatrix());
    // Handle 3 shows that stopping a blur does not restart the numbering.
    EXPECT_EQ(Effects()->StartRadialBlur(&camera, point, 0.2f, 1.0f, 1.0f), 3);
    EXPECT_FLOAT_EQ(blur.GetCenter().x, projected.x + 0.5f);
    // The half is added to y just as to x, with no flip of the axis.
    EXPECT_FLOAT_EQ(blur.GetCenter().y, projected.y + 0.5f);
}

TEST_F(SpecialEffectManagerTest, FadeOpacityOverTime)
{
    struct SCase
    {
        const char* Name;
        bool In;
        float Duration;
        std::vector<float> Steps;      // frame times
        std::vector<float> Alphas;     // opacity after each
        std::vector<bool> Fading;      // IsFading after each
    };
    // Opacity is elapsed time over duration, or 1 minus that for a fade out, held within 0 to 1.
    // Fading ends only once the elapsed time is greater than the duration: the first case still
    // fades at exactly 2 s and stops at 2.25 s. That is why a duration of 0 with a frame of 0 is
    // covered yet still fading, while a duration of -1 is over at the first update.
    const SCase cases[] = {
        {"in over 2 s", true, 2.0f, {0.5f, 1.0f, 0.5f, 0.25f}, {0.25f, 0.75f, 1.0f, 1.0f}, {true, true, true, false}},
        {"out over 1 s", false, 1.0f, {0.25f, 0.5f, 0.5f}, {0.75f, 0.25f, 0.0f}, {true, true, false}},
        {"in at once", true, 0.0f, {0.0f, 0.1f}, {1.0f, 1.0f}, {true, false}},
        {"out at once", false, -1.0f, {0.1f}, {0.0f}, {false}},
    };
    // The cases share one manager, so each ends with CancelFade to leave nothing for the next.
    for (const SCase& c : cases)
    {
        const CTaRGB<float> red(1.0f, 0.0f, 0.0f);
        if (c.In)
            Effects()->StartFadeIn(red, c.Duration);
        else
            Effects()->StartFadeOut(red, c.Duration);
        const CTaSpecialEffectFade& fade = Effects()->GetFade();
        EXPECT_EQ(fade.GetMode(), c.In ? CTaSpecialEffectFade::e_mode_in : CTaSpecialEffectFade::e_mode_out);
        for (size_t i = 0; i < c.Steps.size(); ++i)
        {
            Effects()->Update(c.Steps[i]);
            EXPECT_FLOAT_EQ(fade.GetColor().a, c.Alphas[i]) << c.Name << ", step " << i;
            EXPECT_EQ(Effects()->IsFading(), c.Fading[i]) << c.Name << ", step " << i;
            EXPECT_TRUE(fade.IsStarted()) << c.Name << ": a fade has no end of its own";
        }
        EXPECT_FLOAT_EQ(fade.GetColor().r, 1.0f);
        EXPECT_FLOAT_EQ(fade.GetColor().g, 0.0f);
        // Only the cancel takes the fade back to not started; running past its duration did not.
        Effects()->CancelFade();
        EXPECT_FALSE(fade.IsStarted());
        EXPECT_EQ(fade.GetMode(), CTaSpecialEffectFade::e_mode_none);
        EXPECT_FALSE(Effects()->IsFading());
    }
}

TEST_F(SpecialEffectManagerTest, LightningParametersAreKept)
{
    // The reference is taken before the setter runs, so the checks after it also show that the
    // same object is updated in place.
    const STaLightningBoltParameters& bolt = Effects()->GetLightningBoltParameters();
    EXPECT_FLOAT_EQ(bolt.Width, 1.2f);
    EXPECT_FLOAT_EQ(bolt.GlowWidth, 0.9f);
    EXPECT_FLOAT_EQ(bolt.GlowColor.g, 0.4f);
    EXPECT_FLOAT_EQ(bolt.GlowColor.b, 1.0f);
    Effects()->SetLigningBoltParameters(2.0f, CTaRGB<float>(0.1f, 0.2f, 0.3f), 3.0f, CTaRGB<float>(0.4f, 0.5f, 0.6f));
    // Adding a bolt must not disturb the parameters that were just set.
    Effects()->AddLightningBolt(CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(bolt.Width, 2.0f);
    EXPECT_FLOAT_EQ(bolt.Color.b, 0.3f);
    EXPECT_FLOAT_EQ(bolt.GlowWidth, 3.0f);
    EXPECT_FLOAT_EQ(bolt.GlowColor.r, 0.4f);
}

// The light manager's dynamic pool, started on a fresh registry.
class SpecialEffectTrailListTest : public SpecialEffectManagerTest
{
protected:
    void SetUp() override
    {
        SpecialEffectManagerTest::SetUp();
        ta_special_effects_test::StartLightPool();
    }
    void TearDown() override
    {
        // The manager goes first: its Release hands the trails' lights back, which needs the pool
        // still running.
        SpecialEffectManagerTest::TearDown();
        ta_special_effects_test::StopLightPool();
    }
    static CTaLightManager* Lights() { return CTaLightManager::GetInstance(); }
};

TEST_F(SpecialEffectTrailListTest, TrailsAreOwnedInOrderAndGiveBackTheirLights)
{
    CTaSpecialEffectRibbonTrail* a = Effects()->CreateRibbonTrail();
    CTaSpecialEffectRibbonTrail* b = Effects()->CreateRibbonTrail();
    CTaSpecialEffectRibbonTrail* c = Effects()->CreateRibbonTrail();
    // Asserted rather than expected, because the test goes on to use these trails by position.
    ASSERT_EQ(Effects()->GetRibbonTrails().GetCount(), 3);

    // A trail the manager does not hold changes nothing.
    CTaSpecialEffectRibbonTrail foreign;
    Effects()->ReleaseRibbonTrail(&foreign);
    Effects()->ReleaseRibbonTrail(nullptr);
    EXPECT_EQ(Effects()->GetRibbonTrails().GetCount(), 3);

    // A running trail holds a light; releasing it gives the light back, so
    // nothing stays lit where the trail ended.
    b->Start();
    b->Update(CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(0.0f, 0.0f, 1.0f));
    // This trail was never initialised, so asking for a light is the default; Start alone borrows
    // it, as the two starts further down show.
    ASSERT_NE(b->GetLight(), nullptr);
    EXPECT_EQ(Lights()->GetUsedDynamicLightCount(), 1);
    Effects()->ReleaseRibbonTrail(b);
    EXPECT_EQ(Lights()->GetUsedDynamicLightCount(), 0);
    ASSERT_EQ(Effects()->GetRibbonTrails().GetCount(), 2);
    EXPECT_EQ(Effects()->GetRibbonTrails()[0], a);
    EXPECT_EQ(Effects()->GetRibbonTrails()[1], c);

    // The manager's Release does the same for every trail and empties the list.
    a->Start();
    c->Start();
    EXPECT_EQ(Lights()->GetUsedDynamicLightCount(), 2);
    // The fixture's TearDown calls Release once more, so it must also work on a manager that is
    // already empty.
    Effects()->Release();
    EXPECT_EQ(Effects()->GetRibbonTrails().GetCount(), 0);
    EXPECT_EQ(Lights()->GetUsedDynamicLightCount(), 0);
}

// The render steps on the recording back-end.
class SpecialEffectRenderTest : public ta_special_effects_test::SpecialEffectsDrawTest
{
protected:
    void TearDown() override
    {
        // The pointer stays null when the test stops before creating the texture. It is destroyed
        // before the base class takes down the rest.
        if (m_pScene)
            CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(m_pScene);
        SpecialEffectsDrawTest::TearDown();
    }
    // The named-event and draw lines of the log, in order.
    static std::vector<std::string> EventsAndDraws(const std::string& log)
    {
        std::vector<std::string> kept;
        for (const std::string& line : Lines(log))
        {
            // Cuts each line at its second space, which drops event names and draw counts:
            // "DrawPrimitiveUP TRIANGLESTRIP 6 24" keeps its first two words. "EndEvent" has no
            // space; npos + 1 wraps to 0, the search finds nothing and the whole line is kept.
            if (line.find("Event") != std::string::npos || line.compare(0, 4, "Draw") == 0)
                kept.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
        }
        return kept;
    }

    CTaRenderTexture* m_pScene = nullptr;
};

TEST_F(SpecialEffectRenderTest, TrailsInsideTheirEventThenTheBlur)
{
    StartDrawing(TA_RENDER_BACKEND_RECORDING);
    // Without anything to draw: the two events, opened and closed.
    Effects()->CreateRibbonTrail();
    // Drops what start-up recorded, so that only the render steps are compared.
    ClearLog();
    Effects()->RenderSurface(CTaMatrix44(1));
    Effects()->RenderMain();
    Effects()->RenderLast();
    EXPECT_EQ(EventsAndDraws(Log()), (std::vector<std::string>{"BeginEvent 0xffffffff", "EndEvent",
                                                                "BeginEvent 0xffffffff", "EndEvent"}))
        << Log();
    // EventsAndDraws cuts the names off, so they are checked here against the full log.
    EXPECT_EQ(Lines(Log(), "BeginEvent 0xffffffff R:Lightning Geom").size(), 1u);
    EXPECT_EQ(Lines(Log(), "BeginEvent 0xffffffff R:Ribbon Trail").size(), 1u);

    // Two drawing trails and a running blur over a scene texture.
    Effects()->Initialize(nullptr);
    m_pScene = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
    m_pScene->CreateTexture(CTaRenderTexture::e_target_color0, 64, 48, e_surface_pixel_format_argb8);
    CTaFullScreenEffect::SetSceneTexture(m_pScene);
    for (int t = 0; t < 2; ++t)
    {
        CTaSpecialEffectRibbonTrail* trail = Effects()->CreateRibbonTrail();
        // Without subdivisions three pairs give (3 - 1) * 1 = 2 vertex pairs, the smallest strip
        // that draws.
        trail->Initialize(White(), false, 10, 0);
        trail->Start();
        trail->Update(CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(0.0f, 0.0f, 1.0f));
        trail->Update(CTaVector3(1.0f, 0.0f, 0.0f), CTaVector3(1.0f, 0.0f, 1.0f));
        trail->Update(CTaVector3(2.0f, 0.0f, 0.0f), CTaVector3(2.0f, 0.0f, 1.0f));
    }
    Effects()->StartRadialBlur(nullptr, CTaVector3(0.0f, 0.0f, 0.0f), 0.2f, 0.0f, 1.0f);
    ClearLog();
    Effects()->RenderMain();
    // The trail event encloses both strips and closes before the blur's opens. The trail created
    // at the top was never started and adds no draw.
    EXPECT_EQ(EventsAndDraws(Log()),
              (std::vector<std::string>{"BeginEvent 0xffffffff", "DrawPrimitiveUP TRIANGLESTRIP",
                                        "DrawPrimitiveUP TRIANGLESTRIP", "EndEvent", "BeginEvent 0xffffffff",
                                        "DrawIndexedPrimitiveUP TRIANGLELIST", "EndEvent"}))
        << Log();
}

} // namespace ta_special_effect_manager_test
