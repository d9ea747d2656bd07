// The editor in one process on a real X server, on a copy of the sample
// project brought up to date by the project updater and compiled by the real
// asset compiler. The main road: a sample level opens through the load
// dialog, a light is placed with the creation tool in the view, its pick
// colour is under the click and a Select click picks it, undo gives back the
// pick buffer's picture of the view's X11 window pixel for pixel, Ctrl+S
// writes the level and compiles again, and the level released and loaded
// again holds the light and saves to the same file. The render view: a dummy
// in the pick buffer, clicked and dragged on the server. Project > Load
// Project twice in one editor, a level drawn each time. The shipped levels
// saved unchanged keep every object and attribute. One test a process: the
// editor starts once in a process.
//
// The program lives in its own folder, whose Tools/ links to the real asset
// compiler (the editor starts the compiler beside itself).
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLineF>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <vector>
#include <string>

#include "support/TaTestSupport.h"
#include "core/TaId.h"
#include "documents/QTaSelectFileModel.h"
#include "documents/QTaSelectLevelWindows.h"
#include "documents/TaEditorFileManager.h"
#include "entities/QTaEntitySelectionWindow.h"
#include "editor_xvfb/TaEditorXvfbSupport.h"
#include "explorers/QTaExplorerManager.h"
#include "explorers/QTaItemExplorer.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaCameraManipulator.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaDummyCircle.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEntity3.h"
#include "particles/TaParticleSystemInstance.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaLight.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPickableObject.h"
#include "core/TaLog.h"
#include "project/QTaAssetCompilerWindow.h"
#include "project/QTaNewProjectWizard.h"
#include "project/QTaEditorProjectManager.h"
#include "render/TaDisplayWindow.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "scene/TaLayerObject.h"
#include "scene/TaMovable.h"
#include "scene/TaObject.h"
#include "shell/QTaConsole.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaEditorInterface.h"
#include "shell/TaEditorStart.h"
#include "undo/TaEditorActionManager.h"
#include "viewport/QTaRenderView.h"
#include "viewport/TaGameEditorRenderer.h"
#include "viewport/TaManipulator.h"

namespace
{

using ta_editor_xvfb::GrabWindow;
using ta_editor_xvfb::MovePointerTo;
using ta_editor_xvfb::RunCommand;

// What Qt printed about its automatic slot connections since the start.
QStringList g_slotWarnings;
const char* const kLevel = "Garden";

// The level file's object kinds and the object explorer's kind rows.
const std::map<std::string, QString> kKindRows = {
    {"billboard", "Billboard"},       {"camera", "Camera"},
    {"collision_segment", "Collision Segment"}, {"collision_shape", "Collision Shape"},
    {"dummy_aabb2", "Dummy AABB2"},   {"dummy_aabb3", "Dummy AABB3"},
    {"dummy_circle", "Dummy Circle"}, {"dummy_sphere", "Dummy Sphere"},
    {"entity2", "Entity 2"},          {"entity", "Entity 3"},
    {"light", "Light"},               {"particle_system", "Particle System"},
    {"path", "Path"},                 {"prefab", "Prefab"},
    {"ruler", "Ruler"},               {"text_zone", "Text Zone"}};

QAction* Action(const char* name)
{
    QAction* action = QTaMainWindow::GetInstance()->findChild<QAction*>(name);
    EXPECT_NE(nullptr, action) << name;
    return action;
}

// Waits until the compile window has no continuation left and its process
// has ended; the process's exit code (-1 when it did not end normally).
int WaitForCompile()
{
    QTaAssetCompilerWindow* compile = QTaAssetCompilerWindow::GetInstance();
    const bool ended = QTest::qWaitFor(
        [compile] {
            QProcess* process = compile->GetProcess();
            return !compile->HasCallback() && process && process->state() == QProcess::NotRunning;
        },
        ta_test_support::kTestWaitLimitMs);
    if (!ended)
        return -1;
    QProcess* process = compile->GetProcess();
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
}

// Counts the frames the view draws while it lives: each is one paint event.
class CFrameCounter : public QObject
{
public:
    explicit CFrameCounter(QWidget* view) : m_view(view) { m_view->installEventFilter(this); }
    ~CFrameCounter() override { m_view->removeEventFilter(this); }
    // True once `frames` more frames were drawn, false when the shared limit
    // came first.
    bool WaitForMore(int frames)
    {
        const int wanted = m_frames + frames;
        return QTest::qWaitFor([this, wanted] { return m_frames >= wanted; }, ta_test_support::kTestWaitLimitMs);
    }
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == m_view && event->type() == QEvent::Paint)
            ++m_frames;
        return false;
    }

private:
    QWidget* m_view;
    int m_frames = 0;
};

// The view's window as the X server shows it, once two shots in a row agree
// with frames drawn before each (the frames have settled). Two frames: the
// first draws the last change, and the second comes only after the event
// loop has sent the first to the server.
QImage SettledShot(const QTemporaryDir& folder)
{
    const QString window = QString::number(g_pRenderView->winId());
    CFrameCounter frames(g_pRenderView);
    QImage previous;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ta_test_support::kTestWaitLimitMs)
    {
        if (!frames.WaitForMore(2))
            break;
        QImage shot = GrabWindow(window, folder);
        if (!shot.isNull() && shot == previous)
            return shot;
        previous = shot;
    }
    ADD_FAILURE() << "the view's picture did not settle";
    return previous;
}

// The colour a pick id is drawn in: its low 24 bits as red, green, blue.
QRgb PickColour(uint32_t id)
{
    return id & 0xFFFFFFu;
}

// The file read as a script tree and written back by the engine's writer,
// after `edit` changed the tree: two files that hold the same tree give the
// same bytes.
QByteArray Canonical(const QString& path, const std::function<void(CTaScriptTreeNode*)>& edit,
                     const QTemporaryDir& folder)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    EXPECT_TRUE(xml.Load(tree, QFile::encodeName(path).constData())) << path.toStdString();
    if (!tree.GetRootNode())
        return {};
    edit(tree.GetRootNode());
    const QString out = folder.filePath("canonical.xml");
    EXPECT_TRUE(xml.Save(tree, QFile::encodeName(out).constData()));
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes the children of that name out of the node and deletes them.
void DropChildren(CTaScriptTreeNode* node, const char* name)
{
    for (int i = node ? node->GetChildCount() - 1 : -1; i >= 0; --i)
    {
        CTaScriptTreeNode* child = node->GetChild(i);
        if (child->GetIdentifier() == CTaIdentifier(name))
        {
            node->RemoveChild(i);
            child->Empty();
            delete child;
        }
    }
}

// Leaves out the editor settings node.
void DropSettings(CTaScriptTreeNode* root)
{
    DropChildren(root, "editor_settings");
}

// The object explorer's kind row of that text.
QTaItemExplorer* KindRow(const QString& text)
{
    for (int i = 0; i < QTaExplorerManager::KIND_ROW_COUNT; ++i)
    {
        QTaItemExplorer* row = QTaExplorerManager::GetInstance()->GetKindRow(i);
        if (row && row->text() == text)
            return row;
    }
    return nullptr;
}

// Each kind row holds as many rows as the level's object list has nodes of
// its kind.
void ExpectKindRowsOf(const QString& levelFile)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    ASSERT_TRUE(xml.Load(tree, QFile::encodeName(levelFile).constData()));
    const CTaScriptTreeNode* list = tree.GetRootNode()->FindChild(CTaIdentifier("object_list"));
    ASSERT_NE(nullptr, list);
    std::map<QString, int> expected;
    for (const auto& kind : kKindRows)
        expected[kind.second] = 0;
    // Every node of a kind below the list: a prefab instance's objects are
    // listed under their kinds too.
    std::function<void(const CTaScriptTreeNode*)> count = [&](const CTaScriptTreeNode* node) {
        for (int i = 0; i < node->GetChildCount(); ++i)
        {
            const auto kind = kKindRows.find(node->GetChild(i)->GetIdentifier().DebugString().GetText());
            if (kind != kKindRows.end())
                ++expected[kind->second];
            count(node->GetChild(i));
        }
    };
    count(list);
    for (const auto& [text, count] : expected)
    {
        QTaItemExplorer* row = KindRow(text);
        ASSERT_NE(nullptr, row) << text.toStdString();
        EXPECT_EQ(count, row->rowCount()) << text.toStdString();
    }
}

