/*
 * Draws the flat content of a frame and the debug view, each renderer taking its matrix from the
 * camera it was given. The 2D renderer gathers the shown objects of its layers, sorts them by
 * depth, sets the device states once and lets each object draw itself; the GUI and debug renderers
 * hand the matrix on to managers instead. Layers are looked up in Initialize and dropped in
 * Release, so the two calls have to alternate. The debug renderer works from a selection that must
 * be kept current between frames.
 */
#include "render/TaRenderer2D.h"

#include "core/TaId.h"
#include "core/TaSort.h"
#include "interaction/TaGUIControlManager.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaDummyCircle.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEntity2.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "objects/TaPath.h"
#include "objects/TaRuler.h"
#include "objects/TaTextZone.h"
#include "physics/TaCollisionCharacterController.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "physics/TaNavigationMesh.h"
#include "render/TaDisplayDriver.h"
#include "render/primitives/TaPrimitiveManager.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"

void CTaRendererLayers::Initialize(CTaRenderTexture* texture)
{
    CTaRenderer::Initialize(texture);
    // The layer manager creates both standing layers before the graph is
    // built; a scene without one leaves the renderer without a layer.
    CTaLayer* layer = CTaLayerManager::GetInstance()->FindLayer(CTaIdentifier(m_pLayerName));
    // The layer is appended, not replaced: a second Initialize without a Release between would
    // list it twice, and Render2d would then draw its objects twice.
    if (layer)
        m_aLayers.Add(layer);
}

void CTaRendererLayers::Release()
{
    m_aLayers.SetCount(0);
    CTaRenderer::Release();
}

void CTaRenderer2D::Render()
{
    if (!m_pCamera)
        return;
    const CTaMatrix44& viewProjection = m_pCamera->GetViewProjectionMatrix();
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    // Each named event must be closed before the next opens, so that the two groups stand side by
    // side in a graphics capture instead of nesting.
    driver->BeginNamedEvent("R2D:2D Elements", 0);
    Render2d(viewProjection);
    driver->EndNamedEvent();
    driver->BeginNamedEvent("R2D:Debug", 0);
    CTaPrimitiveManager::GetInstance()->Render(CTaPrimitiveManager::e_render_2d, &viewProjection);
    driver->EndNamedEvent();
}

namespace
{

// Element 14 is the z of the matrix's translation. The cast is unchecked, so each object sorted
// with this must be a CTaLayerObject.
float WorldZ(const CTaObject* object) { return static_cast<const CTaLayerObject*>(object)->GetWorldTM().m[14]; }

// The sort passes the addresses of array slots, hence the double step to the object. Objects at z
// 2.0, -1.0 and 0.5 come out as -1.0, 0.5, 2.0; equal depths compare as 0.
int CompareWorldZ(const void* a, const void* b)
{
    const float za = WorldZ(*static_cast<CTaObject* const*>(a));
    const float zb = WorldZ(*static_cast<CTaObject* const*>(b));
    return za < zb ? -1 : (za > zb ? 1 : 0);
}

}  // namespace

void CTaRenderer2D::Render2d(const CTaMatrix44& viewProjection)
{
    int count = 0;
    // Counting first lets a frame with nothing shown return before any device state is touched.
    for (CTaLayer* layer : m_aLayers)
    {
        if (layer->IsShow())
            count += layer->GetShownObjectCount();
    }
    if (count == 0)
        return;

    // The pointers left from the last call may be out of date, so the list is refilled from
    // nothing before it is read.
    m_aSorted.SetCount(0);
    for (CTaLayer* layer : m_aLayers)
    {
        if (!layer->IsShow())
            continue;
        for (int i = 0; i < layer->GetShownObjectCount(); ++i)
            m_aSorted.Add(layer->GetShownObject(i));
    }
    TaSortPointerArray(m_aSorted.GetData(), uint32_t(m_aSorted.GetCount()), &CompareWorldZ);

    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    // These states are set once for the whole loop, whatever the pass before left behind. An
    // object that changes one of them while drawing passes the change on to those after it.
    driver->SetBlendAlpha(0);
    // Programs are bound only by effects, which end with their pass: no
    // program stays set here to unbind.
    driver->SetCullModeNone();
    driver->EnableZ();
    driver->SetFillMode(TA_FILL_SOLID);
    driver->ResetStencilWrite();
    driver->DisableScissorTest();

    for (CTaObject* object : m_aSorted)
    {
        CTaLayerObject* layerObject = static_cast<CTaLayerObject*>(object);
        // The type tag picks the cast, so a new drawable kind needs its own branch here; without
        // one it is sorted and then passed over.
        if (layerObject->GetType() == CTaLayerObject::e_type_entity2)
            static_cast<CTaEntity2*>(layerObject)->Render(viewProjection);
        else if (layerObject->GetType() == CTaLayerObject::e_type_text_zone)
            static_cast<CTaTextZone*>(layerObject)->Render(viewProjection);
    }
}

