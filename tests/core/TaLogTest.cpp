/*
 * Checks the log from the formatting of one line up to the files, console and debugger hook it is
 * sent to. Formatting tests pass the clock time as arguments, so whole lines can be compared. The
 * other tests run in a temporary current directory, log through the real clock and compare the
 * text after it. A message must pass both the level mask and the type mask before it reaches the
 * selected outputs. These settings are shared by the process, so the fixture resets them after
 * each test.
 */
#include "core/TaLog.h"
#include "platform/os/TaOsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TaTestSupport.h"

namespace fs = std::filesystem;

namespace
{

// The user pointer is the fixture's m_debugLines, which gains one element for each line sent to
// the debugger channel.
void TaLogTestCollect(const char* line, int length, void* user)
{
    static_cast<std::vector<std::string>*>(user)->emplace_back(line, static_cast<size_t>(length));
}

// "hh:mm:ss " followed by `rest`.
bool TaLogTestHasClockAndRest(const std::string& line, const std::string& rest)
{
    // The length check comes first, so the fixed positions read below are known to exist. The
    // clock takes 9 characters with its trailing space.
    if (line.size() != 9 + rest.size() || line.compare(9, std::string::npos, rest) != 0)
        return false;
    // Only digits are required at these positions; the time itself is not compared.
    for (int i : {0, 1, 3, 4, 6, 7})
    {
        if (line[i] < '0' || line[i] > '9')
            return false;
    }
    return line[2] == ':' && line[5] == ':' && line[8] == ' ';
}

} // namespace

// Runs each test in a fresh folder (the log goes to "_logs" below the
// current directory) with the default settings, and restores both.
class TaLogFiles : public ta_test_support::TempFolderTest
{
protected:
    TaLogFiles() : TempFolderTest("ta_log_") {}

    // The current directory is remembered before it changes. The base must set up m_root before
    // the switch into it, because the log opens "_logs" relative to the current directory.
    void SetUp() override
    {
        m_previous = fs::current_path();
        TempFolderTest::SetUp();
        fs::current_path(m_root);
        TaLogSetDebugOutputHook(&TaLogTestCollect, &m_debugLines);
    }

    // Closes the log files before their folder is deleted, and detaches the hook before
    // m_debugLines is destroyed. The process leaves the folder before the base clean-up so that
    // its current directory does not vanish under it.
    void TearDown() override
    {
        TaLogRelease();
        TaLogSetDebugOutputHook(nullptr, nullptr);
        TaLogSetOutputs(TA_LOG_DEFAULT_OUTPUTS);
        TaLogSetLevelMask(TA_LOG_DEFAULT_LEVEL_MASK);
        TaLogSetTypeMask(TA_LOG_DEFAULT_TYPE_MASK);
        fs::current_path(m_previous);
        TempFolderTest::TearDown();
    }

    // Reads one log of the base name "game"; an empty suffix means the main log. Tests that use it
    // must pass that name to TaLogInit.
    std::string Log(const char* suffix) const
    {
        return ReadText("_logs/game" + std::string(suffix) + ".log");
    }

    fs::path m_previous;
    std::vector<std::string> m_debugLines;
};

// Tags are padded on the left to 7 characters, and each indent step adds two spaces after the
// separating one: an indent of 2 gives 1 + 4 = 5 spaces.
TEST(TaLogLine, IsByteExact)
{
    struct Case
    {
        uint32_t level;
        int indent;
        const char* message;
        const char* expected;
    };
    const Case cases[] = {
        {4, 1, "abc", "09:05:07 [WARNING]   abc\n"},
        {1, 0, "x", "09:05:07 [   INFO] x\n"},
        {2, 2, "x", "09:05:07 [PROFILE]     x\n"},
        {8, 0, "x", "09:05:07 [  ERROR] x\n"},
        {16, 0, "x", "09:05:07 [  FATAL] x\n"},
        {3, 0, "x", "09:05:07 x\n"},      // several bits: no tag
        {32, 0, "x", "09:05:07 x\n"},     // not a level: no tag
        {4, -3, "x", "09:05:07 [WARNING] x\n"}, // negative indent adds nothing
        {4, 0, "", "09:05:07 [WARNING] \n"},
    };
    for (const Case& c : cases)
    {
        char line[TA_LOG_LINE_SIZE];
        const int length = TaLogFormatLine(line, 9, 5, 7, c.level, c.indent, "%s", c.message);
        // Building the string from the returned length also catches a length that disagrees with
        // the text.
        EXPECT_EQ(std::string(line, static_cast<size_t>(length)), c.expected);
    }
}

