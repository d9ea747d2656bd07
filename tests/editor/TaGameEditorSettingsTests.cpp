// The editor settings: the "editor_settings" node written and read back (the
// editor camera included), snapping to the grid and to rulers, and the
// project's recent-file list in a copy of the sample project.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "TaEditorTestSupport.h"
#include "core/TaId.h"
#include "core/TaLocaleTestSupport.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManipulator.h"
#include "objects/TaObjectsTestSupport.h"
#include "project/TaProjectManager.h"
#include "documents/TaEditorFileManager.h"
#include "shell/TaGameEditorSettings.h"
#include "viewport/TaGameEditorRenderer.h"

using namespace ta_editor_test;

namespace
{

// An identifier without a name gives "?", since building a std::string from a null pointer is
// undefined behaviour.
std::string Name(const CTaIdentifier& identifier)
{
    return identifier.GetName() ? identifier.GetName() : "?";
}

// A node as one line: its name, then each attribute as name=value, in order.
std::string Describe(const CTaScriptTreeNode* node)
{
    // The attributes keep their order and their values stay text, so comparing two lines also
    // checks the order in which attributes are written and the number of decimals.
    std::string line = Name(node->GetIdentifier());
    for (int i = 0; i < node->GetAttributeCount(); ++i)
        line += " " + Name(node->GetAttribute(i).GetIdentifier()) + "=" + node->GetAttribute(i).GetValue().GetText();
    return line;
}

std::vector<std::string> DescribeChildren(const CTaScriptTreeNode* node)
{
    std::vector<std::string> lines;
    for (int i = 0; i < node->GetChildCount(); ++i)
        lines.push_back(Describe(node->GetChild(i)));
    return lines;
}

// Every field (and the editor camera) as the settings write them.
std::vector<std::string> Written(CTaGameEditorSettings& settings)
{
    // Save adds its node as a child of the node it is given, so a fresh parent makes child 0 the
    // settings node. The position of a line in the result is the position of the child: 0 is
    // snap_x, 7 is grid, 9 is camera. LoadingNodesAndFiles relies on these indexes.
    CTaScriptTreeNode parent(CTaIdentifier("level"));
    settings.Save(&parent);
    std::vector<std::string> lines = DescribeChildren(parent.GetChild(0));
    parent.Empty();
    return lines;
}

// The caller passes the tree in so that it outlives the returned root node. The check is an EXPECT
// because an ASSERT cannot be used in a function that returns a value; after a failed parse the
// root is still returned.
CTaScriptTreeNode* Parse(CTaScriptTree& tree, const char* xml)
{
    CTaScriptTreeSerializerXML serializer;
    EXPECT_TRUE(serializer.Parse(tree, xml)) << xml;
    return tree.GetRootNode();
}

// A file that cannot be opened gives "<missing>" rather than an empty array, so it does not
// compare equal to a file that exists but is empty.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every field away from its starting value.
void SetEveryField(CTaGameEditorSettings& settings)
{
    settings.SetSnapX(true);
    settings.SetSnapStepX(0.5f);
    settings.SetSnapY(true);
    settings.SetSnapStepY(2.25f);
    settings.SetSnapZ(true);
    settings.SetSnapStepZ(-1.5f);
    settings.SetSnapRulers(true);
    settings.SetSnapRulersThreshold(3.75f);
    settings.SetTranslateX(false);
    settings.SetTranslateY(false);
    settings.SetTranslateZ(false);
    settings.SetGrid(false);
    // The components differ from each other here and in the size and subdivision below, so a
    // reader that exchanges two axes gives other lines than the ones saved.
    settings.SetGridPosition(CTaVector3(1.5f, -2.5f, 3.125f));
    settings.SetGridSize(CTaVector2(64.5f, 32.0f));
    settings.SetGridSubdivision(CTaVector2i(7, 3));
    settings.SetShowMarkers(true);
}

// The editor camera of the renderer moved to other values than it starts with.
void MoveEditorCamera(float shift)
{
    // Needs g_EditorRenderer.Initialize() first, because there is no camera to move before it. The
    // camera belongs to the global renderer and not to a settings object, so a move here shows in
    // what every CTaGameEditorSettings writes afterwards.
    CTaCamera* camera = g_EditorRenderer.GetEditorCamera();
    CTaCameraManipulatorArcBall* manipulator = g_EditorRenderer.GetEditorCameraManipulator();
    camera->SetRelativePosition(10.0f + shift, -20.5f, 30.25f, true);
    camera->SetTarget(1.0f + shift, 2.0f, -3.0f);
    camera->SetZNear(2.5f + shift);
    camera->SetZFar(900.0f);
    manipulator->SetAngleX(0.75 + shift);
    manipulator->SetAngleZ(-1.25);
    camera->SetZoomFactor(0.125f + shift);
    // A positive shift gives type 0 and any other gives type 2, so two calls with shifts 5 and 0
    // differ in the type as well as in the numbers.
    camera->SetType(CTaCamera::EType(shift > 0 ? 0 : 2));
    // The shift goes into the y of the up vector and is taken off the arcball's y: a shift of 5
    // gives an up y of 5 and an arcball y of -155. The round-trip test reads both back.
    camera->SetUp(CTaVector3(0.0f, shift, 1.0f));
    manipulator->SetArcballVector(CTaVector3(4.0f, -150.0f - shift, 6.0f));
    camera->Update();
}

// --- the node written -----------------------------------------------------------

TEST(EditorSettings, SavedDefaultsHoldTheTenChildrenInOrderWithTheCameraOnlyWhenItExists)
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/settings.xml";
    CTaGameEditorSettings settings;
    // The last entry is a bare "camera": the child is written even without an editor camera, but
    // then has no attributes.
    const std::vector<std::string> expected = {
        "snap_x enabled=false value=0.000000",
        "snap_y enabled=false value=0.000000",
        "snap_z enabled=false value=0.000000",
        "snap_rulers enabled=false threshold=10.000000",
        "translate_x enabled=true",
        "translate_y enabled=true",
        "translate_z enabled=true",
        "grid enabled=true position_x=0.000000 position_y=0.000000 position_z=0.000000 size_x=100.000000 "
        "size_y=100.000000 subdivision_x=10 subdivision_y=10",
        "show_markers enabled=false",
        "camera",
    };
    // The first half depends on the global renderer having no camera, so a test that calls
    // Initialize has to call Release before it ends.
    ASSERT_EQ(nullptr, g_EditorRenderer.GetEditorCamera());
    ASSERT_TRUE(settings.Save(TTaString<char>(QFile::encodeName(path).constData())));
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    ASSERT_TRUE(xml.Load(tree, QFile::encodeName(path).constData()));
    EXPECT_EQ("editor_settings", Describe(tree.GetRootNode()));
    EXPECT_EQ(expected, DescribeChildren(tree.GetRootNode()));

