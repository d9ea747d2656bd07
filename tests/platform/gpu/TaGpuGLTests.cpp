// The OpenGL back-end, headless on llvmpipe, against analytic expectations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Drives the OpenGL device through its Direct3D-style interface and compares the pixels read back
// with values worked out by hand or on the CPU. A typical test sets state on the device held by
// the GLDevice fixture, clears, draws with DrawQuad or its own vertices, then checks chosen
// pixels. Render state stays set between draws within a test, so the order of state changes,
// clears and draws matters. Tests that bind their own targets put the back buffer back before
// releasing them. The define must come before the GL header, which declares its function
// prototypes only when it is set.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "TaGpuTestSupport.h"

using namespace ta_gpu_test;

namespace
{


// Round-to-nearest-even float → half, the conversion a float clear of a
// half target is expected to make.
uint16_t FloatToHalf(float value)
{
    // The bits are copied with memcpy because reading a float through an integer pointer would be
    // undefined behaviour.
    uint32_t bits;
    memcpy(&bits, &value, 4);
    uint32_t sign = (bits >> 16) & 0x8000;
    // Moves the exponent from the float bias of 127 to the half bias of 15. For 0.25 the stored
    // exponent is 125, so this gives 13, and with a zero mantissa the result is 13 << 10 = 0x3400.
    int32_t exponent = int32_t((bits >> 23) & 0xFF) - 127 + 15;
    uint32_t mantissa = bits & 0x7FFFFF;
    // A rebiased exponent of zero or less is below the normal range of a half, so the value
    // becomes a subnormal or zero.
    if (exponent <= 0)
    {
        // Below 2^-25 a value is less than half of the smallest subnormal, 2^-24, so it rounds to
        // zero and keeps only its sign. An input of 0.0 also ends here, since its exponent comes
        // out as -112.
        if (exponent < -10)
            return uint16_t(sign);
        // Subnormals have no implied leading 1, so it is made explicit before the shift.
        mantissa |= 0x800000;
        // The shift brings the 24-bit mantissa to units of 2^-24. For 2^-15 the exponent is 0 and
        // the shift 14, so 0x800000 becomes 0x200, and 512 × 2^-24 is 2^-15 again.
        uint32_t shift = uint32_t(14 - exponent);
        // The bits shifted out are compared with the midpoint: above it the value rounds up, and
        // on it the value rounds up only when the kept part is odd.
        uint32_t half = mantissa >> shift, rest = mantissa & ((1u << shift) - 1), mid = 1u << (shift - 1);
        if (rest > mid || (rest == mid && (half & 1)))
            ++half;
        return uint16_t(sign | half);
    }
    // Exponent and mantissa sit next to each other, so a round-up that overflows the mantissa
    // carries into the exponent and is still right: 0x3BFF + 1 is 0x3C00, which is 1.0. For
    // 127/255 the kept bits are 0x37F7 and the rest is 0x1EFF, above 0x1000, so the result is
    // 0x37F8.
    uint32_t half = (uint32_t(exponent) << 10) | (mantissa >> 13), rest = mantissa & 0x1FFF;
    if (rest > 0x1000 || (rest == 0x1000 && (half & 1)))
        ++half;
    return uint16_t(sign | half);
}

// Draws a two-triangle list of screen-space vertices.
void DrawQuad(ITaGpuDevice* device, double x0, double y0, double x1, double y1, uint32_t colour, float z = 0.5f,
              uint32_t width = 64, uint32_t height = 64)
{
    // The triangles share the diagonal from (x1, y0) to (x0, y1) and both turn clockwise on the
    // screen, so they are culled or kept together. Width and height must be those of the bound
    // target, or the screen positions are scaled wrongly.
    SVertex v[6] = {ScreenVertex(x0, y0, width, height, colour, z), ScreenVertex(x1, y0, width, height, colour, z),
                    ScreenVertex(x0, y1, width, height, colour, z), ScreenVertex(x0, y1, width, height, colour, z),
                    ScreenVertex(x1, y0, width, height, colour, z), ScreenVertex(x1, y1, width, height, colour, z)};
    // The check is non-fatal on purpose: a fatal one would only leave this helper and let the
    // calling test run on.
    EXPECT_EQ(TA_GPU_OK, device->DrawPrimitiveUP(TA_GPU_PT_TRIANGLELIST, 2, v, sizeof(SVertex)));
}

}  // namespace

// A 64 × 64 headless device with the coloured program bound.
class GLDevice : public ::testing::Test
{
protected:
    // GoogleTest skips the test body after a fatal failure in SetUp, so no test uses a device that
    // was not created. A new fixture object is made for each test, so state set in one does not
    // reach the next.
    void SetUp() override { ASSERT_TRUE(m.Create()) << "no OpenGL 3.3 core context on llvmpipe"; }
    ITaGpuDevice* D() { return m.Device; }
    SGLDevice m;
};

// Each format of the render-texture table keeps an exact clear.
TEST_F(GLDevice, ClearsReadBackExactlyForEveryTargetFormat)
{
    // Packed as 0xAARRGGBB: 1.5 is clamped to 0xFF, -0.2 to 0x00, and 0.5 × 255 = 127.5 is cut to
    // 127, 0x7F.
    const uint32_t colour = 0xFFFF007F;  // the clear colour SetClearColor(1.5, -0.2, 0.5, 1) stores
    // Float targets are expected to hold each byte of the clear colour divided by 255, so blue is
    // 127/255, about 0.498, and not 0.5.
    const float channels[4] = {255 / 255.0f, 0 / 255.0f, 127 / 255.0f, 255 / 255.0f};  // r, g, b, a
    const uint32_t formats[] = {TA_GPU_FMT_A8R8G8B8, TA_GPU_FMT_X8R8G8B8, TA_GPU_FMT_A16B16G16R16F,
                                TA_GPU_FMT_A32B32G32R32F, TA_GPU_FMT_R32F, TA_GPU_FMT_R16F};
    for (uint32_t format : formats)
    {
        SCOPED_TRACE(TaGpuFormatName(format));
        ITaGpuSurface* target = nullptr;
        ASSERT_EQ(TA_GPU_OK, D()->CreateRenderTarget(8, 4, format, 0, 0, false, &target));
        ASSERT_EQ(TA_GPU_OK, D()->SetRenderTarget(0, target));
        // X8R8G8B8 is cleared with alpha 0 while 0xFF is expected back, so the check fails if the
        // unused byte is returned as it was cleared.
        ASSERT_EQ(TA_GPU_OK, D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, format == TA_GPU_FMT_X8R8G8B8 ? 0x00FF007F : colour, 1.0f, 0));
        std::vector<uint8_t> bytes = ReadBack(D(), target);
        // The rows must come back packed without padding, since the loop below steps by pixel size
        // alone: 8 × 4 pixels at 4 bytes give 128 bytes, at 16 bytes 512.
        ASSERT_EQ(size_t(8 * 4 * TaGpuFormatBytes(format)), bytes.size());
        for (size_t p = 0; p < 32; ++p)
        {
            const uint8_t* px = bytes.data() + p * size_t(TaGpuFormatBytes(format));
            switch (format)
            {
            case TA_GPU_FMT_A8R8G8B8:
            case TA_GPU_FMT_X8R8G8B8:
            {
                uint32_t value;
                memcpy(&value, px, 4);
                ASSERT_EQ(0xFFFF007Fu, value) << "pixel " << p;  // X8R8G8B8 reads alpha 0xFF
                break;
            }
            case TA_GPU_FMT_A16B16G16R16F:
                for (int c = 0; c < 4; ++c)
                {
                    uint16_t h;
                    memcpy(&h, px + 2 * c, 2);
                    ASSERT_EQ(FloatToHalf(channels[c]), h) << "channel " << c;
                }
                break;
            case TA_GPU_FMT_A32B32G32R32F:
                // A bytewise comparison allows no tolerance, so the clear has to store the very
                // float that the division by 255 gives.
                ASSERT_EQ(0, memcmp(px, channels, 16));
                break;
            case TA_GPU_FMT_R32F:
                ASSERT_EQ(0, memcmp(px, channels, 4));
                break;
            case TA_GPU_FMT_R16F:
            {
                uint16_t h;
                memcpy(&h, px, 2);
                ASSERT_EQ(FloatToHalf(channels[0]), h);
                break;
            }
            }
        }
        // The back buffer is bound again before the target is released, so the next format starts
        // with the device off the old target. GetBackBuffer hands out a reference, which the
        // caller has to release.
        ITaGpuSurface* back = nullptr;
        D()->GetBackBuffer(0, &back);
        D()->SetRenderTarget(0, back);
        back->Release();
        target->Release();
    }
}

