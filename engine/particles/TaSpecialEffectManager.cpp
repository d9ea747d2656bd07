#include "particles/TaSpecialEffectManager.h"

#include <algorithm>

int CTaSpecialEffectManager::StartCameraShake(float duration, float intensity)
{
    m_shakeRemaining += duration;
    m_shakeHorizontal = std::min(m_shakeHorizontal + intensity, 1.0f);
    m_shakeVertical = std::min(m_shakeVertical + intensity, 1.0f);
    m_bShakeActive = true;
    return ++m_shakeHandle;
}

void CTaSpecialEffectManager::StopCameraShake(int handle)
{
    if (handle != m_shakeHandle)
        return;
    m_bShakeActive = false;
    m_shakeRemaining = 0.0f;
    m_shakeHorizontal = 0.0f;
    m_shakeVertical = 0.0f;
}

int CTaSpecialEffectManager::StartRadialBlur(CTaCamera* camera, const CTaVector3& centre, float radius, float duration,
                                             float strength)
{
    // With a camera the point is kept as given until the blur projects it.
    m_blurCentre = centre;
    if (!camera)
    {
        m_blurCentre.x += 0.5f;
        m_blurCentre.y += 0.5f;
    }
    m_blurRadius = radius;
    m_blurDuration = duration;
    m_blurStrength = strength;
    m_bBlurActive = true;
    return ++m_blurHandle;
}

void CTaSpecialEffectManager::StopRadialBlur(int handle)
{
    if (handle == m_blurHandle)
        m_bBlurActive = false;
}
