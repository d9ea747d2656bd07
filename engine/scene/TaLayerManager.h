// CTaLayerManager: the process-wide list of layers. It creates the two layers
// every scene has ("layer_default", where objects without a layer of their
// own go, and "layer_gui"), creates further layers by name or from a level
// file's layer list, finds and destroys them, and writes and reads the
// "layer_list" node of a level file.
//
// The manager deletes layers only in DestroyLayer and DestroyAllLayers;
// layers do not own their objects. It owns the frame-buffer texture (the
// scene texture of the full-screen effects, at the display window's size)
// and draws the editor's pick buffer: every pickable object in the colour of
// its pick id (CTaPickIdRegistry), so that one pixel read back names the
// object under the cursor. The render graph calls its render entry points,
// which hand every shown layer's entities and particle systems to the
// renderers. One instance, created on the first GetInstance. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "math/TaVector3.h"

#include <cstdint>

class CTaLayer;
class CTaObject;
class CTaRenderer3D;
class CTaRenderTexture;
class CTaScriptTreeNode;
class CTaShadowRenderer;
class CTaStandardRenderer;

class CTaLayerManager : public CTaSingleton<CTaLayerManager>
{
    friend class CTaSingleton<CTaLayerManager>;

public:
    // A manager of its own beside the engine's one (the editor's preview
    // keeps its layers apart from the scene's).
    CTaLayerManager() = default;
    CTaLayerManager(const CTaLayerManager&) = delete;
    CTaLayerManager& operator=(const CTaLayerManager&) = delete;
    // Frees the layer array only (the layers themselves stay).
    virtual ~CTaLayerManager();

    // (Re)creates the frame-buffer texture, then "layer_default" and
    // "layer_gui", shown, at the origin (a layer of either name that exists
    // already is kept).
    virtual void Initialize();
    // Destroys the frame-buffer texture (the pointer becomes null). Layers stay.
    virtual void Release();
    // (Re)creates the frame-buffer texture at the display window's current
    // size; the editor calls it after resetting the display driver for a
    // resized view.
    void Resize();
    // Null before Initialize and after Release.
    CTaRenderTexture*& GetFrameBufferTexture() { return m_pFrameBufferTexture; }

    // The render entry points: for every shown layer, in list order, the
    // layer's pass of the same name (CTaLayer::RenderDefault, RenderShadow,
    // RenderParticles, RenderHeatHaze, RenderColliders). Each has one body
    // under a 2D and a 3D name.
    void RenderDefault2D(CTaStandardRenderer& renderer);
    void RenderDefault3D(CTaStandardRenderer& renderer) { RenderDefault2D(renderer); }
    void RenderShadow2D(CTaShadowRenderer& renderer);
    void RenderShadow3D(CTaShadowRenderer& renderer) { RenderShadow2D(renderer); }
    void RenderParticles2D(CTaRenderer3D& renderer);
    void RenderParticles3D(CTaRenderer3D& renderer) { RenderParticles2D(renderer); }
    void RenderHeatHaze2D(CTaRenderer3D& renderer);
    void RenderHeatHaze3D(CTaRenderer3D& renderer) { RenderHeatHaze2D(renderer); }
    void DebugRenderColliders2D();
    void DebugRenderColliders3D() { DebugRenderColliders2D(); }

    // The editor's pick pass over every shown layer, in list order, with the
    // marker radius of its transform manipulator: culling off, blending off,
    // solid fill, then RenderPickBuffer(layer, radius). The caller has
    // cleared an A8R8G8B8 target to 0 and its depth to 1. One body under a
    // 2D and a 3D name.
    void RenderPickBuffer2D(float markerRadius);
    void RenderPickBuffer3D(float markerRadius) { RenderPickBuffer2D(markerRadius); }
    // The pick pass of one layer, through the current camera; nothing for a
    // null or hidden layer or without a current camera. With depth off, the
    // dummies and camera markers (while debug information is shown), then
    // the layer's 2D objects after sorting its shown list by world z,
    // ascending (the list keeps that order): the greatest z ends on top.
    void RenderPickBuffer(CTaLayer* layer, float markerRadius);
    // The object a pick pixel names: its pick id resolved through the id
    // registry; null for 0 (nothing drawn) and for an id no living object holds.
    static CTaObject* FindPickedObject(uint32_t pixel);

    int GetLayerCount() const { return m_aLayers.GetCount(); }
    // No bound check.
    CTaLayer* GetLayer(int index) const { return m_aLayers[index]; }

    // Null when a layer of that identifier exists; otherwise a new shown layer
    // at the position, appended. The flag has no effect.
    CTaLayer* CreateLayer(const CTaIdentifier& name, const CTaVector3& position, bool flag);
    // From a "layer" node: null for another node; an existing layer of the
    // node's name is returned unchanged; otherwise a new layer read from the
    // node, appended when the node was complete, discarded (null) when not.
    CTaLayer* CreateLayer(CTaScriptTreeNode* node);
    // The first layer of that identifier, or null.
    CTaLayer* FindLayer(const CTaIdentifier& name) const;
    // Out of the list (order kept), its objects destroyed, deleted. Null: nothing.
    void DestroyLayer(CTaLayer* layer);
    // Deletes every layer (each detaches, does not destroy, its objects).
    void DestroyAllLayers();
    // The objects of that pool leave their layers.
    void Clear(const CTaIdentifier& pool);

    // The per-frame entity update (elapsed time in seconds): nothing without
    // a current camera, without a shadow renderer registered with the
    // material manager, or when that renderer has no camera. Otherwise every
    // layer in list order, paused ones included, refills its queues with the
    // current camera and the shadow renderer's camera; a layer is updated as
    // paused when it or the manager is paused.
    void UpdateEntities(float elapsed);
    // The same three conditions; then UpdateParticles of every layer in
    // list order that is not paused, and of none while the manager is paused.
    void UpdateParticles(float elapsed);

    void Pause() { m_bPaused = true; }
    void Resume() { m_bPaused = false; }
    bool IsPaused() const { return m_bPaused; }

    // Appends "layer_list" with one "layer" per layer: "name", "show", the
    // position and the layer's 2D bounds. The pool is not used. True.
    bool SerializeTo(const CTaIdentifier& pool, CTaScriptTreeNode* parent);
    // Creates the layers of a "layer_list" node that do not exist yet; an
    // existing layer keeps its flags and position. Missing "name" and bounds
    // attributes are logged and make the result false. The pool is not used.
    bool SerializeFrom(const CTaIdentifier& pool, CTaScriptTreeNode* node);

private:
    void CreateFrameBufferTexture();
    // Calls pass(layer) for every shown layer, in list order.
    template <class Pass>
    void ForEachShownLayer(Pass pass);

    CTaArray<CTaLayer*> m_aLayers;
    bool m_bPaused = false;
    CTaRenderTexture* m_pFrameBufferTexture = nullptr;
};
