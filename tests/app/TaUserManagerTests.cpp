// The user manager: its tables read from small SML files (and from an
// event-system folder compiled by the game event compiler), the achievement
// test as one truth table, the profiles' connection states under a scripted
// driver, start-up with the desktop driver, and saves through TaUser.
#include "app/TaApplicationRuntime.h"
#include "app/TaGameEventTable.h"
#include "app/TaStatTable.h"
#include "app/TaUser.h"
#include "app/TaUserDriver.h"
#include "app/TaUserManager.h"
#include "app/api/TaUser.h"
#include "core/TaLog.h"
#include "interaction/TaInputManager.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "platform/os/TaOsSystem.h"
#include "support/TaLogCatcher.h"
#include "support/TaToolRunSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace ta_user_manager_test
{

using ta_test_support::LogCatcher;

// --- small SML fixtures ----------------------------------------------------------------------

struct SNode
{
    // Fields are filled by position in the nested braces of the tests, so the order name,
    // attributes, children must stay: {"stat", {{"id", "10"}}, {}} is a node "stat" with one
    // attribute and no children.
    std::string Name;
    // A list of pairs rather than a map, so that order and repeats reach the file as written. The
    // achievement test relies on this when it gives "threshold" twice in one condition.
    std::vector<std::pair<std::string, std::string>> Attributes;
    std::vector<SNode> Children;
};

// Turns the description into engine nodes depth first: attributes in their listed order, then each
// child built by a recursive call and hung on its parent. Nothing in the tests deletes the result;
// it is handed at once to AddChild or to SetRootNode.
CTaScriptTreeNode* Build(const SNode& node)
{
    CTaScriptTreeNode* built = new CTaScriptTreeNode(CTaIdentifier(node.Name.c_str()));
    for (const auto& attribute : node.Attributes)
        built->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier(attribute.first.c_str()), attribute.second.c_str()));
    for (const SNode& child : node.Children)
        built->AddChild(Build(child));
    return built;
}

// Returns void because ASSERT_TRUE needs it. A failed save ends only this helper, not the calling
// test, which then goes on without its file and fails later on the table's contents.
void WriteSml(const fs::path& path, const SNode& root)
{
    CTaScriptTree tree;
    tree.SetRootNode(Build(root));
    CTaScriptTreeSerializerSML sml;
    ASSERT_TRUE(sml.Save(tree, TTaString<char>(path.string().c_str()), false));
}

// Reads the raw characters, so whitespace and zero bytes are kept. A file that cannot be opened
// gives an empty vector, the same as a file of 0 bytes, so tests that care about the difference
// check the file itself as well.
std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The message of a caught line: after the ten-character level tag.
std::vector<std::string> Messages(const LogCatcher& log, const std::string& text)
{
    std::vector<std::string> messages;
    for (const std::string& line : log.Matching(text))
    {
        // substr throws when the start lies past the end, so a line of ten characters or fewer is
        // kept whole instead of being cut.
        std::string message = line.size() > 10 ? line.substr(10) : line;
        // Trailing newlines are removed so that callers can compare whole messages for equality,
        // as with "Unlock trophy #1".
        while (!message.empty() && message.back() == '\n')
            message.pop_back();
        messages.push_back(message);
    }
    return messages;
}

// --- a scripted driver and a recording listener ---------------------------------------------

class CScriptedDriver : public CTaUserDriver
{
public:
    // The answers the manager gets when it asks about a profile; a test changes them between calls
    // to play a connection coming and going. With these defaults a waiting profile becomes a local
    // one on the next Update.
    bool Connected = true;
    bool Online = false;
    // While this is false a profile in state 1 stays there on Update, whatever Connected and
    // Online say.
    bool Ready = true;
    // Holds the calls in the order they came, so that one comparison checks what was called, how
    // often and in what order.
    std::vector<std::string> Calls;

    void OnUserDisconnected(CTaUser&) override { Calls.push_back("OnUserDisconnected"); }
    void UpdateGuest(CTaUser&) override { Calls.push_back("UpdateGuest"); }
    void UpdateLocal(CTaUser&) override { Calls.push_back("UpdateLocal"); }
    void UpdateOnline(CTaUser&) override { Calls.push_back("UpdateOnline"); }
    bool IsConnected(const CTaUser&) override { return Connected; }
    bool IsOnline(const CTaUser&) override { return Online; }
    bool IsReady() override { return Ready; }
    void OnUserAdded(CTaUser&, int32_t kind) override { Calls.push_back("OnUserAdded " + std::to_string(kind)); }
    // Notes the stat's own id, not its position in the table: position 0 of WriteThreeStats shows
    // up as "StoreStat 10". The base class still does the work and supplies the result, so
    // recording does not change what the caller sees.
    bool StoreStat(CTaUser& user, const CTaStat& stat) override
    {
        Calls.push_back("StoreStat " + std::to_string(stat.m_uId));
        return CTaUserDriver::StoreStat(user, stat);
    }
    // Notes the board's id and the score, for example "UpdateLeaderboard 70 6", then passes the
    // call on like StoreStat.
    bool UpdateLeaderboard(CTaUser& user, const CTaLeaderboard& board, int32_t score) override
    {
        Calls.push_back("UpdateLeaderboard " + std::to_string(board.m_uId) + " " + std::to_string(score));
        return CTaUserDriver::UpdateLeaderboard(user, board, score);
    }
    // As a desktop without a user data folder.
    void ForgetSaveFolder() { m_sSaveFolder = TTaString<char>(); }
};

// Listens to both interfaces and writes into one list, so profile events and save results keep
// their order relative to each other.
class CRecorder : public CTaUserListener, public CTaGameSaveListener
{
public:
    std::vector<std::string> Calls;
    void OnLogin(CTaUser&) override { Calls.push_back("login"); }
    void OnLogout(CTaUser&) override { Calls.push_back("logout"); }
    void OnUserChanged(CTaUser&) override { Calls.push_back("changed"); }
    void OnSaveResult(int result) override { Calls.push_back("save " + std::to_string(result)); }
    void OnLoadResult(int result) override { Calls.push_back("load " + std::to_string(result)); }
};

