// Effects on both back-ends: parameters reaching the picture, handles,
// failed loads, saved and restored states, shared programs, device loss.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "TaGpuTestSupport.h"
#include "platform/gpu/TaGpuEffect.h"

using namespace ta_gpu_test;

namespace
{

constexpr uint32_t kSize = 64;

// Position (clip space) and one texture coordinate.
struct SFxVertex
{
    float X, Y, Z, W, U, V;
};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string TestEffectText() { return ReadText(std::string(TA_TEST_DATA_DIR) + "/gpu/effects/effect_test.glfx"); }

// Clip-space coordinates of the centre of pixel (i, j) of the 64 × 64 target.
float ClipX(float i) { return 2.0f * i / float(kSize) - 1.0f; }
float ClipY(float j) { return 1.0f - 2.0f * j / float(kSize); }

// A triangle of 0.4 pixels around the centre of pixel (i, j): it covers that
// centre and no other.
void PixelTriangle(float i, float j, SFxVertex out[3])
{
    const float d = 0.4f * 2.0f / float(kSize);
    out[0] = {ClipX(i) - d, ClipY(j) - d, 0.5f, 1, 0, 0};
    out[1] = {ClipX(i) + d, ClipY(j) - d, 0.5f, 1, 0, 0};
    out[2] = {ClipX(i), ClipY(j) + d, 0.5f, 1, 0, 0};
}

void Identity(float m[16])
{
    memset(m, 0, sizeof(float) * 16);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

struct SFxDevice
{
    std::unique_ptr<ITaGpuSystem> System;
    ITaGpuDevice* Device = nullptr;
    ITaGpuVertexDeclaration* Layout = nullptr;
    STaGpuPresentParameters Parameters;

    bool Create(EGpuBackEnd backEnd)
    {
        UseSoftwareRendering();
        if (backEnd == RECORDING)
            System = std::make_unique<CTaGpuRecordingSystem>();
        else
            System = std::make_unique<CTaGpuGLSystem>();
        Parameters.BackBufferWidth = kSize;
        Parameters.BackBufferHeight = kSize;
        STaGpuPresentParameters parameters = Parameters;
        if (System->CreateDevice(0, STaGpuWindow(), 0, &parameters, &Device) != TA_GPU_OK)
            return false;
        static const STaGpuVertexElement layout[] = {
            {0, 0, TA_GPU_DECLTYPE_FLOAT4, 0, TA_GPU_DECLUSAGE_POSITION, 0},
            {0, 16, TA_GPU_DECLTYPE_FLOAT2, 0, TA_GPU_DECLUSAGE_TEXCOORD, 0},
            TA_GPU_DECL_END};
        if (Device->CreateVertexDeclaration(layout, &Layout) != TA_GPU_OK)
            return false;
        Device->SetVertexDeclaration(Layout);
        return true;
    }
    ITaGpuEffect* Load(const std::string& text, const char* name = "test.fx")
    {
        ITaGpuEffect* effect = nullptr;
        TTaString<char> errors;
        EXPECT_EQ(TA_GPU_OK, TaGpuCreateEffect(Device, text.data(), uint32_t(text.size()), name, &effect, &errors))
            << errors.GetText();
        return effect;
    }
    std::vector<uint8_t> Pixels()
    {
        ITaGpuSurface* back = nullptr;
        Device->GetBackBuffer(0, &back);
        std::vector<uint8_t> bytes = ReadBack(Device, back);
        back->Release();
        return bytes;
    }
    void Clear() { Device->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, 0x00000000, 1.0f, 0); }
    void FullScreen()
    {
        const SFxVertex quad[4] = {{-1, 1, 0.5f, 1, 0, 0}, {1, 1, 0.5f, 1, 1, 0}, {-1, -1, 0.5f, 1, 0, 1},
                                   {1, -1, 0.5f, 1, 1, 1}};
        Device->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, quad, sizeof(SFxVertex));
    }
    ~SFxDevice()
    {
        if (Layout)
            Layout->Release();
        if (Device)
            Device->Release();
    }
};

