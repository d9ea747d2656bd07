// The game API of raw save files, the social profile page and the system:
// saves written whole or not at all, loads counting whole blocks, profile
// addresses percent-encoded and bounded, only web addresses opened (a
// stand-in opener records them), and the date of a local clock reading.
#include "app/api/TaSaveGame.h"
#include "app/api/TaSocial.h"
#include "app/api/TaSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "core/TaSystem.h"
#include "platform/os/TaOsSystem.h"
#include "support/TaBrowserStandIn.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"

namespace ta_game_api_system_test
{

namespace fs = std::filesystem;
using ta_test_support::Bytes;
using ta_test_support::LogCatcher;

// Each test here gets a temporary folder of its own: m_root is its path, and Path() builds the
// full name of an entry inside it. Path(name) and m_root / name reach the same file, so a test can
// save through the API and check the bytes independently.
class GameApiSaveGame : public ta_test_support::TempFolderTest
{
protected:
    GameApiSaveGame() : TempFolderTest("ta_api_save_") {}
};

// Load's last argument receives a count of whole blocks of the requested size, not a count of
// bytes. Its return value is a separate answer: it stays true when the file was read but held too
// little for one block.
TEST_F(GameApiSaveGame, SavedBytesLoadBackAsOneWholeBlock)
{
    // The zero bytes in the middle would expose any step that treated the data as a terminated
    // string.
    const Bytes data = {0x3C, 0x00, 0x00, 0x00, 0xFF, 0x10};
    ASSERT_TRUE(TaSaveGame::Save(Path("progress.dat").c_str(), data.data(), unsigned(data.size())));
    EXPECT_EQ(ta_test_support::ReadFileBytes(m_root / "progress.dat"), data);

    struct SCase
    {
        const char* Name;
        unsigned Size;
        unsigned ExpectedRead;
    };
    // The file holds 6 bytes. Asking for 6 or for 4 gives one whole block, asking for 7 gives none
    // because the block stays incomplete, and asking for 0 also counts as none. All four loads
    // return true.
    const SCase cases[] = {{"the whole file", 6, 1}, {"its first bytes", 4, 1}, {"more than it holds", 7, 0},
                           {"nothing", 0, 0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Eight bytes leave room for the largest request of 7, and the filler 0xAA does not occur
        // in the saved data, so bytes that were not copied cannot pass for copied ones.
        Bytes buffer(8, 0xAA);
        // No case expects 7, so a Load that left the count untouched would fail the comparison
        // below.
        unsigned read = 7;
        EXPECT_TRUE(TaSaveGame::Load(Path("progress.dat").c_str(), buffer.data(), c.Size, read));
        EXPECT_EQ(read, c.ExpectedRead);
        // An incomplete block still delivers what the file has: for the request of 7 the count is
        // 0, yet min(7, 6) = 6 bytes must be in the buffer. For the request of 0 nothing is
        // compared.
        const size_t copied = std::min<size_t>(c.Size, data.size());
        EXPECT_TRUE(std::equal(data.begin(), data.begin() + long(copied), buffer.begin()));
    }

    // A missing file: false, and `read` as it was.
    unsigned read = 7;
    Bytes buffer(4);
    EXPECT_FALSE(TaSaveGame::Load(Path("missing.dat").c_str(), buffer.data(), 4, read));
    EXPECT_EQ(read, 7u);
    // A null path behaves like a missing file, and the count again keeps its old value.
    EXPECT_FALSE(TaSaveGame::Load(nullptr, buffer.data(), 4, read));
    EXPECT_EQ(read, 7u);

    // Engine paths: '\' separators reach the same file.
    const std::string engine = ta_test_support::EngineSpelling(Path("sub"));
    // The folder has to exist before the save, because Save does not create it; the failing saves
    // below check that with no/such/folder.dat.
    fs::create_directories(m_root / "sub");
    ASSERT_TRUE(TaSaveGame::Save((engine + "\\b.dat").c_str(), data.data(), 2));
    EXPECT_EQ(ta_test_support::ReadFileBytes(m_root / "sub" / "b.dat"), Bytes(data.begin(), data.begin() + 2));
    // An empty save makes an empty file.
    ASSERT_TRUE(TaSaveGame::Save(Path("empty.dat").c_str(), nullptr, 0));
    // Null data is accepted here only because the size is 0. The same null pointer with a size of
    // 10 is refused in the next test.
    EXPECT_EQ(fs::file_size(m_root / "empty.dat"), 0u);
}

// After every kind of failure the earlier content must still be there byte for byte. The old file
// has 10 bytes and the new data 5,000 equal ones, so even a partly written replacement would show.
TEST_F(GameApiSaveGame, AFailedSaveIsReportedAndLeavesTheOldFileWhole)
{
    const Bytes old = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const Bytes next(5000, 0x42);
    ta_test_support::WriteFileBytes(m_root / "save.dat", old);

    // Every byte refused past 1,000: the write fails half-way.
    {
        struct rlimit previous;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        struct rlimit small = previous;
        // Only the soft limit is lowered. The hard limit stays as it was, which lets an
        // unprivileged process raise the soft one again afterwards.
        small.rlim_cur = 1000;
        // Writing past the limit raises SIGXFSZ, whose default action ends the process. Ignoring
        // it turns the event into an ordinary write error that Save can report, so this must come
        // before the limit is set.
        void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool saved = TaSaveGame::Save(Path("save.dat").c_str(), next.data(), unsigned(next.size()));
        // The limit holds for the whole process, so it is lifted before any check runs; otherwise
        // the test's own output to a file could fail too. That is why the result is first kept in
        // a variable.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, handler);
        EXPECT_FALSE(saved);
        EXPECT_EQ(ta_test_support::ReadFileBytes(m_root / "save.dat"), old);
    }

    // A device that takes no byte.
    EXPECT_FALSE(TaSaveGame::Save("/dev/full", next.data(), unsigned(next.size())));

    // A read-only target is refused; so is a folder that does not exist.
    fs::permissions(m_root / "save.dat", fs::perms::owner_read);
    // On POSIX, replacing a file by a rename needs rights on the folder and not on the file
    // itself, so the refusal has to come from the target's own permission.
    EXPECT_FALSE(TaSaveGame::Save(Path("save.dat").c_str(), next.data(), 10));
    fs::permissions(m_root / "save.dat", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ta_test_support::ReadFileBytes(m_root / "save.dat"), old);
    EXPECT_FALSE(TaSaveGame::Save(Path("no/such/folder.dat").c_str(), next.data(), 10));
    EXPECT_FALSE(TaSaveGame::Save(nullptr, next.data(), 10));
    // Null data with a size above 0 is refused, and the folder listing at the end shows that no
    // x.dat was created on the way.
    EXPECT_FALSE(TaSaveGame::Save(Path("x.dat").c_str(), nullptr, 10));

    // Only the target remains in the folder: no temporary file is left.
    EXPECT_EQ(EntryNames(), std::vector<std::string>{"save.dat"});
}

// --- the social profile page ------------------------------------------------------------

class GameApiSocial : public ::testing::Test
{
protected:
    // The host is set for the whole class and outlives a test, while other tests here start by
    // expecting that none is set.
    void TearDown() override { TaSocial::Facebook::SetWebHost(nullptr); }
};

TEST_F(GameApiSocial, TheProfileIdIsPercentEncoded)
{
    // The string starts out filled, so the check for an empty one proves that a refused build
    // clears it instead of leaving an old address behind.
    std::string url = "left over";
    EXPECT_EQ(TaSocial::Facebook::GetWebHost(), "");
    EXPECT_FALSE(TaSocial::Facebook::BuildProfileUrl("4", url)); // no host by default
    EXPECT_EQ(url, "");

    TaSocial::Facebook::SetWebHost("www.example.org");
    struct SCase
    {
        const char* Id;
        const char* Query;
    };
    // Bytes outside the unreserved set become % and two upper-case hex digits: a space is 0x20 and
    // gives %20. Encoding goes by byte, so the two UTF-8 bytes C3 BC give two groups. A % in the
    // id is encoded as well, so an id is never taken as already encoded.
    const SCase cases[] = {
        {"4", "4"},
        {"Az09-._~", "Az09-._~"}, // the unreserved characters stay
        {"a b", "a%20b"},
        {"x&next=https://evil.example/", "x%26next%3Dhttps%3A%2F%2Fevil.example%2F"},
        {"../../etc", "..%2F..%2Fetc"},
        {"100%", "100%25"},
        {"line\nfeed\t", "line%0Afeed%09"},
        {"\xc3\xbc", "%C3%BC"},
        {"", ""},
    };
    for (const SCase& c : cases)
    {
        ASSERT_TRUE(TaSocial::Facebook::BuildProfileUrl(c.Id, url)) << c.Id;
        EXPECT_EQ(url, std::string("http://www.example.org/profile.php?id=") + c.Query) << c.Id;
        EXPECT_TRUE(TaIsWebAddress(url.c_str())) << url;
    }
    // A null id is treated like an empty one: the build succeeds and the address ends after "id=".
    ASSERT_TRUE(TaSocial::Facebook::BuildProfileUrl(nullptr, url));
    EXPECT_EQ(url, "http://www.example.org/profile.php?id=");
}

TEST_F(GameApiSocial, AnAddressBeyondTheBufferIsRefused)
{
    TaSocial::Facebook::SetWebHost("www.example.org");
    const size_t prefix = std::string("http://www.example.org/profile.php?id=").size();
    // The prefix is 38 characters long. With the limit of 1023 characters named in the warning
    // further down, 1023 - 38 = 985 remain for the encoded id.
    const size_t room = TaSocial::Facebook::PROFILE_URL_SIZE - 1 - prefix; // the terminator takes one
    std::string url;
    EXPECT_TRUE(TaSocial::Facebook::BuildProfileUrl(std::string(room, '7').c_str(), url));
    EXPECT_EQ(url.size(), TaSocial::Facebook::PROFILE_URL_SIZE - 1);
    // One character too many refuses the whole address. It is not cut short, since a shortened id
    // would name another profile.
    EXPECT_FALSE(TaSocial::Facebook::BuildProfileUrl(std::string(room + 1, '7').c_str(), url));
    EXPECT_EQ(url, "");
    // Encoding counts: one character that becomes three.
    EXPECT_FALSE(TaSocial::Facebook::BuildProfileUrl((std::string(room - 2, '7') + " ").c_str(), url));
    // The space takes three places once encoded: room - 2 + 3 is one over the limit and is refused
    // above, while room - 3 + 3 fills it exactly and passes.
    EXPECT_TRUE(TaSocial::Facebook::BuildProfileUrl((std::string(room - 3, '7') + " ").c_str(), url));
}

TEST_F(GameApiSocial, OpenProfileOpensThePageOrWarns)
{
    ta_test_support::CStandInBrowser browser("ta_api_social");
    LogCatcher log;
    TaSocial::Facebook::OpenProfile("1");
    EXPECT_EQ(log.Matching("the social network has no web host set").size(), 1u);

    TaSocial::Facebook::SetWebHost("www.example.org");
    TaSocial::Facebook::OpenProfile(std::string(2000, 'x').c_str());
    EXPECT_EQ(log.Matching("its address would be longer than 1023 characters").size(), 1u);
    for (const std::string& line : log.Matching("was not opened"))
        EXPECT_NE(line.find("WARNING"), std::string::npos) << line;

    // The id carries characters that a shell would interpret. They must arrive at the opener only
    // in encoded form, as %3B, %24, %28 and %29.
    TaSocial::Facebook::OpenProfile("a b;$(id)");
    TaSocial::Facebook::OpenProfile("last");
    const std::vector<std::string> expected = {"http://www.example.org/profile.php?id=a%20b%3B%24%28id%29",
                                               "http://www.example.org/profile.php?id=last"};
    // The two refused calls came first, so an address passed on by either of them would appear in
    // this list and break the comparison.
    EXPECT_EQ(browser.Received(expected.size()), expected);
}

// --- the system ---------------------------------------------------------------------------

TEST(GameApiSystem, TheTimeOfDayCountsWholeMinutes)
{
    struct SCase
    {
        int32_t Hour, Minute, Second, Expected;
    };
    // Expected is in seconds since midnight with the seconds of the minute dropped: 13:45:59 gives
    // 13 * 3600 + 45 * 60 = 49500, and 23:59:59 gives 86340, not 86399.
    const SCase cases[] = {{13, 45, 59, 49500}, {0, 0, 0, 0}, {0, 0, 59, 0}, {23, 59, 59, 86340}, {12, 0, 1, 43200}};
    for (const SCase& c : cases)
    {
        const STaOsLocalTime time = {2026, 12, 17, c.Hour, c.Minute, c.Second};
        const CTaDate date = TaDateFromLocalTime(time);
        EXPECT_EQ(date.TimeOfDay, c.Expected) << c.Hour << ":" << c.Minute << ":" << c.Second;
        EXPECT_EQ(date.Year, 2026);
        EXPECT_EQ(date.Month, 12);
        EXPECT_EQ(date.Day, 17);
    }

    // Now: the local clock's reading (read again if the minute turned).
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // The clock is read on both sides of the call. If both readings show the same minute, the
        // date in between belongs to it too and can be compared exactly, because TimeOfDay has no
        // finer step than a minute. Otherwise the attempt is repeated.
        STaOsLocalTime before{}, after{};
        ASSERT_TRUE(TaOsGetLocalTime(before));
        CTaDate now;
        TaSystem::GetCurrentDate(now);
        ASSERT_TRUE(TaOsGetLocalTime(after));
        if (before.Minute != after.Minute)
            continue;
        const CTaDate expected = TaDateFromLocalTime(before);
        EXPECT_EQ(now.TimeOfDay, expected.TimeOfDay);
        EXPECT_EQ(now.Year, expected.Year);
        EXPECT_EQ(now.Month, expected.Month);
        EXPECT_EQ(now.Day, expected.Day);
        EXPECT_EQ(now.TimeOfDay % 60, 0);
        break;
    }
}

TEST(GameApiSystem, NotificationsAreNotAvailable)
{
    // Both calls must answer false, so a caller can tell from the return value that nothing was
    // registered or scheduled.
    EXPECT_FALSE(TaSystem::RegisterForNotifications());
    EXPECT_FALSE(TaSystem::ScheduleNotification(CTaDate(), TaSystem::Notification()));
}

TEST(GameApiSystem, OpenBrowserOpensOnlyWebAddresses)
{
    ta_test_support::CStandInBrowser browser("ta_api_browser");
    LogCatcher log;
    TaSystem::OpenBrowser("file:///etc/passwd");
    TaSystem::OpenBrowser("/usr/share/applications/evil.desktop");
    // The scheme is recognised whatever its case, and the address is handed over as it was
    // written, with the capital H kept.
    TaSystem::OpenBrowser("Https://example.org/done");
    // Two warnings for three calls: the file address and the bare path are refused, and the web
    // address causes none.
    EXPECT_EQ(log.Matching("was not opened").size(), 2u);
    EXPECT_EQ(browser.Received(1), std::vector<std::string>{"Https://example.org/done"});
}

} // namespace ta_game_api_system_test
