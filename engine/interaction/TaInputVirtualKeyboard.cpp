/*
 * Keeps a list of listener pointers and passes each keyboard event to them in list order,
 * synchronously, inside the call that raises it.
 */
#include "interaction/TaInputVirtualKeyboard.h"

void CTaInputVirtualKeyboard::AddListener(CTaInputVirtualKeyboardListener* listener)
{
    // A second entry would make the listener receive every event twice.
    if (listener && m_listeners.Find(listener) < 0)
        m_listeners.Add(listener);
}

void CTaInputVirtualKeyboard::RemoveListener(CTaInputVirtualKeyboardListener* listener)
{
    // The work is in the condition: Remove runs until it reports nothing taken out, so a listener
    // that was never added ends the loop at the first call.
    while (m_listeners.Remove(listener))
    {
    }
}

void CTaInputVirtualKeyboard::OnKeyboardActivated()
{
    for (CTaInputVirtualKeyboardListener* listener : m_listeners)
        listener->OnKeyboardActivated();
}

void CTaInputVirtualKeyboard::OnKeyboardDeactivated()
{
    for (CTaInputVirtualKeyboardListener* listener : m_listeners)
        listener->OnKeyboardDeactivated();
}

void CTaInputVirtualKeyboard::OnCharacterPressed(wchar_t character)
{
    for (CTaInputVirtualKeyboardListener* listener : m_listeners)
        listener->OnCharacterPressed(character);
}

void CTaInputVirtualKeyboard::OnCharacterRemoved()
{
    for (CTaInputVirtualKeyboardListener* listener : m_listeners)
        listener->OnCharacterRemoved();
}

void CTaInputVirtualKeyboard::OnValidate()
{
    for (CTaInputVirtualKeyboardListener* listener : m_listeners)
        listener->OnValidate();
}
