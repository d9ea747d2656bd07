// TaInput: the game API of input: conditions on a device's controls made by
// the input manager (which owns and updates them), their state, the first
// control pressed, pad vibration, touch callbacks and the on-screen keyboard's
// listeners. A TaInput* is the address of the engine's condition (CTaInput).
// Device numbers are the input driver's (pads 0 to 6, keyboard 7, mouse 8; a
// number outside them binds the condition to no device, which reads 0);
// controls are the device's control numbers. Static functions only. Main
// thread only.
#pragma once

#include <cstdint>

#include "app/api/TaHandle.h"
#include "core/TaArray.h"
#include "interaction/TaInput.h"

class CTaInputVirtualKeyboardListener;

struct TaInput
{
    enum EInputDevice : int32_t
    {
        INPUT_DEVICE_PAD_0 = 0,
        INPUT_DEVICE_PAD_1 = 1,
        INPUT_DEVICE_PAD_2 = 2,
        INPUT_DEVICE_PAD_3 = 3,
        INPUT_DEVICE_PAD_4 = 4,
        INPUT_DEVICE_PAD_5 = 5,
        INPUT_DEVICE_PAD_6 = 6,
        INPUT_DEVICE_KEYBOARD = 7,
        INPUT_DEVICE_MOUSE = 8,
    };
    // A control number of a device (an index into its state array).
    typedef uint32_t EInputDeviceControl;
    // The kinds of condition, the engine's numbers.
    enum EInputType : int32_t
    {
        INPUT_TYPE_PRESSED = CTaInput::TYPE_PRESSED,
        INPUT_TYPE_RELEASED = CTaInput::TYPE_RELEASED,
        INPUT_TYPE_JUST_PRESSED = CTaInput::TYPE_JUST_PRESSED,
        INPUT_TYPE_JUST_RELEASED = CTaInput::TYPE_JUST_RELEASED,
        INPUT_TYPE_BASH = CTaInput::TYPE_BASH,
        INPUT_TYPE_COMBO = CTaInput::TYPE_COMBO,
        INPUT_TYPE_FOCUS = CTaInput::TYPE_FOCUS,
        INPUT_TYPE_MULTI = CTaInput::TYPE_MULTI,
        INPUT_TYPE_REPEAT = CTaInput::TYPE_REPEAT,
    };
    // The on-screen keyboard's return key and layout; there is no on-screen
    // keyboard on this system.
    enum EReturnKeyType : int32_t
    {
        RETURN_KEY_DEFAULT = 0,
    };
    enum EKeyboardType : int32_t
    {
        KEYBOARD_DEFAULT = 0,
    };
    typedef void (*TouchCallback)(int touch, float x, float y);

    // Conditions made by the input manager on the device of that number.
    static TaInput* CreateInputPressed(EInputDevice device, EInputDeviceControl control, float threshold);
    static TaInput* CreateInputReleased(EInputDevice device, EInputDeviceControl control, float threshold);
    static TaInput* CreateInputJustPressed(EInputDevice device, EInputDeviceControl control, float threshold);
    static TaInput* CreateInputJustReleased(EInputDevice device, EInputDeviceControl control, float threshold);
    // Tolerance in milliseconds.
    static TaInput* CreateInputBash(EInputDevice device, EInputDeviceControl control, float threshold,
                                    float tolerance);
    // Delay and rate in seconds.
    static TaInput* CreateInputRepeat(EInputDevice device, EInputDeviceControl control, float delay, float rate);
    // Minimum duration in milliseconds.
    static TaInput* CreateInputFocus(EInputDevice device, EInputDeviceControl control, float threshold,
                                     float minDuration, EInputFocusTriggerType triggerType);
    // The inputs released in order, each within `tolerance` ms of the first.
    // Only just-released conditions can be steps; null entries and
    // conditions of other kinds are left out, with a warning.
    static TaInput* CreateInputCombo(EInputDevice device, const CTaArray<TaInput*>& inputs, float tolerance);
    // Every control held at once. The float is not used.
    static TaInput* CreateInputMulti(EInputDevice device, const CTaArray<EInputDeviceControl>& controls, float unused);

    static EInputType GetType(TaInput* input);
    static bool IsTrue(TaInput* input);
    static float GetValue(TaInput* input);
    static EInputDeviceControl GetDeviceControl(TaInput* input);
    // The just-pressed condition of the first control of the device that went
    // down this frame, or null. The condition is the caller's: the input
    // manager neither keeps nor updates it.
    static TaInput* GetFirstInputPressed(EInputDevice device, float threshold);

    // The factor every vibration intensity is multiplied by (0 at start).
    static void SetFeedbackIntensityFactor(float factor);
    // Enables feedback on the device, then vibrates it (duration in seconds);
    // nothing for a number outside the devices.
    static void StartFeedback(EInputDevice device, float intensity, float duration);

    // Touch callbacks, called in the order they were added; the same callback
    // may be added more than once. Remove takes out every occurrence.
    static void AddOnTouchDown(TouchCallback callback);
    static void AddOnTouchUp(TouchCallback callback);
    static void AddOnTouchMove(TouchCallback callback);
    static void RemoveOnTouchDown(TouchCallback callback);
    static void RemoveOnTouchUp(TouchCallback callback);
    static void RemoveOnTouchMove(TouchCallback callback);

    static void AddVirtualKeyboardListener(CTaInputVirtualKeyboardListener* listener);
    static void RemoveVirtualKeyboardListener(CTaInputVirtualKeyboardListener* listener);
    static float GetKeyboardHeight();
    // Do nothing.
    static void DisplayKeyboard(EReturnKeyType returnKey, EKeyboardType keyboard);
    static void HideKeyboard();
};

TA_API_HANDLE(TaInput, CTaInput)