TEST(TaLogLine, FormatsPrintfArguments)
{
    char line[TA_LOG_LINE_SIZE];
    const int length = TaLogFormatLine(line, 23, 59, 0, 8, 0, "%d-%s-%04X", 12, "ab", 0xBEEFu);
    EXPECT_EQ(std::string(line, static_cast<size_t>(length)), "23:59:00 [  ERROR] 12-ab-BEEF\n");
}

TEST(TaLogLine, LongLinesAreCutAndStillEndTheLine)
{
    const std::string huge(3 * TA_LOG_LINE_SIZE, 'm');
    char line[TA_LOG_LINE_SIZE];
    int length = TaLogFormatLine(line, 1, 2, 3, 4, 0, "%s", huge.c_str());
    // The newline takes the last place before the terminating NUL, so a cut line still ends
    // properly and its length is one less than the buffer.
    EXPECT_EQ(length, TA_LOG_LINE_SIZE - 1);
    EXPECT_EQ(line[length - 1], '\n');
    EXPECT_EQ(line[length], '\0');

    // An absurd indent fills the line with spaces but never overruns it.
    length = TaLogFormatLine(line, 1, 2, 3, 4, 1 << 30, "%s", "lost");
    EXPECT_EQ(length, TA_LOG_LINE_SIZE - 1);
    EXPECT_EQ(line[length - 1], '\n');
}

// All six files exist right after the start, before any message is logged, and are empty.
TEST_F(TaLogFiles, InitCreatesTheMainAndLevelFiles)
{
    TaLogInit("game");
    for (const char* suffix : {"", "_info", "_profile", "_warning", "_error", "_fatal"})
    {
        EXPECT_TRUE(Exists("_logs/game" + std::string(suffix) + ".log")) << suffix;
        EXPECT_EQ(Log(suffix), "");
    }
}

TEST_F(TaLogFiles, WarningGoesToDebuggerMainAndWarningFile)
{
    TaLogInit("game");
    TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 1, "abc");
    // Read while the files are still open: nothing is buffered in the process.
    const std::string main = Log("");
    EXPECT_TRUE(TaLogTestHasClockAndRest(main, "[WARNING]   abc\n")) << main;
    EXPECT_EQ(Log("_warning"), main);
    for (const char* other : {"_info", "_profile", "_error", "_fatal"})
        EXPECT_EQ(Log(other), "") << other;
    // One message gives one debugger line, with the same bytes as the main log.
    ASSERT_EQ(m_debugLines.size(), 1u);
    EXPECT_EQ(m_debugLines[0], main);
}

TEST_F(TaLogFiles, LevelWithSeveralBitsGoesToEachOfTheirFiles)
{
    TaLogInit("game");
    // 3 is the info bit 1 plus the profile bit 2. The main log receives the line once, without a
    // tag, because the level is not a single bit.
    TaLog(3, TA_LOG_TYPE_GENERAL, 0, "both");
    const std::string main = Log("");
    EXPECT_TRUE(TaLogTestHasClockAndRest(main, "both\n")) << main;
    EXPECT_EQ(Log("_info"), main);
    EXPECT_EQ(Log("_profile"), main);
    EXPECT_EQ(Log("_warning"), "");
}

// A message passes when its level and its type each share at least one bit with their mask. A type
// of 0 shares none and is dropped.
TEST_F(TaLogFiles, DefaultMasks)
{
    TaLogInit("game");
    TaLog(TA_LOG_FATAL, TA_LOG_TYPE_GENERAL, 0, "fatal is filtered by default");
    TaLog(TA_LOG_INFO, 0x800, 0, "category 0x800 is filtered");
    TaLog(TA_LOG_INFO, 0x20000, 0, "category 0x20000 is filtered");
    TaLog(TA_LOG_INFO, 0, 0, "no category is filtered");
    EXPECT_EQ(Log(""), "");
    EXPECT_EQ(Log("_fatal"), "");
    // Filtered messages are dropped for the debugger channel too, not just for the files.
    EXPECT_TRUE(m_debugLines.empty());

    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GAME_SERVICES, 0, "0x10000 passes");
    TaLog(TA_LOG_INFO, 0x401, 0, "any common bit passes");
    EXPECT_EQ(m_debugLines.size(), 2u);

    // 0x1F is 1 + 2 + 4 + 8 + 16, all five levels, so the fatal bit now passes.
    TaLogSetLevelMask(0x1F);
    TaLog(TA_LOG_FATAL, TA_LOG_TYPE_GENERAL, 0, "now fatal passes");
    EXPECT_TRUE(TaLogTestHasClockAndRest(Log("_fatal"), "[  FATAL] now fatal passes\n"));
}