// Opens the level through the load dialog: its row chosen, Return pressed.
void LoadThroughDialog(const char* name)
{
    g_EditorInterface.OpenSelectLoadLevelWindow();
    QTaSelectLoadLevelWindow* dialog = QTaSelectLoadLevelWindow::GetInstance();
    ASSERT_TRUE(dialog->isVisible());
    dialog->findChild<QRadioButton*>("radioButtonLevel")->setChecked(true);
    const QModelIndexList rows = dialog->GetProxyModel()->match(dialog->GetProxyModel()->index(0, 0),
                                                                Qt::DisplayRole, name, 1, Qt::MatchFixedString);
    ASSERT_EQ(1, rows.size()) << name;
    dialog->GetTreeView()->selectionModel()->select(rows[0],
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
}

CTaObject* LightNamed(const QString& name)
{
    CTaPickableObject* handle = CTaEditorObjectManager::GetInstance()->GetObjectInList(
        TTaString<char>(name.toUtf8().constData()));
    return handle ? handle->GetAsObject() : nullptr;
}

// The editor started on a copy of the sample project in `work`, brought up
// to date by the project updater: the project opens, the real compile runs
// and its one continuation builds the editor windows, the view runs.
void StartOnProject(const QString& project);

void StartOnSample(const QTemporaryDir& work)
{
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "no X display";
    ASSERT_TRUE(CTaEditorFileManager::CopyRecursively(TA_EXAMPLES_DIR "/SampleGame", work.filePath("SampleGame")));
    const QString project = work.filePath("SampleGame/SampleGame.project");
    int status = -1;
    RunCommand(TA_EDITOR_BIN_DIR "/TaProjectUpdater", {project}, &status);
    ASSERT_EQ(0, status);
    StartOnProject(project);
}

// The editor started on the project as the program's argument starts it: the
// compile, its continuation, the running view. Qt said nothing about slots
// it could not connect.
void StartOnProject(const QString& project)
{
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "no X display";
    QSettings("TalvoResearch", "TalvoEditor").setValue("assetswindow/autoskip", true);
    TaEditorSetUp(TA_EDITOR_BIN_DIR);
    OpenProjectAndCompile(QFile::encodeName(project).constData());
    ASSERT_EQ(0, WaitForCompile());
    ASSERT_NE(nullptr, g_pRenderView);
    QTaMainWindow* window = QTaMainWindow::GetInstance();
    EXPECT_EQ(1, window->findChildren<QTaRenderView*>().size());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, ta_test_support::kTestWaitLimitMs));
    ASSERT_TRUE(QTest::qWaitFor([] { return g_pRenderView->GetStatus() == CTaApplication::e_status_running; },
                                ta_test_support::kTestWaitLimitMs));
    EXPECT_EQ(QStringList(), g_slotWarnings);
}

// The server's own pointer rests on the view's point, so that a motion it
// reports between a press and its release cannot stretch a rubber band.
void RestPointerOn(const QPoint& click)
{
    EXPECT_TRUE(MovePointerTo(g_pRenderView->mapToGlobal(click))) << "the pointer's motion did not come";
}

// A dummy box of that half size at the origin, on the default layer, placed
// in the editor; null when it could not be made.
CTaDummyAABB2* AddDummyAtOrigin(const char* name, float half)
{
    CTaLayer* layer = CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
    if (!layer)
        return nullptr;
    CTaDummyAABB2* dummy = CTaDummyAABB2Manager::GetInstance()->CreateDummyAABB2(
        TAID::GetSingleton()->global, CTaIdentifier(name), layer, true, CTaVector3(0, 0, 0), CTaEulerAngles(0, 0, 0),
        CTaVector3(1, 1, 1), CTaAABB2(CTaVector2(-half, -half), CTaVector2(half, half)));
    if (dummy)
        CTaEditorObjectManager::GetInstance()->AddObjectInEditor(dummy);
    return dummy;
}

// Runs the next frame's pick render, then a frame after it, so that the
// pick render's picture has gone to the server.
void DrawPickBuffer()
{
    g_pRenderView->SetPickBufferNeedToUpdate(true);
    EXPECT_TRUE(QTest::qWaitFor([] { return !g_pRenderView->IsPickBufferNeedToUpdate(); },
                                ta_test_support::kTestWaitLimitMs))
        << "no frame drew the pick buffer";
    CFrameCounter frames(g_pRenderView);
    EXPECT_TRUE(frames.WaitForMore(1)) << "no frame after the pick render";
}