// Single-channel float textures sample as (r, 1, 1, 1), X8R8G8B8 with alpha 1.
TEST_F(GLDevice, SamplesSingleChannelAndOpaqueFormatsAsDirect3DDoes)
{
    // Positions pass through unchanged and the pixel stage samples the fixed point (0.5, 0.5), so
    // no texture coordinates are needed and every pixel gets the same texel. The source uses
    // ta_Target0 without declaring it, so CreateProgram has to supply that declaration.
    const char* vs = "in vec4 ta_Position0;\nvoid main() { gl_Position = ta_Position0; }\n";
    const char* ps = "uniform sampler2D ta_Sampler0;\nvoid main() { ta_Target0 = texture(ta_Sampler0, vec2(0.5)); }\n";
    ITaGpuProgram* sampler = nullptr;
    TTaString<char> errors;
    ASSERT_EQ(TA_GPU_OK, D()->CreateProgram(vs, ps, &sampler, &errors)) << errors.GetText();
    ITaGpuSurface* out = nullptr;
    // A 32-bit float target lets the sampled values be compared exactly. In an 8-bit target 0.25 ×
    // 255 = 63.75 would be rounded.
    ASSERT_EQ(TA_GPU_OK, D()->CreateRenderTarget(4, 4, TA_GPU_FMT_A32B32G32R32F, 0, 0, false, &out));
    struct SCase
    {
        uint32_t Format;
        std::vector<uint8_t> Texel;
        float Expected[4];
    };
    // 0.25 is a power of two and so exact in both float formats; the half form is 0x3400.
    float quarter = 0.25f;
    std::vector<uint8_t> r32(4);
    memcpy(r32.data(), &quarter, 4);
    uint16_t h = FloatToHalf(0.25f);
    std::vector<uint8_t> r16(2);
    memcpy(r16.data(), &h, 2);
    // The 8-bit texels are listed in memory order, B, G, R, then X or A. Both have 0 in the fourth
    // byte: the X format must sample it as 1, while the A format must keep the 0.
    const SCase cases[] = {
        {TA_GPU_FMT_R32F, r32, {0.25f, 1, 1, 1}},
        {TA_GPU_FMT_R16F, r16, {0.25f, 1, 1, 1}},
        {TA_GPU_FMT_X8R8G8B8, {0x00, 0x00, 0xFF, 0x00}, {1, 0, 0, 1}},  // B, G, R, X
        {TA_GPU_FMT_A8R8G8B8, {0xFF, 0x00, 0x00, 0x00}, {0, 0, 1, 0}},
    };
    // The program and the output target stay the same for all cases; only the texture changes.
    D()->SetProgram(sampler);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(TaGpuFormatName(c.Format));
        ITaGpuTexture* texture = nullptr;
        ASSERT_EQ(TA_GPU_OK, D()->CreateTexture(1, 1, 1, 0, c.Format, TA_GPU_POOL_MANAGED, &texture));
        STaGpuLockedRect locked;
        ASSERT_EQ(TA_GPU_OK, texture->LockRect(0, &locked, nullptr, 0));
        // With one texel per row the pitch is the texel size, 4 or 2 bytes, so no alignment
        // padding is expected and one copy fills the level.
        EXPECT_EQ(int32_t(c.Texel.size()), locked.Pitch);
        memcpy(locked.Bits, c.Texel.data(), c.Texel.size());
        texture->UnlockRect(0);
        D()->SetTexture(0, texture);
        D()->SetRenderTarget(0, out);
        // The size 4 × 4 is passed because the bound target is not the 64 × 64 back buffer;
        // corners from -1 to 5 reach past all its edges.
        DrawQuad(D(), -1, -1, 5, 5, 0, 0.5f, 4, 4);
        std::vector<uint8_t> bytes = ReadBack(D(), out);
        ASSERT_EQ(size_t(4 * 4 * 16), bytes.size());
        float got[4];
        // Pixel 5 of a target four pixels wide is column 1, row 1, at 16 bytes per pixel.
        memcpy(got, bytes.data() + 16 * 5, 16);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(c.Expected[k], got[k]) << "channel " << k;
        // The texture is taken off the sampler before its reference is dropped.
        D()->SetTexture(0, nullptr);
        texture->Release();
    }
    out->Release();
    sampler->Release();
}

// Clip space y ∈ [0, 1] is the upper half: rows 0 to 31 of 64.
TEST_F(GLDevice, ClipSpaceUpperHalfFillsTheTopRows)
{
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
    // The strip runs top left, top right, bottom left, bottom right. Clip y = 0 is screen y = 32,
    // so the centre of row 32 lies on the bottom edge, which the top-left rule leaves out; row 31
    // is the last one lit.
    SVertex v[4] = {{-1, 1, 0.5f, 1, kRed}, {1, 1, 0.5f, 1, kRed}, {-1, 0, 0.5f, 1, kRed}, {1, 0, 0.5f, 1, kRed}};
    ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, v, sizeof(SVertex)));
    std::vector<uint32_t> pixels = ReadTarget(D());
    ASSERT_EQ(64u * 64u, pixels.size());
    // GL counts rows from the bottom while the pixels here are expected top row first, so a
    // flipped image would swap the red and black halves.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(y < 32 ? kRed : kBlack, pixels[size_t(y * 64 + x)]) << x << "," << y;
}

// Depth 0.25 passes LESS against a clear of 0.3 and fails against 0.2.
TEST_F(GLDevice, DepthLessAgainstClearedDepth)
{
    D()->SetRenderState(TA_GPU_RS_ZENABLE, TA_GPU_ZB_TRUE);
    D()->SetRenderState(TA_GPU_RS_ZFUNC, TA_GPU_CMP_LESS);
    // The two clears lie on either side of the drawn depth. If 0.25 went through GL's default
    // mapping from -1..1 to 0..1 it would be stored as (0.25 + 1) / 2 = 0.625 and fail against 0.3
    // as well.
    for (float clear : {0.3f, 0.2f})
    {
        // Each round resets depth as well as colour, so the second draw is not compared with the
        // depth the first one wrote.
        D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET | TA_GPU_CLEAR_ZBUFFER | TA_GPU_CLEAR_STENCIL, kBlack, clear, 0);
        DrawQuad(D(), -1, -1, 65, 65, kGreen, 0.25f);
        std::vector<uint32_t> pixels = ReadTarget(D());
        EXPECT_EQ(clear > 0.25f ? kGreen : kBlack, pixels[64 * 10 + 10]) << "clear depth " << clear;
    }
}

// Coverage of small triangles equals Direct3D 9's rule computed on the CPU.
TEST_F(GLDevice, CoverageMatchesTopLeftRuleOnIntegerCentres)
{
    struct STri
    {
        SScreenPoint A, B, C;
    };
    // Pixel centres lie on integer coordinates, so whole-number corners put centres exactly on
    // edges, where the rule has to decide, while fractional corners keep them clear of the upright
    // and level edges. The first two pairs of rows split a quad along its diagonal.
    const STri table[] = {
        {{0.25, 0.25}, {10.25, 0.25}, {0.25, 10.25}},  // the two halves of a quad over 0.25..10.25
        {{10.25, 0.25}, {10.25, 10.25}, {0.25, 10.25}},
        {{2, 2}, {8, 2}, {2, 8}},                        // edges through centres: top and left kept
        {{8, 2}, {8, 8}, {2, 8}},                        // right and bottom dropped, shared diagonal once
        {{1.5, 1}, {12.5, 4}, {3, 13.75}},               // slanted edges
        {{5, 0}, {5.5, 14}, {4.75, 14}},                 // a sliver
        {{0, 0}, {15, 15}, {0, 15}},                     // a diagonal through centres
        {{3.25, 3.5}, {3.75, 3.5}, {3.5, 3.75}},         // covers no centre
    };
    for (size_t t = 0; t < sizeof(table) / sizeof(table[0]); ++t)
    {
        SCOPED_TRACE("triangle " + std::to_string(t));
        const STri& tri = table[t];
        // The clear removes the previous triangle, since the comparison covers the whole target
        // and not just the area near the triangle.
        D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
        SVertex v[3] = {ScreenVertex(tri.A.X, tri.A.Y, 64, 64, kRed), ScreenVertex(tri.B.X, tri.B.Y, 64, 64, kRed),
                        ScreenVertex(tri.C.X, tri.C.Y, 64, 64, kRed)};
        D()->DrawPrimitiveUP(TA_GPU_PT_TRIANGLELIST, 1, v, sizeof(SVertex));
        std::vector<uint32_t> pixels = ReadTarget(D());
        // The mask has one entry per pixel in row order, computed from the same screen points that
        // ScreenVertex was given.
        std::vector<bool> mask = CoverageMask(tri.A, tri.B, tri.C, 64, 64);
        int wrong = 0;
        // The increment is evaluated only on a mismatch, so wrong counts all the mismatches while
        // only the first five are reported in detail; the total is checked after the loop.
        for (size_t p = 0; p < mask.size(); ++p)
            if ((pixels[p] == kRed) != mask[p] && wrong++ < 5)
                ADD_FAILURE() << "pixel " << p % 64 << "," << p / 64 << " expected " << mask[p];
        EXPECT_EQ(0, wrong);
    }
    // The whole quad over x 0.25..10.25 lights columns 1 to 10.
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
    DrawQuad(D(), 0.25, 0.25, 10.25, 10.25, kRed);
    std::vector<uint32_t> pixels = ReadTarget(D());
    // Row 5 is scanned one column past each end of the quad: the centre at 0 is left of 0.25, the
    // centre at 10 is inside 10.25, and the one at 11 is outside.
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(x >= 1 && x <= 10 ? kRed : kBlack, pixels[64 * 5 + x]) << "column " << x;
}

// Two windings × three cull modes; clockwise means clockwise on the screen.
TEST_F(GLDevice, CullTruthTable)
{
    struct SCase
    {
        bool Clockwise;
        uint32_t Mode;
        bool Drawn;
    };
    // The mode names the winding that is thrown away, so CULL_CW drops the clockwise triangle and
    // keeps the other.
    const SCase table[] = {{true, TA_GPU_CULL_NONE, true},  {false, TA_GPU_CULL_NONE, true},
                           {true, TA_GPU_CULL_CW, false},   {false, TA_GPU_CULL_CW, true},
                           {true, TA_GPU_CULL_CCW, true},   {false, TA_GPU_CULL_CCW, false}};
    for (const SCase& c : table)
    {
        SCOPED_TRACE(std::string(c.Clockwise ? "clockwise" : "counter-clockwise") + " mode " +
                     std::to_string(c.Mode));
        D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
        D()->SetRenderState(TA_GPU_RS_CULLMODE, c.Mode);
        // On screen (y down): (0,0) → (60,0) → (0,60) turns clockwise.
        SScreenPoint a = {0, 0}, b = {60, 0}, d = {0, 60};
        // Swapping two corners reverses the winding but covers the same area, so the probed pixel
        // (5, 5) lies inside the triangle in both cases.
        if (!c.Clockwise)
            std::swap(b, d);
        SVertex v[3] = {ScreenVertex(a.X, a.Y, 64, 64, kRed), ScreenVertex(b.X, b.Y, 64, 64, kRed),
                        ScreenVertex(d.X, d.Y, 64, 64, kRed)};
        D()->DrawPrimitiveUP(TA_GPU_PT_TRIANGLELIST, 1, v, sizeof(SVertex));
        EXPECT_EQ(c.Drawn ? kRed : kBlack, ReadTarget(D())[64 * 5 + 5]);
    }
}

