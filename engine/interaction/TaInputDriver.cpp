/*
 * Owns the seven pads, the keyboard and the mouse, and runs them through one shared back-end. Each
 * Update swaps the state arrays, updates the devices, polls the pad slots and then rebuilds the
 * states, in that order. Other calls are range-checked and passed on to a device by number.
 */
#include "interaction/TaInputDriver.h"

#include "platform/input/TaInputBackend.h"
#include "platform/input/TaInputBackendSdl.h"

namespace
{

bool IsDevice(int32_t device) { return device >= 0 && device < TA_INPUT_DEVICE_COUNT; }
bool IsPad(int32_t device) { return device >= 0 && device < TA_INPUT_PAD_COUNT; }

}  // namespace

CTaInputDriver* CTaInputDriver::GetInstance()
{
    // Built on the first call, so the back-end is chosen and the pads are enabled at that moment.
    static CTaInputDriver s_driver;
    return &s_driver;
}

CTaInputDriver::CTaInputDriver()
{
    for (int32_t pad = 0; pad < TA_INPUT_PAD_COUNT; ++pad)
        m_devices[pad] = &m_pads[pad];
    m_devices[TA_INPUT_DEVICE_KEYBOARD] = &m_keyboard;
    m_devices[TA_INPUT_DEVICE_MOUSE] = &m_mouse;
    // Has to come before Enable, which calls through m_backend.
    SetBackend(nullptr);
    Enable();
}

CTaInputDriver::~CTaInputDriver() { Disable(); }

void CTaInputDriver::SetBackend(CTaInputBackend* backend)
{
    // Null selects the SDL back-end. The old back-end is not stopped here nor the new one started,
    // so a change belongs before Initialize.
    m_backend = backend ? backend : CTaInputBackendSdl::GetInstance();
    for (CTaInputDevice* device : m_devices)
        device->SetBackend(m_backend);
}

void CTaInputDriver::Initialize(void* instance)
{
    // The back-end starts first because the mouse reads from it while initializing; Release goes
    // the other way round and stops it last.
    m_backend->Start();
    for (CTaInputDevice* device : m_devices)
        device->Initialize(instance);
}

void CTaInputDriver::Release()
{
    for (CTaInputDevice* device : m_devices)
        device->Release();
    m_backend->Stop();
}

void CTaInputDriver::Update(float dt)
{
    // While paused nothing is swapped either, so current and previous states both stay frozen and
    // a control that had just changed keeps looking so.
    if (m_paused)
        return;
    for (CTaInputDevice* device : m_devices)
    {
        // The swap must precede Update, because a pad's Update writes its motor levels straight
        // into the current array.
        device->SwapStates();
        device->Update(dt);
    }
    // Runs after the pads' Update so that the motor levels sent are this frame's.
    PollPads();
    for (CTaInputDevice* device : m_devices)
        device->UpdateStates(dt);
    if (m_debugOutput)
        DebugOutput();
}

void CTaInputDriver::PollPads()
{
    m_backend->PollPads();
    const bool enabled = m_backend->ArePadsEnabled();
    // Slot and pad numbers are the same; the pads beyond the last slot are marked unplugged below.
    for (uint32_t slot = 0; slot < TA_INPUT_PAD_SLOT_COUNT; ++slot)
        m_pads[slot].PollSlot(slot, enabled);
    for (uint32_t pad = TA_INPUT_PAD_SLOT_COUNT; pad < TA_INPUT_PAD_COUNT; ++pad)
        m_pads[pad].Unplug();
}

// Both arrays of a device are zeroed, so a held control does not show up as released in this
// frame.
void CTaInputDriver::Clear()
{
    for (CTaInputDevice* device : m_devices)
        device->Clear();
}

void CTaInputDriver::Enable() { m_backend->EnablePads(true); }

void CTaInputDriver::Disable() { m_backend->EnablePads(false); }

CTaInputDevice* CTaInputDriver::GetDevice(ETaInputDevice device) const
{
    return IsDevice(device) ? m_devices[device] : nullptr;
}

float CTaInputDriver::GetDeviceState(const CTaInputDevice* device, uint32_t control) const
{
    return device ? device->GetDeviceState(control) : 0.0f;
}

float CTaInputDriver::GetDevicePreviousState(const CTaInputDevice* device, uint32_t control) const
{
    return device ? device->GetDevicePreviousState(control) : 0.0f;
}

// The user makes no difference: each call appends all the devices, pads first, without emptying
// the array.
void CTaInputDriver::GetUserDevices(const CTaUser& /*user*/, CTaArray<CTaInputDevice*>& devices) const
{
    for (CTaInputDevice* device : m_devices)
        devices.Add(device);
}

// A pad is free while it has no native id. Nothing is reserved here, so a second call returns the
// same pad until SetNative is called on it.
CTaInputDevicePaddle* CTaInputDriver::GetAvailablePaddle() const
{
    for (int32_t pad = 0; pad < TA_INPUT_PAD_COUNT; ++pad)
    {
        if (!m_pads[pad].IsValid())
            return const_cast<CTaInputDevicePaddle*>(&m_pads[pad]);
    }
    return nullptr;
}

ETaInputDevice CTaInputDriver::GetEnumFromPad(const CTaInputDevicePaddle* pad) const
{
    if (!pad)
        return TA_INPUT_DEVICE_PAD_0;
    for (int32_t i = 0; i < TA_INPUT_PAD_COUNT; ++i)
    {
        if (&m_pads[i] == pad || m_pads[i].GetNative() == pad->GetNative())
            return ETaInputDevice(i);
    }
    // Null gets this same answer, so pad 0 does not prove that a match was found.
    return TA_INPUT_DEVICE_PAD_0;
}

void CTaInputDriver::EnableFeedbackOnDevice(ETaInputDevice device, bool enable)
{
    if (IsDevice(device))
        m_devices[device]->SetFeedBack(enable);
}

// A keyboard or mouse number is accepted and its values are stored, but only a pad's Update plays
// them.
void CTaInputDriver::StartFeedback(ETaInputDevice device, float intensity, float duration)
{
    if (IsDevice(device))
        m_devices[device]->StartFeedBack(intensity, duration);
}

void CTaInputDriver::ResetFeedback(ETaInputDevice device)
{
    if (IsDevice(device))
        m_devices[device]->ResetFeedBack();
}

// Takes a pad number, 0 to 6; the keyboard and mouse numbers do nothing here, as these resets
// exist only on pads.
void CTaInputDriver::ResetAll(int32_t pad)
{
    if (IsPad(pad))
        m_pads[pad].ResetAll();
}

void CTaInputDriver::ResetAllExceptStart(int32_t pad)
{
    if (IsPad(pad))
        m_pads[pad].ResetAllExceptStart();
}