TEST(EditorMainRoad, OpenPlaceALightUndoSaveAndReload)
{
    QTemporaryDir work;
    const QString levelFile = work.filePath(QString("SampleGame/Generic/Levels/%1/%1.level").arg(kLevel));
    const QString hashMap = work.filePath("SampleGame/Cooking/Linux/OpenGL3/HashMap.dat");
    StartOnSample(work);
    if (HasFatalFailure())
        return;
    QTaMainWindow* window = QTaMainWindow::GetInstance();
    QTemporaryDir scratch;
    const QString original = scratch.filePath("original.level");
    QFile::copy(levelFile, original);
    const QDateTime firstCompile = QFileInfo(hashMap).lastModified();

    // The level through the load dialog: its objects in the kind rows.
    LoadThroughDialog(kLevel);
    const QString levelName = QString(kLevel).toLower();
    EXPECT_STREQ((levelName + ".level").toUtf8().constData(),
                 CTaEditorFileManager::GetCurrentFileLoadedIdentifier().GetName());
    ExpectKindRowsOf(levelFile);
    const int lightsBefore = KindRow("Light")->rowCount();

    // The pick buffer in the view, with the markers of lights and dummies
    // shown (the debug information).
    if (!g_pRenderView->IsShowDebugInfo())
        Action("actionDebugInformation")->trigger();
    ASSERT_TRUE(g_pRenderView->IsShowDebugInfo());
    Action("actionPickBuffer")->trigger();
    const QPoint click(g_pRenderView->width() / 2 + 37, g_pRenderView->height() / 2 - 23);
    RestPointerOn(click);

    // A light: its action, then a press and release and a second click; it
    // takes the first free automatic name.
    const QString lightName = QString::fromUtf8(
        CTaLightManager::GetInstance()->GenerateAutoName(TAID::GetSingleton()->global).DebugString().GetText());
    EXPECT_TRUE(lightName.startsWith("light_auto_")) << lightName.toStdString();
    // A frame draws the new light before anything else happens: the markers
    // take their size as that frame draws the selection.
    const auto place = [&click, &lightName] {
        Action("actionObjectTypeLightOmni")->trigger();
        QTest::mouseClick(g_pRenderView, Qt::LeftButton, Qt::NoModifier, click);
        QTest::mouseClick(g_pRenderView, Qt::LeftButton, Qt::NoModifier, click);
        if (QTest::qWaitFor([&lightName] { return LightNamed(lightName) != nullptr; },
                            ta_test_support::kTestWaitLimitMs))
        {
            EXPECT_TRUE(CFrameCounter(g_pRenderView).WaitForMore(1)) << "no frame drew the light";
        }
    };
    // The point markers take their size from the last selection, which the
    // new light becomes: the picture before the light is taken once a light
    // placed at the same spot has been undone.
    place();
    ASSERT_NE(nullptr, LightNamed(lightName)) << "no light " << lightName.toStdString();
    Action("actionUndo")->trigger();
    ASSERT_EQ(nullptr, LightNamed(lightName));
    const QImage before = SettledShot(scratch);
    ASSERT_FALSE(before.isNull());

    place();
    CTaObject* light = LightNamed(lightName);
    ASSERT_NE(nullptr, light) << "no light " << lightName.toStdString();
    CTaMovable* movable = dynamic_cast<CTaMovable*>(light);
    ASSERT_NE(nullptr, movable);
    EXPECT_NEAR(0.0f, movable->GetRelativePosition().z, 1e-4f);
    EXPECT_EQ(lightsBefore + 1, KindRow("Light")->rowCount());
    CTaArray<QTaItemExplorer*> rows;
    EXPECT_TRUE(QTaExplorerManager::GetInstance()->FindItemInMap(light->GetObjectName(), rows));
    EXPECT_EQ(2, rows.GetCount());
    EXPECT_TRUE(Action("actionUndo")->isEnabled());
    EXPECT_TRUE(window->windowTitle().endsWith(" *")) << window->windowTitle().toStdString();

    // The pick buffer shows the light's colour under the click, and a
    // Select click there selects it.
    const QImage placed = SettledShot(scratch);
    EXPECT_EQ(PickColour(light->GetPickId()), placed.pixel(click) & 0xFFFFFF);
    Action("actionModifierSelect")->trigger();
    g_Selection.Clear(false);
    QTest::mouseClick(g_pRenderView, Qt::LeftButton, Qt::NoModifier, click);
    (void)QTest::qWaitFor([] { return !g_Selection.IsEmpty(); }, ta_test_support::kTestWaitLimitMs);
    ASSERT_EQ(1, g_Selection.GetPickedObjectListSize());
    EXPECT_EQ(light, g_Selection.GetPickedObject(0)->GetAsObject());
    g_Selection.Clear(false);

    // Undo gives back the earlier picture, redo the light.
    Action("actionUndo")->trigger();
    EXPECT_EQ(nullptr, LightNamed(lightName));
    EXPECT_EQ(before, SettledShot(scratch));
    Action("actionRedo")->trigger();
    light = LightNamed(lightName);
    ASSERT_NE(nullptr, light);
    const QImage redone = SettledShot(scratch);
    EXPECT_EQ(PickColour(light->GetPickId()), redone.pixel(click) & 0xFFFFFF);
    const CTaVector3 position = dynamic_cast<CTaMovable*>(light)->GetRelativePosition();

    // Ctrl+S: the level file differs from the original only by the light,
    // its layer's box and the editor settings; a second real compile.
    window->activateWindow();
    (void)QTest::qWaitFor([window] { return window->isActiveWindow(); }, ta_test_support::kTestWaitLimitMs);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(0, WaitForCompile());
    EXPECT_GT(QFileInfo(hashMap).lastModified(), firstCompile);
    EXPECT_FALSE(window->windowTitle().endsWith(" *"));
    const std::string lightText = lightName.toStdString();
    const auto withoutLight = [&lightText](CTaScriptTreeNode* root) {
        DropSettings(root);
        CTaScriptTreeNode* list = root->FindChild(CTaIdentifier("object_list"));
        for (int i = list ? list->GetChildCount() - 1 : -1; i >= 0; --i)
        {
            const CTaScriptTreeNode* child = list->GetChild(i);
            for (int a = 0; a < child->GetAttributeCount(); ++a)
                if (child->GetAttribute(a).GetIdentifier() == CTaIdentifier("name") &&
                    std::string(child->GetAttribute(a).GetValue().GetText()) == lightText)
                {
                    CTaScriptTreeNode* taken = list->GetChild(i);
                    list->RemoveChild(i);
                    taken->Empty();
                    delete taken;
                    break;
                }
        }
        // A particle system instance is written with its buckets as children,
        // which the sample's files leave out; the same instance either way.
        std::function<void(CTaScriptTreeNode*)> buckets = [&buckets](CTaScriptTreeNode* node) {
            DropChildren(node, "particle_system_bucket");
            for (int i = 0; i < node->GetChildCount(); ++i)
                buckets(node->GetChild(i));
        };
        if (list)
            buckets(list);
        // The layers' boxes grow with what they hold.
        CTaScriptTreeNode* layers = root->FindChild(CTaIdentifier("layer_list"));
        for (int i = 0; layers && i < layers->GetChildCount(); ++i)
            for (const char* bound : {"min_x", "min_y", "max_x", "max_y"})
                if (CTaScriptTreeAttribute* attribute = layers->GetChild(i)->FindAttribute(CTaIdentifier(bound)))
                    attribute->SetValue("0");
    };
    const QByteArray saved = Canonical(levelFile, withoutLight, scratch);
    EXPECT_TRUE(Canonical(original, withoutLight, scratch) == saved) << "the saved level differs from the original";
    QFile::copy(levelFile, scratch.filePath("first_save.level"));

    // Released and loaded again: the rows, the light and its pick.
    CTaEditorFileManager::FileRelease();
    EXPECT_EQ(nullptr, LightNamed(lightName));
    LoadThroughDialog(kLevel);
    ExpectKindRowsOf(levelFile);
    light = LightNamed(lightName);
    ASSERT_NE(nullptr, light);
    const CTaVector3 reloaded = dynamic_cast<CTaMovable*>(light)->GetRelativePosition();
    EXPECT_NEAR(position.x, reloaded.x, 1e-3f);
    EXPECT_NEAR(position.y, reloaded.y, 1e-3f);
    EXPECT_NEAR(position.z, reloaded.z, 1e-3f);
    Action("actionPickBuffer")->trigger();
    const QImage again = SettledShot(scratch);
    EXPECT_EQ(PickColour(light->GetPickId()), again.pixel(click) & 0xFFFFFF);

    // The unchanged reload saved again: the same file but for the editor
    // camera's values.
    g_EditorInterface.SetNeedToSave(true);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(0, WaitForCompile());
    const auto withoutCamera = [](CTaScriptTreeNode* root) {
        CTaScriptTreeNode* settings = root->FindChild(CTaIdentifier("editor_settings"));
        DropChildren(settings, "camera");
    };
    EXPECT_EQ(Canonical(scratch.filePath("first_save.level"), withoutCamera, scratch),
              Canonical(levelFile, withoutCamera, scratch));

    g_EditorInterface.SetNeedToSave(false);
    window->close();
}

// The render view of the editor on the sample project: with the pick-buffer
// surface it shows a dummy at the origin in the colour of its pick id on
// black, where the editor camera projects it (computed on the CPU); a click
// made on the server with xdotool selects it, and dragging its X arrow 40
// pixels moves it by the distance the camera's projection gives.
TEST(RenderViewOnSample, ThePickBufferShowsADummyARealClickSelectsItAndItsXArrowMovesIt)
{
    QTemporaryDir work;
    StartOnSample(work);
    if (HasFatalFailure())
        return;
    QTaMainWindow* window = QTaMainWindow::GetInstance();
    QTaRenderView* view = g_pRenderView;
    EXPECT_EQ(TaWindowHandle(view->winId()), CTaDisplayWindow::GetInstance()->m_hWindow);
    EXPECT_EQ(TaWindowHandle(window->winId()), CTaDisplayWindow::GetInstance()->m_hParentWindow);
    CTaCamera* camera = g_EditorRenderer.GetEditorCamera();
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(camera, CTaCameraManager::GetInstance()->GetCurrentCamera());

    CTaDummyAABB2* dummy = AddDummyAtOrigin("dummy_on_screen", 20.0f);
    ASSERT_NE(nullptr, dummy);

    // Dummies are markers: drawn, and picked, while the markers are shown.
    if (!view->IsShowDebugInfo())
        Action("actionDebugInformation")->trigger();
    Action("actionModifierSelect")->trigger();
    Action("actionPickBuffer")->trigger();
    DrawPickBuffer();

    // Where the camera puts the dummy's corners and its centre, in pixels.
    const CTaDisplayWindow* display = CTaDisplayWindow::GetInstance();
    const CTaVector2 size(float(display->GetWidth()), float(display->GetHeight()));
    ASSERT_EQ(QSize(view->width(), view->height()), QSize(int(size.x), int(size.y)));
    const CTaMatrix44 identity = CTaMatrix44::makeIdentity();
    const auto project = [&](float x, float y) {
        return CTaVector3(x, y, 0.0f).Project(identity, camera->GetViewMatrix(), camera->GetProjectionMatrix(), size);
    };
    const CTaVector3 middle = project(0.0f, 20.0f);
    const CTaVector3 centre = project(0.0f, 0.0f);
    ASSERT_TRUE(centre.x > 0 && centre.x < size.x && centre.y > 0 && centre.y < size.y)
        << "the editor camera does not see the origin: " << centre.x << ", " << centre.y;

    QTemporaryDir shots;
    const QImage shot = SettledShot(shots);
    ASSERT_EQ(QSize(int(size.x), int(size.y)), shot.size());
    const QRgb idColour = PickColour(dummy->GetPickId());
    int coloured = 0, other = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
        {
            const QRgb pixel = shot.pixel(x, y) & 0xFFFFFFu;
            coloured += pixel == idColour;
            other += pixel != idColour && pixel != 0u;
        }
    EXPECT_GT(coloured, 20);
    EXPECT_EQ(0, other);
    // The outline passes near the projected top edge's middle; the click
    // goes on one of its pixels there.
    QPoint onEdge(-1, -1);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if ((shot.pixel(int(middle.x) + dx, int(middle.y) + dy) & 0xFFFFFFu) == idColour)
                onEdge = QPoint(int(middle.x) + dx, int(middle.y) + dy);
    ASSERT_GE(onEdge.x(), 0) << "no outline near " << middle.x << ", " << middle.y;

    // A click on the server on the outline selects the dummy.
    g_Selection.Clear(false);
    ASSERT_TRUE(MovePointerTo(view->mapToGlobal(onEdge)));
    RunCommand("xdotool", {"click", "1"});
    QTRY_VERIFY_WITH_TIMEOUT(!g_Selection.IsEmpty(), ta_test_support::kTestWaitLimitMs);
    EXPECT_EQ(1, g_Selection.GetPickedObjectListSize());
    EXPECT_TRUE(g_Selection.Find(dummy));

    // Move: the manipulator's X arrow in the pick buffer, dragged 40 pixels
    // to the right on the server. The dummy moves along x by the mouse's
    // travel along the arrow's projection over the arrow's pixels per unit.
    Action("actionModifierMove")->trigger();
    DrawPickBuffer();
    const CTaManipulator::SHandle& arrowX = view->GetPickBuffer().GetManipulator().GetHandles()[0];
    ASSERT_EQ(CTaManipulator::e_flags_x, arrowX.flags);
    const QImage moveShot = SettledShot(shots);
    // The arrow's pixel nearest the selection.
    const QPointF origin(centre.x, centre.y);
    QPoint onArrow(-1, -1);
    for (int y = 0; y < moveShot.height(); ++y)
        for (int x = 0; x < moveShot.width(); ++x)
        {
            const uint32_t value = moveShot.pixel(x, y) & 0xFFFFFFu;
            for (const CTaPrimitive* part : arrowX.parts)
                if (part && value == (part->GetPickId() & 0xFFFFFFu) &&
                    (onArrow.x() < 0 || QLineF(origin, QPointF(x, y)).length() < QLineF(origin, onArrow).length()))
                    onArrow = QPoint(x, y);
        }
    ASSERT_GE(onArrow.x(), 0) << "the X arrow is not in the pick buffer";
    const CTaVector3 unitX = project(1.0f, 0.0f);
    const float sx = unitX.x - centre.x, sy = unitX.y - centre.y;
    const float expected = 40.0f * sx / (sx * sx + sy * sy);
    ASSERT_GT(std::fabs(expected), 0.01f);
    // Each step waits until the view has seen the last: the press takes hold
    // of the arrow, each motion reaches the view before the next is made.
    const QPoint from = view->mapToGlobal(onArrow);
    ASSERT_TRUE(MovePointerTo(from));
    RunCommand("xdotool", {"mousedown", "1"});
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsDraggingManipulator(); }, ta_test_support::kTestWaitLimitMs))
        << "the press did not take hold of the arrow";
    for (int step = 10; step <= 40; step += 10)
    {
        EXPECT_TRUE(MovePointerTo(from + QPoint(step, 0))) << step;
    }
    RunCommand("xdotool", {"mouseup", "1"});
    QTRY_VERIFY_WITH_TIMEOUT(!view->IsDraggingManipulator(), ta_test_support::kTestWaitLimitMs);
    // The drag measures the axis at the selection where the press found it:
    // the steps add up to the one-step figure.
    RecordProperty("expected_x", std::to_string(expected));
    RecordProperty("moved_x", std::to_string(dummy->GetRelativePosition().x));
    EXPECT_NEAR(expected, dummy->GetRelativePosition().x, std::fabs(expected) * 0.01f)
        << "from " << onArrow.x() << ", " << onArrow.y();
    EXPECT_NEAR(0.0f, dummy->GetRelativePosition().y, 1e-3f);
    EXPECT_NEAR(0.0f, dummy->GetRelativePosition().z, 1e-3f);

    g_EditorInterface.SetNeedToSave(false);
    window->close();
}

