// The full-screen effects drawing on llvmpipe: the drawer's coverage and
// canvases, the blur against a numpy reference of the same formula, the
// glow's threshold and reach, the HDR luminance and tone map of a uniform
// scene, and lightning hidden by the scene's depth.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "render/TaDrawer.h"
#include "render/TaFullScreenEffectBlur.h"
#include "render/TaFullScreenEffectGlow.h"
#include "render/TaFullScreenEffectHDR.h"
#include "render/TaFullScreenEffectLightning.h"
#include "render/TaFullScreenEffectTestSupport.h"

using namespace ta_render_test;

namespace ta_fullscreen_effect_gl_test
{

// The colour slot whose format the HDR test asks for and which the lightning test clears in its
// scene texture.
constexpr CTaRenderTexture::ETarget kEffectTarget0 = CTaRenderTexture::e_target_color0;

class FullScreenEffectGLTest : public EffectFixture
{
protected:
    // Runs before each test. The effects start first because Driver() is used right after, to take
    // the depth buffer away from the larger targets made later.
    void SetUp() override
    {
        StartEffects(TA_RENDER_BACKEND_OPENGL_HEADLESS);
        // The targets here are larger than the window: the main depth buffer
        // would cut them down to its size.
        Driver()->SetDepthStencilTarget(nullptr);
    }

    // Puts the pixels into the target, through the test's copy effect, and
    // checks that they arrived.
    void Fill(CTaRenderTexture* target, int width, int height, const std::vector<uint32_t>& pixels)
    {
        // The draw goes to whichever target was begun last, so Begin has to come before DrawTest.
        // The ASSERT leaves only this helper when it fails; the calling test is marked failed but
        // runs on. The target is still the bound one on return, and the blur test relies on that.
        CTaTexture* texture = MakeTexture(unsigned(width), unsigned(height), pixels);
        target->Begin();
        DrawTest("Copy", texture->GetTextureRef());
        ASSERT_EQ(pixels, ReadARGB(target));
    }
};

// Channel 0 is the lowest byte, blue, and channel 3 the highest, alpha. For 0xFF5A3C1E, channel 1
// gives 0x3C. On a little-endian machine this is also the byte's place in memory, which the
// comparison with the reference file needs.
int ChannelOf(uint32_t pixel, int channel) { return int((pixel >> (8 * channel)) & 0xFF); }


TEST_F(FullScreenEffectGLTest, DrawerCoversExactlyTheScaledTexture)
{
    // The main target's depth buffer (64 × 48) bound: the canvas is larger.
    Driver()->SetDepthStencilTarget(Driver()->GetMainRenderTarget().GetSurface(CTaRenderTexture::e_target_depth_stencil));
    CTaDrawer drawer;
    drawer.Initialize(256, 128);
    drawer.Clear(CTaRGBA<float>(0, 0, 0, 1));
    CTaTexture* texture = MakeTexture(32, 16, std::vector<uint32_t>(32 * 16, 0xFFFFFFFFu));
    struct SCase
    {
        float X, Y;
    };
    // The first picture lies wholly on the canvas: left is 10 + 128 - 32 = 106 and top 64 + 5 - 24
    // = 45. The second has left -4 and top 0, so four of its columns are cut off at the canvas
    // edge and 60 remain.
    for (const SCase& c : {SCase{10, -5}, SCase{-100, 40}})
    {
        SCOPED_TRACE(c.X);
        // Wipes the picture of the round before, which would otherwise count as stray white
        // pixels.
        drawer.Clear(CTaRGBA<float>(0, 0, 0, 1));
        // The scale turns 32 × 16 texels into 64 × 48 pixels. The third factor, 7, must not change
        // the covered area.
        drawer.Draw(texture, CTaVector2(c.X, c.Y), CTaVector3(2, 3, 7), CTaRGBA<float>(1, 1, 1, 1));
        const std::vector<uint32_t> pixels = ReadARGB(drawer.GetRenderTexture());
        ASSERT_EQ(size_t(256 * 128), pixels.size());
        // Canvas x + 128 is pixel column, 64 − y the row; 64 × 48 pixels centred there.
        const int left = int(c.X) + 128 - 32;
        const int top = 64 - int(c.Y) - 24;
        int mismatches = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 256; ++x)
            {
                // Half-open ranges, so that a picture of 64 columns covers exactly 64. Both errors
                // count below: a white pixel outside the rectangle and a black one inside it.
                const bool inside = x >= left && x < left + 64 && y >= top && y < top + 48;
                mismatches += pixels[size_t(y) * 256 + size_t(x)] != (inside ? 0xFFFFFFFFu : 0xFF000000u);
            }
        EXPECT_EQ(0, mismatches);
    }
    drawer.Release();
}

