/*
 * Runs project objects against real files and compares the saved text and the values read back. A
 * typical test writes or constructs a project file, edits the object through its setters,
 * SetProperty or the extension functions, saves, then inspects the file's text and often opens it
 * with a second object. Constructing an object already reads the file, so a file has to be written
 * before the object that should see it. The rest covers version checks, folder paths, the reasons
 * given for failed loads and saves, and what reaches the log.
 */
#include "project/TaProject.h"
#include "project/TaProjectSettingsDesktop.h"
#include "project/TaProjectSettingsGeneral.h"
#include "project/TaProjectSettingsMobile.h"

#include "TaProjectLocale.h"
#include "TaProjectTestSupport.h"
#include "core/TaId.h"
#include "core/TaLog.h"

#include <gtest/gtest.h>

#include <string>

namespace ta_project_object_test
{

using ta_project_test::ProjectTest;
namespace fs = std::filesystem;

// The path is joined from adjacent string literals, so TA_TEST_DATA_DIR has to be a literal macro.
// Two tests compare a whole saved file with this one, so a change to the saved format or to
// MakeFullProject needs the golden file changed with it.
const char* const GOLDEN = TA_TEST_DATA_DIR "/project/FullConstructor.project";

// The project made by the full constructor that the golden file holds.
CTaProject* MakeFullProject(const TTaString<char>& path)
{
    // The caller owns the object and deletes it. These arguments, the golden file and the values
    // the tests expect belong together and must change together.
    return new CTaProject("Golden Game", path, "Generic", "Cooking", "Generic\\Game\\icon.tga",
                          "Generic\\Game\\splash.tga", 1, 2);
}

CTaProjectSettingsGeneral* General(CTaProject& project)
{
    // The cast is unchecked and relies on the general group being an object of this type.
    return static_cast<CTaProjectSettingsGeneral*>(project.GetGeneralProjectSettings());
}

// A project file of the current version with the given name and extra root children.
std::string ProjectFile(const std::string& version, const std::string& name, const std::string& more = "")
{
    const std::string versionAttribute = version == "<none>" ? "" : " project_version=\"" + version + "\"";
    // Both name and more go in without escaping, so callers pass text that is already valid XML.
    // What more holds becomes a sibling after project_settings and brings its own indentation and
    // line ends.
    return "<project" + versionAttribute + ">\n"
           "    <project_settings>\n"
           "        <general>\n"
           "            <setting name=\"generalname\" value=\"" + name + "\"/>\n"
           "        </general>\n"
           "    </project_settings>\n" + more + "</project>\n";
}

TEST_F(ProjectTest, AProjectMadeWithTheFullConstructorSavesAsTheGoldenFile)
{
    CTaProject* project = MakeFullProject(TaPath("Golden.project"));
    EXPECT_TRUE(project->GetExtensions().IsEmpty());
    ASSERT_TRUE(project->Save()) << project->GetLastSaveError().GetText();
    EXPECT_TRUE(project->GetLastSaveError().IsEmpty());
    // The whole text is compared, so indentation, the order of settings and line ends count as
    // part of the format.
    EXPECT_EQ(ReadText("Golden.project"), ReadFile(GOLDEN));
    EXPECT_EQ(CountOtherFiles("Golden.project"), 0); // no temporary file left beside it
    // The first object is gone before the file is opened again, so the values checked below come
    // from the file and not from a live object.
    delete project;

    // Read back, the settings are those given.
    CTaProject reread(TaPath("Golden.project"));
    EXPECT_TRUE(reread.CheckProjectVersion());
    CTaProjectSettingsGeneral* general = General(reread);
    EXPECT_STREQ(general->GetstrProjectName().GetText(), "Golden Game");
    EXPECT_STREQ(reread.GetProjectGenericPath().GetText(), "Generic");
    EXPECT_STREQ(reread.GetProjectTempDirectory().GetText(), "Cooking");
    EXPECT_STREQ(general->GetstrIconPath().GetText(), "Generic\\Game\\icon.tga");
    EXPECT_STREQ(general->GetstrSplashscreenPath().GetText(), "Generic\\Game\\splash.tga");
    EXPECT_EQ(general->GetiVErsionMajor(), 1);
    EXPECT_EQ(general->GetiVErsionMinor(), 2);
    // No language was passed to the constructor, so these two lines pin the defaults as they
    // survive a save: English on, French off.
    EXPECT_TRUE(general->GetbEnglish());
    EXPECT_FALSE(general->GetbFrench());
}

TEST_F(ProjectTest, NumbersAreWrittenAndReadTheSameUnderACommaLocale)
{
    // The locale stays in force until the end of the test, so both writing and reading run under
    // it.
    ta_project_test::CScopedCommaLocale locale;
    // Without the locale the remaining checks would pass and prove nothing, so the test fails here
    // instead of carrying on.
    ASSERT_TRUE(locale.IsActive()) << "a comma-decimal locale (de_DE.UTF-8) is needed: run scripts/install-deps.sh";
    CTaProject* project = MakeFullProject(TaPath("Golden.project"));
    ASSERT_TRUE(project->Save());
    // This is the same golden file as under the default locale, so no number may change its
    // spelling.
    EXPECT_EQ(ReadText("Golden.project"), ReadFile(GOLDEN));
    delete project;

    CTaProject reread(TaPath("Golden.project"));
    EXPECT_EQ(General(reread)->GetiVErsionMajor(), 1);
    EXPECT_EQ(General(reread)->GetiVErsionMinor(), 2);
    // SetProperty gets the address of the value, so the variable's type has to fit the setting,
    // here a 32-bit integer.
    int32_t width = 1920;
    ASSERT_TRUE(reread.SetProperty(CTaIdentifier("desktop"), CTaIdentifier("desktopWidth"), &width));
    ASSERT_TRUE(reread.Save());
    // The number must be written without digit grouping, as 1920 and not 1.920. The key given as
    // desktopWidth appears in lower case in the file.
    EXPECT_NE(ReadText("Golden.project").find("<setting name=\"desktopwidth\" value=\"1920\"/>"), std::string::npos);
    CTaProject third(TaPath("Golden.project"));
    // A third object reads the number back under the same locale, which covers parsing as well as
    // writing.
    EXPECT_EQ(static_cast<CTaProjectSettingsDesktop*>(third.FindGroupSettings(CTaIdentifier("Desktop")))->GetiWidth(),
              1920);
}

TEST_F(ProjectTest, LoadEditSaveKeepsEditorSettingsAndEveryUnknownChild)
{
    // The file around its settings: the root with an attribute of its own and
    // a child before the settings, and the children after them.
    const std::string head = "<project project_version=\"1.1\" owner=\"studio\">\n"
                             "    <notes text=\"first\"/>\n";
    // These children mix one the project reads itself, extensions, with others that must come
    // through a save exactly as they stand, including nested elements and number spellings such as
    // 1.500000.
    const std::string unknown = "    <extensions>\n"
                                "        <extension name=\"Tiles\"/>\n"
                                "    </extensions>\n"
                                "    <editor_settings>\n"
                                "        <camera x=\"1.500000\" y=\"-2\"/>\n"
                                "        <recent>\n"
                                "            <level name=\"Levels\\Intro\\Intro.level\"/>\n"
                                "        </recent>\n"
                                "    </editor_settings>\n"
                                "    <trophies>\n"
                                "        <trophy id=\"7\"/>\n"
                                "    </trophies>\n";
    const std::string before = head +
                               "    <project_settings>\n"
                               "        <general>\n"
                               "            <setting name=\"generalname\" value=\"Before\"/>\n"
                               "        </general>\n"
                               "    </project_settings>\n" +
                               unknown + "</project>\n";
    WriteText("Edit.project", before);
    CTaProject project(TaPath("Edit.project"));
    EXPECT_STREQ(General(project)->GetstrProjectName().GetText(), "Before");
    // The extension is in the list as well as in the file, so the save has the chance to write it
    // twice. The last check of this test rules that out.
    ASSERT_EQ(project.GetExtensions().GetCount(), 1);
    General(project)->SetstrProjectName("After");
    ASSERT_TRUE(project.Save());

    const std::string after = ReadText("Edit.project");
    // Everything but "project_settings" stays in place; the settings come last.
    const std::string kept = head + unknown +
                             "    <project_settings>\n"
                             "        <general>\n"
                             "            <setting name=\"generalname\" value=\"After\"/>\n";
    // Only the start and the end of the file are compared. The save writes more settings after
    // generalname than the file had, and this test doesn't fix what they are.
    EXPECT_EQ(after.substr(0, kept.size()), kept);
    const std::string tail = "    </project_settings>\n</project>\n";
    // The sizes are unsigned, so the subtraction on the next line would wrap round if the file
    // were shorter than the tail.
    ASSERT_GT(after.size(), tail.size());
    EXPECT_EQ(after.substr(after.size() - tail.size()), tail);
    // The first and the last occurrence are at the same position only when there is a single one.
    // That it exists at all follows from the comparison with kept.
    EXPECT_EQ(after.find("<extensions>"), after.rfind("<extensions>")); // not duplicated
}

TEST_F(ProjectTest, TheVersionCheckAsATable)
{
    struct SCase
    {
        const char* version;
        bool passes; // CheckProjectVersion, and the settings are read
    };
    // The current version is 1.1, and only a version with exactly two non-empty parts can count as
    // older. A missing attribute counts as 0.0 and is refused, but an empty one has no such form
    // and passes.
    const SCase cases[] = {
        {"", true},      // not of the form major.minor: never older
        {"0.9", false},  //
        {"1.0", false},  //
        {"1.1", true},   //
        {"1.10", true},  // minor 10 is newer than minor 1
        {"2.0", true},   //
        {"1", true},     // one part
        {"1.1.1", true}, // three parts
        {".1", true},    // one non-empty part
        {"1.", true},    // one non-empty part
        {"<none>", false} // no version: "0.0"
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.version);
        // The same file is overwritten for each case, and the new object below reads it in its
        // constructor.
        WriteText("Versioned.project", ProjectFile(test.version, "Read"));
        CTaProject project(TaPath("Versioned.project"));
        EXPECT_EQ(project.CheckProjectVersion(), test.passes);
        // The name becomes "Read" only if the settings were taken from the file, so this ties
        // reading to the version check in both directions.
        EXPECT_EQ(General(project)->GetstrProjectName() == "Read", test.passes);
        EXPECT_EQ(project.Initialize(), test.passes);
    }

