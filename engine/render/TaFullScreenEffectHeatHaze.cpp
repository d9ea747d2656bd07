/*
 * Keeps one shader pass open while other code draws the haze quads. Initialize finds the resources
 * and sets the distortion map once; BeginRender refreshes the scene copy and the time, and
 * EndRender closes the pass. An open flag pairs the two calls.
 */
#include "render/TaFullScreenEffectHeatHaze.h"

#include <cmath>

#include "core/TaTimer.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaTexture.h"

void CTaFullScreenEffectHeatHaze::Initialize(int, int)
{
    m_pDistortionTexture = FindTexture("_heathaze_distortion.tga");
    m_pShader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("HeatHaze.fx"));
    if (!m_pShader)
        return;
    const CTaShader::EShaderStage pixel = CTaShader::e_shader_stage_pixel;
    m_hDiffuseMap = m_pShader->GetParameterHandle("DiffuseMap", pixel);
    m_hDistortMap = m_pShader->GetParameterHandle("DistortMap", pixel);
    m_hTime = m_pShader->GetParameterHandle("fTime", pixel);
    m_pShader->SetTextureRef(m_hDistortMap, TextureOf(m_pDistortionTexture));
}

void CTaFullScreenEffectHeatHaze::Release()
{
    m_pShader = nullptr;
    m_pDistortionTexture = nullptr;
}

float CTaFullScreenEffectHeatHaze::ComputeTime(float milliseconds)
{
    // A timer value of 130000 ms is 130 s and wraps to 2, which keeps the number small enough for
    // fine steps in a float.
    return std::fmod(milliseconds * 0.001f, TIME_PERIOD);
}

void CTaFullScreenEffectHeatHaze::BeginRender()
{
    CTaRenderTexture* scene = GetSceneTexture();
    if (!m_pShader || !scene || m_bOpen)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    // Copied before the pass opens, so the quads sample the scene without haze and not the target
    // they draw into.
    driver->StretchCurrentSurfaceToTexture(TextureOf(scene));
    m_fTime = ComputeTime(CTaTimer::GetInstance()->GetAbsolute());
    driver->SetBlendAlpha();
    m_pShader->SetTextureRef(m_hDiffuseMap, TextureOf(scene));
    m_pShader->SetFloat(m_hTime, m_fTime);
    m_pShader->SetDefaultVariables();
    m_pShader->CommitChanges();
    m_pShader->Begin();
    m_pShader->BeginPass(0);
    m_bOpen = true;
}

void CTaFullScreenEffectHeatHaze::EndRender()
{
    // Makes the call harmless when BeginRender returned early and opened nothing.
    if (!m_bOpen)
        return;
    m_pShader->EndPass();
    m_pShader->End();
    m_bOpen = false;
}
