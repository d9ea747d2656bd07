/*
 * Turns a scene held in floating-point colour into a displayable image by running one shader file
 * over a series of full-screen quads. Initialize builds the targets and finds the shader, the
 * caller fills the HDR scene texture, and Render then runs the steps in a fixed order, each
 * reading targets that earlier steps filled. The quarter-size scene feeds both the luminance chain
 * and the bright pass, and the bright pass becomes the bloom. The last step joins scene, bloom and
 * the 1 × 1 luminance. The steps share the shader's sampling arrays and the texture stages, so
 * each one uploads and binds its own before drawing.
 */
#include "render/TaFullScreenEffectHDR.h"

#include "platform/gpu/TaGpuDevice.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaVideoDriver.h"

// The check is made against the adapter's current display format, so the mode has to be read
// first. Without an instanced driver, a GPU system or a readable mode, the answer is R32F.
ESurfacePixelFormat CTaFullScreenEffectHDR::ChooseLuminanceFormat()
{
    ITaGpuSystem* system = CTaVideoDriver::IsInstanced() ? CTaVideoDriver::GetInstance()->GetGpuSystem() : nullptr;
    STaGpuDisplayMode mode = {};
    if (!system || system->GetAdapterDisplayMode(0, &mode) != TA_GPU_OK)
        return e_surface_pixel_format_r32f;
    const TaGpuResult answer = system->CheckDeviceFormat(0, TA_GPU_DEVTYPE_HAL, mode.Format,
                                                         TA_GPU_USAGE_RENDERTARGET, TA_GPU_RTYPE_TEXTURE,
                                                         TA_GPU_FMT_R16F);
    return answer == TA_GPU_OK ? e_surface_pixel_format_r16f : e_surface_pixel_format_r32f;
}

void CTaFullScreenEffectHDR::Initialize(int width, int height)
{
    m_pHDRScene = CreateTarget(width, height, e_surface_pixel_format_argb16f);
    // Integer division drops the remainder: a width of 1366 gives 341 here and 170 for the
    // eighth-size targets.
    m_pScaledScene = CreateTarget(width / 4, height / 4, e_surface_pixel_format_argb16f);
    const ESurfacePixelFormat luminance = ChooseLuminanceFormat();
    // The size grows fourfold with the index, 1, 4, 16, 64, so index 0 is the single-pixel result
    // and the last index is where measuring starts.
    for (int i = 0, size = 1; i < LUMINANCE_COUNT; ++i, size *= 4)
        m_pLuminance[i] = CreateTarget(size, size, luminance);
    m_pOutput = CreateTarget(width, height, e_surface_pixel_format_argb8);
    m_pBrightPass = CreateTarget(width / 4, height / 4, e_surface_pixel_format_argb8);
    m_pBlurredBrightPass = CreateTarget(width / 4, height / 4, e_surface_pixel_format_argb8);
    m_pBloomSource = CreateTarget(width / 8, height / 8, e_surface_pixel_format_argb8);
    for (CTaRenderTexture*& bloom : m_pBloom)
        bloom = CreateTarget(width / 8, height / 8, e_surface_pixel_format_argb8);
    m_pShader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("hdr.fx"));
}

// The shader comes from the shader manager and is only forgotten here, while the targets are
// destroyed. With the pointer null, a later Render returns at once.
void CTaFullScreenEffectHDR::Release()
{
    m_pShader = nullptr;
    DestroyTarget(m_pOutput);
    DestroyTarget(m_pHDRScene);
    DestroyTarget(m_pScaledScene);
    for (CTaRenderTexture*& luminance : m_pLuminance)
        DestroyTarget(luminance);
    DestroyTarget(m_pBrightPass);
    DestroyTarget(m_pBlurredBrightPass);
    DestroyTarget(m_pBloomSource);
    for (CTaRenderTexture*& bloom : m_pBloom)
        DestroyTarget(bloom);
}

// Entries 0 to 7 run from the centre outwards and 8 to 14 mirror entries 1 to 7, so the centre is
// not counted twice. For a size of 160 one texel is 0.00625: entry 3 lies at 0.01875 and entry 10
// at -0.01875 with the same weight. The size must not be zero.
void CTaFullScreenEffectHDR::GetSampleOffsets_Bloom(unsigned size, float offsets[BLOOM_TAP_COUNT],
                                                    CTaVector4 weights[BLOOM_TAP_COUNT], float deviation,
                                                    float multiplier)
{
    const float texel = 1.0f / float(size);
    for (int i = 0; i < 8; ++i)
    {
        const float g = multiplier * GaussianDistribution(float(i), 0.0f, deviation);
        offsets[i] = float(i) * texel;
        weights[i] = CTaVector4(g, g, g, 1.0f);
    }
    for (int i = 8; i < BLOOM_TAP_COUNT; ++i)
    {
        weights[i] = weights[i - 7];
        offsets[i] = -offsets[i - 7];
    }
}