    // The first argument is the one tested for being older. The major part decides first, as in
    // 1.9 against 2.0, and the parts compare as numbers: 1.10 is not older than 1.2 because 10 is
    // more than 2, though a text comparison would say otherwise.
    EXPECT_TRUE(TaIsVersionOlder("1.0", "1.1"));
    EXPECT_TRUE(TaIsVersionOlder("0.9", "1.1"));
    EXPECT_TRUE(TaIsVersionOlder("1.9", "2.0"));
    EXPECT_FALSE(TaIsVersionOlder("1.1", "1.1"));
    EXPECT_FALSE(TaIsVersionOlder("1.10", "1.2"));
    // One side without the two-part form is enough to make the answer false, whichever side it is.
    EXPECT_FALSE(TaIsVersionOlder("1.0", "1"));
    EXPECT_FALSE(TaIsVersionOlder("1.0", "1.1.1"));

    // A file that can't be read fails the check, unlike a readable file whose version merely has
    // an unusual form.
    CTaProject missing(TaPath("Missing.project"));
    EXPECT_FALSE(missing.CheckProjectVersion());
    WriteText("Broken.project", "<project project_version=\"1.1\">");
    CTaProject broken(TaPath("Broken.project"));
    EXPECT_FALSE(broken.CheckProjectVersion());
}

