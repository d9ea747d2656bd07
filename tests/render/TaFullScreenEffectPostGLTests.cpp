// FXAA, the heat haze, the shock wave and the radial blur drawing on
// llvmpipe: FXAA against a numpy port of the same FXAA 3.11 code on aliased
// images (pixels it leaves early kept exactly), the pass-through copy texel
// for texel, a heat-haze quad of no strength leaving the scene as it was,
// and the shock wave and the blur moving pixels only where they reach.
#include <gtest/gtest.h>

#include <cmath>

#include "render/TaFullScreenEffectFXAA.h"
#include "render/TaFullScreenEffectHeatHaze.h"
#include "render/TaFullScreenEffectShockWave.h"
#include "render/TaFullScreenEffectTestSupport.h"
#include "render/TaFullscreenRadialBlur.h"

using namespace ta_render_test;

namespace ta_fullscreen_effect_post_gl_test
{

// Powers of two: the reciprocal frame and every sample position are exact.
constexpr int kSize = 64;

class PostEffectGLTest : public EffectFixture
{
protected:
    void SetUp() override
    {
        StartEffects(TA_RENDER_BACKEND_OPENGL_HEADLESS, kSize, kSize);
        Driver()->SetDepthStencilTarget(nullptr);
        m_scene = MakeTarget(kSize, kSize);
        m_output = MakeTarget(kSize, kSize);
        CTaFullScreenEffect::SetSceneTexture(m_scene);
    }

    // Puts the pixels into a target through the test's copy effect.
    void Fill(CTaRenderTexture* target, const std::vector<uint32_t>& pixels)
    {
        CTaTexture* texture = MakeTexture(kSize, kSize, pixels);
        target->Begin();
        DrawTest("Copy", texture->GetTextureRef());
        ASSERT_EQ(pixels, ReadARGB(target));
    }

    CTaRenderTexture* m_scene = nullptr;
    CTaRenderTexture* m_output = nullptr;
};

int Channel(uint32_t pixel, int channel) { return int((pixel >> (8 * channel)) & 0xFF); }

// Images of two colours whose greens (51 and 230) keep FXAA's comparisons
// clear of ties.
std::vector<uint32_t> Image(const char* kind)
{
    const uint32_t dark = 0xFF203340u;
    const uint32_t light = 0xFFE0E6C8u;
    std::vector<uint32_t> pixels(size_t(kSize * kSize), dark);
    const std::string name = kind;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            bool on = false;
            if (name == "square")
            {
                // A square rotated by 20 degrees about the centre.
                const float c = std::cos(0.349066f);
                const float s = std::sin(0.349066f);
                const float u = (float(x) + 0.5f - 32.0f) * c + (float(y) + 0.5f - 32.0f) * s;
                const float v = -(float(x) + 0.5f - 32.0f) * s + (float(y) + 0.5f - 32.0f) * c;
                on = std::fabs(u) < 17.0f && std::fabs(v) < 17.0f;
            }
            else if (name == "lines")
                on = (x * 3 + y) % 23 == 0 || (x + 5 * y) % 29 == 0 || y == 40;
            else
                on = ((x / 4) + (y / 4)) % 2 == 0 || (x > 48 && (x + y) % 2 == 0);
            if (on)
                pixels[size_t(y * kSize + x)] = light;
        }
    return pixels;
}

