// CTaShadowRenderer: the standard renderer that draws shadow casters into a
// square shadow map (single-channel depth in colour target 0).
//
// For now this header holds only what the layers' shadow pass needs of it:
// AddEntity, which the pass calls for every entity of the layer's shadow
// queue that casts shadows. It files nothing yet; the shadow map, the
// filing and the drawing are grown here, in place. Main thread only.
#pragma once

#include "render/TaStandardRenderer.h"

class CTaShadowRenderer : public CTaStandardRenderer
{
public:
    // Offers one shadow caster for this frame; a null, hidden, not shown or
    // ghost entity is not drawn.
    void AddEntity(CTaEntity3*) override {}
};
