// CTaInputDeviceMouse: the mouse's motion, cursor, wheel and three buttons,
// read once a frame. The mouse has no state arrays: a state read on it gives 0
// for every control, so input conditions bound to the mouse see a control at
// rest; the mouse is read through its own accessors.
//
// Costs: a few words. Main thread only.
#pragma once

#include "math/TaVector2.h"
#include "interaction/TaInputDevice.h"

class CTaInputDeviceMouse : public CTaInputDevice
{
public:
    enum EButton : int32_t
    {
        BUTTON_LEFT = 0,
        BUTTON_MIDDLE = 1,
        BUTTON_RIGHT = 2,
        BUTTON_COUNT = 3,
    };

    CTaInputDeviceMouse();

    // Drops the motion gathered before the mouse is first read.
    void Initialize(void* instance) override;
    void Release() override {}
    // Reads the cursor first, then the motion, wheel and buttons since the
    // last frame; when the mouse cannot be read they keep their values (the
    // cursor is still read).
    void Update(float dt) override;
    void UpdateStates(float /*dt*/) override {}
    void Clear() override {}
    EType GetType() const override { return TYPE_MOUSE; }

    // The relative motion of the last frame, in pixels (right and down positive).
    void GetDelta(CTaVector2& delta) const { delta.SetXY(m_deltaX, m_deltaY); }
    // The cursor in screen coordinates, as of the last frame.
    void GetAbsolute(CTaVector2& absolute) const { absolute.SetXY(m_absoluteX, m_absoluteY); }
    // The wheel motion of the last frame, 120 per notch, away from the user positive.
    float GetWheelDelta() const { return m_wheelDelta; }
    // False for a button outside 0 to 2.
    bool IsPressed(EButton button) const { return button >= 0 && button < BUTTON_COUNT && m_buttons[button] != 0; }

private:
    uint8_t m_buttons[BUTTON_COUNT] = {0, 0, 0};  // 0 or 1 each
    float m_deltaX = 0.0f;
    float m_deltaY = 0.0f;
    float m_absoluteX = 0.0f;
    float m_absoluteY = 0.0f;
    float m_wheelDelta = 0.0f;
};
