// TaProjectUpdater: the project-file upgrade rules in memory, then the real
// program on a copy of an old project, with one level updater child per
// level and prefab file, each child's output captured with its run.
#include "TaToolsTestSupport.h"

#include "TaUpdaters/TaProjectUpdater.h"

#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"

#include <sstream>
#include <string>
#include <vector>

namespace ta_project_updater_test
{

using namespace ta_tools_test;

const std::string USAGE = "TaProjectUpdater <project file>\n";

// The settings an upgrade writes, with the given values.
std::string GeneralSettings(const std::string& name, const std::string& generic, const std::string& icon,
                            const std::string& splash, int major, int minor, int english, int landscape,
                            int portrait)
{
    auto setting = [](const std::string& indent, const std::string& key, const std::string& value) {
        return indent + "<setting name=\"" + key + "\" value=\"" + value + "\"/>\n";
    };
    const std::string in = "            ";
    return "    <project_settings>\n"
           "        <general>\n" +
           setting(in, "generalName", name) + setting(in, "generalGeneric", generic) +
           setting(in, "generalTmp", "tmp") + setting(in, "generalIcon", icon) +
           setting(in, "generalSplashScreen", splash) + setting(in, "major", std::to_string(major)) +
           setting(in, "minor", std::to_string(minor)) + setting(in, "english", std::to_string(english)) +
           in + "<mobile>\n" + setting(in + "    ", "landscape", std::to_string(landscape)) +
           setting(in + "    ", "portrait", std::to_string(portrait)) + in + "</mobile>\n" +
           "        </general>\n"
           "    </project_settings>\n";
}

using ta_test_support::EngineSpelling;

// The output without the process layer's echo of each start, which names the
// program by the path the system gives for it.
std::string WithoutStartEcho(const std::string& out, int* echoes = nullptr)
{
    std::istringstream lines(out);
    std::string line;
    std::string kept;
    int count = 0;
    while (std::getline(lines, line))
    {
        if (line.rfind("RunProcessAsync(", 0) == 0)
        {
            ++count;
            continue;
        }
        kept += line + "\n";
    }
    if (echoes)
        *echoes = count;
    return kept;
}

std::string Upgrade(const char* before, bool to_1_0, bool to_1_1)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    EXPECT_TRUE(xml.Parse(tree, before));
    if (!tree.GetRootNode())
        return std::string();
    EXPECT_EQ(UpdateProjectTo_1_0(tree.GetRootNode()), to_1_0);
    EXPECT_EQ(UpdateProjectTo_1_1(tree.GetRootNode()), to_1_1);
    TTaString<char> text;
    EXPECT_TRUE(xml.Dump(tree, text));
    return text.GetText();
}

TEST(ProjectUpgrade, EmptyProjectGetsTheDefaultSettings)
{
    EXPECT_EQ(Upgrade("<project/>", true, true),
              "<project project_version=\"1.1\">\n" + GeneralSettings("Project Name", "Generic", "", "", 0, 0, 1, 0, 1) +
                  "</project>\n");
}

TEST(ProjectUpgrade, OldSettingsAreReadAndUnknownOnesDropped)
{
    const char* before = R"(<project project_version="0.9" owner="me">
  <project_settings>
    <workspace_path value="C:\work"/>
    <name value=""/>
    <version major="3" minor="7"/>
    <orientation landscape="1"/>
    <resource_path value=""/>
    <icon path="Game\icon.tga"/>
    <splashscreen path="Game\splash.tga"/>
    <languages/>
  </project_settings>
  <extensions/>
</project>)";
    EXPECT_EQ(Upgrade(before, true, true), "<project owner=\"me\" project_version=\"1.1\">\n" +
                                               GeneralSettings("Project Name", "generic", "Game\\icon.tga",
                                                               "Game\\splash.tga", 3, 7, 0, 1, 0) +
                                               "    <extensions/>\n"
                                               "</project>\n");
}

TEST(ProjectUpgrade, VersionOneZeroOnlyChangesTheVersion)
{
    const char* before = R"(<project project_version="1.0"><project_settings><name value="x"/></project_settings></project>)";
    EXPECT_EQ(Upgrade(before, false, true), "<project project_version=\"1.1\">\n"
                                            "    <project_settings>\n"
                                            "        <name value=\"x\"/>\n"
                                            "    </project_settings>\n"
                                            "</project>\n");
    // Current, newer and unreadable versions are left alone.
    for (const char* version : {"1.1", "2.0", "1.10", "1", "1.0.0"})
    {
        const std::string text = std::string("<project project_version=\"") + version + "\"/>";
        EXPECT_EQ(Upgrade(text.c_str(), false, false), std::string("<project project_version=\"") + version +
                                                           "\"/>\n")
            << version;
    }
}