    // With the editor camera, the camera child holds its values.
    g_EditorRenderer.Initialize();
    MoveEditorCamera(0.0f);
    ASSERT_TRUE(settings.Save(TTaString<char>(QFile::encodeName(path).constData())));
    // The same tree is loaded a second time, so the nodes of the first load are removed before it.
    tree.Empty();
    ASSERT_TRUE(xml.Load(tree, QFile::encodeName(path).constData()));
    // An ASSERT, because GetChild(9) below needs all ten children to be there.
    ASSERT_EQ(10, tree.GetRootNode()->GetChildCount());
    EXPECT_EQ("camera position_x=10.000000 position_y=-20.500000 position_z=30.250000 target_x=1.000000 "
              "target_y=2.000000 target_z=-3.000000 znear=2.500000 zfar=900.000000 zoom=0.125000 "
              "camera_angle_x=0.750000 camera_angle_z=-1.250000 type=2 arcball_x=4.000000 arcball_y=-150.000000 "
              "arcball_z=6.000000 camera_up_x=0.000000 camera_up_y=0.000000 camera_up_z=1.000000",
              Describe(tree.GetRootNode()->GetChild(9)));
    g_EditorRenderer.Release();
}

TEST(EditorSettings, SavedBytesAndReadValuesAreTheSameUnderACommaLocale)
{
    QTemporaryDir folder;
    const QByteArray plainPath = QFile::encodeName(folder.path() + "/plain.xml");
    const QByteArray commaPath = QFile::encodeName(folder.path() + "/comma.xml");
    CTaGameEditorSettings settings;
    SetEveryField(settings);
    ASSERT_TRUE(settings.Save(TTaString<char>(plainPath.constData())));
    // Declared outside the block so that the values read under the comma locale can be compared
    // after the scope has ended and the usual locale is back.
    CTaGameEditorSettings read;
    {
        // Number formatting and parsing that follow the locale would write 2,250000 for 2.25, and
        // would stop at the point when reading 2.250000, leaving 2. Both directions run inside
        // this scope: one save, and one load of the file written before it.
        ta_locale_test::CScopedCommaLocale comma;
        ASSERT_TRUE(comma.IsActive());
        ASSERT_TRUE(settings.Save(TTaString<char>(commaPath.constData())));
        ASSERT_TRUE(read.Load(TTaString<char>(plainPath.constData())));
    }
    EXPECT_EQ(ReadBytes(plainPath), ReadBytes(commaPath));
    // Two unreadable files would compare equal as "<missing>", so this also checks real content:
    // the y step of 2.25 with a decimal point.
    EXPECT_TRUE(ReadBytes(plainPath).contains("value=\"2.250000\""));
    EXPECT_EQ(Written(settings), Written(read));
}

