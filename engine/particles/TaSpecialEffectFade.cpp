/*
 * Blends one colour over the screen with an opacity worked out from elapsed time. Both start
 * methods go through Begin, which resets the clock and sets the first opacity; Update recomputes
 * it and Render draws with it. Initialize must have found the shader, or Render draws nothing.
 */
#include "particles/TaSpecialEffectFade.h"

#include <algorithm>

#include "math/TaMatrix44.h"
#include "render/TaDisplayDriver.h"
#include "render/TaFullScreenEffect.h"
#include "render/TaShader.h"
#include "render/TaTexture.h"

void CTaSpecialEffectFade::Initialize()
{
    m_pShader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("singletexture.fx"));
}

void CTaSpecialEffectFade::Begin(const CTaRGB<float>& colour, float duration, EMode mode)
{
    m_bStarted = true;
    m_Color = CTaRGBA<float>(colour.r, colour.g, colour.b, mode == e_mode_in ? 0.0f : 1.0f);
    m_fDuration = duration;
    m_fElapsed = 0.0f;
    m_eMode = mode;
    // A fade without time is at its end at once.
    if (duration <= 0.0f)
        m_Color.a = mode == e_mode_in ? 1.0f : 0.0f;
}

void CTaSpecialEffectFade::StartFadeIn(const CTaRGB<float>& colour, float duration)
{
    Begin(colour, duration, e_mode_in);
}

void CTaSpecialEffectFade::StartFadeOut(const CTaRGB<float>& colour, float duration)
{
    Begin(colour, duration, e_mode_out);
}

void CTaSpecialEffectFade::Stop()
{
    m_bStarted = false;
    m_eMode = e_mode_none;
}

void CTaSpecialEffectFade::Update(float dt)
{
    if (!m_bStarted)
        return;
    // Counted before the duration test, so that a fade of no length also gets past its duration
    // and IsFinished turns true.
    m_fElapsed += dt;
    // A duration of 0 or less keeps the end value Begin set (no 0 / 0).
    if (m_fDuration <= 0.0f)
        return;
    // At 0.5 s of 2 s the share is 0.25: opacity 0.25 fading in, 0.75 fading out. At 3 s the share
    // of 1.5 is clamped to 1 and 0.
    const float share = m_fElapsed / m_fDuration;
    if (m_eMode == e_mode_in)
        m_Color.a = std::min(share, 1.0f);
    else if (m_eMode == e_mode_out)
        m_Color.a = std::max(1.0f - share, 0.0f);
}

void CTaSpecialEffectFade::Render()
{
    // Written as a negated test so that a NaN opacity is refused as well.
    if (!m_bStarted || !(m_Color.a > 0.0f) || !m_pShader)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    // These states are not put back here, so later drawing must set its own.
    driver->SetCullModeNone();
    driver->DisableZRead();
    driver->SetBlendAlpha();
    const CTaMatrix44 identity = CTaMatrix44::makeIdentity();
    m_pShader->SetMatrix(m_pShader->GetParameterHandle("WorldViewProjection"), &identity);
    m_pShader->SetVector(m_pShader->GetParameterHandle("DiffuseColor"), m_Color);
    CTaTexture* white = CTaTextureManager::GetInstance()->GetWhiteTexture();
    m_pShader->SetTextureRef(m_pShader->GetParameterHandle("TextureMap"), white ? white->GetBaseTexture() : nullptr);
    m_pShader->SetTechnique(m_pShader->GetTechniqueHandle("DefaultTechnique"));
    m_pShader->SetDefaultVariables();
    m_pShader->CommitChanges();
    driver->DrawScreenQuad(&CTaFullScreenEffect::GetStandardScreenQuad(), 1, m_pShader);
}