// The five blend setups of the display driver, within 1/255.
TEST_F(GLDevice, BlendSetups)
{
    // Destination (r, g, b, a) = (0.2, 0.4, 0.6, 1.0) as 0x33, 0x66, 0x99; source colour
    // (0.8, 0.4, 0.2) with alpha 0.5 (0x80 → 128/255).
    const uint32_t destination = 0xFF336699, source = 0x80CC6633;
    // Expected values are computed from the exact byte fractions and not from the rounded
    // decimals, which keeps them well within the tolerance of one step.
    const double d[3] = {0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0};
    const double s[3] = {0xCC / 255.0, 0x66 / 255.0, 0x33 / 255.0};
    const double a = 0x80 / 255.0;
    struct SCase
    {
        const char* Name;
        bool Enable;
        uint32_t Op, Src, Dst;
        double Expected[3];
    };
    // An 8-bit target stores only 0 to 1, so sums above 1 and differences below 0 are cut off, and
    // the expected values must be cut the same way.
    auto clamp = [](double v) { return std::min(1.0, std::max(0.0, v)); };
    // In steps of 255, red under "alpha" is 204 × 128/255 + 51 × 127/255 = 127.8, and under "add"
    // 204 + 51 = 255. SUBTRACT takes the destination from the source: red gives 102.4 - 51 = 51.4,
    // while green, 51.2 - 102, is cut to 0.
    const SCase table[] = {
        {"none", false, TA_GPU_BLENDOP_ADD, TA_GPU_BLEND_ONE, TA_GPU_BLEND_ZERO, {s[0], s[1], s[2]}},
        {"alpha", true, TA_GPU_BLENDOP_ADD, TA_GPU_BLEND_SRCALPHA, TA_GPU_BLEND_INVSRCALPHA,
         {s[0] * a + d[0] * (1 - a), s[1] * a + d[1] * (1 - a), s[2] * a + d[2] * (1 - a)}},
        {"add", true, TA_GPU_BLENDOP_ADD, TA_GPU_BLEND_ONE, TA_GPU_BLEND_ONE,
         {clamp(s[0] + d[0]), clamp(s[1] + d[1]), clamp(s[2] + d[2])}},
        {"alpha add", true, TA_GPU_BLENDOP_ADD, TA_GPU_BLEND_SRCALPHA, TA_GPU_BLEND_ONE,
         {clamp(s[0] * a + d[0]), clamp(s[1] * a + d[1]), clamp(s[2] * a + d[2])}},
        {"sub", true, TA_GPU_BLENDOP_SUBTRACT, TA_GPU_BLEND_SRCALPHA, TA_GPU_BLEND_ONE,
         {clamp(s[0] * a - d[0]), clamp(s[1] * a - d[1]), clamp(s[2] * a - d[2])}},
    };
    for (const SCase& c : table)
    {
        SCOPED_TRACE(c.Name);
        // Blending reads the destination, so it is reset for each case; otherwise a case would
        // blend onto the result of the one before.
        D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, destination, 1.0f, 0);
        // Every case sets the enable flag, the operation and both factors, so nothing carries over
        // from the previous row.
        D()->SetRenderState(TA_GPU_RS_ALPHABLENDENABLE, c.Enable);
        D()->SetRenderState(TA_GPU_RS_BLENDOP, c.Op);
        D()->SetRenderState(TA_GPU_RS_SRCBLEND, c.Src);
        D()->SetRenderState(TA_GPU_RS_DESTBLEND, c.Dst);
        DrawQuad(D(), -1, -1, 65, 65, source);
        uint32_t got = ReadTarget(D())[64 * 8 + 8];
        // Red, green and blue are unpacked from 0xAARRGGBB. Alpha is not compared, as the table
        // gives only three expected channels.
        int channels[3] = {int((got >> 16) & 0xFF), int((got >> 8) & 0xFF), int(got & 0xFF)};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.Expected[k] * 255.0, channels[k], 1.0) << "channel " << k;
    }
}

// Every depth function against a cleared depth of 0.5, drawing at 0.25, 0.5 and 0.75.
TEST_F(GLDevice, DepthFunctionTruthTable)
{
    D()->SetRenderState(TA_GPU_RS_ZENABLE, TA_GPU_ZB_TRUE);
    const float depths[] = {0.25f, 0.5f, 0.75f};
    // The loop relies on the comparison constants being consecutive from NEVER to ALWAYS. With
    // three depths per function it makes 24 draws.
    for (uint32_t f = TA_GPU_CMP_NEVER; f <= TA_GPU_CMP_ALWAYS; ++f)
        for (float z : depths)
        {
            // The drawn depth is the left operand and the stored 0.5 the right. The middle depth
            // also needs a drawn 0.5 and a cleared 0.5 to end up as the same stored value, or
            // EQUAL and NOTEQUAL come out reversed.
            bool pass = false;
            switch (f)
            {
            case TA_GPU_CMP_NEVER: pass = false; break;
            case TA_GPU_CMP_LESS: pass = z < 0.5f; break;
            case TA_GPU_CMP_EQUAL: pass = z == 0.5f; break;
            case TA_GPU_CMP_LESSEQUAL: pass = z <= 0.5f; break;
            case TA_GPU_CMP_GREATER: pass = z > 0.5f; break;
            case TA_GPU_CMP_NOTEQUAL: pass = z != 0.5f; break;
            case TA_GPU_CMP_GREATEREQUAL: pass = z >= 0.5f; break;
            case TA_GPU_CMP_ALWAYS: pass = true; break;
            }
            // Depth goes back to 0.5 before each draw, because a draw that passed may have
            // replaced it with its own depth.
            D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET | TA_GPU_CLEAR_ZBUFFER, kBlack, 0.5f, 0);
            D()->SetRenderState(TA_GPU_RS_ZFUNC, f);
            DrawQuad(D(), -1, -1, 65, 65, kBlue, z);
            EXPECT_EQ(pass ? kBlue : kBlack, ReadTarget(D())[64 * 3 + 3]) << "function " << f << " depth " << z;
        }
}

// Stencil replace, increment-saturate and compare, as the display driver sets them.
TEST_F(GLDevice, StencilWriteIncrementAndCompare)
{
    // The stencil buffer is built up in three draws and then only compared, so the steps up to the
    // KEEP state depend on one another and cannot be reordered.
    D()->SetRenderState(TA_GPU_RS_STENCILENABLE, 1);
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET | TA_GPU_CLEAR_STENCIL | TA_GPU_CLEAR_ZBUFFER, kBlack, 1.0f, 0);
    // Replace 5 in the left half.
    D()->SetRenderState(TA_GPU_RS_STENCILREF, 5);
    // With ALWAYS every covered pixel passes the stencil test, so the pass operation applies to
    // the whole quad.
    D()->SetRenderState(TA_GPU_RS_STENCILFUNC, TA_GPU_CMP_ALWAYS);
    D()->SetRenderState(TA_GPU_RS_STENCILPASS, TA_GPU_STENCILOP_REPLACE);
    // The right edge at 32 runs through the centres of column 32, which it leaves out, so columns
    // 0 to 31 get the value 5.
    DrawQuad(D(), -1, -1, 32, 65, kBlack);
    // Increment-saturate the top half twice: 7 top-left, 2 top-right.
    D()->SetRenderState(TA_GPU_RS_STENCILPASS, TA_GPU_STENCILOP_INCRSAT);
    // Rows 0 to 31 are raised by one in each draw: 5 becomes 7 on the left and 0 becomes 2 on the
    // right. The bottom half keeps 5 and 0.
    DrawQuad(D(), -1, -1, 65, 32, kBlack);
    DrawQuad(D(), -1, -1, 65, 32, kBlack);
    // Saturation: 255 increments of a pixel at 5 + 2 stop at 255.
    struct SCase
    {
        uint32_t Function, Reference;
        uint32_t Expected[4];  // top-left 7, top-right 2, bottom-left 5, bottom-right 0
    };
    // The reference is the left operand. With LESS and 4, the values 7, 2, 5, 0 give 4 < 7 and 4 <
    // 5 true, the others false. With GREATEREQUAL and 2, only 2 >= 2 and 2 >= 0 hold.
    const SCase table[] = {
        {TA_GPU_CMP_EQUAL, 7, {kGreen, kBlack, kBlack, kBlack}},
        {TA_GPU_CMP_EQUAL, 5, {kBlack, kBlack, kGreen, kBlack}},
        {TA_GPU_CMP_LESS, 4, {kGreen, kBlack, kGreen, kBlack}},         // ref < stencil
        {TA_GPU_CMP_GREATEREQUAL, 2, {kBlack, kGreen, kBlack, kGreen}},  // ref >= stencil
        {TA_GPU_CMP_NOTEQUAL, 0, {kGreen, kGreen, kGreen, kBlack}},
    };
    // KEEP stops the comparison draws from changing the stencil, since every row of the table
    // tests the same four values.
    D()->SetRenderState(TA_GPU_RS_STENCILPASS, TA_GPU_STENCILOP_KEEP);
    for (const SCase& c : table)
    {
        // Only colour is cleared here; clearing the stencil too would wipe the pattern under test.
        D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
        D()->SetRenderState(TA_GPU_RS_STENCILFUNC, c.Function);
        D()->SetRenderState(TA_GPU_RS_STENCILREF, c.Reference);
        DrawQuad(D(), -1, -1, 65, 65, kGreen);
        std::vector<uint32_t> pixels = ReadTarget(D());
        // One pixel well inside each quarter, as row × 64 + column, in the order of the Expected
        // array.
        const size_t probes[4] = {64 * 10 + 10, 64 * 10 + 50, 64 * 50 + 10, 64 * 50 + 50};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(c.Expected[k], pixels[probes[k]]) << "function " << c.Function << " ref " << c.Reference
                                                        << " probe " << k;
    }
    // Increment saturates at 255.
    D()->Clear(0, nullptr, TA_GPU_CLEAR_STENCIL, 0, 1.0f, 254);
    D()->SetRenderState(TA_GPU_RS_STENCILFUNC, TA_GPU_CMP_ALWAYS);
    D()->SetRenderState(TA_GPU_RS_STENCILPASS, TA_GPU_STENCILOP_INCRSAT);
    // From 254 the first draw reaches 255 and the next two must leave it there. A wrapping
    // increment would go 255, 0, 1 and fail the comparison with 255 that follows.
    for (int i = 0; i < 3; ++i)
        DrawQuad(D(), -1, -1, 65, 65, kBlack);
    D()->SetRenderState(TA_GPU_RS_STENCILPASS, TA_GPU_STENCILOP_KEEP);
    D()->SetRenderState(TA_GPU_RS_STENCILFUNC, TA_GPU_CMP_EQUAL);
    D()->SetRenderState(TA_GPU_RS_STENCILREF, 255);
    // The increment draws wrote black, and clearing the colour alone keeps the stencil values, so
    // green can only come from the final draw passing its test.
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
    DrawQuad(D(), -1, -1, 65, 65, kGreen);
    EXPECT_EQ(kGreen, ReadTarget(D())[100]);
}