class ProjectUpdater : public ToolsTest
{
protected:
    // Runs UpdateProjectFile on a file of the test folder; hands back what it
    // printed on each stream.
    bool UpdateFile(const std::string& relative, std::string& out, std::string& err)
    {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const bool result = UpdateProjectFile(Path(relative).c_str());
        out = ::testing::internal::GetCapturedStdout();
        err = ::testing::internal::GetCapturedStderr();
        return result;
    }
};

TEST_F(ProjectUpdater, ProjectFileUpgradeLines)
{
    std::string out;
    std::string err;
    WriteText("old.project", "<project><project_settings/></project>");
    EXPECT_TRUE(UpdateFile("old.project", out, err));
    EXPECT_EQ(out, "Update project to 1.0\nUpdate project to 1.1\n");
    EXPECT_EQ(err, "");

    WriteText("one.project", "<project project_version=\"1.0\"/>");
    EXPECT_TRUE(UpdateFile("one.project", out, err));
    EXPECT_EQ(out, "Update project to 1.1\n");
    EXPECT_EQ(ReadText("one.project"), "<project project_version=\"1.1\"/>\n");

    // A current file is still written, in the writer's layout.
    WriteText("current.project", "<project project_version=\"1.1\">  <extensions>  </extensions>  </project>");
    EXPECT_TRUE(UpdateFile("current.project", out, err));
    EXPECT_EQ(out, "");
    EXPECT_EQ(ReadText("current.project"), "<project project_version=\"1.1\">\n    <extensions/>\n</project>\n");

    // Another root is rewritten without an upgrade.
    WriteText("other.project", "<settings project_version=\"0.1\"/>");
    EXPECT_TRUE(UpdateFile("other.project", out, err));
    EXPECT_EQ(out, "");
    EXPECT_EQ(ReadText("other.project"), "<settings project_version=\"0.1\"/>\n");

    // An unreadable file is reported and left alone.
    WriteText("broken.project", "<project><project_settings></project>");
    EXPECT_FALSE(UpdateFile("broken.project", out, err));
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "Cannot load XML from file " + Path("broken.project") + "\n");
    EXPECT_EQ(ReadText("broken.project"), "<project><project_settings></project>");
}

TEST_F(ProjectUpdater, UsageAndWrongExtension)
{
    const SToolRun usage = RunTool("TaProjectUpdater", {});
    EXPECT_EQ(usage.ExitCode, ShellExitCode(-1));
    EXPECT_EQ(usage.Out, USAGE);

    WriteText("game.Project", "<project/>");
    WriteText("game.xml", "<project/>");
    for (const char* name : {"game.Project", "game.xml", "game", "game.project.bak"})
    {
        const SToolRun run = RunTool("TaProjectUpdater", {Path(name)});
        EXPECT_EQ(run.ExitCode, ShellExitCode(-2)) << name;
        EXPECT_EQ(run.Out, USAGE) << name;
        EXPECT_EQ(run.Err, "") << name;
    }
    EXPECT_EQ(ReadText("game.Project"), "<project/>");
}

