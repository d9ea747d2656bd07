/*
 * Draws the shared scene texture into the current render target, either through the anti-aliasing
 * technique or through the plain one. Render() and Clear() each choose a technique and then hand
 * over to Draw(), which commits the parameters, binds the texture and draws the quad. Both return
 * without drawing when the effect file was not found or no scene texture is set. Nothing here
 * copies the target into the scene texture, so it must be filled beforehand.
 */
#include "render/TaFullScreenEffectFXAA.h"

#include "render/TaDisplayWindow.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"

void CTaFullScreenEffectFXAA::Initialize(int, int)
{
    // Without the effect file the handles are not looked up; the null shader then stops Render()
    // and Clear() before they use one.
    m_pShader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("fxaa.fx"));
    if (!m_pShader)
        return;
    m_hEnableFXAA = m_pShader->GetTechniqueHandle("EnableFXAA");
    m_hDisableFXAA = m_pShader->GetTechniqueHandle("DisableFXAA");
    const CTaShader::EShaderStage pixel = CTaShader::e_shader_stage_pixel;
    m_hQualityRcpFrame = m_pShader->GetParameterHandle("fxaaQualityRcpFrame", pixel);
    m_hConsoleRcpFrameOpt = m_pShader->GetParameterHandle("fxaaConsoleRcpFrameOpt", pixel);
    m_hConsoleRcpFrameOpt2 = m_pShader->GetParameterHandle("fxaaConsoleRcpFrameOpt2", pixel);
    m_hConsole360RcpFrameOpt2 = m_pShader->GetParameterHandle("fxaaConsole360RcpFrameOpt2", pixel);
    m_hQualitySubpix = m_pShader->GetParameterHandle("fxaaQualitySubpix", pixel);
    m_hQualityEdgeThreshold = m_pShader->GetParameterHandle("fxaaQualityEdgeThreshold", pixel);
    m_hQualityEdgeThresholdMin = m_pShader->GetParameterHandle("fxaaQualityEdgeThresholdMin", pixel);
    m_hConsoleEdgeSharpness = m_pShader->GetParameterHandle("fxaaConsoleEdgeSharpness", pixel);
    m_hConsoleEdgeThreshold = m_pShader->GetParameterHandle("fxaaConsoleEdgeThreshold", pixel);
    m_hConsoleEdgeThresholdMin = m_pShader->GetParameterHandle("fxaaConsoleEdgeThresholdMin", pixel);
    m_hConsole360ConstDir = m_pShader->GetParameterHandle("fxaaConsole360ConstDir", pixel);
}

void CTaFullScreenEffectFXAA::Render(const CTaMatrix44&, const CTaMatrix44&, CTaSurface*)
{
    if (!m_pShader || !GetSceneTexture())
        return;
    const CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    // Converted to float so that the divisions below give fractions of the frame. For a 1280 × 720
    // window, 1 / w is 0.00078125 and 1 / h about 0.00139.
    const float w = float(window->GetWidth());
    const float h = float(window->GetHeight());
    m_pShader->SetTechnique(m_hEnableFXAA);
    m_pShader->SetVector(m_hQualityRcpFrame, CTaVector4(1.0f / w, 1.0f / h, 0.0f, 0.0f));
    // The vectors below hold the same reciprocals scaled to offsets in pixels, a negative and a
    // positive corner each: 2 / 1280 = 0.0015625 is two pixels across.
    m_pShader->SetVector(m_hConsoleRcpFrameOpt, CTaVector4(-0.33f / w, -0.33f / h, 0.33f / w, 0.33f / h));
    m_pShader->SetVector(m_hConsoleRcpFrameOpt2, CTaVector4(-2.0f / w, -2.0f / h, 2.0f / w, 2.0f / h));
    m_pShader->SetVector(m_hConsole360RcpFrameOpt2, CTaVector4(8.0f / w, 8.0f / h, -4.0f / w, -4.0f / h));
    m_pShader->SetFloat(m_hQualitySubpix, 0.5f);
    m_pShader->SetFloat(m_hQualityEdgeThreshold, 0.125f);
    m_pShader->SetFloat(m_hQualityEdgeThresholdMin, 0.0625f);
    m_pShader->SetFloat(m_hConsoleEdgeSharpness, 8.0f);
    m_pShader->SetFloat(m_hConsoleEdgeThreshold, 0.125f);
    m_pShader->SetFloat(m_hConsoleEdgeThresholdMin, 0.05f);
    m_pShader->SetVector(m_hConsole360ConstDir, CTaVector4(1.0f, -1.0f, 0.25f, -0.25f));
    Draw(true);
}

// The overload called here ignores its arguments, so these values have no effect on the picture.
void CTaFullScreenEffectFXAA::Render() { Render(CTaMatrix44(1), CTaMatrix44(1), nullptr); }

void CTaFullScreenEffectFXAA::Clear()
{
    if (!m_pShader || !GetSceneTexture())
        return;
    // None of the frame or threshold parameters are set for this technique; Draw() adds the screen
    // variables and the texture.
    m_pShader->SetTechnique(m_hDisableFXAA);
    Draw(false);
}

void CTaFullScreenEffectFXAA::Draw(bool mipFilter)
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    m_pShader->SetDefaultVariables();
    m_pShader->CommitChanges();
    m_pShader->Begin();
    m_pShader->BeginPass(0);
    // Stage 0 is set up directly on the driver, after BeginPass() and just before the quad, so
    // these calls have the last word on the sampler and texture for the draw.
    driver->SetTextureLinearSampling(0, mipFilter);
    driver->SetTextureAddressClamp2(0);
    driver->SetTexture(0, TextureOf(GetSceneTexture()));
    DrawFullScreenQuad();
    m_pShader->EndPass();
    m_pShader->End();
}
