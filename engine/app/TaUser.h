// CTaUser: one player's profile. What the user manager keeps for it: the
// callback given when it was added (stored, never called here), its
// connection state, its two loading flags, its name, the input devices
// assigned to it and, for each of the nine input-device numbers (pads 0 to
// 6, keyboard 7, mouse 8), the input actions the input manager made for it;
// while logged in, its stats buffer (the stat table's total size, each stat
// at its offset) and one unlock byte per achievement (1 = unlocked).
//
// The device and action arrays hold pointers; the actions are deleted by the
// input manager (DestroyInputActions, Release), the devices belong to the
// input driver. The two byte blocks are owned. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/TaArray.h"
#include "core/TaString.h"
#include "interaction/TaInputDevice.h"

class CTaInputAction;
class CTaUser;

// The callback stored with a profile.
typedef void (*TaUserCallback)(CTaUser* user);

class CTaUser
{
public:
    // Connection states.
    enum EState : int32_t
    {
        e_state_disconnected = 0,
        e_state_connecting = 1,
        e_state_online = 2,
        e_state_local = 3,
        e_state_guest = 4
    };
    // Both loading flags, set when a profile is made.
    static constexpr uint32_t LOADING_FLAGS = 3;

    CTaUser() = default;
    CTaUser(TaUserCallback callback, const TTaString<wchar_t>& name) : m_callback(callback), m_sName(name) {}
    CTaUser(const CTaUser&) = delete;
    CTaUser& operator=(const CTaUser&) = delete;
    virtual ~CTaUser() = default;

    TaUserCallback GetCallback() const { return m_callback; }
    int32_t GetState() const { return m_iState; }
    // The state as stored; the user manager's SetUserState also notifies.
    void SetStateValue(int32_t state) { m_iState = state; }
    uint32_t GetLoadingFlags() const { return m_uLoadingFlags; }
    void SetLoadingFlags(uint32_t flags) { m_uLoadingFlags = flags; }
    bool IsLoadingComplete() const { return m_uLoadingFlags == 0; }
    const TTaString<wchar_t>& GetName() const { return m_sName; }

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

    // --- the stats buffer and the unlock bytes (null while logged out) ---------
    uint8_t* GetStats() { return m_pStats.get(); }
    const uint8_t* GetStats() const { return m_pStats.get(); }
    int32_t GetStatsSize() const { return m_iStatsSize; }
    uint8_t* GetUnlocks() { return m_pUnlocks.get(); }
    const uint8_t* GetUnlocks() const { return m_pUnlocks.get(); }
    int32_t GetUnlockCount() const { return m_iUnlockCount; }
    // A zero-filled block of size bytes (a previous one is freed first);
    // a negative size is taken as 0.
    void AllocateStats(int32_t size) { Allocate(m_pStats, m_iStatsSize, size); }
    void FreeStats() { Allocate(m_pStats, m_iStatsSize, -1); }
    void AllocateUnlocks(int32_t count) { Allocate(m_pUnlocks, m_iUnlockCount, count); }
    void FreeUnlocks() { Allocate(m_pUnlocks, m_iUnlockCount, -1); }

private:
    // size < 0 frees.
    static void Allocate(std::unique_ptr<uint8_t[]>& block, int32_t& held, int32_t size)
    {
        if (size < 0)
        {
            block.reset();
            held = 0;
            return;
        }
        block = std::make_unique<uint8_t[]>(static_cast<size_t>(size) + 1); // value-initialised: zeros
        held = size;
    }

    TaUserCallback m_callback = nullptr;
    int32_t m_iState = e_state_disconnected;
    uint32_t m_uLoadingFlags = LOADING_FLAGS;
    TTaString<wchar_t> m_sName;
    CTaArray<CTaInputDevice*> m_devices;
    CTaArray<CTaInputAction*> m_inputActions[TA_INPUT_DEVICE_COUNT];
    std::unique_ptr<uint8_t[]> m_pStats;
    int32_t m_iStatsSize = 0;
    std::unique_ptr<uint8_t[]> m_pUnlocks;
    int32_t m_iUnlockCount = 0;
};
