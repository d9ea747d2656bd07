// CTaLayerManager: the process-wide list of layers. It creates the two layers
// every scene has ("layer_default", where objects without a layer of their
// own go, and "layer_gui"), creates further layers by name or from a level
// file's layer list, finds and destroys them, and writes and reads the
// "layer_list" node of a level file.
//
// The manager deletes layers only in DestroyLayer and DestroyAllLayers;
// layers do not own their objects. The frame-buffer texture, the per-frame
// updates, the render passes and the editor's pick pass come with the
// renderers. One instance, created on the first GetInstance. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "math/TaVector3.h"

#include <cstdint>

class CTaLayer;
class CTaScriptTreeNode;

class CTaLayerManager : public CTaSingleton<CTaLayerManager>
{
    friend class CTaSingleton<CTaLayerManager>;

public:
    CTaLayerManager(const CTaLayerManager&) = delete;
    CTaLayerManager& operator=(const CTaLayerManager&) = delete;
    // Frees the layer array only (the layers themselves stay).
    virtual ~CTaLayerManager();

    // Creates "layer_default" then "layer_gui", shown, at the origin (a layer
    // of either name that exists already is kept).
    virtual void Initialize();
    // Layers stay; the renderers' resources are released here.
    virtual void Release();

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
    CTaLayerManager() = default;

    CTaArray<CTaLayer*> m_aLayers;
    bool m_bPaused = false;
};