// Colour write masks and the scissor rectangle.
TEST_F(GLDevice, WriteMasksAndScissor)
{
    // Every channel starts at a value that white would change, so each one shows whether it was
    // written.
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, 0x80404040, 1.0f, 0);
    D()->SetRenderState(TA_GPU_RS_COLORWRITEENABLE, 0x1 | 0x8);  // red and alpha
    DrawQuad(D(), -1, -1, 65, 65, 0xFFFFFFFF);
    // Alpha goes from 0x80 to 0xFF and red from 0x40 to 0xFF, while green and blue keep 0x40.
    EXPECT_EQ(0xFFFF4040u, ReadTarget(D())[0]);
    D()->SetRenderState(TA_GPU_RS_COLORWRITEENABLE, 0xF);
    // Clears ignore the mask.
    D()->SetRenderState(TA_GPU_RS_COLORWRITEENABLE, 0);
    // In GL a clear obeys the colour mask, so the device has to lift the mask for the clear to
    // reach the target.
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
    D()->SetRenderState(TA_GPU_RS_COLORWRITEENABLE, 0xF);
    EXPECT_EQ(kBlack, ReadTarget(D())[0]);
    // Scissor from (10, 20) to (30, 25), right and bottom excluded.
    STaGpuRect scissor = {10, 20, 30, 25};
    D()->SetScissorRect(&scissor);
    // The rectangle counts rows from the top, while GL's scissor box counts from the bottom.
    // Without the conversion, rows 39 to 43 would be lit in place of 20 to 24.
    D()->SetRenderState(TA_GPU_RS_SCISSORTESTENABLE, 1);
    DrawQuad(D(), -1, -1, 65, 65, kRed);
    D()->SetRenderState(TA_GPU_RS_SCISSORTESTENABLE, 0);
    std::vector<uint32_t> pixels = ReadTarget(D());
    // The count confirms the area as a whole: 20 columns × 5 rows = 100 pixels.
    int lit = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            bool inside = x >= 10 && x < 30 && y >= 20 && y < 25;
            lit += pixels[size_t(y * 64 + x)] == kRed;
            ASSERT_EQ(inside ? kRed : kBlack, pixels[size_t(y * 64 + x)]) << x << "," << y;
        }
    EXPECT_EQ(100, lit);
}

// 16,384 quads from user memory, with 32-bit and with 16-bit indices, tile
// 128 × 128 exactly, each pixel drawn once (additive blending would show a
// second draw).
TEST(GLDeviceLarge, SixteenThousandQuadsCoverTheTargetOnce)
{
    // This test makes its own device because the fixture's target is 64 × 64, and 128 × 128 gives
    // one pixel to each of the 16,384 quads.
    SGLDevice m;
    ASSERT_TRUE(m.Create(128, 128));
    ITaGpuDevice* device = m.Device;
    std::vector<SVertex> vertices;
    std::vector<uint16_t> indices;
    for (uint32_t q = 0; q < 16384; ++q)
    {
        // The integer division is intended, as it yields the row: quad 300 lies at column 44, row
        // 2.
        double x = q % 128, y = q / 128;
        // Each quad covers the pixel whose centre is (x, y): corners at ±0.5.
        const uint32_t colour = 0xFF010101;
        vertices.push_back(ScreenVertex(x - 0.5, y - 0.5, 128, 128, colour));
        vertices.push_back(ScreenVertex(x + 0.5, y - 0.5, 128, 128, colour));
        vertices.push_back(ScreenVertex(x - 0.5, y + 0.5, 128, 128, colour));
        vertices.push_back(ScreenVertex(x + 0.5, y + 0.5, 128, 128, colour));
    }
    std::vector<uint32_t> indices32;
    // The four corners form the triangles 0, 1, 2 and 2, 1, 3. Their shared diagonal runs exactly
    // through the pixel centre, so the pixel is drawn once only if the edge rule gives that centre
    // to one of the two.
    for (uint32_t q = 0; q < 16384; ++q)
        for (uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u})
            indices32.push_back(4 * q + i);
    // With ONE and ONE each draw adds 0x010101 to the pixel: one left out stays 0, and one drawn
    // twice reads 0x020202.
    device->SetRenderState(TA_GPU_RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(TA_GPU_RS_SRCBLEND, TA_GPU_BLEND_ONE);
    device->SetRenderState(TA_GPU_RS_DESTBLEND, TA_GPU_BLEND_ONE);
    // Alpha is cleared to 0 as well, so a single draw adds up to exactly 0xFF010101.
    device->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, 0, 1.0f, 0);
    // 16,384 quads give 65,536 vertices and 32,768 triangles, the two counts passed here.
    ASSERT_EQ(TA_GPU_OK, device->DrawIndexedPrimitiveUP(TA_GPU_PT_TRIANGLELIST, 0, 65536, 32768, indices32.data(),
                                                        TA_GPU_FMT_INDEX32, vertices.data(), sizeof(SVertex)));
    std::vector<uint32_t> pixels = ReadTarget(device);
    for (size_t p = 0; p < pixels.size(); ++p)
        ASSERT_EQ(0xFF010101u, pixels[p]) << "pixel " << p % 128 << "," << p / 128;
    // The display driver's case: the same quads with 16-bit indices, whose
    // largest, 4 × 16,383 + 3, is 65,535.
    for (uint32_t q = 0; q < 16384; ++q)
        for (uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u})
            indices.push_back(uint16_t(4 * q + i));
    // Blending is still on, so without this clear the second draw would add to the first and read
    // 0x020202.
    device->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, 0, 1.0f, 0);
    // Index 65,535 is 0xFFFF, the value GL's fixed-index primitive restart treats as a break. The
    // last quad appears only if it is read as an ordinary vertex number.
    ASSERT_EQ(TA_GPU_OK, device->DrawIndexedPrimitiveUP(TA_GPU_PT_TRIANGLELIST, 0, 65536, 32768, indices.data(),
                                                        TA_GPU_FMT_INDEX16, vertices.data(), sizeof(SVertex)));
    pixels = ReadTarget(device);
    for (size_t p = 0; p < pixels.size(); ++p)
        ASSERT_EQ(0xFF010101u, pixels[p]) << "pixel " << p % 128 << "," << p / 128;
}

// A stride-0 stream feeds every vertex one value; buffers in both pools draw.
TEST_F(GLDevice, StrideZeroStreamFeedsOneValue)
{
    // Position comes from stream 0 and colour from stream 1, so each can have its own stride and
    // offset.
    const STaGpuVertexElement layout[] = {{0, 0, TA_GPU_DECLTYPE_FLOAT4, 0, TA_GPU_DECLUSAGE_POSITION, 0},
                                          {1, 0, TA_GPU_DECLTYPE_D3DCOLOR, 0, TA_GPU_DECLUSAGE_COLOR, 0},
                                          TA_GPU_DECL_END};
    ITaGpuVertexDeclaration* declaration = nullptr;
    ASSERT_EQ(TA_GPU_OK, D()->CreateVertexDeclaration(layout, &declaration));
    ITaGpuVertexBuffer* positions = nullptr;
    ITaGpuVertexBuffer* colours = nullptr;
    ASSERT_EQ(TA_GPU_OK, D()->CreateVertexBuffer(4 * 16, TA_GPU_USAGE_WRITEONLY, 0, TA_GPU_POOL_MANAGED, &positions));
    // Room for two 4-byte colours. The buffer is created as dynamic in the default pool, which
    // Direct3D requires for the discard lock used below.
    ASSERT_EQ(TA_GPU_OK, D()->CreateVertexBuffer(8, TA_GPU_USAGE_DYNAMIC | TA_GPU_USAGE_WRITEONLY, 0,
                                                 TA_GPU_POOL_DEFAULT, &colours));
    float quad[16] = {-1, 1, 0.5f, 1, 1, 1, 0.5f, 1, -1, -1, 0.5f, 1, 1, -1, 0.5f, 1};
    void* p = nullptr;
    // Offset 0 and size 0 lock the whole buffer.
    ASSERT_EQ(TA_GPU_OK, positions->Lock(0, 0, &p, 0));
    memcpy(p, quad, sizeof(quad));
    positions->Unlock();
    uint32_t pair[2] = {0xFF123456, 0xFF654321};
    ASSERT_EQ(TA_GPU_OK, colours->Lock(0, 0, &p, TA_GPU_LOCK_DISCARD));
    memcpy(p, pair, sizeof(pair));
    colours->Unlock();
    D()->SetVertexDeclaration(declaration);
    D()->SetStreamSource(0, positions, 0, 16);
    // In GL a stride of 0 means tightly packed, which would move on 4 bytes per vertex and run
    // past the 8-byte buffer, so the device has to treat this case on its own. Offset 4 selects
    // 0xFF654321.
    D()->SetStreamSource(1, colours, 4, 0);  // the second colour, for every vertex
    ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitive(TA_GPU_PT_TRIANGLESTRIP, 0, 2));
    std::vector<uint32_t> pixels = ReadTarget(D());
    // The first and last pixels are opposite corners of the target, so a colour that changed
    // between vertices would show in at least one of them.
    EXPECT_EQ(0xFF654321u, pixels[0]);
    EXPECT_EQ(0xFF654321u, pixels[64 * 64 - 1]);
    // Both streams are unbound before the buffers behind them are released.
    D()->SetStreamSource(0, nullptr, 0, 0);
    D()->SetStreamSource(1, nullptr, 0, 0);
    colours->Release();
    positions->Release();
    declaration->Release();
}

