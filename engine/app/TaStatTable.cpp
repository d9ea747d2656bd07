/*
 * Turns script trees into stat, achievement and leaderboard entries, then evaluates those entries
 * against a user's raw stats buffer. Filling the stat table gives each stat its byte offset; the
 * other two tables look stats up by position and add themselves to the dependents of the stats
 * they name. When a dependent runs, it reads the stat's bytes at that offset and calls the driver.
 * Both sides hold raw pointers into the other's vector, so a reload must fill the stats first and
 * then both other tables.
 */
#include "app/TaStatTable.h"

#include "app/TaUser.h"
#include "app/TaUserDriver.h"
#include "core/TaIdentifier.h"
#include "core/TaLog.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{

// Loads the script tree of a file and hands its root to fill; false when the
// file cannot be opened (a damaged file fills nothing).
template <class FFill>
bool ReadStatsFile(const TTaString<char>& path, FFill fill)
{
    CTaFileHandle* handle = nullptr;
    if (CTaFileSystemUnCached::Open(handle, path, e_file_system_open_mode_read_binary, true) !=
            e_file_system_error_none ||
        !handle)
        return false;
    CTaScriptTree tree;
    CTaScriptTreeSerializerSML sml;
    if (sml.LoadSmlFromFileHandle(tree, handle) && tree.GetRootNode())
        fill(*tree.GetRootNode());
    // Reached whether or not the tree loaded, so a damaged file also gives its handle back and
    // still returns true, with fill not called.
    CTaFileSystemUnCached::Close(handle);
    return true;
}

// Whole decimal text as T; false for anything else.
template <class T>
bool ParseStatNumber(const TTaString<char>& text, T& out)
{
    const char* begin = text.GetText();
    const char* end = begin + text.GetLength();
    T value{};
    const std::from_chars_result result = std::from_chars(begin, end, value);
    // The number must use up the whole text: "12" passes, while "12 " and "12abc" stop before end
    // and fail. Overflow fails too, as does "-1" for an unsigned T. On failure out keeps its old
    // value, which callers rely on by setting a default first.
    if (begin == end || result.ec != std::errc() || result.ptr != end)
        return false;
    out = value;
    return true;
}

// --- achievement tests ----------------------------------------------------------

// A float stat's value as a signed 64-bit integer: truncated, saturated at
// the ends, NaN as 0.
int64_t SaturateStatToInt64(float value)
{
    if (std::isnan(value))
        return 0;
    // The constant is 2^63 as a float, one more than the largest int64_t. Casting a float outside
    // the integer's range is undefined, so both ends are caught before the cast below.
    if (value >= 9.2233720368547758e18f)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9.2233720368547758e18f)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

// The stat's value, read in its own kind (float, else signed 32-bit), as T.
template <class T>
T StatValue(const uint8_t* value, int32_t kind)
{
    if (kind == CTaStat::e_kind_float)
    {
        float f = 0.0f;
        std::memcpy(&f, value, sizeof(f));
        if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(f);
        else if constexpr (std::is_same_v<T, int32_t>)
        {
            // Goes through 64 bits so that the clamp works on integers: 3e9 becomes 2147483647
            // here. An unsigned 32-bit T wraps instead, so -1.0 becomes 4294967295.
            const int64_t wide = SaturateStatToInt64(f);
            if (wide > std::numeric_limits<int32_t>::max())
                return std::numeric_limits<int32_t>::max();
            if (wide < std::numeric_limits<int32_t>::min())
                return std::numeric_limits<int32_t>::min();
            return static_cast<int32_t>(wide);
        }
        else
            return static_cast<T>(SaturateStatToInt64(f)); // unsigned: modulo, as an integer would
    }
    // Each kind other than float is read as a signed 32-bit integer. Widening keeps the sign, so a
    // stored -1 read as uint64_t becomes 18446744073709551615.
    int32_t i = 0;
    std::memcpy(&i, value, sizeof(i));
    if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(i);
    else
        return static_cast<T>(static_cast<int64_t>(i)); // widened with its sign
}

// The values index the array in StatTestOfMode, so the order here and there must stay the same.
enum EStatTestMode
{
    e_stat_test_gt,
    e_stat_test_geq,
    e_stat_test_lt,
    e_stat_test_leq
};