TEST_F(ProjectTest, TheConstructorStoresThePathBeforeReadingTheFile)
{
    WriteText("Stored.project", ProjectFile("1.1", "Stored", "    <extensions><extension name=\"Grid\"/></extensions>\n"));
    CTaProject project(TaPath("Stored.project"));
    // Nothing but the path was passed in, so this name shows that the constructor itself read the
    // file, which it can do only once the path is stored.
    EXPECT_STREQ(General(project)->GetstrProjectName().GetText(), "Stored");
    ASSERT_EQ(project.GetExtensions().GetCount(), 1);
    EXPECT_STREQ(project.GetExtensions()[0].GetText(), "Grid");
    EXPECT_EQ(std::string(project.GetProjectFile().GetText()), EnginePath("Stored.project"));
    EXPECT_EQ(std::string(project.GetProjectDirectory().GetText()), EngineFolder());

    // Initialize drops the edits and reads the file again.
    General(project)->SetstrProjectName("Edited");
    EXPECT_TRUE(project.Initialize());
    EXPECT_STREQ(General(project)->GetstrProjectName().GetText(), "Stored");

    // The full constructor reads the file too, then sets what it was given.
    CTaProject full("Given", TaPath("Stored.project"), "G", "T", "", "", 3, 4);
    EXPECT_STREQ(General(full)->GetstrProjectName().GetText(), "Given");
    // "Grid" is not among the arguments, so it can come only from the file. The name "Stored" was
    // replaced by "Given", but what the arguments don't cover is kept.
    EXPECT_STREQ(full.GetExtensions()[0].GetText(), "Grid");
}

