// The full-screen effects on either back-end: the display driver started
// headless, the sample project's effects compiled into a shader folder of the
// test's own (with a small effect of the test's that copies a texture into
// the bound target pixel for pixel and fills it with one colour), and the
// sprite shader's handles looked up.
#pragma once

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/TaTimer.h"
#include "support/TaManualClock.h"
#include "objects/TaSpriteManager.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaFullScreenEffect.h"
#include "render/TaTexture.h"
#include "support/TaTestSupport.h"

namespace ta_render_test
{

// "Copy" writes the texel of "Source" under each pixel; "Fill" writes
// "Colour" ("Plain" too, without setting any state); "Depth" writes "Colour" with the depth test always passing and
// depth writes on.
inline const char* const kTestCopyEffect = R"(<effect>
<parameter name='Source' type='texture'/>
<parameter name='Colour' type='float4' default='1 1 1 1'/>
<sampler name='SourceSampler' unit='0' texture='Source' minfilter='POINT' magfilter='POINT' mipfilter='NONE'/>
<attribute name='inPosition' usage='POSITION' type='float4'/>
<program name='Copy'>
<vertex><![CDATA[void main() { gl_Position = inPosition; }]]></vertex>
<pixel><![CDATA[void main() { ta_Target0 = texelFetch(SourceSampler, ivec2(gl_FragCoord.xy), 0); }]]></pixel>
</program>
<program name='Fill'>
<vertex><![CDATA[void main() { gl_Position = inPosition; }]]></vertex>
<pixel><![CDATA[void main() { ta_Target0 = Colour; }]]></pixel>
</program>
<technique name='Copy'><pass program='Copy'><state name='ZENABLE' value='FALSE'/></pass></technique>
<technique name='Plain'><pass program='Fill'/></technique>
<technique name='Fill'><pass program='Fill'><state name='ZENABLE' value='FALSE'/></pass></technique>
<technique name='Depth'><pass program='Fill'>
<state name='ZENABLE' value='TRUE'/><state name='ZWRITEENABLE' value='TRUE'/><state name='ZFUNC' value='ALWAYS'/>
</pass></technique>
</effect>
)";

class EffectFixture : public DisplayDriverFixture
{
protected:
    // The driver and the shader folder; the sample's effects unless
    // `withEffects` is false.
    void StartEffects(ETaRenderBackEnd backEnd, unsigned width = 64, unsigned height = 48, bool withEffects = true)
    {
        ASSERT_TRUE(Start(backEnd, width, height));
        m_folder = ta_test_support::UniqueTestFolder("render_effects_");
        if (withEffects)
            for (const char* name : {"blur", "glow", "hdr", "lightning", "singletexture", "ambientocclusion",
                                     "lightprepass", "fxaa", "distort", "HeatHaze", "radialblur", "fonts"})
                ta_test_support::WriteFileText(
                    m_folder / (std::string(name) + ".fxb"),
                    ta_test_support::ReadFileText(std::filesystem::path(TA_TEST_DATA_DIR) /
                                                  "../../examples/SampleGame/Generic/Resources/Shaders" /
                                                  (std::string(name) + ".glfx")));
        ta_test_support::WriteFileText(m_folder / "testcopy.fxb", kTestCopyEffect);
        CTaShaderManager::GetInstance()->Initialize(m_folder.string().c_str(), "", false);
        CTaSpriteManager::GetInstance()->Initialize("");
    }

    void TearDown() override
    {
        for (ITaGpuTexture* texture : m_deviceTextures)
            texture->Release();
        m_deviceTextures.clear();
        m_textures.clear();
        // Textures a test registered (the effects' own) go with their device.
        CTaTextureManager::DeleteInstance();
        for (CTaRenderTexture*& target : m_targets)
            CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(target);
        m_targets.clear();
        CTaFullScreenEffect::SetSceneTexture(nullptr);
        CTaSpriteManager::DeleteInstance();
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
        DisplayDriverFixture::TearDown();
    }

