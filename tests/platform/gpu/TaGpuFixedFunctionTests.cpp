// The fixed-function path on the GL back-end: pre-transformed coverage, the
// three transforms, the stage-0 modulation, the texture transform and the
// alpha test, each checked against values computed here.
#include <cstring>

#include "TaGpuTestSupport.h"
#include "platform/gpu/TaGpuFixedFunction.h"

using namespace ta_gpu_test;

namespace
{


// XYZRHW | DIFFUSE.
struct SScreen
{
    float X, Y, Z, Rhw;
    uint32_t Colour;
};
// XYZ | DIFFUSE | TEX1, the sprite format.
struct SSprite
{
    float X, Y, Z;
    uint32_t Colour;
    float U, V;
};
// XYZRHW | TEX1 (no diffuse: white).
struct SScreenTextured
{
    float X, Y, Z, Rhw;
    float U, V;
};

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class FixedFunction : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m.Create()) << "no OpenGL 3.3 core context on llvmpipe";
        D()->SetProgram(nullptr);
        D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
    }
    ITaGpuDevice* D() { return m.Device; }

    // A w × h A8R8G8B8 managed texture filled by `texel(x, y)`.
    template <typename F>
    ITaGpuTexture* MakeTexture(uint32_t w, uint32_t h, F texel)
    {
        ITaGpuTexture* texture = nullptr;
        EXPECT_EQ(TA_GPU_OK, D()->CreateTexture(w, h, 1, 0, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_MANAGED, &texture));
        STaGpuLockedRect locked;
        EXPECT_EQ(TA_GPU_OK, texture->LockRect(0, &locked, nullptr, 0));
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
            {
                uint32_t value = texel(x, y);
                memcpy(static_cast<uint8_t*>(locked.Bits) + y * uint32_t(locked.Pitch) + x * 4, &value, 4);
            }
        texture->UnlockRect(0);
        return texture;
    }

    void PointSampling()
    {
        D()->SetSamplerState(0, TA_GPU_SAMP_MINFILTER, TA_GPU_TEXF_POINT);
        D()->SetSamplerState(0, TA_GPU_SAMP_MAGFILTER, TA_GPU_TEXF_POINT);
        D()->SetSamplerState(0, TA_GPU_SAMP_MIPFILTER, TA_GPU_TEXF_NONE);
    }

    SGLDevice m;
};

}  // namespace

TEST(FixedFunctionKey, KeepsPositionDiffuseAndTexture)
{
    EXPECT_EQ(0u, TaGpuFixedFunctionKey(TA_GPU_FVF_DIFFUSE | TA_GPU_FVF_TEX1));
    EXPECT_EQ(TA_GPU_FVF_XYZRHW | TA_GPU_FVF_DIFFUSE, TaGpuFixedFunctionKey(TA_GPU_FVF_XYZRHW | TA_GPU_FVF_DIFFUSE));
    EXPECT_EQ(TA_GPU_FVF_XYZ | TA_GPU_FVF_TEX1, TaGpuFixedFunctionKey(TA_GPU_FVF_XYZ | TA_GPU_FVF_TEX1 | 0x10));
}