// Gives each test a private folder and new singletons. Settings below m_root takes the table
// files, and the user data folder is redirected to "data" beside it, so saves land there and not
// in the home of whoever runs the tests.
class UserManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run side by side apart. Clearing the folder
        // first removes what an aborted run with the same id may have left.
        m_root = fs::temp_directory_path() / ("ta_user_manager_" + std::to_string(getpid()));
        fs::remove_all(m_root);
        // Only Settings is made here. "data" is left out on purpose: the start-up test checks that
        // the save folder is created together with its missing parents.
        fs::create_directories(m_root / "Settings");
        const char* previous = std::getenv("XDG_DATA_HOME");
        m_hadDataHome = previous != nullptr;
        // The value is copied because the pointer from getenv need not stay valid once setenv
        // replaces the variable.
        if (previous)
            m_previousDataHome = previous;
        setenv("XDG_DATA_HOME", (m_root / "data").string().c_str(), 1);
        DeleteProfiles();
        // The driver keeps its save folder in a member, so an instance left by an earlier test
        // could go on using that test's folder. Deleting it after the variable is set lets the
        // next one start from the new path.
        CTaUserDriver::DeleteInstance();
    }
    void TearDown() override
    {
        DeleteProfiles();
        CTaUserDriver::DeleteInstance();
        // Restores the variable as it was found; one that was not set before is removed rather
        // than left empty.
        if (m_hadDataHome)
            setenv("XDG_DATA_HOME", m_previousDataHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        fs::remove_all(m_root);
    }

    // Creates the manager on first use. After DeleteInstance the next call therefore gives a new
    // one with no profiles, driver or listeners, which the tests use to start over.
    static CTaUserManager* Users() { return CTaUserManager::GetInstance(); }
    // A fresh manager; the input manager (filled by an application started
    // earlier in this program) forgets the profiles first.
    static void DeleteProfiles()
    {
        // Both are asked first whether they exist, because GetInstance would otherwise create a
        // singleton merely to clean it up.
        if (CTaUserManager::IsInstanced() && CTaInputManager::IsInstanced())
        {
            for (int32_t i = 0; i < Users()->GetUserCount(); ++i)
                CTaInputManager::GetInstance()->ForgetUser(*Users()->GetUser(i));
        }
        // Must follow the loop: once the manager is deleted, Users() would return a new, empty one
        // and there would be no profiles left to forget.
        CTaUserManager::DeleteInstance();
    }
    // Ends in a slash because file names are appended directly, as in Settings() + "stats.sml".
    TTaString<char> Settings() const { return TTaString<char>((m_root / "Settings").string().c_str()) + "/"; }
    void WriteSetting(const char* name, const SNode& root) const { WriteSml(m_root / "Settings" / name, root); }

    // Three stats: integer (id 10), float (id 11), integer (id 12).
    void WriteThreeStats() const
    {
        // Ids and positions differ on purpose. The "stat_id" of achievements and leaderboards is a
        // position in this list, 0 to 2, while the driver records ids 10 to 12; a mix-up of the
        // two would show.
        WriteSetting("stats.sml", {"stats",
                                   {},
                                   {{"stat", {{"id", "10"}, {"type", "integer"}}, {}},
                                    {"stat", {{"id", "11"}, {"type", "float"}}, {}},
                                    {"stat", {{"id", "12"}, {"type", "integer"}}, {}}}});
    }

    fs::path m_root;
    // Kept apart from the string so that a variable that was set but empty is not confused with
    // one that was not set.
    bool m_hadDataHome = false;
    std::string m_previousDataHome;
};

// --- the tables ------------------------------------------------------------------------------