TEST_F(ProjectTest, SavingRefusesAnExistingFileThatDoesNotParseAndSaysWhy)
{
    // Both elements are left open, so the text doesn't parse, yet it holds editor settings that a
    // careless save would wipe out.
    const std::string damaged = "<project project_version=\"1.1\">\n    <editor_settings>\n";
    WriteText("Damaged.project", damaged);
    // Construction goes through even though the file doesn't parse; the refusal comes from Save.
    CTaProject project("New", TaPath("Damaged.project"), "Generic", "Cooking", "", "", 0, 0);
    EXPECT_FALSE(project.Save());
    EXPECT_NE(std::string(project.GetLastSaveError().GetText()).find("cannot be read"), std::string::npos);
    // A refused save leaves the old text unchanged, and the next line checks that no temporary
    // file stays behind either.
    EXPECT_EQ(ReadText("Damaged.project"), damaged);
    EXPECT_EQ(CountOtherFiles("Damaged.project"), 0);
    // The extension functions leave it alone too, but keep the list.
    project.AddExtension("Tiles");
    project.RemoveAllExtensions();
    EXPECT_EQ(ReadText("Damaged.project"), damaged);

    // An outdated file was never read: saving over it would lose its settings.
    const std::string old = ProjectFile("1.0", "Old");
    WriteText("Old.project", old);
    CTaProject outdated(TaPath("Old.project"));
    // This file is well-formed, so the refusal rests on its version alone: 1.0 is older than 1.1.
    EXPECT_FALSE(outdated.Save());
    EXPECT_NE(std::string(outdated.GetLastSaveError().GetText()).find("older version"), std::string::npos);
    EXPECT_EQ(ReadText("Old.project"), old);

    // An empty file holds nothing to lose; a missing folder cannot be written.
    WriteText("Empty.project", "");
    CTaProject empty("Empty", TaPath("Empty.project"), "Generic", "Cooking", "", "", 0, 0);
    EXPECT_TRUE(empty.Save());
    EXPECT_NE(ReadText("Empty.project").find("value=\"Empty\""), std::string::npos);
    CTaProject nowhere("Nowhere", TaPath("missing/Nowhere.project"), "Generic", "Cooking", "", "", 0, 0);
    EXPECT_FALSE(nowhere.Save());
    EXPECT_FALSE(nowhere.GetLastSaveError().IsEmpty());
    // With an empty path there is no file to write to, so Save reports failure.
    CTaProject unnamed("Unnamed", "", "Generic", "Cooking", "", "", 0, 0);
    EXPECT_FALSE(unnamed.Save());
}

TEST_F(ProjectTest, AttributeValuesAreEscapedAndReadBack)
{
    // The name holds the characters that matter in XML: an ampersand, an apostrophe, double quotes
    // and both angle brackets.
    const char* name = "Tom & Jerry's \"<Deluxe>\"";
    CTaProject project(name, TaPath("Escaped.project"), "Gen & Co", "Cook\"ing", "", "", 0, 0);
    // GetExtensions gives access to the project's own list, so adding here changes what the next
    // Save writes.
    project.GetExtensions().Add("R&D <tools>");
    ASSERT_TRUE(project.Save());
    const std::string text = ReadText("Escaped.project");
    // Only the ampersand, the double quote and the opening angle bracket are escaped. The
    // apostrophe and the closing bracket may stand as they are inside a double-quoted XML
    // attribute, and the file format keeps them so.
    EXPECT_NE(text.find("value=\"Tom &amp; Jerry's &quot;&lt;Deluxe>&quot;\""), std::string::npos);
    EXPECT_NE(text.find("<extension name=\"R&amp;D &lt;tools>\"/>"), std::string::npos);

    CTaProject reread(TaPath("Escaped.project"));
    EXPECT_TRUE(reread.CheckProjectVersion());
    EXPECT_STREQ(General(reread)->GetstrProjectName().GetText(), name);
    EXPECT_STREQ(reread.GetProjectGenericPath().GetText(), "Gen & Co");
    EXPECT_STREQ(reread.GetProjectTempDirectory().GetText(), "Cook\"ing");
    ASSERT_EQ(reread.GetExtensions().GetCount(), 1);
    EXPECT_STREQ(reread.GetExtensions()[0].GetText(), "R&D <tools>");
}

