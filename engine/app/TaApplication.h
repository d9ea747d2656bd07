// CTaApplication: the engine application, one object per process. It owns
// the renderers and the default render graph (the 3D node when the display
// options ask for the 3D scene, then the 2D, GUI and debug renderer nodes,
// all drawing into the main render target), hands the cameras to the nodes,
// the renderers, the camera manager and the layers, and draws a frame through
// the current graph.
//
// For now this header holds the drawing half: the renderers and the graph,
// the cameras and the render half of the frame. The start-up and shut-down
// orders, the main loop, the per-frame update of the managers and the
// remaining hooks are grown here, in place, with the application. The class
// is abstract: a concrete application supplies the hooks. Cameras are not
// owned. Main thread only.
#pragma once

#include <cstdint>

#include "core/TaString.h"
#include "render/TaDisplayOptions.h"
#include "render/TaLightPrePassRenderer.h"
#include "render/TaRenderGraph.h"
#include "render/TaRenderer2D.h"
#include "render/TaRenderer3D.h"
#include "render/TaShadowRenderer.h"

class CTaCamera;

class CTaApplication
{
public:
    // Copies the name; the renderers and the graph built, no current graph,
    // no nodes, no cameras; the two resource paths and the display options
    // go to the global settings, the options' size to the display window.
    CTaApplication(const TTaString<char>& name, const TTaString<char>& genericResourcePath,
                   const TTaString<char>& resourcePath, const CTaDisplayOptions& options);
    CTaApplication(const CTaApplication&) = delete;
    CTaApplication& operator=(const CTaApplication&) = delete;
    virtual ~CTaApplication() = default;

    // Called before and after the current graph draws the frame.
    virtual void OnPreRender() = 0;
    virtual void OnPostRender() = 0;

    // The frame's drawing: Render, then the presentation. The managers'
    // update is not part of it yet.
    void Tick();

    const TTaString<char>& GetName() const { return m_sName; }

    CTaCamera* GetCamera2D() const { return m_pCamera2D; }
    CTaCamera* GetCamera3D() const { return m_pCamera3D; }
    CTaCamera* GetCameraGUI() const { return m_pCameraGUI; }
    // Stores it, gives it to the 2D node when there is one, and makes it the
    // camera manager's game 2D camera.
    void SetCamera2D(CTaCamera* camera);
    // Stores it and gives it to the GUI node when there is one.
    void SetCameraGUI(CTaCamera* camera);
    // Stores it, gives it to the 3D node when there is one and to the light
    // pre-pass renderer, makes it the camera manager's current and game
    // perspective camera, and hands every layer it as its default camera and
    // the shadow renderer's camera as its shadow camera.
    void SetCamera3D(CTaCamera* camera);

    // The graph Tick draws: the default graph once built, else null.
    CTaRenderGraph* GetCurrentGraph() const { return m_pCurrentGraph; }
    CTaRenderGraph& GetRenderGraph() { return m_renderGraph; }
    // The nodes of the default graph; null before it is built, after it is
    // released, and (the 3D node) when the display options leave it out.
    CTaRenderGraphNodeRenderer* Get2DNode() const { return m_p2DNode; }
    CTaRenderGraphNodeRenderer* GetGUINode() const { return m_pGUINode; }
    CTaRenderGraphNodeRenderer* GetDebugNode() const { return m_pDebugNode; }
    CTaRenderGraphNode3D* Get3DNode() const { return m_p3DNode; }

    CTaShadowRenderer& GetShadowRenderer() { return m_shadowRenderer; }
    CTaLightPrePassRenderer& GetLightPrePassRenderer() { return m_lightPrePassRenderer; }
    CTaRenderer3D& GetRenderer3D() { return m_renderer3D; }
    CTaRenderer2D& GetRenderer2D() { return m_renderer2D; }
    CTaRendererGUI& GetRendererGUI() { return m_rendererGUI; }
    CTaRendererDebug& GetRendererDebug() { return m_rendererDebug; }

protected:
    // The default graph: with the global settings' 3D option a 3D node of
    // the light pre-pass, shadow and 3D renderers, then renderer nodes of the
    // 2D, GUI and debug renderers, each connected to the final node; the
    // resources made; the graph becomes the current graph.
    void InitializeRenderGraph();
    // No current graph; the graph's resources and nodes destroyed, the
    // node pointers forgotten, and no layer keeps the freed shadow camera.
    void ReleaseRenderGraph();
    // The frame without the update and without presenting: the pre-render
    // hook, the layer manager's frame-buffer texture as the full-screen
    // effects' scene texture, the current graph's frame, the post-render
    // hook, the string tables' dirty flags reset.
    void Render();
    // Presents the frame.
    void Flip();

private:
    TTaString<char> m_sName;
    CTaShadowRenderer m_shadowRenderer;
    CTaLightPrePassRenderer m_lightPrePassRenderer;
    CTaRenderer3D m_renderer3D;
    CTaRenderer2D m_renderer2D;
    CTaRendererGUI m_rendererGUI;
    CTaRendererDebug m_rendererDebug;
    CTaRenderGraph m_renderGraph;
    CTaRenderGraph* m_pCurrentGraph = nullptr;
    CTaRenderGraphNodeRenderer* m_pGUINode = nullptr;
    CTaRenderGraphNodeRenderer* m_p2DNode = nullptr;
    CTaRenderGraphNode3D* m_p3DNode = nullptr;
    CTaRenderGraphNodeRenderer* m_pDebugNode = nullptr;
    CTaCamera* m_pCamera2D = nullptr;
    CTaCamera* m_pCamera3D = nullptr;
    CTaCamera* m_pCameraGUI = nullptr;
};
