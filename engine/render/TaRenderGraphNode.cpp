#include "render/TaRenderGraphNode.h"

#include "objects/TaBillboardManager.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "particles/TaParticleSystemInstanceManager.h"
#include "render/TaDisplayDriver.h"
#include "render/TaLightPrePassRenderer.h"
#include "render/TaMaterialLibrary.h"
#include "render/TaPostEffect.h"
#include "render/TaRenderTexture.h"
#include "render/TaRenderer.h"
#include "render/TaRenderer3D.h"
#include "render/TaShadowRenderer.h"
#include "render/primitives/TaPrimitiveManager.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"

namespace
{

// The side of the 3D node's square shadow map.
constexpr int kShadowMapSize = 2048;

// One step of a frame inside a named profiling event.
template <class TStep>
void NamedStep(const char* name, TStep step)
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->BeginNamedEvent(name, 0);
    step();
    driver->EndNamedEvent();
}

void BeginTexture(CTaRenderTexture* texture)
{
    if (texture)
        texture->Begin();
}

void EndTexture(CTaRenderTexture* texture)
{
    if (texture)
        texture->End();
}

}  // namespace

// --- the node base -------------------------------------------------------------

void CTaRenderGraphNode::AddEdge(CTaRenderGraphEdge* edge)
{
    if (!edge)
        return;
    if (edge->GetSourceNode() == this)
        m_aOutputs.Add(edge);
    else if (edge->GetDestinationNode() == this)
        m_aDependencies.Add(edge);
}

// --- renderer node ---------------------------------------------------------------

void CTaRenderGraphNodeRenderer::Initialize()
{
    if (m_pRenderer)
        m_pRenderer->Initialize(m_pRenderTexture);
}

void CTaRenderGraphNodeRenderer::Release()
{
    if (m_pRenderer)
        m_pRenderer->Release();
}

void CTaRenderGraphNodeRenderer::Render()
{
    if (m_pRenderer)
        m_pRenderer->Render();
}

void CTaRenderGraphNodeRenderer::Render(CTaRenderTexture*)
{
    BeginTexture(m_pRenderTexture);
    Render();
    EndTexture(m_pRenderTexture);
}

void CTaRenderGraphNodeRenderer::SetCamera(CTaCamera* camera)
{
    if (m_pRenderer)
        m_pRenderer->SetCamera(camera);
}

CTaCamera* CTaRenderGraphNodeRenderer::GetCamera() const
{
    return m_pRenderer ? m_pRenderer->GetCamera() : nullptr;
}

// --- 3D node ---------------------------------------------------------------------

CTaRenderGraphNode3D::~CTaRenderGraphNode3D()
{
    // The renderers belong to the node's owner and may go with it: the
    // material manager must not keep them past the node that registered them.
    if (CTaMaterialManager::IsInstanced())
    {
        CTaMaterialManager* materials = CTaMaterialManager::GetInstance();
        if (materials->GetShadowRenderer() == m_pShadowRenderer)
            materials->SetShadowRenderer(nullptr);
        if (materials->GetSceneRenderer() == m_pSceneRenderer)
            materials->SetSceneRenderer(static_cast<CTaLightPrePassRenderer*>(nullptr));
    }
    if (!m_pShadowCamera)
        return;
    if (m_pShadowRenderer->GetCamera() == m_pShadowCamera)
        m_pShadowRenderer->SetCamera(nullptr);
    delete m_pShadowCamera;
}

void CTaRenderGraphNode3D::Initialize()
{
    m_pShadowRenderer->Initialize(kShadowMapSize);
    // One shadow camera for the node's whole life: the layers keep the
    // pointer the application hands them, across every resize.
    if (!m_pShadowCamera)
    {
        m_pShadowCamera = new CTaCamera(CTaIdentifier("global"), CTaIdentifier("camera_shadow"), true);
        m_pShadowCamera->SetType(CTaCamera::EType(CTaCamera::EType::e_type_3d_ortho));
    }
    m_pShadowRenderer->SetCamera(m_pShadowCamera);
    CTaMaterialManager* materials = CTaMaterialManager::GetInstance();
    materials->SetShadowRenderer(m_pShadowRenderer);
    m_pSceneRenderer->Initialize(m_pRenderTexture);
    CTaFullScreenEffectSSAO& occlusion = m_pSceneRenderer->GetSSAOEffect();
    occlusion.SetRadius(1.0f / 30.0f);
    occlusion.SetFalloff(1.0f / 3.0f);
    m_pSceneRenderer->SetSSAOIntensity(CTaGlobalSettings::GetInstance()->GetSSAOIntensity());
    // The scene renderer is the light pre-pass one: the direct slot clears.
    materials->SetSceneRenderer(m_pSceneRenderer);
}

void CTaRenderGraphNode3D::Release()
{
    m_pShadowRenderer->Release();
    m_pSceneRenderer->Release();
}

void CTaRenderGraphNode3D::Render(CTaRenderTexture*)
{
    const CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    const bool shadows = settings->GetDisplayOptions().m_bShadows;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    CTaLayerManager* layers = CTaLayerManager::GetInstance();

    m_pSceneRenderer->SetCamera(m_pCamera);
    CTaCameraManager::GetInstance()->SetCurrentCamera(m_pCamera);
    m_pSceneRenderer->SetClearColor(settings->GetDisplayOptions().m_bScene3D
                                        ? settings->GetVerticalFogColor()
                                        : CTaRGBA<float>(0.0f, 0.0f, 0.0f, 1.0f));
    CTaMaterialManager* materials = CTaMaterialManager::GetInstance();
    materials->SetShadowRenderer(m_pShadowRenderer);
    materials->SetSceneRenderer(m_pSceneRenderer);

    NamedStep("R3D:Clear", [&] {
        if (shadows)
            m_pShadowRenderer->Clear();
        m_pSceneRenderer->Clear();
    });
    NamedStep("R3D:Setup", [&] {
        if (shadows)
            layers->RenderShadow3D(*m_pShadowRenderer);
        layers->RenderDefault3D(*m_pSceneRenderer);
    });
    NamedStep("R3D:Sort", [&] {
        if (shadows)
            m_pShadowRenderer->Sort();
        m_pSceneRenderer->Sort();
    });
    if (shadows)
        NamedStep("R3D:Shadow", [&] { m_pShadowRenderer->Render(); });
    NamedStep("R3D:Scene", [&] { m_pSceneRenderer->Render(); });
    driver->SetCullModeNone();
    NamedStep("R3D:Debug",
              [] { CTaPrimitiveManager::GetInstance()->Render(CTaPrimitiveManager::e_render_3d, nullptr); });

    BeginTexture(m_pRenderTexture);
    NamedStep("R3D:ParticleSystems", [&] { layers->RenderParticles3D(*m_pRenderer3D); });
    NamedStep("R3D:HeatHaze", [&] {
        CTaParticleSystemInstanceManager* particles = CTaParticleSystemInstanceManager::GetInstance();
        particles->BeginHeatHaze();
        layers->RenderHeatHaze3D(*m_pRenderer3D);
        particles->EndHeatHaze();
    });
    NamedStep("R3D:Billboards", [] { CTaBillboardManager::GetInstance()->Render(); });
    EndTexture(m_pRenderTexture);
}

// --- post-effect node ------------------------------------------------------------

void CTaRenderGraphNodePostEffect::Render(CTaRenderTexture* input)
{
    BeginTexture(m_pRenderTexture);
    if (m_pPostEffect)
        m_pPostEffect->Render(input);
    EndTexture(m_pRenderTexture);
}
