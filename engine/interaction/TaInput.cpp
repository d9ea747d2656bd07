/*
 * Evaluates input conditions from the control states that the input driver reports for the present
 * frame and the one before. The simple threshold conditions keep no history and compare those
 * states when IsTrue is called. The others do their work in Update, which stores a flag for IsTrue
 * to return, so Update has to run each frame before the answer is read. Multi and repeat rest on
 * inner pressed conditions they own, while a combo steps through just-released conditions handed
 * to it.
 */
#include "interaction/TaInput.h"

#include <cmath>

#include "core/TaTimer.h"
#include "interaction/TaInputDriver.h"

namespace
{
// The threshold of the pressed conditions inside a multi and a repeat.
constexpr float TA_INPUT_INNER_THRESHOLD = 0.1f;
} // namespace

float CTaInput::CurrentState() const
{
    return CTaInputDriver::GetInstance()->GetDeviceState(m_device, m_control);
}

float CTaInput::PreviousState() const
{
    return CTaInputDriver::GetInstance()->GetDevicePreviousState(m_device, m_control);
}

bool CTaInputPressed::IsTrue() const
{
    const float v = CurrentState();
    // With a threshold of 0.5, both 0.7 and -0.7 count, so one condition covers both directions of
    // an axis.
    return v >= m_threshold || -v >= m_threshold;
}

bool CTaInputReleased::IsTrue() const
{
    return CurrentState() <= m_threshold;
}

bool CTaInputJustPressed::IsTrue() const
{
    const float v = CurrentState();
    const float p = PreviousState();
    // A negative threshold reverses the crossing: at -0.5, a move from -0.2 to -0.7 is a press.
    if (m_threshold >= 0.0f)
        return p < m_threshold && v >= m_threshold;
    return p > m_threshold && v <= m_threshold;
}

bool CTaInputJustReleased::IsTrue() const
{
    return PreviousState() > m_threshold && CurrentState() <= m_threshold;
}

void CTaInputBash::Update(float)
{
    const float now = CTaTimer::GetInstance()->GetAbsolute();
    // Leaving a state exactly equal to the threshold counts as a release here; for
    // CTaInputJustReleased it does not.
    if (PreviousState() >= m_threshold && CurrentState() < m_threshold)
    {
        m_lastReleaseTime = now;
        m_active = true;
    }
    if (now - m_lastReleaseTime > m_tolerance)
        m_active = false;
}

void CTaInputCombo::Update(float dt)
{
    m_done = false;
    if (m_keys.IsEmpty())
        return;
    const float now = CTaTimer::GetInstance()->GetAbsolute();
    // Runs before the key test, so a late key can only count as the first one. With a tolerance of
    // 500 and a first release at 1000, the sequence still stands at 1500 and restarts after that.
    if (now - m_sequenceStart > m_tolerance)
    {
        m_sequenceStart = 0.0f;
        m_step = 0;
    }
    // The index stays in range because empty combos have returned and the step goes back to 0 on
    // reaching the count. One Update advances at most one step.
    CTaInputJustReleased* key = m_keys[m_step];
    if (key)
    {
        key->Update(dt);
        if (key->IsTrue())
        {
            ++m_step;
            if (m_sequenceStart == 0.0f)
                m_sequenceStart = now;
        }
    }
    if (m_step >= m_keys.GetCount())
    {
        m_done = true;
        m_sequenceStart = 0.0f;
        m_step = 0;
    }
}

void CTaInputFocus::Update(float dt)
{
    m_result = false;
    const bool held = CurrentState() >= m_threshold;
    if (held)
        m_heldTime += dt * 1000.0f;
    // The held time is cleared only at the end, so the release frame still passes this test. That
    // lets the on-up trigger fire and resets m_previouslyHeld for the next hold.
    if (m_heldTime >= m_minDuration)
    {
        m_result = true;
        if (m_triggerType == INPUT_FOCUS_TRIGGER_ON_DOWN)
        {
            m_result = held && !m_previouslyHeld;
            m_previouslyHeld = held;
        }
        else if (m_triggerType == INPUT_FOCUS_TRIGGER_ON_UP)
        {
            m_result = !held && m_previouslyHeld;
            m_previouslyHeld = held;
        }
    }
    if (!held)
        m_heldTime = 0.0f;
}

CTaInputMulti::CTaInputMulti(CTaInputDevice* device, const CTaArray<uint32_t>& controls) : CTaInput(device, 0)
{
    for (const uint32_t control : controls)
        m_inputs.Add(new CTaInputPressed(device, control, TA_INPUT_INNER_THRESHOLD));
}

CTaInputMulti::~CTaInputMulti()
{
    m_inputs.DeleteAll();
}

void CTaInputMulti::Update(float dt)
{
    m_allTrue = false;
    for (CTaInput* input : m_inputs)
        input->Update(dt);
    bool all = true;
    for (const CTaInput* input : m_inputs)
        all = all && input->IsTrue();
    m_allTrue = all;
}

CTaInputRepeat::CTaInputRepeat(CTaInputDevice* device, uint32_t control, float delay, float rate)
    : CTaInput(device, 0), m_pressed(new CTaInputPressed(device, control, TA_INPUT_INNER_THRESHOLD)), m_delay(delay),
      m_rate(rate)
{
}

CTaInputRepeat::~CTaInputRepeat()
{
    delete m_pressed;
}

void CTaInputRepeat::Update(float dt)
{
    m_pressed->Update(dt);
    const bool held = m_pressed->IsTrue();
    m_fired = false;
    switch (m_phase)
    {
    case 0:
        if (held)
        {
            m_accumulated = 0.0f;
            m_phase = 1;
        }
        break;
    case 1:
        // Handled apart because fmod with a zero divisor gives NaN.
        if (m_delay == 0.0f)
        {
            m_fired = true;
            m_phase = 2;
        }
        else if (!held)
            m_phase = 0;
        else
        {
            m_accumulated += dt;
            if (m_accumulated > m_delay)
            {
                // Keeps the overshoot: with a delay of 0.5 and steps of 0.2, it fires at 0.6 and
                // carries 0.1 into the first repeat period.
                m_accumulated = std::fmod(m_accumulated, m_delay);
                m_fired = true;
                m_phase = 2;
            }
        }
        break;
    default:
        if (!held)
            m_phase = 0;
        else if (m_rate == 0.0f)
            m_fired = true;  // no period: every frame while held
        else
        {
            // Fires at most once per Update, even when a long frame spans several periods.
            m_accumulated += dt;
            if (m_accumulated > m_rate)
            {
                m_fired = true;
                m_accumulated = std::fmod(m_accumulated, m_rate);
            }
        }
        break;
    }
}