void CTaRendererGUI::Render()
{
    if (!m_pCamera)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->BeginNamedEvent("R2D:2D Elements", 0);
    CTaGUIControlManager::GetInstance()->Render(m_pCamera->GetViewProjectionMatrix());
    driver->EndNamedEvent();
}

// Only the pointers are copied, not the objects. An object that is deleted must leave the
// selection before the next Render, which reads through these pointers.
void CTaRendererDebug::SetSelectedObjects(const CTaArray<CTaObject*>& selected) { m_aSelected = selected; }

namespace
{

// The selected objects of one class, for the managers that take their own kind.
template <class T>
CTaArray<T*> SelectedOf(const CTaArray<CTaObject*>& selected)
{
    CTaArray<T*> result;
    for (CTaObject* object : selected)
    {
        // A null entry or an object of another class casts to null and is left out; the rest keep
        // their order.
        if (T* typed = dynamic_cast<T*>(object))
            result.Add(typed);
    }
    return result;
}

}  // namespace

void CTaRendererDebug::Render()
{
    if (!m_pCamera)
        return;
    const CTaMatrix44& m = m_pCamera->GetViewProjectionMatrix();
    const CTaArray<CTaObject*>& s = m_aSelected;
    // Does nothing unless an observer is set. Each call stands just before its draw, so a new draw
    // needs an EStep value at the same place in the order.
    auto step = [&](EStep which) {
        if (s_pObserver)
            s_pObserver(which, m, s);
    };

    step(e_step_light);
    CTaLightManager::GetInstance()->DebugRender(m, s, true, false);
    step(e_step_dummy_aabb2);
    CTaDummyAABB2Manager::GetInstance()->DebugRender(m, s);
    step(e_step_dummy_aabb3);
    CTaDummyAABB3Manager::GetInstance()->DebugRender(m, s);
    step(e_step_dummy_circle);
    CTaDummyCircleManager::GetInstance()->DebugRender(m, s);
    step(e_step_dummy_sphere);
    CTaDummySphereManager::GetInstance()->DebugRender(m, s);
    step(e_step_ruler);
    CTaRulerManager::GetInstance()->DebugRender(m, s);
    step(e_step_camera);
    CTaCameraManager::GetInstance()->DebugRender(m, s, 1.0f);
    step(e_step_entity3);
    CTaEntity3Manager::GetInstance()->DebugRender(m, s, 1.0f);
    step(e_step_text_zone);
    CTaTextZoneManager::GetInstance()->DebugRender(m, s);
    step(e_step_collision_segment);
    // This manager takes only its own class, so the selection is filtered first; the filtered
    // array lasts only until the call returns.
    CTaCollisionSegmentManager::GetInstance()->DebugRender(m, SelectedOf<CTaCollisionSegment>(s));
    step(e_step_character_controller);
    // The array is empty on purpose of the call itself: whatever is selected, no controller is
    // passed as selected.
    CTaCollisionCharacterControllerManager::GetInstance()->DebugRender(m, CTaArray<CTaCollisionCharacterController*>());
    step(e_step_navigation_mesh);
    CTaNavigationMeshManager::GetInstance()->DebugRender();
    step(e_step_collision_shape);
    CTaCollisionShapeManager::GetInstance()->DebugRender(m, SelectedOf<CTaCollisionShapePoint>(s),
                                                         CTaVector3(0.0f, 0.0f, 0.0f));
    step(e_step_path);
    CTaPathManager::GetInstance()->DebugRender(m, s);
}