// The engine's log lines of one test, through the debug output channel.
class CLogLines
{
public:
    CLogLines() { TaLogSetDebugOutputHook(&CLogLines::Add, this); }
    ~CLogLines() { TaLogSetDebugOutputHook(nullptr, nullptr); }
    CLogLines(const CLogLines&) = delete;
    CLogLines& operator=(const CLogLines&) = delete;
    QStringList Matching(const QString& text) const { return m_lines.filter(text); }

private:
    static void Add(const char* line, int length, void* user)
    {
        static_cast<CLogLines*>(user)->m_lines.append(QString::fromUtf8(line, length).trimmed());
    }
    QStringList m_lines;
};

// The colour most pixels of the picture have.
QRgb Background(const QImage& shot)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            ++counts[shot.pixel(x, y) & 0xFFFFFFu];
    QRgb most = 0;
    int best = -1;
    for (const auto& [colour, count] : counts)
        if (count > best)
        {
            best = count;
            most = colour;
        }
    return most;
}

// Whether a pixel within `radius` of the point differs from the other
// picture's pixel there.
bool DiffersAround(const QImage& shot, const QImage& other, QPoint at, int radius)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
        {
            const QPoint p = at + QPoint(dx, dy);
            if (shot.rect().contains(p) && (shot.pixel(p) & 0xFFFFFFu) != (other.pixel(p) & 0xFFFFFFu))
                return true;
        }
    return false;
}

// A project made by the new-project wizard, opened by the editor: a level
// is created, a light placed with the creation tool and a dummy added; the
// view's own picture (not the pick buffer) shows the grid on the background
// and both markers where they stand, and no effect the view draws with was
// missing.
TEST(NewProjectView, AWizardMadeProjectDrawsItsGridAndMarkers)
{
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "no X display";
    CLogLines log;
    QTemporaryDir work;
    const QString folder = work.filePath("Fresh");
    ASSERT_TRUE(QDir().mkpath(folder + "/Generic"));
    QSettings("TalvoResearch", "TalvoEditor").setValue("assetswindow/autoskip", true);
    TaEditorSetUp(TA_EDITOR_BIN_DIR);

    // The wizard, from the templates beside the editor; a message box (a
    // failed step) is read and closed so that the test goes on to fail.
    QStringList boxes;
    QTimer boxCloser;
    QObject::connect(&boxCloser, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        {
            boxes.append(box->text());
            box->reject();
        }
    });
    boxCloser.start(100);
    QTaNewProjectWizard wizard;
    wizard.Initialize(nullptr);
    QTaNewProjectWizard::SetTemplateDirectory(TA_EDITOR_BIN_DIR);
    wizard.show();
    wizard.findChild<QLineEdit*>("lineEditProjectName")->setText("Fresh");
    wizard.findChild<QLineEdit*>("lineEditProjectDirectory")->setText(folder);
    wizard.findChild<QLineEdit*>("lineEditProjectFile")->setText(folder + "/Fresh.project");
    wizard.button(QWizard::FinishButton)->click();
    boxCloser.stop();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    const QString project = wizard.GetProjectFile();
    ASSERT_EQ(folder + "/Fresh.project", project);
    QTaNewProjectWizard::SetTemplateDirectory(QString());

    OpenProjectAndCompile(QFile::encodeName(project).constData());
    ASSERT_EQ(0, WaitForCompile());
    ASSERT_NE(nullptr, g_pRenderView);
    QTaMainWindow* window = QTaMainWindow::GetInstance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, ta_test_support::kTestWaitLimitMs));
    ASSERT_TRUE(QTest::qWaitFor([] { return g_pRenderView->GetStatus() == CTaApplication::e_status_running; },
                                ta_test_support::kTestWaitLimitMs));

    // A new level, saved under its name.
    Action("actionNewLevelPrefab")->trigger();
    ASSERT_TRUE(CTaEditorFileManager::FileSaveAs("First.level"));
    ASSERT_EQ(0, WaitForCompile());
    EXPECT_TRUE(QFileInfo(folder + "/Generic/Levels").isDir());
    if (!g_pRenderView->IsShowDebugInfo())
        Action("actionDebugInformation")->trigger();
    ASSERT_TRUE(g_pRenderView->IsShowDebugInfo());
    Action("actionModifierSelect")->trigger();
    QTemporaryDir shots;
    const QImage empty = SettledShot(shots);
    ASSERT_FALSE(empty.isNull());
    empty.save(shots.filePath("empty.png"));

    // The grid: a good share of the picture is not the background.
    const QRgb background = Background(empty);
    int grid = 0;
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x)
            grid += (empty.pixel(x, y) & 0xFFFFFFu) != background;
    RecordProperty("grid_pixels", grid);
    EXPECT_GT(grid, empty.width() * empty.height() / 100) << "the view shows no grid";

    // A light with the creation tool, a dummy beside it.
    const QPoint click(g_pRenderView->width() / 2 + 60, g_pRenderView->height() / 2 - 30);
    RestPointerOn(click);
    const QString lightName = QString::fromUtf8(
        CTaLightManager::GetInstance()->GenerateAutoName(TAID::GetSingleton()->global).DebugString().GetText());
    Action("actionObjectTypeLightOmni")->trigger();
    QTest::mouseClick(g_pRenderView, Qt::LeftButton, Qt::NoModifier, click);
    QTest::mouseClick(g_pRenderView, Qt::LeftButton, Qt::NoModifier, click);
    (void)QTest::qWaitFor([&lightName] { return LightNamed(lightName) != nullptr; }, ta_test_support::kTestWaitLimitMs);
    CTaObject* light = LightNamed(lightName);
    ASSERT_NE(nullptr, light) << "no light " << lightName.toStdString();
    Action("actionModifierSelect")->trigger();
    // A dummy's marker is its box's outline (off the grid's lines, ten
    // units apart).
    ASSERT_NE(nullptr, AddDummyAtOrigin("dummy_fresh", 15.0f));
    g_Selection.Clear(false);
    const QImage placed = SettledShot(shots);
    placed.save(shots.filePath("placed.png"));

    // Each marker changes the picture where the camera puts it.
    CTaCamera* camera = g_EditorRenderer.GetEditorCamera();
    ASSERT_NE(nullptr, camera);
    const CTaDisplayWindow* display = CTaDisplayWindow::GetInstance();
    const CTaVector2 size(float(display->GetWidth()), float(display->GetHeight()));
    const auto toPixel = [&](const CTaVector3& at) {
        const CTaVector3 p =
            at.Project(CTaMatrix44::makeIdentity(), camera->GetViewMatrix(), camera->GetProjectionMatrix(), size);
        return QPoint(int(p.x), int(p.y));
    };
    const QPoint lightPixel = toPixel(dynamic_cast<CTaMovable*>(light)->GetRelativePosition());
    const QPoint dummyPixel = toPixel(CTaVector3(0.0f, 15.0f, 0.0f));
    EXPECT_TRUE(DiffersAround(placed, empty, lightPixel, 6))
        << "no light marker near " << lightPixel.x() << ", " << lightPixel.y() << " in " << shots.path().toStdString();
    EXPECT_TRUE(DiffersAround(placed, empty, dummyPixel, 6))
        << "no dummy outline near " << dummyPixel.x() << ", " << dummyPixel.y() << " in " << shots.path().toStdString();
    EXPECT_FALSE(placed.pixel(lightPixel) == placed.pixel(dummyPixel) &&
                 (placed.pixel(lightPixel) & 0xFFFFFFu) == background)
        << "the markers are drawn in the background colour";

    const QStringList missing = log.Matching("Missing shader");
    EXPECT_TRUE(missing.isEmpty()) << missing.join("\n").toStdString();
    if (HasFailure())
        shots.setAutoRemove(false);
    RecordProperty("shots", shots.path().toStdString());

    g_EditorInterface.SetNeedToSave(false);
    window->close();
}

