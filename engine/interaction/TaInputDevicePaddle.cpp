/*
 * Converts one pad slot's raw reading into float entries and plays a timed vibration through the
 * same array. Update computes the motor level and stores it in the current state; PollSlot, called
 * after it, fills the other entries and sends the stored level to the hardware. The reset methods
 * touch the current array only, so the previous one still shows what was held a frame ago.
 */
#include "interaction/TaInputDevicePaddle.h"

#include <cmath>

#include "platform/input/TaInputBackend.h"

namespace
{

// Ordered by EControl number, as kButtonBits below is for the buttons; a new control needs its
// place in each.
constexpr const char* kEntryNames[CTaInputDevicePaddle::STATE_COUNT] = {
    "up",          "down",          "left",          "right",          "start",         "back",
    "left_thumb",  "right_thumb",   "left_shoulder", "right_shoulder", "a",             "b",
    "x",           "y",             "left_thumb_x",  "left_thumb_y",   "right_thumb_x", "right_thumb_y",
    "left_trigger", "right_trigger", "plug",         "left_motor",     "right_motor",
};

// The button bit of each of the entries 0 to 13.
constexpr uint16_t kButtonBits[14] = {
    TA_INPUT_PAD_BUTTON_UP,          TA_INPUT_PAD_BUTTON_DOWN,           TA_INPUT_PAD_BUTTON_LEFT,
    TA_INPUT_PAD_BUTTON_RIGHT,       TA_INPUT_PAD_BUTTON_START,          TA_INPUT_PAD_BUTTON_BACK,
    TA_INPUT_PAD_BUTTON_LEFT_THUMB,  TA_INPUT_PAD_BUTTON_RIGHT_THUMB,    TA_INPUT_PAD_BUTTON_LEFT_SHOULDER,
    TA_INPUT_PAD_BUTTON_RIGHT_SHOULDER, TA_INPUT_PAD_BUTTON_A,           TA_INPUT_PAD_BUTTON_B,
    TA_INPUT_PAD_BUTTON_X,           TA_INPUT_PAD_BUTTON_Y,
};

// A stick at rest reads a little off centre: both axes of a stick whose axes
// both lie strictly within its dead zone read 0. A trigger below its
// threshold reads 0.
constexpr int32_t kLeftThumbDeadZone = 7849;
constexpr int32_t kRightThumbDeadZone = 8689;
constexpr int32_t kTriggerThreshold = 30;

// The zone is a square and both axes are judged together. For the left stick (7000, -7000) becomes
// (0, 0), while (8000, 100) is kept whole, including the small 100.
void ApplyDeadZone(int16_t& x, int16_t& y, int32_t zone)
{
    if (x > -zone && x < zone && y > -zone && y < zone)
        x = y = 0;
}

// A full negative axis, -32768, gives exactly -1, and 32767 gives just under 1. A trigger of 255
// gives 1.
constexpr float kAxisScale = 1.0f / 32768.0f;
constexpr float kTriggerScale = 1.0f / 255.0f;
constexpr float kTwoPi = 6.2831855f;

}  // namespace

CTaInputDevicePaddle::CTaInputDevicePaddle() : CTaInputDevice(STATE_COUNT) {}

void CTaInputDevicePaddle::Update(float dt)
{
    m_feedbackElapsed += dt;
    float level = 0.0f;
    // With duration 2 and intensity 0.8, the level is 0.4 at 0.5 s and 0.8 at 1 s. Once the time
    // is up, or when no feedback was started, the other branch keeps all three values at 0.
    if (m_feedbackDuration > m_feedbackElapsed)
    {
        // A raised cosine: 0 at the start, the full intensity at half time, 0 at the end.
        level = (2.0f - (std::cos(m_feedbackElapsed / m_feedbackDuration * kTwoPi) + 1.0f)) * m_feedbackIntensity * 0.5f;
    }
    else
        ResetFeedBack();
    if (float* state = CurrentState())
        state[CONTROL_LEFT_MOTOR] = state[CONTROL_RIGHT_MOTOR] = level;
}

void CTaInputDevicePaddle::PollSlot(uint32_t slot, bool enabled)
{
    float* state = CurrentState();
    // Clears what the swapped-in array held from an older frame, and stops short of the motor
    // entries, which Update has just written.
    for (uint32_t entry = 0; entry <= CONTROL_PLUG; ++entry)
        state[entry] = 0.0f;
    STaInputPadState pad;
    const ETaInputPadRead read = m_backend ? m_backend->ReadPad(slot, pad) : TA_INPUT_PAD_NOT_CONNECTED;
    if (read != TA_INPUT_PAD_READ_OK)
        return;  // "plug" stays 0
    // Replacing the reading, not returning, lets a disabled pad still count as plugged and still
    // be sent motor levels of 0.
    if (!enabled)
        pad = STaInputPadState();
    ApplyDeadZone(pad.ThumbLX, pad.ThumbLY, kLeftThumbDeadZone);
    ApplyDeadZone(pad.ThumbRX, pad.ThumbRY, kRightThumbDeadZone);
    if (pad.LeftTrigger < kTriggerThreshold)
        pad.LeftTrigger = 0;
    if (pad.RightTrigger < kTriggerThreshold)
        pad.RightTrigger = 0;

    state[CONTROL_PLUG] = 1.0f;
    for (uint32_t entry = 0; entry < 14; ++entry)
        state[entry] = (pad.Buttons & kButtonBits[entry]) ? 1.0f : 0.0f;
    state[CONTROL_LEFT_THUMB_X] = pad.ThumbLX * kAxisScale;
    state[CONTROL_LEFT_THUMB_Y] = pad.ThumbLY * kAxisScale;
    state[CONTROL_RIGHT_THUMB_X] = pad.ThumbRX * kAxisScale;
    state[CONTROL_RIGHT_THUMB_Y] = pad.ThumbRY * kAxisScale;
    state[CONTROL_LEFT_TRIGGER] = pad.LeftTrigger * kTriggerScale;
    state[CONTROL_RIGHT_TRIGGER] = pad.RightTrigger * kTriggerScale;

    // The level lies in 0..1 because StartFeedBack clamps the intensity, so the product fits 16
    // bits; 0.5 becomes 32767.
    const uint16_t left = enabled ? uint16_t(state[CONTROL_LEFT_MOTOR] * 65535.0f) : 0;
    const uint16_t right = enabled ? uint16_t(state[CONTROL_RIGHT_MOTOR] * 65535.0f) : 0;
    // A successful read is possible only with a back-end, so the pointer needs no second test
    // here.
    m_backend->SetPadMotors(slot, left, right);
}

void CTaInputDevicePaddle::Unplug() { CurrentState()[CONTROL_PLUG] = 0.0f; }

// The feedback is left running, so the next Update writes its level into the motor entries again.
void CTaInputDevicePaddle::ResetAllExceptStart()
{
    float* state = CurrentState();
    for (uint32_t entry = 0; entry < STATE_COUNT; ++entry)
    {
        if (entry != CONTROL_START && entry != CONTROL_PLUG)
            state[entry] = 0.0f;
    }
}

void CTaInputDevicePaddle::ResetAll()
{
    // Without this the next Update would carry on with the vibration and fill the motor entries
    // again.
    ResetFeedBack();
    float* state = CurrentState();
    for (uint32_t entry = 0; entry < STATE_COUNT; ++entry)
    {
        if (entry != CONTROL_PLUG)
            state[entry] = 0.0f;
    }
}

const char* CTaInputDevicePaddle::GetEntryName(uint32_t entry)
{
    return entry < STATE_COUNT ? kEntryNames[entry] : nullptr;
}