// Pre-transformed triangles and a rectangle light exactly the pixels whose
// centres Direct3D's rules put inside.
TEST_F(FixedFunction, PreTransformedCoverageEqualsTheMask)
{
    D()->SetFVF(TA_GPU_FVF_XYZRHW | TA_GPU_FVF_DIFFUSE);
    struct STri
    {
        SScreenPoint A, B, C;
    };
    const STri table[] = {
        {{2, 2}, {8, 2}, {2, 8}},             // top and left edges through centres
        {{8, 2}, {8, 8}, {2, 8}},             // right and bottom ones
        {{1.5, 1}, {12.5, 4}, {3, 13.75}},    // slanted
        {{5, 0}, {5.5, 14}, {4.75, 14}},      // a sliver
        {{3.25, 3.5}, {3.75, 3.5}, {3.5, 3.75}},  // no centre
        {{0.5, 0.5}, {40.5, 0.5}, {0.5, 40.5}},   // large, half-pixel corners
    };
    for (size_t t = 0; t < sizeof(table) / sizeof(table[0]); ++t)
    {
        SCOPED_TRACE("triangle " + std::to_string(t));
        const STri& tri = table[t];
        D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
        // rhw other than 1 must change nothing on the screen.
        SScreen v[3] = {{float(tri.A.X), float(tri.A.Y), 0.5f, 0.5f, kRed},
                        {float(tri.B.X), float(tri.B.Y), 0.5f, 2.0f, kRed},
                        {float(tri.C.X), float(tri.C.Y), 0.5f, 1.0f, kRed}};
        ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitiveUP(TA_GPU_PT_TRIANGLELIST, 1, v, sizeof(SScreen)));
        std::vector<uint32_t> pixels = ReadTarget(D());
        std::vector<bool> mask = CoverageMask(tri.A, tri.B, tri.C, 64, 64);
        int wrong = 0;
        for (size_t p = 0; p < mask.size(); ++p)
            if ((pixels[p] == kRed) != mask[p] && wrong++ < 5)
                ADD_FAILURE() << "pixel " << p % 64 << "," << p / 64 << " expected " << mask[p];
        EXPECT_EQ(0, wrong);
    }
    // A rectangle from (10, 20) to (30, 25) as a strip: columns 10..29, rows 20..24.
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
    SScreen strip[4] = {{10, 20, 0, 1, kRed}, {30, 20, 0, 1, kRed}, {10, 25, 0, 1, kRed}, {30, 25, 0, 1, kRed}};
    ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, strip, sizeof(SScreen)));
    std::vector<uint32_t> pixels = ReadTarget(D());
    int lit = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            bool inside = x >= 10 && x < 30 && y >= 20 && y < 25;
            lit += pixels[size_t(y * 64 + x)] == kRed;
            EXPECT_EQ(inside ? kRed : kBlack, pixels[size_t(y * 64 + x)]) << x << "," << y;
        }
    EXPECT_EQ(100, lit);
}

// A line in model space through world, view and projection: model
// (−1.5, 0.25, 1) and (0.5, 0.25, 1); world = scale 2 then move (1, 0.5, 0)
// gives (−2, 1, 2) and (2, 1, 2); view moves z by 2; the projection keeps x
// and y and puts z in w, so both ends have w = 4: normalised x −0.5 and 0.5,
// y 0.25, i.e. screen points (16, 24) and (48, 24) on 64 × 64. A line lights
// row 24, columns 16 to 47.
TEST_F(FixedFunction, ThreeTransformsPlaceALine)
{
    const float world[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 0.5f, 0, 1};
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 2, 1};
    const float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 1, 0, 0, 0, 0};
    D()->SetTransform(TA_GPU_TS_WORLD, world);
    D()->SetTransform(TA_GPU_TS_VIEW, view);
    D()->SetTransform(TA_GPU_TS_PROJECTION, projection);
    D()->SetFVF(TA_GPU_FVF_XYZ | TA_GPU_FVF_DIFFUSE);
    struct SPoint
    {
        float X, Y, Z;
        uint32_t Colour;
    };
    SPoint line[2] = {{-1.5f, 0.25f, 1, kRed}, {0.5f, 0.25f, 1, kRed}};
    ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitiveUP(TA_GPU_PT_LINELIST, 1, line, sizeof(SPoint)));
    std::vector<uint32_t> pixels = ReadTarget(D());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            EXPECT_EQ(y == 24 && x >= 16 && x < 48 ? kRed : kBlack, pixels[size_t(y * 64 + x)]) << x << "," << y;
    // The order of the matrices matters: world and view swapped move it.
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
    D()->SetTransform(TA_GPU_TS_WORLD, view);
    D()->SetTransform(TA_GPU_TS_VIEW, world);
    ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitiveUP(TA_GPU_PT_LINELIST, 1, line, sizeof(SPoint)));
    EXPECT_NE(kRed, ReadTarget(D())[24 * 64 + 16]);
}

