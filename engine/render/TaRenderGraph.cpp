#include "render/TaRenderGraph.h"

#include "core/TaLog.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaRenderTexture.h"

CTaRenderGraph::CTaRenderGraph() : m_aQueue(16), m_aOwnedTextures(16) {}

CTaRenderGraph::~CTaRenderGraph()
{
    for (CTaRenderTexture*& texture : m_aOwnedTextures)
        CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(texture);
}

// --- building --------------------------------------------------------------------

CTaRenderGraphNodeRenderer* CTaRenderGraph::CreateNodeRenderer(CTaRenderer* renderer)
{
    return m_aRendererNodes.Add(new CTaRenderGraphNodeRenderer(renderer));
}

CTaRenderGraphNode3D* CTaRenderGraph::CreateNode3D(CTaLightPrePassRenderer& scene, CTaShadowRenderer& shadow,
                                                   CTaRenderer3D& renderer3D)
{
    return m_a3DNodes.Add(new CTaRenderGraphNode3D(scene, shadow, renderer3D));
}

CTaRenderGraphNodePostEffect* CTaRenderGraph::CreateNodePostEffect(CTaPostEffect* effect)
{
    return m_aPostEffectNodes.Add(new CTaRenderGraphNodePostEffect(effect));
}

CTaRenderGraphNodeShare* CTaRenderGraph::CreateNodeShare() { return m_aShareNodes.Add(new CTaRenderGraphNodeShare()); }

CTaRenderGraphEdge* CTaRenderGraph::CreateEdge(CTaRenderGraphNode* source, CTaRenderGraphNode* destination)
{
    CTaRenderGraphEdge* edge = m_aEdges.Add(new CTaRenderGraphEdge(source, destination));
    if (destination)
        destination->AddEdge(edge);
    return edge;
}

int CTaRenderGraph::GetNodeCount() const
{
    return m_aRendererNodes.GetCount() + m_a3DNodes.GetCount() + m_aPostEffectNodes.GetCount() +
           m_aShareNodes.GetCount();
}

// --- the queue -------------------------------------------------------------------

void CTaRenderGraph::UpdateQueue()
{
    m_aQueue.SetCount(0);
    CTaArray<CTaRenderGraphNode*> path;
    UpdateQueueRecursive(&m_lastNode, path);
}

void CTaRenderGraph::UpdateQueueRecursive(CTaRenderGraphNode* node, CTaArray<CTaRenderGraphNode*>& path)
{
    m_aQueue.Add(node);
    path.Add(node);
    const CTaArray<CTaRenderGraphEdge*>& dependencies = node->GetDependencies();
    for (int i = dependencies.GetCount() - 1; i >= 0; --i)
    {
        CTaRenderGraphNode* source = dependencies[i]->GetSourceNode();
        if (!source)
            continue;
        // A graph is acyclic by contract; an edge back into the path being
        // walked would make the queue endless, so it is left out.
        bool cycle = false;
        for (CTaRenderGraphNode* onPath : path)
            cycle = cycle || onPath == source;
        if (cycle)
        {
            TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "Render graph: an edge closes a cycle and is ignored");
            continue;
        }
        UpdateQueueRecursive(source, path);
    }
    path.SetCount(path.GetCount() - 1);
}

void CTaRenderGraph::ReleaseQueuedNodes()
{
    for (CTaRenderGraphNode* node : m_aQueue)
        node->Release();
}

void CTaRenderGraph::InitializeQueuedNodes()
{
    for (CTaRenderGraphNode* node : m_aQueue)
        node->Initialize();
}

// --- textures --------------------------------------------------------------------

void CTaRenderGraph::FreeRenderTextures()
{
    for (CTaRenderTexture*& texture : m_aOwnedTextures)
        CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(texture);
    m_aOwnedTextures.SetCount(0);
    for (CTaRenderGraphNode* node : m_aQueue)
        node->SetRenderTexture(nullptr);
    m_bTargetsAllocated = false;
}

void CTaRenderGraph::AllocateRenderTextures()
{
    const CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    const int width = int(window->GetWidth());
    const int height = int(window->GetHeight());
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    // The main render target exists while the driver has a device that is
    // not lost.
    const bool mainTarget = driver->GetDevice() && !driver->IsDeviceLost();
    m_lastNode.SetRenderTexture(mainTarget ? &driver->GetMainRenderTarget() : nullptr);
    m_uDeviceSerial = CTaDisplayDriver::GetDeviceSerial();
    m_uResetCount = CTaDisplayDriver::GetResetCount();
    m_bTargetsAllocated = mainTarget;

    CTaRenderTextureManager* textures = CTaRenderTextureManager::GetInstance();
    for (CTaRenderGraphNode* node : m_aQueue)
    {
        if (!node->GetRenderTexture())
        {
            CTaRenderTexture* texture = textures->CreateRenderTexture();
            texture->CreateTexture(CTaRenderTexture::e_target_color0, width, height, e_surface_pixel_format_argb8);
            m_aOwnedTextures.Add(texture);
            node->SetRenderTexture(texture);
        }
        if (node->GetNodeType() == CTaRenderGraphNode::e_node_type_share)
        {
            for (CTaRenderGraphEdge* edge : node->GetDependencies())
                if (edge->GetSourceNode())
                    edge->GetSourceNode()->SetRenderTexture(node->GetRenderTexture());
        }
        CTaRenderTexture* texture = node->GetRenderTexture();
        if (texture)
        {
            texture->Begin();
            driver->ClearColorDepth();
            texture->End();
        }
    }
}

bool CTaRenderGraph::IsMainTargetCurrent() const
{
    return m_uDeviceSerial == CTaDisplayDriver::GetDeviceSerial() &&
           m_uResetCount == CTaDisplayDriver::GetResetCount();
}

// --- life cycle ------------------------------------------------------------------

void CTaRenderGraph::CreateResources()
{
    UpdateQueue();
    AllocateRenderTextures();
    InitializeQueuedNodes();
}

void CTaRenderGraph::Resize()
{
    ReleaseQueuedNodes();
    FreeRenderTextures();
    AllocateRenderTextures();
    InitializeQueuedNodes();
}

void CTaRenderGraph::DestroyResources()
{
    ReleaseQueuedNodes();
    FreeRenderTextures();
    m_aQueue.SetCount(0);
    m_aRendererNodes.Clear();
    m_a3DNodes.Clear();
    m_aPostEffectNodes.Clear();
    m_aShareNodes.Clear();
    m_aEdges.Clear();
    m_lastNode.ClearDependencies();
    m_lastNode.ClearOutputEdges();
    m_lastNode.SetRenderTexture(nullptr);
}

void CTaRenderGraph::Render()
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    if (driver->IsDeviceLost())
        return;
    // The main render target the nodes hold was destroyed with the old one.
    if (m_bTargetsAllocated && !IsMainTargetCurrent())
        Resize();
    driver->BeginScene();
    for (int i = m_aQueue.GetCount() - 1; i >= 0; --i)
    {
        CTaRenderGraphNode* node = m_aQueue[i];
        const CTaArray<CTaRenderGraphEdge*>& dependencies = node->GetDependencies();
        if (dependencies.GetCount() == 0)
            node->Render(nullptr);
        else if (dependencies.GetCount() == 1)
        {
            CTaRenderGraphNode* source = dependencies[0]->GetSourceNode();
            node->Render(source ? source->GetRenderTexture() : nullptr);
        }
    }
    driver->EndScene();
}
