// The runtime launcher, run as a program on the tests' game module (every
// hook set, each call logged): the game's one log headless over three
// frames, its picture, a game that asks to quit before start-up ends, and
// the command lines and modules the launcher refuses.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

} // namespace ta_runtime_tests
