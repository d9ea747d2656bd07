// CTaUserManager: the process-wide keeper of the players' profiles, as far as
// input reaches it: the listeners told when a profile logs in, logs out or
// changes, in registration order (pointers, not owned). Main thread only.
#pragma once

#include <cstdint>

#include "app/TaUserListener.h"
#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"

class CTaApplication;
class CTaUser;

class CTaUserManager : public CTaSingleton<CTaUserManager>
{
    friend class CTaSingleton<CTaUserManager>;

public:
    CTaUserManager(const CTaUserManager&) = delete;
    CTaUserManager& operator=(const CTaUserManager&) = delete;
    virtual ~CTaUserManager() = default;

    // Start-up with the application (a listener, registered once) and the
    // settings folder (ends with a separator; file names are appended).
    void Initialize(CTaApplication* application, const TTaString<char>& settingsFolder);
    // The profiles' frame step.
    void Update(float dt) { (void)dt; }
    // Empties the listeners; the profiles stay.
    void Release();
    const TTaString<char>& GetSettingsFolder() const { return m_sSettingsFolder; }

    // Appends the listener (null is ignored; one registered twice is told
    // twice); returns 1.
    int32_t AddListener(CTaUserListener* listener);
    // Removes every occurrence, keeping the order of the rest; returns true.
    bool RemoveListener(CTaUserListener* listener);
    int32_t GetListenerCount() const { return m_listeners.GetCount(); }
    CTaUserListener* GetListener(int32_t index) const { return m_listeners[index]; }

    // Tells every listener, in registration order.
    void NotifyLogin(CTaUser& user) { Notify(user, &CTaUserListener::OnLogin); }
    void NotifyLogout(CTaUser& user) { Notify(user, &CTaUserListener::OnLogout); }

private:
    CTaUserManager() = default;
    void Notify(CTaUser& user, void (CTaUserListener::*event)(CTaUser&));

    CTaArray<CTaUserListener*> m_listeners;
    TTaString<char> m_sSettingsFolder;
};