TEST_F(ProjectTest, TemporaryAndCompiledFoldersOnLinuxPaths)
{
    // The folder ends with a separator, so each expected path is plain concatenation, and an empty
    // setting gives the folder itself.
    const std::string folder = EngineFolder(); // \tmp\...\ the project's directory
    struct SCase
    {
        const char* setting;
        std::string temporary;
    };
    // Relative settings are appended to the project's folder, slashes become backslashes and
    // exactly one separator ends the result. The ".." in "../Shared" stays in the text: this step
    // joins paths and doesn't resolve them.
    const SCase cases[] = {
        {"Cooking", folder + "Cooking\\"},
        {"Cooking\\", folder + "Cooking\\"},               // already terminated
        {"Cooking/", folder + "Cooking\\"},                // terminated the other way
        {"Build/Cooking", folder + "Build\\Cooking\\"},
        {"../Shared", folder + "..\\Shared\\"},
        {"/var/cache/game", "\\var\\cache\\game\\"},       // absolute: used unchanged
        {"/var/cache/game/", "\\var\\cache\\game\\"},
        {"\\var\\cache\\game\\", "\\var\\cache\\game\\"},
        {"", folder},
    };
    // No file of this name is written; the folders are worked out from the path alone.
    CTaProject project(TaPath("Paths.project"));
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.setting);
        TTaString<char> value(test.setting);
        ASSERT_TRUE(project.SetProperty(CTaIdentifier("general"), CTaIdentifier("generalTmp"), &value));
        // The same value goes into both settings, so one expected path serves the temporary and
        // the generic folder.
        ASSERT_TRUE(project.SetProperty(CTaIdentifier("general"), CTaIdentifier("generalGeneric"), &value));
        EXPECT_STREQ(project.GetProjectTempDirectory().GetText(), test.setting); // stored as entered
        // One string is passed to all three getters, so each has to replace its content and not
        // append to it.
        TTaString<char> out;
        project.GetRealTemporaryPath(out);
        EXPECT_EQ(std::string(out.GetText()), test.temporary);
        project.GetRealGenericPath(out);
        EXPECT_EQ(std::string(out.GetText()), test.temporary);
        project.GetRealCompiledPath(out);
        EXPECT_EQ(std::string(out.GetText()), test.temporary + "Linux\\OpenGL3\\");
    }

    // A project file named without a folder: its folders stay relative to the
    // working directory rather than becoming folders of the file system's root.
    CTaProject bare("Bare", "Bare.project", "Generic", "Cooking", "", "", 0, 0);
    EXPECT_TRUE(bare.GetProjectDirectory().IsEmpty());
    TTaString<char> out;
    bare.GetRealTemporaryPath(out);
    EXPECT_STREQ(out.GetText(), "Cooking\\");
    bare.GetRealCompiledPath(out);
    EXPECT_STREQ(out.GetText(), "Cooking\\Linux\\OpenGL3\\");
    CTaProject relative("Relative", "games/demo/Demo.project", "Generic", "Cooking", "", "", 0, 0);
    // A relative path stays relative; only its separators change.
    EXPECT_STREQ(relative.GetProjectFile().GetText(), "games\\demo\\Demo.project");
    relative.GetRealGenericPath(out);
    EXPECT_STREQ(out.GetText(), "games\\demo\\Generic\\");
}

// The folders a tool writes into or empties: inside the project's folder, or
// refused with one line naming the setting, its value and the project folder.
TEST_F(ProjectTest, FolderSettingsStayInsideTheProjectFolder)
{
    MakeFolder("project/Game");
    // This folder lies beside the project folder, so "../outside" leads to it from there.
    MakeFolder("outside");
    // The link's name is inside the project folder but its target is not, so comparing path text
    // is not enough: the check has to follow links.
    fs::create_directory_symlink(m_root / "outside", m_root / "project" / "Linked");
    const std::string folder = ta_test_support::EngineSpelling((m_root / "project").string() + "/");
    struct SCase
    {
        std::string setting;
        bool inside;
    };
    // The folder need not exist: "Cooking" is accepted though it was never made. ".." is judged by
    // where it ends up, so "Game/../Game" stays inside while "Game/../../outside" climbs out.
    // "Linked/Deeper" is refused because of the link above it.
    const SCase cases[] = {
        {"Cooking", true},      {"Game/Cooking/", true},          {"", true}, // the project's folder itself
        {".", true},            {"Game/../Game", true},           {"../outside", false},
        {"../../outside", false}, {"..\\outside", false},          {"Game/../../outside", false},
        {"/tmp", false},        {(m_root / "outside").string(), false}, {"Linked", false},
        {"Linked/Deeper", false},
    };
    CTaProject project(TaPath("project/Folders.project"));
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.setting);
        TTaString<char> value(test.setting.c_str());
        ASSERT_TRUE(project.SetProperty(CTaIdentifier("general"), CTaIdentifier("generalTmp"), &value));
        // Both strings start with old text, so the call has to clear the error on success and the
        // path on refusal.
        TTaString<char> out("stale");
        TTaString<char> error("stale");
        EXPECT_EQ(project.GetRealFolderInside("generalTmp", out, error), test.inside);
        if (test.inside)
        {
            TTaString<char> real;
            project.GetRealTemporaryPath(real);
            EXPECT_STREQ(out.GetText(), real.GetText());
            EXPECT_STREQ(error.GetText(), "");
        }
        else
        {
            EXPECT_STREQ(out.GetText(), "");
            // The message quotes the setting as it was entered, not as resolved, and names the
            // project folder in the system's own spelling without a trailing separator.
            EXPECT_EQ(std::string(error.GetText()),
                      "The project setting generalTmp=\"" + test.setting +
                          "\" names a folder outside the project folder " + (m_root / "project").string());
        }
    }
}