// A copy of an old project: the project file reaches 1.1 with the settings
// it had (defaults for the rest), and each level and prefab goes through its
// own level updater run after its path is printed; the children's own lines
// stay in their pipes.
TEST_F(ProjectUpdater, UpgradesACopyOfAnOldProject)
{
    const std::string project = "Copy of Old Game/old.project";
    WriteText(project, R"(<project>
  <project_settings>
    <name value="Old Game"/>
    <version major="1" minor="2"/>
    <resource_path value="Data"/>
    <workspace_path value="C:\old"/>
  </project_settings>
</project>
)");
    const std::string oldLevel = "<level><sprite_list><sprite layer=\"x\"/></sprite_list></level>";
    WriteText("Copy of Old Game/Data/Levels/top.level", oldLevel);
    WriteText("Copy of Old Game/Data/Levels/a/a.level", oldLevel);
    WriteText("Copy of Old Game/Data/Levels/a/a.gamerules", "<rules/>");
    WriteText("Copy of Old Game/Data/Levels/b/b.level", "<level engine_save_ver=\"1.3.2\"/>");
    WriteText("Copy of Old Game/Data/Resources/Prefab/box.prefab", "<prefab engine_save_ver=\"1.2.0\"/>");
    WriteText("Copy of Old Game/Data/Resources/Prefab/notes.txt", "not a prefab");

    const SToolRun run = RunTool("TaProjectUpdater", {Path(project)});
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_EQ(run.Err, "");

    const std::string generic = Path("Copy of Old Game/Data/");
    int echoes = 0;
    EXPECT_EQ(WithoutStartEcho(run.Out, &echoes),
              "Updating project " + Path(project) + " ...\n"
              "Update project to 1.0\n"
              "Update project to 1.1\n"
              "Updating Levels " + generic + "Levels/ ...\n" +
              generic + "Levels/top.level\n" +
              generic + "Levels/a/a.level\n" +
              generic + "Levels/b/b.level\n"
              "Updating Prefabs " + generic + "Resources/Prefab/ ...\n" +
              generic + "Resources/Prefab/box.prefab\n");
    EXPECT_EQ(echoes, 4);

    EXPECT_EQ(ReadText(project), "<project project_version=\"1.1\">\n" +
                                     GeneralSettings("Old Game", "Data", "", "", 1, 2, 1, 0, 1) + "</project>\n");
    const std::string upgraded = "<level engine_save_ver=\"1.3.2\">\n"
                                 "    <object_list>\n"
                                 "        <sprite layer=\"layer_default\"/>\n"
                                 "    </object_list>\n"
                                 "</level>\n";
    EXPECT_EQ(ReadText("Copy of Old Game/Data/Levels/top.level"), upgraded);
    EXPECT_EQ(ReadText("Copy of Old Game/Data/Levels/a/a.level"), upgraded);
    EXPECT_EQ(ReadText("Copy of Old Game/Data/Levels/b/b.level"), "<level engine_save_ver=\"1.3.2\"/>");
    EXPECT_EQ(ReadText("Copy of Old Game/Data/Levels/a/a.gamerules"), "<rules/>");
    EXPECT_EQ(ReadText("Copy of Old Game/Data/Resources/Prefab/box.prefab"),
              "<prefab engine_save_ver=\"1.3.2\"/>\n");

    // A second run: the project is current, the levels too.
    const SToolRun again = RunTool("TaProjectUpdater", {Path(project)});
    EXPECT_EQ(again.ExitCode, 0);
    EXPECT_EQ(WithoutStartEcho(again.Out),
              "Updating project " + Path(project) + " ...\n"
              "Updating Levels " + generic + "Levels/ ...\n" +
              generic + "Levels/top.level\n" + generic + "Levels/a/a.level\n" + generic + "Levels/b/b.level\n"
              "Updating Prefabs " + generic + "Resources/Prefab/ ...\n" +
              generic + "Resources/Prefab/box.prefab\n");
}

TEST_F(ProjectUpdater, ProjectWithoutLevelsPrintsTheFolderLinesOnly)
{
    WriteText("p/p.project", "<project project_version=\"1.1\"><project_settings><general>"
                             "<setting name=\"generalGeneric\" value=\"Generic\"/></general></project_settings>"
                             "</project>");
    const SToolRun run = RunTool("TaProjectUpdater", {Path("p/p.project")});
    EXPECT_EQ(run.ExitCode, 0);
    const std::string generic = Path("p/Generic/");
    EXPECT_EQ(run.Out, "Updating project " + Path("p/p.project") + " ...\n"
                       "Updating Levels " + generic + "Levels/ ...\n"
                       "Updating Prefabs " + generic + "Resources/Prefab/ ...\n");
}

