// CTaInputDescription and its seven kinds: the data form of an input
// condition as the input settings file states it (kind, control, threshold
// and the kind's own parameters). The input manager turns a description into
// a live condition on a device (CTaInputManager::CreateInput). Descriptions
// are owned by the description manager, which deletes them all at Release.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/TaArray.h"
#include "interaction/TaInput.h"
#include "interaction/TaInputDevice.h"

// Holds plain values that are set at construction and have no setters. GetType tells which derived
// class an object is, and so which further getters it has.
class CTaInputDescription
{
public:
    // The kind numbers of the conditions (CTaInput::EType), 0 to 6.
    virtual CTaInput::EType GetType() const = 0;
    // Has to be virtual, because the manager deletes every kind through a pointer to this base.
    virtual ~CTaInputDescription() = default;

    // An enum value rather than a device object, so a description can exist before any device
    // does. The live condition holds a CTaInputDevice pointer instead.
    ETaInputDevice GetDevice() const { return m_device; }
    uint32_t GetDeviceControl() const { return m_control; }

protected:
    CTaInputDescription(ETaInputDevice device, uint32_t control) : m_device(device), m_control(control) {}

    ETaInputDevice m_device = TA_INPUT_DEVICE_PAD_0;
    uint32_t m_control = 0;
};

// Pressed, released, just pressed and just released: a threshold.
template <CTaInput::EType Kind>
class TTaInputDescriptionThreshold final : public CTaInputDescription
{
public:
    // Kind is not checked against the four threshold kinds. Another value would compile, but
    // GetType would then name a kind whose getters this class lacks.
    TTaInputDescriptionThreshold(ETaInputDevice device, uint32_t control, float threshold)
        : CTaInputDescription(device, control), m_threshold(threshold)
    {
    }
    // Fixed at compile time. Each Kind makes a distinct class, so a cast from the base must name
    // the same Kind that GetType returned.
    CTaInput::EType GetType() const override { return Kind; }
    float GetThreshold() const { return m_threshold; }

private:
    float m_threshold = 0.0f;
};

using CTaInputDescriptionPressed = TTaInputDescriptionThreshold<CTaInput::TYPE_PRESSED>;
using CTaInputDescriptionReleased = TTaInputDescriptionThreshold<CTaInput::TYPE_RELEASED>;
using CTaInputDescriptionJustPressed = TTaInputDescriptionThreshold<CTaInput::TYPE_JUST_PRESSED>;
using CTaInputDescriptionJustReleased = TTaInputDescriptionThreshold<CTaInput::TYPE_JUST_RELEASED>;

// Carries the two numbers a CTaInputBash needs. A tolerance of 300 keeps that condition true until
// more than 300 ms have passed since the last release.
class CTaInputDescriptionBash final : public CTaInputDescription
{
public:
    CTaInputDescriptionBash(ETaInputDevice device, uint32_t control, float threshold, float tolerance)
        : CTaInputDescription(device, control), m_threshold(threshold), m_tolerance(tolerance)
    {
    }
    CTaInput::EType GetType() const override { return CTaInput::TYPE_BASH; }
    float GetThreshold() const { return m_threshold; }
    float GetTolerance() const { return m_tolerance; }  // ms

private:
    float m_threshold = 0.0f;
    float m_tolerance = 0.0f;
};

// Carries the settings of a CTaInputFocus. With a minimum of 500 ms and frames of 16 ms, the
// duration is reached on the 32nd held frame, since 31 frames make only 496.
class CTaInputDescriptionFocus final : public CTaInputDescription
{
public:
    CTaInputDescriptionFocus(ETaInputDevice device, uint32_t control, float threshold, float minDuration,
                             EInputFocusTriggerType triggerType)
        : CTaInputDescription(device, control), m_threshold(threshold), m_minDuration(minDuration),
          m_triggerType(triggerType)
    {
    }
    CTaInput::EType GetType() const override { return CTaInput::TYPE_FOCUS; }
    float GetThreshold() const { return m_threshold; }
    float GetMinDuration() const { return m_minDuration; }  // ms
    EInputFocusTriggerType GetTriggerType() const { return m_triggerType; }

private:
    float m_threshold = 0.0f;
    float m_minDuration = 0.0f;
    EInputFocusTriggerType m_triggerType = INPUT_FOCUS_TRIGGER_ON_DOWN;
};

