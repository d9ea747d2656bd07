// CTaShadowRenderer: the standard renderer that draws shadow casters into a
// square shadow map: single-channel depth (R32F) in colour target 0 over a
// D24S8 depth-stencil target, both made by Initialize(size) when the shadows
// display option is on. Materials read its camera (the light's) and its
// shadow map.
//
// Casters are filed by their main material's type; types 0 to 4 are drawn
// with one effect begun per array, types 5 and 6 switching effects where
// they change, types 7 to 13 cast no shadow. The camera is not owned; the
// shadow map is, through the render-texture manager. Main thread only.
#pragma once

#include "render/TaStandardRenderer.h"

struct ITaGpuTexture;
class CTaSurface;

class CTaShadowRenderer : public CTaStandardRenderer
{
public:
    CTaShadowRenderer() = default;
    // A copy draws into the same shadow map but does not own it: only the
    // renderer that made the map destroys it.
    CTaShadowRenderer(const CTaShadowRenderer& other) : CTaStandardRenderer(other) {}
    CTaShadowRenderer& operator=(const CTaShadowRenderer& other);
    // The map stays with the render-texture manager, which frees it at the
    // latest when it goes; Release destroys it earlier.
    ~CTaShadowRenderer() override = default;

    using CTaRenderer::Initialize;
    // Nothing unless the shadows display option is on; otherwise a shadow
    // map of size × size and the arrays' reserved capacities.
    virtual void Initialize(int size);
    // Destroys the shadow map, then forgets it.
    void Release() override;

    using CTaRenderer3D::AddEntity;
    // Files a shadow caster; a null, hidden, not shown or ghost entity, one
    // without a mesh and a sub-mesh without a main material add nothing.
    void AddEntity(CTaEntity3* entity) override;

    // Draws the casters into the shadow map cleared to 1; nothing without a
    // shadow map or a camera.
    void Render() override;

    // Target 0's texture and surface of the shadow map; null without one.
    ITaGpuTexture* GetShadowTexture() const;
    CTaSurface* GetShadowSurface() const;

private:
    void RenderArray(const CTaArray<CTaStandardRenderElement>& array, ETechnique technique);
    void RenderOtherArray(const CTaArray<CTaStandardRenderElement>& array, ETechnique technique);

    // Whether the shadow map was made here (and is destroyed by Release).
    bool m_bOwnsMap = false;
};