// Texel 0x80 × diffuse 0x80 gives 0x40 (±1); alpha is the texture's; without
// a texture the diffuse colour passes unchanged.
TEST_F(FixedFunction, StageZeroModulatesTextureAndDiffuse)
{
    ITaGpuTexture* texture = MakeTexture(4, 4, [](uint32_t, uint32_t) { return 0x80808080u; });
    PointSampling();
    D()->SetTransform(TA_GPU_TS_WORLD, kIdentity);
    D()->SetTransform(TA_GPU_TS_VIEW, kIdentity);
    D()->SetTransform(TA_GPU_TS_PROJECTION, kIdentity);
    D()->SetFVF(TA_GPU_FVF_XYZ | TA_GPU_FVF_DIFFUSE | TA_GPU_FVF_TEX1);
    // The unit quad: clip −1..1 covers the whole target.
    const uint32_t diffuse = 0x80808080;
    SSprite quad[4] = {{-1, 1, 0.5f, diffuse, 0, 0}, {1, 1, 0.5f, diffuse, 1, 0},
                       {-1, -1, 0.5f, diffuse, 0, 1}, {1, -1, 0.5f, diffuse, 1, 1}};
    D()->SetTexture(0, texture);
    ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, quad, sizeof(SSprite)));
    std::vector<uint32_t> pixels = ReadTarget(D());
    for (size_t p : {size_t(0), size_t(64 * 32 + 32), pixels.size() - 1})
    {
        uint32_t v = pixels[p];
        EXPECT_EQ(0x80u, v >> 24) << std::hex << v;
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(0x40, int((v >> shift) & 0xFF), 1) << std::hex << v;
    }
    // No texture: the diffuse colour itself.
    D()->SetTexture(0, nullptr);
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
    ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, quad, sizeof(SSprite)));
    EXPECT_EQ(diffuse, ReadTarget(D())[64 * 32 + 32]);
    texture->Release();
}

// Stage-0 texture transform with two coordinates: the third row shifts u by
// a quarter, so pixel x shows texel (x + 4) mod 16; without COUNT2 the matrix
// is ignored.
TEST_F(FixedFunction, TextureTransformShiftsThePicture)
{
    ITaGpuTexture* texture = MakeTexture(16, 16, [](uint32_t x, uint32_t y) {
        return 0xFF000000u | (x * 16u) << 16 | (y * 16u) << 8;
    });
    PointSampling();
    D()->SetTexture(0, texture);
    D()->SetFVF(TA_GPU_FVF_XYZRHW | TA_GPU_FVF_TEX1);
    SScreenTextured quad[4] = {{0, 0, 0, 1, 0, 0}, {16, 0, 0, 1, 1, 0}, {0, 16, 0, 1, 0, 1}, {16, 16, 0, 1, 1, 1}};
    const float shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0.25f, 0.125f, 1, 0, 0, 0, 0, 1};
    D()->SetTransform(TA_GPU_TS_TEXTURE0, shift);
    for (uint32_t flags : {TA_GPU_TTFF_DISABLE, TA_GPU_TTFF_COUNT2})
    {
        SCOPED_TRACE(flags);
        D()->SetTextureStageState(0, TA_GPU_TSS_TEXTURETRANSFORMFLAGS, flags);
        ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, quad, sizeof(SScreenTextured)));
        std::vector<uint32_t> pixels = ReadTarget(D());
        const uint32_t du = flags ? 4 : 0, dv = flags ? 2 : 0;
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x)
            {
                uint32_t expected = 0xFF000000u | (((x + du) % 16) * 16u) << 16 | (((y + dv) % 16) * 16u) << 8;
                ASSERT_EQ(expected, pixels[y * 64 + x]) << x << "," << y;
            }
    }
    texture->Release();
}