TEST_F(PostEffectGLTest, FXAAMatchesTheNumpyPortAndKeepsEarlyExitsExactly)
{
    CTaFullScreenEffectFXAA fxaa;
    fxaa.Initialize(kSize, kSize);
    for (const char* kind : {"square", "lines", "checkerboard"})
    {
        SCOPED_TRACE(kind);
        const std::vector<uint32_t> input = Image(kind);
        Fill(m_scene, input);
        m_output->Begin();
        fxaa.Render();
        const std::vector<uint32_t> output = ReadARGB(m_output);
        ASSERT_EQ(input.size(), output.size());

        const std::filesystem::path in = m_folder / "fxaa_in.raw";
        ta_test_support::WriteFileBytes(in, ta_test_support::Bytes(reinterpret_cast<const uint8_t*>(input.data()),
                                                                   reinterpret_cast<const uint8_t*>(input.data() + input.size())));
        ASSERT_TRUE(RunReference("fxaa_reference.py", {in.string(), (m_folder / "fxaa_out.raw").string(),
                                                       (m_folder / "fxaa_mask.raw").string(), std::to_string(kSize),
                                                       std::to_string(kSize)}));
        const ta_test_support::Bytes reference = ta_test_support::ReadFileBytes(m_folder / "fxaa_out.raw");
        const ta_test_support::Bytes early = ta_test_support::ReadFileBytes(m_folder / "fxaa_mask.raw");
        // One image per result the port's near-ties allow; a pixel matches
        // the nearest.
        const size_t image = output.size() * 4;
        ASSERT_TRUE(reference.size() >= image && reference.size() % image == 0) << reference.size();
        ASSERT_EQ(output.size(), early.size());
        int worst = 0;
        int kept = 0;
        int changed = 0;
        for (size_t i = 0; i < output.size(); ++i)
        {
            int nearest = 255;
            for (size_t variant = 0; variant < reference.size() / image; ++variant)
            {
                int distance = 0;
                for (int channel = 0; channel < 4; ++channel)
                    distance = std::max(distance, std::abs(Channel(output[i], channel) -
                                                           int(reference[variant * image + i * 4 + size_t(channel)])));
                nearest = std::min(nearest, distance);
            }
            worst = std::max(worst, nearest);
            if (early[i])
            {
                kept += 1;
                EXPECT_EQ(input[i], output[i]) << "pixel " << i;
            }
            changed += (output[i] & 0xFFFFFF) != (input[i] & 0xFFFFFF);
        }
        EXPECT_LE(worst, 2);
        EXPECT_GT(kept, 0);
        EXPECT_GT(changed, 0);  // the edges were smoothed
    }

    // The pass-through copies texel for texel.
    std::vector<uint32_t> noise(size_t(kSize * kSize));
    const ta_test_support::Bytes bytes = ta_test_support::MakeSample(noise.size() * 4, 11);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint32_t(bytes[i * 4]) | (uint32_t(bytes[i * 4 + 1]) << 8) | (uint32_t(bytes[i * 4 + 2]) << 16) |
                   (uint32_t(bytes[i * 4 + 3]) << 24);
    Fill(m_scene, noise);
    m_output->Begin();
    fxaa.Clear();
    EXPECT_EQ(noise, ReadARGB(m_output));
}

TEST_F(PostEffectGLTest, HeatHazeQuadWithoutStrengthLeavesTheSceneAsItWas)
{
    std::vector<uint32_t> noise(size_t(kSize * kSize));
    const ta_test_support::Bytes bytes = ta_test_support::MakeSample(noise.size() * 3, 5);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = 0xFF000000u | (uint32_t(bytes[i * 3]) << 16) | (uint32_t(bytes[i * 3 + 1]) << 8) | bytes[i * 3 + 2];
    // A distortion leaning every pixel right and up.
    CTaTexture* distortion = new CTaTexture(CTaIdentifier("_heathaze_distortion.tga"));
    ASSERT_TRUE(distortion->LoadFromMemory(8, 8, std::vector<uint32_t>(64, 0xFFFF00FFu).data()));
    CTaTextureManager::GetInstance()->AddObject(distortion, "_heathaze_distortion.tga");
    CTaFullScreenEffectHeatHaze haze;
    haze.Initialize(kSize, kSize);

    // A quad over the middle of the screen, strength s in the third coordinate.
    auto draw = [&](float strength) {
        Fill(m_output, noise);
        m_output->Begin();
        SScreenQuad quad = CTaFullScreenEffect::GetStandardScreenQuad();
        for (SScreenQuad::SVertex& v : quad.Vertices)
        {
            v.Position[0] *= 0.5f;
            v.Position[1] *= 0.5f;
            v.TexCoord[2] = strength;
            v.Colour = 0xFFFFFFFFu;
        }
        haze.BeginRender();
        ASSERT_TRUE(haze.IsOpen());
        Driver()->DrawScreenQuad(&quad, 1, nullptr);
        haze.EndRender();
    };
    draw(0.0f);
    EXPECT_EQ(noise, ReadARGB(m_output));

    draw(0.05f);
    const std::vector<uint32_t> hazy = ReadARGB(m_output);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const bool changed = hazy[size_t(y * kSize + x)] != noise[size_t(y * kSize + x)];
            const bool under = x >= 16 && x < 48 && y >= 16 && y < 48;
            inside += changed && under;
            outside += changed && !under;
        }
    EXPECT_GT(inside, 32 * 32 / 2);
    EXPECT_EQ(0, outside);
    haze.Release();
}

