/*
 * Builds a blurred glow image from the bright parts of the frame and then combines it with the
 * scene. RenderGlow() shrinks the scene to quarter size, filters and blurs it there, shrinks it
 * again to eighth size and blurs it three more times. Two textures per size take turns as source
 * and target, so no step reads the texture it writes, and the result ends in m_pEighthD.
 * RenderFinal() draws scene and glow into the current target, so RenderGlow() has to run first.
 */
#include "render/TaFullScreenEffectGlow.h"

#include "render/TaRenderTexture.h"
#include "render/TaShader.h"


void CTaFullScreenEffectGlow::Initialize(int width, int height)
{
    // Integer division: 1280 × 720 gives 320 × 180 and 160 × 90, while a width of 1366 gives 341
    // and 170. Both dimensions must be at least 8, or the eighth-size targets get a zero
    // dimension.
    m_pQuarterA = CreateTarget(width / 4, height / 4, e_surface_pixel_format_argb8);
    m_pQuarterB = CreateTarget(width / 4, height / 4, e_surface_pixel_format_argb8);
    m_pEighthC = CreateTarget(width / 8, height / 8, e_surface_pixel_format_argb8);
    m_pEighthD = CreateTarget(width / 8, height / 8, e_surface_pixel_format_argb8);
    m_pShader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("glow.fx"));
    if (!m_pShader)
        return;
    const CTaShader::EShaderStage pixel = CTaShader::e_shader_stage_pixel;
    m_hGlowThreshold = m_pShader->GetParameterHandle("fGlowThreshold", pixel);
    m_hDownScale4x4 = m_pShader->GetTechniqueHandle("DownScale4x4");
    m_hBrightPassFilter = m_pShader->GetTechniqueHandle("BrightPassFilter");
    m_hGaussBlur5x5 = m_pShader->GetTechniqueHandle("GaussBlur5x5");
    m_hDownScale2x2 = m_pShader->GetTechniqueHandle("DownScale2x2");
    m_hGlow = m_pShader->GetTechniqueHandle("Glow");
    m_hFinalScenePass = m_pShader->GetTechniqueHandle("FinalScenePass");
    m_hSamplingOffsets = m_pShader->GetParameterHandle("aSamplingOffsets", pixel);
    m_hSamplingWeights = m_pShader->GetParameterHandle("aSamplingWeights", pixel);
    m_hTexPoint0Map = m_pShader->GetParameterHandle("texPoint0Map", pixel);
    m_hTexPoint1Map = m_pShader->GetParameterHandle("texPoint1Map", pixel);
    m_hTexLin0Map = m_pShader->GetParameterHandle("texLin0Map", pixel);
    m_hTexLin1Map = m_pShader->GetParameterHandle("texLin1Map", pixel);
}

void CTaFullScreenEffectGlow::Release()
{
    // With the shader null, RenderGlow() and RenderFinal() return at once until the next
    // Initialize().
    m_pShader = nullptr;
    DestroyTarget(m_pQuarterA);
    DestroyTarget(m_pQuarterB);
    DestroyTarget(m_pEighthC);
    DestroyTarget(m_pEighthD);
}

// Does nothing on purpose of the interface: the glow is drawn through RenderGlow() and
// RenderFinal() instead.
void CTaFullScreenEffectGlow::Render(const CTaMatrix44&, const CTaMatrix44&, CTaSurface*) {}

// The texture holds a finished glow only after RenderGlow(); during it, the same texture serves as
// an intermediate.
ITaGpuTexture* CTaFullScreenEffectGlow::GetGlowTexture() const { return TextureOf(m_pEighthD); }

CTaSurface* CTaFullScreenEffectGlow::GetGlowSurface() const
{
    return m_pEighthD ? m_pEighthD->GetSurface(kColour) : nullptr;
}