// The alpha test against the diffuse alpha of textureless vertices.
TEST_F(FixedFunction, AlphaTestTable)
{
    D()->SetFVF(TA_GPU_FVF_XYZRHW | TA_GPU_FVF_DIFFUSE);
    struct SCase
    {
        uint32_t Enable, Function, Reference, Alpha;
        bool Drawn;
    };
    const SCase table[] = {
        {0, TA_GPU_CMP_NEVER, 0x80, 0x10, true},  // off: everything passes
        {1, TA_GPU_CMP_NEVER, 0x80, 0xFF, false},
        {1, TA_GPU_CMP_ALWAYS, 0x80, 0x00, true},
        {1, TA_GPU_CMP_GREATER, 0x80, 0x80, false},
        {1, TA_GPU_CMP_GREATER, 0x80, 0x81, true},
        {1, TA_GPU_CMP_GREATEREQUAL, 0x80, 0x80, true},
        {1, TA_GPU_CMP_LESS, 0x80, 0x7F, true},
        {1, TA_GPU_CMP_LESS, 0x80, 0x80, false},
        {1, TA_GPU_CMP_EQUAL, 0x42, 0x42, true},
        {1, TA_GPU_CMP_NOTEQUAL, 0x42, 0x42, false},
        {1, TA_GPU_CMP_LESSEQUAL, 0x00, 0x00, true},
    };
    for (const SCase& c : table)
    {
        SCOPED_TRACE(std::to_string(c.Function) + " ref " + std::to_string(c.Reference) + " alpha " +
                     std::to_string(c.Alpha));
        D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
        D()->SetRenderState(TA_GPU_RS_ALPHATESTENABLE, c.Enable);
        D()->SetRenderState(TA_GPU_RS_ALPHAFUNC, c.Function);
        D()->SetRenderState(TA_GPU_RS_ALPHAREF, c.Reference);
        const uint32_t colour = (c.Alpha << 24) | 0x00FF00;
        SScreen quad[4] = {{0, 0, 0, 1, colour}, {8, 0, 0, 1, colour}, {0, 8, 0, 1, colour}, {8, 8, 0, 1, colour}};
        ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, quad, sizeof(SScreen)));
        EXPECT_EQ(c.Drawn ? colour : kBlack, ReadTarget(D())[4 * 64 + 4]);
    }
}

// A program of the caller's wins over the format's built-in one: the same
// XYZRHW vertices read as clip coordinates cover the whole target; without
// the program they are pixels near the corner. The built-in programs outlive
// a Reset.
TEST_F(FixedFunction, CallerProgramWinsAndResetKeepsTheBuiltInOnes)
{
    D()->SetFVF(TA_GPU_FVF_XYZRHW | TA_GPU_FVF_DIFFUSE);
    SScreen quad[4] = {{-1, 1, 0.5f, 1, kRed}, {1, 1, 0.5f, 1, kRed}, {-1, -1, 0.5f, 1, kRed}, {1, -1, 0.5f, 1, kRed}};
    D()->SetProgram(m.Program);
    ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, quad, sizeof(SScreen)));
    std::vector<uint32_t> pixels = ReadTarget(D());
    EXPECT_EQ(kRed, pixels[0]);
    EXPECT_EQ(kRed, pixels[64 * 64 - 1]);

    D()->SetProgram(nullptr);
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
    ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, quad, sizeof(SScreen)));
    pixels = ReadTarget(D());
    EXPECT_EQ(kRed, pixels[0]);  // pixel (0, 0): its centre lies in −1..1
    EXPECT_EQ(kBlack, pixels[1]);
    EXPECT_EQ(kBlack, pixels[64 * 64 - 1]);

    STaGpuPresentParameters parameters = D()->GetPresentParameters();
    ASSERT_EQ(TA_GPU_OK, D()->Reset(&parameters));
    D()->SetRenderState(TA_GPU_RS_ZENABLE, TA_GPU_ZB_FALSE);
    D()->SetFVF(TA_GPU_FVF_XYZRHW | TA_GPU_FVF_DIFFUSE);
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
    SScreen rectangle[4] = {{2, 2, 0, 1, kRed}, {6, 2, 0, 1, kRed}, {2, 6, 0, 1, kRed}, {6, 6, 0, 1, kRed}};
    ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, rectangle, sizeof(SScreen)));
    pixels = ReadTarget(D());
    int lit = 0;
    for (uint32_t p : pixels)
        lit += p == kRed;
    EXPECT_EQ(16, lit);
}

