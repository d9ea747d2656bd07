// CTaInput and its nine kinds: input conditions. A condition is bound to one
// device and one control of that device and answers whether it is met
// (IsTrue) and with what value (GetValue).
//
// The four simple kinds (pressed, released, just pressed, just released)
// compare the control's state now and one frame ago with a threshold at the
// moment they are asked. The others keep a little state that their Update
// changes once a frame: a bash (repeated releases within a tolerance), a
// combo (a sequence of just-released keys within a tolerance), a focus (a
// control held for a minimum duration), a multi (a chord: every control
// held) and a repeat (auto-repeat after a delay, then at a rate).
//
// Conditions are created, registered and updated by the input manager
// (CTaInputManager), which owns them. Times: the `dt` of Update is in
// seconds; bash, combo and focus tolerances and durations are milliseconds
// and read the frame timer's absolute time (CTaTimer::GetAbsolute).
//
// Costs: no allocation after construction except the multi's inner
// conditions, made at construction. Main thread only.
#pragma once

#include <cstdint>

#include "core/TaArray.h"

class CTaInputDevice;
class CTaInputManager;
class CTaInputCombo;
class CTaInputMulti;
class CTaInputRepeat;

class CTaInput
{
public:
    enum EType : int32_t
    {
        TYPE_PRESSED = 0,
        TYPE_RELEASED = 1,
        TYPE_JUST_PRESSED = 2,
        TYPE_JUST_RELEASED = 3,
        TYPE_BASH = 4,
        TYPE_COMBO = 5,
        TYPE_FOCUS = 6,
        TYPE_MULTI = 7,
        TYPE_REPEAT = 8,
    };

    virtual EType GetType() const = 0;
    virtual bool IsTrue() const = 0;
    virtual float GetValue() const = 0;
    virtual ~CTaInput() = default;
    CTaInput(const CTaInput&) = delete;
    CTaInput& operator=(const CTaInput&) = delete;

    CTaInputDevice* GetDevice() const { return m_device; }
    void SetDevice(CTaInputDevice* device) { m_device = device; }
    uint32_t GetDeviceControl() const { return m_control; }
    void SetDeviceControl(uint32_t control) { m_control = control; }
    // A flag for game code; the engine neither sets nor reads it.
    bool IsUpToDate() const { return m_updated; }
    void SetUpdated(bool updated) { m_updated = updated; }

protected:
    friend class CTaInputManager;
    friend class CTaInputCombo;
    friend class CTaInputMulti;
    friend class CTaInputRepeat;

    CTaInput(CTaInputDevice* device, uint32_t control) : m_device(device), m_control(control) {}
    // Once a frame; `dt` in seconds.
    virtual void Update(float dt) = 0;

    // The control now and one frame ago, through the input driver.
    float CurrentState() const;
    float PreviousState() const;

    CTaInputDevice* m_device = nullptr;
    uint32_t m_control = 0;
    bool m_updated = false;
};

// The base of the four kinds that compare with a threshold when asked. The
// value is the control's state while true, else 0.
class CTaInputThreshold : public CTaInput
{
public:
    float GetValue() const override { return IsTrue() ? CurrentState() : 0.0f; }
    float GetThreshold() const { return m_threshold; }

protected:
    CTaInputThreshold(CTaInputDevice* device, uint32_t control, float threshold)
        : CTaInput(device, control), m_threshold(threshold)
    {
    }
    void Update(float) override {}

    float m_threshold = 0.0f;
};

// Held beyond the threshold on either side: v >= t or -v >= t.
class CTaInputPressed final : public CTaInputThreshold
{
public:
    EType GetType() const override { return TYPE_PRESSED; }
    bool IsTrue() const override;

private:
    friend class CTaInputManager;
    friend class CTaInputMulti;
    friend class CTaInputRepeat;
    using CTaInputThreshold::CTaInputThreshold;
};

// At or below the threshold (signed): v <= t.
class CTaInputReleased final : public CTaInputThreshold
{
public:
    EType GetType() const override { return TYPE_RELEASED; }
    bool IsTrue() const override;

private:
    friend class CTaInputManager;
    using CTaInputThreshold::CTaInputThreshold;
};

// Crossed the threshold this frame: p < t <= v, or for a negative threshold
// p > t >= v.
class CTaInputJustPressed final : public CTaInputThreshold
{
public:
    EType GetType() const override { return TYPE_JUST_PRESSED; }
    bool IsTrue() const override;

private:
    friend class CTaInputManager;
    using CTaInputThreshold::CTaInputThreshold;
};

// Fell to the threshold this frame: p > t >= v.
class CTaInputJustReleased final : public CTaInputThreshold
{
public:
    EType GetType() const override { return TYPE_JUST_RELEASED; }
    bool IsTrue() const override;

private:
    friend class CTaInputManager;
    friend class CTaInputCombo;
    using CTaInputThreshold::CTaInputThreshold;
};