// A picture drawn by the drawer at scale 1 on whole pixels reads back byte
// for byte: every texel lands on one pixel, none is blended with its
// neighbour. Opaque texels differing from their neighbours in every channel;
// the canvas is the picture's size, or larger with the picture moved by
// whole pixels from its centre.
TEST_F(FullScreenEffectGLTest, DrawerReproducesAPictureTexelForTexel)
{
    // The canvas and the picture have sizes of their own, so that the last case can move a small
    // picture about a larger canvas.
    struct SCase
    {
        int CanvasWidth, CanvasHeight, Width, Height;
        float X, Y;
    };
    // The odd sizes 33 × 17 put the picture's centre on half a pixel, where a rounding slip would
    // blend neighbours. In the last case left is 32 + 5 - 16 = 21 and top is 24 + 7 - 8 = 23.
    for (const SCase& c : {SCase{32, 16, 32, 16, 0, 0}, SCase{33, 17, 33, 17, 0, 0}, SCase{64, 48, 32, 16, 5, -7}})
    {
        SCOPED_TRACE(testing::Message() << c.CanvasWidth << " x " << c.CanvasHeight << ", picture " << c.Width << " x "
                                        << c.Height);
        std::vector<uint32_t> texels(size_t(c.Width * c.Height));
        // One step in x changes the channels by 37, -23 and 101, one step in y by 11, 53 and 7,
        // all modulo 256 and none of them zero. A shift by one texel or a blend with a neighbour
        // therefore shows. Texel (1, 0) holds red 37, green 232 and blue 114.
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x)
                texels[size_t(y * c.Width + x)] = 0xFF000000u | uint32_t((x * 37 + y * 11) & 0xFF) << 16 |
                                                  uint32_t((255 - x * 23 + y * 53) & 0xFF) << 8 |
                                                  uint32_t((x * 101 + y * 7 + 13) & 0xFF);
        CTaDrawer drawer;
        drawer.Initialize(unsigned(c.CanvasWidth), unsigned(c.CanvasHeight));
        drawer.Clear(CTaRGBA<float>(0, 0, 0, 1));
        CTaTexture* texture = MakeTexture(unsigned(c.Width), unsigned(c.Height), texels);
        drawer.Draw(texture, CTaVector2(c.X, c.Y), CTaVector3(1, 1, 1), CTaRGBA<float>(1, 1, 1, 1));
        const std::vector<uint32_t> pixels = ReadARGB(drawer.GetRenderTexture());
        ASSERT_EQ(size_t(c.CanvasWidth * c.CanvasHeight), pixels.size());
        // Canvas x + width / 2 is the pixel column, height / 2 - y the row.
        const int left = c.CanvasWidth / 2 + int(c.X) - c.Width / 2;
        // The integer halves are taken separately, so an odd size cancels out: 17 / 2 - 0 - 17 / 2
        // is 0.
        const int top = c.CanvasHeight / 2 - int(c.Y) - c.Height / 2;
        int wrong = 0;
        for (int y = 0; y < c.CanvasHeight; ++y)
            for (int x = 0; x < c.CanvasWidth; ++x)
            {
                const bool inside = x >= left && x < left + c.Width && y >= top && y < top + c.Height;
                // Inside the picture the pixel's distance from left and top is the texel's own
                // column and row; outside it the black of the clear must remain.
                const uint32_t expected = inside ? texels[size_t((y - top) * c.Width + x - left)] : 0xFF000000u;
                const uint32_t actual = pixels[size_t(y * c.CanvasWidth + x)];
                // The count goes up only on a difference, as && stops before it otherwise. The
                // first five are printed and the rest are just counted, which keeps a wholly wrong
                // picture from flooding the output.
                if (actual != expected && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << std::hex << actual << " instead of "
                                  << expected;
            }
        EXPECT_EQ(0, wrong);
        drawer.Release();
    }
}