// An indexed buffer draw with a base vertex, from a 16-bit index buffer.
TEST_F(GLDevice, IndexedBufferDrawWithBaseVertex)
{
    ITaGpuVertexBuffer* vb = nullptr;
    ITaGpuIndexBuffer* ib = nullptr;
    ASSERT_EQ(TA_GPU_OK, D()->CreateVertexBuffer(8 * sizeof(SVertex), 0, 0, TA_GPU_POOL_MANAGED, &vb));
    ASSERT_EQ(TA_GPU_OK, D()->CreateIndexBuffer(6 * 2, 0, TA_GPU_FMT_INDEX16, TA_GPU_POOL_MANAGED, &ib));
    // The first four vertices stay all zero and form no visible triangle, so blue can appear only
    // if the base vertex is added to the indices.
    SVertex v[8] = {};
    v[4] = ScreenVertex(-1, -1, 64, 64, kBlue);
    v[5] = ScreenVertex(65, -1, 64, 64, kBlue);
    v[6] = ScreenVertex(-1, 65, 64, 64, kBlue);
    v[7] = ScreenVertex(65, 65, 64, 64, kBlue);
    uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    void* p = nullptr;
    vb->Lock(0, 0, &p, 0);
    memcpy(p, v, sizeof(v));
    vb->Unlock();
    ib->Lock(0, 0, &p, 0);
    memcpy(p, indices, sizeof(indices));
    ib->Unlock();
    D()->SetStreamSource(0, vb, 0, sizeof(SVertex));
    D()->SetIndices(ib);
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
    // Base vertex 4 turns indices 0 to 3 into vertices 4 to 7, the last of the eight. With base 5,
    // as in the call below, index 3 would reach vertex 8, one past the end.
    ASSERT_EQ(TA_GPU_OK, D()->DrawIndexedPrimitive(TA_GPU_PT_TRIANGLELIST, 4, 0, 4, 0, 2));
    EXPECT_EQ(kBlue, ReadTarget(D())[64 * 20 + 20]);
    // An index past the buffer's vertices is refused, not drawn.
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, D()->DrawIndexedPrimitive(TA_GPU_PT_TRIANGLELIST, 5, 0, 4, 0, 2));
    ib->Release();
    vb->Release();
}

// Draws that alternate between buffers, strides, offsets and user memory
// each read their own vertices: a buffer drawn after a user-memory draw, a
// buffer released and another created in its place (which may get the same
// GL name), a stream offset, and a user-memory draw larger than any before
// followed by a small one.
TEST_F(GLDevice, VertexInputsFollowEveryDraw)
{
    // Writes the corners in strip order, top left, top right, bottom left, bottom right; out must
    // have room for four vertices.
    auto quad = [](double x0, double y0, double x1, double y1, uint32_t colour, SVertex* out) {
        out[0] = ScreenVertex(x0, y0, 64, 64, colour);
        out[1] = ScreenVertex(x1, y0, 64, 64, colour);
        out[2] = ScreenVertex(x0, y1, 64, 64, colour);
        out[3] = ScreenVertex(x1, y1, 64, 64, colour);
    };
    // Creates a buffer and fills it. The lambda returns a value, so it cannot use fatal
    // assertions; callers check the result for null themselves and own the reference they get.
    auto buffer = [&](const SVertex* vertices, uint32_t count) {
        ITaGpuVertexBuffer* vb = nullptr;
        EXPECT_EQ(TA_GPU_OK, D()->CreateVertexBuffer(count * sizeof(SVertex), 0, 0, TA_GPU_POOL_MANAGED, &vb));
        void* p = nullptr;
        if (vb && vb->Lock(0, 0, &p, 0) == TA_GPU_OK)
        {
            memcpy(p, vertices, count * sizeof(SVertex));
            vb->Unlock();
        }
        return vb;
    };
    // Each vertex set has its own colour and area, so a pixel's colour tells which draw last
    // covered it.
    SVertex whole[4], left[4], top[8];
    quad(-1, -1, 65, 65, kBlue, whole);
    quad(-1, -1, 32, 65, kRed, left);
    quad(-1, -1, 65, 65, kBlack, top);  // skipped by the offset below
    quad(-1, -1, 65, 32, kGreen, top + 4);

    ITaGpuVertexBuffer* first = buffer(whole, 4);
    ASSERT_NE(nullptr, first);
    D()->SetStreamSource(0, first, 0, sizeof(SVertex));
    ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitive(TA_GPU_PT_TRIANGLESTRIP, 0, 2));
    // The strip from user memory covers columns 0 to 31 in red and leaves the blue of the buffer
    // draw on the right.
    ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, left, sizeof(SVertex)));
    std::vector<uint32_t> pixels = ReadTarget(D());
    EXPECT_EQ(kRed, pixels[64 * 40 + 10]);
    EXPECT_EQ(kBlue, pixels[64 * 40 + 50]);
    // The user-memory draw unbound stream 0; bound again, the buffer draws.
    D()->SetStreamSource(0, first, 0, sizeof(SVertex));
    ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitive(TA_GPU_PT_TRIANGLESTRIP, 0, 2));
    // This pixel was red after the user-memory draw, so blue shows that the buffer's vertices were
    // read again.
    EXPECT_EQ(kBlue, ReadTarget(D())[64 * 40 + 10]);

    // The stream is cleared before the release, so the next buffer is created with nothing bound.
    D()->SetStreamSource(0, nullptr, 0, 0);
    first->Release();
    ITaGpuVertexBuffer* second = buffer(top, 8);
    ASSERT_NE(nullptr, second);
    // The offset is in bytes and skips the four black vertices. Were it ignored, the black quad
    // would cover the whole target and both probes below would fail.
    D()->SetStreamSource(0, second, 4 * sizeof(SVertex), sizeof(SVertex));
    ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitive(TA_GPU_PT_TRIANGLESTRIP, 0, 2));
    pixels = ReadTarget(D());
    EXPECT_EQ(kGreen, pixels[64 * 10 + 10]);
    // The green quad ends at row 31, so row 40 still shows the earlier blue.
    EXPECT_EQ(kBlue, pixels[64 * 40 + 10]);
    D()->SetStreamSource(0, nullptr, 0, 0);
    second->Release();

    // 6,000 copies of one quad as a triangle list (120,000 bytes), then a
    // four-vertex strip over part of it.
    std::vector<SVertex> many;
    // Each pass adds the six corners of two triangles, 36,000 vertices and 12,000 triangles in
    // total, all covering the top half in red.
    for (int i = 0; i < 6000; ++i)
    {
        SVertex q[4];
        quad(-1, -1, 65, 32, kRed, q);
        for (int k : {0, 1, 2, 2, 1, 3})
            many.push_back(q[k]);
    }
    ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitiveUP(TA_GPU_PT_TRIANGLELIST, uint32_t(many.size() / 3), many.data(),
                                              sizeof(SVertex)));
    // The small draw has to read its own four vertices and not what the large one left behind.
    ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, left, sizeof(SVertex)));
    pixels = ReadTarget(D());
    // Three probes tell the draws apart: the top right is red from the large list, the bottom left
    // red from the small strip, and the bottom right still blue from the buffer draws.
    EXPECT_EQ(kRed, pixels[64 * 10 + 50]);
    EXPECT_EQ(kRed, pixels[64 * 40 + 10]);
    EXPECT_EQ(kBlue, pixels[64 * 40 + 50]);
}

// An occlusion query over a 10 × 7 rectangle counts 70 pixels.
TEST_F(GLDevice, OcclusionQueryCountsCoveredPixels)
{
    ITaGpuQuery* query = nullptr;
    ASSERT_EQ(TA_GPU_OK, D()->CreateQuery(TA_GPU_QUERYTYPE_OCCLUSION, &query));
    ASSERT_EQ(TA_GPU_OK, query->Issue(TA_GPU_ISSUE_BEGIN));
    // The edges at 2.5 to 12.5 and 3.5 to 10.5 fall between centres, so exactly columns 3 to 12
    // and rows 4 to 10 are covered. Centres on the diagonal must be counted once, or the total
    // passes 70.
    DrawQuad(D(), 3 - 0.5, 4 - 0.5, 13 - 0.5, 11 - 0.5, kRed);
    ASSERT_EQ(TA_GPU_OK, query->Issue(TA_GPU_ISSUE_END));
    uint32_t samples = 0;
    TaGpuResult result;
    // S_FALSE means that the result is not ready yet. The flush flag sends queued commands to the
    // GPU, so the loop does not wait for work that was never submitted.
    while ((result = query->GetData(&samples, sizeof(samples), TA_GPU_GETDATA_FLUSH)) == TA_GPU_S_FALSE)
    {
    }
    EXPECT_EQ(TA_GPU_OK, result);
    EXPECT_EQ(70u, samples);
    query->Release();
}

