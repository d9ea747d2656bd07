// CTaInputBackendScripted: an input back-end whose hardware is what a test
// sets. Keys and the mouse go through the base's entries (SetKey, MoveMouse,
// SetMouseButton, TurnWheel); pads are set slot by slot, connected, absent or
// failing; the motor speeds the driver sends are kept for reading back; any
// read can be made to fail. Nothing reaches the operating system.
#pragma once

#include "platform/input/TaInputBackend.h"

class CTaInputBackendScripted : public CTaInputBackend
{
public:
    bool Start() override;
    void Stop() override;
    bool ReadKeys(uint8_t keys[TA_INPUT_KEY_TABLE_SIZE]) override;
    bool ReadMouse(STaInputMouseState& state) override;
    bool GetCursorPos(int32_t& x, int32_t& y) override;
    ETaInputPadRead ReadPad(uint32_t slot, STaInputPadState& state) override;
    void SetPadMotors(uint32_t slot, uint16_t left, uint16_t right) override;

    // What Start answers (true at construction), and how often it was called.
    void SetStartResult(bool result) { m_startResult = result; }
    uint32_t GetStartCount() const { return m_starts; }
    bool IsStarted() const { return m_started; }

    // Reads that fail until told otherwise.
    void FailKeyReads(bool fail) { m_failKeys = fail; }
    void FailMouseReads(bool fail) { m_failMouse = fail; }

    // The cursor in screen coordinates; unknown until set.
    void SetCursorPos(int32_t x, int32_t y);
    void ForgetCursorPos() { m_cursorKnown = false; }

    // A connected pad in the slot with that state; a slot beyond 3 is ignored.
    void SetPad(uint32_t slot, const STaInputPadState& state);
    // The slot's pad is pulled out, or reads fail while it stays plugged.
    void DisconnectPad(uint32_t slot);
    void FailPad(uint32_t slot);

    // The last motor speeds sent to a slot (0 for a slot beyond 3), and how
    // many times speeds were sent to it.
    uint16_t GetLeftMotor(uint32_t slot) const { return slot < TA_INPUT_PAD_SLOT_COUNT ? m_pads[slot].Left : 0; }
    uint16_t GetRightMotor(uint32_t slot) const { return slot < TA_INPUT_PAD_SLOT_COUNT ? m_pads[slot].Right : 0; }
    uint32_t GetMotorSends(uint32_t slot) const { return slot < TA_INPUT_PAD_SLOT_COUNT ? m_pads[slot].Sends : 0; }

private:
    struct SPad
    {
        ETaInputPadRead Read = TA_INPUT_PAD_NOT_CONNECTED;
        STaInputPadState State;
        uint16_t Left = 0;
        uint16_t Right = 0;
        uint32_t Sends = 0;
    };

    SPad m_pads[TA_INPUT_PAD_SLOT_COUNT];
    bool m_startResult = true;
    bool m_started = false;
    uint32_t m_starts = 0;
    bool m_failKeys = false;
    bool m_failMouse = false;
    bool m_cursorKnown = false;
    int32_t m_cursorX = 0;
    int32_t m_cursorY = 0;
};
