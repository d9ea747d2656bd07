/*
 * Serves the game's user calls by turning each handle back into its engine profile and asking that
 * profile, the user manager or, for the callbacks, the application runtime. Device numbers tie the
 * input calls together: UserDeviceNumber turns a device into its number, and FindUserAction uses a
 * number to choose the action list it searches. The calls that read a profile dereference the
 * handle directly, so they need a non-null user.
 */
#include "app/api/TaUser.h"

#include "app/TaApplicationRuntime.h"
#include "app/TaUser.h"
#include "app/TaUserManager.h"
#include "interaction/TaInput.h"
#include "interaction/TaInputAction.h"
#include "interaction/TaInputDevice.h"
#include "interaction/TaInputDevicePaddle.h"
#include "interaction/TaInputDriver.h"

namespace
{
// The number of a device of a profile; `previous` for a kind of its own.
int UserDeviceNumber(CTaInputDevice* device, int previous)
{
    // A null entry counts like an unknown kind, so the caller's number stands.
    if (!device)
        return previous;
    switch (device->GetType())
    {
    case CTaInputDevice::TYPE_KEYBOARD:
        return TA_INPUT_DEVICE_KEYBOARD;
    case CTaInputDevice::TYPE_MOUSE:
        return TA_INPUT_DEVICE_MOUSE;
    case CTaInputDevice::TYPE_PAD:
        // The cast relies on the type tested by this case. A pad has no fixed number, so the
        // driver is asked each time.
        return CTaInputDriver::GetInstance()->GetEnumFromPad(static_cast<CTaInputDevicePaddle*>(device));
    default:
        return previous;
    }
}

// The first action of that identifier among the actions of a device number.
CTaInputAction* FindUserAction(CTaUser& user, int device, const CTaIdentifier& action)
{
    CTaArray<CTaInputAction*>* actions = user.GetInputActions(static_cast<ETaInputDevice>(device));
    if (!actions)
        return nullptr;
    for (CTaInputAction* candidate : *actions)
    {
        // Identifiers are matched by their CRC-64, not their text. Null slots are skipped, and a
        // later duplicate is never reached.
        if (candidate && candidate->GetIdentifier().GetCrc64() == action.GetCrc64())
            return candidate;
    }
    return nullptr;
}
} // namespace

void TaUser::RegisterLoginCallback(Callback callback) { CTaApplicationRuntime::SetLoginCallback(callback); }
void TaUser::RegisterLogoutCallback(Callback callback) { CTaApplicationRuntime::SetLogoutCallback(callback); }
void TaUser::RegisterUserChangedCallback(Callback callback)
{
    CTaApplicationRuntime::SetUserChangedCallback(callback);
}

TaUser* TaUser::GetUser(int index) { return TaToHandle(CTaUserManager::GetInstance()->GetUser(index)); }

int TaUser::GetUserCount() { return CTaUserManager::GetInstance()->GetUserCount(); }

const TTaString<wchar_t>& TaUser::GetUserNameA(TaUser* user) { return TaToEngine(user)->GetName(); }

int TaUser::GetId(TaUser*) { return 0; }

void TaUser::SelectProfile(TaUser*) {}

bool TaUser::IsLoadingComplete(TaUser* user) { return TaToEngine(user)->IsLoadingComplete(); }

int TaUser::GetDeviceCount(TaUser* user) { return TaToEngine(user)->GetDevices().GetCount(); }

int TaUser::GetDeviceEnum(TaUser* user, unsigned index)
{
    const CTaArray<CTaInputDevice*>& devices = TaToEngine(user)->GetDevices();
    // The index is unsigned, so a -1 from the caller arrives as 4294967295 and is answered with 0
    // as well.
    if (index >= static_cast<unsigned>(devices.GetCount()))
        return 0;
    return UserDeviceNumber(devices[static_cast<int32_t>(index)], 0);
}

bool TaUser::HasTriggeredAction(TaUser* user, const CTaIdentifier& action)
{
    CTaUser& profile = *TaToEngine(user);
    int number = 0;
    for (CTaInputDevice* device : profile.GetDevices())
    {
        // The number carries over between devices: after a keyboard (7), a device of unknown kind
        // searches the keyboard's actions again. Before any known device it is 0.
        number = UserDeviceNumber(device, number);
        const CTaInputAction* found = FindUserAction(profile, number, action);
        if (!found)
            continue;
        for (int32_t i = 0; i < found->GetInputCount(); ++i)
        {
            // One true input is enough. When none is true, the search goes on with the next
            // device.
            if (found->GetInput(i) && found->GetInput(i)->IsTrue())
                return true;
        }
    }
    return false;
}

void TaUser::ChangeInputAction(TaUser* user, const CTaIdentifier& action, int device, uint32_t control)
{
    // The device number is used as given, in the numbering that GetDeviceEnum returns. An unknown
    // action or a number without actions changes nothing.
    CTaInputAction* found = FindUserAction(*TaToEngine(user), device, action);
    if (!found)
        return;
    for (int32_t i = 0; i < found->GetInputCount(); ++i)
    {
        if (found->GetInput(i))
            found->GetInput(i)->SetDeviceControl(control);
    }
}

void TaUser::RaiseEvent(TaUser* user, const CTaGameEvent& event)
{
    CTaUserManager::GetInstance()->RaiseEvent(TaToEngine(user), event);
}

bool TaUser::Save(TaUser* user, const char* name, void* data, int size)
{
    return CTaUserManager::GetInstance()->Save(TaToEngine(user), name, data, size);
}

bool TaUser::Load(TaUser* user, const char* name, void* data, int size)
{
    return CTaUserManager::GetInstance()->Load(TaToEngine(user), name, data, size);
}
