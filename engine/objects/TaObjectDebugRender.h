// The editor's debug view of the placeable kinds: every object of every pool
// of a kind's manager drawn with one debug primitive that the call builds
// once, each through its own world matrix times the view-projection the
// debug renderer gives. The kinds' managers call TaDebugRenderKind from their
// DebugRender; the walk, the visibility rule and the colour rule are the same
// for all of them. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "files/TaPooledObjectManager.h"
#include "math/TaColor.h"
#include "math/TaMatrix44.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerObject.h"

class CTaObject;

// Grey (opaque) for a frozen object, white for a highlighted one, otherwise
// its own colour.
inline CTaRGBA<float> TaDebugRenderColour(const CTaLayerObject& object, const CTaArray<CTaObject*>& highlighted)
{
    if (object.IsFrozen())
        return CTaRGBA<float>(0.5f, 0.5f, 0.5f, 1.0f);
    if (highlighted.Find(const_cast<CTaLayerObject*>(&object)) >= 0)
        return CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f);
    return object.GetColor();
}

// Draws every shown, not hidden object of the manager's pools while the
// global settings show debug information. `prepare(object, primitive)`
// shapes the primitive for one object in the object's local space (and
// gives it its colour); it returns false to skip the object. Each object is
// drawn as: BeginRender (identity, wire), model(object) x viewProjection,
// Render, EndRender, then `finish(primitive)` (the curved kinds free their
// geometry). The model matrix is the world matrix unless a kind gives one.
template <class TObject, class TPrimitive, class FPrepare, class FFinish, class FModel>
void TaDebugRenderKind(const CTaPooledObjectManager& manager, const CTaMatrix44& viewProjection, FPrepare prepare,
                       FFinish finish, FModel model)
{
    if (!CTaGlobalSettings::GetInstance()->IsShowDebugInfo())
        return;
    TPrimitive primitive;
    const CTaMatrix44 identity(1);
    for (int32_t p = 0; p < manager.GetPoolCount(); ++p)
    {
        for (int32_t i = 0; i < manager.GetObjectCount(p); ++i)
        {
            TObject* object = static_cast<TObject*>(manager.GetObjectA(p, i));
            if (!object->IsShow() || object->IsHidden() || !prepare(*object, primitive))
                continue;
            primitive.BeginRender(identity, true);
            primitive.SetWorldViewProjection(model(*object).MultiplyCorrect(viewProjection));
            primitive.Render();
            primitive.EndRender();
            finish(primitive);
        }
    }
}

template <class TObject, class TPrimitive, class FPrepare, class FFinish>
void TaDebugRenderKind(const CTaPooledObjectManager& manager, const CTaMatrix44& viewProjection, FPrepare prepare,
                       FFinish finish)
{
    TaDebugRenderKind<TObject, TPrimitive>(manager, viewProjection, prepare, finish,
                                           [](const TObject& object) { return object.GetWorldTM(); });
}
