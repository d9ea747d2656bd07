/*
 * Shakes a camera by flipping the signs of two stored amplitudes. Start adds time and strength;
 * Update spends the time, and its zero offset after Stop puts the camera back.
 */
#include "particles/TaSpecialEffectCameraShake.h"

#include <algorithm>

#include "objects/TaCamera.h"

void CTaSpecialEffectCameraShake::Start(float duration, float intensity)
{
    m_fRemainingTime += duration;
    m_fHorizontal = std::min(m_fHorizontal + intensity, 1.0f);
    m_fVertical = std::min(m_fVertical + intensity, 1.0f);
    m_bActive = true;
}

void CTaSpecialEffectCameraShake::Stop()
{
    m_bActive = false;
    m_fRemainingTime = 0.0f;
    m_fHorizontal = 0.0f;
    m_fVertical = 0.0f;
}

void CTaSpecialEffectCameraShake::Update(float dt)
{
    if (!m_pCamera)
        return;
    m_fRemainingTime -= dt;
    // Idle updates come here too: Stop resets the time to 0, so a later Start gets its full
    // duration.
    if (m_fRemainingTime <= 0.0f)
        Stop();
    CTaVector3 offset(0.0f, 0.0f, 0.0f);
    if (m_bActive)
    {
        // The horizontal sign repeats every 4 steps and the vertical every 6, so the pair repeats
        // after 12.
        ++s_iStepCount;
        if (s_iStepCount % 2 == 0)
            m_fHorizontal = -m_fHorizontal;
        if (s_iStepCount % 3 == 0)
            m_fVertical = -m_fVertical;
        // The view matrix's first two columns are the camera's right and up
        // axes in world space.
        const CTaMatrix44& view = m_pCamera->GetViewMatrix();
        const CTaVector3 right(view(0, 0), view(1, 0), view(2, 0));
        const CTaVector3 up(view(0, 1), view(1, 1), view(2, 1));
        offset = right * m_fHorizontal + up * m_fVertical;
    }
    m_pCamera->SetPositionOffset(offset);
    m_pCamera->SetTargetOffset(offset);
}
