// CTaCreator: a creation tool of the render view. While the Add modifier is
// active, a left press makes the tool of the current object type current and
// hands it the mouse: clicks and drags on the ground plane become one new
// object of the tool's kind, placed, sized or shaped by the gesture, selected
// and recorded as one undoable creation. The render view calls the Notify
// operations with the display position and the current camera's picking ray
// through it; each forwards to the kind's slot.
//
// The kinds live in viewport/TaCreators.h, one static instance each for the
// whole run. What every kind shares lives here: the snapped ground point,
// the default layer, selecting the new object and finishing the gesture.
#pragma once

#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "math/geometry/TaRay3.h"

class CTaLayer;
class CTaObject;

class CTaCreator
{
public:
    CTaCreator() = default;
    CTaCreator(const CTaCreator&) = delete;
    CTaCreator& operator=(const CTaCreator&) = delete;
    virtual ~CTaCreator() = default;

    // The slots, in order; the render view never delivers right releases.
    virtual void OnLButtonDown(const CTaVector2& position, const CTaRay3& ray) = 0;
    virtual void OnLButtonUp(const CTaVector2& position, const CTaRay3& ray) = 0;
    virtual void OnRButtonDown(const CTaVector2& position, const CTaRay3& ray) = 0;
    virtual void OnRButtonUp(const CTaVector2& position, const CTaRay3& ray) = 0;
    virtual void OnMouseMove(const CTaVector2& position, const CTaRay3& ray) = 0;
    // Drops the object being created without an undo step and finishes.
    virtual void OnEscape() = 0;

    void NotifyLButtonDown(const CTaVector2& position, const CTaRay3& ray) { OnLButtonDown(position, ray); }
    void NotifyLButtonUp(const CTaVector2& position, const CTaRay3& ray) { OnLButtonUp(position, ray); }
    void NotifyRButtonDown(const CTaVector2& position, const CTaRay3& ray) { OnRButtonDown(position, ray); }
    void NotifyRButtonUp(const CTaVector2& position, const CTaRay3& ray) { OnRButtonUp(position, ray); }
    void NotifyMouseMove(const CTaVector2& position, const CTaRay3& ray) { OnMouseMove(position, ray); }
    void NotifyEscape() { OnEscape(); }

    // Where the ray meets the ground plane z = 0 (the ray's origin when it
    // runs parallel to it), snapped by the editor settings.
    static CTaVector3 GroundPoint(const CTaRay3& ray);
    // The layer "layer_default".
    static CTaLayer* DefaultLayer();
    // The object becomes the single selection, in the view and the explorers.
    static void SelectSingle(CTaObject* object);
    // The render view's current tool is cleared.
    static void ClearCurrentTool();
};