// Pixel (x, y) of a 64 × 64 A8R8G8B8 read-back as 0xAARRGGBB.
uint32_t Pixel(const std::vector<uint8_t>& bytes, uint32_t x, uint32_t y)
{
    const uint8_t* p = &bytes[4 * (y * kSize + x)];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Each channel within `tolerance` of the expected one.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
        {
            char text[64];
            snprintf(text, sizeof(text), "0x%08X is not 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

uint32_t Argb(float r, float g, float b, float a)
{
    auto byte = [](float v) { return uint32_t(std::lround(v * 255.0f)); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

}  // namespace

// Every parameter type reaches the picture: a colour from a float4, a point
// moved by a row-major translation, a texture sampled texel for pixel, and
// the int, bool, float, float2, float3, float3x3 and array elements.
TEST(GpuEffect, ParametersReachThePicture)
{
    SFxDevice fx;
    ASSERT_TRUE(fx.Create(OPENGL));
    ITaGpuEffect* effect = fx.Load(TestEffectText());
    ASSERT_NE(nullptr, effect);

    // A 16 × 16 managed texture whose texels differ.
    ITaGpuTexture* texture = nullptr;
    ASSERT_EQ(TA_GPU_OK, fx.Device->CreateTexture(16, 16, 1, 0, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_MANAGED, &texture));
    auto texel = [](uint32_t x, uint32_t y) { return 0xFF000000u | (x * 16) << 16 | (y * 16) << 8 | ((x ^ y) * 8); };
    STaGpuLockedRect locked;
    ASSERT_EQ(TA_GPU_OK, texture->LockRect(0, &locked, nullptr, 0));
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
        {
            uint32_t value = texel(x, y);
            memcpy(static_cast<uint8_t*>(locked.Bits) + y * locked.Pitch + 4 * x, &value, 4);
        }
    texture->UnlockRect(0);

    TaGpuEffectHandle colour = effect->GetParameterByName(nullptr, "g_vColour");
    TaGpuEffectHandle world = effect->GetParameterByName(nullptr, "g_mWorld");
    const float rgba[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    EXPECT_EQ(TA_GPU_OK, effect->SetVector(colour, rgba));
    // Row vectors: the translation is the fourth row.
    float translation[16];
    Identity(translation);
    translation[12] = 2.0f * 10.0f / kSize;
    translation[13] = -2.0f * 5.0f / kSize;
    EXPECT_EQ(TA_GPU_OK, effect->SetMatrix(world, translation));
    EXPECT_EQ(TA_GPU_OK, effect->SetTexture(effect->GetParameterByName(nullptr, "g_tDiffuse"), texture));

    fx.Clear();
    uint32_t passes = 0;
    ASSERT_EQ(TA_GPU_OK, effect->Begin(&passes, 0));
    EXPECT_EQ(2u, passes);
    ASSERT_EQ(TA_GPU_OK, effect->BeginPass(0));
    SFxVertex triangle[3];
    PixelTriangle(32, 32, triangle);
    EXPECT_EQ(TA_GPU_OK, fx.Device->DrawPrimitiveUP(TA_GPU_PT_TRIANGLELIST, 1, triangle, sizeof(SFxVertex)));
    effect->EndPass();
    ASSERT_EQ(TA_GPU_OK, effect->BeginPass(1));
    // Changed inside the pass: reaches the program at the commit.
    float identity[16];
    Identity(identity);
    effect->SetMatrix(world, identity);
    effect->CommitChanges();
    // Screen −0.5 .. 15.5 holds pixels 0..15 with texel centres on pixel centres.
    const float l = ClipX(-0.5f), r = ClipX(15.5f), t = ClipY(-0.5f), b = ClipY(15.5f);
    const SFxVertex quad[4] = {{l, t, 0.5f, 1, 0, 0}, {r, t, 0.5f, 1, 1, 0}, {l, b, 0.5f, 1, 0, 1},
                               {r, b, 0.5f, 1, 1, 1}};
    EXPECT_EQ(TA_GPU_OK, fx.Device->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, quad, sizeof(SFxVertex)));
    effect->EndPass();
    effect->End();

    std::vector<uint8_t> pixels = fx.Pixels();
    ASSERT_EQ(size_t(kSize * kSize * 4), pixels.size());
    EXPECT_TRUE(Near(Pixel(pixels, 42, 37), Argb(0.2f, 0.4f, 0.6f, 0.8f), 1));
    int lit = 0;
    for (uint32_t y = 0; y < kSize; ++y)
        for (uint32_t x = 0; x < kSize; ++x)
        {
            if (x < 16 && y < 16)
                EXPECT_EQ(texel(x, y), Pixel(pixels, x, y)) << x << "," << y;
            else
                lit += Pixel(pixels, x, y) != 0;
        }
    EXPECT_EQ(1, lit);

    // The second technique: the scalar, vector, matrix and array types.
    ASSERT_EQ(TA_GPU_OK, effect->SetTechnique(effect->GetTechniqueByName("Mix")));
    effect->SetInt("g_iLevel", 51);
    effect->SetBool(effect->GetParameterByName(nullptr, "g_bFlag"), 1);
    effect->SetFloat(effect->GetParameterByName(nullptr, "g_fScale"), 0.1f);
    const float pair[4] = {0.9f, 0.1f, 0.9f, 0.9f};  // only x and y are taken
    effect->SetVector(effect->GetParameterByName(nullptr, "g_vPair"), pair);
    const float triple[4] = {0.9f, 0.9f, 0.1f, 0.9f};
    effect->SetVector(effect->GetParameterByName(nullptr, "g_vTriple"), triple);
    const float weights[8] = {0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.1f};
    effect->SetVectorArray(effect->GetParameterByName(nullptr, "g_vWeights"), weights, 2);
    float rotation[16];
    Identity(rotation);
    rotation[8] = 0.6f;  // row 2, column 0
    rotation[3] = 0.9f;  // outside the upper-left 3 × 3: dropped
    effect->SetMatrix(effect->GetParameterByName(nullptr, "g_mRotation"), rotation);
    fx.Clear();
    effect->Begin(&passes, 0);
    EXPECT_EQ(1u, passes);
    effect->BeginPass(0);
    fx.FullScreen();
    effect->EndPass();
    effect->End();
    pixels = fx.Pixels();
    EXPECT_TRUE(Near(Pixel(pixels, 10, 20), Argb(51.0f / 255.0f, 1.0f, 0.4f, 0.6f), 1));

    texture->Release();
    effect->Release();
}

class GpuEffectBackEnds : public ::testing::TestWithParam<EGpuBackEnd>
{
};

// Handles: names, indices, a parameter the compiler removed, null handles.
TEST_P(GpuEffectBackEnds, Handles)
{
    SFxDevice fx;
    ASSERT_TRUE(fx.Create(GetParam()));
    ITaGpuEffect* effect = fx.Load(TestEffectText());
    ASSERT_NE(nullptr, effect);

    STaGpuEffectDesc desc;
    ASSERT_EQ(TA_GPU_OK, effect->GetDesc(&desc));
    EXPECT_EQ(11u, desc.Parameters);
    EXPECT_EQ(2u, desc.Techniques);
    EXPECT_EQ(effect->GetTechnique(0), effect->GetCurrentTechnique());
    EXPECT_EQ(effect->GetTechnique(1), effect->GetTechniqueByName("Mix"));
    EXPECT_EQ(nullptr, effect->GetTechnique(2));
    EXPECT_EQ(nullptr, effect->GetTechniqueByName("Missing"));
    EXPECT_EQ(nullptr, effect->GetParameterByName(nullptr, "g_vMissing"));
    EXPECT_EQ(nullptr, effect->GetParameterByName(effect->GetParameter(nullptr, 0), "g_vColour"));
    EXPECT_EQ(nullptr, effect->GetParameter(nullptr, 11));
    for (uint32_t t = 0; t < 2; ++t)
        EXPECT_EQ(TA_GPU_OK, effect->ValidateTechnique(effect->GetTechnique(t)));
    STaGpuTechniqueDesc technique;
    ASSERT_EQ(TA_GPU_OK, effect->GetTechniqueDesc(effect->GetTechnique(0), &technique));
    EXPECT_STREQ("Main", technique.Name);
    EXPECT_EQ(2u, technique.Passes);

    // The removed parameter: found, and setting it is harmless.
    TaGpuEffectHandle unused = effect->GetParameterByName(nullptr, "g_fUnused");
    ASSERT_NE(nullptr, unused);
    EXPECT_EQ(TA_GPU_OK, effect->SetFloat(unused, 3.0f));
    float value = 0;
    effect->GetValue(unused, &value, sizeof(value));
    EXPECT_EQ(3.0f, value);

    // Null handles and values of the wrong kind change nothing.
    TaGpuEffectHandle colour = effect->GetParameterByName(nullptr, "g_vColour");
    const float green[4] = {0, 1, 0, 1};
    ASSERT_EQ(TA_GPU_OK, effect->SetVector(colour, green));
    const float red[4] = {1, 0, 0, 1};
    float matrix[16];
    Identity(matrix);
    EXPECT_NE(TA_GPU_OK, effect->SetVector(nullptr, red));
    EXPECT_NE(TA_GPU_OK, effect->SetMatrix(nullptr, matrix));
    EXPECT_NE(TA_GPU_OK, effect->SetFloat(nullptr, 1.0f));
    EXPECT_NE(TA_GPU_OK, effect->SetTexture(nullptr, nullptr));
    EXPECT_NE(TA_GPU_OK, effect->SetMatrix(colour, matrix));
    EXPECT_NE(TA_GPU_OK, effect->SetTechnique(nullptr));
    EXPECT_NE(TA_GPU_OK, effect->SetVector("g_vMissing", red));
    float stored[4] = {};
    effect->GetValue(colour, stored, sizeof(stored));
    EXPECT_EQ(0, memcmp(green, stored, sizeof(stored)));
    EXPECT_EQ(effect->GetTechnique(0), effect->GetCurrentTechnique());

    // A null texture leaves the texture parameter as it was.
    ITaGpuTexture* texture = nullptr;
    ASSERT_EQ(TA_GPU_OK, fx.Device->CreateTexture(4, 4, 1, 0, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_MANAGED, &texture));
    TaGpuEffectHandle diffuse = effect->GetParameterByName(nullptr, "g_tDiffuse");
    EXPECT_EQ(TA_GPU_OK, effect->SetTexture(diffuse, texture));
    EXPECT_EQ(TA_GPU_OK, effect->SetTexture(diffuse, nullptr));
    ITaGpuTexture* held = nullptr;
    effect->GetValue(diffuse, &held, sizeof(held));
    EXPECT_EQ(texture, held);

    // Names stand for handles.
    EXPECT_EQ(TA_GPU_OK, effect->SetFloat("g_fScale", 2.0f));
    effect->GetValue("g_fScale", &value, sizeof(value));
    EXPECT_EQ(2.0f, value);

    // Drawn with the removed parameter set and null-handle calls made: the
    // colour is the green set before them.
    if (GetParam() == OPENGL)
    {
        fx.Clear();
        uint32_t passes = 0;
        effect->Begin(&passes, 0);
        effect->BeginPass(0);
        effect->SetFloat(unused, 7.0f);
        effect->SetVector(nullptr, red);
        effect->CommitChanges();
        fx.FullScreen();
        effect->EndPass();
        effect->End();
        EXPECT_EQ(0xFF00FF00u, Pixel(fx.Pixels(), 5, 5));
    }
    texture->Release();
    effect->Release();
}

// Render and sampler states and the texture of a sampler set before Begin
// are back after End; with TA_GPU_FX_DONOTSAVESTATE the pass's stay.
TEST_P(GpuEffectBackEnds, BeginAndEndRestoreStates)
{
    SFxDevice fx;
    ASSERT_TRUE(fx.Create(GetParam()));
    ITaGpuEffect* effect = fx.Load(TestEffectText());
    ASSERT_NE(nullptr, effect);
    ITaGpuTexture* before = nullptr;
    ITaGpuTexture* mine = nullptr;
    ASSERT_EQ(TA_GPU_OK, fx.Device->CreateTexture(4, 4, 1, 0, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_MANAGED, &before));
    ASSERT_EQ(TA_GPU_OK, fx.Device->CreateTexture(4, 4, 1, 0, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_MANAGED, &mine));
    effect->SetTexture("g_tDiffuse", mine);

    struct SState
    {
        uint32_t State, Before, InPass;
    };
    const SState states[] = {
        {TA_GPU_RS_CULLMODE, TA_GPU_CULL_CW, TA_GPU_CULL_NONE},
        {TA_GPU_RS_ALPHABLENDENABLE, 1, 0},
        {TA_GPU_RS_ZFUNC, TA_GPU_CMP_GREATER, TA_GPU_CMP_ALWAYS},
        {TA_GPU_RS_ZENABLE, TA_GPU_ZB_TRUE, TA_GPU_ZB_FALSE},
    };
    for (uint32_t flags : {0u, uint32_t(TA_GPU_FX_DONOTSAVESTATE)})
    {
        for (const SState& s : states)
            fx.Device->SetRenderState(s.State, s.Before);
        fx.Device->SetSamplerState(0, TA_GPU_SAMP_ADDRESSU, TA_GPU_TADDRESS_WRAP);
        fx.Device->SetSamplerState(0, TA_GPU_SAMP_MAGFILTER, TA_GPU_TEXF_LINEAR);
        fx.Device->SetTexture(0, before);
        TaGpuClearRecordedLog(fx.Device);

        uint32_t passes = 0, value = 0;
        ASSERT_EQ(TA_GPU_OK, effect->Begin(&passes, flags));
        ASSERT_EQ(TA_GPU_OK, effect->BeginPass(0));
        for (const SState& s : states)
        {
            fx.Device->GetRenderState(s.State, &value);
            EXPECT_EQ(s.InPass, value) << TaGpuRenderStateName(s.State);
        }
        fx.Device->GetSamplerState(0, TA_GPU_SAMP_ADDRESSU, &value);
        EXPECT_EQ(uint32_t(TA_GPU_TADDRESS_CLAMP), value);
        effect->EndPass();
        effect->End();
        for (const SState& s : states)
        {
            fx.Device->GetRenderState(s.State, &value);
            EXPECT_EQ(flags ? s.InPass : s.Before, value) << TaGpuRenderStateName(s.State) << " flags " << flags;
        }
        fx.Device->GetSamplerState(0, TA_GPU_SAMP_ADDRESSU, &value);
        EXPECT_EQ(uint32_t(flags ? TA_GPU_TADDRESS_CLAMP : TA_GPU_TADDRESS_WRAP), value);
        fx.Device->GetSamplerState(0, TA_GPU_SAMP_MAGFILTER, &value);
        EXPECT_EQ(uint32_t(flags ? TA_GPU_TEXF_POINT : TA_GPU_TEXF_LINEAR), value);
        if (GetParam() == RECORDING)
        {
            // The pass bound the effect's texture; End put the caller's back.
            std::string log = TaGpuRecordedLog(fx.Device);
            size_t bound = log.find(std::string("SetTexture 0 ") + mine->GetName());
            EXPECT_NE(std::string::npos, bound) << log;
            size_t restored = log.find(std::string("SetTexture 0 ") + before->GetName(), bound);
            EXPECT_EQ(flags == 0, restored != std::string::npos) << log;
        }
    }
    before->Release();
    mine->Release();
    effect->Release();
}

// A technique of 48 passes sharing one program, each with its own pass
// constant: one program is made, and each pass draws its own value.
TEST_P(GpuEffectBackEnds, PassesShareOneProgram)
{
    std::string text =
        "<effect>\n"
        "<parameter name='g_vPass' type='float2'/>\n"
        "<attribute name='inPosition' usage='POSITION' type='float4'/>\n"
        "<program name='Column'>\n"
        "<vertex><![CDATA[void main() { gl_Position = inPosition + vec4(g_vPass.x * (2.0 / 64.0), 0.0, 0.0, 0.0); "
        "}]]></vertex>\n"
        "<pixel><![CDATA[void main() { ta_Target0 = vec4(g_vPass.y / 255.0, 0.0, 0.0, 1.0); }]]></pixel>\n"
        "</program>\n"
        "<technique name='Columns'>\n";
    for (int k = 0; k < 48; ++k)
        text += "<pass program='Column'><state name='CULLMODE' value='NONE'/><state name='ZENABLE' value='FALSE'/><constant name='g_vPass' value='" +
                std::to_string(k) + " " + std::to_string(5 * k) + "'/></pass>\n";
    text += "</technique>\n</effect>\n";

    SFxDevice fx;
    ASSERT_TRUE(fx.Create(GetParam()));
    ITaGpuEffect* effect = fx.Load(text, "columns.fx");
    ASSERT_NE(nullptr, effect);
    EXPECT_EQ(1u, TaGpuEffectProgramCount(fx.Device));
    // The same text again (another effect, or a reload) compiles nothing.
    ITaGpuEffect* again = fx.Load(text, "columns2.fx");
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(1u, TaGpuEffectProgramCount(fx.Device));
    again->Release();

    fx.Clear();
    SFxVertex triangle[3];
    PixelTriangle(0, 5, triangle);
    uint32_t passes = 0;
    ASSERT_EQ(TA_GPU_OK, effect->Begin(&passes, 0));
    ASSERT_EQ(48u, passes);
    for (uint32_t k = 0; k < passes; ++k)
    {
        effect->BeginPass(k);
        fx.Device->DrawPrimitiveUP(TA_GPU_PT_TRIANGLELIST, 1, triangle, sizeof(SFxVertex));
        effect->EndPass();
    }
    effect->End();
    if (GetParam() == OPENGL)
    {
        std::vector<uint8_t> pixels = fx.Pixels();
        for (uint32_t k = 0; k < 48; ++k)
            EXPECT_EQ(0xFF000000u | (5 * k) << 16, Pixel(pixels, k, 5)) << "pass " << k;
    }
    else
    {
        std::string log = TaGpuRecordedLog(fx.Device);
        size_t count = 0;
        for (size_t at = 0; (at = log.find("CreateProgram", at)) != std::string::npos; ++at)
            ++count;
        EXPECT_EQ(1u, count);
    }
    effect->Release();
}

// Values survive a simulated device loss and reset.
TEST_P(GpuEffectBackEnds, ValuesSurviveDeviceLoss)
{
    SFxDevice fx;
    ASSERT_TRUE(fx.Create(GetParam()));
    ITaGpuEffect* effect = fx.Load(TestEffectText());
    ASSERT_NE(nullptr, effect);
    const float colour[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    effect->SetVector("g_vColour", colour);
    uint32_t passes = 0;
    // Drawn once, so the program holds the values before the loss.
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    fx.FullScreen();
    effect->EndPass();
    effect->End();

    fx.Device->SimulateDeviceLoss();
    EXPECT_EQ(TA_GPU_ERR_DEVICELOST, fx.Device->TestCooperativeLevel());
    effect->OnLostDevice();
    EXPECT_EQ(TA_GPU_ERR_DEVICENOTRESET, fx.Device->TestCooperativeLevel());
    STaGpuPresentParameters parameters = fx.Parameters;
    ASSERT_EQ(TA_GPU_OK, fx.Device->Reset(&parameters));
    effect->OnResetDevice();
    TaGpuClearRecordedLog(fx.Device);

    float stored[4] = {};
    effect->GetValue("g_vColour", stored, sizeof(stored));
    EXPECT_EQ(0, memcmp(colour, stored, sizeof(stored)));
    fx.Device->SetVertexDeclaration(fx.Layout);
    fx.Clear();
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    fx.FullScreen();
    effect->EndPass();
    effect->End();
    if (GetParam() == OPENGL)
        EXPECT_TRUE(Near(Pixel(fx.Pixels(), 30, 30), Argb(0.2f, 0.4f, 0.6f, 1.0f), 1));
    else
        EXPECT_NE(std::string::npos, TaGpuRecordedLog(fx.Device).find("SetProgramFloats prog1 g_vColour 4"))
            << TaGpuRecordedLog(fx.Device);
    effect->Release();
}

// The recording back-end lists every value and compiles no GLSL: a program
// with a syntax error loads there.
TEST(GpuEffect, RecordingListsValuesWithoutCompiling)
{
    SFxDevice fx;
    ASSERT_TRUE(fx.Create(RECORDING));
    std::string text = TestEffectText();
    size_t at = text.find("ta_Target0 = g_vColour;");
    ASSERT_NE(std::string::npos, at);
    text.replace(at, 23, "ta_Target0 = g_vColour");
    ITaGpuEffect* effect = fx.Load(text, "recorded.fx");
    ASSERT_NE(nullptr, effect);
    TaGpuClearRecordedLog(fx.Device);
    const float colour[4] = {0.25f, 0.5f, 1.0f, 0.125f};
    effect->SetVector("g_vColour", colour);
    effect->SetInt("g_iLevel", -7);
    effect->SetBool("g_bFlag", 5);
    std::string log = TaGpuRecordedLog(fx.Device);
    EXPECT_NE(std::string::npos, log.find("Effect recorded.fx Set g_vColour = 0.25 0.5 1 0.125")) << log;
    EXPECT_NE(std::string::npos, log.find("Effect recorded.fx Set g_iLevel = -7")) << log;
    EXPECT_NE(std::string::npos, log.find("Effect recorded.fx Set g_bFlag = 1")) << log;
    effect->Release();
}

// Loads that fail: one log line naming the effect (and the program and the
// driver's message where a program did not build), nothing left behind.
TEST_P(GpuEffectBackEnds, FailedLoads)
{
    const std::string good = TestEffectText();
    auto replaceIn = [](std::string text, const std::string& from, const std::string& to) {
        size_t at = text.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    };
    auto replaced = [&](const std::string& from, const std::string& to) { return replaceIn(good, from, to); };
    struct SCase
    {
        const char* What;
        std::string Text;
        bool NeedsCompiler;       // only the GL back-end finds it
        const char* InLine;       // text the log line must hold
    };
    const SCase cases[] = {
        {"GLSL syntax error", replaced("ta_Target0 = g_vColour;", "ta_Target0 = g_vColour"), true,
         "program \"Colour\" not built: "},
        {"link error in the second technique",
         // One uniform of two types in the two stages of the Mixed program.
         replaceIn(replaceIn(replaced("void main()\n{\n    gl_Position = inPosition;\n",
                                      "uniform vec2 g_Clash;\nvoid main()\n{\n    gl_Position = inPosition + g_Clash.xyxy;\n"),
                             "// red: the int", "uniform vec3 g_Clash;\n// red: the int"),
                   "vec3 row = vec3(0.0, 0.0, 1.0) * g_mRotation;", "vec3 row = g_Clash * g_mRotation;"),
         true, "program \"Mixed\" not built: "},
        {"pass naming a missing program", replaced("<pass program=\"Mixed\">", "<pass program=\"Nowhere\">"), false,
         "names the missing program \"Nowhere\""},
        {"malformed XML", replaced("</technique>", "</techniqe>"), false, "XML error"},
        {"empty text", std::string(), false, "empty effect"},
        {"unknown render state", replaced("name=\"ZFUNC\"", "name=\"ZFUNKY\""), false, "ZFUNKY"},
        {"default of the wrong size", replaced("name=\"g_vPair\" type=\"float2\" default=\"0 0\"",
                                                "name=\"g_vPair\" type=\"float2\" default=\"0 0 0\""),
         false, "g_vPair"},
        {"reserved name", replaced("name=\"g_fScale\"", "name=\"gl_Scale\""), false, "gl_Scale"},
    };
    SFxDevice fx;
    ASSERT_TRUE(fx.Create(GetParam()));
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.What);
        CLogLines log;
        ITaGpuEffect* effect = reinterpret_cast<ITaGpuEffect*>(1);
        TTaString<char> errors;
        TaGpuResult result =
            TaGpuCreateEffect(fx.Device, c.Text.data(), uint32_t(c.Text.size()), "broken.fx", &effect, &errors);
        if (c.NeedsCompiler && GetParam() == RECORDING)
        {
            EXPECT_EQ(TA_GPU_OK, result);
            if (effect)
                effect->Release();
            continue;
        }
        EXPECT_NE(TA_GPU_OK, result);
        EXPECT_EQ(nullptr, effect);
        if (effect)
            effect->Release();
        // Exactly one line, and it names the effect and the cause.
        EXPECT_EQ(1, std::count(log.Text().begin(), log.Text().end(), '\n')) << log.Text();
        EXPECT_TRUE(log.Contains("Effect \"broken.fx\" not loaded: ")) << log.Text();
        EXPECT_TRUE(log.Contains(c.InLine)) << log.Text();
        EXPECT_NE(nullptr, strstr(errors.GetText(), c.InLine));
        if (c.NeedsCompiler)
        {
            EXPECT_TRUE(log.Contains("error")) << log.Text();
        }
    }
    // A failed load leaves no program behind that a good one would not make.
    ITaGpuEffect* effect = fx.Load(good);
    ASSERT_NE(nullptr, effect);
    if (GetParam() == OPENGL)
    {
        EXPECT_EQ(3u, TaGpuEffectProgramCount(fx.Device));
    }
    effect->Release();
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, GpuEffectBackEnds, ::testing::Values(RECORDING, OPENGL),
                         [](const ::testing::TestParamInfo<EGpuBackEnd>& info) {
                             return std::string(info.param == RECORDING ? "Recording" : "OpenGL");
                         });

// What the device holds reaches an effect's programs: a sampler without a
// texture parameter samples the texture bound on its unit, the vertex-shader
// constant registers are readable, and the alpha-test epilogue applies.
TEST(GpuEffect, DeviceBindingsReachPrograms)
{
    const std::string text =
        "<effect>\n"
        "<sampler name='Bound' unit='1' magfilter='POINT' minfilter='POINT' mipfilter='NONE'/>\n"
        "<attribute name='inPosition' usage='POSITION' type='float4'/>\n"
        "<program name='P'>\n"
        "<vertex><![CDATA[out vec4 v_Constant;\n"
        "void main() { gl_Position = inPosition; v_Constant = ta_VSConstant[3]; }]]></vertex>\n"
        "<pixel><![CDATA[in vec4 v_Constant;\n"
        "void main() { vec4 t = texture(Bound, vec2(0.5)); ta_Target0 = vec4(t.r, t.g, v_Constant.b, v_Constant.a); "
        "}]]></pixel>\n"
        "</program>\n"
        "<technique name='T'><pass program='P'><state name='CULLMODE' value='NONE'/>"
        "<state name='ZENABLE' value='FALSE'/></pass></technique>\n"
        "</effect>\n";
    SFxDevice fx;
    ASSERT_TRUE(fx.Create(OPENGL));
    ITaGpuEffect* effect = fx.Load(text, "bindings.fx");
    ASSERT_NE(nullptr, effect);
    ITaGpuTexture* texture = nullptr;
    ASSERT_EQ(TA_GPU_OK, fx.Device->CreateTexture(1, 1, 1, 0, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_MANAGED, &texture));
    STaGpuLockedRect locked;
    ASSERT_EQ(TA_GPU_OK, texture->LockRect(0, &locked, nullptr, 0));
    const uint32_t texel = 0xFF336699u;
    memcpy(locked.Bits, &texel, 4);
    texture->UnlockRect(0);
    fx.Device->SetTexture(1, texture);

    auto draw = [&](float blue, float alpha) {
        const float constant[4] = {0, 0, blue, alpha};
        fx.Device->SetVertexShaderConstantF(3, constant, 1);
        uint32_t passes = 0;
        effect->Begin(&passes, 0);
        effect->BeginPass(0);
        fx.FullScreen();
        effect->EndPass();
        effect->End();
    };
    fx.Clear();
    draw(0.4f, 0.8f);
    EXPECT_TRUE(Near(Pixel(fx.Pixels(), 7, 9), Argb(0x33 / 255.0f, 0x66 / 255.0f, 0.4f, 0.8f), 1));
    // Alpha 0.25 fails GREATER 128: the epilogue discards, the picture stays.
    fx.Device->SetRenderState(TA_GPU_RS_ALPHATESTENABLE, 1);
    fx.Device->SetRenderState(TA_GPU_RS_ALPHAFUNC, TA_GPU_CMP_GREATER);
    fx.Device->SetRenderState(TA_GPU_RS_ALPHAREF, 128);
    draw(1.0f, 0.25f);
    EXPECT_TRUE(Near(Pixel(fx.Pixels(), 7, 9), Argb(0x33 / 255.0f, 0x66 / 255.0f, 0.4f, 0.8f), 1));
    draw(1.0f, 0.75f);
    EXPECT_TRUE(Near(Pixel(fx.Pixels(), 7, 9), Argb(0x33 / 255.0f, 0x66 / 255.0f, 1.0f, 0.75f), 1));
    texture->Release();
    effect->Release();
}