// --- reading --------------------------------------------------------------------

TEST(EditorSettings, EnabledIsTrueOnlyForTheTextTrue)
{
    // The match is exact: other capitals, a leading space or "1" all read as false, and so does a
    // missing attribute.
    struct SCase
    {
        const char* xml;
        bool snap;
    };
    const SCase cases[] = {
        {"<editor_settings><snap_x enabled=\"true\" value=\"0.5\"/></editor_settings>", true},
        {"<editor_settings><snap_x enabled=\"TRUE\" value=\"0.5\"/></editor_settings>", false},
        {"<editor_settings><snap_x enabled=\"True\" value=\"0.5\"/></editor_settings>", false},
        {"<editor_settings><snap_x enabled=\"1\" value=\"0.5\"/></editor_settings>", false},
        {"<editor_settings><snap_x enabled=\" true\" value=\"0.5\"/></editor_settings>", false},
        {"<editor_settings><snap_x value=\"0.5\"/></editor_settings>", false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.xml);
        CTaGameEditorSettings settings;
        // The flag starts as the opposite of the expected result, so a load that leaves it alone
        // fails. In the last case, without the attribute, the flag therefore has to go from true
        // to false.
        settings.SetSnapX(!c.snap);
        CTaScriptTree tree;
        EXPECT_TRUE(settings.Load(Parse(tree, c.xml)));
        EXPECT_EQ(c.snap, settings.IsSnapX());
        // The step is read whatever becomes of the enabled text beside it.
        EXPECT_EQ(0.5f, settings.GetSnapStepX());
    }
}

TEST(EditorSettings, LoadingNodesAndFiles)
{
    struct SCase
    {
        const char* what;
        const char* xml;  // null: no file at all
        // Chooses between the two ways to load: from a file name, or from a node that is already
        // parsed.
        bool fromFile;
        // What Load returns. It is separate from whether anything changed: a well-formed file
        // without the settings node returns true and changes nothing, while a node of another name
        // passed directly returns false.
        bool result;
        // Lines of the written settings that change from the starting values
        // (index, new line); none: nothing changed.
        std::vector<std::pair<int, std::string>> changed;
    };
    const SCase cases[] = {
        {"a child twice: the last wins",
         "<editor_settings><snap_y enabled=\"true\" value=\"1\"/><snap_y enabled=\"false\" value=\"2\"/>"
         "</editor_settings>",
         false, true, {{1, "snap_y enabled=false value=2.000000"}}},
        {"a level without grid keeps the grid",
         "<editor_settings><show_markers enabled=\"true\"/><camera/></editor_settings>", false, true,
         {{8, "show_markers enabled=true"}}},
        {"grid read whole",
         "<editor_settings><grid enabled=\"false\" position_x=\"1.5\" position_y=\"2\" position_z=\"-3\" "
         "size_x=\"50\" size_y=\"25\" subdivision_x=\"5\" subdivision_y=\"4\"/></editor_settings>",
         false, true,
         {{7, "grid enabled=false position_x=1.500000 position_y=2.000000 position_z=-3.000000 size_x=50.000000 "
              "size_y=25.000000 subdivision_x=5 subdivision_y=4"}}},
        {"a malformed number reads as 0",
         "<editor_settings><snap_rulers enabled=\"true\" threshold=\"near\"/><unknown enabled=\"true\"/>"
         "</editor_settings>",
         false, true, {{3, "snap_rulers enabled=true threshold=0.000000"}}},
        {"a node of another name", "<level><snap_x enabled=\"true\" value=\"1\"/></level>", false, false, {}},
        {"file: the root node",
         "<editor_settings><translate_z enabled=\"false\"/></editor_settings>", true, true,
         {{6, "translate_z enabled=false"}}},
        {"file: the node under a project root",
         "<project><other/><editor_settings><translate_x enabled=\"no\"/></editor_settings>"
         "<editor_settings><translate_y enabled=\"false\"/></editor_settings></project>",
         true, true, {{4, "translate_x enabled=false"}}},
        {"file: without the node", "<project><snap_x enabled=\"true\" value=\"1\"/></project>", true, true, {}},
        {"file: not XML", "snap_x enabled=true <", true, false, {}},
        {"file: empty", "", true, false, {}},
        {"file: missing", nullptr, true, false, {}},
    };
    CTaGameEditorSettings defaults;
    // Taken from an untouched object, so the cases do not repeat the starting values, and a
    // changed default needs no edit here except where a case names the whole line.
    const std::vector<std::string> start = Written(defaults);
    QTemporaryDir folder;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CTaGameEditorSettings settings;
        if (c.fromFile)
        {
            const QString path = folder.path() + "/level.xml";
            // All file cases share one path. Without the removal, the missing-file case would find
            // the file of the case before it.
            QFile::remove(path);
            if (c.xml)
                WriteFile(path, c.xml);
            EXPECT_EQ(c.result, settings.Load(TTaString<char>(QFile::encodeName(path).constData())));
        }
        else
        {
            // The tree is declared before the call so that the node returned by Parse stays alive
            // while Load reads it.
            CTaScriptTree tree;
            EXPECT_EQ(c.result, settings.Load(Parse(tree, c.xml)));
        }
        std::vector<std::string> expected = start;
        for (const auto& [index, line] : c.changed)
            expected[index] = line;
        EXPECT_EQ(expected, Written(settings));
    }
    CTaGameEditorSettings settings;
    // The cast selects the overload that takes a node, since Load also accepts a file name. A null
    // node is refused and leaves the fields as they were.
    EXPECT_FALSE(settings.Load(static_cast<const CTaScriptTreeNode*>(nullptr)));
    EXPECT_EQ(start, Written(settings));
}

