// CTaSpecialEffectFade: a full-screen colour laid over the finished frame,
// its opacity (alpha) animated from 0 to 1 (fade in) or from 1 to 0 (fade
// out) over a duration in seconds.
//
// A fade never ends by itself: once its time has passed it keeps its end
// opacity, so after a fade in the screen stays covered by the colour until
// Stop or a fade out, and after a fade out nothing is drawn but the fade is
// still started. A duration of 0 s or less takes the end opacity at once.
// Drawn as one screen quad with "singletexture.fx". Main thread only.
#pragma once

#include "math/TaColor.h"

class CTaShader;

class CTaSpecialEffectFade
{
public:
    enum EMode : int
    {
        e_mode_none = 0,
        e_mode_in = 1,
        e_mode_out = 2,
    };

    CTaSpecialEffectFade() = default;
    CTaSpecialEffectFade(const CTaSpecialEffectFade&) = delete;
    CTaSpecialEffectFade& operator=(const CTaSpecialEffectFade&) = delete;
    virtual ~CTaSpecialEffectFade() = default;

    // Finds the shader "singletexture.fx" (null while the shaders are not loaded).
    void Initialize();
    // From transparent to the colour over `duration` seconds.
    void StartFadeIn(const CTaRGB<float>& colour, float duration);
    // From the colour to transparent over `duration` seconds.
    void StartFadeOut(const CTaRGB<float>& colour, float duration);
    // Not started, mode none; the screen is no longer covered.
    void Stop();
    // Advances the elapsed time by `dt` seconds and sets the opacity.
    void Update(float dt);
    // The colour quad over the whole target, alpha-blended; nothing unless
    // started with an opacity above 0.
    void Render();

    bool IsStarted() const { return m_bStarted; }
    // Started and past its duration.
    bool IsFinished() const { return m_bStarted && m_fElapsed > m_fDuration; }
    EMode GetMode() const { return m_eMode; }
    float GetDuration() const { return m_fDuration; }
    float GetElapsed() const { return m_fElapsed; }
    // Red, green and blue are the fade colour; alpha the current opacity.
    const CTaRGBA<float>& GetColor() const { return m_Color; }
    CTaShader* GetShader() const { return m_pShader; }

private:
    void Begin(const CTaRGB<float>& colour, float duration, EMode mode);

    bool m_bStarted = false;
    float m_fDuration = 0.5f;
    float m_fElapsed = 0.0f;
    CTaRGBA<float> m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    EMode m_eMode = e_mode_in;
    CTaShader* m_pShader = nullptr;
};