// The stage starts with Direct3D's defaults, and its operations and
// arguments are honoured: DIFFUSE (value 0) as an argument is the diffuse
// colour, not the default.
TEST_F(FixedFunction, StageOperationsAndArguments)
{
    uint32_t value = 0;
    const uint32_t defaults[][2] = {{TA_GPU_TSS_COLOROP, TA_GPU_TOP_MODULATE}, {TA_GPU_TSS_COLORARG1, TA_GPU_TA_TEXTURE},
                                    {TA_GPU_TSS_COLORARG2, TA_GPU_TA_CURRENT},  {TA_GPU_TSS_ALPHAOP, TA_GPU_TOP_SELECTARG1},
                                    {TA_GPU_TSS_ALPHAARG1, TA_GPU_TA_TEXTURE},  {TA_GPU_TSS_ALPHAARG2, TA_GPU_TA_CURRENT}};
    for (const auto& d : defaults)
    {
        D()->GetTextureStageState(0, d[0], &value);
        EXPECT_EQ(d[1], value) << d[0];
    }
    D()->GetTextureStageState(1, TA_GPU_TSS_COLOROP, &value);
    EXPECT_EQ(uint32_t(TA_GPU_TOP_DISABLE), value);

    ITaGpuTexture* texture = MakeTexture(4, 4, [](uint32_t, uint32_t) { return 0x80204060u; });
    PointSampling();
    D()->SetTexture(0, texture);
    D()->SetFVF(TA_GPU_FVF_XYZRHW | TA_GPU_FVF_DIFFUSE | TA_GPU_FVF_TEX1);
    struct SVertexDT
    {
        float X, Y, Z, Rhw;
        uint32_t Colour;
        float U, V;
    };
    const uint32_t diffuse = 0xC0FF8000;
    SVertexDT quad[4] = {{0, 0, 0, 1, diffuse, 0, 0}, {8, 0, 0, 1, diffuse, 1, 0}, {0, 8, 0, 1, diffuse, 0, 1},
                         {8, 8, 0, 1, diffuse, 1, 1}};
    struct SCase
    {
        uint32_t ColourOp, ColourArg1, AlphaOp, AlphaArg1;
        uint32_t Expected;
    };
    const SCase table[] = {
        {TA_GPU_TOP_SELECTARG1, TA_GPU_TA_TEXTURE, TA_GPU_TOP_SELECTARG1, TA_GPU_TA_TEXTURE, 0x80204060},
        {TA_GPU_TOP_SELECTARG1, TA_GPU_TA_DIFFUSE, TA_GPU_TOP_SELECTARG1, TA_GPU_TA_DIFFUSE, diffuse},
        {TA_GPU_TOP_SELECTARG1, TA_GPU_TA_DIFFUSE, TA_GPU_TOP_SELECTARG1, TA_GPU_TA_TEXTURE, 0x80FF8000},
        {TA_GPU_TOP_DISABLE, TA_GPU_TA_TEXTURE, TA_GPU_TOP_DISABLE, TA_GPU_TA_TEXTURE, diffuse},
    };
    for (const SCase& c : table)
    {
        SCOPED_TRACE(std::to_string(c.ColourOp) + "/" + std::to_string(c.ColourArg1));
        D()->SetTextureStageState(0, TA_GPU_TSS_COLOROP, c.ColourOp);
        D()->SetTextureStageState(0, TA_GPU_TSS_COLORARG1, c.ColourArg1);
        D()->SetTextureStageState(0, TA_GPU_TSS_ALPHAOP, c.AlphaOp);
        D()->SetTextureStageState(0, TA_GPU_TSS_ALPHAARG1, c.AlphaArg1);
        ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, quad, sizeof(SVertexDT)));
        EXPECT_EQ(c.Expected, ReadTarget(D())[4 * 64 + 4]);
    }
    // ADD saturates: 0x60 + 0x00, 0x40 + 0x80, 0x20 + 0xFF; alpha stays DISABLE (diffuse).
    D()->SetTextureStageState(0, TA_GPU_TSS_COLOROP, TA_GPU_TOP_ADD);
    D()->SetTextureStageState(0, TA_GPU_TSS_COLORARG1, TA_GPU_TA_TEXTURE);
    D()->SetTextureStageState(0, TA_GPU_TSS_COLORARG2, TA_GPU_TA_DIFFUSE);
    ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, quad, sizeof(SVertexDT)));
    EXPECT_EQ(0xC0FFC060u, ReadTarget(D())[4 * 64 + 4]);
    texture->Release();
}