TEST(EditorSettings, SavedIntoALevelAndLoadedBackRestoresTheFieldsAndTheCamera)
{
    g_EditorRenderer.Initialize();
    CTaGameEditorSettings settings;
    SetEveryField(settings);
    MoveEditorCamera(5.0f);
    const std::vector<std::string> saved = Written(settings);

    // The level already has a child, so the settings node is expected at index 1: Save appends and
    // keeps what is there.
    CTaScriptTreeNode level(CTaIdentifier("level"));
    level.AddChild(new CTaScriptTreeNode(CTaIdentifier("object_list")));
    EXPECT_TRUE(settings.Save(&level));
    ASSERT_EQ(2, level.GetChildCount());
    const CTaScriptTreeNode* node = level.GetChild(1);

    // The camera is shared, so without this move it would still hold the saved values and a load
    // that skipped the camera would pass. The ASSERT below makes sure that there is a difference
    // to restore.
    MoveEditorCamera(0.0f);
    CTaGameEditorSettings read;
    ASSERT_NE(saved, Written(read));
    EXPECT_TRUE(read.Load(node));
    EXPECT_EQ(saved, Written(read));
    // Both values come from the shift of 5 used before saving; the second move had set them to 0
    // and -150.
    EXPECT_EQ(5.0f, g_EditorRenderer.GetEditorCamera()->GetUp().y);
    EXPECT_EQ(-155.0f, g_EditorRenderer.GetEditorCameraManipulator()->GetArcballVector().y);

    // A second save leaves the first node in place.
    settings.Save(&level);
    // Three children: object_list and two settings nodes, because a save does not replace an
    // earlier node.
    EXPECT_EQ(3, level.GetChildCount());
    level.Empty();

    // Saved while no editor camera existed: the empty camera child leaves
    // the camera of a later level as it is.
    g_EditorRenderer.Release();
    CTaScriptTreeNode cameraless(CTaIdentifier("level"));
    settings.Save(&cameraless);
    g_EditorRenderer.Initialize();
    MoveEditorCamera(1.0f);
    // "read" already holds the same fields as "settings" from the load above, so only a changed
    // camera could make the lines differ after the next load.
    const std::vector<std::string> before = Written(read);
    EXPECT_TRUE(read.Load(cameraless.GetChild(0)));
    EXPECT_EQ(before, Written(read));
    EXPECT_EQ(1.0f, g_EditorRenderer.GetEditorCamera()->GetUp().y);
    cameraless.Empty();
    g_EditorRenderer.Release();
}

