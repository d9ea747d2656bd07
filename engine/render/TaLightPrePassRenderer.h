// CTaLightPrePassRenderer: the scene renderer of the 3D node, lighting the
// standard renderer's 28 arrays with a light pre-pass. Each frame it writes
// the opaque scene's normals, shininess and depth into its G-buffer,
// computes ambient occlusion from them, sums the lights into the light
// buffer, draws the final colours reading that buffer, resolves
// anti-aliasing into the scene texture, then draws refractive, transparent,
// additive and silhouette elements over the result. With light pre-pass
// lighting off (the fifth display option) the G-buffer and light passes are
// skipped and the final pass draws with the "_direct" effects, lit by the
// global directional light.
//
// Entities marked "render if occluded" show through what hides them: their
// copies (type 7) stamp stencil 128 in the G-buffer pass, every occluder
// drawn over them raises it, and the occluded pass draws them again where
// the stencil is above 128.
//
// The G-buffer (A8R8G8B8 normal and shininess, R32F depth, D24S8 shared with
// the renderer's texture) belongs to the render-texture manager; Release
// destroys it and the effects' textures. The camera and the render texture
// are not owned. Not copyable. Main thread only.
#pragma once

#include "platform/gpu/TaGpuDevice.h"
#include "render/TaFullScreenEffectFXAA.h"
#include "render/TaFullScreenEffectLightPass.h"
#include "render/TaFullScreenEffectSSAO.h"
#include "render/TaRenderTexture.h"
#include "render/TaStandardRenderer.h"

class CTaDisplayOptions;
class CTaShader;
class CTaSurface;

class CTaLightPrePassRenderer : public CTaStandardRenderer
{
public:
    // Variant bits of the final passes (CTaMaterial's technique variants).
    static constexpr int VARIANT_OCCLUDED = 1;
    static constexpr int VARIANT_SILHOUETTE = 16;
    // The engine's key numbers of F8 (anti-aliasing on while held) and F9
    // (ambient occlusion off while held).
    static constexpr int KEY_FXAA = 67;
    static constexpr int KEY_NO_SSAO = 68;

    // Specular lighting follows the fourth display option.
    explicit CTaLightPrePassRenderer(const CTaDisplayOptions& options);
    CTaLightPrePassRenderer(const CTaLightPrePassRenderer&) = delete;
    CTaLightPrePassRenderer& operator=(const CTaLightPrePassRenderer&) = delete;
    // The G-buffer stays with the render-texture manager, which frees it at
    // the latest when it goes; Release destroys it earlier.
    ~CTaLightPrePassRenderer() override = default;

    using CTaRenderer::Initialize;
    // The G-buffer at the size of the texture's target 0, the effects (the
    // light pass and the occlusion effects only with the 3D display option),
    // the shared depth-stencil target and the arrays' reserved capacities. A
    // previous G-buffer is released first; nothing for a null texture.
    void Initialize(CTaRenderTexture* texture) override;
    // Destroys the G-buffer, releases the three effects, forgets the texture.
    void Release() override;
    // One frame over the filed arrays; nothing without a render texture, a
    // G-buffer or a camera.
    void Render() override;

    // The full-screen effects' scene texture becomes the layer manager's
    // frame-buffer texture and the renderer's texture is bound.
    void BeginRenderTarget();
    // The bound surface is copied into the scene texture; the texture ends.
    void EndRenderTarget();

    void EnableFXAA() { m_bFXAA = true; }
    void DisableFXAA() { m_bFXAA = false; }
    bool IsFXAAEnabled() const { return m_bFXAA; }
    void EnableSSAO() { m_bSSAO = true; }
    void DisableSSAO() { m_bSSAO = false; }
    bool IsSSAOEnabled() const { return m_bSSAO; }
    bool IsSpecularOff() const { return m_bSpecularOff; }

