/*
 * Serves a single local user, made from the operating system's account name, and keeps named saves
 * as files in one folder. Initialize must run first, since it sets both the save folder and the
 * listener list. Load and Save take the same path: check the arguments, build the file path, move
 * exactly the requested bytes, close, then notify the listeners. Stats and leaderboard scores are
 * only logged, while an unlock is also marked in the user's unlock bytes.
 */
#include "app/TaUserDriver.h"

#include "app/TaStatTable.h"
#include "app/TaUser.h"
#include "app/TaUserListener.h"
#include "app/TaUserManager.h"
#include "core/TaLog.h"
#include "files/TaDirectory.h"
#include "files/TaFileSystemUnCached.h"
#include "platform/os/TaOsSystem.h"

#include <string>

bool CTaUserDriver::Initialize(CTaGameEventTable&, CTaStatTable&, CTaAchievementTable&, CTaLeaderboardTable&,
                               CTaArray<CTaGameSaveListener*>& saveListeners)
{
    // Only the address is kept, so the caller's array must live until Release; listeners added to
    // it later are seen too.
    m_pSaveListeners = &saveListeners;

    std::string account = TaOsGetUserName();
    if (account.empty())
        account = "guest";
    TTaString<wchar_t> name;
    for (char c : account)
    {
        // The step through unsigned char stops a byte of 0x80 or more from being sign-extended
        // where char is signed: 0xE9 becomes 0x00E9.
        const wchar_t wide[2] = {static_cast<wchar_t>(static_cast<unsigned char>(c)), 0};
        name += wide;
    }

    // Cleared first, so without a user data folder it stays empty, which SavePath takes as the
    // sign to refuse.
    m_sSaveFolder = TTaString<char>();
    const std::string data = TaOsGetUserDataFolder();
    if (!data.empty())
    {
        m_sSaveFolder = TTaString<char>((data + "/TalvoEngine").c_str());
        TTaString<char> made = m_sSaveFolder;
        TaCreatePath(made); // failure shows at the first save
    }

    CTaUser* user = CTaUserManager::GetInstance()->AddUser(nullptr, name, CTaUserManager::e_kind_local);
    // Clearing both flags makes IsLoadingComplete true at once, as this driver loads nothing for
    // the profile.
    if (user)
        user->SetLoadingFlags(0);
    return true;
}

bool CTaUserDriver::Release()
{
    m_pSaveListeners = nullptr;
    return true;
}

bool CTaUserDriver::StoreStat(CTaUser&, const CTaStat& stat)
{
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_STATS, 0, "Store Stat #%d\n", static_cast<int>(stat.m_uId));
    return true;
}

bool CTaUserDriver::UnlockAchievement(CTaUser& user, const CTaAchievement& achievement)
{
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_STATS, 0, "Unlock trophy #%d\n", achievement.m_iIndex);
    // The byte set here is the one CTaAchievement::Run tests before calling again. A logged-out
    // user has a count of 0, so nothing is written.
    if (achievement.m_iIndex >= 0 && achievement.m_iIndex < user.GetUnlockCount())
        user.GetUnlocks()[achievement.m_iIndex] = 1;
    return true;
}

bool CTaUserDriver::UpdateLeaderboard(CTaUser&, const CTaLeaderboard& leaderboard, int32_t score)
{
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_STATS, 0, "Update Leaderboard #%d : new score = %d\n",
          static_cast<int>(leaderboard.m_uId), score);
    return true;
}

bool CTaUserDriver::IsValidSaveName(const char* name)
{
    if (!name || !*name)
        return false;
    const std::string text(name);
    if (text == "." || text == "..")
        return false;
    // Read as unsigned, so bytes of 0x80 and above pass instead of counting as negative and
    // falling below 0x20. Refusing both separators keeps the file directly in the save folder:
    // "a.b" passes, "a/b" does not.
    for (unsigned char c : text)
    {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

bool CTaUserDriver::SavePath(const char* name, TTaString<char>& path) const
{
    if (!IsValidSaveName(name))
    {
        // Control characters are shown as '?' so that the line stays one line.
        std::string shown = name ? name : "";
        for (char& c : shown)
        {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                c = '?';
        }
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_STATS, 0, "Save name \"%s\" refused: it would leave the save folder",
              shown.c_str());
        return false;
    }
    if (m_sSaveFolder.GetLength() == 0)
    {
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_STATS, 0, "Save \"%s\" refused: there is no user data folder", name);
        return false;
    }
    // The name "slot1" gives "slot1.dat" in the save folder. The caller's path is written only on
    // success.
    path = m_sSaveFolder + "/" + name + ".dat";
    return true;
}

void CTaUserDriver::NotifySave(bool load) const
{
    if (!m_pSaveListeners)
        return;
    // Loops over a copy, so a listener may add or remove entries during its callback without
    // disturbing the loop. The listeners themselves must stay alive until it ends.
    const CTaArray<CTaGameSaveListener*> listeners = *m_pSaveListeners;
    for (CTaGameSaveListener* listener : listeners)
    {
        if (load)
            listener->OnLoadResult(1);
        else
            listener->OnSaveResult(1);
    }
}

bool CTaUserDriver::Load(CTaUser&, const char* name, void* buffer, int32_t size)
{
    TTaString<char> path;
    if (size < 0 || (size > 0 && !buffer) || !SavePath(name, path))
        return false;
    CTaFileHandle* handle = nullptr;
    if (CTaFileSystemUnCached::Open(handle, path, e_file_system_open_mode_read_binary, false) !=
            e_file_system_error_none ||
        !handle)
        return false;
    const int read = size > 0 ? CTaFileSystemUnCached::Read(handle, buffer, size) : 0;
    CTaFileSystemUnCached::Close(handle);
    // A file shorter than size fails, and the buffer may already be partly overwritten; a longer
    // one succeeds with its first size bytes. A size of 0 only checks that the file opens.
    if (read != size)
        return false;
    NotifySave(true);
    return true;
}

bool CTaUserDriver::Save(CTaUser&, const char* name, const void* buffer, int32_t size)
{
    TTaString<char> path;
    if (size < 0 || (size > 0 && !buffer) || !SavePath(name, path))
        return false;
    CTaFileHandle* handle = nullptr;
    if (CTaFileSystemUnCached::Open(handle, path, e_file_system_open_mode_write_binary, false) !=
            e_file_system_error_none ||
        !handle)
        return false;
    const int written = size > 0 ? CTaFileSystemUnCached::Write(handle, buffer, size) : 0;
    if (written != size)
    {
        // A short write goes to Discard instead of Close, and the listeners are not called.
        CTaFileSystemUnCached::Discard(handle);
        return false;
    }
    // Closing can still fail after a full write, so success is reported only once it has returned
    // without error.
    if (CTaFileSystemUnCached::Close(handle) != e_file_system_error_none)
        return false;
    NotifySave(false);
    return true;
}
