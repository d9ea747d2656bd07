/*
 * Blurs the current render target in two one-dimensional passes, which takes 9 + 9 samples per
 * pixel instead of 81. Render() copies the target into the shared scene texture, reads that copy
 * while writing the blur texture, then reads the blur texture while writing the original target.
 * Both passes share one set of weights and differ in technique, source and the size that sets the
 * texel step.
 */
#include "render/TaFullScreenEffectBlur.h"

#include "render/TaRenderTexture.h"
#include "render/TaShader.h"

void CTaFullScreenEffectBlur::Initialize(int width, int height)
{
    // Overwrites the pointer, so call Release() before initialising a second time.
    m_pBlurTexture = CreateTarget(width, height, e_surface_pixel_format_argb8);
    m_iWidth = width;
    m_iHeight = height;
    m_pShader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("blur.fx"));
    if (!m_pShader)
        return;
    m_hSamplingOffsets = m_pShader->GetParameterHandle("aSamplingOffsets", CTaShader::e_shader_stage_pixel);
    m_hSamplingWeights = m_pShader->GetParameterHandle("aSamplingWeights", CTaShader::e_shader_stage_pixel);
    m_hScreenOffset = m_pShader->GetParameterHandle("fScreenOffset", CTaShader::e_shader_stage_pixel);
    m_hTotalWeights = m_pShader->GetParameterHandle("fTotalWeights", CTaShader::e_shader_stage_pixel);
    m_hTexMap1 = m_pShader->GetParameterHandle("TexMap1", CTaShader::e_shader_stage_pixel);
    m_hBlurHorizontal = m_pShader->GetTechniqueHandle("BlurHorizontal");
    m_hBlurVertical = m_pShader->GetTechniqueHandle("BlurVertical");
}

void CTaFullScreenEffectBlur::Release()
{
    m_pShader = nullptr;
    DestroyTarget(m_pBlurTexture);
}

void CTaFullScreenEffectBlur::GetSampleWeights(float sigma, float weights[TAP_COUNT], float& total)
{
    total = 0.0f;
    for (int k = 0; k < TAP_COUNT; ++k)
    {
        // The steps are half units: with sigma = 1 the weights run 0.054, 0.130, 0.242, 0.352,
        // 0.399 and back down, for a total of about 1.954. Sigma must not be 0.
        weights[k] = GaussianDistribution(float(k - 4) * 0.5f, 0.0f, sigma);
        total += weights[k];
    }
}

void CTaFullScreenEffectBlur::GetSampleOffsets(int size, float offsets[TAP_COUNT])
{
    for (int k = 0; k < TAP_COUNT; ++k)
        offsets[k] = (float(k) - 3.5f) / float(size);
}

void CTaFullScreenEffectBlur::Render(const CTaMatrix44&, const CTaMatrix44&, CTaSurface*)
{
    CTaRenderTexture* scene = GetSceneTexture();
    if (!m_pShader || !m_pBlurTexture || !scene)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    // This replaces the shared scene texture's contents; the copy is needed because the target is
    // about to be overwritten.
    driver->StretchCurrentSurfaceToTexture(TextureOf(scene));
    float weights[TAP_COUNT];
    float total = 0.0f;
    GetSampleWeights(m_fPower, weights, total);

    // Remembered before Begin() redirects drawing, so that the vertical pass can be pointed back
    // at it.
    CTaSurface* target = driver->GetRenderTarget(0);
    m_pBlurTexture->Begin();
    Pass(m_hBlurHorizontal, TextureOf(scene), m_iWidth, weights, total);
    m_pBlurTexture->End();
    driver->SetRenderTarget(0, target);
    Pass(m_hBlurVertical, TextureOf(m_pBlurTexture), m_iHeight, weights, total);
}

void CTaFullScreenEffectBlur::Pass(const char* technique, ITaGpuTexture* source, int size,
                                   const float weights[TAP_COUNT], float total)
{
    float offsets[TAP_COUNT];
    GetSampleOffsets(size, offsets);
    m_pShader->SetTechnique(technique);
    m_pShader->Begin();
    m_pShader->BeginPass(0);
    m_pShader->SetTextureRef(m_hTexMap1, source);
    m_pShader->SetFloatArray(m_hSamplingWeights, weights, TAP_COUNT);
    // The reciprocal is sent, about 0.512 for sigma = 1, so the program can normalise by
    // multiplying.
    m_pShader->SetFloat(m_hTotalWeights, 1.0f / total);
    m_pShader->SetFloatArray(m_hSamplingOffsets, offsets, TAP_COUNT);
    m_pShader->SetFloat(m_hScreenOffset, 0.5f / float(size));
    m_pShader->SetDefaultVariables();
    m_pShader->CommitChanges();
    CTaDisplayDriver::GetInstance()->DrawScreenQuad(&GetStandardScreenQuad(), 1, nullptr);
    m_pShader->EndPass();
    m_pShader->End();
}