// Both sides are compared as T, so T decides the outcome: an integer stat of -1 is not above 5 as
// int32_t, but is as uint32_t. A NaN stat fails every mode for a floating T and counts as 0 for an
// integer T. The memcpy is there because the threshold bytes need not be aligned for T.
template <class T, int Mode>
bool StatTest(const uint8_t* value, int32_t statKind, const uint8_t* threshold)
{
    const T v = StatValue<T>(value, statKind);
    T t{};
    std::memcpy(&t, threshold, sizeof(T));
    switch (Mode)
    {
    case e_stat_test_gt:
        return v > t;
    case e_stat_test_geq:
        return v >= t;
    case e_stat_test_lt:
        return v < t;
    default:
        return v <= t;
    }
}

// Turns a run-time mode into a compiled test. The mode must be 0 to 3, since it is not checked
// here; FindTest returns before the call when no mode matched.
template <class T>
TaAchievementTest StatTestOfMode(int mode)
{
    static const TaAchievementTest tests[] = {&StatTest<T, e_stat_test_gt>, &StatTest<T, e_stat_test_geq>,
                                              &StatTest<T, e_stat_test_lt>, &StatTest<T, e_stat_test_leq>};
    return tests[mode];
}

// The stat's value address in the user's buffer, or null when the buffer does
// not hold bytes bytes there.
const uint8_t* StatValueOf(const CTaUser& user, const CTaStat& stat, int32_t bytes)
{
    // Subtracting on the right keeps the check from overflowing on a large offset. With 12 bytes
    // held and 4 wanted, offset 8 passes and 9 does not; a size of 0 gives -4 and refuses every
    // offset.
    if (!user.GetStats() || stat.m_iOffset < 0 || stat.m_iOffset > user.GetStatsSize() - bytes)
        return nullptr;
    return user.GetStats() + stat.m_iOffset;
}

// The later of the attributes of that identifier; null when there is none.
const TTaString<char>* LastStatAttribute(const CTaScriptTreeNode& node, const CTaIdentifier& identifier)
{
    // The loop has no early exit, so a repeated attribute overwrites the earlier match. The result
    // points into the node and must be used while the tree is alive.
    const TTaString<char>* found = nullptr;
    for (int i = 0; i < node.GetAttributeCount(); ++i)
    {
        if (node.GetAttribute(i).GetIdentifier() == identifier)
            found = &node.GetAttribute(i).GetValue();
    }
    return found;
}

// A static empty string stands in for a missing attribute, so the returned reference stays valid.
// FindTest then matches nothing and gives null.
const TTaString<char>& StatTextOf(const TTaString<char>* text)
{
    static const TTaString<char> empty;
    return text ? *text : empty;
}

} // namespace

// --- stats ----------------------------------------------------------------------

int32_t CTaStat::SizeOfKind(int32_t kind)
{
    switch (kind)
    {
    case e_kind_integer:
    case e_kind_float:
        return 4;
    case e_kind_uuid:
        return 16;
    default:
        return 0;
    }
}

int32_t CTaStat::KindOfText(const TTaString<char>& type)
{
    if (type == "integer")
        return e_kind_integer;
    if (type == "float")
        return e_kind_float;
    if (type == "string")
        return e_kind_string;
    if (type == "UUID")
        return e_kind_uuid;
    return 0;
}

bool CTaStatTable::Read(const TTaString<char>& path)
{
    Empty();
    return ReadStatsFile(path, [&](const CTaScriptTreeNode& root) { Fill(root); });
}

void CTaStatTable::Fill(const CTaScriptTreeNode& root)
{
    Empty();
    // One entry per child, made up front: a child skipped below still takes its position, so the
    // "stat_id" numbers of later stats do not shift.
    m_stats.resize(static_cast<size_t>(root.GetChildCount()));
    const CTaIdentifier id("id");
    const CTaIdentifier type("type");
    for (int32_t i = 0; i < root.GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* node = root.GetChild(i);
        if (!node)
            continue;
        const int32_t kind = CTaStat::KindOfText(node->GetAttributeValueAsString(type));
        if (kind == 0)
            continue; // the default entry; nothing added to the size
        CTaStat& stat = m_stats[static_cast<size_t>(i)];
        uint32_t value = 0;
        stat.m_uId = ParseStatNumber(node->GetAttributeValueAsString(id), value) ? value : 0;
        stat.m_iKind = kind;
        // The offset is the total so far, before this stat's own size is added. An integer, a UUID
        // and a float in that order get offsets 0, 4 and 20, for a total of 24.
        stat.m_iOffset = m_iTotalSize;
        m_iTotalSize += CTaStat::SizeOfKind(kind);
    }
}