TEST_F(UserManager, StatOffsetsFollowTheKindsAndUnknownTypesKeepADefaultEntry)
{
    // The root is named "anything" and the table still fills, so the root's name plays no part.
    // The entries mix the four known types with an unknown one, a missing id and an id that is no
    // number.
    WriteSetting("stats.sml", {"anything",
                               {},
                               {{"stat", {{"id", "7"}, {"type", "integer"}}, {}},
                                {"stat", {{"id", "8"}, {"type", "UUID"}}, {}},
                                {"stat", {{"id", "9"}, {"type", "float"}}, {}},
                                {"stat", {{"id", "4294967295"}, {"type", "string"}}, {}},
                                {"stat", {{"id", "5"}, {"type", "Integer"}}, {}},
                                {"stat", {{"type", "integer"}}, {}},
                                {"stat", {{"id", "x1"}, {"type", "float"}}, {}}}});
    CScriptedDriver driver;
    Users()->SetDriver(&driver);
    Users()->Initialize(nullptr, Settings());
    const CTaStatTable& stats = Users()->GetStatTable();
    const struct
    {
        uint32_t Id;
        int32_t Kind;
        int32_t Offset;
    } expected[] = {{7, CTaStat::e_kind_integer, 0}, {8, CTaStat::e_kind_uuid, 4},
                    {9, CTaStat::e_kind_float, 20},  {4294967295u, CTaStat::e_kind_string, 24},
                    {0, CTaStat::e_kind_integer, 0}, // "Integer" is no type: the default entry
                    {0, CTaStat::e_kind_integer, 24}, // no "id" reads 0
                    {0, CTaStat::e_kind_float, 28}};  // an id that is no number reads 0
    // Stops here on a wrong count, since the loop indexes expected, which has seven rows, by the
    // table's count.
    ASSERT_EQ(stats.GetCount(), 7);
    for (int32_t i = 0; i < stats.GetCount(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(stats.GetStat(i).m_uId, expected[i].Id);
        EXPECT_EQ(stats.GetStat(i).m_iKind, expected[i].Kind);
        EXPECT_EQ(stats.GetStat(i).m_iOffset, expected[i].Offset);
    }
    // 4 for the integer, 16 for the UUID, 4 for the float, 0 for the string, 0 for the unknown
    // type, then 4 and 4 for the last integer and float: 32 bytes.
    EXPECT_EQ(stats.GetTotalSize(), 32);
    // The profile's stats buffer has the total size; the unlock bytes, none.
    ASSERT_EQ(Users()->GetUserCount(), 1);
    EXPECT_EQ(Users()->GetUser(0)->GetStatsSize(), 32);
    ASSERT_NE(Users()->GetUser(0)->GetStats(), nullptr);
}

TEST_F(UserManager, TheFourTypesGiveTwentyFourBytes)
{
    WriteSetting("stats.sml", {"stats",
                               {},
                               {{"stat", {{"id", "1"}, {"type", "integer"}}, {}},
                                {"stat", {{"id", "2"}, {"type", "UUID"}}, {}},
                                {"stat", {{"id", "3"}, {"type", "float"}}, {}},
                                {"stat", {{"id", "4"}, {"type", "string"}}, {}}}});
    // Reads the table by itself, without a manager or a profile. The sizes add up to 4 + 16 + 4 +
    // 0 = 24, and the string at offset 24 takes no room.
    CTaStatTable stats;
    ASSERT_TRUE(stats.Read(Settings() + "stats.sml"));
    ASSERT_EQ(stats.GetCount(), 4);
    const int32_t offsets[] = {0, 4, 20, 24};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(stats.GetStat(i).m_iOffset, offsets[i]) << i;
    EXPECT_EQ(stats.GetTotalSize(), 24);
    // A missing file cannot be opened; damaged bytes leave the table empty.
    EXPECT_FALSE(stats.Read(Settings() + "none.sml"));
    // A failed read also drops what the table held before: the four entries from stats.sml are
    // gone.
    EXPECT_EQ(stats.GetCount(), 0);
    std::ofstream(m_root / "Settings" / "bad.sml", std::ios::binary) << "not a script tree";
    // The result says only whether the file could be opened. A caller that needs to know whether
    // anything was read must look at the count.
    EXPECT_TRUE(stats.Read(Settings() + "bad.sml"));
    EXPECT_EQ(stats.GetCount(), 0);
}

TEST_F(UserManager, AnAchievementKeepsItsLastConditionAndHangsOnBothStats)
{
    // The two conditions name different stats, types and thresholds, so each field checked below
    // shows which of them was kept: stat 1, "GT" on float and 2.5, not stat 0, "LT" on int32 and
    // 3.
    WriteThreeStats();
    WriteSetting("achievements.sml",
                 {"achievements",
                  {},
                  {{"achievement",
                    {{"name", "both"}},
                    {{"condition", {{"stat_id", "0"}, {"mode", "LT"}, {"type", "int32"}, {"threshold", "3"}}, {}},
                     // Attributes in any order; a repeated one counts once, the later.
                     {"condition",
                      {{"threshold", "1"}, {"type", "float"}, {"mode", "GT"}, {"stat_id", "1"}, {"threshold", "2.5"}},
                      {}}}}}});
    WriteSetting("leaderboards.sml", {"leaderboards",
                                      {},
                                      {{"leaderboard", {{"id", "40"}, {"stat_id", "2"}, {"order", "asc"}}, {}},
                                       {"leaderboard", {{"id", "41"}, {"stat_id", "0"}, {"order", "DESC"}}, {}},
                                       {"leaderboard", {{"id", "42"}, {"stat_id", "0"}, {"order", "desc"}}, {}}}});
    CScriptedDriver driver;
    Users()->SetDriver(&driver);
    Users()->Initialize(nullptr, Settings());
    CTaStatTable& stats = Users()->GetStatTable();
    const CTaAchievement& achievement = Users()->GetAchievementTable().GetAchievement(0);
    EXPECT_EQ(achievement.m_pStat, &stats.GetStat(1));
    // The threshold is stored as raw bytes in the condition's own type, so it is copied into a
    // float here before it is compared.
    float threshold = 0.0f;
    std::memcpy(&threshold, achievement.m_threshold, sizeof(threshold));
    EXPECT_EQ(threshold, 2.5f);
    // FindTest gives the same value for the same mode and type, so comparing its results shows
    // which test was chosen without running it.
    EXPECT_EQ(achievement.m_test, CTaAchievement::FindTest("GT", "float"));
    ASSERT_EQ(stats.GetStat(0).m_dependents.GetCount(), 3); // the achievement, then leaderboards 41 and 42
    EXPECT_EQ(stats.GetStat(0).m_dependents[0], &achievement);
    ASSERT_EQ(stats.GetStat(1).m_dependents.GetCount(), 1);
    EXPECT_EQ(stats.GetStat(1).m_dependents[0], &achievement);

    const CTaLeaderboardTable& boards = Users()->GetLeaderboardTable();
    ASSERT_EQ(boards.GetCount(), 3);
    EXPECT_EQ(boards.GetLeaderboard(0).m_uId, 40u);
    EXPECT_EQ(boards.GetLeaderboard(0).m_pStat, &stats.GetStat(2));
    // The flag is set by the exact text "DESC" alone: "asc" and the lower-case "desc" of board 42
    // both leave it false.
    EXPECT_FALSE(boards.GetLeaderboard(0).m_bDescending);
    EXPECT_TRUE(boards.GetLeaderboard(1).m_bDescending);
    EXPECT_FALSE(boards.GetLeaderboard(2).m_bDescending);
}

TEST_F(UserManager, StatPositionsOutsideTheStatTableAreSkippedWithAWarning)
{
    WriteThreeStats();
    // nullptr stands for no attribute at all, which is not the same as the empty text after it.
    // "3" is one past the last of the three stats, "99999999999" does not fit 32 bits, and " 1"
    // and "1e1" are refused although a lenient number parser would take some digits from them.
    const char* const positions[] = {nullptr, "", "x", "-1", "3", "1e1", "99999999999", " 1"};
    SNode achievements{"achievements", {}, {}};
    SNode boards{"leaderboards", {}, {}};
    for (const char* position : positions)
    {
        SNode condition{"condition", {{"mode", "GT"}, {"type", "int32"}, {"threshold", "0"}}, {}};
        SNode board{"leaderboard", {{"id", "1"}}, {}};
        if (position)
        {
            condition.Attributes.push_back({"stat_id", position});
            board.Attributes.push_back({"stat_id", position});
        }
        achievements.Children.push_back({"achievement", {}, {condition}});
        boards.Children.push_back(board);
    }
    WriteSetting("achievements.sml", achievements);
    WriteSetting("leaderboards.sml", boards);

    // The mask outlives this test, so the old value is kept and put back right after Initialize,
    // before the first ASSERT could leave the function early.
    const uint32_t previousMask = TaLogGetTypeMask();
    TaLogSetTypeMask(TA_LOG_TYPE_STATS);
    // Has to exist before Initialize, because the warnings are written while that call reads the
    // tables.
    LogCatcher log;
    CScriptedDriver driver;
    Users()->SetDriver(&driver);
    Users()->Initialize(nullptr, Settings());
    TaLogSetTypeMask(previousMask);

    // Every entry is kept, none is linked to a stat.
    ASSERT_EQ(Users()->GetAchievementTable().GetCount(), 8);
    ASSERT_EQ(Users()->GetLeaderboardTable().GetCount(), 8);
    for (int32_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(Users()->GetAchievementTable().GetAchievement(i).m_pStat, nullptr) << i;
        EXPECT_EQ(Users()->GetLeaderboardTable().GetLeaderboard(i).m_pStat, nullptr) << i;
    }
    for (int32_t s = 0; s < 3; ++s)
        EXPECT_EQ(Users()->GetStatTable().GetStat(s).m_dependents.GetCount(), 0);
    // One warning per entry, naming the file and the position.
    const std::vector<std::string> achievementLines = Messages(log, "achievements.sml: achievement");
    const std::vector<std::string> boardLines = Messages(log, "leaderboards.sml: leaderboard");
    ASSERT_EQ(achievementLines.size(), 8u);
    ASSERT_EQ(boardLines.size(), 8u);
    EXPECT_NE(log.Matching("WARNING").size(), 0u);
    EXPECT_NE(achievementLines[0].find("achievement 0 skipped: \"stat_id\" missing"), std::string::npos)
        << achievementLines[0];
    EXPECT_NE(achievementLines[4].find("achievement 4 skipped: \"stat_id\" \"3\""), std::string::npos)
        << achievementLines[4];
    EXPECT_NE(boardLines[6].find("leaderboard 6 skipped: \"stat_id\" \"99999999999\""), std::string::npos)
        << boardLines[6];
    EXPECT_NE(achievementLines[0].find((m_root / "Settings").string()), std::string::npos);
}

// --- the achievement test ------------------------------------------------------------------

TEST_F(UserManager, AchievementTestTruthTable)
{
    // Position 0 an integer stat, position 1 a float stat.
    CTaStatTable stats;
    SNode root{"stats",
               {},
               {{"stat", {{"id", "1"}, {"type", "integer"}}, {}}, {"stat", {{"id", "2"}, {"type", "float"}}, {}}}};
    CTaScriptTree tree;
    tree.SetRootNode(Build(root));
    // Fills the table straight from a tree in memory, so no file is needed. The integer lands at
    // offset 0 and the float at offset 4, which the memcpy calls below rely on.
    stats.Fill(*tree.GetRootNode());
    struct SCase
    {
        bool FloatStat;
        // A double holds each int32 exactly, and the values used for the float stat, 1e10 among
        // them, also survive the step down to float, so no case depends on rounding.
        double Value; // stored in the stat's own kind
        const char* Mode;
        const char* Type;
        const char* Threshold;
        bool Holds;
    };
    // Each row reads: value, mode, threshold. 2.5 against int32 is cut to 2 first, so it is not
    // greater than 2 but is at least 2. The rows with 1e10 as int32 and -1.5 as uint32 go out of
    // the type's range, where a plain C++ cast has no defined result; they fix the outcome as
    // above 2000000000 and above 5.
    const SCase cases[] = {
        // Thresholds at, above and below, for each mode.
        {false, 5, "GT", "int32", "5", false},
        {false, 5, "GEQ", "int32", "5", true},
        {false, 5, "LT", "int32", "5", false},
        {false, 5, "LEQ", "int32", "5", true},
        {false, 6, "GT", "int32", "5", true},
        {false, 4, "LT", "int32", "5", true},
        {false, 4, "GEQ", "int32", "5", false},
        {false, 6, "LEQ", "int32", "5", false},
        // -1 against the unsigned types is their largest value.
        {false, -1, "GT", "uint32", "4000000000", true},
        {false, -1, "LT", "uint32", "1", false},
        {false, -1, "GT", "uint64", "9000000000", true},
        {false, -1, "GEQ", "uint64", "-1", true},
        {false, -1, "LT", "int64", "0", true},
        {false, -1, "LT", "int32", "0", true},
        {false, 0, "GT", "int64", "-9000000000", true},
        {false, 7, "GT", "float", "6.5", true},
        {false, 7, "LEQ", "double", "7", true},
        {false, 7, "LT", "double", "7", false},
        // A float stat is read as a float, then converted to the condition's type.
        {true, 2.5, "GEQ", "int32", "3", false},
        {true, 2.5, "GT", "int32", "2", false},
        {true, 2.5, "GEQ", "int32", "2", true},
        {true, 2.5, "GT", "float", "2.4", true},
        {true, 2.5, "LT", "double", "2.5", false},
        {true, 2.5, "LEQ", "double", "2.5", true},
        {true, 2.5, "LT", "uint32", "3", true},
        {true, 1e10, "GT", "int32", "2000000000", true},
        {true, -1.5, "GT", "uint32", "5", true},
        {true, 1e10, "GT", "int64", "9999999999", true},
        {true, 3.0, "LEQ", "uint64", "3", true},
        // Text that is no number is 0.
        {false, 1, "GT", "int32", "many", true},
    };
    CTaUser user;
    // Logs the user in at the table directly, without a manager. This gives the user a stats
    // buffer of the table's total size, 4 + 4 = 8 bytes.
    stats.OnLogin(user);
    ASSERT_EQ(user.GetStatsSize(), 8);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.FloatStat ? "float " : "integer ") + std::to_string(c.Value) + " " + c.Mode + " " +
                     c.Type + " " + c.Threshold);
        CTaAchievement achievement;
        achievement.m_pStat = &stats.GetStat(c.FloatStat ? 1 : 0);
        achievement.m_test = CTaAchievement::FindTest(c.Mode, c.Type);
        // Mode and type must be the ones given to FindTest above: the bytes written here carry no
        // type of their own, and the test reads them as the type it was chosen for.
        CTaAchievement::ParseThreshold(c.Type, c.Threshold, achievement.m_threshold);
        ASSERT_NE(achievement.m_test, nullptr);
        if (c.FloatStat)
        {
            const float value = static_cast<float>(c.Value);
            // 4 is the offset of the float stat at position 1; the integer in the other branch
            // starts at 0.
            std::memcpy(user.GetStats() + 4, &value, sizeof(value));
        }
        else
        {
            const int32_t value = static_cast<int32_t>(c.Value);
            std::memcpy(user.GetStats(), &value, sizeof(value));
        }
        EXPECT_EQ(achievement.Holds(user), c.Holds);
    }
    // No test for another mode or a type without one: never holds.
    const std::pair<const char*, const char*> untested[] = {
        {"EQ", "int32"}, {"gt", "int32"}, {"", "int32"}, {"GT", "UUID"}, {"GT", "string"}, {"GT", "Int32"}, {"GT", ""}};
    for (const auto& u : untested)
    {
        // Modes and types are matched with their case, so "gt" and "Int32" find nothing, and the
        // stat types "UUID" and "string" have no comparison.
        EXPECT_EQ(CTaAchievement::FindTest(u.first, u.second), nullptr) << u.first << " " << u.second;
        CTaAchievement achievement;
        achievement.m_pStat = &stats.GetStat(0);
        EXPECT_FALSE(achievement.Holds(user));
    }
    // Logged out: no stats buffer, nothing holds.
    CTaAchievement achievement;
    // Stat and test are both set here, so only the missing buffer after OnLogout can make Holds
    // answer false.
    achievement.m_pStat = &stats.GetStat(0);
    achievement.m_test = CTaAchievement::FindTest("GEQ", "int32");
    stats.OnLogout(user);
    EXPECT_FALSE(achievement.Holds(user));
}

