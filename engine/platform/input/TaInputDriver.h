// CTaInputDriver: the process-wide owner of the nine input devices (pads 0
// to 6, the keyboard, the mouse). This header holds only what the engine
// reads before the input layer lands: a device by number, and whether a
// keyboard key is held. Until devices are polled no key is ever held.
// Main thread only.
#pragma once

#include <cstdint>
#include <cstring>

// Device numbers, used throughout input.
enum ETaInputDevice : int32_t
{
    TA_INPUT_DEVICE_PAD_0 = 0,
    TA_INPUT_DEVICE_PAD_6 = 6,
    TA_INPUT_DEVICE_KEYBOARD = 7,
    TA_INPUT_DEVICE_MOUSE = 8,
    TA_INPUT_DEVICE_COUNT = 9,
};

class CTaInputDevice
{
public:
    virtual ~CTaInputDevice() = default;
};

class CTaInputDeviceKeyboard : public CTaInputDevice
{
public:
    // Key numbers 0 to 93 (the engine's own numbering, not scan codes).
    enum EKey : int32_t
    {
        KEY_COUNT = 94,
    };

    CTaInputDeviceKeyboard() { std::memset(m_currentKeys, 0, sizeof(m_currentKeys)); }

    // The current key byte: true while the key is held. False for a number
    // outside 0 to 93.
    bool IsPressed(EKey key) const { return key >= 0 && key < KEY_COUNT && m_currentKeys[key] != 0; }

private:
    uint8_t m_currentKeys[KEY_COUNT]; // 0 or 1 per key number
};

class CTaInputDriver
{
public:
    static CTaInputDriver* GetInstance()
    {
        static CTaInputDriver s_driver;
        return &s_driver;
    }

    // The device of that number; null for a number the driver does not hold
    // (pads and mouse arrive with the input layer).
    CTaInputDevice* GetDevice(ETaInputDevice device)
    {
        return device == TA_INPUT_DEVICE_KEYBOARD ? &m_keyboard : nullptr;
    }

private:
    CTaInputDeviceKeyboard m_keyboard;
};
