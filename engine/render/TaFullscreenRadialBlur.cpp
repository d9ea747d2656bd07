/*
 * Blurs the current render target by copying it into the shared scene texture and drawing that
 * back with one of two techniques. Start records the type, duration, peak strength and start time;
 * Render works out the strength from the elapsed time and calls Stop itself once the duration is
 * over. Centre and radius reach the shader in their setters, not in Render, which relies on the
 * shader still holding them.
 */
#include "render/TaFullscreenRadialBlur.h"

#include <cmath>

#include "core/TaTimer.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"

void CTaFullscreenRadialBlur::Initialize(int, int)
{
    m_pShader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("radialblur.fx"));
    if (!m_pShader)
        return;
    const CTaShader::EShaderStage pixel = CTaShader::e_shader_stage_pixel;
    m_hColorMap = m_pShader->GetParameterHandle("ColorMap", pixel);
    m_hClipSpaceCenter = m_pShader->GetParameterHandle("vClipSpaceCenter", pixel);
    m_hStrength = m_pShader->GetParameterHandle("fStrength", pixel);
    m_hRadius = m_pShader->GetParameterHandle("fRadius", pixel);
    m_hRadial = m_pShader->GetTechniqueHandle("Radial");
    m_hGaussian = m_pShader->GetTechniqueHandle("Gaussian");
    // Going through the setters also resets the kept values, so a centre or radius set before
    // Initialize is lost once the shader is found.
    SetCenter(CTaVector2(0.5f, 0.5f));
    m_pShader->SetFloat(m_hStrength, 1.0f);
    SetRadius(0.0f);
}

void CTaFullscreenRadialBlur::SetCenter(const CTaVector2& centre)
{
    m_Center = centre;
    if (m_pShader)
        m_pShader->SetVector(m_hClipSpaceCenter, CTaVector4(centre.x, centre.y, 0.0f, 0.0f));
}

void CTaFullscreenRadialBlur::SetRadius(float radius)
{
    m_fRadius = radius;
    if (m_pShader)
        m_pShader->SetFloat(m_hRadius, radius);
}

void CTaFullscreenRadialBlur::Start(EType type, float duration, float strength)
{
    m_eType = type;
    m_fDuration = duration;
    m_fStrength = strength;
    m_bActive = true;
    m_fStart = CTaTimer::GetInstance()->GetAbsolute();
}

void CTaFullscreenRadialBlur::Stop()
{
    if (m_pShader)
        m_pShader->SetFloat(m_hStrength, 0.0f);
    m_fDuration = 0.0f;
    m_bActive = false;
}

float CTaFullscreenRadialBlur::ComputeStrength(float t, float strength)
{
    // Half a sine period: with strength 2, t = 0.25 gives about 1.41, t = 0.5 the peak of 2 and t
    // = 1 about 0.
    return std::sin(3.14159265f * t) * strength;
}

void CTaFullscreenRadialBlur::Render()
{
    if (!m_bActive || !m_pShader)
        return;
    float t = 0.0f;
    if (m_fDuration > 0.0f)
    {
        t = (CTaTimer::GetInstance()->GetAbsolute() - m_fStart) / m_fDuration;
        // Past 1 the sine would turn negative. With a duration of 500, 250 elapsed gives t = 0.5,
        // and 500 ends the blur without a draw.
        if (t >= 1.0f)
        {
            Stop();
            return;
        }
    }
    m_pShader->SetFloat(m_hStrength, ComputeStrength(t, m_fStrength));
    CTaRenderTexture* scene = GetSceneTexture();
    if (!scene)
        return;
    CNamedEvent event("Radial Blur");
    CTaDisplayDriver::GetInstance()->StretchCurrentSurfaceToTexture(TextureOf(scene));
    m_pShader->SetTechnique(m_eType == e_type_gaussian ? m_hGaussian : m_hRadial);
    m_pShader->SetTextureRef(m_hColorMap, TextureOf(scene));
    DrawScreenQuadPass0(*m_pShader, GetStandardScreenQuad());
}