// --- snapping -------------------------------------------------------------------

class EditorSnap : public ta_objects_test::ObjectsTest
{
};

TEST_F(EditorSnap, GridStepsPerAxis)
{
    struct SCase
    {
        bool snapX;
        float stepX;
        bool snapY;
        float stepY;
        CTaVector3 position;
        CTaVector3 snapped;
    };
    const SCase cases[] = {
        {true, 0.5f, false, 0.5f, {1.26f, 3.3f, 7.1f}, {1.5f, 3.3f, 7.1f}},
        {true, 0.5f, false, 0.0f, {1.25f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}},
        {true, 0.5f, false, 0.0f, {-1.25f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
        {true, 0.0f, true, 0.0f, {1.26f, -3.3f, 7.1f}, {1.26f, -3.3f, 7.1f}},
        {false, 0.5f, true, 2.0f, {1.26f, 3.3f, 7.1f}, {1.26f, 4.0f, 7.1f}},
    };
    for (const SCase& c : cases)
    {
        CTaGameEditorSettings settings;
        settings.SetSnapX(c.snapX);
        settings.SetSnapStepX(c.stepX);
        settings.SetSnapY(c.snapY);
        settings.SetSnapStepY(c.stepY);
        // Z has a step but its snapping stays off, so 7.1 must come through unchanged in every
        // case that uses it.
        settings.SetSnapStepZ(0.5f);
        const CTaVector3 snapped = settings.ApplySnapTo(c.position);
        SCOPED_TRACE(testing::Message() << c.position.x << " " << c.position.y << " " << c.position.z);
        EXPECT_EQ(c.snapped.x, snapped.x);
        EXPECT_EQ(c.snapped.y, snapped.y);
        EXPECT_EQ(c.snapped.z, snapped.z);
    }
}

// The threshold is left at its starting value of 10 and is inclusive: from a ruler at 10, a
// position of 20 is captured and 20.5 is not. In the first two cases both rulers are 1 away from
// 11, and swapping their creation order swaps the result.
TEST_F(EditorSnap, RulersCaptureXAndYWithinTheThresholdTheLastVisitedWinning)
{
    struct SRuler
    {
        int axis;
        float value;
        bool enabled;
    };
    struct SCase
    {
        const char* what;
        std::vector<SRuler> rulers;
        bool snapRulers;
        CTaVector3 position;
        CTaVector3 snapped;
    };
    const SCase cases[] = {
        {"two x rulers: the last visited", {{0, 10, true}, {0, 12, true}}, true, {11, 5, 5}, {12, 5, 5}},
        {"the same rulers the other way round", {{0, 12, true}, {0, 10, true}}, true, {11, 5, 5}, {10, 5, 5}},
        {"a disabled ruler is ignored", {{0, 10, true}, {0, 12, false}}, true, {11, 5, 5}, {10, 5, 5}},
        {"threshold reached", {{0, 10, true}}, true, {20, 5, 5}, {10, 5, 5}},
        {"threshold passed", {{0, 10, true}}, true, {20.5f, 5, 5}, {20.5f, 5, 5}},
        {"a y ruler captures y", {{1, -4, true}}, true, {3, 5, 5}, {3, -4, 5}},
        {"z is never captured", {{2, 0, true}}, true, {3, 4, 3}, {3, 4, 3}},
        {"ruler snapping off", {{0, 10, true}, {1, 10, true}}, false, {11, 9, 5}, {11, 9, 5}},
    };
    const CTaIdentifier pool("snap");
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Rulers left over from an earlier case would capture positions in this one, so the layer
        // has to be empty at the start of each round.
        ASSERT_EQ(0, DefaultLayer()->GetShownObjectCount());
        for (const SRuler& r : c.rulers)
        {
            // The ruler is created on axis 0 or 1 and gets its real axis afterwards; for axis 2
            // the remainder is 0, so it starts as an x ruler. Its value goes into both x and y, so
            // the position fits either axis.
            CTaRuler* ruler = Rulers()->CreateRulerAutoName(pool, DefaultLayer(), CTaRuler::EAxis(r.axis % 2),
                                                            At(r.value, r.value, 0), r.enabled);
            ASSERT_NE(nullptr, ruler);
            ruler->SetAxis(CTaRuler::EAxis(r.axis));
        }
        CTaGameEditorSettings settings;
        settings.SetSnapRulers(c.snapRulers);
        // The z step is still 0, so switching z snapping on must not move z either. The z ruler
        // lies at 0 with x, y and z of the position all within 10 of it, so a capture on any axis
        // would show.
        settings.SetSnapZ(true);
        const CTaVector3 snapped = settings.ApplySnapTo(c.position);
        EXPECT_EQ(c.snapped.x, snapped.x);
        EXPECT_EQ(c.snapped.y, snapped.y);
        EXPECT_EQ(c.snapped.z, snapped.z);
        Rulers()->Clear(pool);
    }
}

// --- the recent-file list -------------------------------------------------------

class EditorRecentFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test works on its own copy, so adding and clearing entries does not touch the
        // sample project. m_sample keeps the text without the settings node, while the file
        // written here gets an empty one.
        m_path = m_folder.path() + "/SampleGame.project";
        QByteArray project = ReadBytes(TA_EXAMPLES_DIR "/SampleGame/SampleGame.project");
        // QByteArray::replace does nothing when the text is not found, so the two contains checks
        // stop the test if the sample's closing tag or its shipped node ever changes form.
        ASSERT_TRUE(project.contains("</project>"));
        // The sample ships with the editor's node; the fixture's projects are
        // made from the file without it.
        const QByteArray shipped = "    <editor_settings>\n        <recent_file_list max_recent_file=\"5\"/>\n"
                                   "    </editor_settings>\n";
        ASSERT_TRUE(project.contains(shipped));
        project.replace(shipped, "");
        m_sample = project;
        project.replace("</project>", "    <editor_settings/>\n</project>");
        WriteFile(m_path, project);
        ASSERT_TRUE(CTaProjectManager::GetInstance()->LoadProject(QFile::encodeName(m_path).constData()));
        CTaEditorFileManager::SetCurrentFileTypeLoaded(CTaEditorFileManager::FILE_TYPE_LEVEL);
    }
    void TearDown() override
    {
        // Undoes MakeReadOnly by adding the owner's write permission to the bits that are set.
        // This runs after every test, including one that stopped at a failed ASSERT.
        QFile::setPermissions(m_path, QFile::permissions(m_path) | QFileDevice::WriteOwner);
        CTaEditorFileManager::SetCurrentFileTypeLoaded(CTaEditorFileManager::FILE_TYPE_LEVEL);
        // The project lives in this test's folder: later tests start without one.
        CTaProjectManager::GetInstance()->SetCurrentProject(nullptr);
    }

    // Starts with an empty array because GetRecentFile appends to the one it gets. The order is
    // the one it delivers, newest first.
    static std::vector<std::string> Recent()
    {
        CTaArray<TTaString<char>> names;
        CTaGameEditorSettings::GetRecentFile(names);
        std::vector<std::string> list;
        for (int i = 0; i < names.GetCount(); ++i)
            list.push_back(names[i].GetText());
        return list;
    }
    static bool Add(const char* name) { return CTaGameEditorSettings::AddRecentFile(TTaString<char>(name)); }
    // The project file's "recent_file_list" as written.
    std::vector<std::string> ListInFile() const
    {
        // Parses the file from disk instead of asking GetRecentFile, so it also sees the maximum
        // and the type of each entry. The first line is the list itself and the entries follow in
        // file order, oldest first, so back() is the newest. "<no list>" stands for either node
        // being absent.
        CTaScriptTree tree;
        CTaScriptTreeSerializerXML xml;
        EXPECT_TRUE(xml.Load(tree, QFile::encodeName(m_path).constData()));
        const CTaScriptTreeNode* settings = tree.GetRootNode()->FindChild(CTaIdentifier("editor_settings"));
        const CTaScriptTreeNode* list = settings ? settings->FindChild(CTaIdentifier("recent_file_list")) : nullptr;
        if (!list)
            return {"<no list>"};
        std::vector<std::string> lines{Describe(list)};
        for (const std::string& line : DescribeChildren(list))
            lines.push_back(line);
        return lines;
    }
    void WriteList(const char* list)
    {
        // Starts from the text without the node, so the file ends up with exactly one
        // editor_settings. The project is not loaded again: the tests then call Add and Recent
        // directly, which work from what the file now holds.
        QByteArray project = m_sample;
        project.replace("</project>", QByteArray("<editor_settings>") + list + "</editor_settings></project>");
        WriteFile(m_path, project);
    }
    void MakeReadOnly() { ASSERT_TRUE(QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::ReadGroup)); }
    static bool OwnerMayWrite(const QString& path)
    {
        // Looks at the owner's write bit instead of trying to open the file, so the answer does
        // not depend on the user who runs the test. If stat fails, the file counts as not
        // writable.
        struct stat st;
        return stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IWUSR) != 0;
    }
    // Answers the next message box with the button, keeping its title and text.
    void Answer(QMessageBox::StandardButton button)
    {
        // Has to be called before the action that opens the box, because a modal box holds up its
        // caller until it is closed. The title and text are copied before the click, which ends
        // the box.
        OnNextModal([this, button](QWidget* modal) {
            QMessageBox* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(nullptr, box);
            m_boxTitle = box->windowTitle();
            m_boxText = box->text();
            box->button(button)->click();
        });
    }

    QTemporaryDir m_folder;
    QString m_path;
    // The sample project's bytes without the editor_settings node; the base for WriteList and for
    // the byte comparisons.
    QByteArray m_sample;
    QString m_boxTitle;
    QString m_boxText;
};