// --- Project > Load Project in a running editor ----------------------------------

// The level of the current project opened through the load dialog and drawn:
// its objects in the kind rows, the editor camera the current one and driven
// by the view's manipulator, frames ticking, the view showing more than its
// clear colour.
void OpenAndDraw(const QString& projectFolder, const QTemporaryDir& scratch)
{
    LoadThroughDialog(kLevel);
    ExpectKindRowsOf(QString("%1/Generic/Levels/%2/%2.level").arg(projectFolder, kLevel));
    CTaCamera* camera = g_EditorRenderer.GetEditorCamera();
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(camera, CTaCameraManager::GetInstance()->GetCurrentCamera());
    ASSERT_NE(nullptr, g_EditorRenderer.GetEditorCameraManipulator());
    EXPECT_EQ(camera, g_EditorRenderer.GetEditorCameraManipulator()->GetCamera());
    ASSERT_TRUE(QTest::qWaitFor([] { return g_pRenderView->GetStatus() == CTaApplication::e_status_running; },
                                ta_test_support::kTestWaitLimitMs));
    // A frame after the load: the pick render it was asked for is done.
    g_pRenderView->SetPickBufferNeedToUpdate(true);
    EXPECT_TRUE(QTest::qWaitFor([] { return !g_pRenderView->IsPickBufferNeedToUpdate(); },
                                ta_test_support::kTestWaitLimitMs))
        << "no frame was drawn";
    if (g_pRenderView->IsShowDebugInfo())
        Action("actionDebugInformation")->trigger();
    Action("actionFinal")->trigger();
    // The level's particles keep the picture moving: one frame drawn after
    // the surface changed is enough.
    g_pRenderView->SetPickBufferNeedToUpdate(true);
    EXPECT_TRUE(QTest::qWaitFor([] { return !g_pRenderView->IsPickBufferNeedToUpdate(); },
                                ta_test_support::kTestWaitLimitMs));
    // One more frame, so that the one drawn after the change reached the screen.
    g_pRenderView->SetPickBufferNeedToUpdate(true);
    EXPECT_TRUE(QTest::qWaitFor([] { return !g_pRenderView->IsPickBufferNeedToUpdate(); },
                                ta_test_support::kTestWaitLimitMs));
    const QImage shot = GrabWindow(QString::number(g_pRenderView->winId()), scratch);
    ASSERT_FALSE(shot.isNull());
    std::set<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            colours.insert(shot.pixel(x, y) & 0xFFFFFFu);
    EXPECT_GT(colours.size(), 1u) << "the view shows one flat colour";
}

// Project > Load Project (the path the menu's chooser takes) twice in one
// editor: from the sample A to its copy B and back to A, a level opened and
// drawn each time. The previous project's level, cameras and manipulators
// are let go before its engine objects are freed: under the sanitizers no
// frame reaches a freed camera.
TEST(EditorLoadProject, AnotherProjectAndBackEachTimeALevelOpensAndDraws)
{
    QTemporaryDir work;
    StartOnSample(work);
    if (HasFatalFailure())
        return;
    QTaMainWindow* window = QTaMainWindow::GetInstance();
    QTemporaryDir scratch;
    const QString a = work.filePath("SampleGame");
    // B: the compiled sample under another folder.
    const QString b = work.filePath("SampleCopy");
    ASSERT_TRUE(CTaEditorFileManager::CopyRecursively(a, b));
    OpenAndDraw(a, scratch);
    if (HasFatalFailure())
        return;

    for (const QString& folder : {b, a})
    {
        SCOPED_TRACE(folder.toStdString());
        const QString project = folder + "/SampleGame.project";
        ASSERT_TRUE(QTaEditorProjectManager::GetInstance()->LoadProject(
            TTaString<char>(QFile::encodeName(project).constData())));
        EXPECT_EQ(folder + "/Generic/",
                  QString::fromUtf8(CTaGlobalSettings::GetInstance()->GetGenericResourcePath().GetText())
                      .replace('\\', '/'));
        // The new project starts on the empty document with a camera of its own.
        ASSERT_NE(nullptr, CTaLevelManager::GetInstance()->GetEditorLevel());
        EXPECT_EQ(CTaIdentifier("Level Default"), CTaLevelManager::GetInstance()->GetEditorLevel()->GetIdentifier());
        EXPECT_NE(nullptr, g_EditorRenderer.GetEditorCamera());
        ASSERT_TRUE(QTest::qWaitFor([] { return g_pRenderView->GetStatus() == CTaApplication::e_status_running; },
                                    ta_test_support::kTestWaitLimitMs));
        OpenAndDraw(folder, scratch);
        if (HasFatalFailure())
            return;
    }
    g_EditorInterface.SetNeedToSave(false);
    window->close();
}

// --- The shipped levels saved unchanged --------------------------------------------

// A node's key among its siblings of the same kind: a particle system
// instance is named by its instance name (the engine renames it so), any
// other object by its name; nodes without either by their order.
std::string NodeKey(const CTaScriptTreeNode* node)
{
    const CTaIdentifier kind = node->GetIdentifier();
    for (const char* attribute : {"instancename", "name"})
    {
        if (kind != CTaIdentifier("particle_system") && std::string(attribute) == "instancename")
            continue;
        if (const CTaScriptTreeAttribute* found = node->FindAttribute(CTaIdentifier(attribute)))
        {
            std::string key = QString::fromUtf8(found->GetValue().GetText()).toLower().toStdString();
            // Data set instances of one data set differ by their instance name.
            if (const CTaScriptTreeAttribute* instance = node->FindAttribute(CTaIdentifier("instance_name")))
                key += std::string(":") + instance->GetValue().GetText();
            return key;
        }
    }
    return {};
}

// The node kind as written: a 2D entity read from "sprite" is written "entity2".
CTaIdentifier WrittenKind(const CTaScriptTreeNode* node)
{
    return node->GetIdentifier() == CTaIdentifier("sprite") ? CTaIdentifier("entity2") : node->GetIdentifier();
}

