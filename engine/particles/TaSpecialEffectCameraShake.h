// CTaSpecialEffectCameraShake: a square-wave jitter of the camera. While the
// shake runs, every update moves the camera sideways by ±h along its right
// axis and by ±v along its up axis (world units; h flips on every even step,
// v on every third, counted by one step counter shared by all shakes), by
// writing both the camera's position offset and its target offset, so the
// camera moves without turning. Idle, it writes a zero offset on every
// update: while it has a camera these two offsets belong to the shake.
// Main thread only.
#pragma once

#include "math/TaVector3.h"

class CTaCamera;

class CTaSpecialEffectCameraShake
{
public:
    CTaSpecialEffectCameraShake() = default;
    CTaSpecialEffectCameraShake(const CTaSpecialEffectCameraShake&) = delete;
    CTaSpecialEffectCameraShake& operator=(const CTaSpecialEffectCameraShake&) = delete;
    virtual ~CTaSpecialEffectCameraShake() = default;

    // Only stores the camera (not owned); without one updates move nothing.
    void Initialize(CTaCamera* camera) { m_pCamera = camera; }
    // Overlapping shakes add up their times (seconds); each amplitude, with
    // the sign it has now, grows by the intensity, at most 1.
    void Start(float duration, float intensity);
    // Idle: inactive, no time left, zero amplitudes.
    void Stop();
    // One frame of `dt` seconds (see the class comment).
    void Update(float dt);

    bool IsActive() const { return m_bActive; }
    CTaCamera* GetCamera() const { return m_pCamera; }
    float GetRemainingTime() const { return m_fRemainingTime; }
    float GetHorizontalAmplitude() const { return m_fHorizontal; }
    float GetVerticalAmplitude() const { return m_fVertical; }
    // The steps taken by all shakes of the process so far.
    static int GetStepCount() { return s_iStepCount; }

private:
    bool m_bActive = false;
    CTaCamera* m_pCamera = nullptr;
    float m_fRemainingTime = 0.0f;
    float m_fHorizontal = 0.0f;
    float m_fVertical = 0.0f;

    static inline int s_iStepCount = 0;
};
