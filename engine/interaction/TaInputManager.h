// CTaInputManager: turns the project's input settings into live input
// conditions for each player.
//
// At start-up (Initialize) it reads "inputs.sml" from the settings folder: a
// list of named actions, and for each action and device kind (keyboard,
// mouse, pad) a list of input descriptions, kept as bindings in one of twelve
// arrays (device kind x 4 + the configuration current while loading). When a
// user logs in (it is a user listener) it gives the user the nine input
// devices and, for each of them, one CTaInputAction per binding of
// configuration 0 with one condition per description, bound to that device.
//
// Every condition it creates is registered, owned, and updated once a frame
// (Update). It also makes conditions on demand for game code, finds the first
// control pressed on a device (ReturnFirstInputPressed), and forwards touch
// events to registered callbacks.
//
// Release takes back everything it gave: the conditions, the users' actions
// and devices, the bindings, the descriptions, and its place among the user
// listeners; a following Initialize fills again the users it had filled.
// Users must outlive the manager's hold on them (the user manager keeps its
// profiles for the process). Main thread only.
#pragma once

#include <cstdint>

#include "app/TaUserListener.h"
#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "interaction/TaInput.h"
#include "interaction/TaInputDescription.h"
#include "interaction/TaInputDevice.h"

class CTaFileHandle;
class CTaInputDevice;
class CTaScriptTreeNode;
class CTaUser;

class CTaInputManager : public CTaSingleton<CTaInputManager>, public CTaUserListener
{
    friend class CTaSingleton<CTaInputManager>;

public:
    static const uint32_t I_MAX_BIND;
    static const uint32_t I_MAX_CONFIGURATIONS;
    static const uint32_t I_MAX_TRIGGER;

    // A control name that no entry of the device carries.
    static constexpr uint32_t NO_CONTROL = 0xFFFFFFFFu;

    // One action's descriptions for one device kind and configuration.
    struct SInputBinding
    {
        CTaIdentifier Name;
        CTaArray<CTaInputDescription*> Descriptions;  // not owned; null once unbound
    };

    using TouchCallback = void (*)(int32_t finger, float x, float y);

    void OnLogin(CTaUser& user) override;
    void OnLogout(CTaUser&) override {}
    void OnUserChanged(CTaUser&) override {}
    virtual ~CTaInputManager();
    CTaInputManager(const CTaInputManager&) = delete;
    CTaInputManager& operator=(const CTaInputManager&) = delete;

    // Starts the input driver, reads folder + "inputs.sml" and joins the user
    // listeners (once, however often it runs); then fills again the users it
    // had filled before a Release. False, silently and without joining, when
    // the file cannot be opened. `instance` is unused on this platform.
    bool Initialize(const TTaString<char>& folder, void* instance);
    // Reads the bindings of an SML script tree from an open file into the
    // arrays of the current configuration. False when the tree cannot be read
    // (nothing is added). Entries that cannot be used are skipped with a
    // warning naming the action.
    bool LoadFromFile(CTaFileHandle* handle);
    // Takes back what it gave (see above), deletes conditions, bindings and
    // descriptions, and releases the input driver.
    void Release();
    // Once a frame, `dt` in seconds: every registered condition in creation
    // order (those added meanwhile wait for the next frame).
    void Update(float dt);
    float GetFrameTime() const { return m_frameTime; }
    bool IsInitialized() const { return m_initialized; }

    // Conditions on a device, registered and owned by the manager.
    CTaInput* CreateInputPressed(CTaInputDevice* device, uint32_t control, float threshold);
    CTaInput* CreateInputReleased(CTaInputDevice* device, uint32_t control, float threshold);
    CTaInput* CreateInputJustPressed(CTaInputDevice* device, uint32_t control, float threshold);
    CTaInput* CreateInputJustReleased(CTaInputDevice* device, uint32_t control, float threshold);
    CTaInput* CreateInputBash(CTaInputDevice* device, uint32_t control, float threshold, float tolerance);
    CTaInput* CreateInputCombo(CTaInputDevice* device, const CTaArray<CTaInputJustReleased*>& keys, float tolerance);
    CTaInput* CreateInputFocus(CTaInputDevice* device, uint32_t control, float threshold, float minDuration,
                               EInputFocusTriggerType triggerType);
    CTaInput* CreateInputMulti(CTaInputDevice* device, const CTaArray<uint32_t>& controls);
    CTaInput* CreateInputRepeat(CTaInputDevice* device, uint32_t control, float delay, float rate);
    // The condition a description states, on a device number; null for a null
    // description.
    CTaInput* CreateInput(const CTaInputDescription* description, ETaInputDevice device);
    // Unregisters (first entry equal) and deletes; null is accepted.
    void DestroyInput(CTaInput* input);
    int32_t GetInputCount() const { return m_inputs.GetCount(); }
    CTaInput* GetInput(int32_t index) const { return m_inputs[index]; }