// Render-target textures draw, sample, copy with StretchRect and read back;
// multisampled targets (2 and 4 samples) resolve on the copy.
TEST_F(GLDevice, RenderTextureStretchAndMultisampleResolve)
{
    ITaGpuTexture* texture = nullptr;
    ASSERT_EQ(TA_GPU_OK, D()->CreateTexture(64, 64, 1, TA_GPU_USAGE_RENDERTARGET, TA_GPU_FMT_A8R8G8B8,
                                            TA_GPU_POOL_DEFAULT, &texture));
    // This surface is the texture's only level. It receives the copies and is what gets read back,
    // so the multisampled surfaces are never read directly.
    ITaGpuSurface* level = nullptr;
    ASSERT_EQ(TA_GPU_OK, texture->GetSurfaceLevel(0, &level));
    for (uint32_t samples : {TA_GPU_MULTISAMPLE_2_SAMPLES, TA_GPU_MULTISAMPLE_4_SAMPLES})
    {
        SCOPED_TRACE(samples);
        ITaGpuSurface* colour = nullptr;
        ITaGpuSurface* depth = nullptr;
        // Colour and depth are made with the same sample count, because the two must match when
        // bound together.
        ASSERT_EQ(TA_GPU_OK, D()->CreateRenderTarget(64, 64, TA_GPU_FMT_A8R8G8B8, samples, 0, false, &colour));
        ASSERT_EQ(TA_GPU_OK, D()->CreateDepthStencilSurface(64, 64, TA_GPU_FMT_D24S8, samples, 0, false, &depth));
        D()->SetRenderTarget(0, colour);
        D()->SetDepthStencilSurface(depth);
        D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET | TA_GPU_CLEAR_ZBUFFER, kBlack, 1.0f, 0);
        // The quad covers pixels 16 to 47. The probes at (30, 30) and (5, 5) are far from its
        // edges, so resolving the samples cannot mix the two colours there.
        DrawQuad(D(), 15.5, 15.5, 47.5, 47.5, kGreen);
        // Null rectangles stand for the whole surface. Both are 64 × 64, so the copy only resolves
        // the samples and does not scale.
        ASSERT_EQ(TA_GPU_OK, D()->StretchRect(colour, nullptr, level, nullptr, TA_GPU_STRETCH_NONE));
        std::vector<uint8_t> bytes = ReadBack(D(), level);
        uint32_t inside, outside;
        memcpy(&inside, bytes.data() + 4 * (64 * 30 + 30), 4);
        memcpy(&outside, bytes.data() + 4 * (64 * 5 + 5), 4);
        EXPECT_EQ(kGreen, inside);
        EXPECT_EQ(kBlack, outside);
        ITaGpuSurface* back = nullptr;
        D()->GetBackBuffer(0, &back);
        // Colour and depth are both taken off the device before they are released. No depth
        // surface is bound after the loop, so the later clear names colour alone.
        D()->SetRenderTarget(0, back);
        back->Release();
        ITaGpuSurface* autoDepth = nullptr;
        D()->SetDepthStencilSurface(nullptr);
        depth->Release();
        colour->Release();
        (void)autoDepth;
    }
    // A scaled copy of the back buffer's left half into the texture.
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
    DrawQuad(D(), -1, -1, 15.5, 65, kRed);
    STaGpuRect left = {0, 0, 32, 64};
    ITaGpuSurface* back = nullptr;
    D()->GetBackBuffer(0, &back);
    // The left 32 columns are stretched to 64, so source column 15, the last red one, fills
    // columns 30 and 31. Point filtering keeps the edge sharp: column 30 reads red, and column 34,
    // from source column 17, black.
    ASSERT_EQ(TA_GPU_OK, D()->StretchRect(back, &left, level, nullptr, TA_GPU_STRETCH_POINT));
    std::vector<uint8_t> bytes = ReadBack(D(), level);
    uint32_t first, last;
    memcpy(&first, bytes.data() + 4 * (64 * 10 + 30), 4);
    memcpy(&last, bytes.data() + 4 * (64 * 10 + 34), 4);
    EXPECT_EQ(kRed, first);
    EXPECT_EQ(kBlack, last);
    back->Release();
    level->Release();
    texture->Release();
}

// Compressed textures upload and sample: one block of one colour each, with
// the alpha each format carries.
TEST_F(GLDevice, CompressedTexturesSample)
{
    // As in the uncompressed sampling test, the fixed coordinate makes every pixel show the same
    // texel, here one inside the single 4 × 4 block.
    const char* vs = "in vec4 ta_Position0;\nvoid main() { gl_Position = ta_Position0; }\n";
    const char* ps = "uniform sampler2D ta_Sampler0;\nvoid main() { ta_Target0 = texture(ta_Sampler0, vec2(0.5)); }\n";
    ITaGpuProgram* sampler = nullptr;
    ASSERT_EQ(TA_GPU_OK, D()->CreateProgram(vs, ps, &sampler, nullptr));
    D()->SetProgram(sampler);
    struct SCase
    {
        uint32_t Format;
        std::vector<uint8_t> Block;
        uint32_t Expected;
    };
    // Colours are stored low byte first, so the bytes 0x00, 0xF8 are the 5:6:5 value 0xF800. Equal
    // endpoints put DXT1 in its three-colour mode, where only index 3 is transparent black; index
    // 0 still gives an opaque endpoint.
    const SCase table[] = {
        // colour0 = colour1 = pure red in 5:6:5, all indices 0.
        {TA_GPU_FMT_DXT1, {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0}, 0xFFFF0000},
        // BC5: red endpoints 255, green endpoints 0.
        {TA_GPU_FMT_BC5, {255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0xFFFF0000},
        // DXT3: explicit alpha 0x8 per texel (0x88 → 136), then a pure green colour block.
        {TA_GPU_FMT_DXT3, {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0xE0, 0x07, 0xE0, 0x07, 0, 0, 0, 0},
         0x8800FF00},
        // DXT5: alpha endpoints 0x40, 0x40, then a pure blue colour block.
        {TA_GPU_FMT_DXT5, {0x40, 0x40, 0, 0, 0, 0, 0, 0, 0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0}, 0x400000FF},
        // BC4: red endpoints 255 and 255, sampled as (r, 0, 0, 1).
        {TA_GPU_FMT_BC4, {255, 255, 0, 0, 0, 0, 0, 0}, 0xFFFF0000},
    };
    for (const SCase& c : table)
    {
        SCOPED_TRACE(TaGpuFormatName(c.Format));
        ITaGpuTexture* texture = nullptr;
        ASSERT_EQ(TA_GPU_OK, D()->CreateTexture(4, 4, 1, 0, c.Format, TA_GPU_POOL_MANAGED, &texture));
        STaGpuLockedRect locked;
        ASSERT_EQ(TA_GPU_OK, texture->LockRect(0, &locked, nullptr, 0));
        // A 4 × 4 level is a single block, so the pitch is 8 bytes for DXT1 and BC4 and 16 for the
        // others.
        EXPECT_EQ(int32_t(c.Block.size()), locked.Pitch);  // one row of blocks
        memcpy(locked.Bits, c.Block.data(), c.Block.size());
        texture->UnlockRect(0);
        D()->SetTexture(0, texture);
        // Cleared to 0, which is none of the expected colours, so a draw that writes nothing
        // cannot pass.
        D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, 0, 1.0f, 0);
        DrawQuad(D(), -1, -1, 65, 65, 0);
        EXPECT_EQ(c.Expected, ReadTarget(D())[64 * 10 + 10]);
        D()->SetTexture(0, nullptr);
        texture->Release();
    }
    sampler->Release();
}

// The alpha test runs in the program's epilogue: the pixel's alpha as a
// byte against ALPHAREF.
TEST_F(GLDevice, AlphaTestInTheEpilogue)
{
    // Core-profile GL has no fixed alpha test, so the enable flag, the reference and the function
    // all have to reach the pixel program.
    D()->SetRenderState(TA_GPU_RS_ALPHATESTENABLE, 1);
    D()->SetRenderState(TA_GPU_RS_ALPHAREF, 0x80);
    struct SCase
    {
        uint32_t Function, Alpha;
        bool Drawn;
    };
    // Alpha values on and next to the reference show that the comparison is made on whole bytes:
    // 0x80 must count as equal, not slightly above or below after its trip through a float.
    const SCase table[] = {{TA_GPU_CMP_GREATER, 0x80, false},   {TA_GPU_CMP_GREATER, 0x81, true},
                           {TA_GPU_CMP_GREATEREQUAL, 0x80, true}, {TA_GPU_CMP_LESS, 0x7F, true},
                           {TA_GPU_CMP_EQUAL, 0x80, true},        {TA_GPU_CMP_NEVER, 0xFF, false}};
    for (const SCase& c : table)
    {
        D()->SetRenderState(TA_GPU_RS_ALPHAFUNC, c.Function);
        D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, 0, 1.0f, 0);
        DrawQuad(D(), -1, -1, 65, 65, (c.Alpha << 24) | 0x00FF00);
        // The target is cleared to 0 and a drawn pixel has full green, so any value other than
        // zero means the pixel was drawn.
        EXPECT_EQ(c.Drawn, ReadTarget(D())[0] != 0) << "function " << c.Function << " alpha " << c.Alpha;
    }
}

