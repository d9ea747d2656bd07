// The renderers of the default graph besides the 3D scene:
//
// CTaRenderer2D draws the 2D entities and text zones of "layer_default",
// sorted by world z (smallest first), then the 2D debug primitives.
// CTaRendererGUI draws the in-game GUI controls; it keeps "layer_gui" in its
// layer list but does not consult it while drawing. CTaRendererDebug draws
// the debug shapes of the scene objects through their managers, handing each
// the selection the editor set.
//
// A renderer without a camera draws nothing: the camera's view-projection
// matrix is what every step draws with. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "math/TaMatrix44.h"
#include "render/TaRenderer.h"

class CTaLayer;
class CTaObject;

// The 2D and GUI renderers' shared layer list, which Initialize fills with
// one layer and Release empties.
class CTaRendererLayers : public CTaRenderer
{
public:
    // Stores the texture, then appends the named layer when the layer
    // manager has one.
    void Initialize(CTaRenderTexture* texture) override;
    // Empties the layer list and forgets the texture.
    void Release() override;

    int GetLayerCount() const { return m_aLayers.GetCount(); }
    // No bound check.
    CTaLayer* GetLayer(int index) const { return m_aLayers[index]; }

protected:
    explicit CTaRendererLayers(const char* layerName) : m_pLayerName(layerName) {}

    const char* m_pLayerName;
    CTaArray<CTaLayer*> m_aLayers;
};

class CTaRenderer2D : public CTaRendererLayers
{
public:
    CTaRenderer2D() : CTaRendererLayers("layer_default") {}

    // "R2D:2D Elements": Render2d; "R2D:Debug": the 2D debug primitives.
    void Render() override;
    // Draws the shown layers' objects sorted by world z, smallest first: 2D
    // entities and text zones; other kinds are gathered but not drawn.
    void Render2d(const CTaMatrix44& viewProjection);

private:
    // The gathered objects; the storage stays from frame to frame.
    CTaArray<CTaObject*> m_aSorted;
};

class CTaRendererGUI : public CTaRendererLayers
{
public:
    CTaRendererGUI() : CTaRendererLayers("layer_gui") {}

    // "R2D:2D Elements" around the GUI controls' drawing.
    void Render() override;
};

class CTaRendererDebug : public CTaRenderer
{
public:
    // The fourteen debug draws, in the order Render makes them.
    enum EStep : int32_t
    {
        e_step_light = 0,
        e_step_dummy_aabb2,
        e_step_dummy_aabb3,
        e_step_dummy_circle,
        e_step_dummy_sphere,
        e_step_ruler,
        e_step_camera,
        e_step_entity3,
        e_step_text_zone,
        e_step_collision_segment,
        e_step_character_controller,
        e_step_navigation_mesh,
        e_step_collision_shape,
        e_step_path,
        e_step_count
    };
    // Called before each step with the step, the matrix and the selection
    // (null: none). For tracing the debug view.
    using StepObserver = void (*)(EStep, const CTaMatrix44&, const CTaArray<CTaObject*>&);
    static void SetStepObserver(StepObserver observer) { s_pObserver = observer; }

    // A copy of the caller's array.
    void SetSelectedObjects(const CTaArray<CTaObject*>& selected);
    const CTaArray<CTaObject*>& GetSelectedObjects() const { return m_aSelected; }

    // Every manager's debug draw with the camera's view-projection matrix
    // and the selection; no device state of its own.
    void Render() override;

private:
    static inline StepObserver s_pObserver = nullptr;
    CTaArray<CTaObject*> m_aSelected;
};