    static CTaShader* TestShader() { return CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("testcopy.fx")); }

    // A render texture with one colour texture, destroyed when the test ends.
    CTaRenderTexture* MakeTarget(int width, int height, ESurfacePixelFormat format = e_surface_pixel_format_argb8)
    {
        CTaRenderTexture* texture = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
        texture->CreateTexture(CTaRenderTexture::e_target_color0, width, height, format);
        m_targets.push_back(texture);
        return texture;
    }

    // A texture of width × height ARGB pixels, kept until the test ends.
    CTaTexture* MakeTexture(unsigned width, unsigned height, const std::vector<uint32_t>& pixels)
    {
        m_textures.push_back(std::make_unique<CTaTexture>(CTaIdentifier("effect_test_texture.tga")));
        EXPECT_TRUE(m_textures.back()->LoadFromMemory(width, height, pixels.data()));
        return m_textures.back().get();
    }

    // A one-level texture of width × height pixels of `format` filled with
    // `bytes` (rows top first, tightly packed), released when the test ends.
    ITaGpuTexture* MakeDeviceTexture(unsigned width, unsigned height, uint32_t format, const void* bytes,
                                     size_t size)
    {
        ITaGpuTexture* texture = nullptr;
        EXPECT_EQ(TA_GPU_OK, Device()->CreateTexture(width, height, 1, 0, format, TA_GPU_POOL_MANAGED, &texture));
        if (!texture)
            return nullptr;
        m_deviceTextures.push_back(texture);
        STaGpuLockedRect locked = {};
        EXPECT_EQ(TA_GPU_OK, texture->LockRect(0, &locked, nullptr, 0));
        const size_t row = size / height;
        for (unsigned y = 0; y < height && locked.Bits; ++y)
            memcpy(static_cast<uint8_t*>(locked.Bits) + size_t(y) * size_t(locked.Pitch),
                   static_cast<const uint8_t*>(bytes) + y * row, row);
        texture->UnlockRect(0);
        return texture;
    }

    // The value of a number parameter of an effect, `count` floats.
    static std::vector<float> ParameterValue(CTaShader* shader, const char* name, size_t count)
    {
        std::vector<float> values(count, NAN);
        if (shader && shader->GetEffect())
            shader->GetEffect()->GetValue(shader->GetParameterHandle(name), values.data(),
                                          uint32_t(count * sizeof(float)));
        return values;
    }
    static CTaShader* FindEffect(const char* name) { return CTaShaderManager::GetInstance()->FindShader(CTaIdentifier(name)); }

    // Draws the standard quad into the bound target with a technique of the
    // test effect.
    static void DrawTest(const char* technique, ITaGpuTexture* source = nullptr,
                         const CTaVector4& colour = CTaVector4(1, 1, 1, 1), const SScreenQuad* quad = nullptr)
    {
        CTaShader* shader = TestShader();
        ASSERT_NE(nullptr, shader);
        shader->SetTechnique(shader->GetTechniqueHandle(technique));
        shader->SetTextureRef("Source", source);
        shader->SetVector("Colour", colour);
        Driver()->DrawScreenQuad(quad ? quad : &CTaFullScreenEffect::GetStandardScreenQuad(), 1, shader);
    }

    // The bytes (any pixel size) or ARGB values of a render texture's colour target.
    static std::vector<uint8_t> ReadBytes(CTaRenderTexture* texture)
    {
        return DisplayDriverFixture::ReadBytes(texture->GetD3DSurface(CTaRenderTexture::e_target_color0));
    }
    static std::vector<uint32_t> ReadARGB(CTaRenderTexture* texture)
    {
        return ReadPixels(texture->GetD3DSurface(CTaRenderTexture::e_target_color0));
    }

    std::filesystem::path m_folder;
    std::vector<std::unique_ptr<CTaTexture>> m_textures;
    std::vector<CTaRenderTexture*> m_targets;
    std::vector<ITaGpuTexture*> m_deviceTextures;
};

using ta_test_support::CManualClock;

// An uncompressed 24- or 32-bit TGA as ARGB pixels, rows top first; empty
// when the file is not one.
inline std::vector<uint32_t> ReadTga(const std::filesystem::path& path, unsigned& width, unsigned& height)
{
    const std::string bytes = ta_test_support::ReadFileText(path);
    std::vector<uint32_t> pixels;
    if (bytes.size() < 18 || bytes[2] != 2)
        return pixels;
    auto byte = [&](size_t i) { return uint32_t(uint8_t(bytes[i])); };
    width = byte(12) | (byte(13) << 8);
    height = byte(14) | (byte(15) << 8);
    const unsigned depth = byte(16) / 8;
    const bool topFirst = (byte(17) & 0x20) != 0;
    const size_t start = 18 + byte(0);
    if ((depth != 3 && depth != 4) || bytes.size() < start + size_t(width) * height * depth)
        return pixels;
    pixels.resize(size_t(width) * height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
        {
            const size_t at = start + (size_t(topFirst ? y : height - 1 - y) * width + x) * depth;
            const uint32_t alpha = depth == 4 ? byte(at + 3) : 0xFF;
            pixels[size_t(y) * width + x] = (alpha << 24) | (byte(at + 2) << 16) | (byte(at + 1) << 8) | byte(at);
        }
    return pixels;
}

// The sample project's texture folder.
inline std::filesystem::path SampleTextureFolder()
{
    return std::filesystem::path(TA_TEST_DATA_DIR) / "../../examples/SampleGame/Generic/Resources/Textures";
}

// Runs one of the numpy references in tests/data/render with the arguments;
// true when it exits with 0.
inline bool RunReference(const char* script, const std::vector<std::string>& arguments)
{
    std::string command =
        "/usr/bin/python3 '" + (std::filesystem::path(TA_TEST_DATA_DIR) / "render" / script).string() + "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    return std::system(command.c_str()) == 0;
}

// An IEEE half as a float.
inline float HalfToFloat(uint16_t half)
{
    const int exponent = (half >> 10) & 0x1F;
    const int mantissa = half & 0x3FF;
    const float sign = (half & 0x8000) ? -1.0f : 1.0f;
    if (exponent == 0)
        return sign * std::ldexp(float(mantissa), -24);
    if (exponent == 31)
        return mantissa ? NAN : sign * INFINITY;
    return sign * std::ldexp(float(mantissa + 1024), exponent - 25);
}

}  // namespace ta_render_test
