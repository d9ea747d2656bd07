// CTaInputVirtualKeyboard: the on-screen keyboard's listeners. Nothing on this
// platform raises its events (the game API's show and hide do nothing), but
// game code may register listeners and the events may be raised by hand.
#pragma once

#include <cstdint>

#include "core/TaArray.h"
#include "core/TaSingleton.h"

class CTaInputVirtualKeyboardListener
{
public:
    virtual void OnKeyboardActivated() = 0;
    virtual void OnKeyboardDeactivated() = 0;
    virtual void OnCharacterPressed(wchar_t character) = 0;
    virtual void OnCharacterRemoved() = 0;
    virtual void OnValidate() = 0;

protected:
    ~CTaInputVirtualKeyboardListener() = default;
};

class CTaInputVirtualKeyboard : public CTaSingleton<CTaInputVirtualKeyboard>
{
    friend class CTaSingleton<CTaInputVirtualKeyboard>;

public:
    void Initialize() {}
    void Release() {}

    // Appends the listener unless it is already there (null is ignored).
    void AddListener(CTaInputVirtualKeyboardListener* listener);
    // Removes every occurrence.
    void RemoveListener(CTaInputVirtualKeyboardListener* listener);
    int32_t GetListenerCount() const { return m_listeners.GetCount(); }

    void OnKeyboardActivated();
    void OnKeyboardDeactivated();
    void OnCharacterPressed(wchar_t character);
    void OnCharacterRemoved();
    void OnValidate();

    void SetHeight(float height) { m_height = height; }
    float GetHeight() const { return m_height; }

private:
    CTaInputVirtualKeyboard() = default;

    CTaArray<CTaInputVirtualKeyboardListener*> m_listeners;
    float m_height = 0.0f;
};
