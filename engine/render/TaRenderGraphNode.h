// The render graph's edges and nodes. Each node draws into a render texture
// (not owned; the graph gives it one); an edge from a source node to a
// destination node says that the destination consumes what the source drew.
// Four kinds of node exist:
//
// CTaRenderGraphNodeRenderer runs one renderer (2D, GUI, debug) inside its
// texture. CTaRenderGraphNode3D draws the whole 3D scene with the light
// pre-pass, shadow and 3D renderers. CTaRenderGraphNodePostEffect runs a post
// effect on its input. CTaRenderGraphNodeShare draws nothing: its inputs all
// draw into its texture (the graph's final node is one, over the display
// driver's main render target).
//
// Nodes refer to edges, and edges to nodes, by address: the graph keeps both
// in storage that never moves. Renderers and effects are not owned; the 3D
// node owns the one shadow camera it makes. Main thread only.
#pragma once

#include <cstdint>

#include "core/TaArray.h"

class CTaCamera;
class CTaLightPrePassRenderer;
class CTaPostEffect;
class CTaRenderer;
class CTaRenderer3D;
class CTaRenderGraphNode;
class CTaRenderTexture;
class CTaShadowRenderer;

class CTaRenderGraphEdge
{
public:
    CTaRenderGraphEdge() = default;
    CTaRenderGraphEdge(CTaRenderGraphNode* source, CTaRenderGraphNode* destination)
        : m_pSource(source), m_pDestination(destination)
    {
    }
    virtual ~CTaRenderGraphEdge() = default;

    CTaRenderGraphNode* GetSourceNode() const { return m_pSource; }
    CTaRenderGraphNode* GetDestinationNode() const { return m_pDestination; }

private:
    CTaRenderGraphNode* m_pSource = nullptr;
    CTaRenderGraphNode* m_pDestination = nullptr;
};

class CTaRenderGraphNode
{
public:
    // Numbers 1 and 4 are used by no node.
    enum ENodeType : int32_t
    {
        e_node_type_renderer = 0,
        e_node_type_3d = 2,
        e_node_type_post_effect = 3,
        e_node_type_share = 5,
    };

    CTaRenderGraphNode() = default;
    CTaRenderGraphNode(const CTaRenderGraphNode&) = default;
    CTaRenderGraphNode& operator=(const CTaRenderGraphNode&) = default;
    virtual ~CTaRenderGraphNode() = default;

    // Prepares the node's drawing for its texture (the graph's CreateResources
    // and Resize).
    virtual void Initialize() = 0;
    // Lets go of what Initialize prepared.
    virtual void Release() = 0;
    virtual void Render() = 0;
    // Draws one frame from the input (the texture of the node's one source,
    // or null for a node without one).
    virtual void Render(CTaRenderTexture* input) = 0;
    virtual ENodeType GetNodeType() const = 0;

    // To the output edges when the node is the edge's source, else to the
    // dependencies when it is its destination, else nowhere.
    void AddEdge(CTaRenderGraphEdge* edge);

    CTaRenderTexture* GetRenderTexture() const { return m_pRenderTexture; }
    void SetRenderTexture(CTaRenderTexture* texture) { m_pRenderTexture = texture; }
    // The input edges in the order they were created.
    const CTaArray<CTaRenderGraphEdge*>& GetDependencies() const { return m_aDependencies; }
    void ClearDependencies() { m_aDependencies.SetCount(0); }
    const CTaArray<CTaRenderGraphEdge*>& GetOutputEdges() const { return m_aOutputs; }
    void ClearOutputEdges() { m_aOutputs.SetCount(0); }

protected:
    CTaRenderTexture* m_pRenderTexture = nullptr;
    CTaArray<CTaRenderGraphEdge*> m_aDependencies;
    CTaArray<CTaRenderGraphEdge*> m_aOutputs;
};

class CTaRenderGraphNodeRenderer : public CTaRenderGraphNode
{
public:
    explicit CTaRenderGraphNodeRenderer(CTaRenderer* renderer) : m_pRenderer(renderer) {}

    // The renderer's Initialize with the node's texture.
    void Initialize() override;
    void Release() override;
    // The renderer's Render.
    void Render() override;
    // Begins the node's texture, Render(), ends it; the input is not used.
    void Render(CTaRenderTexture* input) override;
    ENodeType GetNodeType() const override { return e_node_type_renderer; }

    // The camera of the renderer.
    void SetCamera(CTaCamera* camera);
    CTaCamera* GetCamera() const;
    CTaRenderer* GetRenderer() const { return m_pRenderer; }

private:
    CTaRenderer* m_pRenderer;
};

class CTaRenderGraphNode3D : public CTaRenderGraphNode
{
public:
    // The light pre-pass, shadow and 3D renderers, in that order; no camera.
    CTaRenderGraphNode3D(CTaLightPrePassRenderer& scene, CTaShadowRenderer& shadow, CTaRenderer3D& renderer3D)
        : m_pSceneRenderer(&scene), m_pShadowRenderer(&shadow), m_pRenderer3D(&renderer3D)
    {
    }
    // The node owns its shadow camera: a copy would free it twice.
    CTaRenderGraphNode3D(const CTaRenderGraphNode3D&) = delete;
    CTaRenderGraphNode3D& operator=(const CTaRenderGraphNode3D&) = delete;
    // Frees the shadow camera; the shadow renderer forgets it first when it
    // still holds it. The material manager forgets the node's renderers.
    ~CTaRenderGraphNode3D() override;

    // The 2048 × 2048 shadow map; the orthographic off-screen shadow camera
    // "camera_shadow" (made by the first Initialize, kept by the later ones)
    // as the shadow renderer's camera; both renderers registered with the
    // material manager; the scene renderer initialised with the node's
    // texture.
    void Initialize() override;
    // The shadow renderer's, then the scene renderer's Release. The shadow
    // camera stays.
    void Release() override;
    void Render() override {}
    // The 3D frame: shadows, the scene, the 3D debug primitives, then the
    // particles, the heat haze and the billboards inside the node's texture.
    // The input is not used.
    void Render(CTaRenderTexture* input) override;
    ENodeType GetNodeType() const override { return e_node_type_3d; }

    void SetCamera(CTaCamera* camera) { m_pCamera = camera; }
    CTaCamera* GetCamera() const { return m_pCamera; }
    // Null until the first Initialize.
    CTaCamera* GetShadowCamera() const { return m_pShadowCamera; }

private:
    CTaCamera* m_pCamera = nullptr;
    CTaLightPrePassRenderer* m_pSceneRenderer;
    CTaShadowRenderer* m_pShadowRenderer;
    CTaRenderer3D* m_pRenderer3D;
    CTaCamera* m_pShadowCamera = nullptr;  // owned
};

class CTaRenderGraphNodePostEffect : public CTaRenderGraphNode
{
public:
    explicit CTaRenderGraphNodePostEffect(CTaPostEffect* effect) : m_pPostEffect(effect) {}

    void Initialize() override {}
    void Release() override {}
    void Render() override {}
    // Begins the node's texture, the post effect's Render(input), ends it.
    void Render(CTaRenderTexture* input) override;
    ENodeType GetNodeType() const override { return e_node_type_post_effect; }

    CTaPostEffect* GetPostEffect() const { return m_pPostEffect; }

private:
    CTaPostEffect* m_pPostEffect;
};

class CTaRenderGraphNodeShare : public CTaRenderGraphNode
{
public:
    void Initialize() override {}
    void Release() override {}
    void Render() override {}
    void Render(CTaRenderTexture*) override {}
    ENodeType GetNodeType() const override { return e_node_type_share; }
};
