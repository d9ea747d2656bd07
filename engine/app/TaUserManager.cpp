/*
 * Moves each profile through a set of connection states and tells the stat table, the achievement
 * table and the listeners when it logs in or out. Update runs the driver first, then gives each
 * profile one step in UpdateUser, which asks the driver about the connection and changes state,
 * mostly through SetUserState. That method compares the old and new state to decide whether a
 * login or logout is sent. AddUser can log a profile in at once, without waiting for an Update.
 * Initialize starts only the driver in use at that moment, so another one has to be set before it.
 */
#include "app/TaUserManager.h"

#include "app/TaApplication.h"
#include "app/TaUserDriver.h"
#include "core/TaLog.h"

CTaUserManager::~CTaUserManager() { DeleteUsers(); }

CTaUserDriver& CTaUserManager::GetDriver() const
{
    // Looked up on each call, so a SetDriver takes effect from the next call on.
    return m_pDriver ? *m_pDriver : *CTaUserDriver::GetInstance();
}

void CTaUserManager::Initialize(CTaApplication* application, const TTaString<char>& settingsFolder)
{
    m_sSettingsFolder = settingsFolder;
    // The stats come first because the achievement and leaderboard readers are handed the stat
    // table.
    m_stats.Read(settingsFolder + "stats.sml");
    m_achievements.Read(settingsFolder + "achievements.sml", m_stats);
    m_leaderboards.Read(settingsFolder + "leaderboards.sml", m_stats);
    m_events.Load(settingsFolder);
    if (application)
    {
        // AddListener accepts duplicates, so without this test a second Initialize would have the
        // application told twice. AddSaveListener makes the same test itself.
        if (m_listeners.Find(application) < 0)
            AddListener(application);
        AddSaveListener(application);
    }
    // Must stay last: the desktop driver adds its local profile in here, and AddUser logs a
    // connected one in at once, so the tables and the application's registration have to be ready
    // by then.
    GetDriver().Initialize(m_events, m_stats, m_achievements, m_leaderboards, m_saveListeners);
}

void CTaUserManager::Release()
{
    // No logout is sent here: the profiles keep their states and the listeners are dropped untold.
    GetDriver().Release();
    m_listeners.SetCount(0);
    m_achievements.Empty();
    m_stats.Empty();
}

void CTaUserManager::AddSaveListener(CTaGameSaveListener* listener)
{
    if (listener && m_saveListeners.Find(listener) < 0)
        m_saveListeners.Add(listener);
}

int32_t CTaUserManager::AddListener(CTaUserListener* listener)
{
    if (listener)
        m_listeners.Add(listener);
    return 1;
}

bool CTaUserManager::RemoveListener(CTaUserListener* listener)
{
    // Repeats until nothing is found, since the same pointer may have been added more than once.
    while (m_listeners.Remove(listener))
    {
    }
    return true;
}

CTaUser* CTaUserManager::AddUser(TaUserCallback callback, const TTaString<wchar_t>& name, int32_t kind)
{
    CTaUser* user = new CTaUser(callback, name);
    // Appended before any notification, so a listener told of the login already finds the profile
    // through GetUser.
    m_users.Add(user);
    CTaUserDriver& driver = GetDriver();
    int32_t state = CTaUser::e_state_connecting;
    // With a driver that is connected but not online, kind 3 becomes local and logs in here, while
    // kind 2 stays connecting. The next Update with the driver ready then makes that one local
    // too, because UpdateUser does not look at the kind.
    if (kind == e_kind_guest)
        state = CTaUser::e_state_guest;
    else if ((kind == e_kind_online || kind == e_kind_local) && driver.IsOnline(*user))
        state = CTaUser::e_state_online;
    else if (kind == e_kind_local && driver.IsConnected(*user))
        state = CTaUser::e_state_local;
    user->SetStateValue(state);
    if (state == CTaUser::e_state_connecting)
        driver.OnUserAdded(*user, kind);
    else
        NotifyLogin(*user);
    return user;
}

namespace
{
bool IsUserLoggedIn(int32_t state)
{
    return state == CTaUser::e_state_online || state == CTaUser::e_state_local || state == CTaUser::e_state_guest;
}
} // namespace

void CTaUserManager::SetUserState(CTaUser* user, int32_t state)
{
    if (!user)
        return;
    const int32_t old = user->GetState();
    // Stored before notifying, so listeners see the new state. A change between two logged-in
    // states, such as local to online, sends nothing.
    user->SetStateValue(state);
    if (state == CTaUser::e_state_disconnected && old != CTaUser::e_state_disconnected)
        NotifyLogout(*user);
    else if (IsUserLoggedIn(state) && !IsUserLoggedIn(old))
        NotifyLogin(*user);
}

CTaUser* CTaUserManager::GetUser(int32_t index) const
{
    return index >= 0 && index < m_users.GetCount() ? m_users[index] : nullptr;
}

