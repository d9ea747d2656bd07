// CTaSpecialEffectManager: the process-wide owner of the screen and camera
// effects that game code and animations trigger.
//
// For now this header holds only what the meta-animation key frames need:
// starting and stopping a camera shake and a radial blur through the handles
// the manager returns (each kind counts its starts; the first handle is 1,
// and only the latest handle of a kind stops it). The shake keeps its
// remaining time and amplitudes; the blur keeps its centre, radius, duration
// and strength. The camera motion, the pad rumble, the blur's drawing, the
// fade and the ribbon trails are grown here, in place, with the manager's
// own issue. The fade keeps, for now, what its starts ask for: colour,
// duration and direction. Main thread only.
#pragma once

#include "core/TaSingleton.h"
#include "math/TaColor.h"
#include "math/TaVector3.h"

class CTaCamera;

// The full-screen colour fade: opacity from 0 to 1 (in) or 1 to 0 (out) over
// a duration in seconds, the colour's red, green and blue kept.
class CTaSpecialEffectFade
{
public:
    enum EMode : int
    {
        e_mode_none = 0,
        e_mode_in = 1,
        e_mode_out = 2,
    };

    void StartFadeIn(const CTaRGB<float>& colour, float duration) { Begin(colour, duration, e_mode_in); }
    void StartFadeOut(const CTaRGB<float>& colour, float duration) { Begin(colour, duration, e_mode_out); }
    // Not started, mode none.
    void Stop()
    {
        m_bStarted = false;
        m_eMode = e_mode_none;
    }

    bool IsStarted() const { return m_bStarted; }
    EMode GetMode() const { return m_eMode; }
    float GetDuration() const { return m_fDuration; }
    const CTaRGBA<float>& GetColor() const { return m_Color; }

private:
    void Begin(const CTaRGB<float>& colour, float duration, EMode mode)
    {
        m_bStarted = true;
        m_Color = CTaRGBA<float>(colour.r, colour.g, colour.b, mode == e_mode_in ? 0.0f : 1.0f);
        m_fDuration = duration;
        m_eMode = mode;
    }

    bool m_bStarted = false;
    float m_fDuration = 0.5f;
    CTaRGBA<float> m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    EMode m_eMode = e_mode_in;
};

class CTaSpecialEffectManager : public CTaSingleton<CTaSpecialEffectManager>
{
    friend class CTaSingleton<CTaSpecialEffectManager>;

public:
    CTaSpecialEffectManager(const CTaSpecialEffectManager&) = delete;
    CTaSpecialEffectManager& operator=(const CTaSpecialEffectManager&) = delete;
    virtual ~CTaSpecialEffectManager() = default;

    // Takes the camera the effects follow (not owned).
    void Initialize(CTaCamera* camera) { m_pCamera = camera; }
    CTaCamera* GetCamera() const { return m_pCamera; }
    // Stops every effect and forgets the camera.
    void Release()
    {
        m_pCamera = nullptr;
        m_bShakeActive = false;
        m_bBlurActive = false;
    }
    // The effects' frame step.
    void Update(float dt) { (void)dt; }

    // Overlapping shakes add up their times; each amplitude grows by the
    // intensity, at most 1. Returns the new shake handle.
    int StartCameraShake(float duration, float intensity);
    // Stops the shake only for the latest shake handle.
    void StopCameraShake(int handle);
    // Starts the blur (duration in seconds); without a camera the centre's x
    // and y are screen coordinates offset by 0.5. Returns the new blur handle.
    int StartRadialBlur(CTaCamera* camera, const CTaVector3& centre, float radius, float duration, float strength);
    // Stops the blur only for the latest blur handle.
    void StopRadialBlur(int handle);

    // From clear to the colour, or from the colour to clear, over `duration`
    // seconds.
    void StartFadeIn(const CTaRGB<float>& colour, float duration) { m_Fade.StartFadeIn(colour, duration); }
    void StartFadeOut(const CTaRGB<float>& colour, float duration) { m_Fade.StartFadeOut(colour, duration); }
    // Stops the fade.
    void CancelFade() { m_Fade.Stop(); }
    CTaSpecialEffectFade& GetFade() { return m_Fade; }

    bool IsCameraShakeActive() const { return m_bShakeActive; }
    float GetCameraShakeRemainingTime() const { return m_shakeRemaining; }
    float GetCameraShakeAmplitude() const { return m_shakeHorizontal; }
    bool IsRadialBlurActive() const { return m_bBlurActive; }
    float GetRadialBlurDuration() const { return m_blurDuration; }
    float GetRadialBlurStrength() const { return m_blurStrength; }
    float GetRadialBlurRadius() const { return m_blurRadius; }
    const CTaVector3& GetRadialBlurCentre() const { return m_blurCentre; }

private:
    CTaSpecialEffectManager() = default;

    CTaCamera* m_pCamera = nullptr;
    bool m_bShakeActive = false;
    float m_shakeRemaining = 0.0f;
    float m_shakeHorizontal = 0.0f;
    float m_shakeVertical = 0.0f;
    int m_shakeHandle = 0;

    bool m_bBlurActive = false;
    CTaVector3 m_blurCentre{0.0f, 0.0f, 0.0f};
    float m_blurRadius = 0.0f;
    float m_blurDuration = 0.0f;
    float m_blurStrength = 0.0f;
    int m_blurHandle = 0;

    CTaSpecialEffectFade m_Fade;
};
