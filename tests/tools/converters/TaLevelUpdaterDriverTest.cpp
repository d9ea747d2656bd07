// TaLevelUpdater as a program and its driver: which steps run for which
// version, when the file is written, the exit codes and messages, and that a
// run failing anywhere -- in a step or while writing -- leaves the file whole.
#include "TaToolsTestSupport.h"

#include "TaUpdaters/TaLevelUpdater.h"

#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"

#include <string>
#include <vector>

namespace ta_level_updater_driver_test
{

using namespace ta_tools_test;

const std::string ALL_STEPS = "Update to 1.0.0\nUpdate to 1.1.0\nUpdate to 1.2.0\n"
                              "Update to 1.3.0\nUpdate to 1.3.1\nUpdate to 1.3.2\n";

// A level in the oldest layout, with a hand-made layout the XML writer would
// not produce (so a rewrite always shows).
std::string OldLevel(const std::string& rootAttributes)
{
    return "<level" + rootAttributes + " name=\"old\">\n"
           "  <sprite_list><sprite name=\"a\" layer=\"front\" pivot=\"top_left\"/></sprite_list>\n"
           "  <collision_segment_list>\n"
           "    <collision_segment name=\"s\" position_x=\"10\" p1x=\"1\" p2x=\"-1\" radius=\"2\"/>\n"
           "  </collision_segment_list>\n"
           "  <text2_list><text2 name=\"t\" text=\"hello\"/></text2_list>\n"
           "</level>\n";
}

class LevelUpdater : public ToolsTest
{
protected:
    // Loads a file of the test folder as a script tree (the test fails when it
    // does not load).
    void Load(const std::string& relative, CTaScriptTree& tree)
    {
        CTaScriptTreeSerializerXML xml;
        ASSERT_TRUE(xml.Parse(tree, ReadText(relative).c_str())) << relative;
        ASSERT_NE(tree.GetRootNode(), nullptr);
    }
    // The name and value of the root's last attribute.
    std::string LastRootAttribute(const std::string& relative)
    {
        CTaScriptTree tree;
        Load(relative, tree);
        const CTaScriptTreeNode* root = tree.GetRootNode();
        if (!root || root->GetAttributeCount() == 0)
            return std::string();
        const CTaScriptTreeAttribute& last = root->GetAttribute(root->GetAttributeCount() - 1);
        return std::string(last.GetIdentifier().DebugCString()) + "=" + last.GetValue().GetText();
    }
};

TEST_F(LevelUpdater, FileWithoutVersionRunsEveryStep)
{
    WriteText("Levels/old/old.level", OldLevel(""));
    const SToolRun run = RunTool("TaLevelUpdater", {Path("Levels/old/old.level")});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, ALL_STEPS);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(LastRootAttribute("Levels/old/old.level"), "engine_save_ver=1.3.2");

    // The whole chain, step by step in memory, gives the same document.
    CTaScriptTree expected;
    CTaScriptTreeSerializerXML xml;
    ASSERT_TRUE(xml.Parse(expected, OldLevel("").c_str()));
    int count = 0;
    const STaLevelUpgradeStep* chain = TaGetLevelUpgradeChain(count);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(chain[i].Step(expected.GetRootNode())) << chain[i].Target;
    TTaString<char> text;
    ASSERT_TRUE(xml.Dump(expected, text));
    EXPECT_EQ(ReadText("Levels/old/old.level"), text.GetText());

    // A second run finds the file current.
    const std::string upgraded = ReadText("Levels/old/old.level");
    const SToolRun again = RunTool("TaLevelUpdater", {Path("Levels/old/old.level")});
    EXPECT_EQ(again.ExitCode, 0);
    EXPECT_EQ(again.Out, "");
    EXPECT_EQ(ReadText("Levels/old/old.level"), upgraded);
}

