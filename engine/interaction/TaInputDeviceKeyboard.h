// CTaInputDeviceKeyboard: the keyboard as 94 key numbers and 96 state
// entries. Each frame the back-end's key table (PC scan codes) is read into
// one byte per key number, then every entry is rebuilt from the bytes of its
// key, or of either of its two keys for "shift", "control" and "alt".
//
// The letter entries are placed as on a French keyboard: entry "a" is fed by
// the key in the place of an English keyboard's Q, "q" by A, "w" by Z, "z" by
// W and "m" by the key right of L; since keys go by position, the placement
// holds whatever layout the system uses.
//
// Costs: two 94-byte key tables and two arrays of 96 floats. Main thread only.
#pragma once

#include "interaction/TaInputDevice.h"

class CTaInputDeviceKeyboard : public CTaInputDevice
{
public:
    // Key numbers 0 to 93 (the engine's own numbering, not scan codes); key 0
    // is no key.
    enum EKey : int32_t
    {
        KEY_COUNT = 94,
    };
    // Entries of each state array.
    static constexpr uint32_t STATE_COUNT = 96;

    CTaInputDeviceKeyboard();

    // Zeroes both key tables.
    void Initialize(void* instance) override;
    void Release() override {}
    // The current key bytes become the previous ones, then the back-end's key
    // table is read; when it cannot be read the last bytes are kept.
    void Update(float dt) override;
    // Rebuilds the current entries from the key bytes.
    void UpdateStates(float dt) override;
    void Clear() override;
    EType GetType() const override { return TYPE_KEYBOARD; }

    // The current key byte: true while the key is held. False for a number
    // outside 0 to 93.
    bool IsPressed(EKey key) const { return key >= 0 && key < KEY_COUNT && m_currentKeys[key] != 0; }
    // Sets the current key byte: the key counts as held (or not) until the
    // next Update reads the back-end's table again. Nothing for a number
    // outside 0 to 93.
    void SetPressed(EKey key, bool pressed)
    {
        if (key >= 0 && key < KEY_COUNT)
            m_currentKeys[key] = pressed ? 1 : 0;
    }
    // Held now and not one frame earlier.
    bool IsJustPressed(EKey key) const
    {
        return key >= 0 && key < KEY_COUNT && m_currentKeys[key] != 0 && m_previousKeys[key] == 0;
    }

    // The PC scan code a key number reads (0 for key 0 and numbers beyond).
    static uint8_t GetScanCode(EKey key);
    // The name of a state entry as game settings spell it ("a", "left_shift",
    // "f12"); null for the numpad digits and decimal, which go by index only,
    // and for entries beyond 95.
    static const char* GetEntryName(uint32_t entry);
    // The PC scan code of the key that feeds the entry named so (the left
    // one of a pair such as "shift"); 0 for a name no entry carries.
    static uint8_t GetScanCodeOfEntry(const char* name);

private:
    uint8_t m_previousKeys[KEY_COUNT];  // 0 or 1 per key number
    uint8_t m_currentKeys[KEY_COUNT];
};
