// CTaFullScreenEffectHeatHaze: the pass inside which the heat-haze particles
// are drawn. BeginRender copies the current target into the scene texture
// and opens pass 0 of "HeatHaze.fx"; each quad drawn until EndRender (screen
// quads of 36-byte vertices, strength in the third texture coordinate)
// shows the scene under it displaced by the scrolling distortion texture
// "_heathaze_distortion.tga". No render textures of its own.
#pragma once

#include "render/TaFullScreenEffect.h"

class CTaTexture;

class CTaFullScreenEffectHeatHaze : public CTaFullScreenEffect
{
public:
    // The time sent to the program wraps after this many seconds.
    static constexpr float TIME_PERIOD = 128.0f;

    CTaFullScreenEffectHeatHaze() = default;
    ~CTaFullScreenEffectHeatHaze() override = default;

    // Finds the distortion texture and "HeatHaze.fx", looks up the handles
    // and gives the program the distortion texture; the size is not used.
    void Initialize(int width, int height) override;
    // Forgets the shader and the texture.
    void Release() override;
    void Render(const CTaMatrix44&, const CTaMatrix44&, CTaSurface*) override {}

    // Opens the heat-haze pass (nothing without the effect file or a scene
    // texture); it stays open until EndRender.
    void BeginRender();
    void EndRender();
    bool IsOpen() const { return m_bOpen; }

    // The program's time for a timer time in milliseconds: seconds, wrapped.
    static float ComputeTime(float milliseconds);
    float GetTime() const { return m_fTime; }

private:
    CTaShader* m_pShader = nullptr;
    CTaTexture* m_pDistortionTexture = nullptr;
    const char* m_hDiffuseMap = nullptr;
    const char* m_hDistortMap = nullptr;
    const char* m_hTime = nullptr;
    float m_fTime = 0.0f;
    bool m_bOpen = false;
};
