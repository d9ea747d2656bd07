// CTaInputDevicePaddle: one game pad as 23 state entries: 14 buttons, four
// stick axes and two triggers scaled to -1..1 and 0..1, whether the pad is
// plugged, and the levels of its two motors. The driver polls the pads of the
// back-end's four slots into pads 0 to 3 (PollSlot); each pad plays its own
// feedback, a raised-cosine vibration, in Update.
//
// Costs: two arrays of 23 floats. Main thread only.
#pragma once

#include "interaction/TaInputDevice.h"

class CTaInputDevicePaddle : public CTaInputDevice
{
public:
    // State entries (control numbers).
    enum EControl : uint32_t
    {
        CONTROL_UP = 0,
        CONTROL_DOWN = 1,
        CONTROL_LEFT = 2,
        CONTROL_RIGHT = 3,
        CONTROL_START = 4,
        CONTROL_BACK = 5,
        CONTROL_LEFT_THUMB = 6,
        CONTROL_RIGHT_THUMB = 7,
        CONTROL_LEFT_SHOULDER = 8,
        CONTROL_RIGHT_SHOULDER = 9,
        CONTROL_A = 10,
        CONTROL_B = 11,
        CONTROL_X = 12,
        CONTROL_Y = 13,
        CONTROL_LEFT_THUMB_X = 14,
        CONTROL_LEFT_THUMB_Y = 15,
        CONTROL_RIGHT_THUMB_X = 16,
        CONTROL_RIGHT_THUMB_Y = 17,
        CONTROL_LEFT_TRIGGER = 18,
        CONTROL_RIGHT_TRIGGER = 19,
        CONTROL_PLUG = 20,
        CONTROL_LEFT_MOTOR = 21,
        CONTROL_RIGHT_MOTOR = 22,
        STATE_COUNT = 23,
    };
    static constexpr uint32_t NO_NATIVE = 0xFFFFFFFFu;

    CTaInputDevicePaddle();

    void Initialize(void* /*instance*/) override {}
    void Release() override {}
    // Plays the feedback: both motor entries of the current state get its level.
    void Update(float dt) override;
    void UpdateStates(float /*dt*/) override {}
    void Clear() override { ClearStates(); }
    EType GetType() const override { return TYPE_PAD; }

    // Reads back-end slot `slot` into the current state (entries 0 to 20; the
    // motor entries keep the levels Update set) and sends the motor levels to
    // the slot. With `enabled` false a connected pad reads at rest and its
    // motors get 0.
    void PollSlot(uint32_t slot, bool enabled);
    // Marks the pad not connected (pads without a slot).
    void Unplug();

    // Zeroes the current entries except "start" and "plug".
    void ResetAllExceptStart();
    // Resets the feedback and zeroes the current entries except "plug".
    void ResetAll();

    // The native id of the pad that was bound to this device (NO_NATIVE: none).
    void SetNative(uint32_t native) { m_native = native; }
    uint32_t GetNative() const { return m_native; }
    void Reset() { m_native = NO_NATIVE; }
    bool IsValid() const { return m_native != NO_NATIVE; }

    // The name of a state entry as game settings spell it ("left_thumb_x");
    // null beyond 22.
    static const char* GetEntryName(uint32_t entry);

private:
    uint32_t m_native = NO_NATIVE;
};