TEST_F(TaLogFiles, StringOverloadWritesPercentSignsAsTheyAre)
{
    TaLogInit("game");
    // Used as a format, this text would make %s read and %n write through arguments that were not
    // passed. It has to be written out as plain data.
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, TTaString<char>("100% done %s %n"));
    EXPECT_TRUE(TaLogTestHasClockAndRest(Log(""), "[   INFO] 100% done %s %n\n")) << Log("");
}

TEST_F(TaLogFiles, OutputsSelectTheChannels)
{
    TaLogInit("game");
    // Setting the outputs replaces the earlier selection, so the files and the debugger get
    // nothing although the files are open.
    TaLogSetOutputs(TA_LOG_OUTPUT_CONSOLE);
    ::testing::internal::CaptureStdout();
    TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "to the console only");
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(TaLogTestHasClockAndRest(console, "[  ERROR] to the console only\n")) << console;
    EXPECT_EQ(Log(""), "");
    EXPECT_TRUE(m_debugLines.empty());

    TaLogSetOutputs(TA_LOG_OUTPUT_FILES);
    TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "to the files only");
    EXPECT_TRUE(TaLogTestHasClockAndRest(Log("_error"), "[  ERROR] to the files only\n"));
    EXPECT_TRUE(m_debugLines.empty());
}

TEST_F(TaLogFiles, ReleaseStopsAndInitTruncates)
{
    TaLogInit("game");
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "first run");
    TaLogRelease();
    // Logging after a release is allowed: the line is kept out of the closed files but still goes
    // to the debugger.
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "not written to files");
    EXPECT_TRUE(TaLogTestHasClockAndRest(Log(""), "[   INFO] first run\n"));
    EXPECT_EQ(m_debugLines.size(), 2u); // the debugger channel still sees both

    TaLogInit("game");
    EXPECT_EQ(Log(""), "");
    EXPECT_EQ(Log("_info"), "");
    // A second init without release closes the earlier files and starts afresh.
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "second run");
    // The main log then holds only "third run", which shows that the second start emptied it
    // again.
    TaLogInit("game");
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "third run");
    EXPECT_TRUE(TaLogTestHasClockAndRest(Log(""), "[   INFO] third run\n"));
}

// A log that links to an input of the run is refused with the writer's line:
// the input keeps its bytes, no log stays open, and the caller is told.
TEST_F(TaLogFiles, ALogThatIsAnInputOfTheRunIsRefused)
{
    ta_test_support::WriteFileText(m_root / "game.project", "project");
    fs::create_directories(m_root / "_logs");
    // Opening the error log for writing would follow this link and empty game.project, so the
    // start must notice that both names lead to the same file.
    fs::create_symlink(m_root / "game.project", m_root / "_logs/game_error.log");
    // Declared before the input is added and alive to the end of the test, so it spans the refused
    // start and the checks after it.
    const STaOsRunInputScope inputs;
    TaOsAddRunInput((m_root / "game.project").c_str());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(TaLogInit("game"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error : '_logs/game_error.log' is an input of this run: it is not overwritten\n");
    // An error message is used because the linked file is the one for that level; had it stayed
    // open, the project text would change.
    TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "kept out of every file");
    EXPECT_EQ(ta_test_support::ReadFileText(m_root / "game.project"), "project");
    EXPECT_EQ(Log(""), "");
    // A null name opens no files and counts as success.
    EXPECT_TRUE(TaLogInit(nullptr));
}

// A name of 300 characters is too long to build a path from. The folder is still created but stays
// empty, and the debugger channel works without any files.
TEST_F(TaLogFiles, NamesTooLongForTheFileNameBufferOpenNothing)
{
    const std::string name(300, 'n');
    TaLogInit(name.c_str());
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "still reaches the debugger");
    EXPECT_TRUE(fs::is_directory(m_root / "_logs"));
    EXPECT_TRUE(fs::is_empty(m_root / "_logs"));
    EXPECT_EQ(m_debugLines.size(), 1u);
    TaLogInit(nullptr);
}
