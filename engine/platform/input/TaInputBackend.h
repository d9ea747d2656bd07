// CTaInputBackend: where the input devices read the hardware. The devices
// (TaInputDriver.h) poll it once a frame in the shapes the engine was written
// for: a 256-byte key table indexed by PC scan codes (set 1, extended keys
// with bit 7 set: 0xC8 is the up arrow), the mouse's motion, wheel and
// buttons since the last read, and four pad slots of a fixed layout (14
// button bits, two 8-bit triggers, two 16-bit sticks) with two motor speeds.
//
// Two back-ends: SDL2 (TaInputBackendSdl.h), the one a game runs on, and a
// scripted one for tests (TaInputBackendScripted.h). Both keep the keys and
// the mouse in the tables of this base, fed through the entries below (SetKey,
// MoveMouse, SetMouseButton, TurnWheel): the SDL back-end feeds them from
// SDL's events, a test or a host that owns its windows calls them directly.
//
// Costs: 256 bytes of keys and a few words of mouse state; nothing is
// allocated. Main thread only.
#pragma once

#include <cstdint>

constexpr uint32_t TA_INPUT_KEY_TABLE_SIZE = 256;
// A key table byte with this bit set: the key is held.
constexpr uint8_t TA_INPUT_KEY_DOWN = 0x80;
// Pad slots a back-end serves; the driver's pads 4 to 6 are never connected.
constexpr uint32_t TA_INPUT_PAD_SLOT_COUNT = 4;

// The button bits of STaInputPadState::Buttons.
enum ETaInputPadButton : uint16_t
{
    TA_INPUT_PAD_BUTTON_UP = 0x0001,
    TA_INPUT_PAD_BUTTON_DOWN = 0x0002,
    TA_INPUT_PAD_BUTTON_LEFT = 0x0004,
    TA_INPUT_PAD_BUTTON_RIGHT = 0x0008,
    TA_INPUT_PAD_BUTTON_START = 0x0010,
    TA_INPUT_PAD_BUTTON_BACK = 0x0020,
    TA_INPUT_PAD_BUTTON_LEFT_THUMB = 0x0040,
    TA_INPUT_PAD_BUTTON_RIGHT_THUMB = 0x0080,
    TA_INPUT_PAD_BUTTON_LEFT_SHOULDER = 0x0100,
    TA_INPUT_PAD_BUTTON_RIGHT_SHOULDER = 0x0200,
    TA_INPUT_PAD_BUTTON_A = 0x1000,  // the lower face button
    TA_INPUT_PAD_BUTTON_B = 0x2000,  // the right face button
    TA_INPUT_PAD_BUTTON_X = 0x4000,  // the left face button
    TA_INPUT_PAD_BUTTON_Y = 0x8000,  // the upper face button
};

// One pad as read: sticks from -32768 to 32767, right and up positive;
// triggers from 0 (released) to 255.
struct STaInputPadState
{
    uint16_t Buttons = 0;  // ETaInputPadButton bits
    uint8_t LeftTrigger = 0;
    uint8_t RightTrigger = 0;
    int16_t ThumbLX = 0;
    int16_t ThumbLY = 0;
    int16_t ThumbRX = 0;
    int16_t ThumbRY = 0;
};

enum ETaInputPadRead : uint32_t
{
    TA_INPUT_PAD_READ_OK = 0,
    TA_INPUT_PAD_NOT_CONNECTED = 1,
    TA_INPUT_PAD_READ_FAILED = 2,  // connected, but its state could not be read
};

// The mouse since the last read: motion in pixels (right and down positive),
// wheel in TA_WHEEL_DELTA units per notch (away from the user positive), and
// the buttons, TA_INPUT_KEY_DOWN while held, in the order left, right, middle.
struct STaInputMouseState
{
    int32_t DeltaX = 0;
    int32_t DeltaY = 0;
    int32_t Wheel = 0;
    uint8_t Buttons[3] = {0, 0, 0};
};

enum ETaInputMouseButton : uint32_t
{
    TA_INPUT_MOUSE_LEFT = 0,
    TA_INPUT_MOUSE_RIGHT = 1,
    TA_INPUT_MOUSE_MIDDLE = 2,
};

class CTaInputBackend
{
public:
    virtual ~CTaInputBackend() = default;

    // Starts and stops the back-end with the driver (CTaInputDriver::Initialize
    // and Release). Start is false when the pads cannot be served; the keys and
    // the mouse still read (at rest unless fed).
    virtual bool Start() = 0;
    virtual void Stop() = 0;

    // Copies the key table; false when the keys could not be read (the
    // keyboard then keeps its last key bytes).
    virtual bool ReadKeys(uint8_t keys[TA_INPUT_KEY_TABLE_SIZE]);
    // The mouse since the last read; the motion and the wheel start again from
    // 0. False when the mouse could not be read (nothing is taken then).
    virtual bool ReadMouse(STaInputMouseState& state);
    // The cursor in screen coordinates; false when unknown.
    virtual bool GetCursorPos(int32_t& x, int32_t& y) = 0;

    // Brings the pads up to date once a frame, before the slots are read.
    virtual void PollPads() {}
    // The pad of a slot (0 to 3); a slot beyond reads "not connected".
    virtual ETaInputPadRead ReadPad(uint32_t slot, STaInputPadState& state) = 0;
    // Motor speeds of a slot, 0 to 65535; left is the low-frequency motor.
    virtual void SetPadMotors(uint32_t slot, uint16_t left, uint16_t right) = 0;

    // With the pads disabled every connected pad reads at rest and its motors
    // are stopped (disabling stops them at once). Enabled at construction.
    void EnablePads(bool enable);
    bool ArePadsEnabled() const { return m_padsEnabled; }

    // Entries that feed the key and mouse tables. `code` is a scan code of set
    // 1 (1 to 255; 0 is no key and is ignored).
    void SetKey(uint32_t code, bool down);
    bool IsKeyDown(uint32_t code) const { return code < TA_INPUT_KEY_TABLE_SIZE && (m_keys[code] & TA_INPUT_KEY_DOWN); }
    void MoveMouse(int32_t dx, int32_t dy);
    void SetMouseButton(uint32_t button, bool down);  // ETaInputMouseButton; others are ignored
    void TurnWheel(int32_t delta);
    // Lifts every key and button and forgets the motion not yet read.
    void ReleaseAll();

protected:
    uint8_t m_keys[TA_INPUT_KEY_TABLE_SIZE] = {};
    STaInputMouseState m_mouse;
    bool m_padsEnabled = true;
};