TEST_F(LevelUpdater, RunsOnlyTheStepsNewerThanTheFile)
{
    struct SCase
    {
        const char* Version;
        const char* Lines;
    };
    const SCase cases[] = {
        {"1.2.5", "Update to 1.3.0\nUpdate to 1.3.1\nUpdate to 1.3.2\n"},
        {"0.0.0", ALL_STEPS.c_str()},
        {"1.0.0", "Update to 1.1.0\nUpdate to 1.2.0\nUpdate to 1.3.0\nUpdate to 1.3.1\nUpdate to 1.3.2\n"},
        {"1.3.1", "Update to 1.3.2\n"},
    };
    for (const SCase& c : cases)
    {
        WriteText("a.level", OldLevel(std::string(" engine_save_ver=\"") + c.Version + "\""));
        const SToolRun run = RunTool("TaLevelUpdater", {Path("a.level"), "ignored", "arguments"});
        EXPECT_EQ(run.ExitCode, 0) << c.Version;
        EXPECT_EQ(run.Out, c.Lines) << c.Version;
        EXPECT_EQ(LastRootAttribute("a.level"), "engine_save_ver=1.3.2") << c.Version;
    }
}

TEST_F(LevelUpdater, CurrentHigherOrOddVersionsAreNotRewritten)
{
    const char* versions[] = {"1.3.2", "1.4.0", "1.10.0", "2.0.0", "1.3", "1.3.2.1", "x"};
    for (const char* version : versions)
    {
        const std::string before = OldLevel(std::string(" engine_save_ver=\"") + version + "\"");
        WriteText("a.level", before);
        const SToolRun run = RunTool("TaLevelUpdater", {Path("a.level")});
        EXPECT_EQ(run.ExitCode, 0) << version;
        EXPECT_EQ(run.Out, "") << version;
        EXPECT_EQ(ReadText("a.level"), before) << version;
        EXPECT_EQ(EntryNames(), std::vector<std::string>{"a.level"}) << version;
    }
}

// Well-formed XML that is not a level or a prefab (a project file, a build
// file, anything else) would take every step: refused with one line, the file
// byte for byte as it was.
TEST_F(LevelUpdater, ADocumentOfAnotherRootIsRefusedUnchanged)
{
    const std::pair<const char*, std::string> cases[] = {
        {"game.project", "<project project_version=\"1.1\">\n  <project_settings/>\n</project>\n"},
        {"other.level", "<scene engine_save_ver=\"1.0.0\"><object_list/></scene>"},
        {"levels.level", "<levels><level/></levels>"},
    };
    for (const auto& c : cases)
    {
        WriteText(c.first, c.second);
        const SToolRun run = RunTool("TaLevelUpdater", {Path(c.first)});
        EXPECT_NE(run.ExitCode, 0) << c.first;
        const std::string root = c.second.substr(1, c.second.find_first_of(" >") - 1);
        EXPECT_EQ(run.Out, "Not a level or prefab file " + Path(c.first) + ": its root element is <" + root + ">\n");
        EXPECT_EQ(ReadText(c.first), c.second) << c.first;
    }
}

TEST_F(LevelUpdater, PrefabGoesThroughTheSameChain)
{
    WriteText("Resources/Prefab/box.prefab",
              "<prefab engine_save_ver=\"1.3.0\"><object_list><text2 text=\"t\"/></object_list></prefab>");
    const SToolRun run = RunTool("TaLevelUpdater", {Path("Resources/Prefab/box.prefab")});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "Update to 1.3.1\nUpdate to 1.3.2\n");
    EXPECT_EQ(ReadText("Resources/Prefab/box.prefab"),
              "<prefab engine_save_ver=\"1.3.2\">\n"
              "    <object_list>\n"
              "        <text_zone text=\"{t}\" wrap=\"none\" clipping=\"false\"/>\n"
              "    </object_list>\n"
              "</prefab>\n");
}

