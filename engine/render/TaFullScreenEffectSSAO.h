// CTaFullScreenEffectSSAO: screen-space ambient occlusion at half the target
// size, for the light pre-pass renderer. The renderer's post-projection depth
// is turned into view depth at half size ("DownscaleDepth"), occluded with the
// sample kernel "_ssao_kernel.tga" ("ScreenSpaceAmbientOcclusion") and blurred
// across and down ("BlurH", "BlurV"); the result (1 open, 0 fully occluded,
// in red, green and blue) stays in the SSAO texture. docs/shading.md gives
// the formulas. Three render textures of half the size (R32F, A8R8G8B8 ×2);
// nothing allocated per frame. The Render slot is empty: the renderer calls
// RenderSSAO or ClearSSAO.
#pragma once

#include "math/TaVector4.h"
#include "render/TaFullScreenEffect.h"

class CTaCamera;
class CTaTexture;

class CTaFullScreenEffectSSAO : public CTaFullScreenEffect
{
public:
    CTaFullScreenEffectSSAO() = default;
    ~CTaFullScreenEffectSSAO() override = default;

    // Creates the downscaled depth, SSAO and blur textures at width / 2 ×
    // height / 2, finds "ambientocclusion.fx", its handles and the kernel.
    void Initialize(int width, int height) override;
    // Destroys the three render textures (the shader pointer stays).
    void Release() override;
    void Render(const CTaMatrix44&, const CTaMatrix44&, CTaSurface*) override {}

    // The inputs: the renderer's depth and normal targets. No reference taken.
    void SetDepthTexture(ITaGpuTexture* texture) { m_pDepthTexture = texture; }
    void SetNormalTexture(ITaGpuTexture* texture) { m_pNormalTexture = texture; }
    ITaGpuTexture* GetDepthTexture() const { return m_pDepthTexture; }
    ITaGpuTexture* GetNormalTexture() const { return m_pNormalTexture; }

    // The result after RenderSSAO or ClearSSAO.
    CTaRenderTexture& GetSSAOTexture() { return *m_pSSAOTexture; }
    // The same, null before Initialize and after Release.
    CTaRenderTexture* GetSSAORenderTexture() const { return m_pSSAOTexture; }
    CTaRenderTexture* GetDownscaledDepthTexture() const { return m_pDownscaledDepth; }
    CTaRenderTexture* GetBlurTexture() const { return m_pBlurTexture; }

    // The occlusion chain for the camera's near and far planes; nothing
    // without the effect file, the textures or a camera.
    void RenderSSAO(const CTaCamera* camera);
    // Fills the SSAO texture with "nothing occluded": (255, 255, 255, 0).
    void ClearSSAO();

    void SetRadius(float radius) { m_fRadius = radius; }
    float GetRadius() const { return m_fRadius; }
    void SetFalloff(float falloff) { m_fFalloff = falloff; }
    float GetFalloff() const { return m_fFalloff; }

    // (n, f, f / (f − n), f n / (n − f)): view depth is b / (d − a) for a
    // post-projection depth d.
    static CTaVector4 ComputeZNearFarAB(float zNear, float zFar);
    // The quad the chain draws, built by the first RenderSSAO (its texture
    // coordinates hold that call's vZNearFarAB; the programs read the
    // parameter). All zero before.
    static const SScreenQuad& GetScreenQuad() { return s_ScreenQuad; }

private:
    // One step: begins `target`, sets the technique, commits, draws the quad
    // in pass 0, ends.
    void Pass(const char* event, CTaRenderTexture* target, const char* technique);

    ITaGpuTexture* m_pDepthTexture = nullptr;
    ITaGpuTexture* m_pNormalTexture = nullptr;
    CTaShader* m_pShader = nullptr;
    const char* m_hDownscaleDepth = nullptr;
    const char* m_hScreenSpaceAmbientOcclusion = nullptr;
    const char* m_hBlurH = nullptr;
    const char* m_hBlurV = nullptr;
    const char* m_hDepthMap = nullptr;
    const char* m_hDownscaledDepthMap = nullptr;
    const char* m_hRandomNormalMap = nullptr;
    const char* m_hSSAOMap = nullptr;
    const char* m_hBlurHMap = nullptr;
    const char* m_hRadius = nullptr;
    const char* m_hFalloff = nullptr;
    const char* m_hZNearFarAB = nullptr;
    CTaTexture* m_pKernelTexture = nullptr;
    CTaRenderTexture* m_pDownscaledDepth = nullptr;
    CTaRenderTexture* m_pSSAOTexture = nullptr;
    CTaRenderTexture* m_pBlurTexture = nullptr;
    float m_fRadius = 0.001f;
    float m_fFalloff = 0.5f;

    static SScreenQuad s_ScreenQuad;
    static bool s_bScreenQuadBuilt;
};
