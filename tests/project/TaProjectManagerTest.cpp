/*
 * Drives the project manager singleton through its whole life: taking over a project, loading one
 * from a file, editing its extensions, handing out the editor's settings and judging workspace
 * folders. The fixture removes the manager around each test, so a current project does not carry
 * over from one case to the next. Tests put their files under the engine folder with helpers
 * inherited from ProjectTest, act through the manager, then compare the state in memory with the
 * text on disk. Raw pointers change owner here: the manager owns its project, while the caller
 * owns a returned settings tree.
 */
#include "project/TaProjectManager.h"

#include "project/TaProject.h"
#include "project/TaProjectSettingsGeneral.h"

#include "TaProjectTestSupport.h"
#include "core/TaId.h"
#include "files/TaScriptTreeNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ta_project_manager_test
{

using ta_project_test::ProjectTest;

// Every test starts and ends without a manager.
class ProjectManagerTest : public ProjectTest
{
protected:
    // The base fixture is set up first and torn down last, so both deletions of the manager run
    // while the base's environment is in place. DeleteInstance must also cope with there being no
    // instance.
    void SetUp() override
    {
        ProjectTest::SetUp();
        CTaProjectManager::DeleteInstance();
    }
    void TearDown() override
    {
        // A test may leave a project loaded; it goes with its manager here, before the base
        // fixture is taken down.
        CTaProjectManager::DeleteInstance();
        ProjectTest::TearDown();
    }
};

// A project that reports its destruction.
class CTaWatchedProject : public CTaProject
{
public:
    // The flag is borrowed and written by the destructor, so it has to outlive the project. The
    // tests declare it before handing the project to the manager.
    CTaWatchedProject(const TTaString<char>& path, bool* destroyed) : CTaProject(path), m_pDestroyed(destroyed) {}
    ~CTaWatchedProject() override { *m_pDestroyed = true; }

private:
    bool* m_pDestroyed;
};

// Frees a settings tree that the caller owns, contents first and then the node itself. Pointers
// into the tree are dead afterwards.
void DeleteNode(CTaScriptTreeNode* node)
{
    node->Empty();
    delete node;
}

TEST_F(ProjectManagerTest, WithoutAProjectEverythingIsEmpty)
{
    CTaProjectManager* manager = CTaProjectManager::GetInstance();
    EXPECT_EQ(manager, CTaProjectManager::GetInstance());
    // Initialize does not bring a project into being: the getters after it must still report null
    // or empty.
    manager->Initialize();
    EXPECT_EQ(manager->GetCurrentProject(), nullptr);
    EXPECT_TRUE(manager->GetCurrentProjectFile().IsEmpty());
    EXPECT_TRUE(manager->GetCurrentProjectDirectory().IsEmpty());
    EXPECT_TRUE(manager->GetCurrentProjectExtensions().IsEmpty());
    EXPECT_EQ(manager->GetEditorProjectSettings(), nullptr);
    // With no current project, the edits below have nothing to act on and must simply return.
    // Release must cope with the same state.
    manager->AddExtensionInCurrentProject("A");
    CTaArray<TTaString<char>> names;
    names.Add("B");
    manager->AddExtensionsInCurrentProject(names);
    manager->RemoveExtensionInCurrentProject("A");
    manager->RemoveAllExtensionsInCurrentProject();
    manager->Release();
    EXPECT_EQ(manager->GetCurrentProject(), nullptr);
}

TEST_F(ProjectManagerTest, LoadingReplacesAndDestroysTheCurrentProject)
{
    CTaProjectManager* manager = CTaProjectManager::GetInstance();
    bool firstDestroyed = false;
    CTaWatchedProject* first = new CTaWatchedProject(TaPath("First.project"), &firstDestroyed);
    manager->SetCurrentProject(first);
    // A manager that deleted the old project before comparing pointers would destroy the object it
    // is about to keep, and the flag would show it.
    manager->SetCurrentProject(first); // the same object again: kept
    EXPECT_FALSE(firstDestroyed);
    EXPECT_EQ(manager->GetCurrentProject(), first);

    // A file that does not exist still gives a project (with default settings).
    EXPECT_TRUE(manager->LoadProject(TaPath("Second.project")));
    // From here on, first points to a deleted object; the flag is what may still be looked at.
    EXPECT_TRUE(firstDestroyed);
    ASSERT_NE(manager->GetCurrentProject(), nullptr);
    EXPECT_FALSE(manager->GetCurrentProject()->CheckProjectVersion());
    // The directory keeps its trailing separator: it equals EngineFolder(), to which the next
    // check appends the file name directly.
    EXPECT_EQ(std::string(manager->GetCurrentProjectDirectory().GetText()), EngineFolder());
    EXPECT_EQ(std::string(manager->GetCurrentProjectFile().GetText()), EngineFolder() + "Second.project");

    bool lastDestroyed = false;
    manager->SetCurrentProject(new CTaWatchedProject(TaPath("Third.project"), &lastDestroyed));
    CTaProjectManager::DeleteInstance(); // the manager owns its project
    EXPECT_TRUE(lastDestroyed);
}

TEST_F(ProjectManagerTest, ExtensionsOfTheCurrentProjectAreWrittenToItsFile)
{
    // The temporary writes the file and is gone at the end of the statement, so the manager starts
    // from what is on disk.
    CTaProject("Managed", TaPath("Managed.project"), "Generic", "Cooking", "", "", 0, 0).Save();
    CTaProjectManager* manager = CTaProjectManager::GetInstance();
    manager->LoadProject(TaPath("Managed.project"));
    manager->AddExtensionInCurrentProject("Tiles");
    CTaArray<TTaString<char>> names;
    names.Add("Sky");
    names.Add("Tiles");
    // Tiles is already in the list, so adding Sky and Tiles takes the count from 1 to 2, not 3:
    // duplicates are dropped.
    manager->AddExtensionsInCurrentProject(names);
    CTaArray<TTaString<char>> copy = manager->GetCurrentProjectExtensions();
    ASSERT_EQ(copy.GetCount(), 2);
    copy.Add("NotInTheProject");
    EXPECT_EQ(manager->GetCurrentProjectExtensions().GetCount(), 2);
    // A second project object reads the file afresh. Finding both names there proves that adding
    // an extension saves the project without an explicit Save call.
    EXPECT_EQ(CTaProject(TaPath("Managed.project")).GetExtensions().GetCount(), 2);

    manager->RemoveExtensionInCurrentProject("Tiles");
    EXPECT_EQ(ReadText("Managed.project").find("Tiles"), std::string::npos);
    manager->RemoveAllExtensionsInCurrentProject();
    EXPECT_EQ(ReadText("Managed.project").find("Sky"), std::string::npos);
    EXPECT_TRUE(manager->GetCurrentProjectExtensions().IsEmpty());
}

TEST_F(ProjectManagerTest, EditorSettingsAreHandedOutAsACopy)
{
    CTaProjectManager* manager = CTaProjectManager::GetInstance();
    CTaProject("Plain", TaPath("Plain.project"), "Generic", "Cooking", "", "", 0, 0).Save();
    manager->LoadProject(TaPath("Plain.project"));
    // A loaded project whose file has no editor_settings element gives null, the same answer as
    // having no project, so callers must check for it in both cases.
    EXPECT_EQ(manager->GetEditorProjectSettings(), nullptr);

    const std::string text = "<project project_version=\"1.1\">\n"
                             "    <editor_settings>\n"
                             "        <view zoom=\"2\">\n"
                             "            <grid size=\"32\"/>\n"
                             "        </view>\n"
                             "    </editor_settings>\n"
                             "</project>\n";
    WriteText("Editor.project", text);
    manager->LoadProject(TaPath("Editor.project"));
    // The returned tree belongs to the caller and must be released, here with DeleteNode.
    CTaScriptTreeNode* settings = manager->GetEditorProjectSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->GetIdentifier() == TAID::GetSingleton()->editor_settings);
    ASSERT_EQ(settings->GetChildCount(), 1);
    EXPECT_EQ(settings->GetChild(0)->GetAttributeValueAsInt(TAID::GetSingleton()->zoom), 2);
    ASSERT_EQ(settings->GetChild(0)->GetChildCount(), 1);
    // Changing the returned tree must not reach the file: zoom is removed from the copy, and the
    // text on disk is then compared in full.
    settings->GetChild(0)->RemoveAttribute(*settings->GetChild(0)->FindAttribute(TAID::GetSingleton()->zoom));
    DeleteNode(settings);
    EXPECT_EQ(ReadText("Editor.project"), text);

    // The file is read when asked, so a save in between is seen, and a save
    // keeps the editor's element.
    ASSERT_TRUE(manager->GetCurrentProject()->Save());
    settings = manager->GetEditorProjectSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetChild(0)->GetChild(0)->GetAttributeValueAsInt(CTaIdentifier("size")), 32);
    DeleteNode(settings);

    // The root element is not closed, so the text does not parse. The project stays loaded, yet
    // the settings come back as null instead of a partial tree.
    WriteText("Editor.project", "<project>");
    EXPECT_EQ(manager->GetEditorProjectSettings(), nullptr);
}