TEST_F(LevelUpdater, RelativePathIsTakenFromTheWorkingFolder)
{
    WriteText("Levels/r/r.level", "<level engine_save_ver=\"1.3.1\"/>");
    CurrentFolder inside(m_root);
    const SToolRun run = RunTool("TaLevelUpdater", {"Levels/r/r.level"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "Update to 1.3.2\n");
    EXPECT_EQ(ReadText("Levels/r/r.level"), "<level engine_save_ver=\"1.3.2\"/>\n");
}

TEST_F(LevelUpdater, UsageAndUnreadableFilesExitWithMinusOne)
{
    const SToolRun usage = RunTool("TaLevelUpdater", {});
    EXPECT_EQ(usage.ExitCode, ShellExitCode(-1));
    EXPECT_EQ(usage.Out, "TaLevelUpdater <level file>\n");

    const SToolRun missing = RunTool("TaLevelUpdater", {Path("missing.level")});
    EXPECT_EQ(missing.ExitCode, ShellExitCode(-1));
    EXPECT_EQ(missing.Out, "Cannot open file " + Path("missing.level") + "\n");
    EXPECT_FALSE(Exists("missing.level"));

    const char* broken[] = {"<level engine_save_ver=\"1.0.0\"><object_list></level>", "", "plain text"};
    for (const char* text : broken)
    {
        WriteText("bad.level", text);
        const SToolRun run = RunTool("TaLevelUpdater", {Path("bad.level")});
        EXPECT_EQ(run.ExitCode, ShellExitCode(-1)) << text;
        EXPECT_EQ(run.Out, "Cannot load XML from file " + Path("bad.level") + "\n") << text;
        EXPECT_EQ(ReadText("bad.level"), text);
        EXPECT_EQ(EntryNames(), std::vector<std::string>{"bad.level"});
    }
}

// A write that the system cuts off (the file-size limit of the child is a
// few hundred bytes) fails halfway through: the run says so, exits non-zero,
// and the original file is still whole, with no temporary file left beside it.
TEST_F(LevelUpdater, WriteFailingHalfwayLeavesTheFileWhole)
{
    std::string level = "<level>\n  <sprite_list>\n";
    for (int i = 0; i < 40; ++i)
        level += "    <sprite name=\"sprite_number_" + std::to_string(i) + "\" layer=\"back\"/>\n";
    level += "  </sprite_list>\n</level>\n";
    WriteText("big.level", level);
    // A shell sets the limit and ignores the signal the kernel sends with it,
    // so that the write itself fails; exec keeps the limit for the tool.
    const SToolRun run = RunProgram("/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 1 && exec \"$0\" \"$1\"",
                                                ToolPath("TaLevelUpdater"), Path("big.level")});
    EXPECT_EQ(run.ExitCode, ShellExitCode(-1));
    EXPECT_EQ(run.Out, ALL_STEPS + "Failed to save file " + Path("big.level") + "\n");
    EXPECT_EQ(ReadText("big.level"), level);
    EXPECT_EQ(EntryNames(), std::vector<std::string>{"big.level"});
}

// The fault once seen: a step that failed still let the run end with 0 and
// the half-done tree could be written. Now nothing is written.
bool FailingStep(CTaScriptTreeNode*)
{
    return false;
}

TEST_F(LevelUpdater, FailedStepLeavesTheFileUntouched)
{
    const std::string before = OldLevel("");
    WriteText("a.level", before);
    const STaLevelUpgradeStep chain[] = {
        {"1.0.0", "Update to 1.0.0\n", &UpdateTo_1_0_0},
        {"1.1.0", "Update to 1.1.0\n", &FailingStep},
        {"1.2.0", "Update to 1.2.0\n", &UpdateTo_1_2_0},
    };
    ::testing::internal::CaptureStdout();
    const ETaLevelUpdateResult result = TaUpdateLevelFile(Path("a.level").c_str(), chain, 3);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, e_level_update_step_failed);
    EXPECT_EQ(out, "Update to 1.0.0\nUpdate to 1.1.0\nFailed to update file " + Path("a.level") + " to 1.1.0\n");
    EXPECT_EQ(ReadText("a.level"), before);
    EXPECT_EQ(EntryNames(), std::vector<std::string>{"a.level"});

    // The tool's own entry maps that result to -1.
    const std::string path = Path("missing.level");
    const char* argv[] = {"TaLevelUpdater", path.c_str()};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(TaLevelUpdaterMain(2, argv), -1);
    ::testing::internal::GetCapturedStdout();
}

