/*
 * Builds input conditions for the game and answers questions about them. A create call turns the
 * device number into the driver's device, lets the input manager make the condition and returns
 * its address as the handle, which the state queries cast back without a null check. Vibration
 * goes to the driver, touch callbacks to the manager and keyboard listeners to the virtual
 * keyboard.
 */
#include "app/api/TaInput.h"

#include "core/TaLog.h"
#include "interaction/TaInputDriver.h"
#include "interaction/TaInputManager.h"
#include "interaction/TaInputVirtualKeyboard.h"

namespace
{
// The number is cast, not translated, so the values of EInputDevice must stay equal to the
// driver's. The result can be null; StartFeedback tests for that, while the create calls pass it
// on to the manager.
CTaInputDevice* InputDevice(TaInput::EInputDevice device)
{
    return CTaInputDriver::GetInstance()->GetDevice(static_cast<ETaInputDevice>(device));
}

CTaInputManager* InputManager() { return CTaInputManager::GetInstance(); }
} // namespace

TaInput* TaInput::CreateInputPressed(EInputDevice device, EInputDeviceControl control, float threshold)
{
    return TaToHandle(InputManager()->CreateInputPressed(InputDevice(device), control, threshold));
}

TaInput* TaInput::CreateInputReleased(EInputDevice device, EInputDeviceControl control, float threshold)
{
    return TaToHandle(InputManager()->CreateInputReleased(InputDevice(device), control, threshold));
}

TaInput* TaInput::CreateInputJustPressed(EInputDevice device, EInputDeviceControl control, float threshold)
{
    return TaToHandle(InputManager()->CreateInputJustPressed(InputDevice(device), control, threshold));
}

TaInput* TaInput::CreateInputJustReleased(EInputDevice device, EInputDeviceControl control, float threshold)
{
    return TaToHandle(InputManager()->CreateInputJustReleased(InputDevice(device), control, threshold));
}

TaInput* TaInput::CreateInputBash(EInputDevice device, EInputDeviceControl control, float threshold, float tolerance)
{
    return TaToHandle(InputManager()->CreateInputBash(InputDevice(device), control, threshold, tolerance));
}

// Delay and rate stand where the bash condition has threshold and tolerance. All are floats, so
// the compiler will not notice a threshold passed here by mistake.
TaInput* TaInput::CreateInputRepeat(EInputDevice device, EInputDeviceControl control, float delay, float rate)
{
    return TaToHandle(InputManager()->CreateInputRepeat(InputDevice(device), control, delay, rate));
}

TaInput* TaInput::CreateInputFocus(EInputDevice device, EInputDeviceControl control, float threshold,
                                   float minDuration, EInputFocusTriggerType triggerType)
{
    return TaToHandle(InputManager()->CreateInputFocus(InputDevice(device), control, threshold, minDuration, triggerType));
}

TaInput* TaInput::CreateInputCombo(EInputDevice device, const CTaArray<TaInput*>& inputs, float tolerance)
{
    // The combo keeps its own copy of the steps; this one only sorts out what
    // cannot be a step: the combo updates and reads each step as a
    // just-released condition.
    CTaArray<CTaInputJustReleased*> keys;
    // Order is kept and gaps close up. For a just-released A, a null, a pressed B and a
    // just-released C, keys becomes A, C, and warnings name inputs 1 and 2, which are positions in
    // the caller's array.
    for (int32_t i = 0; i < inputs.GetCount(); ++i)
    {
        CTaInput* condition = TaToEngine(inputs[i]);
        // The null test must come first, since GetType is called on the object. The type number is
        // the only thing that justifies the static_cast below, which checks nothing at run time.
        if (condition && condition->GetType() == CTaInput::TYPE_JUST_RELEASED)
            keys.Add(static_cast<CTaInputJustReleased*>(condition));
        else
            TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
                  "Input combo: input %d left out, it is not a just-released input", static_cast<int>(i));
    }
    // This runs even when entries were left out, so the combo may have fewer steps than the caller
    // listed.
    return TaToHandle(InputManager()->CreateInputCombo(InputDevice(device), keys, tolerance));
}

TaInput* TaInput::CreateInputMulti(EInputDevice device, const CTaArray<EInputDeviceControl>& controls, float)
{
    return TaToHandle(InputManager()->CreateInputMulti(InputDevice(device), controls));
}

// The cast is sound because each EInputType value is defined from the engine's own constant; a
// kind added to the engine needs its counterpart there.
TaInput::EInputType TaInput::GetType(TaInput* input) { return static_cast<EInputType>(TaToEngine(input)->GetType()); }

bool TaInput::IsTrue(TaInput* input) { return TaToEngine(input)->IsTrue(); }

float TaInput::GetValue(TaInput* input) { return TaToEngine(input)->GetValue(); }

TaInput::EInputDeviceControl TaInput::GetDeviceControl(TaInput* input) { return TaToEngine(input)->GetDeviceControl(); }

TaInput* TaInput::GetFirstInputPressed(EInputDevice device, float threshold)
{
    // Passes the device number itself, not the device object as the create calls do. A null answer
    // stays null through the cast.
    return TaToHandle(InputManager()->ReturnFirstInputPressed(static_cast<ETaInputDevice>(device), threshold));
}

// The factor starts at 0, so vibration stays silent until this is called. With a factor of 0.5, an
// intensity of 0.8 comes out as 0.4.
void TaInput::SetFeedbackIntensityFactor(float factor)
{
    CTaInputDriver::GetInstance()->SetFeedbackIntensityFactor(factor);
}

void TaInput::StartFeedback(EInputDevice device, float intensity, float duration)
{
    // Feedback is switched on for the device before the driver starts the vibration. The test
    // covers numbers that have no device, such as 9.
    if (CTaInputDevice* object = InputDevice(device))
        object->SetFeedBack(true);
    CTaInputDriver::GetInstance()->StartFeedback(static_cast<ETaInputDevice>(device), intensity, duration);
}

void TaInput::AddOnTouchDown(TouchCallback callback) { InputManager()->AddOnTouchDown(callback); }
void TaInput::AddOnTouchUp(TouchCallback callback) { InputManager()->AddOnTouchUp(callback); }
void TaInput::AddOnTouchMove(TouchCallback callback) { InputManager()->AddOnTouchMove(callback); }
// One removal undoes several additions: after adding the same callback twice, a single call leaves
// none. This holds for all three touch events.
void TaInput::RemoveOnTouchDown(TouchCallback callback) { InputManager()->RemoveOnTouchDown(callback); }
void TaInput::RemoveOnTouchUp(TouchCallback callback) { InputManager()->RemoveOnTouchUp(callback); }
void TaInput::RemoveOnTouchMove(TouchCallback callback) { InputManager()->RemoveOnTouchMove(callback); }

void TaInput::AddVirtualKeyboardListener(CTaInputVirtualKeyboardListener* listener)
{
    CTaInputVirtualKeyboard::GetInstance()->AddListener(listener);
}

void TaInput::RemoveVirtualKeyboardListener(CTaInputVirtualKeyboardListener* listener)
{
    CTaInputVirtualKeyboard::GetInstance()->RemoveListener(listener);
}

float TaInput::GetKeyboardHeight() { return CTaInputVirtualKeyboard::GetInstance()->GetHeight(); }

// Neither this nor HideKeyboard reaches the virtual keyboard object, so calling them does not
// notify the registered listeners.
void TaInput::DisplayKeyboard(EReturnKeyType, EKeyboardType) {}

void TaInput::HideKeyboard() {}