void CTaFullScreenEffectGlow::GetSampleOffsets_Glow(unsigned size, float offsets[GLOW_TAP_COUNT],
                                                    CTaVector4 weights[GLOW_TAP_COUNT], float deviation,
                                                    float multiplier)
{
    const float texel = 1.0f / float(size);
    const float centre = GaussianDistribution(0.0f, 0.0f, deviation);
    offsets[0] = 0.0f;
    // The centre tap's fourth component is 1 rather than the Gaussian value, so the fourth
    // components follow a different sum from the other three.
    weights[0] = CTaVector4(centre, centre, centre, 1.0f);
    for (int i = 1; i < 8; ++i)
    {
        const float g = GaussianDistribution(float(i), 0.0f, deviation);
        offsets[i] = float(i) * texel;
        weights[i] = CTaVector4(g, g, g, g);
    }
    // Mirrors the positive side: entry 8 takes the weight of entry 1 and its offset negated, entry
    // 9 those of entry 2, and so on. The centre is not repeated.
    for (int i = 8; i < GLOW_TAP_COUNT; ++i)
    {
        weights[i] = weights[i - 7];
        offsets[i] = -offsets[i - 7];
    }
    // The sum is taken over x alone, so after scaling the x, y and z weights each add up to the
    // multiplier. The w weights are scaled by the same factor, not to the same sum.
    float total = 0.0f;
    for (int i = 0; i < GLOW_TAP_COUNT; ++i)
        total += weights[i].x;
    const float f = multiplier / total;
    for (int i = 0; i < GLOW_TAP_COUNT; ++i)
        weights[i] = CTaVector4(weights[i].x * f, weights[i].y * f, weights[i].z * f, weights[i].w * f);
}

void CTaFullScreenEffectGlow::RenderGlow(float threshold, float multiplier)
{
    CTaRenderTexture* scene = GetSceneTexture();
    // Initialize() creates the four targets together and Release() drops them together, so testing
    // one stands for all.
    if (!m_pShader || !scene || !m_pQuarterA)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    // Has to come before the first Begin(), which redirects drawing away from the surface being
    // copied.
    driver->StretchCurrentSurfaceToTexture(TextureOf(scene));
    for (int stage = 0; stage < 4; ++stage)
    {
        driver->SetTexturePointSampling(stage, true);
        driver->SetTextureAddressClamp2(stage);
    }
    // The passes replace what their targets hold, so blending left on by earlier drawing must not
    // mix into them.
    driver->SetBlendNone();

    {
        CNamedEvent event("Downscale4x4");
        m_pQuarterA->Begin();
        driver->ClearColor();
        m_pShader->SetTechnique(m_hDownScale4x4);
        CTaVector4 offsets[SAMPLE_COUNT];
        // Offsets are in texels of the full-size scene, so the 16 samples of a 4 × 4 block are
        // spread around each quarter-size pixel.
        GetSampleOffsets_DownScale4x4(scene->GetWidth(kColour),
                                      scene->GetHeight(kColour), offsets);
        m_pShader->SetVectorArray(m_hSamplingOffsets, offsets, SAMPLE_COUNT);
        m_pShader->SetTextureRef(m_hTexPoint0Map, TextureOf(scene));
        DrawFullScreenQuad(m_pShader);
        m_pQuarterA->End();
    }
    {
        CNamedEvent event("ApplyBrightPassFiltering");
        ApplyBrightPassFiltering(threshold);
    }
    {
        CNamedEvent event("ApplyGaussianBlur");
        ApplyGaussianBlur(multiplier);
    }
    {
        CNamedEvent event("Downscale2x2");
        Downscale2x2(m_pEighthC, m_pQuarterA);
    }
    GenerateGlowTexture();
}

void CTaFullScreenEffectGlow::ApplyBrightPassFiltering(float threshold)
{
    // Writes to B because A, the shrunken scene, is the input.
    m_pQuarterB->Begin();
    CTaDisplayDriver::GetInstance()->ClearColor();
    m_pShader->SetTechnique(m_hBrightPassFilter);
    m_pShader->SetFloat(m_hGlowThreshold, threshold);
    m_pShader->SetTextureRef(m_hTexPoint0Map, TextureOf(m_pQuarterA));
    DrawFullScreenQuad(m_pShader);
    m_pQuarterB->End();
}

void CTaFullScreenEffectGlow::ApplyGaussianBlur(float multiplier)
{
    // A can be written again, since the bright pass has already read it. The weights are
    // normalised, so they add up to the multiplier.
    GaussBlur5x5(m_pQuarterA, m_pQuarterB, multiplier, true, false);
}

void CTaFullScreenEffectGlow::GaussBlur5x5(CTaRenderTexture* target, CTaRenderTexture* source, float multiplier,
                                           bool normalise, bool clear)
{
    target->Begin();
    if (clear)
        CTaDisplayDriver::GetInstance()->ClearColor();
    m_pShader->SetTechnique(m_hGaussBlur5x5);
    CTaVector4 offsets[SAMPLE_COUNT];
    CTaVector4 weights[SAMPLE_COUNT];
    // The step is a texel of the target. Both callers pass a source created at the same size, so
    // it is a texel of the source too.
    GetSampleOffsets_GaussBlur5x5(target->GetWidth(kColour), target->GetHeight(kColour), offsets, weights, multiplier,
                                  normalise);
    m_pShader->SetVectorArray(m_hSamplingOffsets, offsets, SAMPLE_COUNT);
    m_pShader->SetVectorArray(m_hSamplingWeights, weights, SAMPLE_COUNT);
    m_pShader->SetTextureRef(m_hTexPoint0Map, TextureOf(source));
    DrawFullScreenQuad(m_pShader);
    target->End();
}