// A level that cannot be upgraded does not stop the others; the run ends
// with errors, so the editor shows that something went wrong.
TEST_F(ProjectUpdater, FailedLevelIsReportedAndTheOthersStillRun)
{
    WriteText("p/p.project", "<project project_version=\"1.0\"><project_settings><general>"
                             "<setting name=\"generalGeneric\" value=\"Generic\"/></general></project_settings>"
                             "</project>");
    WriteText("p/Generic/Levels/a/a.level", "<level><broken></level>");
    WriteText("p/Generic/Levels/b/b.level", "<level engine_save_ver=\"1.3.1\"/>");
    const SToolRun run = RunTool("TaProjectUpdater", {Path("p/p.project")});
    EXPECT_EQ(run.ExitCode, 1);
    const std::string a = Path("p/Generic/Levels/a/a.level");
    const std::string b = Path("p/Generic/Levels/b/b.level");
    const std::string out = run.Out;
    const size_t atA = out.find(a + "\n");
    const size_t failure = out.find("Cannot load XML from file " + a + "\n");
    const size_t atB = out.find(b + "\n");
    ASSERT_NE(atA, std::string::npos) << out;
    ASSERT_NE(failure, std::string::npos) << out;
    ASSERT_NE(atB, std::string::npos) << out;
    EXPECT_LT(atA, failure);
    EXPECT_LT(failure, atB);
    // The failure shows once, in the process layer's report; b's successful
    // run shows nothing of its own.
    EXPECT_EQ(out.find("Cannot load XML from file " + a + "\n", failure + 1), std::string::npos) << out;
    EXPECT_EQ(out.find("Update to 1.3.2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Return code = 255"), std::string::npos) << out;
    EXPECT_EQ(ReadText("p/Generic/Levels/a/a.level"), "<level><broken></level>");
    EXPECT_EQ(ReadText("p/Generic/Levels/b/b.level"), "<level engine_save_ver=\"1.3.2\"/>\n");
    EXPECT_EQ(ReadText("p/p.project"), "<project project_version=\"1.1\">\n"
                                       "    <project_settings>\n"
                                       "        <general>\n"
                                       "            <setting name=\"generalGeneric\" value=\"Generic\"/>\n"
                                       "        </general>\n"
                                       "    </project_settings>\n"
                                       "</project>\n");
}

// Without a readable project file there are no settings that name the level
// folders: the run stops after the report, whether the file is damaged or
// missing, and touches no level (not even one beside the project).
TEST_F(ProjectUpdater, UnreadableProjectIsReportedAndNothingElseRuns)
{
    WriteText("p/p.project", "<project");
    WriteText("p/Levels/a/a.level", "<level engine_save_ver=\"1.3.1\"/>");
    for (const char* project : {"p/p.project", "p/missing.project"})
    {
        const SToolRun run = RunTool("TaProjectUpdater", {Path(project)});
        EXPECT_EQ(run.ExitCode, 1) << project;
        EXPECT_EQ(run.Out, "Updating project " + Path(project) + " ...\n") << project;
        EXPECT_EQ(run.Err, "Cannot load XML from file " + Path(project) + "\n") << project;
    }
    EXPECT_EQ(ReadText("p/p.project"), "<project");
    EXPECT_FALSE(Exists("p/missing.project"));
    EXPECT_EQ(ReadText("p/Levels/a/a.level"), "<level engine_save_ver=\"1.3.1\"/>");
}

// The project file's write is cut off halfway (a file-size limit of a few
// hundred bytes): reported, the old file stays whole, and no level is
// upgraded for a project that kept its old version.
TEST_F(ProjectUpdater, FailedProjectWriteLeavesTheFileWhole)
{
    std::string before = "<project project_version=\"1.0\">\n  <extensions>\n";
    for (int i = 0; i < 30; ++i)
        before += "    <extension name=\"extension_number_" + std::to_string(i) + "\"/>\n";
    before += "  </extensions>\n</project>\n";
    WriteText("p/p.project", before);
    WriteText("p/Levels/a/a.level", "<level engine_save_ver=\"1.3.1\"/>");
    const SToolRun run = RunProgram("/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 1 && exec \"$0\" \"$1\"",
                                                ToolPath("TaProjectUpdater"), Path("p/p.project")});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "Cannot write project file\n");
    EXPECT_NE(run.Out.find("Update project to 1.1\n"), std::string::npos) << run.Out;
    EXPECT_EQ(ReadText("p/p.project"), before);
    EXPECT_EQ(EntryNames("p"), (std::vector<std::string>{"Levels", "p.project"}));
    EXPECT_EQ(ReadText("p/Levels/a/a.level"), "<level engine_save_ver=\"1.3.1\"/>");
    EXPECT_EQ(run.Out.find("Updating Levels"), std::string::npos) << run.Out;
}