TEST_F(EditorRecentFiles, NamesComeBackNewestFirstOneEntryPerNameAtMostTheMaximum)
{
    EXPECT_EQ(std::vector<std::string>{}, Recent());
    EXPECT_TRUE(Add("Levels\\A.level"));
    // The project had only an empty editor_settings, so the first addition creates the list with a
    // maximum of 5. The backslash in the name is kept.
    EXPECT_EQ((std::vector<std::string>{"recent_file_list max_recent_file=5",
                                        "recent_file name_file=Levels\\A.level type=level"}),
              ListInFile());
    EXPECT_TRUE(Add("B.level"));
    EXPECT_TRUE(Add("C.level"));
    EXPECT_EQ((std::vector<std::string>{"C.level", "B.level", "Levels\\A.level"}), Recent());
    // The names are appended to what the array holds.
    CTaArray<TTaString<char>> names;
    names.Add(TTaString<char>("kept"));
    CTaGameEditorSettings::GetRecentFile(names);
    // Four: the entry that was there and the three recent files after it.
    ASSERT_EQ(4, names.GetCount());
    EXPECT_STREQ("kept", names[0].GetText());
    EXPECT_STREQ("C.level", names[1].GetText());

    // Re-adding moves the name to the end.
    EXPECT_TRUE(Add("B.level"));
    EXPECT_EQ((std::vector<std::string>{"B.level", "C.level", "Levels\\A.level"}), Recent());
    // A sixth name drops the oldest.
    for (const char* name : {"D.level", "E.level", "F.level"})
        EXPECT_TRUE(Add(name));
    // Before F the file holds A, C, B, D, E from oldest to newest. Adding F makes six, so A goes,
    // and reading from the end gives F, E, D, B, C.
    EXPECT_EQ((std::vector<std::string>{"F.level", "E.level", "D.level", "B.level", "C.level"}), Recent());

    // While a prefab is edited, the entry is typed "prefab".
    CTaEditorFileManager::SetCurrentFileTypeLoaded(CTaEditorFileManager::FILE_TYPE_PREFAB);
    EXPECT_TRUE(Add("Crate.prefab"));
    EXPECT_EQ("recent_file name_file=Crate.prefab type=prefab", ListInFile().back());

    EXPECT_TRUE(CTaGameEditorSettings::ClearRecentFile());
    EXPECT_EQ(std::vector<std::string>{}, Recent());
    // Clearing removes the entries but keeps the list node and its maximum.
    EXPECT_EQ(std::vector<std::string>{"recent_file_list max_recent_file=5"}, ListInFile());
}

