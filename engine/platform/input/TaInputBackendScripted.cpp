#include "platform/input/TaInputBackendScripted.h"

bool CTaInputBackendScripted::Start()
{
    ++m_starts;
    m_started = true;
    return m_startResult;
}

void CTaInputBackendScripted::Stop() { m_started = false; }

bool CTaInputBackendScripted::ReadKeys(uint8_t keys[TA_INPUT_KEY_TABLE_SIZE])
{
    return !m_failKeys && CTaInputBackend::ReadKeys(keys);
}

bool CTaInputBackendScripted::ReadMouse(STaInputMouseState& state)
{
    return !m_failMouse && CTaInputBackend::ReadMouse(state);
}

bool CTaInputBackendScripted::GetCursorPos(int32_t& x, int32_t& y)
{
    if (!m_cursorKnown)
        return false;
    x = m_cursorX;
    y = m_cursorY;
    return true;
}

void CTaInputBackendScripted::SetCursorPos(int32_t x, int32_t y)
{
    m_cursorKnown = true;
    m_cursorX = x;
    m_cursorY = y;
}

ETaInputPadRead CTaInputBackendScripted::ReadPad(uint32_t slot, STaInputPadState& state)
{
    if (slot >= TA_INPUT_PAD_SLOT_COUNT)
        return TA_INPUT_PAD_NOT_CONNECTED;
    if (m_pads[slot].Read == TA_INPUT_PAD_READ_OK)
        state = m_pads[slot].State;
    return m_pads[slot].Read;
}

void CTaInputBackendScripted::SetPadMotors(uint32_t slot, uint16_t left, uint16_t right)
{
    if (slot >= TA_INPUT_PAD_SLOT_COUNT)
        return;
    m_pads[slot].Left = left;
    m_pads[slot].Right = right;
    ++m_pads[slot].Sends;
}

void CTaInputBackendScripted::SetPad(uint32_t slot, const STaInputPadState& state)
{
    if (slot >= TA_INPUT_PAD_SLOT_COUNT)
        return;
    m_pads[slot].Read = TA_INPUT_PAD_READ_OK;
    m_pads[slot].State = state;
}

void CTaInputBackendScripted::DisconnectPad(uint32_t slot)
{
    if (slot < TA_INPUT_PAD_SLOT_COUNT)
        m_pads[slot].Read = TA_INPUT_PAD_NOT_CONNECTED;
}

void CTaInputBackendScripted::FailPad(uint32_t slot)
{
    if (slot < TA_INPUT_PAD_SLOT_COUNT)
        m_pads[slot].Read = TA_INPUT_PAD_READ_FAILED;
}