// Why a project file did not read, as a clause a message ends with; nothing
// for a file that read or that is only of an older version.
TEST_F(ProjectTest, TheReasonAFileDidNotRead)
{
    WriteText("Empty.project", "");
    WriteText("Broken.project", "<project project_version=\"1.1\">");
    WriteText("Bare.project", "<project project_version=\"1.1\"/>");
    WriteText("Old.project", ProjectFile("1.0", "Old"));
    WriteText("Good.project", ProjectFile("1.1", "Good"));
    MakeFolder("Folder.project");
    // Each reason needs its own kind of failure. "Bare.project" is well-formed and of the current
    // version, so only the absent settings element is left to report.
    const std::pair<const char*, const char*> cases[] = {
        {"Empty.project", "the file is empty"},
        {"Broken.project", "the file is not a well-formed XML document"},
        {"Bare.project", "the file has no project_settings element"},
        {"Missing.project", "the file does not exist"},
        {"Folder.project", "the path is a folder, not a file"},
        {"Old.project", ""},
        {"Good.project", ""},
    };
    for (const auto& c : cases)
    {
        CTaProject project(TaPath(c.first));
        // Searching backwards from position 0 can match only at the very start, so a message may
        // add detail after the expected clause.
        EXPECT_EQ(std::string(project.GetLastLoadError().GetText()).rfind(c.second, 0), 0u)
            << c.first << ": " << project.GetLastLoadError().GetText();
        // The version check says the same of a file it cannot read.
        if (!project.CheckProjectVersion() && c.second[0] != 0)
        {
            // "Old.project" fails the version check too but has no reason to give, which is why
            // the condition also asks for an expected text.
            EXPECT_NE(project.GetLastLoadError().GetLength(), 0) << c.first;
        }
    }
}

TEST_F(ProjectTest, SetPropertyStoresByTheSettingsType)
{
    CTaProject project(TaPath("Set.project"));
    // Group names are matched without regard to case, so this finds the group that other tests
    // call "general".
    const CTaIdentifier general("GENERAL");
    bool yes = true;
    int32_t number = 77;
    TTaString<char> text("Named");
    EXPECT_TRUE(project.SetProperty(general, CTaIdentifier("French"), &yes));
    EXPECT_TRUE(project.SetProperty(general, CTaIdentifier("generalMinor"), &number));
    EXPECT_TRUE(project.SetProperty(general, CTaIdentifier("generalName"), &text));
    EXPECT_TRUE(project.SetProperty(CTaIdentifier("android"), CTaIdentifier("androidSdkId"), &number));
    EXPECT_TRUE(General(project)->GetbFrench());
    EXPECT_EQ(General(project)->GetiVErsionMinor(), 77);
    EXPECT_STREQ(General(project)->GetstrProjectName().GetText(), "Named");
    EXPECT_EQ(static_cast<CTaProjectSettingsAndroid*>(project.FindGroupSettings(CTaIdentifier("Android")))
                  ->GetandroidSdkVersion(),
              77);

    // A null value is refused, as are an unknown group and an unknown key below; each gives false.
    EXPECT_FALSE(project.SetProperty(general, CTaIdentifier("generalName"), nullptr));
    EXPECT_FALSE(project.SetProperty(CTaIdentifier("Switch"), CTaIdentifier("generalName"), &text));
    EXPECT_FALSE(project.SetProperty(general, CTaIdentifier("androidSdkId"), &number)); // another group's key
    EXPECT_FALSE(project.SetProperty(general, CTaIdentifier("missing"), &number));

    EXPECT_EQ(project.FindGroupSettings(CTaIdentifier("general")), project.GetGeneralProjectSettings());
    // The lookup ignores case but not spaces, so "Xbox 360" in the last line finds nothing.
    EXPECT_NE(project.FindGroupSettings(CTaIdentifier("XBOX360")), nullptr);
    EXPECT_EQ(project.FindGroupSettings(CTaIdentifier("Xbox 360")), nullptr);
}