// A project file that cannot be written (read-only) is found out before
// anything changes: one line naming it and why, no level touched.
TEST_F(ProjectUpdater, AProjectFileItCannotWriteIsRefusedBeforeAnyLevel)
{
    const std::string before = "<project project_version=\"1.0\"><project_settings><general>"
                               "<setting name=\"generalGeneric\" value=\"Generic\"/></general></project_settings>"
                               "</project>";
    WriteText("p/p.project", before);
    WriteText("p/Generic/Levels/a/a.level", "<level engine_save_ver=\"1.3.1\"/>");
    fs::permissions(Path("p/p.project"), fs::perms::owner_read | fs::perms::group_read);
    const SToolRun run = RunTool("TaProjectUpdater", {Path("p/p.project")});
    fs::permissions(Path("p/p.project"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "Cannot write project file " + Path("p/p.project") + ": the file is read-only\n");
    EXPECT_EQ(run.Out.find("Updating Levels"), std::string::npos) << run.Out;
    EXPECT_EQ(ReadText("p/p.project"), before);
    EXPECT_EQ(ReadText("p/Generic/Levels/a/a.level"), "<level engine_save_ver=\"1.3.1\"/>");
}

// A generic folder outside the project's folder: the levels there are not
// the project's to upgrade. One line names the setting; neither the project
// file nor any level changes.
TEST_F(ProjectUpdater, AGenericFolderOutsideTheProjectIsRefused)
{
    WriteText("outside/Levels/a/a.level", "<level engine_save_ver=\"1.3.1\"/>");
    fs::create_directories(Path("p"));
    fs::create_directory_symlink(Path("outside"), Path("p/Linked"));
    for (const std::string& generic : {std::string("..\\outside"), std::string("../outside"), Path("outside"),
                                      std::string("Linked")})
    {
        SCOPED_TRACE(generic);
        const std::string before = "<project project_version=\"1.0\"><project_settings><general>"
                                   "<setting name=\"generalGeneric\" value=\"" + generic +
                                   "\"/></general></project_settings></project>";
        WriteText("p/p.project", before);
        const SToolRun run = RunTool("TaProjectUpdater", {Path("p/p.project")});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err, "The project setting generalGeneric=\"" + generic +
                               "\" names a folder outside the project folder " + Path("p") + "\n");
        EXPECT_EQ(run.Out.find("Updating Levels"), std::string::npos) << run.Out;
        EXPECT_EQ(ReadText("p/p.project"), before);
        EXPECT_EQ(ReadText("outside/Levels/a/a.level"), "<level engine_save_ver=\"1.3.1\"/>");
    }
}

// The runs in memory: each child's captured output belongs to its file.
TEST_F(ProjectUpdater, LevelRunsKeepEachChildsOutput)
{
    WriteText("Levels/x/x.level", "<level engine_save_ver=\"1.3.0\"/>");
    WriteText("Levels/y/y.level", "<level engine_save_ver=\"1.3.2\"/>");
    WriteText("Levels/z/z.prefab", "not xml");
    CTaArray<STaLevelUpdaterRun> runs;
    ::testing::internal::CaptureStdout();
    const bool succeeded =
        UpdateLevelsIn(EngineSpelling(Path("Levels/")).c_str(), (ToolsDirectory() + "/").c_str(), &runs);
    const std::string out = ::testing::internal::GetCapturedStdout();
    CTaProcess::ClearErrors();
    EXPECT_FALSE(succeeded);
    ASSERT_EQ(runs.GetCount(), 3) << out;
    EXPECT_EQ(std::string(runs[0].Path.GetText()), EngineSpelling(Path("Levels/x/x.level")));
    EXPECT_TRUE(runs[0].Succeeded);
    EXPECT_EQ(std::string(runs[0].Output.GetText()), "Update to 1.3.1\nUpdate to 1.3.2\n");
    EXPECT_TRUE(runs[1].Succeeded);
    EXPECT_EQ(std::string(runs[1].Output.GetText()), "");
    EXPECT_FALSE(runs[2].Succeeded);
    // The level updater was given the path with '/' and reports it so.
    EXPECT_EQ(std::string(runs[2].Output.GetText()), "Cannot load XML from file " + Path("Levels/z/z.prefab") + "\n");

    // Nothing to run is a success.
    EXPECT_TRUE(UpdateLevelsIn(EngineSpelling(Path("nothing/")).c_str(), (ToolsDirectory() + "/").c_str(), nullptr));
}

TEST(ProjectUpdaterFolder, ProgramFolderIsThisProgramsOwn)
{
    const TTaString<char> folder = TaGetProgramFolder("ignored/when/the/system/answers");
    const std::string text = folder.GetText();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '/');
    EXPECT_TRUE(fs::exists(text + "ta_converters_tests")) << text;
}

} // namespace ta_project_updater_test