// Two attribute values that read back the same: numbers within a millionth,
// true/false as 1/0, names without regard to case, any other text exactly.
bool SameValue(const std::string& attribute, const QString& a, const QString& b)
{
    const auto number = [](QString text, bool& ok) {
        if (text == "true")
            text = "1";
        else if (text == "false")
            text = "0";
        return text.toDouble(&ok);
    };
    bool okA = false, okB = false;
    const double x = number(a, okA), y = number(b, okB);
    if (okA && okB)
        return std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(x));
    if (attribute == "name" || attribute == "instancename" || attribute == "layer" || attribute == "parent_point")
        return a.compare(b, Qt::CaseInsensitive) == 0;
    return a == b;
}

// Every node below `original` has its match below `saved` (same kind, same
// key, or the same place among the unnamed nodes of its kind), holding each
// of its attributes with the same value. What is missing goes to `lost`.
void ExpectKept(const CTaScriptTreeNode* original, const CTaScriptTreeNode* saved, const std::string& path,
                std::vector<std::string>& lost)
{
    std::map<std::string, int> unnamed;
    for (int i = 0; i < original->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* child = original->GetChild(i);
        const CTaIdentifier kind = WrittenKind(child);
        const std::string key = NodeKey(child);
        const std::string kindText = kind.DebugString().GetText();
        const int place = key.empty() ? unnamed[kindText]++ : 0;
        const std::string where = path + "/" + kindText + "[" + (key.empty() ? std::to_string(place) : key) + "]";
        const CTaScriptTreeNode* match = nullptr;
        int seen = 0;
        for (int j = 0; saved && j < saved->GetChildCount() && !match; ++j)
        {
            const CTaScriptTreeNode* candidate = saved->GetChild(j);
            if (WrittenKind(candidate) != kind || NodeKey(candidate) != key)
                continue;
            if (key.empty() && seen++ != place)
                continue;
            match = candidate;
        }
        if (!match)
        {
            lost.push_back(where);
            continue;
        }
        for (int a = 0; a < child->GetAttributeCount(); ++a)
        {
            const CTaScriptTreeAttribute& attribute = child->GetAttribute(a);
            const std::string name = attribute.GetIdentifier().DebugString().GetText();
            // A particle system instance is named by its instance name.
            if (name == "name" && kind == CTaIdentifier("particle_system"))
                continue;
            const CTaScriptTreeAttribute* written = match->FindAttribute(attribute.GetIdentifier());
            const QString value = QString::fromUtf8(attribute.GetValue().GetText());
            if (!written)
                lost.push_back(where + "@" + name);
            else if (!SameValue(name, value, QString::fromUtf8(written->GetValue().GetText())))
                lost.push_back(where + "@" + name + "=" + value.toStdString() + " became " +
                               written->GetValue().GetText());
        }
        ExpectKept(child, match, where, lost);
    }
}

// The rows of every object kind.
std::map<QString, int> KindRowCounts()
{
    std::map<QString, int> counts;
    for (int i = 0; i < QTaExplorerManager::KIND_ROW_COUNT; ++i)
        if (QTaItemExplorer* row = QTaExplorerManager::GetInstance()->GetKindRow(i))
            counts[row->text()] = row->rowCount();
    return counts;
}

// Each level the sample ships, loaded and saved without a change: every
// node it had (the editor's settings and the layers' bounds aside) is in the
// saved file with each of its attributes and their values, whether or not
// the object's resource exists; loaded again, every kind row holds as many
// objects as before the save.
TEST(EditorLevels, EachShippedLevelSavedUnchangedKeepsEveryObjectAndAttribute)
{
    QTemporaryDir work;
    StartOnSample(work);
    if (HasFatalFailure())
        return;
    QTaMainWindow* window = QTaMainWindow::GetInstance();
    const QString levels = work.filePath("SampleGame/Generic/Levels");
    QStringList names;
    for (const QString& folder : QDir(levels).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFileInfo::exists(QString("%1/%2/%2.level").arg(levels, folder)))
            names.append(folder);
    EXPECT_EQ((QStringList{"Cloister", "Courtyard", "Garden", "Ruins"}), names);
    for (const QString& name : names)
    {
        SCOPED_TRACE(name.toStdString());
        const QString file = QString("%1/%2/%2.level").arg(levels, name);
        CTaScriptTree original;
        CTaScriptTreeSerializerXML xml;
        ASSERT_TRUE(xml.Load(original, QFile::encodeName(file).constData()));
        LoadThroughDialog(name.toUtf8().constData());
        const std::map<QString, int> before = KindRowCounts();

        g_EditorInterface.SetNeedToSave(true);
        ASSERT_TRUE(CTaEditorFileManager::FileSave());
        ASSERT_EQ(0, WaitForCompile());
        CTaScriptTree saved;
        ASSERT_TRUE(xml.Load(saved, QFile::encodeName(file).constData())) << "no level at " << file.toStdString();
        CTaScriptTreeNode* root = original.GetRootNode();
        DropChildren(root, "editor_settings");
        if (CTaScriptTreeNode* layers = root->FindChild(CTaIdentifier("layer_list")))
            for (int i = 0; i < layers->GetChildCount(); ++i)
                for (const char* bound : {"min_x", "min_y", "max_x", "max_y"})
                    if (const CTaScriptTreeAttribute* found = layers->GetChild(i)->FindAttribute(CTaIdentifier(bound)))
                        layers->GetChild(i)->RemoveAttribute(CTaScriptTreeAttribute(*found));
        std::vector<std::string> lost;
        ExpectKept(root, saved.GetRootNode(), "level", lost);
        for (const std::string& missing : lost)
            ADD_FAILURE() << "lost by the save: " << missing;

        CTaEditorFileManager::FileRelease();
        LoadThroughDialog(name.toUtf8().constData());
        EXPECT_EQ(before, KindRowCounts());
    }
    g_EditorInterface.SetNeedToSave(false);
    window->close();
}

// --- the windows read as a user meets them -------------------------------------

// Brightness of a colour, 0 to 255 (the luma weights of video).
int Brightness(QRgb colour)
{
    return (299 * qRed(colour) + 587 * qGreen(colour) + 114 * qBlue(colour)) / 1000;
}

// Inside the area of the shot: the ground is the colour most of its pixels
// have; the answer is the largest difference in brightness between a pixel
// and the ground, and `text` counts the pixels that differ by at least half
// the range.
int TextContrast(const QImage& shot, const QRect& area, int& text)
{
    std::map<QRgb, int> counts;
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[shot.pixel(x, y) & 0xFFFFFFu];
    QRgb ground = 0;
    int most = -1;
    for (const auto& [colour, count] : counts)
        if (count > most)
            most = count, ground = colour;
    int largest = 0;
    text = 0;
    for (const auto& [colour, count] : counts)
    {
        const int difference = std::abs(Brightness(colour) - Brightness(ground));
        largest = std::max(largest, difference);
        if (difference >= 128)
            text += count;
    }
    return largest;
}

// The rectangle of the console's last fully shown line drawn in the colour,
// in the coordinates of the window; empty when none is shown.
QRect ConsoleLine(QTaConsole* console, const QColor& colour, QWidget* window)
{
    QRect found;
    const QPoint scroll(console->horizontalScrollBar()->value(), console->verticalScrollBar()->value());
    const QRect viewport = console->viewport()->rect();
    for (QTextBlock block = console->document()->begin(); block.isValid(); block = block.next())
    {
        if (block.text().trimmed().isEmpty() || !block.begin().fragment().isValid() ||
            block.begin().fragment().charFormat().foreground().color() != colour)
            continue;
        const QRect rect =
            console->document()->documentLayout()->blockBoundingRect(block).toAlignedRect().translated(-scroll);
        if (viewport.contains(rect))
            found = QRect(console->viewport()->mapTo(window, rect.topLeft()), rect.size());
    }
    return found;
}

// The part of `shot` (the screen) that the widget covers shows the widget's
// own picture: at least nine pixels in ten the same.
bool ShownOnTop(const QImage& screen, QWidget* widget)
{
    const QImage own = widget->grab().toImage();
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    int same = 0, all = 0;
    for (int y = 0; y < own.height(); y += 2)
        for (int x = 0; x < own.width(); x += 2)
        {
            const QPoint at = origin + QPoint(x, y);
            if (!screen.rect().contains(at))
                continue;
            ++all;
            same += (screen.pixel(at) & 0xFFFFFFu) == (own.pixel(x, y) & 0xFFFFFFu);
        }
    return all > 0 && same * 10 >= all * 9;
}

// Where the tests that span two starts of the editor keep their project.
QString KeptFolder(const char* name)
{
    return QCoreApplication::applicationDirPath() + "/" + name;
}

QString ShotFolder()
{
    QDir().mkpath(QCoreApplication::applicationDirPath() + "/shots");
    return QCoreApplication::applicationDirPath() + "/shots";
}

