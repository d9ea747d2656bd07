/*
 * Copies the back-end's cursor, motion, wheel and buttons into plain members once per Update, with
 * the cursor and the rest read by separate calls that can fail separately.
 */
#include "interaction/TaInputDeviceMouse.h"

#include "platform/input/TaInputBackend.h"

CTaInputDeviceMouse::CTaInputDeviceMouse() : CTaInputDevice(0) {}

void CTaInputDeviceMouse::Initialize(void* /*instance*/)
{
    STaInputMouseState stale;
    if (m_backend)
        m_backend->ReadMouse(stale);
}

void CTaInputDeviceMouse::Update(float /*dt*/)
{
    if (!m_backend)
        return;
    int32_t x = 0, y = 0;
    if (m_backend->GetCursorPos(x, y))
    {
        m_absoluteX = float(x);
        m_absoluteY = float(y);
    }
    STaInputMouseState state;
    if (!m_backend->ReadMouse(state))
        return;
    // The motion replaces the last frame's and is not added to it.
    m_deltaX = float(state.DeltaX);
    m_deltaY = float(state.DeltaY);
    m_wheelDelta = float(state.Wheel);
    // The back-end lists the buttons left, right, middle.
    m_buttons[BUTTON_LEFT] = (state.Buttons[TA_INPUT_MOUSE_LEFT] & TA_INPUT_KEY_DOWN) ? 1 : 0;
    // The middle button is 1 here and the right one 2, so copying by index would exchange them.
    m_buttons[BUTTON_MIDDLE] = (state.Buttons[TA_INPUT_MOUSE_MIDDLE] & TA_INPUT_KEY_DOWN) ? 1 : 0;
    m_buttons[BUTTON_RIGHT] = (state.Buttons[TA_INPUT_MOUSE_RIGHT] & TA_INPUT_KEY_DOWN) ? 1 : 0;
}