// The 18 folders laid out under Generic/Resources. The cases below show that one missing or spelt
// in another case fails the check, while additional ones are accepted.
const char* const RESOURCES[] = {"Animations", "AudioStreams", "DataSets",        "Fonts",  "FSM",     "Material",
                                 "Meshes",     "MetaAnimation", "ParticleSystems", "Prefab", "Ragdoll", "Shaders",
                                 "Shapes",     "Sounds",        "Sprites",         "String", "Subtitles", "Textures"};

// A workspace folder as a new project lays it out, changed by the test case.
struct SWorkspaceCase
{
    const char* label;
    std::vector<std::string> skip;  // folders (relative to the workspace) not made
    std::vector<std::string> extra; // further folders made
    bool acceptable;
};

TEST_F(ProjectManagerTest, TheWorkspaceCheckOnFolderFixtures)
{
    // Settings may be absent, but an unknown folder in Generic is refused. The row with Extra in
    // place of Videos keeps the number of folders at five, so a check that merely counted them
    // would wrongly pass. The lower-case rows demand an exact match of case.
    const SWorkspaceCase cases[] = {
        {"the layout of a new project", {}, {}, true},
        {"without Settings", {"Generic/Settings"}, {}, true},
        {"more resource folders", {}, {"Generic/Resources/AnimLayouts", "Generic/Resources/Sprites_on_2"}, true},
        {"other folders beside Generic", {}, {"Cooking", "Build"}, true},
        {"no Generic folder", {"Generic"}, {"Cooking"}, false},
        {"generic in lower case", {"Generic"}, {"generic/Game", "generic/Levels", "generic/Videos"}, false},
        {"an extra folder in Generic", {}, {"Generic/Extra"}, false},
        {"Videos missing", {"Generic/Videos"}, {}, false},
        {"Videos missing, Extra instead", {"Generic/Videos"}, {"Generic/Extra"}, false},
        {"resources in lower case", {"Generic/Resources"}, {"Generic/resources"}, false},
        {"FSM missing", {"Generic/Resources/FSM"}, {}, false},
        {"fsm in lower case", {"Generic/Resources/FSM"}, {"Generic/Resources/fsm"}, false},
    };
    int index = 0;
    for (const SWorkspaceCase& test : cases)
    {
        SCOPED_TRACE(test.label);
        // Each case gets its own folder, ws0, ws1 and so on. The checks after the loop reuse ws0,
        // so the first row has to remain an acceptable layout.
        const std::string workspace = "ws" + std::to_string(index++);
        std::vector<std::string> folders = {"Generic/Game", "Generic/Levels", "Generic/Settings", "Generic/Videos"};
        for (const char* resource : RESOURCES)
            folders.push_back(std::string("Generic/Resources/") + resource);
        for (const std::string& folder : folders)
        {
            bool skipped = false;
            // Skipping a folder also skips what lies below it: "Generic/Resources" drops
            // "Generic/Resources/FSM". The added slash keeps a sibling that merely starts with the
            // same letters from matching.
            for (const std::string& skip : test.skip)
                skipped = skipped || folder == skip || folder.rfind(skip + "/", 0) == 0;
            if (!skipped)
                MakeFolder(workspace + "/" + folder);
        }
        for (const std::string& folder : test.extra)
            MakeFolder(workspace + "/" + folder);
        MakeFolder(workspace);

        const std::string path = EngineFolder() + workspace + "\\";
        EXPECT_EQ(CTaProjectManager::IsAcceptableWorkspace(path.c_str()), test.acceptable);
    }

    // The path must end with a separator; '/' counts as one.
    const std::string good = EngineFolder() + "ws0";
    EXPECT_FALSE(CTaProjectManager::IsAcceptableWorkspace(good.c_str()));
    EXPECT_TRUE(CTaProjectManager::IsAcceptableWorkspace((Path("ws0") + "/").c_str()));
    // Files do not count as folders.
    WriteText("ws0/Generic/Extra", "a file");
    EXPECT_TRUE(CTaProjectManager::IsAcceptableWorkspace((good + "\\").c_str()));
    // An empty folder, a missing one, nothing.
    MakeFolder("empty");
    EXPECT_FALSE(CTaProjectManager::IsAcceptableWorkspace((EngineFolder() + "empty\\").c_str()));
    EXPECT_FALSE(CTaProjectManager::IsAcceptableWorkspace((EngineFolder() + "missing\\").c_str()));
    EXPECT_FALSE(CTaProjectManager::IsAcceptableWorkspace(""));
}