TEST_F(FullScreenEffectGLTest, TwoDrawersKeepTheirOwnCanvases)
{
    // Both drawers live at once with canvases of equal size, so the size alone could not tell
    // apart two canvases that were shared by mistake.
    CTaDrawer first;
    CTaDrawer second;
    first.Initialize(64, 64);
    second.Initialize(64, 64);
    first.Clear(CTaRGBA<float>(0, 0, 0, 1));
    second.Clear(CTaRGBA<float>(0, 0, 0, 1));
    CTaTexture* texture = MakeTexture(4, 4, std::vector<uint32_t>(16, 0xFFFF0000u));
    const CTaVector3 scale(1, 1, 1);
    const CTaRGBA<float> white(1, 1, 1, 1);
    first.Draw(texture, CTaVector2(-20, 20), scale, white);
    second.Draw(texture, CTaVector2(20, 20), scale, white);
    // The first drawer draws again after the second. A drawer that went on drawing into the canvas
    // used last would put this square into the second one.
    first.Draw(texture, CTaVector2(-20, -20), scale, white);
    const std::vector<uint32_t> a = ReadARGB(first.GetRenderTexture());
    const std::vector<uint32_t> b = ReadARGB(second.GetRenderTexture());
    // Row by row lookup in a canvas 64 pixels wide. The 4 × 4 square centred at pixel (12, 12)
    // covers 10 to 13 each way, so the pixel asked for lies inside it.
    auto at = [](const std::vector<uint32_t>& p, int x, int y) { return p[size_t(y) * 64 + size_t(x)]; };
    // Canvas (−20, 20) is pixel (12, 12); (20, 20) is (52, 12); (−20, −20) is (12, 52).
    EXPECT_EQ(0xFFFF0000u, at(a, 12, 12));
    EXPECT_EQ(0xFFFF0000u, at(a, 12, 52));
    // The pixels where only the other drawer drew must still hold the clear colour.
    EXPECT_EQ(0xFF000000u, at(a, 52, 12));
    EXPECT_EQ(0xFFFF0000u, at(b, 52, 12));
    EXPECT_EQ(0xFF000000u, at(b, 12, 12));
    EXPECT_EQ(0xFF000000u, at(b, 12, 52));
    first.Release();
    second.Release();
}

TEST_F(FullScreenEffectGLTest, BlurMatchesTheNumpyReference)
{
    const int width = 64;
    const int height = 48;
    // A white block of 16 × 12 pixels on black: its edges show the kernel's shape, its middle and
    // the far black show that flat areas stay as they are.
    std::vector<uint32_t> square(size_t(width * height), 0xFF000000u);
    for (int y = 16; y < 28; ++y)
        for (int x = 20; x < 36; ++x)
            square[size_t(y * width + x)] = 0xFFFFFFFFu;
    // Each pixel takes three of its four sample bytes, each changed in a different way so that the
    // channels differ from one another. Alpha stays 255.
    std::vector<uint32_t> noise(size_t(width * height));
    const ta_test_support::Bytes bytes = ta_test_support::MakeSample(noise.size() * 4, 7);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = 0xFF000000u | (uint32_t(bytes[i * 4]) << 16) | (uint32_t(bytes[i * 4 + 1] * 37u & 0xFF) << 8) |
                   uint32_t(bytes[i * 4 + 2] ^ 0x5A);

    // The pictures go into this target and the result is read back from it. The scene texture is
    // only handed to the effect; the test puts nothing into it.
    CTaRenderTexture* target = MakeTarget(width, height);
    CTaRenderTexture* scene = MakeTarget(width, height);
    CTaFullScreenEffect::SetSceneTexture(scene);
    CTaFullScreenEffectBlur blur;
    blur.Initialize(width, height);
    const CTaMatrix44 identity(1);
    struct SCase
    {
        const char* Name;
        // Points at one of the two vectors above, which outlive the loop, so the cases hold no
        // copies of the pixels.
        const std::vector<uint32_t>* Pixels;
        float Sigma;
    };
    for (const SCase& c : {SCase{"square", &square, 1.0f}, SCase{"square", &square, 2.5f},
                           SCase{"noise", &noise, 1.0f}, SCase{"noise", &noise, 2.5f}})
    {
        SCOPED_TRACE(std::string(c.Name) + " sigma " + std::to_string(c.Sigma));
        // Needed in every round, as the blur leaves its result in the same target. Without it the
        // second sigma would blur a picture already blurred.
        Fill(target, width, height, *c.Pixels);
        blur.SetPower(c.Sigma);
        blur.Render(identity, identity, nullptr);
        const std::vector<uint32_t> blurred = ReadARGB(target);

        const std::filesystem::path input = m_folder / "blur_in.raw";
        const std::filesystem::path output = m_folder / "blur_out.raw";
        // The pixels go out as they lie in memory, four bytes each: 64 × 48 × 4 = 12288 bytes.
        ta_test_support::WriteFileBytes(
            input, ta_test_support::Bytes(reinterpret_cast<const uint8_t*>(c.Pixels->data()),
                                          reinterpret_cast<const uint8_t*>(c.Pixels->data() + c.Pixels->size())));
        // The quotes keep a path with spaces in one argument. std::to_string writes sigma with six
        // decimals, which is exact for 1 and 2.5.
        const std::string command = "/usr/bin/python3 '" +
                                    (std::filesystem::path(TA_TEST_DATA_DIR) / "render/blur_reference.py").string() +
                                    "' '" + input.string() + "' '" + output.string() + "' " +
                                    std::to_string(width) + " " + std::to_string(height) + " " +
                                    std::to_string(c.Sigma);
        // A failed script must stop the test here: the output file has the same name in every
        // round, and the result of the round before could be read instead.
        ASSERT_EQ(0, std::system(command.c_str())) << command;
        const ta_test_support::Bytes reference = ta_test_support::ReadFileBytes(output);
        ASSERT_EQ(blurred.size() * 4, reference.size());
        int worst = 0;
        // Compares all four channels, alpha too, and keeps the largest difference. Rounding may
        // differ by one step of 255, no more.
        for (size_t i = 0; i < blurred.size(); ++i)
            for (int channel = 0; channel < 4; ++channel)
                worst = std::max(worst, std::abs(ChannelOf(blurred[i], channel) - int(reference[i * 4 + size_t(channel)])));
        EXPECT_LE(worst, 1);
        // Guards against a blur that leaves the target as it was.
        EXPECT_NE(*c.Pixels, blurred);
    }
    blur.Release();
}

