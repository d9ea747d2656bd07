// CTaFullScreenEffectGlow: a glow of the bright parts of the scene. The
// current target is copied into the scene texture, scaled down to a quarter
// (A), filtered for what lies above a threshold (B), blurred (A), scaled down
// to an eighth (C) and blurred there into D in three steps (5 × 5, then 15
// taps across and 15 down); RenderFinal adds D over the scene. D keeps the
// last glow until the next RenderGlow.
//
// Four A8R8G8B8 textures: two of a quarter and two of an eighth of the size
// given to Initialize (sizes truncated).
#pragma once

#include "render/TaFullScreenEffect.h"

class CTaFullScreenEffectGlow : public CTaFullScreenEffect
{
public:
    static constexpr int GLOW_TAP_COUNT = 15;

    CTaFullScreenEffectGlow() = default;
    ~CTaFullScreenEffectGlow() override = default;

    // Creates quarter A, quarter B, eighth C and eighth D in that order, finds
    // "glow.fx" and looks up its handles (none without the file).
    void Initialize(int width, int height) override;
    void Release() override;
    // Nothing: the glow is drawn by RenderGlow and RenderFinal.
    void Render(const CTaMatrix44& view, const CTaMatrix44& projection, CTaSurface* surface) override;
    // Builds the glow of what lies above `threshold` into D; `multiplier`
    // scales the first blur. Nothing without the effect file or the scene
    // texture.
    virtual void RenderGlow(float threshold, float multiplier);
    // Draws the scene texture with D added into the current render target.
    virtual void RenderFinal();

    // D's colour texture and surface, null without D.
    ITaGpuTexture* GetGlowTexture() const;
    CTaSurface* GetGlowSurface() const;
    CTaRenderTexture* GetQuarterA() const { return m_pQuarterA; }
    CTaRenderTexture* GetQuarterB() const { return m_pQuarterB; }
    CTaRenderTexture* GetEighthC() const { return m_pEighthC; }
    CTaRenderTexture* GetEighthD() const { return m_pEighthD; }

    // 15 taps of a 1-D Gaussian of deviation σ: offset 0 and ±i / size for
    // i = 1..7 (positive at 1..7, negative at 8..14); weights G(i, 0, σ)
    // (the centre's fourth component 1), all components scaled so that the
    // first components sum to `multiplier`.
    static void GetSampleOffsets_Glow(unsigned size, float offsets[GLOW_TAP_COUNT],
                                      CTaVector4 weights[GLOW_TAP_COUNT], float deviation, float multiplier);

private:
    void ApplyBrightPassFiltering(float threshold);
    void ApplyGaussianBlur(float multiplier);
    void Downscale2x2(CTaRenderTexture* target, CTaRenderTexture* source);
    // The 5 × 5 kernel over `source` into `target` (cleared first when asked),
    // the sample set for the target's size.
    void GaussBlur5x5(CTaRenderTexture* target, CTaRenderTexture* source, float multiplier, bool normalise, bool clear);
    void GenerateGlowTexture();
    // The glow blur across (`horizontal`) or down from `source` into `target`.
    void GlowBlur(CTaRenderTexture* target, CTaRenderTexture* source, bool horizontal);

    CTaShader* m_pShader = nullptr;
    const char* m_hGlowThreshold = nullptr;
    const char* m_hDownScale4x4 = nullptr;
    const char* m_hBrightPassFilter = nullptr;
    const char* m_hGaussBlur5x5 = nullptr;
    const char* m_hDownScale2x2 = nullptr;
    const char* m_hGlow = nullptr;
    const char* m_hFinalScenePass = nullptr;
    const char* m_hSamplingOffsets = nullptr;
    const char* m_hSamplingWeights = nullptr;
    const char* m_hTexPoint0Map = nullptr;
    const char* m_hTexPoint1Map = nullptr;
    const char* m_hTexLin0Map = nullptr;
    const char* m_hTexLin1Map = nullptr;
    CTaRenderTexture* m_pQuarterA = nullptr;
    CTaRenderTexture* m_pQuarterB = nullptr;
    CTaRenderTexture* m_pEighthC = nullptr;
    CTaRenderTexture* m_pEighthD = nullptr;
};
