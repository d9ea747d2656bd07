// CTaLightPrePassRenderer: the scene renderer with light pre-pass lighting.
// It draws normals and depth into its G-buffer, accumulates the lights into
// a light buffer from them, then draws the final pass that reads the light
// buffer.
//
// For now this header holds only what the materials read of it: the
// G-buffer's normal-and-shininess and depth textures and the light buffer,
// each null until the renderer has made them. The G-buffer, the light pass
// and the drawing are grown here, in place. Main thread only.
#pragma once

#include "platform/gpu/TaGpuDevice.h"
#include "render/TaRenderTexture.h"
#include "render/TaStandardRenderer.h"

class CTaLightPrePassRenderer : public CTaStandardRenderer
{
public:
    // G-buffer target 0: normal and shininess; null without a G-buffer.
    ITaGpuTexture* GetNormalTexture()
    {
        return m_pGBuffer ? m_pGBuffer->GetTextureRef(CTaRenderTexture::e_target_color0) : nullptr;
    }
    // G-buffer target 1: post-projection depth; null without a G-buffer.
    ITaGpuTexture* GetDepthTexture()
    {
        return m_pGBuffer ? m_pGBuffer->GetTextureRef(CTaRenderTexture::e_target_color1) : nullptr;
    }
    // The light buffer the last light pass filled; null before the first.
    ITaGpuTexture* GetLightTexture() { return m_pLightTexture; }
    // The light pre-pass passes over the filed arrays. Not drawn yet.
    void Render() override {}

protected:
    CTaRenderTexture* m_pGBuffer = nullptr;      // the render-texture manager's
    ITaGpuTexture* m_pLightTexture = nullptr;    // the light pass's; no reference held
};
