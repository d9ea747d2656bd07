// CTaRenderGraph: a frame drawn by walking a small directed graph of nodes
// (TaRenderGraphNode.h). Every graph owns one share node, its final node,
// whose texture is the display driver's main render target: whatever reaches
// it is what the screen shows. Nodes connected to a share node draw straight
// into its texture; every other node gets a window-sized texture of its own.
//
// CreateResources computes the queue (the final node first, each node's
// first-created input and what feeds it last; a node reachable along two
// paths is queued twice), makes the textures and initialises the nodes.
// Render draws the queue from its end to its start; a node with two or more
// inputs (share nodes, which draw nothing) is not drawn. The queue is not
// recomputed by Render or Resize.
//
// Storage: every node and edge is allocated on its own and never moves, so
// the pointers the creation operations return stay valid until
// DestroyResources or the graph's destruction. The graph owns its nodes,
// edges and the render textures it made (through the render-texture
// manager); renderers and effects are not owned. Graphs are not copied: the
// nodes refer to each other by address. Main thread only.
#pragma once

#include <cstdint>

#include "core/TaArray.h"
#include "render/TaRenderGraphNode.h"

class CTaRenderGraph
{
public:
    CTaRenderGraph();
    CTaRenderGraph(const CTaRenderGraph&) = delete;
    CTaRenderGraph& operator=(const CTaRenderGraph&) = delete;
    // Destroys the owned textures and deletes the nodes and edges; the nodes
    // are not released (DestroyResources does that).
    virtual ~CTaRenderGraph();

    // Each appends a node of that kind and returns it.
    CTaRenderGraphNodeRenderer* CreateNodeRenderer(CTaRenderer* renderer);
    CTaRenderGraphNode3D* CreateNode3D(CTaLightPrePassRenderer& scene, CTaShadowRenderer& shadow,
                                       CTaRenderer3D& renderer3D);
    CTaRenderGraphNodePostEffect* CreateNodePostEffect(CTaPostEffect* effect);
    CTaRenderGraphNodeShare* CreateNodeShare();
    // Appends the edge and registers it with the destination (its
    // dependencies); returns the stored edge.
    CTaRenderGraphEdge* CreateEdge(CTaRenderGraphNode* source, CTaRenderGraphNode* destination);
    // The final node; callers connect their last nodes to it.
    CTaRenderGraphNodeShare* GetLastNode() { return &m_lastNode; }

    // UpdateQueue, AllocateRenderTextures, then Initialize on every queued
    // node, first to last.
    void CreateResources();
    // One frame between BeginScene and EndScene. After a device reset or a
    // new device the main render target is a new object: the graph takes it
    // (as Resize does) before drawing. Nothing while the device is lost.
    void Render();
    // Release on every queued node, the textures made again at the display
    // window's current size, Initialize on every queued node.
    void Resize();
    // Release on every queued node, the textures destroyed, then the queue,
    // the nodes, the edges and the final node's edges emptied: the graph can
    // be built again.
    void DestroyResources();
    // The queue computed again from the final node.
    void UpdateQueue();
    // Destroys the owned textures and forgets every queued node's texture.
    void FreeRenderTextures();
    // The final node gets the main render target; every other queued node
    // without a texture gets a window-sized A8R8G8B8 one; a share node hands
    // its texture to its sources; every node's texture is cleared with the
    // display driver's clear values.
    void AllocateRenderTextures();
    // Every graph is accepted.
    bool Validate() const { return true; }

    // The queue in drawing order reversed (the final node first).
    const CTaArray<CTaRenderGraphNode*>& GetQueue() const { return m_aQueue; }
    int GetOwnedTextureCount() const { return m_aOwnedTextures.GetCount(); }
    // No bound check.
    CTaRenderTexture* GetOwnedTexture(int index) const { return m_aOwnedTextures[index]; }
    int GetNodeCount() const;
    int GetEdgeCount() const { return m_aEdges.GetCount(); }

private:
    // Objects of one kind, each allocated on its own: adding more never moves
    // those made before.
    template <class T>
    class TStore
    {
    public:
        TStore() : m_aItems(16) {}
        TStore(const TStore&) = delete;
        TStore& operator=(const TStore&) = delete;
        ~TStore() { Clear(); }
        T* Add(T* item)
        {
            m_aItems.Add(item);
            return item;
        }
        void Clear()
        {
            for (T* item : m_aItems)
                delete item;
            m_aItems.SetCount(0);
        }
        int GetCount() const { return m_aItems.GetCount(); }

    private:
        CTaArray<T*> m_aItems;
    };

    void UpdateQueueRecursive(CTaRenderGraphNode* node, CTaArray<CTaRenderGraphNode*>& path);
    void ReleaseQueuedNodes();
    void InitializeQueuedNodes();
    // Whether the display driver's main render target is still the one the
    // textures were given with.
    bool IsMainTargetCurrent() const;

    CTaRenderGraphNodeShare m_lastNode;
    TStore<CTaRenderGraphNodeRenderer> m_aRendererNodes;
    TStore<CTaRenderGraphNode3D> m_a3DNodes;
    TStore<CTaRenderGraphNodePostEffect> m_aPostEffectNodes;
    TStore<CTaRenderGraphNodeShare> m_aShareNodes;
    TStore<CTaRenderGraphEdge> m_aEdges;
    CTaArray<CTaRenderGraphNode*> m_aQueue;
    CTaArray<CTaRenderTexture*> m_aOwnedTextures;
    // The display driver's device serial and reset count when the final
    // node was given the main render target; either changing means a new one.
    uint32_t m_uDeviceSerial = 0;
    uint32_t m_uResetCount = 0;
    bool m_bTargetsAllocated = false;
};