// An old level of `sprites` sprites (about 90 bytes each), with a comment and
// segments among them.
std::string LargeOldLevel(int sprites)
{
    std::string text = "<level name=\"large\">\n  <!-- many sprites -->\n  <sprite_list>\n";
    for (int i = 0; i < sprites; ++i)
        text += "    <sprite name=\"sprite" + std::to_string(i) + "\" layer=\"front\" pivot=\"top_left\" x=\"" +
                std::to_string(i % 977) + "\"/>\n";
    text += "  </sprite_list>\n  <collision_segment_list>\n";
    for (int i = 0; i < sprites / 10; ++i)
        text += "    <collision_segment name=\"s" + std::to_string(i) + "\" p1x=\"1\" p2x=\"-1\" radius=\"2\"/>\n";
    return text + "  </collision_segment_list>\n</level>\n";
}

TEST_F(LevelUpdater, LargeFileIsWrittenAsTheStepsInMemoryGiveIt)
{
    // More than a megabyte in and out: the file is checked and printed in
    // pieces, and must come out as one whole.
    const std::string old = LargeOldLevel(14000);
    ASSERT_GT(old.size(), 1u << 20);
    WriteText("large.level", old);
    const SToolRun run = RunTool("TaLevelUpdater", {Path("large.level")});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, ALL_STEPS);

    CTaScriptTree expected;
    CTaScriptTreeSerializerXML xml;
    ASSERT_TRUE(xml.Parse(expected, old.c_str()));
    int count = 0;
    const STaLevelUpgradeStep* chain = TaGetLevelUpgradeChain(count);
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(chain[i].Step(expected.GetRootNode())) << chain[i].Target;
    TTaString<char> text;
    ASSERT_TRUE(xml.Dump(expected, text));
    ASSERT_GT(text.GetLength(), 1u << 20);
    EXPECT_TRUE(ReadText("large.level") == text.GetText());
}

