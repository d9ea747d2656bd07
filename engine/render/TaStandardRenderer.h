// CTaStandardRenderer: the 3D renderer that files every sub-mesh of the
// entities it is given into arrays by material type and skinning, with the
// per-object override parameters to draw them with. It is the base of the
// scene renderer and of the shadow renderer.
//
// For now this header holds only what the layers' default pass needs of it:
// AddEntity, which the pass calls for every entity of the layer's default
// queue. It files nothing yet; the filing, the element arrays and the
// drawing are grown here, in place. AddEntity is virtual so that the shadow
// renderer files by its own rules. Main thread only.
#pragma once

#include "render/TaRenderer3D.h"

class CTaEntity3;

class CTaStandardRenderer : public CTaRenderer3D
{
public:
    // Offers one entity for this frame; a null, hidden or not shown entity
    // is not drawn.
    virtual void AddEntity(CTaEntity3*) {}
};
