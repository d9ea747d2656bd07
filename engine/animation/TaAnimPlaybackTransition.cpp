// Fades and the cross-fade between two playback nodes.
#include "animation/TaAnimPlaybackTransition.h"

#include "animation/TaAnimPlaybackNode.h"

#include <algorithm>
#include <cmath>

// --- fade ------------------------------------------------------------------------

bool CTaAnimPlaybackNodeFade::Start(int32_t type, float duration, float start)
{
    if (type == m_type)
        return false;
    const bool fadeIn = type == FADE_IN;
    if (start >= 0.0f)
    {
        const float s = std::min(start, 1.0f);
        m_factor = fadeIn ? s : 1.0f - s;
    }
    const float target = fadeIn ? 1.0f : 0.0f;
    m_progress = 1.0f - std::fabs(target - m_factor);
    m_type = type;
    m_duration = duration;
    m_time = m_progress * duration;
    return true;
}

float CTaAnimPlaybackNodeFade::Update(float delta)
{
    if (m_type == FADE_NONE)
        return m_factor;
    m_time = std::min(m_time + delta, m_duration);
    const float p = m_duration > 0.0f ? m_time / m_duration : 1.0f;
    m_factor = m_type == FADE_IN ? p : 1.0f - p;
    m_progress = p;
    if (p >= 1.0f)
        m_type = FADE_NONE;
    return m_factor;
}

// --- transition --------------------------------------------------------------------

CTaAnimPlaybackTransition::CTaAnimPlaybackTransition(CTaAnimPlaybackNode* from, CTaAnimPlaybackNode* to,
                                                     const CTaAnimTransitionDatas* datas, float progress)
    : m_pFrom(from), m_pTo(to)
{
    m_datas.SetDuration(datas ? datas->GetDuration() : 0.0f);
    if (from && to)
        Start(progress);
}

void CTaAnimPlaybackTransition::Start(float progress)
{
    if (!m_pFrom || !m_pTo || m_fade.GetType() == CTaAnimPlaybackNodeFade::FADE_IN)
        return;
    // The fade in begins at the factor: the progress given, or the current one.
    m_fade.Start(CTaAnimPlaybackNodeFade::FADE_IN, m_datas.GetDuration(), progress >= 0.0f ? progress : -1.0f);
}

float CTaAnimPlaybackTransition::Update(float delta)
{
    if (!m_pFrom || !m_pTo)
        return 1.0f;
    if (m_pTo->GetPaused())
        return m_fade.GetFactor();
    const float factor = m_fade.Update(delta);
    m_pTo->GetWeight().SetTransitionWeight(std::clamp(factor, 0.0f, 1.0f));
    return factor;
}