TEST_F(PostEffectGLTest, ShockWaveAndRadialBlurMovePixelsOnlyWhereTheyReach)
{
    // Vertical stripes: any displacement across shows.
    std::vector<uint32_t> stripes(size_t(kSize * kSize));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            stripes[size_t(y * kSize + x)] = (x / 2) % 2 ? 0xFFFFFFFFu : 0xFF000000u;

    // A ring normal map of the shipped texture: flat at its centre and edges.
    unsigned width = 0;
    unsigned height = 0;
    const std::vector<uint32_t> ring = ReadTga(SampleTextureFolder() / "_shockwave_nrm.tga", width, height);
    ASSERT_EQ(128u, width);
    CTaTexture* normal = new CTaTexture(CTaIdentifier("_shockwave_nrm.tga"));
    ASSERT_TRUE(normal->LoadFromMemory(width, height, ring.data()));
    CTaTextureManager::GetInstance()->AddObject(normal, "_shockwave_nrm.tga");
    CTaFullScreenEffectShockWave wave;
    wave.Initialize(kSize, kSize);
    wave.SetTarget(m_output);
    Fill(m_output, stripes);
    wave.StartEffect(CTaVector2(0.5f, 0.5f));
    // Frame 0: zoom 7.036, the ring between 0.2 / 7.036 and 0.4 / 7.036 of
    // the screen from the centre (1.8 to 3.6 pixels).
    wave.Render(CTaMatrix44(1), CTaMatrix44(1), nullptr);
    const std::vector<uint32_t> waved = ReadARGB(m_output);
    int near = 0;
    int far = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const float r = std::hypot(float(x) + 0.5f - 32.0f, float(y) + 0.5f - 32.0f);
            const bool changed = waved[size_t(y * kSize + x)] != stripes[size_t(y * kSize + x)];
            near += changed && r < 6.0f;
            far += changed && r > 8.0f;
        }
    EXPECT_GT(near, 4);
    EXPECT_EQ(0, far);
    wave.Release();

    // The radial blur at full strength (half its duration) blurs outside its
    // radius only.
    CManualClock clock;
    clock.Attach();
    CTaFullscreenRadialBlur blur;
    blur.Initialize(kSize, kSize);
    blur.SetRadius(0.25f);
    Fill(m_output, stripes);
    blur.Start(CTaFullscreenRadialBlur::e_type_radial, 1000.0f, 2.0f);
    clock.SetNow(500);
    blur.Render();
    const std::vector<uint32_t> blurred = ReadARGB(m_output);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const float r = std::hypot(float(x) + 0.5f - 32.0f, float(y) + 0.5f - 32.0f) / float(kSize);
            const bool changed = blurred[size_t(y * kSize + x)] != stripes[size_t(y * kSize + x)];
            inside += changed && r < 0.24f;
            outside += changed && r > 0.35f;
        }
    EXPECT_EQ(0, inside);
    EXPECT_GT(outside, 200);
    CManualClock::Detach();
}

}  // namespace ta_fullscreen_effect_post_gl_test
