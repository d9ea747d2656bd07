// CTaInputDriver: the process-wide owner of the nine input devices the engine
// reads (pads 0 to 6, the keyboard, the mouse). Once a frame (Update) it swaps
// every device's current and previous state, polls the input back-end and
// converts what it read into one array of floats per device, so that readers
// take a control as the float at index i of device d, now and one frame ago.
// It also drives pad vibration (feedback) with a timed envelope, and pauses,
// clears and resets devices.
//
// The back-end is SDL2 (TaInputBackendSdl.h) unless another is set
// (SetBackend: the scripted back-end of tests). Device numbers and control
// numbers come from callers as plain numbers (the game API passes them on):
// a number outside the devices acts on nothing and reads 0.
//
// Costs: the devices are held by value; nothing is allocated after
// construction. Main thread only.
#pragma once

#include <cstdint>

#include "core/TaArray.h"
#include "interaction/TaInputDevice.h"
#include "interaction/TaInputDeviceKeyboard.h"
#include "interaction/TaInputDeviceMouse.h"
#include "interaction/TaInputDevicePaddle.h"

class CTaInputBackend;
class CTaUser;

class CTaInputDriver
{
public:
    static CTaInputDriver* GetInstance();

    // Starts the back-end and initialises devices 0 to 8 in order. `instance`
    // is the application's instance handle, unused on this platform.
    void Initialize(void* instance);
    // Releases devices 0 to 8 in order and stops the back-end.
    void Release();
    // The frame update; `dt` in seconds. Nothing while paused.
    void Update(float dt);
    // Zeroes the state arrays of the keyboard and the pads.
    void Clear();
    void Pause() { m_paused = true; }
    void Resume() { m_paused = false; }
    bool IsPaused() const { return m_paused; }
    // Pads enabled (the constructor) or disabled: disabled pads read at rest
    // and do not vibrate.
    void Enable();
    void Disable();

    // The device of that number; null outside 0 to 8.
    CTaInputDevice* GetDevice(ETaInputDevice device) const;
    // The device's control now and one frame earlier; 0 for a null device or
    // a control beyond the device's entries.
    float GetDeviceState(const CTaInputDevice* device, uint32_t control) const;
    float GetDevicePreviousState(const CTaInputDevice* device, uint32_t control) const;
    // Appends the nine devices in device-number order, whoever the user is.
    void GetUserDevices(const CTaUser& user, CTaArray<CTaInputDevice*>& devices) const;
    // The first pad without a native id, or null.
    CTaInputDevicePaddle* GetAvailablePaddle() const;
    // The number of the first pad that is `pad` or has its native id; 0 when
    // none does (and for a null pad). While no native ids are set every pad
    // gives 0.
    ETaInputDevice GetEnumFromPad(const CTaInputDevicePaddle* pad) const;
    // Always 0.
    int32_t GetConnectedPadDevicesCount() const { return 0; }

    // The factor every feedback intensity is multiplied by; 0 at start, so no
    // pad vibrates until the game sets one.
    void SetFeedbackIntensityFactor(float factor) { m_feedbackIntensityFactor = factor; }
    float GetFeedbackIntensityFactor() const { return m_feedbackIntensityFactor; }
    // Feedback on a device (0 to 8; others are ignored).
    void EnableFeedbackOnDevice(ETaInputDevice device, bool enable);
    void StartFeedback(ETaInputDevice device, float intensity, float duration);
    void ResetFeedback(ETaInputDevice device);
    // The pad operations of the same names on pad `pad` (0 to 6; others are ignored).
    void ResetAll(int32_t pad);
    void ResetAllExceptStart(int32_t pad);

    void EnableDebugOutput() { m_debugOutput = true; }
    void DisableDebugOutput() { m_debugOutput = false; }

    // Where the devices read the hardware; null restores the SDL back-end.
    // Set it while the driver is released: Initialize starts it.
    void SetBackend(CTaInputBackend* backend);
    CTaInputBackend* GetBackend() const { return m_backend; }

private:
    CTaInputDriver();
    ~CTaInputDriver();
    CTaInputDriver(const CTaInputDriver&) = delete;
    CTaInputDriver& operator=(const CTaInputDriver&) = delete;

    void PollPads();
    void DebugOutput() {}

    bool m_debugOutput = false;
    bool m_paused = false;
    CTaInputDeviceKeyboard m_keyboard;
    CTaInputDeviceMouse m_mouse;
    CTaInputDevicePaddle m_pads[TA_INPUT_PAD_COUNT];
    CTaInputDevice* m_devices[TA_INPUT_DEVICE_COUNT];
    float m_feedbackIntensityFactor = 0.0f;
    CTaInputBackend* m_backend = nullptr;
};