TEST_F(UserManager, AStatChangeUnlocksOnceAndPostsIntegerScores)
{
    WriteThreeStats();
    WriteSetting("achievements.sml",
                 {"achievements",
                  {},
                  {{"achievement", {}, {{"condition", {{"stat_id", "0"}, {"mode", "GEQ"}, {"type", "int32"}, {"threshold", "10"}}, {}}}},
                   {"achievement", {}, {{"condition", {{"stat_id", "1"}, {"mode", "GT"}, {"type", "float"}, {"threshold", "0.5"}}, {}}}}}});
    WriteSetting("leaderboards.sml", {"leaderboards",
                                      {},
                                      {{"leaderboard", {{"id", "70"}, {"stat_id", "0"}}, {}},
                                       {"leaderboard", {{"id", "71"}, {"stat_id", "1"}}, {}}}});
    CScriptedDriver driver;
    Users()->SetDriver(&driver);
    Users()->Initialize(nullptr, Settings());
    // Initialize has already made profile 0, so this one is at index 1, as the GetUser(1) check
    // below confirms. A local profile on a connected driver is logged in at once and has one
    // unlock byte for each of the two achievements.
    CTaUser* user = Users()->AddUser(nullptr, L"p", CTaUserManager::e_kind_local);
    ASSERT_EQ(user->GetUnlockCount(), 2);

    // An event that adds its own value to stat 0 and a fixed 1.0 to stat 1.
    STaGameEventEntry entry;
    entry.m_event = CTaIdentifier("score");
    STaStatUpdate add;
    add.m_iStat = 0;
    // Stats and event values reach the function as raw bytes, so they are copied into integers and
    // the sum is copied back.
    add.m_apply = [](uint8_t* stat, const uint8_t* value) {
        int32_t a = 0;
        int32_t b = 0;
        std::memcpy(&a, stat, 4);
        std::memcpy(&b, value, 4);
        a += b;
        std::memcpy(stat, &a, 4);
    };
    add.m_bFromEvent = true;
    struct SScore : CTaGameEvent
    {
        SScore() : CTaGameEvent(CTaIdentifier("score")) {}
        int32_t Points = 6;
    } score;
    // The distance in bytes from the start of the event object to Points, measured on a real
    // object. With m_bFromEvent set, the update takes its value from that place in the raised
    // event instead of from m_value.
    add.m_uEventOffset = static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(&score.Points) -
                                               reinterpret_cast<const uint8_t*>(&score));
    STaStatUpdate setFloat;
    setFloat.m_iStat = 1;
    // Overwrites instead of adding, so stat 1 is 1.0 after each raise, however many there are.
    setFloat.m_apply = [](uint8_t* stat, const uint8_t* value) { std::memcpy(stat, value, 4); };
    const float one = 1.0f;
    std::memcpy(setFloat.m_value, &one, 4);
    entry.m_updates = {add, setFloat};
    Users()->GetGameEventTable().Add(entry);

    LogCatcher log;
    EXPECT_TRUE(TaUser::GetUser(1) == TaToHandle(user));
    // 0 + 6 = 6 is below the threshold of 10, so achievement 0 stays locked, while the 1.0 written
    // to stat 1 already unlocks achievement 1.
    EXPECT_TRUE(Users()->RaiseEvent(user, score)); // stat 0: 6
    EXPECT_EQ(user->GetUnlocks()[0], 0);
    EXPECT_EQ(user->GetUnlocks()[1], 1); // 1.0 > 0.5 as floats
    EXPECT_TRUE(Users()->RaiseEvent(user, score)); // stat 0: 12
    EXPECT_EQ(user->GetUnlocks()[0], 1);
    EXPECT_TRUE(Users()->RaiseEvent(user, score)); // unlocked: not again
    // The dependents run before the stat is stored.
    EXPECT_EQ(driver.Calls, (std::vector<std::string>{"UpdateLeaderboard 70 6", "StoreStat 10", "StoreStat 11",
                                                      "UpdateLeaderboard 70 12", "StoreStat 10", "StoreStat 11",
                                                      "UpdateLeaderboard 70 18", "StoreStat 10", "StoreStat 11"}));
    // Achievement 1 unlocks on the first raise and achievement 0 on the second. The third raise
    // still meets both conditions but logs nothing more, because the unlock bytes are already set.
    EXPECT_EQ(Messages(log, "Unlock trophy"), (std::vector<std::string>{"Unlock trophy #1", "Unlock trophy #0"}));
    EXPECT_EQ(Messages(log, "Update Leaderboard #70").size(), 3u);
    // An event the table does not hold changes nothing.
    EXPECT_FALSE(Users()->RaiseEvent(user, CTaGameEvent(CTaIdentifier("other"))));
}

