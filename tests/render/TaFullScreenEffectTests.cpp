// The full-screen effects on the recording device: the quads, the sample sets
// and kernels, the render textures each effect makes (read from the "[RT]"
// lines), the luminance format's fall-back, the drawer's view-projection, the
// lightning bolts' geometry and random sequence, and the effects without
// their files.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "math/TaRandomValue.h"
#include "platform/gpu/TaGpuRecording.h"
#include "render/TaDrawer.h"
#include "render/TaFullScreenEffectBlur.h"
#include "render/TaFullScreenEffectGlow.h"
#include "render/TaFullScreenEffectHDR.h"
#include "render/TaFullScreenEffectLightning.h"
#include "render/TaFullScreenEffectTestSupport.h"
#include "render/TaPrimitiveTestSupport.h"
#include "support/TaLogCatcher.h"

using namespace ta_render_test;

namespace ta_fullscreen_effect_test
{

// Each test gets a fresh 64 × 48 driver on the recording back-end with all the sample's effects
// loaded, so a test can compare device commands as text and no state carries over from the test
// before.
class FullScreenEffectTest : public EffectFixture
{
protected:
    void SetUp() override { StartEffects(TA_RENDER_BACKEND_RECORDING); }
};

// The "[RT]" lines' sizes and pixel sizes, in order.
std::vector<std::string> TargetLines(const ta_test_support::LogCatcher& log)
{
    std::vector<std::string> lines;
    // Each line is cut at its tag, so whatever the log puts in front of it does not enter the
    // comparison.
    for (const std::string& line : log.Matching("[RT]"))
        lines.push_back(line.substr(line.find("[RT]")));
    return lines;
}

// Builds the expected line with the log's own padding, since the comparison is of whole strings:
// RT(320, 180, 8) gives "[RT]  320 x  180 x    8 =   460800", where the last number is the byte
// size 320 · 180 · 8.
std::string RT(int width, int height, int pixelSize)
{
    char text[64];
    snprintf(text, sizeof(text), "[RT] %4d x %4d x %4d = %8d", width, height, pixelSize, width * height * pixelSize);
    return text;
}


// Clip space is 2 wide, so on 800 pixels one pixel is 0.0025 and a quarter of it 0.000625; on 600
// rows a quarter pixel is 0.000833. All four corners move left and up by these amounts, which
// gives −1 − 0.000625 = −1.000625 on the left and 1 − 0.000625 = 0.999375 on the right.
TEST(FullScreenQuadTest, PositionsDependOnlyOnTheSizeAndShiftByAQuarterPixel)
{
    struct SCase
    {
        float X0, Y0, X1, Y1;
    };
    // Both rectangles are 800 × 600 and differ only in their origin, so both must give the same
    // positions.
    for (const SCase& c : {SCase{0, 0, 800, 600}, SCase{10, 10, 810, 610}})
    {
        SCOPED_TRACE(c.X0);
        CTaFullScreenEffect::SQuadVertex v[4];
        CTaFullScreenEffect::MakeFullScreenQuad(c.X0, c.Y0, c.X1, c.Y1, 0.1f, 0.2f, 0.9f, 0.8f, v);
        // The corners come as top left, bottom left, top right, bottom right, the order a
        // two-triangle strip needs. Another order would fold the quad over itself.
        const float expected[4][4] = {{-1.000625f, 1.000833f, 0.1f, 0.2f},
                                      {-1.000625f, -0.999167f, 0.1f, 0.8f},
                                      {0.999375f, 1.000833f, 0.9f, 0.2f},
                                      {0.999375f, -0.999167f, 0.9f, 0.8f}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(expected[i][0], v[i].Position[0], 1e-6f) << i;
            EXPECT_NEAR(expected[i][1], v[i].Position[1], 1e-6f) << i;
            EXPECT_EQ(1.0f, v[i].Position[2]);
            EXPECT_EQ(1.0f, v[i].Position[3]);
            // Texture coordinates are passed through unshifted, hence the exact comparison where
            // the positions have a tolerance.
            EXPECT_EQ(expected[i][2], v[i].TexCoord[0]);
            EXPECT_EQ(expected[i][3], v[i].TexCoord[1]);
        }
    }
    // A target of no size moves nothing (and divides by nothing).
    CTaFullScreenEffect::SQuadVertex v[4];
    CTaFullScreenEffect::MakeFullScreenQuad(0, 0, 0, 0, 0, 0, 1, 1, v);
    // With no width or height to divide by, the quarter-pixel shift is dropped altogether, so the
    // corner is exactly (−1, 1).
    EXPECT_EQ(-1.0f, v[0].Position[0]);
    EXPECT_EQ(1.0f, v[0].Position[1]);
}

// Code that draws after a full-screen quad relies on depth test and depth writes being on again,
// so each overload must set both after its draw, whatever the state was before.
TEST_F(FullScreenEffectTest, EveryQuadLeavesDepthTestAndWritesOn)
{
    CTaFullScreenEffectBlur effect;
    CTaShader* shader = TestShader();
    // "Plain" sets no render state of its own, so in the overload that takes this shader the depth
    // states in the log do not come from the technique.
    shader->SetTechnique(shader->GetTechniqueHandle("Plain"));
    for (int overload = 0; overload < 3; ++overload)
    {
        SCOPED_TRACE(overload);
        // Depth is switched off before every round; otherwise the state left on by the previous
        // overload could hide one that does not restore it.
        Driver()->DisableZ();
        ClearLog();
        if (overload == 0)
            effect.DrawFullScreenQuad(0, 0, 64, 48, 0, 0, 1, 1);
        else if (overload == 1)
            effect.DrawFullScreenQuad();
        else
            effect.DrawFullScreenQuad(shader);
        const std::vector<std::string> lines =
            Select(Log(), {"SetRenderState ZENABLE", "SetRenderState ZWRITEENABLE", "DrawPrimitiveUP"});
        // The last three lines are indexed from the end below, so the length is checked first.
        // Five means at least two depth state changes before the draw, then the draw and the two
        // restoring calls.
        ASSERT_GE(lines.size(), 5u);
        // Two triangles from four vertices of 24 bytes each: four position floats and two texture
        // coordinates, 6 · 4 bytes.
        EXPECT_EQ("DrawPrimitiveUP TRIANGLESTRIP 2 24", lines[lines.size() - 3]);
        EXPECT_EQ("SetRenderState ZENABLE 1", lines[lines.size() - 2]);
        EXPECT_EQ("SetRenderState ZWRITEENABLE 1", lines[lines.size() - 1]);
    }
    // Without a shader nothing is drawn.
    ClearLog();
    effect.DrawFullScreenQuad(static_cast<CTaShader*>(nullptr));
    EXPECT_TRUE(Lines(Log(), "DrawPrimitiveUP").empty());
}

// The expected numbers can be worked out by hand from the normal density exp(−x² / 2σ²) / (σ√2π).
// The cases are gathered first and compared in one loop with one tolerance; they hold copies of
// the values, so the arrays can be reused between calls.
TEST(FullScreenEffectNumbersTest, KernelsAndSampleSets)
{
    struct SCase
    {
        const char* Name;
        float Value, Expected;
    };
    std::vector<SCase> cases;
    float blur[CTaFullScreenEffectBlur::TAP_COUNT];
    float total = 0;
    CTaFullScreenEffectBlur::GetSampleWeights(1.0f, blur, total);
    // With deviation 1 the nine taps lie half a unit apart from −2 to 2: the middle is 0.398942,
    // its neighbours at ±0.5 are 0.352065 and the ends at ±2 are 0.053991.
    const float blurExpected[9] = {0.053991f, 0.129518f, 0.241971f, 0.352065f, 0.398942f,
                                   0.352065f, 0.241971f, 0.129518f, 0.053991f};
    for (int k = 0; k < 9; ++k)
        cases.push_back({"blur weight", blur[k], blurExpected[k]});
    // The total comes back unnormalised, about 1.954032 for these nine weights, and its reciprocal
    // is the factor that brings them to a sum of 1.
    cases.push_back({"fTotalWeights", 1.0f / total, 0.511762f});

    float offsets[15];
    CTaVector4 weights[15];
    CTaFullScreenEffectHDR::GetSampleOffsets_Bloom(64, offsets, weights, 3.0f, 2.0f);
    // Deviation 3 and multiplier 2 give 2 · 0.132981 = 0.265962 at the centre. Seven texels out
    // this falls by exp(−49 / 18) to 0.017481. The fourth component stays 1 at both.
    cases.push_back({"bloom[0].x", weights[0].x, 0.265962f});
    cases.push_back({"bloom[0].w", weights[0].w, 1.0f});
    cases.push_back({"bloom[7].x", weights[7].x, 0.017481f});
    cases.push_back({"bloom[7].w", weights[7].w, 1.0f});
    // Entry 0 is the centre, 1 to 7 lie on one side and 8 to 14 mirror them: on a 64 texel side
    // entry 1 is at 1/64 and entry 8 at −1/64.
    for (int i = 1; i < 8; ++i)
    {
        cases.push_back({"bloom offset", offsets[i], float(i) / 64.0f});
        cases.push_back({"bloom mirrored offset", offsets[i + 7], -offsets[i]});
        cases.push_back({"bloom mirrored weight", weights[i + 7].x, weights[i].x});
    }

    CTaFullScreenEffectGlow::GetSampleOffsets_Glow(64, offsets, weights, 3.0f, 2.0f);
    float sum = 0;
    for (const CTaVector4& w : weights)
        sum += w.x;
    // Glow uses the same curve but rescales it so the weights add up to the multiplier. Unscaled
    // they add up to about 1.976, so each is multiplied by 2 / 1.976 ≈ 1.01216, and the centre
    // goes from 0.265962 to 0.269197.
    cases.push_back({"glow first components' sum", sum, 2.0f});
    cases.push_back({"glow[0].x", weights[0].x, 0.269197f});
    cases.push_back({"glow[0].w", weights[0].w, 2.024328f});
    // Away from the centre all four components carry the same weight: 0.269197 · exp(−1 / 18) =
    // 0.254649.
    for (float component : {weights[1].x, weights[1].y, weights[1].z, weights[1].w})
        cases.push_back({"glow[1]", component, 0.254649f});

    CTaVector4 gaussOffsets[16];
    CTaVector4 gaussWeights[16];
    CTaFullScreenEffect::GetSampleOffsets_GaussBlur5x5(10, 20, gaussOffsets, gaussWeights, 1.0f, false);
    // Index 6 is the centre tap in the order listed further down. Unnormalised it is 1 / √2π for
    // deviation 1.
    cases.push_back({"5x5 centre", gaussWeights[6].x, 0.398942f});
    CTaFullScreenEffect::GetSampleOffsets_GaussBlur5x5(10, 20, gaussOffsets, gaussWeights, 1.0f, true);
    // Normalising divides by the sum over the 13 taps. Relative to the centre that sum is 1 +
    // 4e^−0.5 + 4e^−1 + 4e^−2 ≈ 5.43898, and 1 / 5.43898 = 0.183858.
    cases.push_back({"5x5 normalised centre", gaussWeights[6].x, 0.183858f});
    cases.push_back({"5x5 normalised centre w", gaussWeights[6].w, 0.183858f});

    for (const SCase& c : cases)
        EXPECT_NEAR(c.Expected, c.Value, 2e-6f) << c.Name;

    // The 5 × 5 set's order: x outer, y inner, |x| + |y| ≤ 2; the tail is zero.
    const int order[13][2] = {{-2, 0}, {-1, -1}, {-1, 0}, {-1, 1}, {0, -2}, {0, -1}, {0, 0},
                              {0, 1},  {0, 2},   {1, -1}, {1, 0},  {1, 1},  {2, 0}};
    for (int i = 0; i < 13; ++i)
    {
        // Offsets are in texture coordinates, so x is divided by the width 10 and y by the height
        // 20. Unequal sizes show up a swap of the two.
        EXPECT_FLOAT_EQ(float(order[i][0]) / 10.0f, gaussOffsets[i].x) << i;
        EXPECT_FLOAT_EQ(float(order[i][1]) / 20.0f, gaussOffsets[i].y) << i;
    }
    for (int i = 13; i < 16; ++i)
    {
        EXPECT_EQ(0.0f, gaussOffsets[i].x);
        EXPECT_EQ(0.0f, gaussWeights[i].x);
    }
    CTaFullScreenEffect::GetSampleOffsets_DownScale4x4(4, 8, gaussOffsets);
    // Sixteen taps around the centre at −1.5, −0.5, 0.5 and 1.5 texels each way. Entry 1 has moved
    // in x and entry 4 in y, so here y is the outer loop, unlike the 5 × 5 set.
    EXPECT_FLOAT_EQ(-1.5f / 4, gaussOffsets[0].x);
    EXPECT_FLOAT_EQ(-1.5f / 8, gaussOffsets[0].y);
    EXPECT_FLOAT_EQ(1.5f / 4, gaussOffsets[15].x);
    EXPECT_FLOAT_EQ(-0.5f / 4, gaussOffsets[1].x);
    EXPECT_FLOAT_EQ(-0.5f / 8, gaussOffsets[4].y);
}

TEST_F(FullScreenEffectTest, EffectsMakeTheirTargetsAtTheirFractionsOfTheSize)
{
    // The display driver's main target is listed too.
    const int listed = CTaRenderTextureManager::GetInstance()->GetCount();
    ta_test_support::LogCatcher log;
    CTaFullScreenEffectHDR hdr;
    hdr.Initialize(1280, 720);
    // Thirteen targets: the scene at full size and a quarter copy at 8 bytes a pixel, four
    // luminance steps from 1 × 1 to 64 × 64 at 2 bytes, then at 4 bytes one full, two quarter and
    // four eighth-size targets. The order is part of the check, since it follows the creation
    // order.
    EXPECT_EQ((std::vector<std::string>{RT(1280, 720, 8), RT(320, 180, 8), RT(1, 1, 2), RT(4, 4, 2), RT(16, 16, 2),
                                        RT(64, 64, 2), RT(1280, 720, 4), RT(320, 180, 4), RT(320, 180, 4),
                                        RT(160, 90, 4), RT(160, 90, 4), RT(160, 90, 4), RT(160, 90, 4)}),
              TargetLines(log));
    EXPECT_EQ(listed + 13, CTaRenderTextureManager::GetInstance()->GetCount());
    EXPECT_NE(nullptr, hdr.GetHDRSceneTexture());
    EXPECT_NE(nullptr, hdr.GetOutputTexture());
    hdr.Release();
    EXPECT_EQ(listed, CTaRenderTextureManager::GetInstance()->GetCount());
    EXPECT_EQ(nullptr, hdr.GetHDRSceneTexture());

    log.Clear();
    CTaFullScreenEffectGlow glow;
    glow.Initialize(1000, 600);
    EXPECT_EQ((std::vector<std::string>{RT(250, 150, 4), RT(250, 150, 4), RT(125, 75, 4), RT(125, 75, 4)}),
              TargetLines(log));
    EXPECT_EQ(glow.GetEighthD()->GetTextureRef(CTaRenderTexture::e_target_color0), glow.GetGlowTexture());
    glow.Release();
    EXPECT_EQ(nullptr, glow.GetGlowTexture());
    EXPECT_EQ(nullptr, glow.GetGlowSurface());

    log.Clear();
    CTaFullScreenEffectLightning lightning;
    lightning.Initialize(1000, 600);
    CTaFullScreenEffectBlur blur;
    blur.Initialize(1000, 600);
    // The first three lines belong to the lightning, one full and two quarter-size targets; the
    // last is the blur's single full-size one.
    EXPECT_EQ((std::vector<std::string>{RT(1000, 600, 4), RT(250, 150, 4), RT(250, 150, 4), RT(1000, 600, 4)}),
              TargetLines(log));
    // Room for 256 bolts of 33 points makes 8448 vertices, each a position of three floats, 12
    // bytes.
    EXPECT_EQ(8448 * 12, lightning.GetVertexBuffer().GetByteSize());
    lightning.Release();
    blur.Release();
    EXPECT_EQ(listed, CTaRenderTextureManager::GetInstance()->GetCount());
    EXPECT_EQ(0, lightning.GetVertexBuffer().GetByteSize());
}

// A resize initialises the effect again without a Release between: the
// first set of targets goes, so the count stays and nothing leaks.
TEST_F(FullScreenEffectTest, LightningInitializedAgainReplacesItsTargets)
{
    // The second size differs from the first, so the widths checked below also show that the
    // targets are the new ones: 128 for the bolts and 128 / 4 = 32 for the quarter.
    CTaRenderTextureManager* textures = CTaRenderTextureManager::GetInstance();
    const int listed = textures->GetCount();
    CTaFullScreenEffectLightning lightning;
    lightning.Initialize(64, 48);
    EXPECT_EQ(listed + 3, textures->GetCount());
    lightning.Initialize(128, 96);
    EXPECT_EQ(listed + 3, textures->GetCount());
    ASSERT_NE(nullptr, lightning.GetBoltTexture());
    EXPECT_EQ(128, lightning.GetBoltTexture()->GetWidth(CTaRenderTexture::e_target_color0));
    EXPECT_EQ(32, lightning.GetQuarterA()->GetWidth(CTaRenderTexture::e_target_color0));
    EXPECT_EQ(8448 * 12, lightning.GetVertexBuffer().GetByteSize());
    lightning.Release();
    EXPECT_EQ(listed, textures->GetCount());
}

TEST_F(FullScreenEffectTest, LuminanceFallsBackToR32FWhenR16FIsRefused)
{
    // Only the recording system can be told to refuse a format, so the cast must succeed before
    // the test can go on.
    auto* system = dynamic_cast<CTaGpuRecordingSystem*>(CTaVideoDriver::GetInstance()->GetGpuSystem());
    ASSERT_NE(nullptr, system);
    EXPECT_EQ(e_surface_pixel_format_r16f, CTaFullScreenEffectHDR::ChooseLuminanceFormat());
    system->SetDeviceFormatRefused(TA_GPU_FMT_R16F, true);
    EXPECT_EQ(e_surface_pixel_format_r32f, CTaFullScreenEffectHDR::ChooseLuminanceFormat());

    ta_test_support::LogCatcher log;
    ClearLog();
    CTaFullScreenEffectHDR hdr;
    hdr.Initialize(64, 64);
    const std::vector<std::string> lines = TargetLines(log);
    ASSERT_EQ(13u, lines.size());
    // Entries 2 to 5 of the thirteen are the luminance steps. Their pixel size is now 4 bytes
    // instead of the 2 that R16F gives.
    EXPECT_EQ((std::vector<std::string>{RT(1, 1, 4), RT(4, 4, 4), RT(16, 16, 4), RT(64, 64, 4)}),
              std::vector<std::string>(lines.begin() + 2, lines.begin() + 6));
    for (int i = 0; i < 4; ++i)
    {
        // The log shows only a pixel size, and other formats take 4 bytes too, so the surfaces
        // themselves are asked for their format.
        STaGpuSurfaceDesc desc = {};
        hdr.GetLuminanceTexture(i)->GetD3DSurface(CTaRenderTexture::e_target_color0)->GetDesc(&desc);
        EXPECT_EQ(uint32_t(TA_GPU_FMT_R32F), desc.Format) << i;
    }
    hdr.Release();

    // A system that cannot answer (no adapter) is taken as a refusal.
    system->ClearAdapters();
    EXPECT_EQ(e_surface_pixel_format_r32f, CTaFullScreenEffectHDR::ChooseLuminanceFormat());
    system->SetDeviceFormatRefused(TA_GPU_FMT_R16F, false);
}

// World units are canvas pixels with y upwards, so half the canvas size maps to 1: on 256 × 128
// the point (64, −32) becomes 64 / 128 = 0.5 and −32 / 64 = −0.5.
TEST_F(FullScreenEffectTest, DrawerViewProjectionPutsTheOriginAtTheCanvasCentre)
{
    CTaDrawer drawer;
    drawer.Initialize(256, 128);
    EXPECT_EQ(256, drawer.GetWidth());
    EXPECT_EQ(128, drawer.GetHeight());
    struct SCase
    {
        CTaVector3 Point;
        float X, Y;
    };
    for (const SCase& c : {SCase{CTaVector3(128, 64, 0), 1, 1}, SCase{CTaVector3(0, 0, 0), 0, 0},
                           SCase{CTaVector3(-128, -64, 0), -1, -1}, SCase{CTaVector3(64, -32, 0), 0.5f, -0.5f}})
    {
        const CTaVector3 clip = c.Point.Transform(drawer.GetViewProjection());
        EXPECT_NEAR(c.X, clip.x, 1e-6f);
        EXPECT_NEAR(c.Y, clip.y, 1e-6f);
        // Depth must lie strictly inside the clip range, or sprites at z = 0 would be at risk of
        // being clipped.
        EXPECT_GT(clip.z, 0.0f);
        EXPECT_LT(clip.z, 1.0f);
    }
    // A texture without a driver texture draws nothing.
    CTaTexture empty(CTaIdentifier("no_pixels.tga"));
    ClearLog();
    drawer.Draw(&empty, CTaVector2(0, 0), CTaVector3(1, 1, 1), CTaRGBA<float>(1, 1, 1, 1));
    drawer.Draw(nullptr, CTaVector2(0, 0), CTaVector3(1, 1, 1), CTaRGBA<float>(1, 1, 1, 1));
    EXPECT_TRUE(Lines(Log(), "Draw").empty());
    drawer.Release();
    EXPECT_EQ(nullptr, drawer.GetRenderTexture());
    EXPECT_EQ(0, drawer.GetWidth());
}

// Recomputes the first midpoint by hand. The bolt runs along z with 33 points, so the first split
// sets point 16, and the ends, points 0 and 32, must stay exactly where they were given.
TEST_F(FullScreenEffectTest, VerticalBoltIsDisplacedAcrossXAndY)
{
    CTaFullScreenEffectLightning effect;
    effect.Initialize(64, 48);
    effect.AddLightningCoordinates(CTaVector3(0, 0, 0), CTaVector3(0, 0, 10));
    EXPECT_EQ(33, effect.CreateLightningTrees());
    // The first step: t, then the two displacements along u × y = (−1, 0, 0)
    // and u × (u × y) = (0, −1, 0).
    CTaRandomValue random(0);
    // The effect draws from a generator seeded with 0 at Initialize, so the three numbers must be
    // taken in the same order here: split position, first displacement, second displacement. The
    // split falls between 0.33 and 0.66 of the length.
    const float t = (float(random.GetNextInt()) / 32767.0f + 1.0f) * 0.33f;
    // The reach is 0.15 of the bolt's length, here 1.5, and each displacement is mapped from 0 … 1
    // to −1.5 … 1.5.
    const float amplitude = 0.15f * 10.0f;
    const float s1 = float(random.GetNextInt()) / 32767.0f * 2.0f * amplitude - amplitude;
    const float s2 = float(random.GetNextInt()) / 32767.0f * 2.0f * amplitude - amplitude;
    const CTaVector3& middle = effect.GetPoint(0, 16);
    EXPECT_NEAR(-s1, middle.x, 1e-5f);
    EXPECT_NEAR(-s2, middle.y, 1e-5f);
    EXPECT_NEAR(10.0f * t, middle.z, 1e-5f);
    EXPECT_EQ(CTaVector3(0, 0, 0), effect.GetPoint(0, 0));
    EXPECT_EQ(CTaVector3(0, 0, 10), effect.GetPoint(0, 32));
    effect.Release();
}

TEST_F(FullScreenEffectTest, BoltsAboveTheFloorStayAboveIt)
{
    CTaFullScreenEffectLightning effect;
    effect.Initialize(64, 48);
    // Many bolts with the same ends give the random displacement a thousand chances to go below z
    // = 0.
    for (int i = 0; i < 1000; ++i)
        effect.AddLightningCoordinates(CTaVector3(0, 0, 5), CTaVector3(10, 0, 5));
    effect.CreateLightningTrees();
    float lowest = 5.0f;
    std::set<float> middles;
    for (int bolt = 0; bolt < 1000; ++bolt)
    {
        for (int i = 0; i < 33; ++i)
            lowest = std::min(lowest, effect.GetPoint(bolt, i).z);
        middles.insert(effect.GetPoint(bolt, 16).y);
    }
    EXPECT_GE(lowest, 0.0f);
    // Guards against a check that passes for nothing: some point must really have sunk below the
    // bolts' own height of 5.
    EXPECT_LT(lowest, 5.0f);
    // The random steps are coarse enough for two bolts to share a middle by chance, so a few
    // repeats among the thousand are allowed.
    EXPECT_GT(middles.size(), 900u);  // every bolt drawn anew
    effect.Release();
}

TEST_F(FullScreenEffectTest, BoltsAreLineStripsOf33Vertices)
{
    CTaFullScreenEffectLightning effect;
    effect.Initialize(64, 48);
    for (int i = 0; i < 3; ++i)
        effect.AddLightningCoordinates(CTaVector3(float(i), 0, 0), CTaVector3(float(i), 10, 0));
    effect.CreateGeometry();
    EXPECT_EQ(33, effect.GetPointsPerBolt());
    EXPECT_EQ(3, effect.GetVertexBoltCount());
    ClearLog();
    effect.Draw();
    // One draw per bolt keeps the strips from being joined to each other. Bolt n starts at vertex
    // 33 · n, and 33 points make 32 segments.
    EXPECT_EQ((std::vector<std::string>{"DrawPrimitive LINESTRIP 0 32", "DrawPrimitive LINESTRIP 33 32",
                                        "DrawPrimitive LINESTRIP 66 32"}),
              Lines(Log(), "DrawPrimitive "));

    // Cleared: no bolts, no vertices, no draws.
    effect.ClearLightningCoordinates();
    EXPECT_FALSE(effect.HasLightningCoordinates());
    // The geometry has to be built again after the coordinates are cleared; this call is what is
    // expected to bring the vertex bolt count to 0.
    effect.CreateGeometry();
    EXPECT_EQ(0, effect.GetVertexBoltCount());
    ClearLog();
    effect.Draw();
    EXPECT_TRUE(Lines(Log(), "DrawPrimitive ").empty());
    effect.ReleaseGeometry();
    EXPECT_FALSE(effect.HasPoints());
    effect.Release();
}

// The numbers come through a static method, without an instance, so Initialize is what makes a run
// repeatable. The same first six must return after a second Initialize and match a generator
// seeded with 0.
TEST_F(FullScreenEffectTest, RandomSequenceRestartsAtInitialize)
{
    CTaFullScreenEffectLightning effect;
    effect.Initialize(64, 48);
    std::vector<float> first;
    for (int i = 0; i < 6; ++i)
        first.push_back(CTaFullScreenEffectLightning::GetRandomNumber(0, 1));
    effect.Release();
    effect.Initialize(64, 48);
    CTaRandomValue reference(0);
    for (int i = 0; i < 6; ++i)
    {
        const float value = CTaFullScreenEffectLightning::GetRandomNumber(0, 1);
        EXPECT_EQ(first[size_t(i)], value);
        EXPECT_FLOAT_EQ(float(reference.GetNextInt()) * CTaRandomValue::INV_MAX, value);
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
    // A range of no width must give its bound exactly.
    EXPECT_FLOAT_EQ(-3.0f, CTaFullScreenEffectLightning::GetRandomNumber(-3, -3));
    effect.Release();
}

// The vertex buffer holds 256 bolts, so of 300 the last 44 get points but no vertices, and one
// warning covers them all.
TEST_F(FullScreenEffectTest, BoltsPastTheBufferAreLeftOutWithAWarning)
{
    CTaFullScreenEffectLightning effect;
    effect.Initialize(64, 48);
    for (int i = 0; i < 300; ++i)
        effect.AddLightningCoordinates(CTaVector3(0, 0, 0), CTaVector3(1, 1, 1));
    ta_test_support::LogCatcher log;
    effect.CreateGeometry();
    const std::vector<std::string> warnings = log.Matching("300 bolts");
    ASSERT_EQ(1u, warnings.size());
    EXPECT_NE(std::string::npos, warnings[0].find("WARN")) << warnings[0];
    EXPECT_EQ(256, effect.GetVertexBoltCount());
    ClearLog();
    effect.Draw();
    const std::vector<std::string> draws = Lines(Log(), "DrawPrimitive ");
    ASSERT_EQ(256u, draws.size());
    // The last bolt that fits is number 255 and starts at 255 · 33 = 8415; its 33 vertices end
    // exactly at the buffer's 8448.
    EXPECT_EQ("DrawPrimitive LINESTRIP 8415 32", draws.back());
    // Every point of every bolt still exists.
    EXPECT_EQ(CTaVector3(1, 1, 1), effect.GetPoint(299, 32));
    effect.Release();
}

TEST_F(FullScreenEffectTest, CopiedLightningOwnsItsBufferDeclarationAndPoints)
{
    // Held by pointer so that the source can be destroyed while its copies live on.
    auto source = std::make_unique<CTaFullScreenEffectLightning>();
    source->Initialize(64, 48);
    source->AddLightningCoordinates(CTaVector3(0, 0, 0), CTaVector3(0, 10, 0));
    source->AddLightningCoordinates(CTaVector3(5, 0, 0), CTaVector3(5, 10, 0));
    source->CreateGeometry();
    const int buffers = CTaDriverVertexBufferManager::GetInstance()->GetCount();

    CTaFullScreenEffectLightning copy(*source);
    CTaFullScreenEffectLightning assigned;
    assigned = *source;
    // Copy construction and assignment must each make a vertex buffer of their own, hence two
    // more. The shader and the bolt texture, by contrast, are shared pointers to the same objects.
    EXPECT_EQ(buffers + 2, CTaDriverVertexBufferManager::GetInstance()->GetCount());
    for (CTaFullScreenEffectLightning* other : {&copy, &assigned})
    {
        EXPECT_NE(source->GetVertexBuffer().GetCurrentVB(), other->GetVertexBuffer().GetCurrentVB());
        EXPECT_NE(&source->GetVertexDeclaration(), &other->GetVertexDeclaration());
        EXPECT_NE(&source->GetPoint(0, 0), &other->GetPoint(0, 0));
        EXPECT_EQ(2, other->GetVertexBoltCount());
        EXPECT_EQ(source->GetShader(), other->GetShader());
        EXPECT_EQ(source->GetBoltTexture(), other->GetBoltTexture());
    }
    // Taken by value, because GetPoint returns a reference into the source's points, which go with
    // it.
    const CTaVector3 middle = source->GetPoint(1, 16);
    // The source goes (its textures with it); the copies keep their own parts.
    source->Release();
    source.reset();
    EXPECT_EQ(middle, copy.GetPoint(1, 16));
    // One buffer less for the source and two more for the copies: destroying the source must not
    // take theirs along.
    EXPECT_EQ(buffers - 1 + 2, CTaDriverVertexBufferManager::GetInstance()->GetCount());
    ClearLog();
    copy.Draw();
    EXPECT_EQ(2u, Lines(Log(), "DrawPrimitive ").size());
    // Assigns over an object that already holds geometry, from one that is itself a copy.
    assigned = copy;
    EXPECT_EQ(middle, assigned.GetPoint(1, 16));
}

TEST_F(FullScreenEffectTest, EffectsWithoutTheirFilesDrawNothing)
{
    // SetUp has already loaded the sample's effects, so everything is taken down and started again
    // with only the test's own effect in the folder. The framework's later TearDown then cleans up
    // this second start.
    TearDown();
    StartEffects(TA_RENDER_BACKEND_RECORDING, 64, 48, false);
    CTaRenderTexture* scene = MakeTarget(64, 48);
    CTaFullScreenEffect::SetSceneTexture(scene);
    CTaFullScreenEffectBlur blur;
    CTaFullScreenEffectGlow glow;
    CTaFullScreenEffectHDR hdr;
    CTaFullScreenEffectLightning lightning;
    blur.Initialize(64, 48);
    glow.Initialize(64, 48);
    hdr.Initialize(64, 48);
    lightning.Initialize(64, 48);
    // A real bolt with built geometry, so that the lack of draws below is due to the missing
    // shader and not to there being nothing to draw.
    lightning.AddLightningCoordinates(CTaVector3(0, 0, 0), CTaVector3(1, 1, 1));
    lightning.CreateGeometry();
    // Cleared after the set-up, so only the render calls that follow are judged.
    ClearLog();
    const CTaMatrix44 identity(1);
    blur.Render(identity, identity, nullptr);
    glow.RenderGlow(0.5f, 1.0f);
    glow.RenderFinal();
    hdr.Render(identity, identity, nullptr);
    lightning.RenderGeometry(identity);
    lightning.DownscaleLightning4x4();
    lightning.ApplyGaussianBlur(lightning.GetQuarterA(), lightning.GetQuarterB(), 1.0f, CTaRGB<float>(1, 1, 1));
    lightning.Render();
    EXPECT_TRUE(Lines(Log(), "Draw").empty()) << Log();
    EXPECT_EQ(nullptr, lightning.GetShader());
    blur.Release();
    glow.Release();
    hdr.Release();
    lightning.Release();
}

}  // namespace ta_fullscreen_effect_test