TEST_F(EditorRecentFiles, TheMaximumIsTheFilesAndALongerListLosesOneEntryPerAddition)
{
    WriteList("<recent_file_list max_recent_file=\"3\"><recent_file name_file=\"X\" type=\"level\"/>"
              "<recent_file name_file=\"Y\" type=\"level\"/><recent_file name_file=\"Z\" type=\"prefab\"/>"
              "</recent_file_list>");
    // With a maximum of 3, adding W to X, Y, Z drops X, the oldest in file order.
    EXPECT_TRUE(Add("W"));
    EXPECT_EQ((std::vector<std::string>{"W", "Z", "Y"}), Recent());

    WriteList("<recent_file_list max_recent_file=\"2\"><recent_file name_file=\"a\"/><recent_file name_file=\"b\"/>"
              "<recent_file name_file=\"c\"/><recent_file name_file=\"d\"/></recent_file_list>");
    // The list holds four entries with a maximum of 2. An addition removes one entry and not all
    // the surplus, so the count stays at four: a goes when e comes, then b when f comes. The
    // entries have no type attribute and are still listed.
    EXPECT_TRUE(Add("e"));
    EXPECT_EQ((std::vector<std::string>{"e", "d", "c", "b"}), Recent());
    EXPECT_TRUE(Add("f"));
    EXPECT_EQ((std::vector<std::string>{"f", "e", "d", "c"}), Recent());
}

