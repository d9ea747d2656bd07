// CTaInputDevice: the base of the engine's three input device kinds (keyboard,
// mouse, game pad). A device converts what it polls into an array of floats,
// one per control, kept twice: the current frame's and the previous frame's,
// which swap at the start of each frame (SwapStates), so that a reader sees a
// control now and one frame ago. It also holds a timed vibration (feedback)
// that only pads play.
//
// Costs: the two state arrays are allocated once by the derived constructor
// (none for the mouse) and freed by the destructor. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

class CTaInputBackend;

// Device numbers, used throughout input.
enum ETaInputDevice : int32_t
{
    TA_INPUT_DEVICE_PAD_0 = 0,
    TA_INPUT_DEVICE_PAD_1 = 1,
    TA_INPUT_DEVICE_PAD_2 = 2,
    TA_INPUT_DEVICE_PAD_3 = 3,
    TA_INPUT_DEVICE_PAD_4 = 4,
    TA_INPUT_DEVICE_PAD_5 = 5,
    TA_INPUT_DEVICE_PAD_6 = 6,
    TA_INPUT_DEVICE_KEYBOARD = 7,
    TA_INPUT_DEVICE_MOUSE = 8,
    TA_INPUT_DEVICE_COUNT = 9,
    TA_INPUT_PAD_COUNT = 7,
};

class CTaInputDevice
{
public:
    // Device kinds.
    enum EType : int32_t
    {
        TYPE_KEYBOARD = 0,
        TYPE_MOUSE = 1,
        TYPE_PAD = 2,
    };

    virtual ~CTaInputDevice();
    CTaInputDevice(const CTaInputDevice&) = delete;
    CTaInputDevice& operator=(const CTaInputDevice&) = delete;

    // `instance` is the application's instance handle, unused on this platform.
    virtual void Initialize(void* instance) = 0;
    virtual void Release() = 0;
    // Polls the back-end; `dt` in seconds.
    virtual void Update(float dt) = 0;
    // Turns what was polled into the current state array.
    virtual void UpdateStates(float dt) = 0;
    // Zeroes both state arrays (the mouse has none).
    virtual void Clear() = 0;
    virtual EType GetType() const = 0;

    void SwapStates();
    // Element `control` of the current or previous array; 0 for a device
    // without arrays and for a control beyond its entries.
    float GetDeviceState(uint32_t control) const;
    float GetDevicePreviousState(uint32_t control) const;
    // The number of entries of each state array (0 for the mouse).
    uint32_t GetStateCount() const { return m_stateCount; }

    // Feedback: a vibration of `intensity` (0 to 1, times the driver's factor)
    // over `duration` seconds, played only while enabled.
    void SetFeedBack(bool enable) { m_feedbackEnabled = enable; }
    bool IsFeedBackEnabled() const { return m_feedbackEnabled; }
    void StartFeedBack(float intensity, float duration);
    // Intensity, duration and elapsed time back to 0.
    void ResetFeedBack();
    float GetFeedBackIntensity() const { return m_feedbackIntensity; }
    float GetFeedBackDuration() const { return m_feedbackDuration; }
    float GetFeedBackElapsed() const { return m_feedbackElapsed; }

    // Where the device polls its hardware; the driver sets it.
    void SetBackend(CTaInputBackend* backend) { m_backend = backend; }

protected:
    // `stateCount` entries per state array; 0 makes none.
    explicit CTaInputDevice(uint32_t stateCount);
    // Written during the update only.
    float* CurrentState() { return m_current; }
    // Zeroes both state arrays.
    void ClearStates();
    // The driver's global feedback factor, read when feedback starts.
    static float FeedbackIntensityFactor();

    bool m_feedbackEnabled = false;
    float m_feedbackIntensity = 0.0f;
    float m_feedbackDuration = 0.0f;  // seconds
    float m_feedbackElapsed = 0.0f;   // seconds
    float* m_current = nullptr;
    float* m_previous = nullptr;
    std::unique_ptr<float[]> m_bufferA;
    std::unique_ptr<float[]> m_bufferB;
    uint32_t m_stateCount = 0;
    CTaInputBackend* m_backend = nullptr;
};
