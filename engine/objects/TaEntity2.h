// CTaEntity2: the placeable 2D sprite of a layer (layer-object kind 17).
//
// For now this header holds only what the 2D renderer needs of it: the kind
// and placement of a layer object and the drawing with a view-projection
// matrix. The sprite, its library, the pick drawing, copying, reading and
// writing are grown here, in place, with the entity's manager; until then
// the class is abstract and draws nothing. Main thread only.
#pragma once

#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaMatrix44.h"
#include "math/TaVector3.h"
#include "scene/TaLayerObject.h"

class CTaEntity2 : public CTaLayerObject
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaEntity2;

    // Shown, white, at the origin, unturned, scale 1; in no layer.
    CTaEntity2(const CTaIdentifier& pool, const CTaIdentifier& name)
        : CTaLayerObject(pool, name, e_type_entity2, true, CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), e_axis_xyz,
                         CTaVector3(0.0f, 0.0f, 0.0f), CTaEulerAngles(0.0f, 0.0f, 0.0f),
                         CTaVector3(1.0f, 1.0f, 1.0f))
    {
    }

    const CTaRTTI& GetRtti() const override { return TYPE; }

    // Draws the sprite with the matrix. No sprite yet: nothing.
    virtual void Render(const CTaMatrix44&) {}

protected:
    CTaEntity2(const CTaEntity2& other) = default;
};