TEST_F(FullScreenEffectGLTest, GlowStaysBlackBelowTheThresholdAndWithinItsReach)
{
    const int width = 512;
    const int height = 256;
    CTaRenderTexture* target = MakeTarget(width, height);
    CTaRenderTexture* scene = MakeTarget(width, height);
    CTaFullScreenEffect::SetSceneTexture(scene);
    CTaFullScreenEffectGlow glow;
    glow.Initialize(width, height);
    Driver()->SetClearColor(0, 0, 0, 0);

    // A square at pixels 32 to 47 across and down: eighth texels 4 and 5.
    auto drawScene = [&](uint32_t bright) {
        std::vector<uint32_t> pixels(size_t(width * height), 0xFF000000u);
        for (int y = 32; y < 48; ++y)
            for (int x = 32; x < 48; ++x)
                pixels[size_t(y * width + x)] = bright;
        Fill(target, width, height, pixels);
    };
    // 512 × 256 gives 64 × 32 texels, the size of the texture read back below.
    const int eighthWidth = width / 8;
    const int eighthHeight = height / 8;

    // Grey 0.8 (204) under a threshold of 0.9: nothing glows.
    drawScene(0xFFCCCCCCu);
    // Works on what drawScene left in the target. Grey 204 / 255 = 0.8 is under the first
    // argument, 0.9.
    glow.RenderGlow(0.9f, 1.0f);
    std::vector<uint32_t> d = ReadARGB(glow.GetEighthD());
    ASSERT_EQ(size_t(eighthWidth * eighthHeight), d.size());
    int lit = 0;
    // Alpha is masked out: only colour counts as glow.
    for (uint32_t pixel : d)
        lit += (pixel & 0xFFFFFF) != 0;
    EXPECT_EQ(0, lit);

    // White over a threshold of 0.5: a glow around the square, none past the
    // kernels' reach (in eighth texels: the down-scales 1 + 1, the quarter
    // blur 1, the 5 × 5 blur 2 and the 15 taps 7, and 2 for sampling).
    drawScene(0xFFFFFFFFu);
    Fill(target, width, height, std::vector<uint32_t>(size_t(width * height), 0xFF000000u));
    drawScene(0xFFFFFFFFu);
    glow.RenderGlow(0.5f, 1.0f);
    d = ReadARGB(glow.GetEighthD());
    // The sum of the reaches above: 1 + 1 + 1 + 2 + 7 + 2. From texels 4 and 5 the glow may run
    // from -10 to 19, so columns 20 to 63 and rows 20 to 31 have to be black.
    const int reach = 14;
    int outside = 0;
    lit = 0;
    for (int y = 0; y < eighthHeight; ++y)
        for (int x = 0; x < eighthWidth; ++x)
        {
            const bool on = (d[size_t(y * eighthWidth + x)] & 0xFFFFFF) != 0;
            lit += on;
            const bool near = x >= 4 - reach && x <= 5 + reach && y >= 4 - reach && y <= 5 + reach;
            outside += on && !near;
        }
    EXPECT_EQ(0, outside);
    // The square itself covers only 2 × 2 texels here, so more than 16 lit ones prove that the
    // glow has spread.
    EXPECT_GT(lit, 16);
    EXPECT_NE(0u, d[size_t(5 * eighthWidth + 5)] & 0xFFFFFF);
    EXPECT_NE(0u, d[size_t(5 * eighthWidth + 10)] & 0xFFFFFF);  // beyond the square: the glow spreads

    // The final pass adds the glow to the scene: black far away, white inside.
    CTaRenderTexture* final = MakeTarget(width, height);
    // The final pass draws into the bound target, so this one has to be begun first.
    final->Begin();
    glow.RenderFinal();
    const std::vector<uint32_t> composed = ReadARGB(final);
    EXPECT_EQ(0xFFFFFFu, composed[size_t(40 * width + 40)] & 0xFFFFFF);
    // Pixel (400, 200) falls in eighth texel (50, 25), past the reach of 19 in both directions.
    // Pixel (60, 40) below is 13 pixels right of the square and must be lit by the glow alone.
    EXPECT_EQ(0u, composed[size_t(200 * width + 400)] & 0xFFFFFF);
    EXPECT_NE(0u, composed[size_t(40 * width + 60)] & 0xFFFFFF);
    glow.Release();
}

