// CTaTextZone: the placeable block of text of a layer (layer-object kind 19),
// and the manager of text zones.
//
// For now this header holds only what the 2D and debug renderers need: the
// kind and placement of a layer object, the drawing with a view-projection
// matrix, and the manager's debug drawing. The text, the font, the pick
// drawing, copying, reading and writing, and the pooled manager are grown
// here, in place; until then the class is abstract and draws nothing. Main
// thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaMatrix44.h"
#include "math/TaVector3.h"
#include "scene/TaLayerObject.h"

class CTaTextZone : public CTaLayerObject
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaTextZone;

    // Shown, white, at the origin, unturned, scale 1; in no layer.
    CTaTextZone(const CTaIdentifier& pool, const CTaIdentifier& name)
        : CTaLayerObject(pool, name, e_type_text_zone, true, CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), e_axis_xyz,
                         CTaVector3(0.0f, 0.0f, 0.0f), CTaEulerAngles(0.0f, 0.0f, 0.0f),
                         CTaVector3(1.0f, 1.0f, 1.0f))
    {
    }

    const CTaRTTI& GetRtti() const override { return TYPE; }

    // Draws the text with the matrix. No text yet: nothing.
    virtual void Render(const CTaMatrix44&) {}

protected:
    CTaTextZone(const CTaTextZone& other) = default;
};

class CTaTextZoneManager : public CTaSingleton<CTaTextZoneManager>
{
    friend class CTaSingleton<CTaTextZoneManager>;

public:
    // The zones' debug outlines. No zones are managed yet: nothing.
    void DebugRender(const CTaMatrix44&, const CTaArray<CTaObject*>&) {}

private:
    CTaTextZoneManager() = default;
};