const QByteArray kShippedSettings = "    <editor_settings>\n        <recent_file_list max_recent_file=\"5\"/>\n"
                                    "    </editor_settings>\n";

// The sample started from a project file without the editor's node, as
// projects of earlier editors are: Garden opened and saved with Ctrl+S. The
// compile window that follows the save opens above the main window (no
// window manager runs), transient for it; its console's plain lines and the
// object explorer's rows read against their ground. The project file then
// differs from before only by the node, which lists Garden; the entity
// selection's sprite list holds the sample's packed sprites. The next start
// (the test below, the next process) finds Garden under File > Recent Level.
TEST(EditorOnSample, ReadableWindowsTheCompileWindowOnTopAndARecentLevel)
{
    const QString kept = KeptFolder("recent_levels");
    QDir(kept).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(kept));
    ASSERT_TRUE(CTaEditorFileManager::CopyRecursively(TA_EXAMPLES_DIR "/SampleGame", kept + "/SampleGame"));
    const QString project = kept + "/SampleGame/SampleGame.project";
    int status = -1;
    RunCommand(TA_EDITOR_BIN_DIR "/TaProjectUpdater", {project}, &status);
    ASSERT_EQ(0, status);
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray before = file.readAll();
    file.close();
    ASSERT_TRUE(before.contains(kShippedSettings));
    before.replace(kShippedSettings, "");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(before);
    file.close();

    StartOnProject(project);
    if (HasFatalFailure())
        return;
    QTaMainWindow* window = QTaMainWindow::GetInstance();
    LoadThroughDialog("Garden");

    // The 2D entities' list: every sprite of the packed libraries.
    g_EditorInterface.OpenEntity2SelectionWindow();
    QTaEntitySelectionWindow* selection = QTaEntitySelectionWindow::GetInstance();
    ASSERT_TRUE(selection->isVisible());
    QStringList sprites;
    for (int row = 0; row < selection->GetProxyModel()->rowCount(); ++row)
        sprites.append(selection->GetProxyModel()->index(row, 0).data().toString());
    sprites.sort();
    EXPECT_EQ(QStringList({"hero.idle", "hero.run", "logo.*"}), sprites);
    selection->close();

    // The object explorer: the row of the dummy "box" under its kind row.
    QTreeView* explorer = QTaExplorerManager::GetInstance()->GetObjectTreeView();
    QTaItemExplorer* kind = KindRow("Dummy AABB2");
    ASSERT_NE(nullptr, kind);
    ASSERT_EQ(1, kind->rowCount());
    QTaItemExplorer* boxRow = static_cast<QTaItemExplorer*>(kind->child(0));
    explorer->expand(kind->GetProxyModelIndex());
    explorer->scrollTo(boxRow->GetProxyModelIndex());
    explorer->clearSelection();
    (void)QTest::qWaitFor([explorer, boxRow] {
        return explorer->isVisible() && explorer->visualRect(boxRow->GetProxyModelIndex()).isValid();
    }, ta_test_support::kTestWaitLimitMs);
    ASSERT_TRUE(explorer->isVisible());
    QRect rowRect = explorer->visualRect(boxRow->GetProxyModelIndex());
    ASSERT_FALSE(rowRect.isEmpty());
    rowRect = QRect(explorer->viewport()->mapTo(window, rowRect.topLeft()), rowRect.size());
    QTemporaryDir scratch;
    const QImage mainShot = GrabWindow(QString::number(window->winId()), scratch);
    mainShot.save(ShotFolder() + "/main_window.png");
    int textPixels = 0;
    EXPECT_GE(TextContrast(mainShot, rowRect, textPixels), 128) << "the explorer's row cannot be read";
    EXPECT_GT(textPixels, 10);

    // Ctrl+S, with the compile window left open once the compile has ended.
    QSettings("TalvoResearch", "TalvoEditor").setValue("assetswindow/autoskip", false);
    g_EditorInterface.SetNeedToSave(true);
    window->activateWindow();
    (void)QTest::qWaitFor([window] { return window->isActiveWindow(); }, ta_test_support::kTestWaitLimitMs);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QTaAssetCompilerWindow* compile = QTaAssetCompilerWindow::GetInstance();
    ASSERT_TRUE(QTest::qWaitFor(
        [compile] { return compile->GetProcess() && compile->GetProcess()->state() == QProcess::NotRunning; },
        ta_test_support::kTestWaitLimitMs));
    ASSERT_TRUE(compile->isVisible());
    EXPECT_EQ(window, compile->parentWidget());
    const QString transient = RunCommand("xprop", {"-id", QString::number(compile->winId()), "WM_TRANSIENT_FOR"});
    EXPECT_TRUE(transient.contains("0x" + QString::number(window->winId(), 16))) << transient.toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(compile, ta_test_support::kTestWaitLimitMs));
    // Exposed is not yet drawn on the screen: look again until the window's
    // pixels are there, or the suite's limit says it never came up on top.
    QImage screen;
    const bool onTop = QTest::qWaitFor([&] {
        screen = GrabWindow("root", scratch);
        return ShownOnTop(screen, compile);
    }, ta_test_support::kTestWaitLimitMs);
    screen.save(ShotFolder() + "/screen_after_save.png");
    EXPECT_TRUE(onTop) << "the compile window is not above the main window";

    // A plain output line of the compile against the console's ground.
    QTaConsole* console = compile->findChild<QTaConsole*>("console");
    ASSERT_NE(nullptr, console);
    const QImage compileShot = GrabWindow(QString::number(compile->winId()), scratch);
    compileShot.save(ShotFolder() + "/compile_window.png");
    const QRect line = ConsoleLine(console, QColor(Qt::white), compile);
    ASSERT_FALSE(line.isEmpty()) << "no plain line shown";
    EXPECT_GE(TextContrast(compileShot, line, textPixels), 128) << "the console's line cannot be read";
    EXPECT_GT(textPixels, 10);
    compile->findChild<QPushButton*>("pushButtonSkip")->click();
    EXPECT_TRUE(QTest::qWaitFor([compile] { return !compile->isVisible(); }, ta_test_support::kTestWaitLimitMs));
    QSettings("TalvoResearch", "TalvoEditor").setValue("assetswindow/autoskip", true);

    // The project file: as before but for the editor's node, which lists
    // Garden.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray after = file.readAll();
    file.close();
    const int start = after.indexOf("    <editor_settings>\n");
    const int end = after.indexOf("    </editor_settings>\n");
    ASSERT_TRUE(start >= 0 && end > start) << after.toStdString();
    const QByteArray node = after.mid(start, end + 23 - start);
    EXPECT_TRUE(node.toLower().contains("name_file=\"garden")) << node.toStdString();
    after.remove(start, node.size());
    EXPECT_EQ(before, after);

    g_EditorInterface.SetNeedToSave(false);
    window->close();
}

// The editor started again on the project the test above left: File >
// Recent Level is enabled and lists Garden.
TEST(EditorOnSampleRestarted, FileRecentLevelListsTheSavedLevel)
{
    const QString project = KeptFolder("recent_levels") + "/SampleGame/SampleGame.project";
    ASSERT_TRUE(QFileInfo::exists(project)) << "the first start left no project";
    StartOnProject(project);
    if (HasFatalFailure())
        return;
    QTaMainWindow* window = QTaMainWindow::GetInstance();
    QMenu* recent = window->menuBar()->findChild<QMenu*>("Recent_Level");
    ASSERT_NE(nullptr, recent);
    EXPECT_TRUE(recent->isEnabled());
    QStringList names;
    for (QAction* action : recent->actions())
        names.append(action->text().toLower());
    EXPECT_EQ(QStringList({"garden"}), names);
    window->close();
}

// --- clicks on the shipped levels --------------------------------------------------

// One object of a level as the view shows it: the points in its own frame
// where its marker is drawn, the first being its centre.
struct SShownObject
{
    CTaObject* object = nullptr;
    QString name;
    CTaMatrix44 frame;
    std::vector<CTaVector3> points;
    bool solid = false;  // the marker fills its centre
};