TEST_F(UserManager, ACompiledEventSystemFolderLoadsWhatItsXmlHolds)
{
    const fs::path input = m_root / "events";
    const fs::path output = m_root / "compiled";
    fs::create_directories(input / "Stats");
    fs::create_directories(input / "Achievements");
    fs::create_directories(input / "Leaderboards");
    fs::create_directories(output);
    // The XML links by name, while the loaded tables link by position: "kills" is 0, "time" 1,
    // "tag" 2 and "deaths" 3. The checks below follow the names through the compiler to those
    // positions.
    std::ofstream(input / "Stats" / "stats.xml") << "<stats><stat name='kills' type='integer'/>"
                                                    "<stat name='time' type='float'/>"
                                                    "<stat name='tag' type='string'/>"
                                                    "<stat name='deaths' type='integer'/></stats>";
    std::ofstream(input / "Achievements" / "conditions.xml")
        << "<achievements>"
           "<achievement name='first'><condition stat='kills' mode='GEQ' type='int32' threshold='10'/></achievement>"
           "<achievement name='slow'><condition stat='time' mode='GT' type='float' threshold='60'/></achievement>"
           "<achievement name='none'/>"
           "</achievements>";
    std::ofstream(input / "Leaderboards" / "definitions.xml")
        << "<leaderboards><leaderboard name='best' stat='deaths' order='DESC'/>"
           "<leaderboard name='most' stat='kills'/></leaderboards>";
    const std::string in = input.string();
    const std::string out = output.string();
    // Runs the real compiler as a separate program, so writer and reader of the files are tested
    // against each other. Its output is printed on failure, since nothing after this makes sense
    // without the compiled files.
    const ta_test_support::SToolRun run = ta_test_support::RunTool("TaGameEventCompiler", {in, out, "Linux"});
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;

    CScriptedDriver driver;
    Users()->SetDriver(&driver);
    Users()->Initialize(nullptr, TTaString<char>(out.c_str()) + "/");
    const CTaStatTable& stats = Users()->GetStatTable();
    ASSERT_EQ(stats.GetCount(), 4);
    // "kills" at 0 and "time" at 4 take four bytes each, "tag" takes none, and "deaths" follows at
    // 8, which makes 12.
    EXPECT_EQ(stats.GetTotalSize(), 12);
    EXPECT_EQ(stats.GetStat(3).m_uId, 3u);
    EXPECT_EQ(stats.GetStat(3).m_iOffset, 8);
    const CTaAchievementTable& achievements = Users()->GetAchievementTable();
    ASSERT_EQ(achievements.GetCount(), 3);
    EXPECT_EQ(achievements.GetAchievement(0).m_pStat, &stats.GetStat(0));
    EXPECT_EQ(achievements.GetAchievement(0).m_test, CTaAchievement::FindTest("GEQ", "int32"));
    EXPECT_EQ(achievements.GetAchievement(1).m_pStat, &stats.GetStat(1));
    // An achievement without a condition keeps its place in the table but has no stat.
    EXPECT_EQ(achievements.GetAchievement(2).m_pStat, nullptr);
    const CTaLeaderboardTable& boards = Users()->GetLeaderboardTable();
    ASSERT_EQ(boards.GetCount(), 2);
    EXPECT_EQ(boards.GetLeaderboard(0).m_pStat, &stats.GetStat(3));
    EXPECT_TRUE(boards.GetLeaderboard(0).m_bDescending);
    EXPECT_EQ(boards.GetLeaderboard(1).m_uId, 1u);
    EXPECT_EQ(boards.GetLeaderboard(1).m_pStat, &stats.GetStat(0));
}

