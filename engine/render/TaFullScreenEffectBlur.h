// CTaFullScreenEffectBlur: a separable Gaussian blur of the current render
// target, in place. The target is copied into the scene texture, blurred
// horizontally into the effect's own texture (one A8R8G8B8 texture of the
// target's size) and vertically back into the target; nine taps per pass,
// whole texels −4 to 4 apart, weighted by the Gaussian of deviation σ
// (SetPower) at half those distances.
#pragma once

#include "render/TaFullScreenEffect.h"

class CTaFullScreenEffectBlur : public CTaFullScreenEffect
{
public:
    static constexpr int TAP_COUNT = 9;

    CTaFullScreenEffectBlur() = default;
    ~CTaFullScreenEffectBlur() override = default;

    // Creates the blur texture, records the size, finds "blur.fx" and looks
    // up its handles (none without the file).
    void Initialize(int width, int height) override;
    void Release() override;
    // Blurs the current render target in place; the arguments are not used.
    // Nothing without the effect file, the blur texture or a scene texture.
    void Render(const CTaMatrix44& view, const CTaMatrix44& projection, CTaSurface* surface) override;

    void SetPower(float sigma) { m_fPower = sigma; }
    float GetPower() const { return m_fPower; }
    CTaRenderTexture* GetBlurTexture() const { return m_pBlurTexture; }

    // The nine weights G(x, 0, σ) for x = −2, −1.5, ..., 2 and their sum.
    static void GetSampleWeights(float sigma, float weights[TAP_COUNT], float& total);
    // The nine offsets k / size for k = −3.5, −2.5, ..., 4.5; the programs
    // take 0.5 / size ("fScreenOffset") off each.
    static void GetSampleOffsets(int size, float offsets[TAP_COUNT]);

private:
    void Pass(const char* technique, ITaGpuTexture* source, int size, const float weights[TAP_COUNT], float total);

    int m_iWidth = 0;
    int m_iHeight = 0;
    float m_fPower = 1.0f;
    CTaShader* m_pShader = nullptr;
    const char* m_hSamplingOffsets = nullptr;
    const char* m_hSamplingWeights = nullptr;
    const char* m_hScreenOffset = nullptr;
    const char* m_hTotalWeights = nullptr;
    const char* m_hTexMap1 = nullptr;
    const char* m_hBlurHorizontal = nullptr;
    const char* m_hBlurVertical = nullptr;
    CTaRenderTexture* m_pBlurTexture = nullptr;
};
