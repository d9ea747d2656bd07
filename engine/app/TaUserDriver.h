// CTaUserDriver: the platform layer under the user manager: which profiles
// exist and whether they are connected or online, storing stats, unlocking
// achievements, posting scores and reading and writing save data.
//
// This one serves the desktop: a single local profile named after the login
// name ("guest" when there is none), always connected, never online, always
// ready; stats, achievements and scores are only logged (level info,
// category 1024). Save data lives in "<user data folder>/TalvoEngine/<name>.dat",
// shared by all profiles, holding exactly the game's bytes. A save is written
// through the uncached file system, whose temporary file replaces the old save
// only when every byte was written and committed; names that would leave the
// save folder are refused. Tests derive scripted drivers from it.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"

class CTaAchievement;
class CTaAchievementTable;
class CTaGameEventTable;
class CTaGameSaveListener;
class CTaLeaderboard;
class CTaLeaderboardTable;
class CTaStat;
class CTaStatTable;
class CTaUser;

class CTaUserDriver : public CTaSingleton<CTaUserDriver>
{
    friend class CTaSingleton<CTaUserDriver>;

public:
    CTaUserDriver() = default;
    CTaUserDriver(const CTaUserDriver&) = delete;
    CTaUserDriver& operator=(const CTaUserDriver&) = delete;
    virtual ~CTaUserDriver() = default;

    // Keeps the save listeners, finds the name and the save folder (made with
    // its parents; left empty without a user data folder), adds the local
    // profile (kind 3) and clears its loading flags. True.
    virtual bool Initialize(CTaGameEventTable& events, CTaStatTable& stats, CTaAchievementTable& achievements,
                            CTaLeaderboardTable& leaderboards, CTaArray<CTaGameSaveListener*>& saveListeners);
    // Forgets the save listeners. True.
    virtual bool Release();
    virtual void Update(float dt) { (void)dt; }
    virtual void OnUserDisconnected(CTaUser&) {}
    virtual void UpdateGuest(CTaUser&) {}
    virtual void UpdateLocal(CTaUser&) {}
    virtual void UpdateOnline(CTaUser&) {}
    virtual bool IsConnected(const CTaUser&) { return true; }
    virtual bool IsOnline(const CTaUser&) { return false; }
    virtual void OnUserAdded(CTaUser&, int32_t kind) { (void)kind; }
    virtual bool IsReady() { return true; }
    // Logs "Store Stat #<id>". True.
    virtual bool StoreStat(CTaUser& user, const CTaStat& stat);
    // Logs "Unlock trophy #<index>" and sets the user's unlock byte. True.
    virtual bool UnlockAchievement(CTaUser& user, const CTaAchievement& achievement);
    // Logs "Update Leaderboard #<id> : new score = <score>". True.
    virtual bool UpdateLeaderboard(CTaUser& user, const CTaLeaderboard& leaderboard, int32_t score);
    // Reads exactly size bytes of the save; true (and OnLoadResult(1) on every
    // save listener) only then.
    virtual bool Load(CTaUser& user, const char* name, void* buffer, int32_t size);
    // Writes the save whole; true (and OnSaveResult(1) on every save listener)
    // only when every byte was written and committed.
    virtual bool Save(CTaUser& user, const char* name, const void* buffer, int32_t size);

    // The save folder, as the system spells it; empty without a user data folder.
    const TTaString<char>& GetSaveFolder() const { return m_sSaveFolder; }
    // True for a name that stays inside the save folder: not empty, not "." or
    // "..", without '/', '\' or control characters.
    static bool IsValidSaveName(const char* name);

protected:
    // The path of a save, or false (with a warning) when there is no save
    // folder or the name is refused.
    bool SavePath(const char* name, TTaString<char>& path) const;
    void NotifySave(bool load) const;

    CTaArray<CTaGameSaveListener*>* m_pSaveListeners = nullptr;
    TTaString<char> m_sSaveFolder;
};
