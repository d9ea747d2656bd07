// CTaUser: one player's profile, as far as input reaches it: the input
// devices assigned to the profile and, for each of the nine input-device
// numbers (pads 0 to 6, keyboard 7, mouse 8), the input actions the input
// manager made for it. The arrays hold pointers; the actions are deleted by
// the input manager (DestroyInputActions, Release), the devices belong to the
// input driver. Main thread only.
#pragma once

#include <cstdint>

#include "core/TaArray.h"
#include "interaction/TaInputDevice.h"

class CTaInputAction;

class CTaUser
{
public:
    CTaUser() = default;
    CTaUser(const CTaUser&) = delete;
    CTaUser& operator=(const CTaUser&) = delete;
    virtual ~CTaUser() = default;

    CTaArray<CTaInputDevice*>& GetDevices() { return m_devices; }
    const CTaArray<CTaInputDevice*>& GetDevices() const { return m_devices; }

    // The actions of a device number; null outside 0 to 8.
    CTaArray<CTaInputAction*>* GetInputActions(ETaInputDevice device)
    {
        return device >= 0 && device < TA_INPUT_DEVICE_COUNT ? &m_inputActions[device] : nullptr;
    }
    const CTaArray<CTaInputAction*>* GetInputActions(ETaInputDevice device) const
    {
        return device >= 0 && device < TA_INPUT_DEVICE_COUNT ? &m_inputActions[device] : nullptr;
    }

private:
    CTaArray<CTaInputDevice*> m_devices;
    CTaArray<CTaInputAction*> m_inputActions[TA_INPUT_DEVICE_COUNT];
};
