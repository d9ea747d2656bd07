/*
 * Draws a ripple by copying the target's picture into the shared scene texture and drawing it back
 * through a distortion shader. StartEffect arms the wave and Render spends one frame of it per
 * call, so its length is counted in calls, not in time. The target is looked up anew in each
 * Render, and drawing also needs the shader that Initialize finds.
 */
#include "render/TaFullScreenEffectShockWave.h"

#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaTexture.h"

// Indexed by the frame number before Render raises it: the first frame uses 7.036, the twentieth
// 0.07. A list shorter than FRAME_COUNT would still compile, with the missing entries set to 0.
const float CTaFullScreenEffectShockWave::s_aZoom[FRAME_COUNT] = {
    7.036f, 4.076f, 3.154f, 2.59f,  2.183f, 1.867f, 1.609f, 1.392f, 1.206f, 1.043f,
    0.9f,   0.771f, 0.655f, 0.55f,  0.454f, 0.365f, 0.283f, 0.207f, 0.136f, 0.07f};

void CTaFullScreenEffectShockWave::Initialize(int, int)
{
    m_pShader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("distort.fx"));
    if (m_pShader)
    {
        const CTaShader::EShaderStage pixel = CTaShader::e_shader_stage_pixel;
        m_hWorldViewProjection = m_pShader->GetParameterHandle("mWorldViewProjection", CTaShader::e_shader_stage_vertex);
        m_hDiffuseMap = m_pShader->GetParameterHandle("DiffuseMap", pixel);
        m_hDistortMap = m_pShader->GetParameterHandle("DistortMap", pixel);
        m_hDistortFactor = m_pShader->GetParameterHandle("DistortFactor", pixel);
        m_hCenter = m_pShader->GetParameterHandle("Center", pixel);
        m_hDistortZoom = m_pShader->GetParameterHandle("DistortZoom", pixel);
        m_hDefaultTechnique = m_pShader->GetTechniqueHandle("DefaultTechnique");
    }
    m_pNormalTexture = FindTexture("_shockwave_nrm.tga");
}

void CTaFullScreenEffectShockWave::Release()
{
    // The active flag and the frame counter stay, so a running wave still counts to its end in
    // Render but draws nothing.
    m_pShader = nullptr;
    m_pNormalTexture = nullptr;
}

void CTaFullScreenEffectShockWave::StartEffect(CTaVector2 centre)
{
    m_aCentre[0] = centre.x;
    m_aCentre[1] = centre.y;
    m_bActive = true;
    m_iFrame = 0;
}

void CTaFullScreenEffectShockWave::Render(const CTaMatrix44&, const CTaMatrix44&, CTaSurface*)
{
    if (!m_bActive)
        return;
    // Taken before the increment: the call that finds 19 raises the counter to 20, ends the wave
    // and still draws with s_aZoom[19].
    const int frame = m_iFrame;
    // The wave runs its 20 frames whether or not it can draw them.
    if (++m_iFrame >= FRAME_COUNT)
        m_bActive = false;
    CTaRenderTexture* scene = GetSceneTexture();
    CTaSurface* target = m_pTarget ? m_pTarget->GetSurface(CTaRenderTexture::e_target_color0) : nullptr;
    if (!m_pShader || !scene || !target)
        return;

    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    // The copy must come before the clear, which wipes the target; from then on the picture exists
    // in the scene texture alone.
    driver->StretchSurfaceToTexture(target, TextureOf(scene));
    driver->SetRenderTarget(0, target);
    driver->ClearColor();

    const CTaMatrix44 identity(1);
    m_pShader->SetMatrix(m_hWorldViewProjection, &identity);
    m_pShader->SetTextureRef(m_hDiffuseMap, TextureOf(scene));
    m_pShader->SetTextureRef(m_hDistortMap, TextureOf(m_pNormalTexture));
    m_pShader->SetFloat(m_hDistortFactor, DISTORT_FACTOR);
    m_pShader->SetVector(m_hCenter, CTaVector4(m_aCentre[0], m_aCentre[1], 0.0f, 1.0f));
    m_pShader->SetFloat(m_hDistortZoom, s_aZoom[frame]);
    m_pShader->SetTechnique(m_hDefaultTechnique);
    m_pShader->SetDefaultVariables();
    m_pShader->CommitChanges();
    AllPasses(*m_pShader, [this] { DrawFullScreenQuad(); });
}