// Without `clamp` the stage's address mode is left as it was, not reset to wrapping, so the result
// then depends on what was set before.
void CTaFullScreenEffectHDR::BindStage(int stage, CTaRenderTexture* texture, bool linear, bool clamp)
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->SetTexture(stage, TextureOf(texture));
    if (linear)
        driver->SetTextureLinearSampling(stage, true);
    else
        driver->SetTexturePointSampling(stage, true);
    if (clamp)
        driver->SetTextureAddressClamp2(stage);
}

// Parameters, textures and the render target must be set before this call, because the passes draw
// straight away with whatever is current.
void CTaFullScreenEffectHDR::Draw(const char* technique)
{
    m_pShader->SetTechnique(m_pShader->GetTechniqueHandle(technique));
    AllPasses(*m_pShader, [this] { DrawFullScreenQuad(); });
}

void CTaFullScreenEffectHDR::Render(const CTaMatrix44&, const CTaMatrix44&, CTaSurface*)
{
    if (!m_pShader || !m_pHDRScene)
        return;
    // The order matters: the luminance and bright-pass steps read the scaled scene, the bright
    // pass also needs the finished 1 × 1 luminance, and each bloom step reads the target filled
    // just before it.
    DownscaleHDR4x4();
    CalculateAvLuminance();
    ApplyBrightPassFiltering();
    ApplyGaussianBlur();
    DownscaleGaussianBlur2x2();
    GenerateBloomTexture();
    FinalPass();
}

void CTaFullScreenEffectHDR::DownscaleHDR4x4()
{
    CTaVector4 offsets[SAMPLE_COUNT];
    GetSampleOffsets_DownScale4x4(m_pScaledScene->GetWidth(kColour), m_pScaledScene->GetHeight(kColour), offsets);
    m_pShader->SetVectorArray("aSamplingOffsets", offsets, SAMPLE_COUNT);
    m_pScaledScene->Begin();
    CTaDisplayDriver::GetInstance()->ClearColor();
    BindStage(0, m_pHDRScene, false, true);
    Draw("DownScale4x4");
    m_pScaledScene->End();
}

void CTaFullScreenEffectHDR::CalculateAvLuminance()
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    CTaRenderTexture* largest = m_pLuminance[LUMINANCE_COUNT - 1];
    // Nine samples a third of a texel of luminance 64 apart.
    CTaVector4 offsets[SAMPLE_COUNT] = {};
    // On the 64-pixel target this is 1 / 192, about 0.0052, so the nine samples reach a third of a
    // texel to each side of the centre.
    const float tu = 1.0f / (3.0f * float(largest->GetWidth(kColour)));
    const float tv = 1.0f / (3.0f * float(largest->GetHeight(kColour)));
    int index = 0;
    // This fills the first nine entries, with the centre at index 4. The rest stay zero from the
    // initialiser, so the upload of SAMPLE_COUNT entries holds no undefined values.
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            offsets[index++] = CTaVector4(float(x) * tu, float(y) * tv, 0.0f, 0.0f);
    m_pShader->SetVectorArray("aSamplingOffsets", offsets, SAMPLE_COUNT);
    largest->Begin();
    driver->SetTexture(0, TextureOf(m_pScaledScene));
    driver->SetTextureLinearSampling(0, true);
    driver->SetTextureLinearSampling(1, true);
    Draw("SampleAvgLum");
    largest->End();

    // 64 → 16 → 4 by averages, 4 → 1 with the exponent taken.
    for (int i = LUMINANCE_COUNT - 1; i > 0; --i)
    {
        // Each level reads the one above it, from i = 3 (64 to 16) down to i = 1 (4 to 1), so the
        // loop must run downwards. The offsets are computed anew each time because the texel size
        // changes with the level.
        CTaRenderTexture* source = m_pLuminance[i];
        CTaRenderTexture* target = m_pLuminance[i - 1];
        GetSampleOffsets_DownScale4x4(source->GetWidth(kColour), source->GetHeight(kColour), offsets);
        m_pShader->SetVectorArray("aSamplingOffsets", offsets, SAMPLE_COUNT);
        target->Begin();
        BindStage(0, source, false, false);
        Draw(i == 1 ? "ResampleAvgLumExp" : "ResampleAvgLum");
        target->End();
    }
}

// Draws the quarter-size scene against the single-pixel average luminance. FinalPass sends the
// same middle grey, which keeps both steps on one setting.
void CTaFullScreenEffectHDR::ApplyBrightPassFiltering()
{
    m_pBrightPass->Begin();
    CTaDisplayDriver::GetInstance()->ClearColor();
    m_pShader->SetFloat("g_fMiddleGray", m_fMiddleGray);
    BindStage(0, m_pScaledScene, false, false);
    BindStage(1, m_pLuminance[0], false, false);
    Draw("BrightPassFilter");
    m_pBrightPass->End();
}

