// The runtime launcher, run as a program on the tests' game module (every
// hook set, each call logged): the game's one log headless over three
// frames, its picture, a game that asks to quit before start-up ends, a
// game that crashes (its report, the signal it ends by), the command lines,
// modules and folders the launcher refuses, and the game data its log and
// saves never replace.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TaForkedChild.h"
#include "support/TaTestSupport.h"
#include "support/TaToolRunSupport.h"

namespace ta_runtime_tests
{
namespace fs = std::filesystem;
using ta_test_support::RunTool;
using ta_test_support::SToolRun;

// The messages of a log file, without the clock and the level tag.
std::vector<std::string> LogMessages(const fs::path& path)
{
    std::vector<std::string> messages;
    std::istringstream text(ta_test_support::ReadFileText(path));
    std::string line;
    while (std::getline(text, line))
    {
        // "hh:mm:ss " and a ten-character tag come first.
        if (line.size() >= 19)
            messages.push_back(line.substr(19));
    }
    return messages;
}

// The index of the first message equal to text at or after from; -1 when none.
long Find(const std::vector<std::string>& messages, const std::string& text, long from = 0)
{
    for (long i = from; i < long(messages.size()); ++i)
    {
        if (messages[size_t(i)] == text)
            return i;
    }
    return -1;
}

const std::string kSeparator(80, '-');

// Runs TaRuntime with the arguments, without core files, its output into
// files of the folder, and gives its wait status; -1 when it could not be
// started or did not end within the suite's limit.
int RunRuntimeForStatus(const std::vector<std::string>& arguments, const fs::path& folder)
{
    const std::string program = ta_test_support::ToolPath("TaRuntime");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const std::string out = (folder / "runtime.out").string();
    const std::string err = (folder / "runtime.err").string();
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0)
    {
        const rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
            _exit(126);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return ta_test_support::WaitForChildStatus(child);
}

class Runtime : public ::testing::Test
{
protected:
    // A game folder: "Generic", and the Linux target's compiled folder with
    // the effects the default render graph, the loading screen and the
    // special effects load.
    void SetUp() override
    {
        m_folder = ta_test_support::UniqueTestFolder("ta_runtime_");
        fs::create_directories(m_folder / "Generic");
        const fs::path shaders = m_folder / "Linux" / "OpenGL3" / "Resources" / "Shaders";
        fs::create_directories(shaders);
        for (const char* name : {"lightprepass", "ambientocclusion", "fxaa", "singletexture", "radialblur"})
            fs::copy_file(fs::path(TA_EXAMPLES_DIR) / "SampleGame/Generic/Resources/Shaders" /
                              (std::string(name) + ".glfx"),
                          shaders / (std::string(name) + ".fxb"));
    }
    void TearDown() override
    {
        unsetenv("TA_TEST_GAME_QUIT");
        unsetenv("TA_TEST_GAME_CRASH");
        unsetenv("TA_TEST_GAME_SAVE");
        if (m_previousData.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", m_previousData.c_str(), 1);
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    SToolRun Run(const std::vector<std::string>& extra)
    {
        std::vector<std::string> arguments = {TA_TEST_GAME_MODULE, "--folder", m_folder.string(), "--headless"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return RunTool("TaRuntime", arguments);
    }

    std::vector<std::string> Log() const { return LogMessages(m_folder / "_logs" / "TaGameEditor.log"); }

    fs::path m_folder;
    std::string m_previousData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
};

TEST_F(Runtime, ThreeHeadlessFramesLogTheHooksInTheOrdersAndWriteThePicture)
{
    const fs::path picture = m_folder / "frame.png";
    const SToolRun run = Run({"--frames", "3", "--screenshot", picture.string()});
    ASSERT_EQ(0, run.ExitCode) << run.Err;
    const std::vector<std::string> log = Log();
    ASSERT_FALSE(log.empty());

    // Start-up: the pre-initialize hook between the worker line and the
    // debugger's section.
    const long worker = Find(log, "Initializing worker thread for 0 threads");
    ASSERT_GE(worker, 0);
    EXPECT_EQ(worker + 1, Find(log, "game OnPreInitialize"));
    EXPECT_EQ(kSeparator, log[size_t(worker + 2)]);
    EXPECT_EQ("Initializing debugger", log[size_t(worker + 3)]);

    // After the user manager: the runtime's sections, then the
    // post-initialize hook.
    long at = Find(log, "Initializing user manager");
    ASSERT_GE(at, 0);
    at = Find(log, "Preload Shaders", at);
    ASSERT_GE(at, 0);
    for (const char* section : {"Preload Shaders", "Initializing System Error handler", "Initializing Loading Screen",
                                "Initializing profile manager", "Initializing storage manager"})
    {
        SCOPED_TRACE(section);
        ASSERT_LT(size_t(at + 1), log.size());
        EXPECT_EQ(kSeparator, log[size_t(at - 1)]);
        EXPECT_EQ(section, log[size_t(at)]);
        at += 2;
    }
    // The global resource pool made (the default 3D camera starting the
    // special effects loads their effects), then the hook, before any frame.
    const long postInitialize = Find(log, "game OnPostInitialize");
    EXPECT_GT(postInitialize, at - 2);
    EXPECT_LT(postInitialize, Find(log, "game OnPreUpdate"));
    for (long i = at - 1; i < postInitialize; ++i)
    {
        const std::string& line = log[size_t(i)];
        EXPECT_TRUE(line.find("pool 'global'") != std::string::npos || line.find("[+] shader '") != std::string::npos)
            << line;
    }

    // Three frames: pre- and post-update alternating.
    std::vector<std::string> updates;
    for (const std::string& message : log)
    {
        if (message == "game OnPreUpdate" || message == "game OnPostUpdate")
            updates.push_back(message);
    }
    EXPECT_EQ((std::vector<std::string>{"game OnPreUpdate", "game OnPostUpdate", "game OnPreUpdate",
                                        "game OnPostUpdate", "game OnPreUpdate", "game OnPostUpdate"}),
              updates);

    // Shut-down: the pre-release hook before the plugin manager's section,
    // the post-release hook after the debugger's, last.
    const long preRelease = Find(log, "game OnPreRelease");
    ASSERT_GT(preRelease, Find(log, "game OnPostUpdate"));
    EXPECT_EQ(kSeparator, log[size_t(preRelease + 1)]);
    EXPECT_EQ("Releasing plugin manager", log[size_t(preRelease + 2)]);
    const long debugger = Find(log, "Releasing debugger");
    ASSERT_GT(debugger, preRelease);
    ASSERT_EQ(size_t(debugger + 2), log.size());
    EXPECT_EQ("game OnPostRelease", log.back());

    // The third frame's picture, at the window's default size.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, picture.string().c_str())) << image.message;
    EXPECT_EQ(1280u, image.width);
    EXPECT_EQ(720u, image.height);
    png_image_free(&image);
}

TEST_F(Runtime, AQuitAskedBeforeStartUpEndsUpdatesNoFrameAndStillReleases)
{
    setenv("TA_TEST_GAME_QUIT", "preinitialize", 1);
    const SToolRun run = Run({});
    ASSERT_EQ(0, run.ExitCode) << run.Err;
    const std::vector<std::string> log = Log();
    const long preload = Find(log, "Preload Shaders");
    ASSERT_GE(preload, 0);
    for (const char* missing : {"Initializing System Error handler", "Initializing Loading Screen",
                                "Initializing profile manager", "Initializing storage manager",
                                "game OnPostInitialize", "game OnPreUpdate", "game OnPostUpdate"})
        EXPECT_EQ(-1, Find(log, missing)) << missing;
    // "Preload Shaders" is the start-up's last line; the shut-down follows.
    const long preRelease = Find(log, "game OnPreRelease");
    ASSERT_GT(preRelease, preload);
    for (long i = preload + 1; i < preRelease; ++i)
        EXPECT_EQ("game OnActivate", log[size_t(i)]);
    EXPECT_EQ("game OnPostRelease", log.back());
    EXPECT_GE(Find(log, "Releasing debugger"), preRelease);
}

// The crash reports under the game folder's _logs.
std::vector<fs::path> CrashReports(const fs::path& folder)
{
    std::vector<fs::path> reports;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder / "_logs", ec))
        if (entry.path().filename().string().rfind("crash-", 0) == 0)
            reports.push_back(entry.path());
    return reports;
}

TEST_F(Runtime, AGameThatCrashesEndsByTheSignalAndLeavesOneReportNamingItsFunction)
{
    const struct
    {
        const char* crash;
        const char* function;
    } cases[] = {
        {"null", "'TaTestWriteThroughNull'"},
        {"overflow", "'TaTestOverflowStack'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.crash);
        std::error_code ec;
        fs::remove_all(m_folder / "_logs", ec);
        setenv("TA_TEST_GAME_CRASH", c.crash, 1);
        const int status =
            RunRuntimeForStatus({TA_TEST_GAME_MODULE, "--folder", m_folder.string(), "--headless"}, m_folder);
        ASSERT_NE(-1, status);
        const std::string err = ta_test_support::ReadFileText(m_folder / "runtime.err");
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status << "\n" << err;
        EXPECT_EQ(SIGSEGV, WTERMSIG(status)) << err;

        // The game ran up to its third update.
        const std::vector<std::string> log = Log();
        long updates = 0;
        for (const std::string& message : log)
            updates += message == "game OnPreUpdate";
        EXPECT_EQ(3, updates);

        const std::vector<fs::path> reports = CrashReports(m_folder);
        ASSERT_EQ(1u, reports.size());
        struct stat st = {};
        ASSERT_EQ(0, stat(reports[0].c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 0777u);
        const std::string report = ta_test_support::ReadFileText(reports[0]);
        EXPECT_EQ(0u, report.find("Stack trace:\n\nRegisters:\n")) << report;
        EXPECT_NE(std::string::npos, report.find(c.function)) << report;
        EXPECT_NE(std::string::npos, report.find("\nComputer : ")) << report;
        EXPECT_NE(std::string::npos, report.find("\nUser : ")) << report;
    }
}

TEST_F(Runtime, WrongCommandLinesShowTheUsageAndEndWith2)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--headless"},
        {"a.so", "b.so"},
        {"a.so", "--frames"},
        {"a.so", "--frames", "0"},
        {"a.so", "--frames", "-2"},
        {"a.so", "--frames", "3x"},
        {"a.so", "--folder"},
        {"a.so", "--screenshot", "out.png"},
        {"a.so", "--window"},
        {"a.so", "--press"},
        {"a.so", "--press", "space"},
        {"a.so", "--press", "0:space"},
        {"a.so", "--press", "x2:space"},
        {"a.so", "--press", "3:nokey"},
        {"a.so", "--press", "3:"},
        {""},
    };
    for (const std::vector<std::string>& arguments : cases)
    {
        std::string text;
        for (const std::string& argument : arguments)
            text += "[" + argument + "]";
        SCOPED_TRACE(text);
        const SToolRun run = RunTool("TaRuntime", arguments);
        EXPECT_EQ(2, run.ExitCode);
        EXPECT_NE(std::string::npos, run.Err.find("usage: TaRuntime <module>")) << run.Err;
    }
}

TEST_F(Runtime, WhatCannotBeLoadedOrWrittenIsReportedAndEndsWith1)
{
    const fs::path missing = m_folder / "missing.so";
    const fs::path text = m_folder / "not_a_library.so";
    std::ofstream(text) << "not a library\n";
    const struct
    {
        std::vector<std::string> arguments;
        const char* reason; // in the message
    } cases[] = {
        {{missing.string()}, "missing.so"},
        {{text.string()}, "not_a_library.so"},
        // A library without the game's entry.
        {{TA_ENGINE_LIBRARY, "--headless"}, "TaGameMain"},
        {{TA_TEST_GAME_MODULE, "--folder", (m_folder / "nowhere").string()}, "nowhere"},
        // A picture that cannot be written: its folder is missing.
        {{TA_TEST_GAME_MODULE, "--folder", m_folder.string(), "--headless", "--frames", "1", "--screenshot",
          (m_folder / "no_folder" / "frame.png").string()},
         "frame.png"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reason);
        const SToolRun run = RunTool("TaRuntime", c.arguments);
        EXPECT_EQ(1, run.ExitCode) << run.Err;
        EXPECT_NE(std::string::npos, run.Err.find("TaRuntime: ")) << run.Err;
        EXPECT_NE(std::string::npos, run.Err.find(c.reason)) << run.Err;
    }
}

TEST_F(Runtime, AFolderThatIsNotAGameIsNamedInOneLineAndEndsWith1)
{
    const struct
    {
        const char* name;
        std::vector<const char*> folders; // made inside it
        std::vector<const char*> missing; // named in the line
    } cases[] = {
        {"empty", {}, {"no Generic folder", "no Linux/OpenGL3 folder"}},
        {"generic_only", {"Generic"}, {"no Linux/OpenGL3 folder"}},
        {"compiled_only", {"Linux/OpenGL3"}, {"no Generic folder"}},
        {"linux_without_target", {"Generic", "Linux"}, {"no Linux/OpenGL3 folder"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path folder = m_folder / c.name;
        fs::create_directories(folder);
        for (const char* inside : c.folders)
            fs::create_directories(folder / inside);
        const SToolRun run = RunTool("TaRuntime", {TA_TEST_GAME_MODULE, "--folder", folder.string(), "--headless"});
        EXPECT_EQ(1, run.ExitCode) << run.Err;
        ASSERT_FALSE(run.Err.empty());
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err; // one line
        EXPECT_EQ(0u, run.Err.find("TaRuntime: ")) << run.Err;
        EXPECT_NE(std::string::npos, run.Err.find(folder.string())) << run.Err;
        for (const char* missing : c.missing)
            EXPECT_NE(std::string::npos, run.Err.find(missing)) << run.Err;
        if (c.missing.size() == 1)
        {
            const bool generic = std::string(c.missing[0]) == "no Generic folder";
            EXPECT_EQ(std::string::npos, run.Err.find(generic ? "no Linux/OpenGL3" : "no Generic")) << run.Err;
        }
        // Nothing was started: no log.
        EXPECT_FALSE(fs::exists(folder / "_logs")) << run.Err;
    }
}

TEST_F(Runtime, TheLogAndTheSavesNeverReplaceGameDataThroughALink)
{
    // Game data: a level and a compiled big file.
    const fs::path level = m_folder / "Generic" / "Levels" / "Yard" / "Yard.level";
    const fs::path bigFile = m_folder / "Linux" / "OpenGL3" / "BF-level.bf";
    const std::string levelText = "<level engine_save_ver=\"1.3.2\"><object_list/></level>\n";
    const std::string bigText = "big file bytes\n";
    fs::create_directories(level.parent_path());
    ta_test_support::WriteFileText(level, levelText);
    ta_test_support::WriteFileText(bigFile, bigText);
    const fs::path data = m_folder / "data";
    const fs::path save = data / "TalvoEngine" / "progress.dat";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("TA_TEST_GAME_SAVE", "progress", 1);

    const fs::path log = m_folder / "_logs" / "TaGameEditor.log";
    const struct
    {
        const char* name;
        fs::path link;   // made as a link onto the target
        fs::path target;
        bool hard;
    } cases[] = {
        {"log linked to a level", log, level, false},
        {"log hard-linked to a big file", log, bigFile, true},
        {"save linked to a level", save, level, false},
        {"save hard-linked to a big file", save, bigFile, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(m_folder / "_logs", ec);
        fs::remove_all(data, ec);
        fs::create_directories(c.link.parent_path());
        if (c.hard)
            fs::create_hard_link(c.target, c.link);
        else
            fs::create_symlink(c.target, c.link);

        const SToolRun run = Run({"--frames", "1"});
        EXPECT_EQ(0, run.ExitCode) << run.Err;
        // The refusal names the path; the data is whole.
        EXPECT_NE(std::string::npos, run.Err.find(c.link.filename().string())) << run.Err;
        EXPECT_EQ(levelText, ta_test_support::ReadFileText(level));
        EXPECT_EQ(bigText, ta_test_support::ReadFileText(bigFile));
        if (c.link == save)
        {
            // The log was written; the game was told the save failed.
            const std::vector<std::string> messages = Log();
            EXPECT_NE(-1, Find(messages, "game save not written"));
            EXPECT_EQ(-1, Find(messages, "game save written"));
        }
    }

    // Without a link both are written as usual.
    std::error_code ec;
    fs::remove_all(m_folder / "_logs", ec);
    fs::remove_all(data, ec);
    const SToolRun run = Run({"--frames", "1"});
    ASSERT_EQ(0, run.ExitCode) << run.Err;
    EXPECT_NE(-1, Find(Log(), "game save written"));
    EXPECT_EQ("saved", ta_test_support::ReadFileText(save));
}

} // namespace ta_runtime_tests