TEST_F(ProjectTest, LanguagesInTheirFixedOrder)
{
    CTaProject project("Lang", TaPath("Lang.project"), "", "", "", "", 0, 0);
    // Spanish is switched on before German, yet the list below has German first: the order is
    // fixed and doesn't follow the calls.
    General(project)->SetbSpanish(true);
    General(project)->SetbGerman(true);
    CTaArray<CTaIdentifier> languages;
    // The entry already in the array must survive, since the languages are appended: one kept
    // entry plus English, which is on by default, German and Spanish make four.
    languages.Add(CTaIdentifier("kept"));
    project.GetProjectLanguagesArray(languages);
    ASSERT_EQ(languages.GetCount(), 4);
    EXPECT_TRUE(languages[1] == CTaIdentifier("English"));
    EXPECT_TRUE(languages[2] == CTaIdentifier("German"));
    EXPECT_TRUE(languages[3] == CTaIdentifier("Spanish"));
}

TEST_F(ProjectTest, ExtensionsInTheListAndInTheFile)
{
    WriteText("Ext.project",
              ProjectFile("1.1", "Ext", "    <extensions>\n"
                                        "        <extension name=\"Tiles\"/>\n"
                                        "        <plugin name=\"Paths\"/>\n" // any element name counts when reading
                                        "    </extensions>\n"));
    CTaProject project(TaPath("Ext.project"));
    ASSERT_EQ(project.GetExtensions().GetCount(), 2);
    EXPECT_TRUE(project.ContainsExtension("Tiles"));
    EXPECT_FALSE(project.ContainsExtension("tiles")); // exact text

    // Removing a name that is not enabled still rewrites the element from the
    // list: the "extension" elements become the list, other elements stay.
    WriteText("Ext.project", ProjectFile("1.1", "Ext", "    <extensions>\n"
                                                       "        <plugin name=\"Paths\"/>\n"
                                                       "        <extension name=\"Stale\"/>\n"
                                                       "    </extensions>\n"));
    // The file was replaced after the project read it, so the list still holds Tiles and Paths.
    // The rewrite drops "Stale", which is not in the list, and adds both names. The plugin element
    // stays, and Paths gets an extension element of its own beside it.
    project.RemoveExtension("Missing");
    std::string text = ReadText("Ext.project");
    EXPECT_NE(text.find("    <extensions>\n"
                        "        <plugin name=\"Paths\"/>\n"
                        "        <extension name=\"Tiles\"/>\n"
                        "        <extension name=\"Paths\"/>\n"
                        "    </extensions>\n"),
              std::string::npos)
        << text;

    // Adding updates the existing file at once, without a call to Save, and new names go after the
    // old ones.
    project.AddExtension("Sky");
    text = ReadText("Ext.project");
    EXPECT_LT(text.find("name=\"Tiles\""), text.find("name=\"Sky\""));
    ASSERT_EQ(project.GetExtensions().GetCount(), 3);

    CTaArray<TTaString<char>> more;
    // "Sky" is already in the list and is skipped, so the count goes from three to four and
    // "Water" takes index 3.
    more.Add("Sky");
    more.Add("Water");
    project.AddExtensions(more);
    ASSERT_EQ(project.GetExtensions().GetCount(), 4);
    EXPECT_STREQ(project.GetExtensions()[3].GetText(), "Water");
    CTaProject reread(TaPath("Ext.project"));
    EXPECT_TRUE(reread.ContainsExtension("Water"));

    project.RemoveAllExtensions();
    EXPECT_TRUE(project.GetExtensions().IsEmpty());
    // The search also covers the enclosing extensions element, so removing everything takes that
    // element away with its plugin child.
    EXPECT_EQ(ReadText("Ext.project").find("extension"), std::string::npos);
}