// --- start-up and the connection states ----------------------------------------------------

TEST_F(UserManager, StartUpGivesOneLocalProfileReadyToPlay)
{
    CRecorder recorder;
    // Added before Initialize, because the login of the first profile happens inside that call.
    Users()->AddListener(&recorder);
    Users()->Initialize(nullptr, Settings()); // no table files at all
    EXPECT_EQ(Users()->GetStatTable().GetCount(), 0);
    ASSERT_EQ(TaUser::GetUserCount(), 1);
    TaUser* user = TaUser::GetUser(0);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(TaUser::GetUser(1), nullptr);
    EXPECT_EQ(TaUser::GetUser(-1), nullptr);
    EXPECT_TRUE(TaUser::IsLoadingComplete(user));
    EXPECT_EQ(TaToEngine(user)->GetState(), CTaUser::e_state_local);
    EXPECT_EQ(recorder.Calls, (std::vector<std::string>{"login"}));
    std::string login = TaOsGetUserName();
    // The same fallback is expected of the driver, so the test also works where the system reports
    // no user name.
    if (login.empty())
        login = "guest";
    const TTaString<wchar_t>& name = TaUser::GetUserNameA(user);
    ASSERT_EQ(static_cast<size_t>(name.GetLength()), login.size());
    // Each byte of the login name is expected as one wide character. The cast to unsigned char
    // keeps bytes from 0x80 up from turning negative and never matching.
    for (size_t i = 0; i < login.size(); ++i)
        EXPECT_EQ(static_cast<uint32_t>(name.GetText()[i]), static_cast<unsigned char>(login[i]));
    EXPECT_EQ(TaUser::GetId(user), 0);
    EXPECT_EQ(TaUser::GetDeviceCount(user), 0);
    // The index equal to the count is the first one past the end; it gives 0, as does an index far
    // beyond it.
    EXPECT_EQ(TaUser::GetDeviceEnum(user, static_cast<unsigned>(TaUser::GetDeviceCount(user))), 0);
    EXPECT_EQ(TaUser::GetDeviceEnum(user, 5), 0);
    EXPECT_FALSE(TaUser::HasTriggeredAction(user, CTaIdentifier("jump")));
    EXPECT_FALSE(Users()->RaiseEvent(TaToEngine(user), CTaGameEvent(CTaIdentifier("anything"))));
    // The save folder is made with its parents.
    EXPECT_EQ(std::string(CTaUserDriver::GetInstance()->GetSaveFolder().GetText()),
              (m_root / "data" / "TalvoEngine").string());
    EXPECT_TRUE(fs::is_directory(m_root / "data" / "TalvoEngine"));
    // The desktop profile stays local frame after frame.
    for (int frame = 0; frame < 3; ++frame)
        Users()->Update(0.016f);
    EXPECT_EQ(TaToEngine(user)->GetState(), CTaUser::e_state_local);
    // Release keeps the profiles and forgets the listeners.
    Users()->Release();
    EXPECT_EQ(Users()->GetUserCount(), 1);
    EXPECT_EQ(Users()->GetListenerCount(), 0);
}

