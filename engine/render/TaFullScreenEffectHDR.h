// CTaFullScreenEffectHDR: tone mapping of a high-dynamic-range scene with a
// bloom. The caller draws the scene into the HDR scene texture
// (A16B16G16R16F, GetHDRSceneTexture); Render measures its average
// luminance down a chain of 64 × 64, 16 × 16, 4 × 4 and 1 × 1 targets, blooms
// what lies well above it and writes the tone-mapped image into the output
// texture (A8R8G8B8, GetOutputTexture).
//
// Sixteen render textures: the HDR scene and the output at the full size, the
// scaled scene, bright pass and blurred bright pass at a quarter, the bloom
// source and three bloom targets at an eighth, and the four luminance
// targets (R16F where the adapter renders to it, else R32F). The effect
// keeps no handles: techniques and parameters are named at each use.
#pragma once

#include "render/TaFullScreenEffect.h"

class CTaFullScreenEffectHDR : public CTaFullScreenEffect
{
public:
    static constexpr int BLOOM_TAP_COUNT = 15;
    static constexpr int LUMINANCE_COUNT = 4;  // 1, 4, 16 and 64 pixels square

    CTaFullScreenEffectHDR() = default;
    ~CTaFullScreenEffectHDR() override = default;

    // Creates the render textures (HDR scene, scaled scene, luminance 1, 4,
    // 16, 64, output, bright pass, blurred bright pass, bloom source, bloom
    // A, B, C) and finds "hdr.fx".
    void Initialize(int width, int height) override;
    void Release() override;
    // The HDR chain; the arguments are not used. Nothing without the effect
    // file.
    void Render(const CTaMatrix44& view, const CTaMatrix44& projection, CTaSurface* surface) override;

    void SetBlurMultiplier(float multiplier) { m_fBlurMultiplier = multiplier; }
    void SetMiddleGray(float grey) { m_fMiddleGray = grey; }
    float GetMiddleGray() const { return m_fMiddleGray; }

    // Where the caller draws the scene, and where the final image lands.
    CTaRenderTexture* GetHDRSceneTexture() const { return m_pHDRScene; }
    CTaRenderTexture* GetOutputTexture() const { return m_pOutput; }
    CTaRenderTexture* GetScaledSceneTexture() const { return m_pScaledScene; }
    // Luminance 1, 4, 16 or 64 by index 0 to 3.
    CTaRenderTexture* GetLuminanceTexture(int index) const { return m_pLuminance[index]; }
    CTaRenderTexture* GetBrightPassTexture() const { return m_pBrightPass; }
    CTaRenderTexture* GetBloomTexture(int index) const { return m_pBloom[index]; }

    // R16F when the adapter (0) renders to R16F textures in its current
    // display format, else R32F (also when the question cannot be asked).
    static ESurfacePixelFormat ChooseLuminanceFormat();

    // As the glow's 15 taps, the weights being (m × G(i, 0, σ)) in the
    // first three components and 1 in the fourth, without normalisation.
    static void GetSampleOffsets_Bloom(unsigned size, float offsets[BLOOM_TAP_COUNT],
                                       CTaVector4 weights[BLOOM_TAP_COUNT], float deviation, float multiplier);

private:
    void DownscaleHDR4x4();
    void CalculateAvLuminance();
    void ApplyBrightPassFiltering();
    void ApplyGaussianBlur();
    void DownscaleGaussianBlur2x2();
    void GenerateBloomTexture();
    void FinalPass();
    // Technique by name, then every pass drawing the full-screen quad.
    void Draw(const char* technique);
    // Binds `texture` to `stage` with point (or linear) sampling, mip filter linear.
    static void BindStage(int stage, CTaRenderTexture* texture, bool linear, bool clamp);

    CTaShader* m_pShader = nullptr;
    float m_fBlurMultiplier = 1.0f;
    float m_fMiddleGray = 0.3f;
    CTaRenderTexture* m_pOutput = nullptr;
    CTaRenderTexture* m_pHDRScene = nullptr;
    CTaRenderTexture* m_pScaledScene = nullptr;
    CTaRenderTexture* m_pLuminance[LUMINANCE_COUNT] = {};
    CTaRenderTexture* m_pBrightPass = nullptr;
    CTaRenderTexture* m_pBlurredBrightPass = nullptr;
    CTaRenderTexture* m_pBloomSource = nullptr;
    CTaRenderTexture* m_pBloom[3] = {};
};