void CTaUserManager::DeleteUsers()
{
    // Sends no logout, and pointers obtained from AddUser or GetUser dangle afterwards.
    for (CTaUser* user : m_users)
        delete user;
    m_users.SetCount(0);
}

void CTaUserManager::Update(float dt)
{
    GetDriver().Update(dt);
    // Goes by index and reads the count again each time, because a listener called from UpdateUser
    // may add a profile and make the array grow.
    for (int32_t i = 0; i < m_users.GetCount(); ++i)
        UpdateUser(i, *m_users[i]);
}

// Takes at most one transition per call, because the state is read once; the new state is acted on
// at the next Update.
void CTaUserManager::UpdateUser(int32_t index, CTaUser& user)
{
    CTaUserDriver& driver = GetDriver();
    auto log = [index](const char* format) { TaLog(TA_LOG_INFO, TA_LOG_TYPE_GAME_SERVICES, 0, format, index); };
    switch (user.GetState())
    {
    case CTaUser::e_state_disconnected:
        // Nothing in this switch leaves the disconnected state, so the driver is called on every
        // Update until someone else sets another state.
        driver.OnUserDisconnected(user);
        log("Profile %d is disconnected : reset all");
        break;
    case CTaUser::e_state_connecting:
        // The profile stays connecting and is tried again at the next Update.
        if (!driver.IsReady())
            break;
        log("Profile %d is now selected");
        if (driver.IsOnline(user))
        {
            log("Profile %d is connected online");
            SetUserState(&user, CTaUser::e_state_online);
        }
        else if (driver.IsConnected(user))
        {
            log("Profile %d is connected");
            SetUserState(&user, CTaUser::e_state_local);
        }
        else
        {
            log("Profile %d is still not connected : guest mode");
            SetUserState(&user, CTaUser::e_state_guest);
        }
        break;
    case CTaUser::e_state_online:
        // Only losing both connections logs the profile out. Losing just the online one falls back
        // to local, with no notification, as the player is still logged in.
        if (!driver.IsConnected(user) && !driver.IsOnline(user))
        {
            log("Profile (online) %d has just disconnected or changed connection mode : force disconnection");
            SetUserState(&user, CTaUser::e_state_disconnected);
        }
        else if (driver.IsOnline(user))
            driver.UpdateOnline(user);
        else
        {
            log("Profile (online) %d has disconnected from online mode: local connection");
            user.SetStateValue(CTaUser::e_state_local);
        }
        break;
    case CTaUser::e_state_local:
        if (!driver.IsConnected(user))
        {
            log("Profile (local) %d has just disconnected or changed connection mode : force disconnection");
            SetUserState(&user, CTaUser::e_state_disconnected);
        }
        else if (driver.IsOnline(user))
        {
            log("Profile (local) %d has just connected online : online mode");
            user.SetStateValue(CTaUser::e_state_online);
        }
        else
            driver.UpdateLocal(user);
        break;
    case CTaUser::e_state_guest:
        // A guest is logged out rather than turned into a local profile; it must go through
        // connecting again to log in as one.
        if (driver.IsConnected(user))
        {
            log("Profile %d was guest and changed connection mode : force disconnection");
            SetUserState(&user, CTaUser::e_state_disconnected);
        }
        else
            driver.UpdateGuest(user);
        break;
    default:
        break;
    }
}

bool CTaUserManager::RaiseEvent(CTaUser* user, const CTaGameEvent& event)
{
    // Without a profile this only tells whether the event is known; no stat is updated.
    if (!user)
        return m_events.Find(event.GetIdentifier()) != nullptr;
    return m_events.Raise(*user, event, m_stats, GetDriver());
}

bool CTaUserManager::Load(CTaUser* user, const char* name, void* buffer, int32_t size)
{
    return user && GetDriver().Load(*user, name, buffer, size);
}

bool CTaUserManager::Save(CTaUser* user, const char* name, const void* buffer, int32_t size)
{
    return user && GetDriver().Save(*user, name, buffer, size);
}

void CTaUserManager::NotifyLogin(CTaUser& user)
{
    m_stats.OnLogin(user);
    m_achievements.OnLogin(user);
    Notify(user, &CTaUserListener::OnLogin);
}

void CTaUserManager::NotifyLogout(CTaUser& user)
{
    m_stats.OnLogout(user);
    m_achievements.OnLogout(user);
    Notify(user, &CTaUserListener::OnLogout);
}

void CTaUserManager::Notify(CTaUser& user, void (CTaUserListener::*event)(CTaUser&))
{
    // A listener may register or leave while told: walk a copy.
    const CTaArray<CTaUserListener*> listeners = m_listeners;
    // A listener added during the walk misses this event, and one removed during it is still
    // called, so it must stay alive until the walk ends.
    for (CTaUserListener* listener : listeners)
        (listener->*event)(user);
}