// Vertex-shader constants reach ta_VSConstant; named uniforms of a program
// are found and set; a matrix is applied in the engine's row-vector order.
TEST_F(GLDevice, ConstantsAndUniforms)
{
    // With the vector on the left, each output component is its dot product with one column of the
    // matrix. The constant array ta_VSConstant is used without a declaration, so CreateProgram has
    // to supply it.
    const char* vs = "in vec4 ta_Position0;\n"
                     "uniform mat4 g_mTransform;\n"
                     "out vec4 v_Colour;\n"
                     "void main() { gl_Position = ta_Position0 * g_mTransform; v_Colour = ta_VSConstant[7]; }\n";
    const char* ps = "in vec4 v_Colour;\nuniform vec4 g_vTint;\n"
                     "void main() { ta_Target0 = v_Colour * g_vTint; }\n";
    ITaGpuProgram* program = nullptr;
    TTaString<char> errors;
    ASSERT_EQ(TA_GPU_OK, D()->CreateProgram(vs, ps, &program, &errors)) << errors.GetText();
    // A name the program does not have gives -1, so valid handles are zero or above, which the
    // next checks rely on.
    EXPECT_EQ(-1, program->FindUniform("g_missing"));
    int transform = program->FindUniform("g_mTransform"), tint = program->FindUniform("g_vTint");
    ASSERT_GE(transform, 0);
    ASSERT_GE(tint, 0);
    // SetProgramFloats takes no program argument, so the program the handles came from has to be
    // set first.
    D()->SetProgram(program);
    // Row-vector translation by x + 1 in the fourth row: the quad over the
    // left half moves to the right half.
    const float translate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
    // The 16 floats are given row by row: x becomes -1 × 1 + 1 × 1 = 0 for the left corners and 0
    // + 1 = 1 for the right ones. Read column by column, the translation would land in w instead.
    ASSERT_EQ(TA_GPU_OK, D()->SetProgramFloats(transform, translate, 16));
    const float white[4] = {1, 1, 1, 1};
    ASSERT_EQ(TA_GPU_OK, D()->SetProgramFloats(tint, white, 4));
    // Opaque blue, written to constant 7, the one the vertex program reads. The count of 1 is in
    // groups of four floats.
    const float constant[4] = {0, 0, 1, 1};
    ASSERT_EQ(TA_GPU_OK, D()->SetVertexShaderConstantF(7, constant, 1));
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
    // The vertex colours are 0 and the program ignores them, so blue on the right half can come
    // only from the constant.
    SVertex v[4] = {{-1, 1, 0.5f, 1, 0}, {0, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 1, 0}, {0, -1, 0.5f, 1, 0}};
    D()->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, v, sizeof(SVertex));
    std::vector<uint32_t> pixels = ReadTarget(D());
    EXPECT_EQ(kBlack, pixels[64 * 10 + 10]);
    EXPECT_EQ(kBlue, pixels[64 * 10 + 50]);
    program->Release();
}

// A program that does not compile fails with the compiler's log.
TEST_F(GLDevice, ProgramErrorsAreReported)
{
    ITaGpuProgram* program = nullptr;
    TTaString<char> errors;
    // The pixel source is the valid shared one, so the error can come only from the undeclared
    // name in the vertex program.
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL,
              D()->CreateProgram("void main() { gl_Position = undefined_name; }", ColouredPixelSource(), &program,
                                 &errors));
    EXPECT_EQ(nullptr, program);
    // Find gives -1 when the text does not occur, so this checks that the log names the stage that
    // failed.
    EXPECT_NE(-1, errors.Find("vertex stage", 0, true)) << errors.GetText();
}

// GL's debug output as this test sees it: debug groups pushed and popped
// (with their names) and errors.
static void APIENTRY CollectDebugMessage(GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message,
                                           const void* user)
{
    // The user pointer is the vector passed to glDebugMessageCallback. GL hands it back as const,
    // so the cast is needed to append to it.
    auto* seen = static_cast<std::vector<std::string>*>(const_cast<void*>(user));
    // Other message types, such as performance hints, are ignored, so driver chatter does not
    // disturb the exact comparison. GL's pop message repeats the text of the matching push.
    if (type == GL_DEBUG_TYPE_PUSH_GROUP)
        seen->push_back(std::string("push ") + message);
    else if (type == GL_DEBUG_TYPE_POP_GROUP)
        seen->push_back(std::string("pop ") + message);
    else if (type == GL_DEBUG_TYPE_ERROR)
        seen->push_back(std::string("error ") + message);
}

// Named events reach GL as nested debug groups (what GPU debuggers show);
// an end without a begin is dropped before it reaches GL.
TEST_F(GLDevice, NamedEventsNestAsGLDebugGroups)
{
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0); // the device's context is current
    std::vector<std::string> seen;
    glEnable(GL_DEBUG_OUTPUT);
    // Synchronous output runs the callback inside the GL call that caused the message, so the
    // order is kept and the vector needs no lock.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    // Turns on messages of every source, type and severity, since some are off by default.
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    glDebugMessageCallback(CollectDebugMessage, &seen);
    // Two begins are followed by three ends. If the third reached GL, it would underflow the group
    // stack and add an error entry to the list.
    D()->BeginEvent(0xFFFF0000, "R3D:Shadow");
    D()->BeginEvent(0xFF00FF00, "inner");
    D()->EndEvent();
    D()->EndEvent();
    D()->EndEvent();
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kRed, 1.0f, 0);
    // The callback is removed while the vector still exists, since GL would otherwise keep a
    // pointer to a local of this test.
    glDebugMessageCallback(nullptr, nullptr);
    glDisable(GL_DEBUG_OUTPUT);
    // The groups must close in reverse order, inner before outer, with no error entry between or
    // after them.
    EXPECT_EQ((std::vector<std::string>{"push R3D:Shadow", "push inner", "pop inner", "pop R3D:Shadow"}), seen);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    EXPECT_EQ(kRed, ReadTarget(D())[0]);
}

// An automatically mipmapped texture fills its lower levels from level 0.
TEST_F(GLDevice, AutoMipmapTextureFillsLowerLevels)
{
    const char* vs = "in vec4 ta_Position0;\nvoid main() { gl_Position = ta_Position0; }\n";
    // Level 3 is the last one of an 8 × 8 texture, whose sizes go 8, 4, 2, 1, so the pixel shows a
    // level the test never writes.
    const char* ps = "uniform sampler2D ta_Sampler0;\n"
                     "void main() { ta_Target0 = textureLod(ta_Sampler0, vec2(0.5), 3.0); }\n";
    ITaGpuProgram* sampler = nullptr;
    ASSERT_EQ(TA_GPU_OK, D()->CreateProgram(vs, ps, &sampler, nullptr));
    ITaGpuTexture* texture = nullptr;
    ASSERT_EQ(TA_GPU_OK, D()->CreateTexture(8, 8, 1, TA_GPU_USAGE_AUTOGENMIPMAP | TA_GPU_USAGE_DYNAMIC,
                                            TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_DEFAULT, &texture));
    EXPECT_EQ(1u, texture->GetLevelCount());  // the lower levels are the device's own
    ITaGpuSurface* hidden = nullptr;
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, texture->GetSurfaceLevel(1, &hidden));
    STaGpuLockedRect locked;
    ASSERT_EQ(TA_GPU_OK, texture->LockRect(0, &locked, nullptr, TA_GPU_LOCK_DISCARD));
    EXPECT_EQ(32, locked.Pitch);
    // The pitch of 32 is exactly 8 pixels of 4 bytes, so the rows touch and the 64 pixels can be
    // written as one run.
    for (int i = 0; i < 64; ++i)
        static_cast<uint32_t*>(locked.Bits)[i] = kBlue;
    texture->UnlockRect(0);
    D()->SetProgram(sampler);
    D()->SetTexture(0, texture);
    // With mip filtering off only level 0 would be sampled, and the test would pass without the
    // generated levels being used.
    D()->SetSamplerState(0, TA_GPU_SAMP_MIPFILTER, TA_GPU_TEXF_POINT);
    DrawQuad(D(), -1, -1, 65, 65, 0);
    EXPECT_EQ(kBlue, ReadTarget(D())[0]);
    D()->SetTexture(0, nullptr);
    texture->Release();
    sampler->Release();
}

// Four colour targets at once, each written by its own program output.
TEST_F(GLDevice, FourColourTargets)
{
    // Three outputs are fixed colours and the fourth passes on the vertex colour, so two outputs
    // sent to each other's targets would show up.
    const char* ps = "in vec4 v_Colour;\n"
                     "void main() { ta_Target0 = vec4(1, 0, 0, 1); ta_Target1 = vec4(0, 1, 0, 1);\n"
                     "              ta_Target2 = vec4(0, 0, 1, 1); ta_Target3 = v_Colour; }\n";
    ITaGpuProgram* program = nullptr;
    ASSERT_EQ(TA_GPU_OK, D()->CreateProgram(ColouredVertexSource(), ps, &program, nullptr));
    ITaGpuSurface* targets[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        // All four targets have the same size and format and are bound before the clear and the
        // draw, which then reach all of them at once.
        ASSERT_EQ(TA_GPU_OK, D()->CreateRenderTarget(64, 64, TA_GPU_FMT_A8R8G8B8, 0, 0, false, &targets[i]));
        ASSERT_EQ(TA_GPU_OK, D()->SetRenderTarget(uint32_t(i), targets[i]));
    }
    D()->SetProgram(program);
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, 0, 1.0f, 0);
    DrawQuad(D(), -1, -1, 65, 65, 0xFF808080);
    const uint32_t expected[4] = {kRed, kGreen, kBlue, 0xFF808080};
    for (int i = 0; i < 4; ++i)
    {
        std::vector<uint8_t> bytes = ReadBack(D(), targets[i]);
        uint32_t pixel;
        memcpy(&pixel, bytes.data() + 4 * 100, 4);
        EXPECT_EQ(expected[i], pixel) << "target " << i;
    }
    // Targets 1 to 3 are unbound with null. Direct3D does not allow that for target 0, so the back
    // buffer takes its place before the four surfaces are released.
    for (int i = 3; i >= 1; --i)
        D()->SetRenderTarget(uint32_t(i), nullptr);
    ITaGpuSurface* back = nullptr;
    D()->GetBackBuffer(0, &back);
    D()->SetRenderTarget(0, back);
    back->Release();
    for (ITaGpuSurface* target : targets)
        target->Release();
    program->Release();
}