TEST_F(FullScreenEffectGLTest, UniformHDRSceneMeasuresItsLuminanceAndToneMapsIt)
{
    CTaFullScreenEffectHDR hdr;
    hdr.Initialize(64, 64);
    // The readback below decodes a single 16-bit float, which holds only for this format.
    ASSERT_EQ(e_surface_pixel_format_r16f,
              hdr.GetLuminanceTexture(0)->GetTextureCreationData(kEffectTarget0).Format);
    // The values run from dark to above 1, which a target of 8-bit channels could not hold.
    for (float luminance : {0.05f, 0.25f, 1.0f, 3.5f})
    {
        SCOPED_TRACE(luminance);
        hdr.GetHDRSceneTexture()->Begin();
        DrawTest("Fill", nullptr, CTaVector4(luminance, luminance, luminance, 1.0f));
        hdr.Render(CTaMatrix44(1), CTaMatrix44(1), nullptr);

        // Two bytes are one texel of one half float, so the whole scene has been averaged down to
        // a single value. The low byte comes first.
        const std::vector<uint8_t> average = ReadBytes(hdr.GetLuminanceTexture(0));
        ASSERT_EQ(2u, average.size());
        const float measured = HalfToFloat(uint16_t(average[0] | (average[1] << 8)));
        // The tolerance is relative, 0.2 percent: 0.007 at 3.5 and 0.0001 at 0.05.
        EXPECT_NEAR(luminance, measured, luminance * 2e-3f);

        // Uses the measured luminance, as the tone map does, so that a small error in measuring is
        // not counted twice. For luminance 1 measured as 1: 0.3 / 1.001 = 0.2997, then 0.2997 /
        // 1.2997 = 0.2306, times 255 and rounded gives 59.
        const float scaled = luminance * 0.3f / (measured + 0.001f);
        const int expected = int(std::floor(scaled / (1.0f + scaled) * 255.0f + 0.5f));
        const std::vector<uint32_t> output = ReadARGB(hdr.GetOutputTexture());
        ASSERT_EQ(size_t(64 * 64), output.size());
        int worst = 0;
        for (uint32_t pixel : output)
            for (int channel = 0; channel < 3; ++channel)
                worst = std::max(worst, std::abs(ChannelOf(pixel, channel) - expected));
        EXPECT_LE(worst, 1) << "expected " << expected;
        EXPECT_EQ(255, ChannelOf(output[0], 3));
    }
    hdr.Release();
}

