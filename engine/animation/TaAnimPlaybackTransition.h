// TaAnimPlaybackTransition.h -- cross-fades between the playbacks of one
// graph node: the transition data a transition table stores for a pair of
// animations (its duration), the fade of a factor between 0 and 1, and the
// running transition from one playback node to another, which drives the
// destination's transition weight. Transitions are held by value in their
// node's transition list; nothing here allocates. Main thread only.
#pragma once

#include <cstdint>

class CTaAnimPlaybackNode;

// The data of one transition: its duration in seconds (0 by default).
class CTaAnimTransitionDatas
{
public:
    CTaAnimTransitionDatas() = default;
    explicit CTaAnimTransitionDatas(float duration) : m_duration(duration) {}
    CTaAnimTransitionDatas(const CTaAnimTransitionDatas&) = default;
    CTaAnimTransitionDatas& operator=(const CTaAnimTransitionDatas&) = default;
    virtual ~CTaAnimTransitionDatas() = default;

    float GetDuration() const { return m_duration; }
    void SetDuration(float duration) { m_duration = duration; }

private:
    float m_duration = 0.0f;
};

// A factor faded in (towards 1) or out (towards 0) over a duration.
class CTaAnimPlaybackNodeFade
{
public:
    // 0 none, 1 fade in; every other value fades out.
    enum FADE_TYPE : int32_t
    {
        FADE_NONE = 0,
        FADE_IN = 1,
        FADE_OUT = 2,
    };

    // Type none, duration 0, time 0, progress and factor 1.
    CTaAnimPlaybackNodeFade() = default;

    // False when the type is the current one. start >= 0 is the progress to
    // begin at; a negative start keeps the current factor.
    bool Start(int32_t type, float duration, float start);
    // Advances the fade (nothing for type none) and returns the factor; the
    // type becomes none when the fade completes.
    float Update(float delta);

    int32_t GetType() const { return m_type; }
    float GetDuration() const { return m_duration; }
    float GetTime() const { return m_time; }
    float GetProgress() const { return m_progress; }
    float GetFactor() const { return m_factor; }

private:
    int32_t m_type = FADE_NONE;
    float m_duration = 0.0f;
    float m_time = 0.0f;
    float m_progress = 1.0f;
    float m_factor = 1.0f;
};

// A cross-fade from one playback node (deleted by its parent when the fade
// ends) to another (whose transition weight follows the fade).
class CTaAnimPlaybackTransition
{
public:
    CTaAnimPlaybackTransition() = default;
    // The duration is the data's (0 without); with both nodes the fade in
    // starts at once at progress.
    CTaAnimPlaybackTransition(CTaAnimPlaybackNode* from, CTaAnimPlaybackNode* to, const CTaAnimTransitionDatas* datas,
                              float progress);
    CTaAnimPlaybackTransition(const CTaAnimPlaybackTransition&) = default;
    CTaAnimPlaybackTransition& operator=(const CTaAnimPlaybackTransition&) = default;

    // Nothing without both nodes or while already fading in. progress >= 0
    // sets the factor to min(progress, 1); a negative one keeps it.
    void Start(float progress);
    // 1 without both nodes; the factor unchanged while the destination is
    // paused; otherwise the fade advances and the destination's transition
    // weight takes the factor. Returns the factor.
    float Update(float delta);

    CTaAnimPlaybackNode* GetFrom() const { return m_pFrom; }
    CTaAnimPlaybackNode* GetTo() const { return m_pTo; }
    const CTaAnimTransitionDatas& GetDatas() const { return m_datas; }
    float GetProgress() const { return m_fade.GetProgress(); }
    const CTaAnimPlaybackNodeFade& GetFade() const { return m_fade; }

private:
    CTaAnimPlaybackNode* m_pFrom = nullptr;
    CTaAnimPlaybackNode* m_pTo = nullptr;
    CTaAnimTransitionDatas m_datas;
    CTaAnimPlaybackNodeFade m_fade;
};
