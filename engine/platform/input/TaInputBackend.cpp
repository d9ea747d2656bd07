#include "platform/input/TaInputBackend.h"

#include <climits>
#include <cstring>

namespace
{

// Motion and wheel pile up between reads; a burst that would overflow stops
// at the limit.
int32_t AddClamped(int32_t total, int32_t delta)
{
    const int64_t sum = int64_t(total) + delta;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : int32_t(sum);
}

}  // namespace

bool CTaInputBackend::ReadKeys(uint8_t keys[TA_INPUT_KEY_TABLE_SIZE])
{
    std::memcpy(keys, m_keys, TA_INPUT_KEY_TABLE_SIZE);
    return true;
}

bool CTaInputBackend::ReadMouse(STaInputMouseState& state)
{
    state = m_mouse;
    m_mouse.DeltaX = m_mouse.DeltaY = m_mouse.Wheel = 0;
    return true;
}

void CTaInputBackend::EnablePads(bool enable)
{
    m_padsEnabled = enable;
    if (!enable)
    {
        for (uint32_t slot = 0; slot < TA_INPUT_PAD_SLOT_COUNT; ++slot)
            SetPadMotors(slot, 0, 0);
    }
}

void CTaInputBackend::SetKey(uint32_t code, bool down)
{
    if (code == 0 || code >= TA_INPUT_KEY_TABLE_SIZE)
        return;
    m_keys[code] = down ? TA_INPUT_KEY_DOWN : 0;
}

void CTaInputBackend::MoveMouse(int32_t dx, int32_t dy)
{
    m_mouse.DeltaX = AddClamped(m_mouse.DeltaX, dx);
    m_mouse.DeltaY = AddClamped(m_mouse.DeltaY, dy);
}

void CTaInputBackend::SetMouseButton(uint32_t button, bool down)
{
    if (button < 3)
        m_mouse.Buttons[button] = down ? TA_INPUT_KEY_DOWN : 0;
}

void CTaInputBackend::TurnWheel(int32_t delta) { m_mouse.Wheel = AddClamped(m_mouse.Wheel, delta); }

void CTaInputBackend::ReleaseAll()
{
    std::memset(m_keys, 0, sizeof(m_keys));
    m_mouse = STaInputMouseState();
}
