// The user manager's tables read from the project's settings folder:
//   CTaStatTable        "stats.sml": each stat's id, kind and offset in a
//                       profile's stats buffer, and the buffer's total size;
//   CTaAchievementTable "achievements.sml": each achievement's tested stat,
//                       test and threshold;
//   CTaLeaderboardTable "leaderboards.sml": each leaderboard's id, ranked
//                       stat and order.
// Achievements and leaderboards hang on their stat as its dependents, run
// when the stat changes. The stat and achievement tables answer the login
// and logout notifications: they allocate and free the profile's stats buffer
// and unlock bytes.
//
// Files are binary SML script trees read through the uncached file system;
// a missing or damaged file leaves its table empty. Positions ("stat_id")
// are checked against the stat table: a condition or leaderboard naming no
// stat is skipped with a warning (category 1024) naming the file and the
// position. A table is sized once per read, so dependents' addresses hold
// until the next read or Empty. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "app/TaUserListener.h"
#include "core/TaArray.h"
#include "core/TaString.h"

class CTaStat;
class CTaUser;
class CTaUserDriver;
class CTaScriptTreeNode;

// What runs when a stat changes: an achievement or a leaderboard.
class CTaStatDependent
{
public:
    virtual void Run(CTaUser& user, CTaUserDriver& driver) const = 0;

protected:
    ~CTaStatDependent() = default;
};

class CTaStat
{
public:
    enum EKind : int32_t
    {
        e_kind_integer = 1,
        e_kind_float = 2,
        e_kind_string = 3,
        e_kind_uuid = 4
    };

    uint32_t m_uId = 0;
    int32_t m_iKind = e_kind_integer;
    int32_t m_iOffset = 0; // of the value in a stats buffer, bytes
    CTaArray<const CTaStatDependent*> m_dependents;

    // Bytes a value of the kind takes: integer 4, float 4, string 0, UUID 16.
    static int32_t SizeOfKind(int32_t kind);
    // The kind of a "type" text; 0 for none of the four.
    static int32_t KindOfText(const TTaString<char>& type);
};

class CTaStatTable : public CTaUserListener
{
public:
    // Reads "<folder>stats.sml"; false when it cannot be opened.
    bool Read(const TTaString<char>& path);
    // Fills the table from a root node's children.
    void Fill(const CTaScriptTreeNode& root);
    void Empty();

    int32_t GetCount() const { return static_cast<int32_t>(m_stats.size()); }
    CTaStat& GetStat(int32_t index) { return m_stats[static_cast<size_t>(index)]; }
    const CTaStat& GetStat(int32_t index) const { return m_stats[static_cast<size_t>(index)]; }
    int32_t GetTotalSize() const { return m_iTotalSize; }

    // The stats buffer: allocated zero-filled at login, freed at logout.
    void OnLogin(CTaUser& user) override;
    void OnLogout(CTaUser& user) override;
    void OnUserChanged(CTaUser&) override {}

private:
    std::vector<CTaStat> m_stats;
    int32_t m_iTotalSize = 0;
};

// Test of one value against a threshold: the stat's value (read in the stat's
// own kind), the stat's kind and the threshold's 8 bytes.
typedef bool (*TaAchievementTest)(const uint8_t* value, int32_t statKind, const uint8_t* threshold);

class CTaAchievement : public CTaStatDependent
{
public:
    int32_t m_iIndex = 0;
    const CTaStat* m_pStat = nullptr;
    TaAchievementTest m_test = nullptr; // null: no test, never run
    uint8_t m_threshold[8] = {};

    // Whether the test holds for the user's stats (false without a test, a
    // stat or a stats buffer).
    bool Holds(const CTaUser& user) const;
    // Still locked and the test holds: the driver's UnlockAchievement.
    void Run(CTaUser& user, CTaUserDriver& driver) const override;

    // The test of a mode ("GT", "GEQ", "LT", "LEQ") and a type ("int32",
    // "uint32", "int64", "uint64", "float", "double"); null for any other.
    static TaAchievementTest FindTest(const TTaString<char>& mode, const TTaString<char>& type);
    // The threshold text parsed as the type says into 8 bytes (int32 and
    // uint32 in the first 4, int64 and uint64 as signed 64-bit, float as a
    // double rounded to float, double); text that is no number gives 0.
    static void ParseThreshold(const TTaString<char>& type, const TTaString<char>& text, uint8_t* threshold);
};

class CTaAchievementTable : public CTaUserListener
{
public:
    // Reads "<folder>achievements.sml" against the stats; false when it cannot
    // be opened.
    bool Read(const TTaString<char>& path, CTaStatTable& stats);
    void Fill(const CTaScriptTreeNode& root, CTaStatTable& stats, const TTaString<char>& path);
    void Empty();

    int32_t GetCount() const { return static_cast<int32_t>(m_achievements.size()); }
    const CTaAchievement& GetAchievement(int32_t index) const
    {
        return m_achievements[static_cast<size_t>(index)];
    }

    // The unlock bytes: allocated zero-filled at login, freed at logout.
    void OnLogin(CTaUser& user) override;
    void OnLogout(CTaUser& user) override;
    void OnUserChanged(CTaUser&) override {}

private:
    std::vector<CTaAchievement> m_achievements;
};

class CTaLeaderboard : public CTaStatDependent
{
public:
    uint32_t m_uId = 0;
    const CTaStat* m_pStat = nullptr;
    bool m_bDescending = false;

    // An integer stat posts its 32-bit value as the score; other kinds post
    // nothing.
    void Run(CTaUser& user, CTaUserDriver& driver) const override;
};

class CTaLeaderboardTable : public CTaUserListener
{
public:
    bool Read(const TTaString<char>& path, CTaStatTable& stats);
    void Fill(const CTaScriptTreeNode& root, CTaStatTable& stats, const TTaString<char>& path);

    int32_t GetCount() const { return static_cast<int32_t>(m_leaderboards.size()); }
    const CTaLeaderboard& GetLeaderboard(int32_t index) const
    {
        return m_leaderboards[static_cast<size_t>(index)];
    }

    void OnLogin(CTaUser&) override {}
    void OnLogout(CTaUser&) override {}
    void OnUserChanged(CTaUser&) override {}

private:
    std::vector<CTaLeaderboard> m_leaderboards;
};

// The stat at a "stat_id" position, or null (with a warning naming the file
// and the position) when the text is missing, no number or not below the
// stat count.
CTaStat* TaFindStatAtPosition(CTaStatTable& stats, const TTaString<char>* text, const TTaString<char>& path,
                              const char* what, int32_t entry);