// Keys are copied (not owned); the control is 0.
class CTaInputDescriptionCombo final : public CTaInputDescription
{
public:
    // Copying the array copies pointers, not conditions, so the keys must stay alive for as long
    // as anyone uses them through this description.
    CTaInputDescriptionCombo(ETaInputDevice device, const CTaArray<CTaInputJustReleased*>& keys, float tolerance)
        : CTaInputDescription(device, 0), m_keys(keys), m_tolerance(tolerance)
    {
    }
    CTaInput::EType GetType() const override { return CTaInput::TYPE_COMBO; }
    // Returns a fresh array on each call; adding to or removing from it does not change the
    // description.
    CTaArray<CTaInputJustReleased*> GetKeys() const { return m_keys; }
    float GetTolerance() const { return m_tolerance; }  // ms

private:
    CTaArray<CTaInputJustReleased*> m_keys;
    float m_tolerance = 0.0f;
};

// Owns every description it made until Release.
class CTaInputDescriptionManager
{
public:
    CTaInputDescriptionManager() = default;
    // Copying is barred because two managers holding the same pointers would each delete them.
    CTaInputDescriptionManager(const CTaInputDescriptionManager&) = delete;
    CTaInputDescriptionManager& operator=(const CTaInputDescriptionManager&) = delete;
    // Also runs after an explicit Release, so it relies on DeleteAll leaving the array empty.
    ~CTaInputDescriptionManager() { Release(); }

    // Does nothing; descriptions can be created without calling it.
    void Initialize() {}
    // Deletes every description.
    void Release() { m_descriptions.DeleteAll(); }

    // Pressed, released, just pressed or just released.
    template <CTaInput::EType Kind>
    CTaInputDescription* CreateInputDescriptionThreshold(ETaInputDevice device, uint32_t control, float threshold)
    {
        // The caller gets a borrowed base pointer: it must not delete it, nor use it after
        // Release.
        return Keep(new TTaInputDescriptionThreshold<Kind>(device, control, threshold));
    }
    // This and the next three methods fix the template argument, so callers can pick a kind by
    // method name.
    CTaInputDescription* CreateInputDescriptionPressed(ETaInputDevice device, uint32_t control, float threshold)
    {
        return CreateInputDescriptionThreshold<CTaInput::TYPE_PRESSED>(device, control, threshold);
    }
    CTaInputDescription* CreateInputDescriptionReleased(ETaInputDevice device, uint32_t control, float threshold)
    {
        return CreateInputDescriptionThreshold<CTaInput::TYPE_RELEASED>(device, control, threshold);
    }
    CTaInputDescription* CreateInputDescriptionJustPressed(ETaInputDevice device, uint32_t control, float threshold)
    {
        return CreateInputDescriptionThreshold<CTaInput::TYPE_JUST_PRESSED>(device, control, threshold);
    }
    CTaInputDescription* CreateInputDescriptionJustReleased(ETaInputDevice device, uint32_t control, float threshold)
    {
        return CreateInputDescriptionThreshold<CTaInput::TYPE_JUST_RELEASED>(device, control, threshold);
    }
    // Threshold and tolerance are both floats, so swapping them compiles without complaint; the
    // threshold comes first.
    CTaInputDescription* CreateInputDescriptionBash(ETaInputDevice device, uint32_t control, float threshold,
                                                    float tolerance)
    {
        return Keep(new CTaInputDescriptionBash(device, control, threshold, tolerance));
    }
    CTaInputDescription* CreateInputDescriptionFocus(ETaInputDevice device, uint32_t control, float threshold,
                                                     float minDuration, EInputFocusTriggerType triggerType)
    {
        return Keep(new CTaInputDescriptionFocus(device, control, threshold, minDuration, triggerType));
    }
    // The key conditions must already exist, because the description refers to live conditions and
    // not to descriptions of them.
    CTaInputDescription* CreateInputDescriptionCombo(ETaInputDevice device,
                                                     const CTaArray<CTaInputJustReleased*>& keys, float tolerance)
    {
        return Keep(new CTaInputDescriptionCombo(device, keys, tolerance));
    }

    // Counts all kinds together, and the same settings requested twice count twice, as nothing
    // looks for duplicates.
    int32_t GetCount() const { return m_descriptions.GetCount(); }

private:
    // Every Create method passes its new object through here, which is what makes the manager its
    // owner. A new kind has to do the same, or Release will not delete it.
    CTaInputDescription* Keep(CTaInputDescription* description)
    {
        m_descriptions.Add(description);
        return description;
    }

    // Owned. Entries are only ever added singly and deleted all together, so a pointer handed out
    // stays valid until Release.
    CTaArray<CTaInputDescription*> m_descriptions;
};