void CTaFullScreenEffectHDR::ApplyGaussianBlur()
{
    CTaVector4 offsets[SAMPLE_COUNT];
    CTaVector4 weights[SAMPLE_COUNT];
    GetSampleOffsets_GaussBlur5x5(m_pBlurredBrightPass->GetWidth(kColour), m_pBlurredBrightPass->GetHeight(kColour),
                                  offsets, weights, m_fBlurMultiplier, true);
    m_pShader->SetVectorArray("aSamplingOffsets", offsets, SAMPLE_COUNT);
    m_pShader->SetVectorArray("aSamplingWeights", weights, SAMPLE_COUNT);
    m_pBlurredBrightPass->Begin();
    BindStage(0, m_pBrightPass, false, true);
    // Stage 1 still holds the luminance texture from the bright pass. The blur reads stage 0
    // alone, so the other is unbound.
    CTaDisplayDriver::GetInstance()->SetTexture(1, nullptr);
    Draw("GaussBlur5x5");
    m_pBlurredBrightPass->End();
}

void CTaFullScreenEffectHDR::DownscaleGaussianBlur2x2()
{
    CTaVector4 offsets[SAMPLE_COUNT];
    GetSampleOffsets_DownScale2x2(m_pBloomSource->GetWidth(kColour), m_pBloomSource->GetHeight(kColour), offsets);
    m_pShader->SetVectorArray("aSamplingOffsets", offsets, SAMPLE_COUNT);
    m_pBloomSource->Begin();
    BindStage(0, m_pBlurredBrightPass, false, true);
    Draw("DownScale2x2");
    m_pBloomSource->End();
}

// Blurs in three draws that move through the three bloom targets, so no draw reads the target it
// writes. The result ends in the last one, which FinalPass samples.
void CTaFullScreenEffectHDR::GenerateBloomTexture()
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    CTaVector4 offsets[SAMPLE_COUNT];
    CTaVector4 weights[SAMPLE_COUNT];
    GetSampleOffsets_GaussBlur5x5(m_pBloom[0]->GetWidth(kColour), m_pBloom[0]->GetHeight(kColour), offsets, weights,
                                  1.0f, false);
    m_pShader->SetVectorArray("aSamplingOffsets", offsets, SAMPLE_COUNT);
    m_pShader->SetVectorArray("aSamplingWeights", weights, SAMPLE_COUNT);
    m_pBloom[0]->Begin();
    driver->ClearColor();
    BindStage(0, m_pBloomSource, false, false);
    Draw("GaussBlur5x5");
    m_pBloom[0]->End();

    // Across from A into B, then down from B into C.
    for (int pass = 0; pass < 2; ++pass)
    {
        CTaRenderTexture* source = m_pBloom[pass];
        CTaRenderTexture* target = m_pBloom[pass + 1];
        float taps[BLOOM_TAP_COUNT];
        // These arrays have SAMPLE_COUNT entries, which must be at least BLOOM_TAP_COUNT. Entries
        // past the fifteen taps are uploaded as zero offsets and zero weights.
        CTaVector4 bloomWeights[SAMPLE_COUNT] = {};
        CTaVector4 bloomOffsets[SAMPLE_COUNT] = {};
        const bool across = pass == 0;
        // The step follows the axis being blurred: with 160 × 90 targets it is 1 / 160 across and
        // 1 / 90 down.
        GetSampleOffsets_Bloom(unsigned(across ? source->GetWidth(kColour) : source->GetHeight(kColour)), taps,
                               bloomWeights, 3.0f, 2.0f);
        for (int i = 0; i < BLOOM_TAP_COUNT; ++i)
            bloomOffsets[i] = across ? CTaVector4(taps[i], 0.0f, 0.0f, 0.0f) : CTaVector4(0.0f, taps[i], 0.0f, 0.0f);
        m_pShader->SetVectorArray("aSamplingOffsets", bloomOffsets, SAMPLE_COUNT);
        m_pShader->SetVectorArray("aSamplingWeights", bloomWeights, SAMPLE_COUNT);
        target->Begin();
        driver->ClearColor();
        BindStage(0, source, false, !across);
        Draw("Bloom");
        target->End();
    }
}

void CTaFullScreenEffectHDR::FinalPass()
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    // The output is set directly as the render target, without Begin and End, and nothing here
    // puts the earlier target back. A caller must choose its own target before it draws on or
    // samples the output.
    driver->SetRenderTarget(0, m_pOutput->GetSurface(kColour));
    driver->ClearColor();
    m_pShader->SetFloat("g_fMiddleGray", m_fMiddleGray);
    BindStage(0, m_pHDRScene, false, true);
    // The bloom is an eighth of the output's size, so linear sampling smooths its enlargement. The
    // scene matches the output in size and is read with point sampling.
    BindStage(1, m_pBloom[2], true, true);
    BindStage(2, m_pLuminance[0], false, true);
    Draw("FinalScenePass");
}