// The level's lights, dummies, particle systems and entities with a mesh,
// as the object explorer lists them, but those hidden or frozen.
std::vector<SShownObject> ShownObjects()
{
    std::vector<SShownObject> shown;
    for (const char* kind : {"Light", "Dummy AABB2", "Dummy AABB3", "Dummy Circle", "Dummy Sphere", "Particle System",
                             "Entity 3"})
    {
        QTaItemExplorer* row = KindRow(kind);
        EXPECT_NE(nullptr, row) << kind;
        for (int i = 0; row && i < row->rowCount(); ++i)
        {
            CTaPickableObject* handle = static_cast<QTaItemExplorer*>(row->child(i))->GetCorrespondingObject();
            CTaObject* object = handle ? handle->GetAsObject() : nullptr;
            CTaMovable* movable = handle ? handle->GetAsMovable() : nullptr;
            if (!object || !movable || movable->IsHidden() || movable->IsFrozen())
                continue;
            // An object the level does not show ("show" false) is drawn as a
            // marker but not selected by a click.
            const CTaLayerObject* placed = dynamic_cast<const CTaLayerObject*>(object);
            if (placed && !placed->IsShow())
                continue;
            SShownObject item;
            item.object = object;
            item.name = QString::fromUtf8(object->GetObjectName().GetText());
            item.frame = movable->GetWorldTM();
            item.points.push_back(CTaVector3(0.0f, 0.0f, 0.0f));
            if (auto* light = dynamic_cast<CTaLight*>(object))
            {
                item.frame = CTaMatrix44::makeTranslation(light->GetLightPosition());
                item.solid = true;
            }
            else if (auto* particles = dynamic_cast<CTaParticleSystemInstance*>(object))
            {
                item.frame = CTaMatrix44::makeTranslation(particles->GetWorldPosition());
                item.solid = true;
            }
            else if (auto* entity = dynamic_cast<CTaEntity3*>(object))
            {
                if (!entity->GetMesh())
                    continue;  // nothing drawn
                item.solid = true;
            }
            else if (auto* box = dynamic_cast<CTaDummyAABB2*>(object))
            {
                const CTaVector2 a = box->GetAABB().GetMin(), b = box->GetAABB().GetMax();
                item.points[0] = CTaVector3((a.x + b.x) / 2, (a.y + b.y) / 2, 0.0f);
                for (float t : {0.5f, 0.25f, 0.75f})
                    for (const CTaVector3& p :
                         {CTaVector3(a.x + t * (b.x - a.x), b.y, 0.0f), CTaVector3(a.x + t * (b.x - a.x), a.y, 0.0f),
                          CTaVector3(a.x, a.y + t * (b.y - a.y), 0.0f), CTaVector3(b.x, a.y + t * (b.y - a.y), 0.0f)})
                        item.points.push_back(p);
            }
            else if (auto* box3 = dynamic_cast<CTaDummyAABB3*>(object))
            {
                const CTaVector3 a = box3->GetAABB().GetMin(), b = box3->GetAABB().GetMax();
                item.points[0] = (a + b) * 0.5f;
                for (float t : {0.5f, 0.25f, 0.75f})
                    for (float y : {a.y, b.y})
                        for (float z : {a.z, b.z})
                            item.points.push_back(CTaVector3(a.x + t * (b.x - a.x), y, z));
            }
            else
            {
                float radius = 0.0f;
                if (auto* circle = dynamic_cast<CTaDummyCircle*>(object))
                    radius = circle->GetRadius();
                else if (auto* sphere = dynamic_cast<CTaDummySphere*>(object))
                    radius = sphere->GetRadius();
                for (int step = 0; step < 16; ++step)
                {
                    const float angle = float(step) * 6.2831853f / 16.0f;
                    item.points.push_back(CTaVector3(radius * std::cos(angle), radius * std::sin(angle), 0.0f));
                }
            }
            shown.push_back(item);
        }
    }
    return shown;
}

// For each shipped level, from the editor's default camera with the markers
// shown: each light, particle system and entity is selected by a Select
// click on its projected centre; each dummy (drawn as an outline) by a click
// on its outline, and a click at its centre picks nothing else. No marker
// covers another object's point.
TEST(SampleLevels, AClickOnEachShownObjectSelectsIt)
{
    QTemporaryDir work;
    StartOnSample(work);
    if (HasFatalFailure())
        return;
    QTaMainWindow* window = QTaMainWindow::GetInstance();
    QTaRenderView* view = g_pRenderView;
    // The main window at a working size: without a window manager it opens
    // at the size its layout asks for.
    window->resize(1600, 1000);
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->width() > 1000; }, ta_test_support::kTestWaitLimitMs));
    // The size settles: the device is reset at it once the resize timer ran out.
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->GetResizeTimer().isActive() && !view->IsResizePending(); },
                                ta_test_support::kTestWaitLimitMs));
    QTemporaryDir scratch;
    int levelsWithObjects = 0;
    for (const char* level : {"Cloister", "Courtyard", "Garden", "Ruins"})
    {
        SCOPED_TRACE(level);
        g_EditorInterface.SetNeedToSave(false);
        LoadThroughDialog(level);
        if (HasFatalFailure())
            return;
        if (!view->IsShowDebugInfo())
            Action("actionDebugInformation")->trigger();
        Action("actionModifierSelect")->trigger();
        if (!Action("actionPickBuffer")->isChecked())
            Action("actionPickBuffer")->trigger();
        DrawPickBuffer();
        SettledShot(scratch).save(ShotFolder() + "/pick_" + level + ".png");
        CTaCamera* camera = g_EditorRenderer.GetEditorCamera();
        ASSERT_NE(nullptr, camera);
        const CTaVector2 size(float(view->width()), float(view->height()));
        const std::vector<SShownObject> objects = ShownObjects();
        levelsWithObjects += !objects.empty();
        for (const SShownObject& item : objects)
        {
            SCOPED_TRACE(item.name.toStdString());
            // The pick buffer as the click will find it (the markers' size
            // follows the last selection).
            DrawPickBuffer();
            const QImage pick = SettledShot(scratch);
            const QRgb colour = PickColour(item.object->GetPickId());
            const auto onScreen = [&](const CTaVector3& local) {
                const CTaVector3 p = local.Project(item.frame, camera->GetViewMatrix(), camera->GetProjectionMatrix(), size);
                return QPoint(int(std::lround(p.x)), int(std::lround(p.y)));
            };
            const QPoint centre = onScreen(item.points[0]);
            EXPECT_TRUE(pick.rect().contains(centre)) << "out of the view at " << centre.x() << ", " << centre.y();
            if (!pick.rect().contains(centre))
                continue;
            // The point to click: the centre of a filled marker, else the
            // outline pixel of the object's colour nearest a drawn point.
            QPoint click(-1, -1);
            const size_t first = item.solid ? 0 : 1;
            for (size_t i = first; i < item.points.size() && click.x() < 0; ++i)
            {
                const QPoint at = onScreen(item.points[i]);
                for (int d = 0; d <= 2 && click.x() < 0; ++d)
                    for (int dy = -d; dy <= d && click.x() < 0; ++dy)
                        for (int dx = -d; dx <= d && click.x() < 0; ++dx)
                        {
                            const QPoint p = at + QPoint(dx, dy);
                            if (pick.rect().contains(p) && (pick.pixel(p) & 0xFFFFFFu) == colour)
                                click = p;
                        }
                if (item.solid)
                    break;
            }
            const QRgb underCentre = pick.pixel(centre) & 0xFFFFFFu;
            EXPECT_GE(click.x(), 0) << "its marker is covered; at its centre " << centre.x() << ", " << centre.y()
                                    << " the pick colour is " << std::hex << underCentre;
            if (!item.solid)
            {
                EXPECT_TRUE(underCentre == 0u || underCentre == colour)
                    << "its centre " << centre.x() << ", " << centre.y() << " lies on another object's marker, "
                    << std::hex << underCentre;
            }
            if (click.x() < 0)
                continue;
            // The server's pointer rests on the click: a motion it reports
            // between the press and the release would stretch a rubber band.
            EXPECT_TRUE(MovePointerTo(view->mapToGlobal(click))) << "the pointer's motion did not come";
            g_Selection.Clear(false);
            // The press and release are handed to the view as they are sent:
            // the selection is made by the time the call returns.
            QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, click);
            EXPECT_EQ(1, g_Selection.GetPickedObjectListSize());
            EXPECT_TRUE(g_Selection.Find(item.object)) << "the click at " << click.x() << ", " << click.y()
                                                       << " did not select it";
            g_Selection.Clear(false);
        }
    }
    EXPECT_GE(levelsWithObjects, 2);
    g_EditorInterface.SetNeedToSave(false);
    window->close();
}

} // namespace

// Read before the environment's options, which keep it unless they name
// suppressions of their own.
extern "C" const char* __asan_default_options()
{
    return "suppressions=" TA_EDITOR_ASAN_SUPP;
}

QtMessageHandler g_previousHandler = nullptr;

void CatchSlotWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains("connectSlotsByName"))
        g_slotWarnings.append(message);
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

int main(int argc, char** argv)
{
    g_previousHandler = qInstallMessageHandler(CatchSlotWarnings);
    // The editor's settings store of this run only.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    TaEditorPrepareEnvironment();
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