TEST_F(LevelUpdater, LargeFileReadLenientlyFarFromItsStartIsRefused)
{
    // The defect lies well past the start, once across a 64 KiB boundary.
    const std::string good = LargeOldLevel(3000);
    struct SCase
    {
        const char* Name;
        size_t At;          // where the defect starts
        const char* Defect; // inserted between two elements
    };
    const SCase cases[] = {
        {"entity far in", 200000, "<bad name=\"a &bogus; b\"/>\n"},
        {"entity across 64 KiB", 65536 - 5, "<bad name=\"a &bogus; b\"/>\n"},
        {"unquoted value", 150000, "<bad name=unquoted/>\n"},
        {"second root at the end", std::string::npos, "<b/>"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::string text = good;
        if (c.At == std::string::npos)
            text += c.Defect;
        else
        {
            // Put the defect's first byte exactly at c.At, padding the line
            // before with blanks.
            const size_t lineStart = text.rfind('\n', c.At) + 1;
            text.insert(lineStart, std::string(c.At - lineStart, ' ') + c.Defect);
            ASSERT_EQ(text.compare(c.At, 4, std::string(c.Defect, 4)), 0);
        }
        ASSERT_GT(text.size(), 200000u);
        CTaScriptTree tree;
        CTaScriptTreeSerializerXML xml;
        ASSERT_TRUE(xml.Parse(tree, text.c_str()));
        WriteText("lenient.level", text);
        const SToolRun run = RunTool("TaLevelUpdater", {Path("lenient.level")});
        EXPECT_EQ(run.ExitCode, ShellExitCode(-1));
        EXPECT_EQ(run.Out, "Failed to update file " + Path("lenient.level") + " to 1.0.0\n");
        EXPECT_TRUE(ReadText("lenient.level") == text);
    }
}

// Texts that TinyXML reads, leniently, into a tree that differs from what the
// file says. When a step is due the file is refused, not rewritten with the
// loss. Each text is first shown to load through TinyXML, so the refusal is
// the updater's own.
TEST_F(LevelUpdater, FilesReadLenientlyAreRefusedNotRewritten)
{
    const char* lenient[] = {
        "<level engine_save_ver=\"1.3.1\"/><b/>",                     // a second root element
        "<level engine_save_ver=\"1.3.1\"/>trailing text",            // text after the root
        "<level engine_save_ver=\"1.3.1\">x &bogus; y</level>",       // an undefined entity
        "<level engine_save_ver=\"1.3.1\" name=\"a &bogus; b\"/>",    // the same in a value
        "<level engine_save_ver=\"1.3.1\" name=\"a & b\"/>",          // a bare ampersand
        "<level engine_save_ver=\"1.3.1\" name=unquoted/>",           // an unquoted value
    };
    for (const char* text : lenient)
    {
        SCOPED_TRACE(text);
        CTaScriptTree tree;
        CTaScriptTreeSerializerXML xml;
        ASSERT_TRUE(xml.Parse(tree, text));
        WriteText("lenient.level", text);
        const SToolRun run = RunTool("TaLevelUpdater", {Path("lenient.level")});
        EXPECT_EQ(run.ExitCode, ShellExitCode(-1));
        EXPECT_EQ(run.Out, "Failed to update file " + Path("lenient.level") + " to 1.3.2\n");
        EXPECT_EQ(ReadText("lenient.level"), text);
        EXPECT_EQ(EntryNames(), std::vector<std::string>{"lenient.level"});
    }
    // TinyXML's text ends at a NUL byte: what follows it would be lost too.
    static const char s_withNul[] = "<level engine_save_ver=\"1.3.1\"/>\0<b/>";
    const std::string withNul(s_withNul, sizeof(s_withNul) - 1);
    WriteText("nul.level", withNul);
    const SToolRun nul = RunTool("TaLevelUpdater", {Path("nul.level")});
    EXPECT_EQ(nul.ExitCode, ShellExitCode(-1));
    EXPECT_EQ(nul.Out, "Failed to update file " + Path("nul.level") + " to 1.3.2\n");
    EXPECT_EQ(ReadText("nul.level"), withNul);
    fs::remove(m_root / "nul.level");

    // A current file is never written, lenient or not: nothing is lost.
    WriteText("current.level", "<level engine_save_ver=\"1.3.2\"/><b/>");
    const SToolRun current = RunTool("TaLevelUpdater", {Path("current.level")});
    EXPECT_EQ(current.ExitCode, 0);
    EXPECT_EQ(current.Out, "");
    EXPECT_EQ(ReadText("current.level"), "<level engine_save_ver=\"1.3.2\"/><b/>");
    fs::remove(m_root / "current.level");

    // Well-formed documents in other dress still go through: a declaration
    // naming a single-byte encoding with a byte above 0x7F, UTF-8 text, a
    // byte-order mark, comments around the root, character references.
    const std::string wellFormed[] = {
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><level engine_save_ver=\"1.3.1\" name=\"caf\xE9\"/>",
        "<level engine_save_ver=\"1.3.1\" name=\"caf\xC3\xA9\"/>",
        "\xEF\xBB\xBF<level engine_save_ver=\"1.3.1\"/>",
        "<!-- before --><level engine_save_ver=\"1.3.1\"/><!-- after -->\n",
        "<level engine_save_ver=\"1.3.1\" name=\"&lt;&amp;&#65;\"/>",
    };
    for (const std::string& text : wellFormed)
    {
        SCOPED_TRACE(text);
        WriteText("fine.level", text);
        const SToolRun run = RunTool("TaLevelUpdater", {Path("fine.level")});
        EXPECT_EQ(run.ExitCode, 0) << run.Out;
        EXPECT_EQ(run.Out, "Update to 1.3.2\n");
        EXPECT_NE(ReadText("fine.level").find("engine_save_ver=\"1.3.2\""), std::string::npos);
    }
}

TEST_F(LevelUpdater, InProcessResults)
{
    WriteText("a.level", "<level engine_save_ver=\"1.3.1\"/>");
    WriteText("b.level", "<level engine_save_ver=\"1.3.2\"/>");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(TaUpdateLevelFile(Path("a.level").c_str()), e_level_update_updated);
    EXPECT_EQ(TaUpdateLevelFile(Path("b.level").c_str()), e_level_update_current);
    EXPECT_EQ(TaUpdateLevelFile(Path("c.level").c_str()), e_level_update_open_failed);
    WriteText("d.level", "<level");
    EXPECT_EQ(TaUpdateLevelFile(Path("d.level").c_str()), e_level_update_load_failed);
    ::testing::internal::GetCapturedStdout();
}

} // namespace ta_level_updater_driver_test