void CTaStatTable::Empty()
{
    m_stats.clear();
    m_iTotalSize = 0;
}

// Uses the total at the moment of login, so the table has to be filled before a user logs in.
void CTaStatTable::OnLogin(CTaUser& user) { user.AllocateStats(m_iTotalSize); }

void CTaStatTable::OnLogout(CTaUser& user) { user.FreeStats(); }

CTaStat* TaFindStatAtPosition(CTaStatTable& stats, const TTaString<char>* text, const TTaString<char>& path,
                              const char* what, int32_t entry)
{
    // With three stats, "0" to "2" are accepted. Text such as "-1" parses and is turned away by
    // the range check; text that does not parse leaves -1 here.
    int32_t position = -1;
    if (text && ParseStatNumber(*text, position) && position >= 0 && position < stats.GetCount())
        return &stats.GetStat(position);
    TaLog(TA_LOG_WARNING, TA_LOG_TYPE_STATS, 0, "%s: %s %d skipped: \"stat_id\" %s%s%s is no position below %d",
          path.GetText(), what, entry, text ? "\"" : "missing", text ? text->GetText() : "", text ? "\"" : "",
          stats.GetCount());
    return nullptr;
}

// --- achievements ---------------------------------------------------------------

TaAchievementTest CTaAchievement::FindTest(const TTaString<char>& mode, const TTaString<char>& type)
{
    int m = -1;
    if (mode == "GT")
        m = e_stat_test_gt;
    else if (mode == "GEQ")
        m = e_stat_test_geq;
    else if (mode == "LT")
        m = e_stat_test_lt;
    else if (mode == "LEQ")
        m = e_stat_test_leq;
    if (m < 0)
        return nullptr;
    if (type == "int32")
        return StatTestOfMode<int32_t>(m);
    if (type == "uint32")
        return StatTestOfMode<uint32_t>(m);
    if (type == "int64")
        return StatTestOfMode<int64_t>(m);
    if (type == "uint64")
        return StatTestOfMode<uint64_t>(m);
    if (type == "float")
        return StatTestOfMode<float>(m);
    if (type == "double")
        return StatTestOfMode<double>(m);
    return nullptr;
}

void CTaAchievement::ParseThreshold(const TTaString<char>& type, const TTaString<char>& text, uint8_t* threshold)
{
    // Clears all 8 bytes first, so a 4-byte type leaves the rest 0 and an unknown type gives an
    // all-zero threshold.
    std::memset(threshold, 0, 8);
    if (type == "int32")
    {
        int32_t value = 0;
        ParseStatNumber(text, value);
        std::memcpy(threshold, &value, sizeof(value));
    }
    else if (type == "uint32")
    {
        uint32_t value = 0;
        ParseStatNumber(text, value);
        std::memcpy(threshold, &value, sizeof(value));
    }
    else if (type == "int64" || type == "uint64")
    {
        // Both 64-bit types share the signed parse: "-1" for uint64 becomes the largest unsigned
        // value, and text above 9223372036854775807 overflows and gives 0.
        int64_t value = 0;
        ParseStatNumber(text, value);
        std::memcpy(threshold, &value, sizeof(value));
    }
    else if (type == "float" || type == "double")
    {
        double value = 0.0;
        ParseStatNumber(text, value);
        if (type == "float")
        {
            // Rounding puts the threshold at a float stat's own precision. A stat of 0.1f is equal
            // to "0.1" as float, but greater than it as double.
            const float rounded = static_cast<float>(value);
            std::memcpy(threshold, &rounded, sizeof(rounded));
        }
        else
            std::memcpy(threshold, &value, sizeof(value));
    }
}

bool CTaAchievement::Holds(const CTaUser& user) const
{
    if (!m_test || !m_pStat)
        return false;
    // Four bytes because integer and float stats both take 4. Null here covers a logged-out user,
    // whose stats size is 0.
    const uint8_t* value = StatValueOf(user, *m_pStat, 4);
    return value && m_test(value, m_pStat->m_iKind, m_threshold);
}

void CTaAchievement::Run(CTaUser& user, CTaUserDriver& driver) const
{
    // The range check comes first because a logged-out user has a count of 0 and no unlock bytes
    // to read. The driver sets the byte to 1 on unlocking, so later runs stop here.
    if (m_iIndex < 0 || m_iIndex >= user.GetUnlockCount() || user.GetUnlocks()[m_iIndex] != 0)
        return;
    if (Holds(user))
        driver.UnlockAchievement(user, *this);
}