void CTaFullScreenEffectGlow::Downscale2x2(CTaRenderTexture* target, CTaRenderTexture* source)
{
    target->Begin();
    m_pShader->SetTechnique(m_hDownScale2x2);
    CTaVector4 offsets[SAMPLE_COUNT];
    // Measured in texels of the target: at a width of 160 the offsets are ±0.5 / 160 = ±1 / 320,
    // one texel of the 320-wide source.
    GetSampleOffsets_DownScale2x2(target->GetWidth(kColour),
                                  target->GetHeight(kColour), offsets);
    m_pShader->SetVectorArray(m_hSamplingOffsets, offsets, SAMPLE_COUNT);
    m_pShader->SetTextureRef(m_hTexPoint0Map, TextureOf(source));
    DrawFullScreenQuad(m_pShader);
    target->End();
}

void CTaFullScreenEffectGlow::GenerateGlowTexture()
{
    {
        CNamedEvent event("GaussBlur");
        // Not normalised, so the 1.0 multiplier is not applied and the weights add up to about
        // 2.17, which brightens as well as blurs if the program sums the weighted samples.
        GaussBlur5x5(m_pEighthD, m_pEighthC, 1.0f, false, true);
    }
    {
        CNamedEvent event("HBlur");
        GlowBlur(m_pEighthC, m_pEighthD, true);
    }
    {
        CNamedEvent event("VBlur");
        // Must come last: it reads the horizontal result from C and leaves the finished glow in D,
        // where GetGlowTexture() and RenderFinal() look for it.
        GlowBlur(m_pEighthD, m_pEighthC, false);
    }
}

void CTaFullScreenEffectGlow::GlowBlur(CTaRenderTexture* target, CTaRenderTexture* source, bool horizontal)
{
    float taps[GLOW_TAP_COUNT];
    // Zeroed because the whole array is uploaded, while only GLOW_TAP_COUNT entries are filled;
    // that count must not exceed SAMPLE_COUNT.
    CTaVector4 weights[SAMPLE_COUNT] = {};
    // Texel steps of the texture read: its width across, its height down.
    GetSampleOffsets_Glow(unsigned(horizontal ? source->GetWidth(kColour) : source->GetHeight(kColour)), taps, weights,
                          3.0f, 2.0f);
    CTaVector4 offsets[SAMPLE_COUNT] = {};
    // The taps are one-dimensional, so the direction is chosen by which component receives them.
    for (int i = 0; i < GLOW_TAP_COUNT; ++i)
        offsets[i] = horizontal ? CTaVector4(taps[i], 0.0f, 0.0f, 0.0f) : CTaVector4(0.0f, taps[i], 0.0f, 0.0f);
    target->Begin();
    CTaDisplayDriver::GetInstance()->ClearColor();
    m_pShader->SetTechnique(m_hGlow);
    m_pShader->SetVectorArray(m_hSamplingOffsets, offsets, SAMPLE_COUNT);
    m_pShader->SetVectorArray(m_hSamplingWeights, weights, SAMPLE_COUNT);
    m_pShader->SetTextureRef(m_hTexPoint0Map, TextureOf(source));
    DrawFullScreenQuad(m_pShader);
    target->End();
}

void CTaFullScreenEffectGlow::RenderFinal()
{
    if (!m_pShader)
        return;
    // The glow is combined inside the program from the two textures, so the quad replaces the
    // target's contents instead of blending with them.
    CTaDisplayDriver::GetInstance()->SetBlendNone();
    m_pShader->SetTechnique(m_pShader->GetTechniqueHandle("FinalScenePass"));
    // This is the copy RenderGlow() made of the frame, provided the shared scene texture has not
    // been changed since.
    m_pShader->SetTextureRef(m_hTexPoint0Map, TextureOf(GetSceneTexture()));
    m_pShader->SetTextureRef(m_hTexLin1Map, TextureOf(m_pEighthD));
    DrawFullScreenQuad(m_pShader);
}
