#include "app/api/TaInput.h"

#include "core/TaLog.h"
#include "interaction/TaInputDriver.h"
#include "interaction/TaInputManager.h"
#include "interaction/TaInputVirtualKeyboard.h"

namespace
{
CTaInputDevice* ApiInputDevice(TaInput::EInputDevice device)
{
    return CTaInputDriver::GetInstance()->GetDevice(static_cast<ETaInputDevice>(device));
}

CTaInputManager* ApiInputManager() { return CTaInputManager::GetInstance(); }
} // namespace

TaInput* TaInput::CreateInputPressed(EInputDevice device, EInputDeviceControl control, float threshold)
{
    return TaToHandle(ApiInputManager()->CreateInputPressed(ApiInputDevice(device), control, threshold));
}

TaInput* TaInput::CreateInputReleased(EInputDevice device, EInputDeviceControl control, float threshold)
{
    return TaToHandle(ApiInputManager()->CreateInputReleased(ApiInputDevice(device), control, threshold));
}

TaInput* TaInput::CreateInputJustPressed(EInputDevice device, EInputDeviceControl control, float threshold)
{
    return TaToHandle(ApiInputManager()->CreateInputJustPressed(ApiInputDevice(device), control, threshold));
}

TaInput* TaInput::CreateInputJustReleased(EInputDevice device, EInputDeviceControl control, float threshold)
{
    return TaToHandle(ApiInputManager()->CreateInputJustReleased(ApiInputDevice(device), control, threshold));
}

TaInput* TaInput::CreateInputBash(EInputDevice device, EInputDeviceControl control, float threshold, float tolerance)
{
    return TaToHandle(ApiInputManager()->CreateInputBash(ApiInputDevice(device), control, threshold, tolerance));
}

TaInput* TaInput::CreateInputRepeat(EInputDevice device, EInputDeviceControl control, float delay, float rate)
{
    return TaToHandle(ApiInputManager()->CreateInputRepeat(ApiInputDevice(device), control, delay, rate));
}

TaInput* TaInput::CreateInputFocus(EInputDevice device, EInputDeviceControl control, float threshold,
                                   float minDuration, EInputFocusTriggerType triggerType)
{
    return TaToHandle(ApiInputManager()->CreateInputFocus(ApiInputDevice(device), control, threshold, minDuration, triggerType));
}

TaInput* TaInput::CreateInputCombo(EInputDevice device, const CTaArray<TaInput*>& inputs, float tolerance)
{
    // The combo keeps its own copy of the steps; this one only sorts out what
    // cannot be a step: the combo updates and reads each step as a
    // just-released condition.
    CTaArray<CTaInputJustReleased*> keys;
    for (int32_t i = 0; i < inputs.GetCount(); ++i)
    {
        CTaInput* condition = TaToEngine(inputs[i]);
        if (condition && condition->GetType() == CTaInput::TYPE_JUST_RELEASED)
            keys.Add(static_cast<CTaInputJustReleased*>(condition));
        else
            TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
                  "Input combo: input %d left out, it is not a just-released input", static_cast<int>(i));
    }
    return TaToHandle(ApiInputManager()->CreateInputCombo(ApiInputDevice(device), keys, tolerance));
}

TaInput* TaInput::CreateInputMulti(EInputDevice device, const CTaArray<EInputDeviceControl>& controls, float)
{
    return TaToHandle(ApiInputManager()->CreateInputMulti(ApiInputDevice(device), controls));
}

TaInput::EInputType TaInput::GetType(TaInput* input) { return static_cast<EInputType>(TaToEngine(input)->GetType()); }

bool TaInput::IsTrue(TaInput* input) { return TaToEngine(input)->IsTrue(); }

float TaInput::GetValue(TaInput* input) { return TaToEngine(input)->GetValue(); }

TaInput::EInputDeviceControl TaInput::GetDeviceControl(TaInput* input) { return TaToEngine(input)->GetDeviceControl(); }

TaInput* TaInput::GetFirstInputPressed(EInputDevice device, float threshold)
{
    return TaToHandle(ApiInputManager()->ReturnFirstInputPressed(static_cast<ETaInputDevice>(device), threshold));
}

void TaInput::SetFeedbackIntensityFactor(float factor)
{
    CTaInputDriver::GetInstance()->SetFeedbackIntensityFactor(factor);
}

void TaInput::StartFeedback(EInputDevice device, float intensity, float duration)
{
    if (CTaInputDevice* object = ApiInputDevice(device))
        object->SetFeedBack(true);
    CTaInputDriver::GetInstance()->StartFeedback(static_cast<ETaInputDevice>(device), intensity, duration);
}

void TaInput::AddOnTouchDown(TouchCallback callback) { ApiInputManager()->AddOnTouchDown(callback); }
void TaInput::AddOnTouchUp(TouchCallback callback) { ApiInputManager()->AddOnTouchUp(callback); }
void TaInput::AddOnTouchMove(TouchCallback callback) { ApiInputManager()->AddOnTouchMove(callback); }
void TaInput::RemoveOnTouchDown(TouchCallback callback) { ApiInputManager()->RemoveOnTouchDown(callback); }
void TaInput::RemoveOnTouchUp(TouchCallback callback) { ApiInputManager()->RemoveOnTouchUp(callback); }
void TaInput::RemoveOnTouchMove(TouchCallback callback) { ApiInputManager()->RemoveOnTouchMove(callback); }

void TaInput::AddVirtualKeyboardListener(CTaInputVirtualKeyboardListener* listener)
{
    CTaInputVirtualKeyboard::GetInstance()->AddListener(listener);
}

void TaInput::RemoveVirtualKeyboardListener(CTaInputVirtualKeyboardListener* listener)
{
    CTaInputVirtualKeyboard::GetInstance()->RemoveListener(listener);
}

float TaInput::GetKeyboardHeight() { return CTaInputVirtualKeyboard::GetInstance()->GetHeight(); }

void TaInput::DisplayKeyboard(EReturnKeyType, EKeyboardType) {}

void TaInput::HideKeyboard() {}