// The sample project in examples/ is a workspace of this layout, and its
// project file is in the form the engine writes.
TEST_F(ProjectManagerTest, TheSampleProjectIsAWorkspaceWithACurrentProjectFile)
{
    const std::string sample = TA_TEST_DATA_DIR "/../../examples/SampleGame/";
    EXPECT_TRUE(CTaProjectManager::IsAcceptableWorkspace(sample.c_str()));

    CTaProjectManager* manager = CTaProjectManager::GetInstance();
    ASSERT_TRUE(manager->LoadProject((sample + "SampleGame.project").c_str()));
    CTaProject* project = manager->GetCurrentProject();
    EXPECT_TRUE(project->CheckProjectVersion());
    EXPECT_STREQ(project->GetProjectGenericPath().GetText(), "Generic");
    EXPECT_STREQ(project->GetProjectTempDirectory().GetText(), "Cooking");

    // Saving a copy of it (with the path of the copy) reproduces it byte for
    // byte, but for the editor's node, which only a file saved over keeps.
    std::string original = ReadFile(sample + "SampleGame.project");
    const std::string editorNode = "    <editor_settings>\n        <recent_file_list max_recent_file=\"5\"/>\n"
                                   "    </editor_settings>\n";
    // The node must match to the last space. Without the assertion, a failed search would pass
    // npos to erase, which throws.
    const size_t at = original.find(editorNode);
    ASSERT_NE(std::string::npos, at);
    original.erase(at, editorNode.size());
    // Redirects the save to the test's folder, so the sample itself is not overwritten. No earlier
    // file exists there to supply an editor node, hence its removal from the expected text.
    project->SetProjectFile(TaPath("SampleGame.project"));
    ASSERT_TRUE(project->Save());
    EXPECT_EQ(ReadText("SampleGame.project"), original);
}

} // namespace ta_project_manager_test