// True from each release of the control until `tolerance` ms pass without
// another one.
class CTaInputBash final : public CTaInput
{
public:
    EType GetType() const override { return TYPE_BASH; }
    bool IsTrue() const override { return m_active; }
    float GetValue() const override { return m_active ? 1.0f : 0.0f; }

private:
    friend class CTaInputManager;
    CTaInputBash(CTaInputDevice* device, uint32_t control, float threshold, float tolerance)
        : CTaInput(device, control), m_threshold(threshold), m_tolerance(tolerance)
    {
    }
    void Update(float dt) override;

    float m_lastReleaseTime = 0.0f;  // ms
    float m_threshold = 0.0f;
    float m_tolerance = 0.0f;  // ms
    bool m_active = false;
};

// Its keys released in order, each within `tolerance` ms of the first: true
// on the frame of the last. Only the key of the current step is updated and
// tested. The keys belong to whoever made them. A combo without keys is never
// true and reads nothing.
class CTaInputCombo final : public CTaInput
{
public:
    EType GetType() const override { return TYPE_COMBO; }
    bool IsTrue() const override { return m_done; }
    float GetValue() const override { return m_done ? 1.0f : 0.0f; }
    // A sequence has started and is not finished.
    bool IsInSequence() const { return m_step > 0; }

private:
    friend class CTaInputManager;
    CTaInputCombo(CTaInputDevice* device, const CTaArray<CTaInputJustReleased*>& keys, float tolerance)
        : CTaInput(device, 0), m_keys(keys), m_tolerance(tolerance)
    {
    }
    void Update(float dt) override;

    CTaArray<CTaInputJustReleased*> m_keys;
    float m_sequenceStart = 0.0f;  // ms; 0 while no sequence runs
    float m_tolerance = 0.0f;      // ms
    int32_t m_step = 0;
    bool m_done = false;
};

// How a focus fires once its control was held long enough.
enum EInputFocusTriggerType : int32_t
{
    INPUT_FOCUS_TRIGGER_ON_DOWN = 0,
    INPUT_FOCUS_TRIGGER_ON_UP = 1,
};

// The control held at or beyond the threshold for `minDuration` ms: on down,
// true on the one frame the duration is reached; on up, true on the frame it
// is released after that.
class CTaInputFocus final : public CTaInput
{
public:
    EType GetType() const override { return TYPE_FOCUS; }
    bool IsTrue() const override { return m_result; }
    float GetValue() const override { return m_result ? 1.0f : 0.0f; }

private:
    friend class CTaInputManager;
    CTaInputFocus(CTaInputDevice* device, uint32_t control, float threshold, float minDuration,
                  EInputFocusTriggerType triggerType)
        : CTaInput(device, control), m_threshold(threshold), m_minDuration(minDuration), m_triggerType(triggerType)
    {
    }
    void Update(float dt) override;

    float m_threshold = 0.0f;
    float m_minDuration = 0.0f;  // ms
    bool m_result = false;
    float m_heldTime = 0.0f;  // ms
    EInputFocusTriggerType m_triggerType = INPUT_FOCUS_TRIGGER_ON_DOWN;
    bool m_previouslyHeld = false;
};

// A chord: every control pressed (threshold 0.1) at once. Without controls it
// is always true.
class CTaInputMulti final : public CTaInput
{
public:
    EType GetType() const override { return TYPE_MULTI; }
    bool IsTrue() const override { return m_allTrue; }
    float GetValue() const override { return m_allTrue ? 1.0f : 0.0f; }
    ~CTaInputMulti() override;

private:
    friend class CTaInputManager;
    CTaInputMulti(CTaInputDevice* device, const CTaArray<uint32_t>& controls);
    void Update(float dt) override;

    CTaArray<CTaInput*> m_inputs;  // owned
    bool m_allTrue = false;
};

// Auto-repeat: fires once `delay` s after the press, then once every `rate`
// s while held (every frame for a rate of 0), never on the press frame.
class CTaInputRepeat final : public CTaInput
{
public:
    EType GetType() const override { return TYPE_REPEAT; }
    bool IsTrue() const override { return m_fired; }
    float GetValue() const override { return m_fired ? 1.0f : 0.0f; }
    ~CTaInputRepeat() override;

    float GetDelay() const { return m_delay; }
    void SetDelay(float delay) { m_delay = delay; }
    float GetRate() const { return m_rate; }
    void SetRate(float rate) { m_rate = rate; }

private:
    friend class CTaInputManager;
    CTaInputRepeat(CTaInputDevice* device, uint32_t control, float delay, float rate);
    void Update(float dt) override;

    CTaInputPressed* m_pressed = nullptr;  // owned
    float m_delay = 0.0f;  // s
    float m_rate = 0.0f;   // s
    bool m_fired = false;
    int32_t m_phase = 0;  // 0 idle, 1 first delay, 2 repeating
    float m_accumulated = 0.0f;  // s
};
