/*
 * Checks the system layer's answers about its surroundings: opening a URL, starting programs, user
 * and folder names, locale, time, debug output and log folders. Where an answer depends on
 * environment variables, the tests set these through scoped objects and compare the result with a
 * fixed text. Tests that touch the disk work in a temporary folder of their own and remove it at
 * the end.
 */
#include "platform/os/TaOsSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "support/TaTestSupport.h"

namespace
{
namespace fs = std::filesystem;

// The process id in the name keeps test processes running at the same time apart. Leftovers under
// the same name are removed first, so the folder returned is empty.
fs::path TaOsSystemTestFolder(const char* what)
{
    fs::path folder = fs::path(::testing::TempDir()) /
                      ("ta_os_system_" + std::string(what) + "_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

using ta_test_support::CScopedEnvironment;

// Waits for a marker file named like the path plus ".done", looking every 10 ms. The writer makes
// the marker last, so the text is never read half written. At the time limit a fixed text comes
// back, which makes the caller's comparison fail instead of hanging.
std::string ReadWhenComplete(const fs::path& path)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(ta_test_support::kTestWaitLimitMs);
    while (std::chrono::steady_clock::now() < limit)
    {
        if (fs::exists(path.string() + ".done"))
        {
            return ta_test_support::ReadFileText(path);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "<timed out>";
}
} // namespace

TEST(TaOsSystem, OpenUrlStartsXdgOpenWithoutAShell)
{
    // A stand-in xdg-open on PATH records the argument it receives.
    const fs::path folder = TaOsSystemTestFolder("browser");
    const fs::path out = folder / "argument.txt";
    {
        std::ofstream script(folder / "xdg-open");
        // printf with '%s' writes the argument without a newline or any expansion, so the file can
        // be compared with the URL byte for byte.
        script << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << out.string() << "\"\ntouch \"" << out.string()
               << ".done\"\n";
    }
    fs::permissions(folder / "xdg-open", fs::perms::owner_all);
    const std::string searchPath = folder.string() + ":/usr/bin:/bin";
    CScopedEnvironment path("PATH", searchPath.c_str());

    // Shell syntax in the text must arrive untouched, as one argument.
    const char* url = "https://example.org/a b?x=1&y=$(touch pwned);echo `id`";
    ASSERT_TRUE(TaOsOpenUrl(url));
    EXPECT_EQ(ReadWhenComplete(out), url);
    // Had a shell expanded the URL, $(touch pwned) would have left this file in the current
    // folder.
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));

    EXPECT_FALSE(TaOsOpenUrl(nullptr));
    EXPECT_FALSE(TaOsOpenUrl(""));
    EXPECT_FALSE(TaOsOpenUrl("--help")); // would be an option of xdg-open
    fs::remove_all(folder);
}

TEST(TaOsSystem, StartDetachedReportsAMissingProgram)
{
    // With no usable folder on PATH the program cannot be found, and the caller must learn this
    // from the return value although the start is detached.
    CScopedEnvironment path("PATH", "/nonexistent-folder");
    EXPECT_FALSE(TaOsStartDetached("xdg-open", "https://example.org"));
    EXPECT_FALSE(TaOsStartDetached(nullptr, "x"));
}

TEST(TaOsSystem, ProcessorCountIsPositive)
{
    EXPECT_GE(TaOsGetProcessorCount(), 1u);
}

TEST(TaOsSystem, UserAndComputerNames)
{
    EXPECT_FALSE(TaOsGetUserName().empty());
    EXPECT_FALSE(TaOsGetComputerName().empty());
}

TEST(TaOsSystem, UserDataFolder)
{
    struct Case
    {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // A trailing slash is dropped from either variable. With HOME as "/" this gives
    // "/.local/share", not a path with two leading slashes.
    const Case cases[] = {
        {"/data/share", "/home/u", "/data/share"},
        {"/data/share/", "/home/u", "/data/share"},
        {"relative/share", "/home/u", "/home/u/.local/share"}, // relative XDG paths are ignored
        {"", "/home/u", "/home/u/.local/share"},
        {nullptr, "/home/u/", "/home/u/.local/share"},
        {nullptr, "/", "/.local/share"},
    };
    for (const Case& c : cases)
    {
        CScopedEnvironment xdg("XDG_DATA_HOME", c.xdg);
        CScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(TaOsGetUserDataFolder(), c.expected) << (c.xdg ? c.xdg : "(unset)") << " / " << c.home;
    }
}

TEST(TaOsSystem, LocaleName)
{
    struct Case
    {
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    };
    // LC_ALL goes before LC_MESSAGES, and that before LANG; an empty value counts as unset. The
    // first one set decides alone: "POSIX" in LC_ALL gives an empty name even though LANG holds
    // fr_FR. The encoding after the dot and the modifier after the at sign are cut, and the
    // underscore becomes a hyphen, so "de_DE@euro" gives "de-DE".
    const Case cases[] = {
        {"fr_FR.UTF-8", "de_DE", "es_ES", "fr-FR"},
        {"", "de_DE@euro", "es_ES", "de-DE"},
        {nullptr, nullptr, "es_ES.ISO-8859-1", "es-ES"},
        {nullptr, nullptr, "it", "it"},
        {nullptr, nullptr, "C.UTF-8", ""},
        {"POSIX", nullptr, "fr_FR", ""},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases)
    {
        CScopedEnvironment all("LC_ALL", c.all);
        CScopedEnvironment messages("LC_MESSAGES", c.messages);
        CScopedEnvironment lang("LANG", c.lang);
        EXPECT_EQ(TaOsGetLocaleName(), c.expected);
    }
}

TEST(TaOsSystem, LocalTimeIsInRange)
{
    STaOsLocalTime now;
    ASSERT_TRUE(TaOsGetLocalTime(now));
    EXPECT_GE(now.Year, 2020);
    EXPECT_GE(now.Month, 1);
    EXPECT_LE(now.Month, 12);
    EXPECT_LE(now.Hour, 23);
    EXPECT_LE(now.Minute, 59);
    // 60 is allowed because a leap second can show up as such.
    EXPECT_LE(now.Second, 60);
}

TEST(TaOsSystem, DebugOutputIsSilentWithoutADebugger)
{
    if (TaOsIsDebuggerAttached())
        GTEST_SKIP() << "running under a debugger";
    ::testing::internal::CaptureStderr();
    TaOsWriteDebugOutput("line\n", 5);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(TaOsSystem, CreateLogFolder)
{
    const fs::path folder = TaOsSystemTestFolder("logs");
    const fs::path logs = folder / "_logs";
    EXPECT_TRUE(TaOsCreateLogFolder(logs.c_str()));
    EXPECT_TRUE(fs::is_directory(logs));
    EXPECT_TRUE(TaOsCreateLogFolder(logs.c_str())); // already there
    std::ofstream(folder / "file").put('x');
    EXPECT_FALSE(TaOsCreateLogFolder((folder / "file").c_str())); // a file is in the way
    EXPECT_FALSE(TaOsCreateLogFolder((folder / "a" / "b").c_str())); // parents are not made
    EXPECT_FALSE(TaOsCreateLogFolder(""));
    fs::remove_all(folder);
}
