// CTaEntity3: the placeable object that draws a mesh in a layer (layer-object
// kind 12), animates and skins it, moves the mesh's colliders with its bones
// and carries the per-object render settings the renderers read.
//
// For now this header holds only what the layers need of it: the kind and
// the placement of a layer object, the cast-shadow setting (on by default)
// that the shadow pass reads, the per-frame update that the layer's entity
// update calls, and the collider drawing of the editor's collider pass. The
// mesh, the animation player, the other render settings, the identifiers,
// copying, reading and writing are grown here, in place, with the entity's
// manager; until then the class is abstract. Main thread only.
#pragma once

#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"
#include "scene/TaLayerObject.h"

class CTaEntity3 : public CTaLayerObject
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaEntity3;

    // Shown, white, at the origin, unturned, scale 1, casting shadows; in no
    // layer.
    CTaEntity3(const CTaIdentifier& pool, const CTaIdentifier& name)
        : CTaLayerObject(pool, name, e_type_entity3, true, CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), e_axis_xyz,
                         CTaVector3(0.0f, 0.0f, 0.0f), CTaEulerAngles(0.0f, 0.0f, 0.0f),
                         CTaVector3(1.0f, 1.0f, 1.0f))
    {
    }

    const CTaRTTI& GetRtti() const override { return TYPE; }

    // Whether the entity is also drawn into the shadow map.
    void SetCastShadow(bool castShadow) { m_bCastShadow = castShadow; }
    bool IsCastShadow() const { return m_bCastShadow; }

    // The per-frame update (elapsed time in seconds; paused when the layer
    // or the whole scene is paused). Nothing to update yet.
    virtual void Update(float, bool) {}
    // The editor's drawing of the mesh's colliders. No mesh yet: nothing.
    virtual void RenderColliders() {}

protected:
    CTaEntity3(const CTaEntity3& other) = default;

private:
    bool m_bCastShadow = true;
};
