/*
 * Computes ambient occlusion in four full-screen passes: depth is reduced to half size, occlusion
 * is worked out from it, and the result is blurred across and then down. Each pass samples what
 * the one before it wrote, so their order is fixed. RenderSSAO sets the inputs and leaves each
 * draw to Pass, and the outcome ends in m_pSSAOTexture. ClearSSAO fills that same texture with a
 * plain value instead, so its readers need not know which of the two ran.
 */
#include "render/TaFullScreenEffectSSAO.h"

#include "objects/TaCamera.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaTexture.h"

// One quad serves all instances, and the flag below records that it has been filled.
SScreenQuad CTaFullScreenEffectSSAO::s_ScreenQuad = {};
bool CTaFullScreenEffectSSAO::s_bScreenQuadBuilt = false;

void CTaFullScreenEffectSSAO::Initialize(int width, int height)
{
    // Odd sizes round down: a width of 1281 gives 640.
    m_pDownscaledDepth = CreateTarget(width / 2, height / 2, e_surface_pixel_format_r32f);
    m_pSSAOTexture = CreateTarget(width / 2, height / 2, e_surface_pixel_format_argb8);
    m_pBlurTexture = CreateTarget(width / 2, height / 2, e_surface_pixel_format_argb8);
    m_pShader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("ambientocclusion.fx"));
    if (m_pShader)
    {
        m_hDownscaleDepth = m_pShader->GetTechniqueHandle("DownscaleDepth");
        m_hScreenSpaceAmbientOcclusion = m_pShader->GetTechniqueHandle("ScreenSpaceAmbientOcclusion");
        m_hBlurH = m_pShader->GetTechniqueHandle("BlurH");
        m_hBlurV = m_pShader->GetTechniqueHandle("BlurV");
        const CTaShader::EShaderStage pixel = CTaShader::e_shader_stage_pixel;
        m_hDepthMap = m_pShader->GetParameterHandle("DepthMap", pixel);
        m_hDownscaledDepthMap = m_pShader->GetParameterHandle("DownscaledDepthMap", pixel);
        m_hRandomNormalMap = m_pShader->GetParameterHandle("RandomNormalMap", pixel);
        m_hSSAOMap = m_pShader->GetParameterHandle("SSAOMap", pixel);
        m_hBlurHMap = m_pShader->GetParameterHandle("BlurHMap", pixel);
        m_hRadius = m_pShader->GetParameterHandle("fRadius", pixel);
        m_hFalloff = m_pShader->GetParameterHandle("fFalloff", pixel);
        m_hZNearFarAB = m_pShader->GetParameterHandle("vZNearFarAB", pixel);
    }
    m_pKernelTexture = FindTexture("_ssao_kernel.tga");
}

// The handles and the kernel texture stay as well as the shader; RenderSSAO returns early while
// the render textures are null.
void CTaFullScreenEffectSSAO::Release()
{
    DestroyTarget(m_pDownscaledDepth);
    DestroyTarget(m_pSSAOTexture);
    DestroyTarget(m_pBlurTexture);
}

CTaVector4 CTaFullScreenEffectSSAO::ComputeZNearFarAB(float zNear, float zFar)
{
    // The planes must differ, or both quotients divide by zero. For n = 1 and f = 5 this gives a =
    // 1.25 and b = −1.25: depth 0 becomes −1.25 / −1.25 = 1, the near plane, and depth 1 becomes
    // −1.25 / −0.25 = 5, the far plane.
    return CTaVector4(zNear, zFar, zFar / (zFar - zNear), zFar * zNear / (zNear - zFar));
}

void CTaFullScreenEffectSSAO::ClearSSAO()
{
    if (!m_pSSAOTexture)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    m_pSSAOTexture->Begin();
    // The driver takes channels of 0 to 1 and clamps: 128 is full white.
    driver->SetClearColor(128.0f, 128.0f, 128.0f, 0.0f);
    driver->ClearColor();
    m_pSSAOTexture->End();
}

void CTaFullScreenEffectSSAO::RenderSSAO(const CTaCamera* camera)
{
    if (!camera || !m_pShader || !m_pDownscaledDepth || !m_pSSAOTexture || !m_pBlurTexture)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->SetCullModeNone();
    // The targets are not cleared before drawing, so each quad has to replace the old pixels
    // outright; blending would mix in the last frame. These states are not restored at the end.
    driver->SetBlendNone();
    driver->DisableZ();

    const CTaVector4 zNearFarAB = ComputeZNearFarAB(camera->GetZNear(), camera->GetZFar());
    // This has to come before the first Pass, which draws the quad. The corners are in clip space
    // and cover the whole target, whatever its size.
    if (!s_bScreenQuadBuilt)
    {
        const float corners[4][2] = {{-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}};
        for (int i = 0; i < 4; ++i)
        {
            SScreenQuad::SVertex& v = s_ScreenQuad.Vertices[i];
            v.Position[0] = corners[i][0];
            v.Position[1] = corners[i][1];
            v.Position[2] = 0.0f;
            v.Position[3] = 1.0f;
            v.TexCoord[0] = zNearFarAB.x;
            v.TexCoord[1] = zNearFarAB.y;
            v.TexCoord[2] = zNearFarAB.z;
            v.TexCoord[3] = zNearFarAB.w;
        }
        s_bScreenQuadBuilt = true;
    }

    m_pShader->SetTextureRef(m_hDepthMap, m_pDepthTexture);
    m_pShader->SetVector(m_hZNearFarAB, zNearFarAB);
    Pass("Downscale Depth", m_pDownscaledDepth, m_hDownscaleDepth);

    m_pShader->SetTextureRef(m_hDownscaledDepthMap, TextureOf(m_pDownscaledDepth));
    m_pShader->SetTextureRef(m_hRandomNormalMap, TextureOf(m_pKernelTexture));
    m_pShader->SetFloat(m_hRadius, m_fRadius);
    m_pShader->SetFloat(m_hFalloff, m_fFalloff);
    m_pShader->SetVector(m_hZNearFarAB, zNearFarAB);
    Pass("SSAO", m_pSSAOTexture, m_hScreenSpaceAmbientOcclusion);

    // The blur goes out to m_pBlurTexture and back, so that neither pass samples the texture it is
    // writing. The second pass overwrites the unblurred occlusion, which is no longer needed.
    m_pShader->SetTextureRef(m_hSSAOMap, TextureOf(m_pSSAOTexture));
    Pass("Horizontal Blur", m_pBlurTexture, m_hBlurH);

    m_pShader->SetTextureRef(m_hBlurHMap, TextureOf(m_pBlurTexture));
    Pass("Vertical Blur", m_pSSAOTexture, m_hBlurV);
}

// The caller must set the textures and values the technique reads beforehand, since the draw
// happens in here. The target must not be one of those textures.
void CTaFullScreenEffectSSAO::Pass(const char* event, CTaRenderTexture* target, const char* technique)
{
    CNamedEvent named(event);
    target->Begin();
    m_pShader->SetTechnique(technique);
    DrawScreenQuadPass0(*m_pShader, s_ScreenQuad);
    target->End();
}