// Vertex sampler 257 + n feeds ta_VertexSampler<n> in the vertex stage.
TEST_F(GLDevice, VertexSamplersAreDeviceSamplers257On)
{
    // The vertex stage has no derivatives to choose a mip level from, so the level is given
    // explicitly with textureLod.
    const char* vs = "in vec4 ta_Position0;\nuniform sampler2D ta_VertexSampler1;\nout vec4 v_Colour;\n"
                     "void main() { gl_Position = ta_Position0; v_Colour = textureLod(ta_VertexSampler1, vec2(0.5), 0.0); }\n";
    ITaGpuProgram* program = nullptr;
    TTaString<char> errors;
    ASSERT_EQ(TA_GPU_OK, D()->CreateProgram(vs, ColouredPixelSource(), &program, &errors)) << errors.GetText();
    ITaGpuTexture* texture = nullptr;
    ASSERT_EQ(TA_GPU_OK, D()->CreateTexture(1, 1, 1, 0, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_MANAGED, &texture));
    STaGpuLockedRect locked;
    ASSERT_EQ(TA_GPU_OK, texture->LockRect(0, &locked, nullptr, 0));
    *static_cast<uint32_t*>(locked.Bits) = 0xFF336699;
    texture->UnlockRect(0);
    // The slot number and the uniform name must agree: base + 1 feeds the sampler whose name ends
    // in 1.
    ASSERT_EQ(TA_GPU_OK, D()->SetTexture(TA_GPU_VERTEX_SAMPLER_BASE + 1, texture));
    D()->SetProgram(program);
    DrawQuad(D(), -1, -1, 65, 65, 0);
    // Red, green and blue all differ, so a mix-up in channel order would show.
    EXPECT_EQ(0xFF336699u, ReadTarget(D())[64 * 30 + 30]);
    D()->SetTexture(TA_GPU_VERTEX_SAMPLER_BASE + 1, nullptr);
    texture->Release();
    program->Release();
}

// Each device draws into its own context, also when another device or an
// adapter probe made a different context current in between.
TEST_F(GLDevice, DevicesKeepTheirOwnContexts)
{
    // GL calls act on whichever context is current on the thread, so creating a second device and
    // then probing the adapter tests whether the first device makes its own context current again.
    SGLDevice other;
    ASSERT_TRUE(other.Create(16, 16));
    CTaGpuGLSystem probe;
    EXPECT_EQ(1u, probe.GetAdapterCount());
    STaGpuAdapterIdentifier identifier;
    ASSERT_EQ(TA_GPU_OK, probe.GetAdapterIdentifier(0, 0, &identifier));
    EXPECT_NE(std::string(), identifier.Description);
    // The two clears and the two reads alternate between the devices. If a call went to the wrong
    // context, one device would show the other's colour.
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kRed, 1.0f, 0);
    other.Device->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlue, 1.0f, 0);
    EXPECT_EQ(kRed, ReadTarget(D())[0]);
    EXPECT_EQ(kBlue, ReadTarget(other.Device)[0]);
}

// A lockable render target locks to what was drawn into it; a part of it
// locks at its own offset with the whole surface's pitch.
TEST_F(GLDevice, LockableRenderTargetLocksItsPixels)
{
    ITaGpuSurface* target = nullptr;
    // The sixth argument, true, asks for a lockable target; the other tests pass false and use
    // ReadBack instead.
    ASSERT_EQ(TA_GPU_OK, D()->CreateRenderTarget(16, 8, TA_GPU_FMT_A8R8G8B8, 0, 0, true, &target));
    D()->SetRenderTarget(0, target);
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
    STaGpuRect corner = {12, 6, 16, 8};
    // With one rectangle, the clear changes only the 4 × 2 pixels from column 12 and row 6; the
    // rest stays black.
    D()->Clear(1, &corner, TA_GPU_CLEAR_TARGET, kGreen, 1.0f, 0);
    STaGpuLockedRect locked;
    ASSERT_EQ(TA_GPU_OK, target->LockRect(&locked, &corner, TA_GPU_LOCK_READONLY));
    // The pitch is 16 pixels × 4 bytes for the whole surface, not the 16 bytes of the locked part,
    // so callers must step rows by the pitch.
    EXPECT_EQ(64, locked.Pitch);
    EXPECT_EQ(kGreen, *static_cast<const uint32_t*>(locked.Bits));
    // The pointer starts at column 12 of row 6, so the pixel before it is column 11 of the same
    // row, outside the green corner. Together the two reads pin down the offset within the row.
    EXPECT_EQ(kBlack, *(static_cast<const uint32_t*>(locked.Bits) - 1));
    target->UnlockRect();
    ITaGpuSurface* back = nullptr;
    D()->GetBackBuffer(0, &back);
    D()->SetRenderTarget(0, back);
    back->Release();
    target->Release();
}

// Every declaration type reaches the program as Direct3D defines it: SHORT2
// and UBYTE4 as integer-valued floats, D3DCOLOR as normalised (r, g, b, a)
// from bytes B, G, R, A, FLOAT1 with y, z, w from (0, 0, 1).
TEST_F(GLDevice, DeclarationTypesReachTheProgram)
{
    // The offsets 0, 8, 12, 16 and 20 must match the fields of SPacked, 24 bytes per vertex.
    const STaGpuVertexElement layout[] = {{0, 0, TA_GPU_DECLTYPE_FLOAT2, 0, TA_GPU_DECLUSAGE_POSITION, 0},
                                          {0, 8, TA_GPU_DECLTYPE_SHORT2, 0, TA_GPU_DECLUSAGE_TEXCOORD, 0},
                                          {0, 12, TA_GPU_DECLTYPE_UBYTE4, 0, TA_GPU_DECLUSAGE_BLENDINDICES, 0},
                                          {0, 16, TA_GPU_DECLTYPE_D3DCOLOR, 0, TA_GPU_DECLUSAGE_COLOR, 0},
                                          {0, 20, TA_GPU_DECLTYPE_FLOAT1, 0, TA_GPU_DECLUSAGE_BLENDWEIGHT, 0},
                                          TA_GPU_DECL_END};
    struct SPacked
    {
        float X, Y;
        int16_t S[2];
        uint8_t B[4];
        uint8_t Colour[4];
        float Weight;
    };
    // Padding would shift the fields away from the declared offsets, so the build stops if the
    // size changes.
    static_assert(sizeof(SPacked) == 24, "packed vertex");
    // Each output channel is 1 when its check holds.
    const char* vs = "in vec2 ta_Position0;\nin vec2 ta_TexCoord0;\nin vec4 ta_BlendIndices0;\nin vec4 ta_Color0;\n"
                     "in vec4 ta_BlendWeight0;\nout vec4 v_Checks;\n"
                     "void main() {\n"
                     "  gl_Position = vec4(ta_Position0, 0.5, 1.0);\n"
                     "  v_Checks = vec4(ta_TexCoord0 == vec2(-3.0, 300.0) ? 1.0 : 0.0,\n"
                     "                  ta_BlendIndices0 == vec4(1.0, 2.0, 250.0, 7.0) ? 1.0 : 0.0,\n"
                     "                  all(lessThan(abs(ta_Color0 - vec4(1.0, 0.0, 0.2, 0.6)), vec4(0.001))) ? 1.0 : 0.0,\n"
                     "                  ta_BlendWeight0 == vec4(0.25, 0.0, 0.0, 1.0) ? 1.0 : 0.0);\n"
                     "}\n";
    const char* ps = "in vec4 v_Checks;\nvoid main() { ta_Target0 = v_Checks; }\n";
    ITaGpuProgram* program = nullptr;
    TTaString<char> errors;
    ASSERT_EQ(TA_GPU_OK, D()->CreateProgram(vs, ps, &program, &errors)) << errors.GetText();
    ITaGpuVertexDeclaration* declaration = nullptr;
    ASSERT_EQ(TA_GPU_OK, D()->CreateVertexDeclaration(layout, &declaration));
    SPacked v[4];
    const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    // All four vertices carry the same data, so interpolation leaves the checks unchanged. The
    // values expose wrong conversions: -3 needs a sign, 300 does not fit a byte, and 250 would be
    // -6 if read as signed. The colour bytes 0x33, 0x00, 0xFF, 0x99 give (1, 0, 0.2, 0.6).
    for (int i = 0; i < 4; ++i)
        v[i] = {corners[i][0], corners[i][1], {-3, 300}, {1, 2, 250, 7}, {0x33, 0x00, 0xFF, 0x99}, 0.25f};
    D()->SetVertexDeclaration(declaration);
    D()->SetProgram(program);
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, 0, 1.0f, 0);
    ASSERT_EQ(TA_GPU_OK, D()->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, v, sizeof(SPacked)));
    // White with full alpha means that all four checks held. A wrong type shows as a zero channel:
    // red for SHORT2, green for UBYTE4, blue for D3DCOLOR and alpha for FLOAT1, so 0xFFFF00FF
    // would point to UBYTE4.
    EXPECT_EQ(0xFFFFFFFFu, ReadTarget(D())[64 * 32 + 32]);
    declaration->Release();
    program->Release();
}
