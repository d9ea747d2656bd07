// CTaUserManager: the process-wide keeper of the players' profiles. It tells
// registered listeners when a profile logs in, logs out or changes, drives a
// connection state machine for every profile once a frame, and holds the
// tables read from the project's settings folder (stats, achievements,
// leaderboards) and the game-event table. Everything that depends on the
// platform goes through the user driver (the desktop one unless a host or a
// test sets another).
//
// Profiles are owned, kept in creation order (the index is the profile
// number) and live until the manager is deleted; Release keeps them.
// Listeners are pointers, not owned, in registration order. Main thread only.
#pragma once

#include <cstdint>

#include "app/TaGameEventTable.h"
#include "app/TaStatTable.h"
#include "app/TaUser.h"
#include "app/TaUserListener.h"
#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"

class CTaApplication;
class CTaUserDriver;

class CTaUserManager : public CTaSingleton<CTaUserManager>
{
    friend class CTaSingleton<CTaUserManager>;

public:
    // Requested kinds of AddUser.
    enum EKind : int32_t
    {
        e_kind_online = 2,
        e_kind_local = 3,
        e_kind_guest = 4
    };

    CTaUserManager(const CTaUserManager&) = delete;
    CTaUserManager& operator=(const CTaUserManager&) = delete;
    // Deletes the profiles.
    virtual ~CTaUserManager();

    // Start-up with the application and the settings folder (ends with a
    // separator; file names are appended): reads the stat, achievement and
    // leaderboard tables (a missing file leaves its table empty), loads the
    // event table, registers the application (once) as a listener and as a
    // save listener, then starts the driver.
    void Initialize(CTaApplication* application, const TTaString<char>& settingsFolder);
    // The driver's update, then each profile's connection step.
    void Update(float dt);
    // The driver's release; empties the listeners and the stat and
    // achievement tables. The profiles, the leaderboards and the save
    // listeners stay.
    void Release();
    const TTaString<char>& GetSettingsFolder() const { return m_sSettingsFolder; }

    // Appends the listener (null is ignored; one registered twice is told
    // twice); returns 1.
    int32_t AddListener(CTaUserListener* listener);
    // Removes every occurrence, keeping the order of the rest; returns true.
    bool RemoveListener(CTaUserListener* listener);
    int32_t GetListenerCount() const { return m_listeners.GetCount(); }
    CTaUserListener* GetListener(int32_t index) const { return m_listeners[index]; }

    // A new profile (state 0, both loading flags set), appended; kind 4 goes
    // to guest and logs in, kinds 2 and 3 log in when the driver says online
    // (or, for 3, connected); otherwise, and for any other kind, it waits in
    // state 1 and the driver is told.
    CTaUser* AddUser(TaUserCallback callback, const TTaString<wchar_t>& name, int32_t kind);
    // Stores the state; leaving the logged-in states for 0 logs out, entering
    // 2, 3 or 4 from another state logs in.
    void SetUserState(CTaUser* user, int32_t state);
    // Null when index is not below the profile count.
    CTaUser* GetUser(int32_t index) const;
    int32_t GetUserCount() const { return m_users.GetCount(); }
    // Deletes every profile (hosts and tests that start again).
    void DeleteUsers();

    // True when the event is in the event table (its stat updates then ran).
    bool RaiseEvent(CTaUser* user, const CTaGameEvent& event);
    // The driver's save and load.
    bool Load(CTaUser* user, const char* name, void* buffer, int32_t size);
    bool Save(CTaUser* user, const char* name, const void* buffer, int32_t size);

    // The login and logout notifications: the stat table, the achievement
    // table, then every listener in registration order.
    void NotifyLogin(CTaUser& user);
    void NotifyLogout(CTaUser& user);

    CTaStatTable& GetStatTable() { return m_stats; }
    CTaAchievementTable& GetAchievementTable() { return m_achievements; }
    CTaLeaderboardTable& GetLeaderboardTable() { return m_leaderboards; }
    CTaGameEventTable& GetGameEventTable() { return m_events; }
    const CTaArray<CTaGameSaveListener*>& GetSaveListeners() const { return m_saveListeners; }
    // Appends a save listener (null and one already there are ignored).
    void AddSaveListener(CTaGameSaveListener* listener);

    // The driver in use (null: the desktop driver). Not owned.
    void SetDriver(CTaUserDriver* driver) { m_pDriver = driver; }
    CTaUserDriver& GetDriver() const;

private:
    CTaUserManager() = default;
    void Notify(CTaUser& user, void (CTaUserListener::*event)(CTaUser&));
    void UpdateUser(int32_t index, CTaUser& user);

    CTaArray<CTaUser*> m_users;
    CTaArray<CTaUserListener*> m_listeners;
    CTaStatTable m_stats;
    CTaAchievementTable m_achievements;
    CTaLeaderboardTable m_leaderboards;
    CTaGameEventTable m_events;
    CTaArray<CTaGameSaveListener*> m_saveListeners;
    CTaUserDriver* m_pDriver = nullptr;
    TTaString<char> m_sSettingsFolder;
};