    // G-buffer target 0: normal and shininess; null without a G-buffer.
    ITaGpuTexture* GetNormalTexture() { return GBufferTexture(CTaRenderTexture::e_target_color0); }
    CTaSurface* GetNormalSurface() { return GBufferSurface(CTaRenderTexture::e_target_color0); }
    // G-buffer target 1: post-projection depth; null without a G-buffer.
    ITaGpuTexture* GetDepthTexture() { return GBufferTexture(CTaRenderTexture::e_target_color1); }
    CTaSurface* GetDepthSurface() { return GBufferSurface(CTaRenderTexture::e_target_color1); }
    CTaRenderTexture* GetGBuffer() const { return m_pGBuffer; }
    // The light buffer the last light pass filled; null before the first.
    ITaGpuTexture* GetLightTexture() { return m_pLightTexture; }
    CTaSurface* GetLightSurface() { return m_LightPass.GetLightSurface(); }
    // Target 0 of the ambient-occlusion result; null before Initialize.
    ITaGpuTexture* GetSSAOTexture();
    CTaSurface* GetSSAOSurface();
    // Target 0 of the renderer's own texture; null without one.
    ITaGpuTexture* GetSceneTexture();
    CTaFullScreenEffectSSAO& GetSSAOEffect() { return m_SSAO; }
    CTaFullScreenEffectLightPass& GetLightPassEffect() { return m_LightPass; }
    CTaFullScreenEffectFXAA& GetFXAAEffect() { return m_FXAA; }
    // The share of the occlusion the light pass takes.
    void SetSSAOIntensity(float intensity) { m_LightPass.SetSSAOIntensity(intensity); }

    // One of the two effects the occluded pass drives ("entity_standard" and
    // "entity_extended", or their "_direct" forms), with its handles; all
    // null until Initialize finds them.
    struct SOcclusionEffect
    {
        CTaShader* Shader = nullptr;
        const char* RenderIfOccluded = nullptr;
        const char* ModulateColor = nullptr;
        const char* SaturateColor = nullptr;
    };
    static constexpr int OCCLUSION_EFFECT_COUNT = 2;
    const SOcclusionEffect& GetOcclusionEffect(int index) const { return m_aOcclusion[index]; }

    // The variant of a final pass: a | 2 | 4 | 8, without 8 when specular is
    // off; a is 0, VARIANT_OCCLUDED or VARIANT_SILHOUETTE.
    int FinalVariant(int a) const { return a | 2 | 4 | (m_bSpecularOff ? 0 : 8); }

protected:
    // The passes; `skinned` picks the skinned techniques.
    void RenderNormalDepth();
    void RenderNormalDepthArray(const CTaArray<CTaStandardRenderElement>& array, bool skinned);
    void RenderNormalDepthOtherArray(const CTaArray<CTaStandardRenderElement>& array, bool skinned);
    void RenderFinal();
    void RenderFinalArray(const CTaArray<CTaStandardRenderElement>& array, bool skinned, int a);
    void RenderFinalOtherArray(const CTaArray<CTaStandardRenderElement>& array, bool skinned, int a);
    void RenderOccluded();
    // The refractive pass: each element with its main material, variant 15.
    void RenderArray(const CTaArray<CTaStandardRenderElement>& array, bool skinned);
    void RenderSilhouette();

    CTaRenderTexture* m_pGBuffer = nullptr;    // the render-texture manager's
    ITaGpuTexture* m_pLightTexture = nullptr;  // the light pass's; no reference held

private:
    // How one array is drawn: with which of the sub-mesh's materials, begun
    // once for the array (batched) or again wherever effect or technique
    // change (switching), with which variant, with the element's override
    // list or not, and what each batched element adds before its commit.
    enum EBatchHook
    {
        e_hook_none,
        e_hook_stencil,           // stencil writes only for occluders
        e_hook_directional_light  // the global sun, with light pre-pass lighting off
    };
    void DrawArray(const CTaArray<CTaStandardRenderElement>& array, bool skinned, int material, bool batched,
                   int variant, bool overrides, EBatchHook hook);
    // The arrays of types 0 to 4 and 6 batched, then type 13 switching, for
    // one technique kind, through the two functions given.
    template <class TBatched, class TSwitching>
    void OpaqueArrays(ETechnique technique, TBatched batched, TSwitching switching);
    ITaGpuTexture* GBufferTexture(CTaRenderTexture::ETarget target)
    {
        return m_pGBuffer ? m_pGBuffer->GetTextureRef(target) : nullptr;
    }
    CTaSurface* GBufferSurface(CTaRenderTexture::ETarget target)
    {
        return m_pGBuffer ? m_pGBuffer->GetSurface(target) : nullptr;
    }
    // The layer manager's frame-buffer texture (null before it is made).
    static CTaRenderTexture* SceneTexture();
    // Copies the bound surface into the scene texture.
    static void CopyToSceneTexture();
    // Whether the keyboard device holds the key.
    static bool IsKeyHeld(int key);

    CTaFullScreenEffectLightPass m_LightPass;
    CTaFullScreenEffectSSAO m_SSAO;
    CTaFullScreenEffectFXAA m_FXAA;
    bool m_bFXAA = true;
    bool m_bSSAO = true;
    bool m_bSpecularOff = false;
    SOcclusionEffect m_aOcclusion[OCCLUSION_EFFECT_COUNT];
};