    // Parsing one description node of a device kind (0 keyboard, 1 mouse,
    // 2 pad); null when the node cannot make one (see LoadFromFile).
    CTaInputDescription* CreateInputDescription(const CTaScriptTreeNode* node, CTaInputDevice::EType kind);
    CTaInputDescription* CreateInputDescriptionBash(const CTaScriptTreeNode* node, CTaInputDevice::EType kind);
    CTaInputDescription* CreateInputDescriptionCombo(const CTaScriptTreeNode* node, CTaInputDevice::EType kind);
    CTaInputDescription* CreateInputDescriptionFocus(const CTaScriptTreeNode* node, CTaInputDevice::EType kind);
    CTaInputDescription* CreateInputDescriptionJustPressed(const CTaScriptTreeNode* node, CTaInputDevice::EType kind);
    CTaInputDescription* CreateInputDescriptionJustReleased(const CTaScriptTreeNode* node,
                                                            CTaInputDevice::EType kind);
    CTaInputDescription* CreateInputDescriptionPressed(const CTaScriptTreeNode* node, CTaInputDevice::EType kind);
    CTaInputDescription* CreateInputDescriptionReleased(const CTaScriptTreeNode* node, CTaInputDevice::EType kind);
    // The entry of a device kind carrying that name (with case); NO_CONTROL
    // when none does, and always for the mouse.
    static uint32_t RetrieveControlFromString(const TTaString<char>& name, CTaInputDevice::EType kind);

    // The bindings of a device kind and configuration; null out of range.
    CTaArray<SInputBinding*>* GetInputDescriptions(CTaInputDevice::EType kind, int32_t configuration);
    // Appends a description to a binding, or clears every description slot
    // of it; nothing when the kind, configuration or binding is out of range.
    void BindEvent(CTaInputDevice::EType kind, int32_t configuration, int32_t binding,
                   CTaInputDescription* description);
    void UnbindEvent(CTaInputDevice::EType kind, int32_t configuration, int32_t binding);
    void SetConfiguration(uint32_t configuration) { m_configuration = configuration; }
    uint32_t GetConfiguration() const { return m_configuration; }
    CTaInputDescriptionManager& GetDescriptionManager() { return m_descriptions; }

    // A user's actions on a device number, one per binding (cleared slots
    // make no condition); DestroyInputActions deletes them and their
    // conditions. Nothing for a device number outside 0 to 8.
    void CreateInputActions(CTaUser& user, ETaInputDevice device, const CTaArray<SInputBinding*>& bindings);
    void DestroyInputActions(CTaUser& user, ETaInputDevice device);
    // Takes back what the user was given (actions, devices) and no longer
    // fills it again after a Release; for a profile that goes away.
    void ForgetUser(CTaUser& user);
    int32_t GetFilledUserCount() const { return m_filled.GetCount(); }

    // The just-pressed condition (threshold `threshold`) of the first control
    // of the device that went down this frame, handed to the caller; null
    // when none did. The scan list is kept between calls for the same device
    // and threshold and made afresh otherwise.
    CTaInput* ReturnFirstInputPressed(ETaInputDevice device, float threshold);
    int32_t GetScanCount() const { return m_scan.GetCount(); }

    // Touch callbacks: the same callback may be added twice; removing takes
    // out every occurrence.
    void AddOnTouchDown(TouchCallback callback) { m_touchDown.Add(callback); }
    void AddOnTouchUp(TouchCallback callback) { m_touchUp.Add(callback); }
    void AddOnTouchMove(TouchCallback callback) { m_touchMove.Add(callback); }
    void RemoveOnTouchDown(TouchCallback callback) { RemoveEvery(m_touchDown, callback); }
    void RemoveOnTouchUp(TouchCallback callback) { RemoveEvery(m_touchUp, callback); }
    void RemoveOnTouchMove(TouchCallback callback) { RemoveEvery(m_touchMove, callback); }
    void OnTouchDown(int32_t finger, float x, float y) { CallEvery(m_touchDown, finger, x, y); }
    void OnTouchUp(int32_t finger, float x, float y) { CallEvery(m_touchUp, finger, x, y); }
    void OnTouchMove(int32_t finger, float x, float y) { CallEvery(m_touchMove, finger, x, y); }

private:
    CTaInputManager() = default;

    CTaInput* Register(CTaInput* input);
    // The four kinds that carry a control and a threshold.
    template <CTaInput::EType Kind>
    CTaInputDescription* ParseThresholdDescription(const CTaScriptTreeNode* node, CTaInputDevice::EType kind);
    // Empties the scan list, deleting its conditions.
    void ClearAllInputs();
    // What a login gave a user, for Release to take back.
    struct SFilledUser
    {
        CTaUser* User = nullptr;
        CTaArray<CTaInputDevice*> Devices;
        bool TakenBack = false;  // by a Release: the next Initialize fills it again
    };
    SFilledUser* FindFilled(const CTaUser& user);
    // Deletes the user's actions and removes the devices it was given.
    void TakeBack(SFilledUser& entry);
    static void RemoveEvery(CTaArray<TouchCallback>& list, TouchCallback callback);
    static void CallEvery(const CTaArray<TouchCallback>& list, int32_t finger, float x, float y);

    CTaInputDescriptionManager m_descriptions;
    CTaArray<SInputBinding*> m_bindings[12];
    CTaArray<CTaInput*> m_inputs;
    bool m_initialized = false;
    uint32_t m_configuration = 0;
    float m_frameTime = 0.0f;
    CTaArray<TouchCallback> m_touchDown;
    CTaArray<TouchCallback> m_touchUp;
    CTaArray<TouchCallback> m_touchMove;
    CTaArray<CTaInput*> m_scan;
    ETaInputDevice m_scanDevice = TA_INPUT_DEVICE_PAD_0;
    float m_scanThreshold = 0.0f;
    CTaArray<SFilledUser*> m_filled;
    bool m_listening = false;
};
