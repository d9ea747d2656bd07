#include "app/TaApplication.h"

#include "files/TaStringTableManager.h"
#include "objects/TaCameraManager.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaFullScreenEffect.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"

CTaApplication::CTaApplication(const TTaString<char>& name, const TTaString<char>& genericResourcePath,
                               const TTaString<char>& resourcePath, const CTaDisplayOptions& options)
    : m_sName(name), m_lightPrePassRenderer(options)
{
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    settings->SetGenericResourcePath(genericResourcePath);
    settings->SetResourcePath(resourcePath);
    if (&settings->GetDisplayOptions() != &options)
        settings->SetDisplayOptions(options);
    CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    window->SetWidth(unsigned(options.m_iWidth));
    window->SetHeight(unsigned(options.m_iHeight));
}

// --- cameras -------------------------------------------------------------------

void CTaApplication::SetCamera2D(CTaCamera* camera)
{
    m_pCamera2D = camera;
    if (m_p2DNode)
        m_p2DNode->SetCamera(camera);
    CTaCameraManager::GetInstance()->SetGame2dCamera(camera);
}

void CTaApplication::SetCameraGUI(CTaCamera* camera)
{
    m_pCameraGUI = camera;
    if (m_pGUINode)
        m_pGUINode->SetCamera(camera);
}

void CTaApplication::SetCamera3D(CTaCamera* camera)
{
    m_pCamera3D = camera;
    if (m_p3DNode)
        m_p3DNode->SetCamera(camera);
    m_lightPrePassRenderer.SetCamera(camera);
    CTaCameraManager* cameras = CTaCameraManager::GetInstance();
    cameras->SetCurrentCamera(camera);
    cameras->SetGamePerspectiveCamera(camera);
    CTaLayerManager* layers = CTaLayerManager::GetInstance();
    for (int i = 0; i < layers->GetLayerCount(); ++i)
    {
        layers->GetLayer(i)->SetCameraDefault(camera);
        layers->GetLayer(i)->SetCameraShadow(m_shadowRenderer.GetCamera());
    }
}

// --- the default graph ---------------------------------------------------------

void CTaApplication::InitializeRenderGraph()
{
    CTaRenderGraphNodeShare* last = m_renderGraph.GetLastNode();
    if (CTaGlobalSettings::GetInstance()->GetDisplayOptions().m_bScene3D)
    {
        m_p3DNode = m_renderGraph.CreateNode3D(m_lightPrePassRenderer, m_shadowRenderer, m_renderer3D);
        m_renderGraph.CreateEdge(m_p3DNode, last);
    }
    m_p2DNode = m_renderGraph.CreateNodeRenderer(&m_renderer2D);
    m_renderGraph.CreateEdge(m_p2DNode, last);
    m_pGUINode = m_renderGraph.CreateNodeRenderer(&m_rendererGUI);
    m_renderGraph.CreateEdge(m_pGUINode, last);
    m_pDebugNode = m_renderGraph.CreateNodeRenderer(&m_rendererDebug);
    m_renderGraph.CreateEdge(m_pDebugNode, last);
    m_renderGraph.CreateResources();
    m_pCurrentGraph = &m_renderGraph;
}

void CTaApplication::ReleaseRenderGraph()
{
    m_pCurrentGraph = nullptr;
    // The shadow camera goes with the 3D node: the layers must not keep it.
    if (CTaCamera* shadowCamera = m_p3DNode ? m_p3DNode->GetShadowCamera() : nullptr)
    {
        CTaLayerManager* layers = CTaLayerManager::GetInstance();
        for (int i = 0; i < layers->GetLayerCount(); ++i)
            if (layers->GetLayer(i)->GetCameraShadow() == shadowCamera)
                layers->GetLayer(i)->SetCameraShadow(nullptr);
    }
    m_renderGraph.DestroyResources();
    // The nodes were deleted with the graph's resources.
    m_p3DNode = nullptr;
    m_p2DNode = nullptr;
    m_pGUINode = nullptr;
    m_pDebugNode = nullptr;
}

// --- the frame -----------------------------------------------------------------

void CTaApplication::Tick()
{
    Render();
    Flip();
}

void CTaApplication::Render()
{
    OnPreRender();
    CTaFullScreenEffect::SetSceneTexture(CTaLayerManager::GetInstance()->GetFrameBufferTexture());
    if (m_pCurrentGraph)
        m_pCurrentGraph->Render();
    OnPostRender();
    CTaStringTableManager::GetInstance()->ResetDirtyFlags();
}

void CTaApplication::Flip() { CTaDisplayDriver::GetInstance()->Present(); }
