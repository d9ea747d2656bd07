// CTaFullScreenEffectShockWave: a 20-frame ripple around a centre, distorting
// a render texture in place ("distort.fx" with the normal map
// "_shockwave_nrm.tga"). Each frame copies the target into the scene texture
// and draws it back, displaced; the zoom of the normal map shrinks from
// frame to frame, so the ring grows. Whoever uses the wave gives it its
// target (SetTarget): without one the wave draws nothing but still counts
// its frames. No render textures of its own.
#pragma once

#include "math/TaVector2.h"
#include "render/TaFullScreenEffect.h"

class CTaTexture;

class CTaFullScreenEffectShockWave : public CTaFullScreenEffect
{
public:
    static constexpr int FRAME_COUNT = 20;
    static constexpr float DISTORT_FACTOR = 0.04f;
    // "DistortZoom" of each frame.
    static const float s_aZoom[FRAME_COUNT];

    CTaFullScreenEffectShockWave() = default;
    ~CTaFullScreenEffectShockWave() override = default;

    // Finds "distort.fx", its handles and the normal map; the size is not used.
    void Initialize(int width, int height) override;
    // Forgets the shader and the normal map.
    void Release() override;
    // One frame of the wave while it runs; the arguments are not used.
    void Render(const CTaMatrix44& view, const CTaMatrix44& projection, CTaSurface* surface) override;

    // Starts (or restarts) a wave at the centre, in texture coordinates of
    // the target (0, 0 top left).
    void StartEffect(CTaVector2 centre);
    // The render texture the wave distorts; no reference is taken.
    void SetTarget(CTaRenderTexture* target) { m_pTarget = target; }
    CTaRenderTexture* GetTarget() const { return m_pTarget; }
    bool IsActive() const { return m_bActive; }
    int GetFrame() const { return m_iFrame; }

private:
    CTaShader* m_pShader = nullptr;
    bool m_bActive = false;
    int m_iFrame = 0;
    float m_aCentre[3] = {0.0f, 0.0f, 0.0f};
    const char* m_hWorldViewProjection = nullptr;
    const char* m_hDiffuseMap = nullptr;
    const char* m_hDistortMap = nullptr;
    const char* m_hDistortFactor = nullptr;
    const char* m_hCenter = nullptr;
    const char* m_hDistortZoom = nullptr;
    const char* m_hDefaultTechnique = nullptr;
    CTaTexture* m_pNormalTexture = nullptr;
    CTaRenderTexture* m_pTarget = nullptr;
};