bool CTaAchievementTable::Read(const TTaString<char>& path, CTaStatTable& stats)
{
    Empty();
    return ReadStatsFile(path, [&](const CTaScriptTreeNode& root) { Fill(root, stats, path); });
}

void CTaAchievementTable::Fill(const CTaScriptTreeNode& root, CTaStatTable& stats, const TTaString<char>& path)
{
    Empty();
    // Sized before the loop because the stats store the address of each entry; growing the vector
    // afterwards would leave those addresses dangling.
    m_achievements.resize(static_cast<size_t>(root.GetChildCount()));
    const CTaIdentifier statId("stat_id");
    const CTaIdentifier mode("mode");
    const CTaIdentifier type("type");
    const CTaIdentifier threshold("threshold");
    for (int32_t i = 0; i < root.GetChildCount(); ++i)
    {
        CTaAchievement& entry = m_achievements[static_cast<size_t>(i)];
        entry.m_iIndex = i;
        const CTaScriptTreeNode* achievement = root.GetChild(i);
        if (!achievement)
            continue;
        // An entry holds a single test, so with several conditions the last one naming a valid
        // stat decides it, while the entry joins the dependents of each valid stat named.
        for (int32_t c = 0; c < achievement->GetChildCount(); ++c)
        {
            const CTaScriptTreeNode* condition = achievement->GetChild(c);
            if (!condition)
                continue;
            CTaStat* stat = TaFindStatAtPosition(stats, LastStatAttribute(*condition, statId), path, "achievement", i);
            if (!stat)
                continue;
            const TTaString<char>& typeText = StatTextOf(LastStatAttribute(*condition, type));
            entry.m_pStat = stat;
            entry.m_test = CTaAchievement::FindTest(StatTextOf(LastStatAttribute(*condition, mode)), typeText);
            CTaAchievement::ParseThreshold(typeText, StatTextOf(LastStatAttribute(*condition, threshold)), entry.m_threshold);
            stat->m_dependents.Add(&entry);
        }
    }
}

void CTaAchievementTable::Empty() { m_achievements.clear(); }

// One byte for each entry, skipped ones included, so m_iIndex addresses the unlock byte directly.
void CTaAchievementTable::OnLogin(CTaUser& user) { user.AllocateUnlocks(GetCount()); }

void CTaAchievementTable::OnLogout(CTaUser& user) { user.FreeUnlocks(); }

// --- leaderboards ---------------------------------------------------------------

void CTaLeaderboard::Run(CTaUser& user, CTaUserDriver& driver) const
{
    // The score is a 32-bit integer, so only that kind can be copied into it. There is no
    // threshold or earlier score to compare with: each run posts the current value.
    if (!m_pStat || m_pStat->m_iKind != CTaStat::e_kind_integer)
        return;
    const uint8_t* value = StatValueOf(user, *m_pStat, 4);
    if (!value)
        return;
    int32_t score = 0;
    std::memcpy(&score, value, sizeof(score));
    driver.UpdateLeaderboard(user, *this, score);
}

bool CTaLeaderboardTable::Read(const TTaString<char>& path, CTaStatTable& stats)
{
    m_leaderboards.clear();
    return ReadStatsFile(path, [&](const CTaScriptTreeNode& root) { Fill(root, stats, path); });
}

void CTaLeaderboardTable::Fill(const CTaScriptTreeNode& root, CTaStatTable& stats, const TTaString<char>& path)
{
    m_leaderboards.clear();
    // As with achievements, the full size is set before any entry's address is handed to a stat.
    m_leaderboards.resize(static_cast<size_t>(root.GetChildCount()));
    const CTaIdentifier id("id");
    const CTaIdentifier statId("stat_id");
    const CTaIdentifier order("order");
    for (int32_t i = 0; i < root.GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* node = root.GetChild(i);
        if (!node)
            continue;
        CTaLeaderboard& entry = m_leaderboards[static_cast<size_t>(i)];
        uint32_t value = 0;
        entry.m_uId = ParseStatNumber(node->GetAttributeValueAsString(id), value) ? value : 0;
        entry.m_bDescending = node->GetAttributeValueAsString(order) == "DESC";
        // Id and order are already stored, so a leaderboard without a valid stat keeps them, but
        // its null m_pStat makes Run post nothing.
        CTaStat* stat = TaFindStatAtPosition(stats, LastStatAttribute(*node, statId), path, "leaderboard", i);
        if (!stat)
            continue;
        entry.m_pStat = stat;
        stat->m_dependents.Add(&entry);
    }
}