TEST_F(UserManager, AddUserStartsEachKindInItsState)
{
    struct SCase
    {
        int32_t Kind;
        bool Connected;
        bool Online;
        int32_t State;
        std::vector<std::string> Told;
    };
    // Kind 4 starts as a guest whatever the driver says. Kind 2 logs in only when online. Kind 3
    // prefers online, then takes a local connection. Whatever cannot start, unknown kinds 7 and 0
    // included, waits in state 1, where the driver is told and no listener is.
    const SCase cases[] = {
        {4, true, true, 4, {"login"}},
        {2, true, true, 2, {"login"}},
        {2, true, false, 1, {"OnUserAdded 2"}},
        {3, false, true, 2, {"login"}},
        {3, true, false, 3, {"login"}},
        {3, false, false, 1, {"OnUserAdded 3"}},
        {7, true, true, 1, {"OnUserAdded 7"}},
        {0, true, false, 1, {"OnUserAdded 0"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Kind);
        CTaUserManager::DeleteInstance();
        CScriptedDriver driver;
        driver.Connected = c.Connected;
        driver.Online = c.Online;
        CRecorder recorder;
        Users()->SetDriver(&driver);
        Users()->AddListener(&recorder);
        CTaUser* user = Users()->AddUser(nullptr, L"someone", c.Kind);
        EXPECT_EQ(user->GetState(), c.State);
        EXPECT_EQ(user->GetLoadingFlags(), CTaUser::LOADING_FLAGS);
        // Listeners and driver record into separate lists, joined here with the listeners first.
        // The comparison therefore says nothing about the order between the two.
        std::vector<std::string> told = recorder.Calls;
        told.insert(told.end(), driver.Calls.begin(), driver.Calls.end());
        EXPECT_EQ(told, c.Told);
        // The driver and the recorder are locals of this pass, so the manager that was given them
        // is deleted while they still exist.
        CTaUserManager::DeleteInstance();
    }
}

TEST_F(UserManager, StateTransitionsOfTheFrameAndOfSetUserState)
{
    struct SCase
    {
        const char* Step; // "update" or the state given to SetUserState
        int32_t From;
        bool Connected;
        bool Online;
        bool Ready;
        int32_t To;
        std::vector<std::string> Told; // listeners, then the driver
        std::vector<std::string> Logged;
    };
    const std::string p = "Profile 0 ";
    // State 0 is disconnected, 1 waits for the driver, 2 is online, 3 local and 4 guest. On
    // "update" online wins over connected. In the numbered steps, 0 or 1 to a playing state logs
    // in, any other state to 0 logs out, and moves among 2, 3 and 4 or to state 1 tell nobody.
    // From 1 to 0 a logout is told although no login came before.
    const SCase cases[] = {
        {"update", 0, true, false, true, 0, {"OnUserDisconnected"}, {"Profile 0 is disconnected : reset all"}},
        {"update", 1, true, true, false, 1, {}, {}},
        {"update", 1, true, true, true, 2, {"login"},
         {"Profile 0 is now selected", "Profile 0 is connected online"}},
        {"update", 1, true, false, true, 3, {"login"}, {"Profile 0 is now selected", "Profile 0 is connected"}},
        {"update", 1, false, false, true, 4, {"login"},
         {"Profile 0 is now selected", "Profile 0 is still not connected : guest mode"}},
        {"update", 2, false, false, true, 0, {"logout"},
         {"Profile (online) 0 has just disconnected or changed connection mode : force disconnection"}},
        {"update", 2, false, true, true, 2, {"UpdateOnline"}, {}},
        {"update", 2, true, false, true, 3, {},
         {"Profile (online) 0 has disconnected from online mode: local connection"}},
        {"update", 3, false, false, true, 0, {"logout"},
         {"Profile (local) 0 has just disconnected or changed connection mode : force disconnection"}},
        {"update", 3, true, true, true, 2, {}, {"Profile (local) 0 has just connected online : online mode"}},
        {"update", 3, true, false, true, 3, {"UpdateLocal"}, {}},
        {"update", 4, true, false, true, 0, {"logout"},
         {"Profile 0 was guest and changed connection mode : force disconnection"}},
        {"update", 4, false, false, true, 4, {"UpdateGuest"}, {}},
        {"0", 3, true, false, true, 0, {"logout"}, {}},
        {"0", 1, true, false, true, 0, {"logout"}, {}},
        {"0", 0, true, false, true, 0, {}, {}},
        {"2", 0, true, false, true, 2, {"login"}, {}},
        {"4", 1, true, false, true, 4, {"login"}, {}},
        {"3", 2, true, false, true, 3, {}, {}},
        {"1", 4, true, false, true, 1, {}, {}},
        {"1", 0, true, false, true, 1, {}, {}},
    };
    const uint32_t previousMask = TaLogGetTypeMask();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.Step) + " from " + std::to_string(c.From));
        CTaUserManager::DeleteInstance();
        CScriptedDriver driver;
        CRecorder recorder;
        Users()->SetDriver(&driver);
        // Kind 7 is unknown, so the profile lands in state 1 with no login. SetStateValue then
        // puts it in the starting state without telling anyone, which keeps the recorded calls to
        // those of the step itself.
        CTaUser* user = Users()->AddUser(nullptr, L"someone", 7);
        user->SetStateValue(c.From);
        // Drops the "OnUserAdded 7" of the set-up above.
        driver.Calls.clear();
        driver.Connected = c.Connected;
        driver.Online = c.Online;
        driver.Ready = c.Ready;
        Users()->AddListener(&recorder);
        {
            // Only category 0x10000 is let through.
            TaLogSetTypeMask(TA_LOG_TYPE_GAME_SERVICES);
            LogCatcher log;
            if (std::string(c.Step) == "update")
                Users()->Update(0.5f);
            else
                Users()->SetUserState(user, std::atoi(c.Step));
            TaLogSetTypeMask(previousMask);
            EXPECT_EQ(Messages(log, "Profile"), c.Logged);
            // rfind with position 0 looks only at the start of the line, so this demands the
            // information level for each message.
            for (const std::string& line : log.Matching("Profile"))
                EXPECT_EQ(line.rfind("[   INFO]", 0), 0u) << line;
        }
        EXPECT_EQ(user->GetState(), c.To);
        std::vector<std::string> told = recorder.Calls;
        told.insert(told.end(), driver.Calls.begin(), driver.Calls.end());
        EXPECT_EQ(told, c.Told);
        // Logged in: the stats buffer and unlock bytes are there; logged out: gone.
        if (!recorder.Calls.empty())
        {
            // No stats file is read in this test, so the table is empty; a logged-in profile still
            // has a buffer that is not null.
            EXPECT_EQ(user->GetStats() != nullptr, recorder.Calls.back() == "login");
        }
        CTaUserManager::DeleteInstance();
    }
    // Outside category 0x10000 the lines are filtered out.
    CScriptedDriver driver;
    Users()->SetDriver(&driver);
    // A profile in state 0 logs "is disconnected" on each Update, as the first row above shows, so
    // silence here can come only from the mask.
    Users()->AddUser(nullptr, L"someone", 7)->SetStateValue(0);
    TaLogSetTypeMask(previousMask & ~static_cast<uint32_t>(TA_LOG_TYPE_GAME_SERVICES));
    {
        LogCatcher log;
        Users()->Update(0.5f);
        EXPECT_TRUE(log.Matching("Profile").empty());
    }
    TaLogSetTypeMask(previousMask);
    CTaUserManager::DeleteInstance();
}

TEST_F(UserManager, TheGamesLoginCallbacksAreCalledByItsApplication)
{
    // Static so that the lambdas below can reach it without a capture. It survives the test, hence
    // the clear for a repeated run in the same program.
    static std::vector<std::pair<std::string, TaUser*>> s_calls;
    s_calls.clear();
    TaUser::RegisterLoginCallback([](TaUser* user) { s_calls.push_back({"login", user}); });
    TaUser::RegisterLogoutCallback([](TaUser* user) { s_calls.push_back({"logout", user}); });
    TaUser::RegisterUserChangedCallback([](TaUser* user) { s_calls.push_back({"changed", user}); });
    {
        CTaApplicationRuntime application("game", "Generic\\", Settings(), CTaDisplayOptions());
        CScriptedDriver driver;
        Users()->SetDriver(&driver);
        Users()->AddListener(&application);
        // A guest is logged in by AddUser itself, which gives the first expected call;
        // SetUserState gives the logout, and the change is sent to the application by hand.
        CTaUser* user = Users()->AddUser(nullptr, L"p", CTaUserManager::e_kind_guest);
        Users()->SetUserState(user, CTaUser::e_state_disconnected);
        application.OnUserChanged(*user);
        const std::vector<std::pair<std::string, TaUser*>> expected = {
            {"login", TaToHandle(user)}, {"logout", TaToHandle(user)}, {"changed", TaToHandle(user)}};
        EXPECT_EQ(s_calls, expected);
        // The application ends with this block, so it is taken off the listener list before the
        // manager could call it again.
        Users()->RemoveListener(&application);
    }
    // The callbacks are registered for the whole program, so without this an application in a
    // later test would still write into s_calls.
    TaUser::RegisterLoginCallback(nullptr);
    TaUser::RegisterLogoutCallback(nullptr);
    TaUser::RegisterUserChangedCallback(nullptr);
}

// --- saves -------------------------------------------------------------------------------

