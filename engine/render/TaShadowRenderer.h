// CTaShadowRenderer: the standard renderer that draws shadow casters into a
// square shadow map (single-channel depth in colour target 0).
//
// For now this header holds what the layers' shadow pass and the materials
// need of it: AddEntity, which the pass calls for every entity of the
// layer's shadow queue that casts shadows, and the shadow camera and the
// render texture (the shadow map) that materials bind. It files nothing yet;
// the filing and the drawing are grown here, in place. Neither the camera
// nor the render texture is owned. Main thread only.
#pragma once

#include "render/TaStandardRenderer.h"

class CTaCamera;
class CTaRenderTexture;

class CTaShadowRenderer : public CTaStandardRenderer
{
public:
    // Offers one shadow caster for this frame; a null, hidden, not shown or
    // ghost entity is not drawn.
    void AddEntity(CTaEntity3*) override {}

    // The light's camera the shadow map is drawn with.
    void SetCamera(CTaCamera* camera) { m_pCamera = camera; }
    CTaCamera* GetCamera() const { return m_pCamera; }
    // Stores the shadow map's render texture; Release forgets it.
    void Initialize(CTaRenderTexture* texture) { m_pRenderTexture = texture; }
    void Release() { m_pRenderTexture = nullptr; }
    CTaRenderTexture* GetRenderTexture() const { return m_pRenderTexture; }

private:
    CTaCamera* m_pCamera = nullptr;
    CTaRenderTexture* m_pRenderTexture = nullptr;
};
