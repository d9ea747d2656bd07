// TaUser: the game API of user profiles: their count and names, their input
// devices and actions, events, saves and the login callbacks. A TaUser* is
// the address of the engine's profile (CTaUser). Static functions only; they
// reach the user manager. Main thread only.
#pragma once

#include <cstdint>

#include "app/api/TaHandle.h"
#include "core/TaString.h"

class CTaGameEvent;
class CTaIdentifier;
class CTaUser;

struct TaUser
{
    typedef void (*Callback)(TaUser* user);

    // The game's callbacks for a profile's login, logout and change, stored in
    // the game's application, which calls them from its own OnLogin,
    // OnLogout, OnUserChanged.
    static void RegisterLoginCallback(Callback callback);
    static void RegisterLogoutCallback(Callback callback);
    static void RegisterUserChangedCallback(Callback callback);

    // The profile of that index; null when index is not below the count.
    static TaUser* GetUser(int index);
    static int GetUserCount();
    // The profile's name.
    static const TTaString<wchar_t>& GetUserNameA(TaUser* user);
    // 0.
    static int GetId(TaUser* user);
    // Nothing.
    static void SelectProfile(TaUser* user);
    // True when both loading flags are clear.
    static bool IsLoadingComplete(TaUser* user);
    static int GetDeviceCount(TaUser* user);
    // The device's number (keyboard 7, mouse 8, a pad the number the input
    // driver gives it, anything else 0); 0 when index is not below the count.
    static int GetDeviceEnum(TaUser* user, unsigned index);
    // True when, on one of the profile's devices, the first action of that
    // identifier has an input that is true.
    static bool HasTriggeredAction(TaUser* user, const CTaIdentifier& action);
    // Gives every input of the first action of that identifier on the device
    // number the new device control.
    static void ChangeInputAction(TaUser* user, const CTaIdentifier& action, int device, uint32_t control);
    // The user manager's RaiseEvent; the result is dropped.
    static void RaiseEvent(TaUser* user, const CTaGameEvent& event);
    // The user manager's Save and Load: true on success.
    static bool Save(TaUser* user, const char* name, void* data, int size);
    static bool Load(TaUser* user, const char* name, void* data, int size);
};

TA_API_HANDLE(TaUser, CTaUser)
