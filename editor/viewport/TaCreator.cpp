/*
 * Helpers for creation tools that project a picking ray onto the ground, look up the default
 * layer, select one object and unset the view's current tool.
 */
#include "viewport/TaCreator.h"

#include "core/TaId.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPickableContainer.h"
#include "scene/TaLayerManager.h"
#include "shell/TaGameEditorSettings.h"
#include "viewport/QTaRenderView.h"

CTaVector3 CTaCreator::GroundPoint(const CTaRay3& ray)
{
    const CTaVector3 normal(0, 0, 1);
    const float denominator = ray.GetDirection().DotProduct(normal);
    // Solves z = 0 along the ray: origin z 10 and direction z -0.5 give t = 20. A ray parallel to
    // the ground gets t = 0, so its origin is snapped instead.
    const float t = denominator == 0.0f ? 0.0f : (0.0f - ray.GetOrigin().DotProduct(normal)) / denominator;
    return g_EditorSettings.ApplySnapTo(ray.GetOrigin() + ray.GetDirection() * t);
}

CTaLayer* CTaCreator::DefaultLayer()
{
    return CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
}

void CTaCreator::SelectSingle(CTaObject* object)
{
    // The selection is given the object's pickable, not the object itself.
    g_Selection.SetSingleObject(CTaEditorObjectManager::GetInstance()->GetPickableFromObject(object));
}

void CTaCreator::ClearCurrentTool()
{
    if (g_pRenderView)
        g_pRenderView->SetCreator(nullptr);
}