TEST_F(FullScreenEffectGLTest, BoltsBehindTheSceneLeaveNoPixel)
{
    CTaRenderTexture& main = Driver()->GetMainRenderTarget();
    main.Begin();
    // The farthest depth, so that the right half, where no quad is drawn, hides nothing.
    Driver()->SetClearZ(1.0f);
    Driver()->SetClearColor(0, 0, 0, 1);
    Driver()->ClearColorDepth();
    // Depth 0.2 over the left half of the target (64 × 48).
    SScreenQuad quad = CTaFullScreenEffect::GetStandardScreenQuad();
    // Lowers the quad to depth 0.2 and pulls its right corners to the middle. In clip space it
    // then spans x from -1 to 0, which is columns 0 to 31.
    for (SScreenQuad::SVertex& v : quad.Vertices)
    {
        v.Position[2] = 0.2f;
        if (v.Position[0] > 0)
            v.Position[0] = 0.0f;
    }
    DrawTest("Depth", nullptr, CTaVector4(0, 0, 1, 1), &quad);

    CTaFullScreenEffectLightning lightning;
    lightning.Initialize(64, 48);
    // Across the whole width at depth 0.5 (the world's z scaled down tenfold).
    lightning.AddLightningCoordinates(CTaVector3(-1, 0, 0), CTaVector3(1, 0, 0));
    lightning.AddLightningCoordinates(CTaVector3(-1, 0.5f, 0), CTaVector3(1, 0.5f, 0));
    // Builds the geometry from the bolts added so far, so both have to be added before it.
    lightning.CreateGeometry();
    // Leaves x and y alone and maps z to 0.1 z + 0.5. A bolt would have to swing to z below -3 to
    // come in front of depth 0.2, so its jags cannot spoil the test.
    const CTaMatrix44 viewProjection(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0.5f, 1);
    lightning.RenderGeometry(viewProjection);
    const std::vector<uint32_t> bolts = ReadARGB(lightning.GetBoltTexture());
    ASSERT_EQ(size_t(64 * 48), bolts.size());
    int hidden = 0;
    int shown = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const bool on = bolts[size_t(y * 64 + x)] != 0;
            // Columns 31 and 32 meet at the edge of the depth quad and belong to neither count.
            hidden += on && x < 31;
            shown += on && x > 32;
        }
    EXPECT_EQ(0, hidden);
    // Two unbroken bolts one pixel thick would light 62 pixels in the 31 columns counted.
    EXPECT_GT(shown, 40);

    // The rest of the frame: down-scale, blur into A, compose over the scene.
    CTaRenderTexture* scene = MakeTarget(64, 48);
    CTaFullScreenEffect::SetSceneTexture(scene);
    scene->Clear(kEffectTarget0, CTaRGBA<float>(0, 0, 0, 1));
    lightning.DownscaleLightning4x4();
    // The two quarter textures swap places between the calls, so the second blur works on what the
    // first one wrote. The first tints the glow blue, the second leaves its colour as it is.
    lightning.ApplyGaussianBlur(lightning.GetQuarterA(), lightning.GetQuarterB(), 1.0f, CTaRGB<float>(0, 0, 1));
    lightning.ApplyGaussianBlur(lightning.GetQuarterB(), lightning.GetQuarterA(), 1.0f, CTaRGB<float>(1, 1, 1));
    CTaRenderTexture* final = MakeTarget(64, 48);
    final->Begin();
    lightning.Render();
    const std::vector<uint32_t> composed = ReadARGB(final);
    int composedLeft = 0;
    int composedRight = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const uint32_t pixel = composed[size_t(y * 64 + x)] & 0xFFFFFF;
            // The blurred bolts reach 22 pixels: the down-scale 2, two 5 × 5
            // blurs of quarter texels 16, linear sampling 4.
            composedLeft += pixel != 0 && x < 8;
            // Only full white counts: the bolts themselves have to come through the composing, not
            // just their blue glow. On the left, 32 - 22 = 10 leaves the first eight columns
            // black.
            composedRight += pixel == 0xFFFFFF && x > 32;
        }
    EXPECT_EQ(0, composedLeft);
    EXPECT_GT(composedRight, 40);
    lightning.Release();
}

}  // namespace ta_fullscreen_effect_gl_test