class UserSaves : public UserManager
{
protected:
    void SetUp() override
    {
        // The base part comes first: it redirects the user data folder, and Initialize then sets
        // up the desktop driver's save folder inside m_root. A failed assertion in SetUp keeps the
        // test body from running with a null user.
        UserManager::SetUp();
        Users()->Initialize(nullptr, Settings());
        Users()->AddSaveListener(&m_recorder);
        m_user = TaUser::GetUser(0);
        ASSERT_NE(m_user, nullptr);
        m_folder = m_root / "data" / "TalvoEngine";
    }

    // The files of the save folder.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted to allow
        // comparison with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    CRecorder m_recorder;
    TaUser* m_user = nullptr;
    fs::path m_folder;
};

TEST_F(UserSaves, SaveThenLoadGiveTheBytesBack)
{
    std::vector<uint8_t> data(300);
    // Since 7 is odd, the first 256 entries take each byte value once, zero and newline included,
    // so a save that treated the data as text would be caught.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(TaUser::Save(m_user, "slot 1", data.data(), static_cast<int>(data.size())));
    EXPECT_EQ(ReadBytes(m_folder / "slot 1.dat"), data);
    std::vector<uint8_t> back(data.size(), 0);
    ASSERT_TRUE(TaUser::Load(m_user, "slot 1", back.data(), static_cast<int>(back.size())));
    EXPECT_EQ(back, data);
    EXPECT_EQ(m_recorder.Calls, (std::vector<std::string>{"save 1", "load 1"}));
    // A shorter save replaces the file whole; an empty save is a file of 0 bytes.
    ASSERT_TRUE(TaUser::Save(m_user, "slot 1", data.data(), 3));
    EXPECT_EQ(ReadBytes(m_folder / "slot 1.dat"), std::vector<uint8_t>(data.begin(), data.begin() + 3));
    ASSERT_TRUE(TaUser::Save(m_user, "..empty", nullptr, 0));
    EXPECT_EQ(fs::file_size(m_folder / "..empty.dat"), 0u);
    // The exact list also shows that no temporary file stays behind after a save.
    EXPECT_EQ(Files(), (std::vector<std::string>{"..empty.dat", "slot 1.dat"}));
}

TEST_F(UserSaves, AShortFileOrAMissingOneLoadsAsFalse)
{
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(TaUser::Save(m_user, "short", const_cast<uint8_t*>(data), 8));
    m_recorder.Calls.clear();
    uint8_t back[16] = {};
    // The file holds 8 bytes and 16 are asked for. A partial read does not count as a load, and
    // neither this nor the failures below reach the listener.
    EXPECT_FALSE(TaUser::Load(m_user, "short", back, 16));
    EXPECT_FALSE(TaUser::Load(m_user, "missing", back, 8));
    EXPECT_FALSE(TaUser::Load(m_user, "short", back, -1));
    EXPECT_FALSE(TaUser::Load(m_user, "short", nullptr, 8));
    EXPECT_TRUE(m_recorder.Calls.empty());
    // A file longer than size gives its first bytes.
    uint8_t first[4] = {};
    EXPECT_TRUE(TaUser::Load(m_user, "short", first, 4));
    EXPECT_EQ(first[3], 4);
}

TEST_F(UserSaves, NamesThatWouldLeaveTheSaveFolderAreRefused)
{
    const uint8_t data[4] = {9, 9, 9, 9};
    // Both kinds of slash are refused on this platform too, as are the control characters from
    // \x01 to \x7f tried here.
    const char* const refused[] = {"", ".", "..", "../x", "a/b", "/abs", "a\\b", "..\\x", "tab\there", "line\n",
                                   "\x7f", "\x01"};
    LogCatcher log;
    for (const char* name : refused)
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CTaUserDriver::IsValidSaveName(name));
        EXPECT_FALSE(TaUser::Save(m_user, name, const_cast<uint8_t*>(data), 4));
        uint8_t back[4] = {};
        EXPECT_FALSE(TaUser::Load(m_user, name, back, 4));
    }
    EXPECT_FALSE(TaUser::Save(m_user, nullptr, const_cast<uint8_t*>(data), 4));
    // Twelve names are refused once by Save and once by Load, and the null name once by Save: 2 *
    // 12 + 1 = 25 lines. IsValidSaveName itself logs nothing, or the count would be higher.
    EXPECT_EQ(Messages(log, "refused").size(), 2 * std::size(refused) + 1);
    // One line each: control characters are shown as '?'.
    EXPECT_EQ(Messages(log, "\"line?\" refused").size(), 2u);
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find_first_of("\t\x01\x7f"), std::string::npos) << line;
    EXPECT_TRUE(Files().empty());
    // This is where "../x" would have ended up, one level above the save folder.
    EXPECT_FALSE(fs::exists(m_root / "data" / "x.dat"));
    EXPECT_TRUE(m_recorder.Calls.empty());
    // Dots are harmless as part of a longer name, and the bytes of non-ASCII letters are not taken
    // for control characters.
    for (const char* name : {"..a", "a..", "a.b", "名前", " "})
        EXPECT_TRUE(CTaUserDriver::IsValidSaveName(name)) << name;
}

TEST_F(UserSaves, WithoutAUserDataFolderSavingFails)
{
    CScriptedDriver driver;
    Users()->SetDriver(&driver);
    Users()->Initialize(nullptr, Settings());
    // Comes after Initialize so that a folder set during start-up does not come back before the
    // save.
    driver.ForgetSaveFolder();
    const uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_FALSE(TaUser::Save(m_user, "slot", const_cast<uint8_t*>(data), 4));
    EXPECT_TRUE(Files().empty());
    // With an empty base path, a folder name simply appended to it would point to the root of the
    // file system.
    EXPECT_FALSE(fs::exists(fs::path("/TalvoEngine")));
    EXPECT_TRUE(m_recorder.Calls.empty());
}

TEST_F(UserSaves, AWriteThatFailsKeepsTheOldSave)
{
    const std::vector<uint8_t> old = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(TaUser::Save(m_user, "slot", const_cast<uint8_t*>(old.data()), 8));
    m_recorder.Calls.clear();
    // In a child whose files may not grow past 16 bytes, a 64 KiB save fails.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write return an error, and that is the path to be tested.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::vector<uint8_t> big(65536, 0xAB);
        const bool saved = TaUser::Save(m_user, "slot", big.data(), static_cast<int>(big.size()));
        // _exit leaves at once, without TearDown or the test framework's own ending; otherwise the
        // child would delete m_root while the parent still needs it. The outcome travels back as
        // the exit code: 0 for a save that failed quietly.
        _exit(saved ? 1 : (m_recorder.Calls.empty() ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended by itself, so an end by a signal is
    // ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as saved, 2: a listener was told";
    EXPECT_EQ(ReadBytes(m_folder / "slot.dat"), old);
    // Besides the old bytes being intact, nothing of the 64 KiB attempt may remain in the folder.
    EXPECT_EQ(Files(), (std::vector<std::string>{"slot.dat"}));
}

} // namespace ta_user_manager_test