TEST_F(ProjectTest, SavingMatchesExtensionElementsWithoutRegardToCase)
{
    WriteText("Case.project", ProjectFile("1.1", "Case", "    <extensions>\n"
                                                         "        <extension name=\"TILES\"/>\n"
                                                         "        <other name=\"sky\"/>\n"
                                                         "        <extension name=\"Gone\"/>\n"
                                                         "    </extensions>\n"));
    CTaProject project(TaPath("Case.project"));
    CTaArray<TTaString<char>> list;
    list.Add("Tiles");
    list.Add("Sky");
    project.SetExtensions(list);
    ASSERT_TRUE(project.Save());
    const std::string text = ReadText("Case.project");
    // "TILES" matches "Tiles" and takes the list's spelling. "Sky" doesn't match the other
    // element, since only extension elements are compared, so it is added at the end. "Gone" stays
    // although the list lacks it: Save adds and updates, whereas RemoveExtension rebuilds.
    const std::string expected = "    <extensions>\n"
                                 "        <extension name=\"Tiles\"/>\n"
                                 "        <other name=\"sky\"/>\n"
                                 "        <extension name=\"Gone\"/>\n"
                                 "        <extension name=\"Sky\"/>\n"
                                 "    </extensions>\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST_F(ProjectTest, ExtensionsOfAProjectNotYetSavedAreWrittenByTheFirstSave)
{
    CTaProject project("Fresh", TaPath("Fresh.project"), "Generic", "Cooking", "", "", 0, 0);
    CTaArray<TTaString<char>> names;
    names.Add("Tiles");
    // The name is given twice in one call, and the list must still end up with a single entry.
    names.Add("Tiles");
    project.AddExtensions(names);
    EXPECT_FALSE(Exists("Fresh.project")); // nothing to update yet
    ASSERT_EQ(project.GetExtensions().GetCount(), 1);
    ASSERT_TRUE(project.Save());
    CTaProject reread(TaPath("Fresh.project"));
    ASSERT_EQ(reread.GetExtensions().GetCount(), 1);
    EXPECT_STREQ(reread.GetExtensions()[0].GetText(), "Tiles");
}

namespace
{
// The user pointer is the string that collects the log, so it has to outlive the hook. The text is
// appended by its given length and needs no terminator.
void CollectLog(const char* line, int length, void* user)
{
    static_cast<std::string*>(user)->append(line, static_cast<size_t>(length));
}
} // namespace

TEST_F(ProjectTest, PasswordsKeepTheFileFormatButNeverReachTheLog)
{
    std::string log;
    // The outputs are kept so that the end of the test can put them back for the tests that
    // follow.
    const uint32_t outputs = TaLogGetOutputs();
    TaLogSetOutputs(TA_LOG_OUTPUT_DEBUGGER);
    TaLogSetDebugOutputHook(CollectLog, &log);

    CTaProject project("Signed", TaPath("Signed.project"), "Generic", "Cooking", "", "", 0, 0);
    // Both values contain the same word, so one search of the log at the end covers both.
    TTaString<char> storePassword("st0re-Secret"), keyPassword("k3y-Secret");
    ASSERT_TRUE(project.SetProperty(CTaIdentifier("android"), CTaIdentifier("androidKeyStorePwd"), &storePassword));
    ASSERT_TRUE(project.SetProperty(CTaIdentifier("android"), CTaIdentifier("androidKeyAliasPwd"), &keyPassword));
    ASSERT_TRUE(project.Save());
    const std::string text = ReadText("Signed.project");
    // The file keeps the value as entered, under the key in lower case, and the reread below
    // depends on that.
    EXPECT_NE(text.find("<setting name=\"androidkeystorepwd\" value=\"st0re-Secret\"/>"), std::string::npos);
    EXPECT_NE(text.find("<setting name=\"androidkeyaliaspwd\" value=\"k3y-Secret\"/>"), std::string::npos);
    CTaProject reread(TaPath("Signed.project"));
    auto* android = static_cast<CTaProjectSettingsAndroid*>(reread.FindGroupSettings(CTaIdentifier("android")));
    EXPECT_STREQ(android->GetandroidKeyStorePwd().GetText(), "st0re-Secret");

    // A refused save is logged, without the settings' values.
    WriteText("Signed.project", "<project");
    EXPECT_FALSE(project.Save());

    // The hook is removed while the string it writes to still exists.
    TaLogSetDebugOutputHook(nullptr, nullptr);
    TaLogSetOutputs(outputs);
    // Finding this message proves that the hook received the log; on an empty log the next check
    // would pass without testing anything.
    EXPECT_NE(log.find("not saved"), std::string::npos);
    EXPECT_EQ(log.find("Secret"), std::string::npos);
}

} // namespace ta_project_object_test