// A project file without the editor's node is not cleared, and gets the node
// with its first recent file: the rest of the file stays as it was, byte for
// byte.
TEST_F(EditorRecentFiles, AProjectWithoutTheNodeGetsItWithTheFirstRecentFile)
{
    // Replaces the file from SetUp, which has an empty settings node, with one that has none.
    WriteFile(m_path, m_sample);
    EXPECT_EQ(std::vector<std::string>{}, Recent());
    EXPECT_FALSE(CTaGameEditorSettings::ClearRecentFile());
    EXPECT_EQ(m_sample, ReadBytes(m_path));

    EXPECT_TRUE(Add("Garden"));
    // The expected text is made by inserting lines before the closing tag, not by the serializer,
    // so the comparison also fixes the indentation and the line breaks of the new node.
    QByteArray expected = m_sample;
    expected.replace("</project>", "    <editor_settings>\n"
                                   "        <recent_file_list max_recent_file=\"5\">\n"
                                   "            <recent_file name_file=\"Garden\" type=\"level\"/>\n"
                                   "        </recent_file_list>\n"
                                   "    </editor_settings>\n"
                                   "</project>");
    EXPECT_EQ(expected, ReadBytes(m_path));
    EXPECT_EQ(std::vector<std::string>{"Garden"}, Recent());
    EXPECT_TRUE(Add("Ruins"));
    EXPECT_EQ((std::vector<std::string>{"Ruins", "Garden"}), Recent());
}

// The shipped sample lists recent files from its first start on.
TEST_F(EditorRecentFiles, TheSampleShipsWithTheNode)
{
    // Here the file is the shipped one, whose node already holds an empty list, so the addition
    // fills that list.
    WriteFile(m_path, ReadBytes(TA_EXAMPLES_DIR "/SampleGame/SampleGame.project"));
    EXPECT_TRUE(Add("Garden"));
    EXPECT_EQ(std::vector<std::string>{"Garden"}, Recent());
}

TEST_F(EditorRecentFiles, AReadOnlyProjectFileIsWrittenOnlyWhenTheUserAgrees)
{
    // One entry is recorded while the file is still writable, so the later checks can tell an
    // unchanged list from an empty one.
    ASSERT_TRUE(Add("A.level"));
    const QByteArray before = ReadBytes(m_path);
    MakeReadOnly();

    Answer(QMessageBox::No);
    EXPECT_FALSE(Add("B.level"));
    EXPECT_EQ("Failed to save", m_boxTitle);
    EXPECT_EQ("Failed to save the level : File is read only. Do you want to overwrite it?", m_boxText);
    // Refusing leaves both the bytes and the permissions alone, so the next addition asks again.
    EXPECT_EQ(before, ReadBytes(m_path));
    EXPECT_FALSE(OwnerMayWrite(m_path));

    Answer(QMessageBox::Yes);
    EXPECT_TRUE(Add("B.level"));
    // Agreeing gives the owner write permission and then saves. The list holds B once, above A,
    // since the refused attempt recorded nothing.
    EXPECT_TRUE(OwnerMayWrite(m_path));
    EXPECT_EQ((std::vector<std::string>{"B.level", "A.level"}), Recent());
}

TEST_F(EditorRecentFiles, AFailedClearIsReported)
{
    ASSERT_TRUE(Add("A.level"));
    const QByteArray before = ReadBytes(m_path);
    MakeReadOnly();
    // Unlike an addition, clearing a read-only file offers no choice to overwrite: the box only
    // reports the failure, the call returns false and the entries stay in the file.
    Answer(QMessageBox::Ok);
    EXPECT_FALSE(CTaGameEditorSettings::ClearRecentFile());
    EXPECT_EQ("Saving failed", m_boxTitle);
    EXPECT_EQ("Fail to save settings file", m_boxText);
    EXPECT_EQ(before, ReadBytes(m_path));
}

}  // namespace
