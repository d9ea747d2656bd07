// The render view on the offscreen platform: the engine on the recording
// back-end inside an 800 x 600 view. Start-up and statuses, one frame's
// recorded order, resizing, and the input handlers driven by Qt events with
// exact keyboard modifiers. Picks read a pick buffer whose read-back
// surfaces the tests paint with pick ids (the recording back-end copies no
// pixels, so what is painted there is what every read-back finds).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TaViewportTestSupport.h"
#include "app/TaPluginManager.h"
#include "core/TaTimer.h"
#include "interaction/TaInputManager.h"
#include "objects/TaCameraManipulator.h"
#include "physics/TaCollisionShape.h"
#include "physics/TaNavigationMesh.h"
#include "platform/gpu/TaGpuRecording.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "shell/QTaStatusBar.h"
#include "shell/TaGameEditorSettings.h"
#include "undo/TaEditorActionManager.h"
#include "viewport/QTaCameraList.h"
#include "support/TaTestSupport.h"
#include "viewport/QTaRenderView.h"
#include "viewport/TaGameEditorRenderer.h"

using namespace ta_editor_test;

namespace
{

using P = CTaPickableObject;

// Counts the engine frames.
class CCountingView : public QTaRenderView
{
public:
    // The engine's folders: an empty one of the test's.
    explicit CCountingView(const TTaString<char>& folder)
        : QTaRenderView("Render View", nullptr, folder, folder, CTaDisplayOptions(true, true, true, true, true, true))
    {
    }
    // The count goes up before the base class runs the frame. Tests read it before and after one
    // event and compare the difference, as the total runs on through the whole test.
    void Tick() override
    {
        ++m_ticks;
        QTaRenderView::Tick();
    }
    int m_ticks = 0;
};

// The named events of the recording, nested names indented by two spaces
// per level.
std::vector<std::string> Events()
{
    // The final true asks for the nested names too. Callers have to spell the indentation out, so
    // the grid is looked up as "  RenderGrid" with its two leading spaces.
    return ta_test_support::NamedEvents(TaGpuRecordedLog(CTaDisplayDriver::GetInstance()->GetDevice()), true);
}

// Gives the position of the first event with exactly this name, or events.size() when there is
// none. Callers therefore test for presence with "< events.size()", and must do so before using
// the result as an index.
size_t IndexOf(const std::vector<std::string>& events, const std::string& name)
{
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i] == name)
            return i;
    return events.size();
}

// Builds a complete render view on the recording back-end for each test, together with the global
// pointers and singletons it works with. Those globals outlive a test, so whatever a test changes
// has to be put back by TearDown or by the test itself.
class RenderView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The back-end is chosen first, before the view is constructed and started, so that the
        // device whose log the tests read is the recording one.
        TaRenderSetBackEnd(TA_RENDER_BACKEND_RECORDING);
        QTaMainWindow::GetInstance()->SetIsLoadingLevel(false);
        QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
        ASSERT_TRUE(m_folder.isValid());
        // QTemporaryDir::path() has no slash at its end, so one is added before the path is used
        // as a folder prefix. The encoded bytes are copied into the string before the temporary
        // QByteArray goes away at the end of the statement.
        m_view = new CCountingView(TTaString<char>(QFile::encodeName(m_folder.path() + "/").constData()));
        m_view->setObjectName("Render View");
        // Both globals point to the same object, seen once as the render view and once as the
        // application. TearDown clears both after deleting it.
        g_pRenderView = m_view;
        g_pApplication = m_view;
        // Odd on purpose: the display window takes even sizes, so 801 x 601 has to become 800 x
        // 600. The first test checks that result.
        m_view->resize(801, 601);
        m_view->Start();
        // The tests drive the frames themselves.
        m_view->GetFrameTimer().stop();
        // Shown, the odd size gives way to the display window's.
        m_view->show();
        // Handles the events that show() left waiting, so the corrected size is in place before
        // the rest of the set-up and the test body run.
        QTest::qWait(0);
        // The camera list has to exist before g_EditorRenderer.Initialize(), because the editor
        // camera and its arc-ball manipulator are made through it.
        g_pCameraList = new QTaCameraList;
        g_pCameraList->Initialize();
        g_EditorRenderer.Initialize();
        CTaEditorObjectManager::GetInstance()->RemoveAllObjectInList();
        QTaExplorerManager::GetInstance()->ReinitializeExplorers();
        // The state each test starts from: level view, Move, final surface, and picks that give a
        // child's parent. Tests that need something else set it themselves.
        g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_level);
        g_EditorInterface.SetModifier(ITaEditorInterface::e_modifier_move);
        g_EditorInterface.SetSurface(ITaEditorInterface::e_surface_final);
        g_EditorInterface.SetLocalModification(false);
        // Comes last, so that nothing done during the set-up is mistaken for a change made by the
        // test.
        CTaEditorObjectManager::GetInstance()->SetNeedToSave(false);
    }
    void TearDown() override
    {
        // The selection holds plain pointers to the object manager's handles, so it is emptied
        // before RemoveAllObjectInList() below.
        g_Selection.Clear(true);
        CTaEditorActionManager::GetInstance()->ResetStackAction();
        QTaExplorerManager::GetInstance()->ReinitializeExplorers();
        CTaEditorObjectManager::GetInstance()->RemoveAllObjectInList();
        g_EditorRenderer.Release();
        // Deleted after g_EditorRenderer.Release(), which lets go of the editor camera and
        // manipulator. The list is what frees the cameras, so the renderer must no longer refer to
        // them.
        delete g_pCameraList;
        g_pCameraList = nullptr;
        // The view goes after the editor renderer and the camera list. The global pointers are
        // cleared right behind it, so none is left pointing to a deleted view.
        delete m_view;
        g_pRenderView = nullptr;
        g_pApplication = nullptr;
        // The frames wrote the status bar; later tests expect it fresh.
        QTaStatusBar::GetPluginsStateLabel()->setText("Plugins are stopped");
        QTaStatusBar::GetInstance()->SetMousePosition(CTaVector2(0.0f, 0.0f));
        CTaGlobalSettings::GetInstance()->SetResourcePath("");
        CTaGlobalSettings::GetInstance()->SetGenericResourcePath("");
        CTaEditorObjectManager::GetInstance()->SetNeedToSave(false);
        // These are not the values SetUp chose: view and modifier become none and local
        // modification goes back on, which is the state left to the tests that follow.
        g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_none);
        g_EditorInterface.SetModifier(ITaEditorInterface::e_modifier_none);
        g_EditorInterface.SetSurface(ITaEditorInterface::e_surface_final);
        g_EditorInterface.SetLocalModification(true);
        TaRenderSetBackEnd(TA_RENDER_BACKEND_RECORDING);
    }

    // Status 3: the first tick has run.
    void Run()
    {
        // Initialized is the one status from which a tick leads to running. The ASSERT below
        // returns from Run() only: on failure it is reported, but the calling test goes on with
        // its next line.
        m_view->SetStatus(CTaApplication::e_status_initialized);
        m_view->TickEngine();
        ASSERT_EQ(CTaApplication::e_status_running, m_view->GetStatus());
    }

    // Called just before the step under test, so that Events() and the log hold the calls of that
    // step alone and not those of start-up or earlier frames.
    static void ClearLog() { TaGpuClearRecordedLog(CTaDisplayDriver::GetInstance()->GetDevice()); }

    // A dummy box registered in the editor.
    CTaDummyAABB2* Box(const char* name)
    {
        // Each box gets the same place and extent, from -1 to 1 around the origin. Tests tell two
        // boxes apart by the pixels they paint with the pick ids, not by position on screen.
        CTaDummyAABB2* box = CTaDummyAABB2Manager::GetInstance()->CreateDummyAABB2(
            TAID::GetSingleton()->global, CTaIdentifier(name),
            CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default), true,
            CTaVector3(0, 0, 0), CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1),
            CTaAABB2(CTaVector2(-1, -1), CTaVector2(1, 1)));
        // HandleOf() looks the object up in this manager, so a box has to be registered here
        // before a test can select it or expect it in a selection.
        CTaEditorObjectManager::GetInstance()->AddObjectInEditor(box);
        return box;
    }
    static P* HandleOf(CTaObject* object) { return CTaEditorObjectManager::GetInstance()->GetPickableFromObject(object); }

    // Every read-back surface of the pick buffer holds `id` in the rectangle
    // [x0, x1) x [y0, y1); the pixels are read back once.
    void Paint(int x0, int y0, int x1, int y1, uint32_t id)
    {
        // The read-back moves on to another of the three surfaces each time, so all three are
        // painted and it does not matter which comes next. Earlier paint stays: calls with
        // separate rectangles add up to one picture.
        CTaPickBuffer& buffer = m_view->GetPickBuffer();
        for (int i = 0; i < 3; ++i)
        {
            ITaGpuSurface* surface = buffer.GetReadBackSurface(i);
            ASSERT_NE(nullptr, surface);
            STaGpuLockedRect locked = {};
            ASSERT_EQ(TA_GPU_OK, surface->LockRect(&locked, nullptr, 0));
            // Pitch is the length of a row in bytes and may be more than the visible width needs,
            // so Pitch / 4 is the step in 32-bit pixels. Pixel (15, 12) is at index 12 * (Pitch /
            // 4) + 15.
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    static_cast<uint32_t*>(locked.Bits)[size_t(y) * size_t(locked.Pitch / 4) + size_t(x)] = id;
            surface->UnlockRect();
        }
        // Painting changes the surfaces only. This brings the ids into the pixels that picks look
        // at, so it has to follow the last UnlockRect().
        buffer.UpdateOffscreenSurface();
    }

    // Sends one event straight to the view, whose handler has finished when this returns. A move
    // carries no held button, even between a press and a release, so the view has to know from the
    // press that a drag is going on.
    void Mouse(QEvent::Type type, Qt::MouseButton button, const QPoint& at, Qt::KeyboardModifiers keys = {})
    {
        QMouseEvent event(type, at, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                          keys);
        QCoreApplication::sendEvent(m_view, &event);
    }
    // Press and release fall on the same point, which keeps the gesture a click and not a rubber
    // band.
    void Click(const QPoint& at, Qt::KeyboardModifiers keys = {})
    {
        Move(at, keys);
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, at, keys);
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, at, keys);
    }
    void Move(const QPoint& at, Qt::KeyboardModifiers keys = {})
    {
        Mouse(QEvent::MouseMove, Qt::NoButton, at, keys);
    }

    // Returned as a set of handle pointers, so comparisons do not depend on the order in which
    // objects were selected.
    static std::set<CTaPickableObject*> Selected()
    {
        std::set<CTaPickableObject*> out;
        for (const auto& entry : g_Selection.GetObjectList())
            out.insert(entry.first);
        return out;
    }

    // Removed with its contents when the fixture is destroyed, which is after TearDown has deleted
    // the view that was given the path.
    QTemporaryDir m_folder;
    // Owned by the fixture: created in SetUp, deleted in TearDown.
    CCountingView* m_view = nullptr;
};

// --- start-up, statuses, frames ----------------------------------------------------

TEST_F(RenderView, StartsAnEvenDisplayWindowAndTicksOnlyInStatusesTwoAndThree)
{
    // From the 801 x 601 asked for in SetUp, each side rounded down to an even number. The widget
    // itself follows the display window, as the size check below shows.
    EXPECT_EQ(800u, CTaDisplayWindow::GetInstance()->GetWidth());
    EXPECT_EQ(600u, CTaDisplayWindow::GetInstance()->GetHeight());
    EXPECT_EQ(QSize(800, 600), m_view->size());
    // The correction during start-up must not leave a delayed device reset waiting.
    EXPECT_FALSE(m_view->GetResizeTimer().isActive());
    EXPECT_EQ(TaWindowHandle(m_view->winId()), CTaDisplayWindow::GetInstance()->m_hWindow);
    EXPECT_EQ(CTaApplication::e_status_initializing, m_view->GetStatus());
    EXPECT_EQ(QDockWidget::NoDockWidgetFeatures, m_view->features());
    EXPECT_EQ(Qt::CustomContextMenu, m_view->contextMenuPolicy());
    EXPECT_EQ(Qt::StrongFocus, m_view->focusPolicy());
    // A null paint engine tells Qt that QPainter has no part in drawing this widget; the engine
    // draws into the native window itself.
    EXPECT_EQ(nullptr, m_view->paintEngine());
    // The view has more than one base class, so the address of its CTaApplication part may differ
    // from that of its QObject part. qt_metacast() returns an untyped pointer and has to give the
    // right one for each name.
    EXPECT_EQ(static_cast<CTaApplication*>(m_view), m_view->qt_metacast("CTaApplication"));
    EXPECT_EQ(static_cast<QObject*>(m_view), m_view->qt_metacast("QTaRenderView"));
    // 16 ms between ticks is about 62 frames a second (1000 / 16 = 62.5).
    EXPECT_EQ(16, m_view->GetFrameTimer().interval());
    EXPECT_FALSE(m_view->GetFrameTimer().isSingleShot());
    EXPECT_TRUE(m_view->GetResizeTimer().isSingleShot());

    // Ticks: none in 0, 1 or 4; 2 ticks and becomes 3; 3 ticks.
    const struct
    {
        CTaApplication::EStatus status;
        int ticks;
        CTaApplication::EStatus after;
    } rows[] = {
        {CTaApplication::e_status_none, 0, CTaApplication::e_status_none},
        {CTaApplication::e_status_initializing, 0, CTaApplication::e_status_initializing},
        {CTaApplication::e_status_quit, 0, CTaApplication::e_status_quit},
        {CTaApplication::e_status_initialized, 1, CTaApplication::e_status_running},
        {CTaApplication::e_status_running, 1, CTaApplication::e_status_running},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(int(row.status));
        m_view->SetStatus(row.status);
        const int before = m_view->m_ticks;
        // The tick is asked for through a paint event here, not by calling TickEngine(), so the
        // row covers the way from Qt's event to the engine frame.
        QPaintEvent paint(m_view->rect());
        QCoreApplication::sendEvent(m_view, &paint);
        EXPECT_EQ(row.ticks, m_view->m_ticks - before);
        EXPECT_EQ(row.after, m_view->GetStatus());
    }
    // Nor while the main window loads a level.
    QTaMainWindow::GetInstance()->SetIsLoadingLevel(true);
    // The last row left the status at running, where a paint event ticks once. The loading flag is
    // thus the only thing that can hold this one back.
    const int before = m_view->m_ticks;
    QPaintEvent paint(m_view->rect());
    QCoreApplication::sendEvent(m_view, &paint);
    EXPECT_EQ(before, m_view->m_ticks);
    QTaMainWindow::GetInstance()->SetIsLoadingLevel(false);
}

// Runs the same frame twice, with the pick buffer flagged and not flagged, and compares the
// recorded event names. The settings made before the loop reach the renderers during those frames
// and are checked after it.
TEST_F(RenderView, OneFrameRunsTheHooksTheEditorLookAndTheOverlaysInOrder)
{
    Run();
    CTaDummyAABB2* box = Box("a");
    g_Selection.AddObject(HandleOf(box), false);
    CTaGlobalSettings::GetInstance()->SetSSAOIntensity(0.75f);
    // Quarters are exact in binary floating point, so the clear colour below can be compared with
    // EXPECT_EQ.
    CTaGlobalSettings::GetInstance()->SetVerticalFogColor(CTaRGBA<float>(0.25f, 0.5f, 0.75f, 1.0f));
    g_EditorInterface.SetModifier(ITaEditorInterface::e_modifier_move);

    for (bool flagged : {true, false})
    {
        SCOPED_TRACE(flagged);
        m_view->SetPickBufferNeedToUpdate(flagged);
        ClearLog();
        m_view->TickEngine();
        const std::vector<std::string> events = Events();
        // The pick render only inside the post-update hook, only when flagged.
        const size_t post = IndexOf(events, "U:OnPostUpdate()");
        ASSERT_LT(post, events.size());
        // The two checks work together: flagged, the pick render is the first event nested in the
        // hook; not flagged, the second makes sure it does not turn up anywhere else in the frame.
        EXPECT_EQ(flagged, IndexOf(events, "  RenderPickBuffer") == post + 1);
        EXPECT_EQ(flagged, IndexOf(events, "  RenderPickBuffer") < events.size());
        // The frame takes the flag down, so a request leads to one pick render and not to one in
        // each later frame.
        EXPECT_FALSE(m_view->IsPickBufferNeedToUpdate());
        // The overlays after the render graph, in their own events.
        const size_t draw = IndexOf(events, "MainRenderTarget : Editor draw");
        ASSERT_LT(draw, events.size());
        EXPECT_LT(post, draw);
        // The three lines below read events[draw + 1] to events[draw + 3], so the list needs at
        // least draw + 4 entries.
        ASSERT_LE(draw + 4, events.size());
        EXPECT_EQ("  RenderGrid", events[draw + 1]);
        EXPECT_EQ("  RenderSelectionBox", events[draw + 2]);
        EXPECT_EQ("  RenderLink", events[draw + 3]);
    }
    // The pre-update hook hands the selection to the debug renderer.
    ASSERT_EQ(1, m_view->GetRendererDebug().GetSelectedObjects().GetCount());
    EXPECT_EQ(static_cast<CTaObject*>(box), m_view->GetRendererDebug().GetSelectedObjects()[0]);
    // The post-update hook's editor look on the light pre-pass renderer.
    CTaLightPrePassRenderer& lpp = m_view->GetLightPrePassRenderer();
    EXPECT_NEAR(1.0f / 30.0f, lpp.GetSSAOEffect().GetRadius(), 1e-6f);
    EXPECT_NEAR(1.0f / 3.0f, lpp.GetSSAOEffect().GetFalloff(), 1e-6f);
    // The clear colour is the vertical fog colour set at the top of the test: red 0.25, blue 0.75.
    EXPECT_EQ(0.25f, lpp.GetClearColor().r);
    EXPECT_EQ(0.75f, lpp.GetClearColor().b);
    // The manipulator keeps a finite size for a selection seen by the camera.
    EXPECT_GT(m_view->GetPickBuffer().GetManipulator().GetSizeFactor(), 0.0f);
}

// Draws one frame per surface choice and looks for two things in the log: the overlay events,
// expected for the final surface alone, and copies whose destination is the back buffer.
TEST_F(RenderView, BufferSurfacesShowWithoutOverlaysAndTheGlowSurfaceCopiesNothing)
{
    Run();
    const struct
    {
        ITaEditorInterface::ESurface surface;
        bool overlays;
    } rows[] = {
        {ITaEditorInterface::e_surface_final, true},  {ITaEditorInterface::e_surface_light, false},
        {ITaEditorInterface::e_surface_shadow, false}, {ITaEditorInterface::e_surface_normal, false},
        {ITaEditorInterface::e_surface_ssao, false},  {ITaEditorInterface::e_surface_depth, false},
        {ITaEditorInterface::e_surface_pick_buffer, false}, {ITaEditorInterface::e_surface_glow, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(int(row.surface));
        g_EditorInterface.SetSurface(row.surface);
        ClearLog();
        m_view->TickEngine();
        const std::vector<std::string> events = Events();
        EXPECT_EQ(row.overlays, IndexOf(events, "MainRenderTarget : Editor draw") < events.size());
        EXPECT_EQ(row.overlays, IndexOf(events, "  RenderGrid") < events.size());
        // Copies onto the back buffer: the pick buffer's for surface 6 (it
        // always exists); none for the frame and the glow surface.
        int copies = 0;
        for (const std::string& line :
             ta_render_test::Select(TaGpuRecordedLog(CTaDisplayDriver::GetInstance()->GetDevice()), {"StretchRect"}))
        {
            // Splits a StretchRect line into words and keeps the seventh, or the last one when
            // there are fewer, as the destination. If the log's format gains or loses a word
            // before it, this count has to change with it.
            std::istringstream words(line);
            std::string word, destination;
            for (int i = 0; i < 7 && words >> word; ++i)
                destination = word;
            copies += destination.rfind("backbuffer", 0) == 0;
        }
        // The copies are counted for the pick buffer, glow and final surfaces only. For the light,
        // shadow, normal, SSAO and depth surfaces this test makes no statement about them.
        if (row.surface == ITaEditorInterface::e_surface_pick_buffer)
        {
            EXPECT_EQ(1, copies);
        }
        if (row.surface == ITaEditorInterface::e_surface_glow || row.surface == ITaEditorInterface::e_surface_final)
        {
            EXPECT_EQ(0, copies);
        }
    }
}

TEST_F(RenderView, TheGridFollowsTheSettings)
{
    Run();
    // The number of lines comes from the subdivision, not from the size. The 10 x 10 put back at
    // the end would give 11 + 11 = 22 lines, so a count of 8 can come only from the 4 x 2 set
    // here.
    g_EditorSettings.SetGridSize(CTaVector2(40.0f, 20.0f));
    g_EditorSettings.SetGridSubdivision(CTaVector2i(4, 2));
    for (bool grid : {true, false})
    {
        SCOPED_TRACE(grid);
        g_EditorSettings.SetGrid(grid);
        ClearLog();
        m_view->RenderGrid();
        const std::string log = TaGpuRecordedLog(CTaDisplayDriver::GetInstance()->GetDevice());
        // 4 + 1 and 2 + 1 lines.
        EXPECT_EQ(grid, log.find("DrawPrimitiveUP LINELIST 8") != std::string::npos) << log;
    }
    // TearDown does not touch the grid settings, and g_EditorSettings outlives the test, so they
    // are put back here.
    g_EditorSettings.SetGrid(true);
    g_EditorSettings.SetGridSize(CTaVector2(100.0f, 100.0f));
    g_EditorSettings.SetGridSubdivision(CTaVector2i(10, 10));
}

// --- the editor camera --------------------------------------------------------------

TEST_F(RenderView, TheEditorCameraIsMadeThroughTheCameraListAndHandedToTheEngine)
{
    CTaCamera* camera = g_EditorRenderer.GetEditorCamera();
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(TAID::GetSingleton()->camera_perspective, camera->GetIdentifier());
    EXPECT_EQ(CTaVector3(0.0f, 173.0f, -100.0f), camera->GetRelativePosition());
    EXPECT_TRUE(camera->IsFarNearLocked());
    // One camera serves as the manager's current camera, the view's 3D, 2D and GUI cameras and the
    // debug node's camera. If one of these kept another camera, that part of the picture would not
    // follow the editor's navigation.
    EXPECT_EQ(camera, CTaCameraManager::GetInstance()->GetCurrentCamera());
    EXPECT_EQ(camera, m_view->GetCamera3D());
    EXPECT_EQ(camera, m_view->GetCamera2D());
    EXPECT_EQ(camera, m_view->GetCameraGUI());
    ASSERT_NE(nullptr, m_view->GetDebugNode());
    EXPECT_EQ(camera, m_view->GetDebugNode()->GetCamera());
    EXPECT_EQ(g_pCameraList->GetCameraManipulatorArcBall(), g_EditorRenderer.GetEditorCameraManipulator());
    EXPECT_EQ(camera, g_pCameraList->GetUsedCameraView());
    EXPECT_EQ(camera, g_pCameraList->GetCamera(TAID::GetSingleton()->camera_perspective));

    // A second load's camera replaces it; the first stays with the camera
    // list, which frees both once (the sanitizers watch the teardown).
    g_EditorRenderer.Initialize();
    EXPECT_NE(nullptr, g_EditorRenderer.GetEditorCamera());
    EXPECT_EQ(2, g_pCameraList->GetCameras().GetCount());
    // Release() drops the renderer's own pointers and leaves the manipulator with the camera list.
    // TearDown calls it once more, so it has to bear a second call.
    g_EditorRenderer.Release();
    EXPECT_EQ(nullptr, g_EditorRenderer.GetEditorCamera());
    EXPECT_EQ(nullptr, g_EditorRenderer.GetEditorCameraManipulator());
    EXPECT_NE(nullptr, g_pCameraList->GetCameraManipulatorArcBall());
}

// --- resizing -----------------------------------------------------------------------

TEST_F(RenderView, AnOddSizeResizesOnceMoreAndQuickResizesResetTheDeviceOnce)
{
    Run();
    m_view->show();
    QTest::qWait(0);
    int resizes = 0;
    // Counts the resize events that reach the view. It returns false so that each event still goes
    // on to the view's own handler.
    struct CCounter : QObject
    {
        int* count;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Resize)
                ++*count;
            return false;
        }
    } counter;
    counter.count = &resizes;
    m_view->installEventFilter(&counter);
    // Stopped first, so that finding it active further down shows that the resize to 803 x 501
    // started it.
    m_view->GetResizeTimer().stop();

    m_view->resize(803, 501);
    QTest::qWait(0);
    // One event for the 803 x 501 asked for and one for the correction to 802 x 500. The second
    // size is even, so it does not start a third.
    EXPECT_EQ(2, resizes);
    EXPECT_EQ(QSize(802, 500), m_view->size());
    EXPECT_EQ(802u, CTaDisplayWindow::GetInstance()->GetWidth());
    EXPECT_EQ(500u, CTaDisplayWindow::GetInstance()->GetHeight());
    // The camera's viewport and the display window follow at once; the device reset is what waits
    // for the timer.
    EXPECT_EQ(CTaVector2(802.0f, 500.0f), CTaCameraManager::GetInstance()->GetCurrentCamera()->GetViewport());
    EXPECT_TRUE(m_view->GetResizeTimer().isActive());

    // Three sizes, each before the settle timer ran out (no event is handled
    // in between, so however slow the machine the timer cannot fire): each
    // starts the 200 ms again and none resets the device. The one reset comes
    // once the timer of the last has run out, at the last size.
    const uint32_t resets = CTaDisplayDriver::GetResetCount();
    QSignalSpy settled(&m_view->GetResizeTimer(), &QTimer::timeout);
    // All three sizes are even, so each is kept as it is and no correcting resize follows.
    for (const QSize& size : {QSize(700, 400), QSize(640, 480), QSize(720, 540)})
    {
        SCOPED_TRACE(size.width());
        // Without this stop the timer could still be active from the resize before, and the check
        // below would say nothing about this one.
        m_view->GetResizeTimer().stop();
        m_view->resize(size);
        EXPECT_EQ(size, m_view->size());
        EXPECT_TRUE(m_view->GetResizeTimer().isActive());
        EXPECT_EQ(200, m_view->GetResizeTimer().interval());
        EXPECT_TRUE(m_view->GetResizeTimer().isSingleShot());
        // A frame drawn while the timer is still running must not reset the device: the timer's
        // timeout is what marks a resize as pending.
        m_view->TickEngine();
        EXPECT_FALSE(m_view->IsResizePending());
    }
    EXPECT_EQ(resets, CTaDisplayDriver::GetResetCount());
    EXPECT_EQ(0, settled.count());
    // Waiting handles events, so the timer can fire now. The timeout only marks the resize as
    // pending and asks for a new pick buffer; the reset count stays the same until the next frame.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_view->IsResizePending(); }, ta_test_support::kTestWaitLimitMs));
    EXPECT_EQ(1, settled.count());
    EXPECT_EQ(resets, CTaDisplayDriver::GetResetCount());
    EXPECT_TRUE(m_view->IsPickBufferNeedToUpdate());
    // The reset happens inside a frame. This one also makes the pick buffer again at the last
    // size, 720 x 540; the two sizes in between never reach the device.
    m_view->TickEngine();
    EXPECT_FALSE(m_view->IsResizePending());
    EXPECT_EQ(resets + 1, CTaDisplayDriver::GetResetCount());
    EXPECT_EQ(720, m_view->GetPickBuffer().GetWidth());
    EXPECT_EQ(540, m_view->GetPickBuffer().GetHeight());
    // The pick render of that frame went into the buffer let go: the new
    // one is drawn by the next frame.
    EXPECT_TRUE(m_view->IsPickBufferNeedToUpdate());
    m_view->TickEngine();
    EXPECT_FALSE(m_view->IsPickBufferNeedToUpdate());
    EXPECT_EQ(resets + 1, CTaDisplayDriver::GetResetCount());
    m_view->removeEventFilter(&counter);
}

// --- clicks -------------------------------------------------------------------------

TEST_F(RenderView, ClicksToggleWithShiftCtrlOrBothAndReplaceOtherwise)
{
    Run();
    CTaDummyAABB2* a = Box("a");
    CTaDummyAABB2* b = Box("b");
    // Paint's rectangles leave out their right and bottom edges: a covers columns 10 to 19 and b
    // columns 30 to 39, so (15, 15) is on a and (35, 15) on b.
    Paint(10, 10, 20, 20, a->GetPickId());
    Paint(30, 10, 40, 20, b->GetPickId());
    const QPoint onA(15, 15), onB(35, 15), onNothing(100, 100);
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    // Shift, Ctrl or both toggle the object under the cursor. Alt cancels that: Shift with Alt on
    // b gives {b}, where Shift alone gives {a, b}. A toggling click on the background keeps the
    // selection, a plain one empties it.
    const struct
    {
        Qt::KeyboardModifiers keys;
        QPoint at;
        std::set<CTaObject*> after;  // starting from {a}
    } rows[] = {
        {{}, onB, {b}},
        {shift, onB, {a, b}},
        {ctrl, onB, {a, b}},
        {ctrl | shift, onB, {a, b}},
        {alt, onB, {b}},
        {shift | alt, onB, {b}},
        {ctrl | alt, onB, {b}},
        {shift, onA, {}},
        {ctrl, onNothing, {a}},
        {{}, onNothing, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(int(row.keys) + row.at.x());
        // Set again for each row, so that no row depends on the modifier an earlier click may have
        // left.
        g_EditorInterface.SetModifier(ITaEditorInterface::e_modifier_move);
        g_Selection.Clear(false);
        g_Selection.AddObject(HandleOf(a), true);
        Click(row.at, row.keys);
        std::set<CTaPickableObject*> expected;
        for (CTaObject* object : row.after)
            expected.insert(HandleOf(object));
        EXPECT_EQ(expected, Selected());
        EXPECT_TRUE(m_view->IsPickBufferNeedToUpdate());
    }
    // A frozen object is never picked by a click.
    g_Selection.Clear(false);
    // The pixels still hold b's id, so it is the frozen state that keeps the click from selecting
    // b.
    b->SetFrozen(true);
    Click(onB);
    EXPECT_TRUE(Selected().empty());
    // Unfrozen again, so that the status alone can be the reason why the last click finds nothing.
    b->SetFrozen(false);
    // Nothing reaches the handlers before the first tick.
    m_view->SetStatus(CTaApplication::e_status_initialized);
    Click(onB);
    EXPECT_TRUE(Selected().empty());
}

// Picking an object while the modifier is Select has to leave the editor in Move, so that the new
// selection can be dragged straight away.
TEST_F(RenderView, SelectingUnderTheSelectModifierTurnsToMove)
{
    QTaEditorGuiManager::GetInstance()->SetMainWindow(QTaMainWindow::GetInstance());
    Run();
    CTaDummyAABB2* a = Box("a");
    Paint(10, 10, 20, 20, a->GetPickId());
    g_EditorInterface.SetModifier(ITaEditorInterface::e_modifier_select);
    Click(QPoint(12, 12));
    EXPECT_EQ(ITaEditorInterface::e_modifier_move, g_EditorInterface.GetModifier());
    // TearDown does not clear the main window, and its manager outlives the test, so the test
    // takes back what it set.
    QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
}

TEST_F(RenderView, RubberBandsOfFourPixelsSelectNothingAndLargerOnesAreClampedToTheView)
{
    Run();
    CTaDummyAABB2* a = Box("a");
    CTaDummyAABB2* b = Box("b");
    Paint(100, 100, 110, 110, a->GetPickId());
    Paint(780, 580, 800, 600, b->GetPickId());
    // The numbers beside the rows are squared lengths: 4 * 4 + 0 * 0 = 16 and 3 * 3 + 3 * 3 = 18.
    // The second band ends at 98, before a's first column 100. The last one is cut to (800, 600),
    // which still takes in b's columns 780 to 799.
    const struct
    {
        QPoint from, to;
        std::set<CTaObject*> selected;
    } rows[] = {
        {QPoint(50, 50), QPoint(54, 50), {}},            // 16: nothing
        {QPoint(95, 95), QPoint(98, 98), {}},            // 18 but no pixel of a inside
        {QPoint(90, 90), QPoint(120, 120), {a}},
        {QPoint(90, 90), QPoint(1500, 1200), {a, b}},    // clamped to 800 x 600
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.to.x());
        g_Selection.Clear(false);
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, row.from);
        Move(row.to);
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, row.to);
        std::set<CTaPickableObject*> expected;
        for (CTaObject* object : row.selected)
            expected.insert(HandleOf(object));
        EXPECT_EQ(expected, Selected());
    }
    // Each coordinate is limited on its own and a fraction is kept. The upper limit is the size
    // itself, 800 and not 799, because a rectangle pick leaves out its right and bottom edges; 799
    // would lose the last column.
    EXPECT_EQ(CTaVector2(800.0f, 0.0f), m_view->ClampToView(CTaVector2(1500.0f, -3.0f)));
    EXPECT_EQ(CTaVector2(12.5f, 600.0f), m_view->ClampToView(CTaVector2(12.5f, 900.0f)));
}

// --- link and unlink ----------------------------------------------------------------

TEST_F(RenderView, LinkAndUnlinkGesturesPushOneActionAndRefuseACycle)
{
    Run();
    CTaDummyAABB2* a = Box("a");
    CTaDummyAABB2* b = Box("b");
    Paint(10, 10, 20, 20, a->GetPickId());
    Paint(30, 10, 40, 20, b->GetPickId());
    CTaEditorActionManager* actions = CTaEditorActionManager::GetInstance();
    // Press on one object, release on the other. The release is what completes the link or unlink,
    // so the checks come after the whole gesture.
    const auto gesture = [this](const QPoint& from, const QPoint& to) {
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, from);
        Move(to);
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, to);
    };
    // Pressed on a, released on b: a becomes b's child.
    g_EditorInterface.SetModifier(ITaEditorInterface::e_modifier_link);
    gesture(QPoint(15, 15), QPoint(35, 15));
    EXPECT_EQ(static_cast<CTaMovable*>(b), a->GetParent());
    EXPECT_EQ(1, actions->GetUndoCount());
    // The segment exists only during the gesture; a finished link must not leave it behind.
    EXPECT_EQ(nullptr, m_view->GetLinkSegment());

    // b under a would make a cycle: the warning, nothing pushed. (Picks
    // give the child itself under local modification, its parent otherwise.)
    g_EditorInterface.SetLocalModification(true);
    QString title, text;
    // Has to be set before the gesture: the message box blocks inside the release handler until it
    // is closed, so nothing after the gesture could press its button. The texts are kept and
    // compared once the box is gone.
    OnNextModal([&](QWidget* modal) {
        QMessageBox* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(nullptr, box);
        title = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    gesture(QPoint(35, 15), QPoint(15, 15));
    EXPECT_EQ("New child is parent", title);
    EXPECT_EQ("New child is parent of the new parent", text);
    // Still the one action from the first link. a stays under b, and b gets no parent.
    EXPECT_EQ(1, actions->GetUndoCount());
    EXPECT_EQ(nullptr, b->GetParent());

    // An object linked to itself: nothing, no warning.
    gesture(QPoint(35, 15), QPoint(36, 16));
    EXPECT_EQ(1, actions->GetUndoCount());
    EXPECT_EQ(nullptr, b->GetParent());

    // Unlink from the parent: pressed on the child, released on the parent.
    g_EditorInterface.SetModifier(ITaEditorInterface::e_modifier_unlink);
    // Local modification is still on, so the press at (15, 15) picks a itself. With it off the
    // pick would give a's parent b, which has no parent to be unlinked from.
    gesture(QPoint(15, 15), QPoint(35, 15));
    EXPECT_EQ(nullptr, a->GetParent());
    EXPECT_EQ(2, actions->GetUndoCount());
    // An object without a parent starts no unlink.
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(15, 15));
    // a lost its parent in the gesture before, so this press has nothing to unlink and starts no
    // segment.
    EXPECT_EQ(nullptr, m_view->GetLinkSegment());
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(15, 15));
    EXPECT_EQ(2, actions->GetUndoCount());
}

// --- manipulator drags --------------------------------------------------------------

TEST_F(RenderView, AShiftDragOfTheMoveManipulatorDuplicatesOnce)
{
    Run();
    CTaDummyAABB2* a = Box("a");
    g_Selection.AddObject(HandleOf(a), false);
    g_EditorInterface.SetModifier(ITaEditorInterface::e_modifier_move);
    // The X arrow's shaft lies under (400, 300).
    const uint32_t arrow = m_view->GetPickBuffer().GetManipulator().GetHandles()[0].parts[0]->GetPickId();
    // The painted square makes the view find the handle's id under the press, whatever the camera
    // shows there. It covers columns 395 to 404 only.
    Paint(395, 295, 405, 305, arrow);
    CTaEditorActionManager* actions = CTaEditorActionManager::GetInstance();
    // Compared as a difference, because the manager is a singleton and its count need not start at
    // zero.
    const int objects = CTaDummyAABB2Manager::GetInstance()->GetObjectCount(0);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(400, 300), Qt::ShiftModifier);
    EXPECT_TRUE(m_view->IsDraggingManipulator());
    // From x = 405 on the cursor is off the painted handle, yet the drag goes on: the handle is
    // chosen at the press. Shift is held through all three moves, and still there must be one copy
    // and not one per move.
    for (int x : {405, 410, 420})
        Move(QPoint(x, 300), Qt::ShiftModifier);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(420, 300), Qt::ShiftModifier);
    EXPECT_FALSE(m_view->IsDraggingManipulator());
    EXPECT_EQ(objects + 1, CTaDummyAABB2Manager::GetInstance()->GetObjectCount(0));
    // The copy and the move together are one entry on the undo stack, so a single undo takes back
    // the whole drag.
    EXPECT_EQ(1, actions->GetUndoCount());
}

// --- play mode, wheel, keys ---------------------------------------------------------

TEST_F(RenderView, InPlayModeThePressIsATouchCentredOnTheView)
{
    Run();
    // Static, so that the lambda below can write to it without a capture. It keeps its contents if
    // the test is run again in the same process, hence the clear().
    static std::vector<std::vector<float>> touches;
    touches.clear();
    const auto down = [](int32_t finger, float x, float y) { touches.push_back({float(finger), x, y}); };
    CTaInputManager::GetInstance()->AddOnTouchDown(down);
    CTaPluginManager::GetInstance()->SetPlayPlugins(CTaIdentifier("level"));
    ASSERT_TRUE(CTaPluginManager::GetInstance()->IsPlaying());
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(0, 0));
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(400, 300));
    // Playing is a state of the plug-in manager, which outlives the test, so it is ended here, and
    // the callback is removed with it.
    CTaPluginManager::GetInstance()->SetStopPlugins(CTaIdentifier("level"));
    CTaInputManager::GetInstance()->RemoveOnTouchDown(down);
    // Touches are measured from the centre of the 800 x 600 view with y up: (0, 0) gives 0 - 400 =
    // -400 and 300 - 0 = 300, and (400, 300) gives (0, 0). The leading 0 is the finger.
    const std::vector<std::vector<float>> expected = {{0.0f, -400.0f, 300.0f}, {0.0f, 0.0f, 0.0f}};
    EXPECT_EQ(expected, touches);
    EXPECT_TRUE(Selected().empty());
}

// A notch is 120 in Qt's angle delta. Forward takes a tenth off the distance (100 to 90), back
// adds a tenth (100 to 110). From 10.5 a notch would give 9.45, so the distance stops at 10. Half
// a notch, 60, changes nothing.
TEST_F(RenderView, OneWheelNotchZoomsByATenthDownToTen)
{
    Run();
    CTaCameraManipulatorArcBall* manipulator = g_EditorRenderer.GetEditorCameraManipulator();
    ASSERT_NE(nullptr, manipulator);
    const struct
    {
        float from;
        int delta;
        float to;
    } rows[] = {{100.0f, 120, 90.0f}, {10.5f, 120, 10.0f}, {100.0f, -120, 110.0f}, {100.0f, 60, 100.0f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.from * 1000 + row.delta);
        manipulator->SetZoomDistance(row.from);
        // The pixel delta is left empty and the turn is in the vertical part of the angle delta,
        // as an ordinary mouse wheel reports it.
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, row.delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_view, &wheel);
        EXPECT_FLOAT_EQ(row.to, manipulator->GetZoomDistance());
    }
    // A horizontal wheel does nothing.
    manipulator->SetZoomDistance(100.0f);
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(120, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_view, &wheel);
    EXPECT_FLOAT_EQ(100.0f, manipulator->GetZoomDistance());
}

// Sends each key with its modifiers to a freshly placed box and compares its position and its
// rotation about Z. Ctrl turns, Ctrl with Shift turns twice as far, Shift moves 10 units and a
// plain key 1. Alt takes Shift's effect away: Left with both moves by 1.
TEST_F(RenderView, KeysMoveAndTurnTheSelectionAndMarkTheLevelUnsaved)
{
    Run();
    CTaDummyAABB2* a = Box("a");
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    // Angles in radians: q is pi / 4, 45 degrees, and h is pi / 2, 90 degrees.
    const float q = 0.7853982f, h = 1.5707964f;
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers keys;
        CTaVector3 move;
        float turn;
    } rows[] = {
        {Qt::Key_Up, ctrl, {0, 0, 0}, q},         {Qt::Key_Up, ctrl | shift, {0, 0, 0}, h},
        {Qt::Key_Up, shift, {0, 10, 0}, 0},       {Qt::Key_Up, {}, {0, 1, 0}, 0},
        {Qt::Key_Up, alt, {0, 1, 0}, 0},          {Qt::Key_Down, ctrl, {0, 0, 0}, -q},
        {Qt::Key_Down, ctrl | shift, {0, 0, 0}, -h}, {Qt::Key_Down, shift, {0, -10, 0}, 0},
        {Qt::Key_Down, {}, {0, -1, 0}, 0},        {Qt::Key_Right, ctrl, {0, 0, 0}, q},
        {Qt::Key_Right, ctrl | shift, {0, 0, 0}, h}, {Qt::Key_Right, shift, {10, 0, 0}, 0},
        {Qt::Key_Right, {}, {1, 0, 0}, 0},        {Qt::Key_Left, ctrl, {0, 0, 0}, -q},
        {Qt::Key_Left, ctrl | shift, {0, 0, 0}, -h}, {Qt::Key_Left, shift, {-10, 0, 0}, 0},
        {Qt::Key_Left, shift | alt, {-1, 0, 0}, 0}, {Qt::Key_PageUp, ctrl, {0, 0, 100}, 0},
        {Qt::Key_PageDown, {}, {0, 0, -100}, 0},
    };
    for (const auto& row : rows)
    {
        // Qt keeps the modifiers in the top byte, so the shift by 24 leaves small numbers (Shift
        // 2, Ctrl 4, Alt 8) that can be read beside the key code.
        SCOPED_TRACE(int(row.key) * 100 + int(row.keys >> 24));
        // Back to zero for each row, so the table can hold final positions and angles and not sums
        // over the rows before.
        a->SetRelativePosition(0.0f, 0.0f, 0.0f, true);
        a->SetRelativeRotation(CTaEulerAngles(0.0f, 0.0f, 0.0f), true);
        g_Selection.Clear(false);
        g_Selection.AddObject(HandleOf(a), false);
        // Lowered just before the key, so that finding it raised afterwards is the key's doing and
        // not that of an earlier row.
        CTaEditorObjectManager::GetInstance()->SetNeedToSave(false);
        QTest::keyClick(m_view, row.key, row.keys);
        EXPECT_EQ(row.move, a->GetRelativePosition());
        EXPECT_FLOAT_EQ(row.turn, a->GetRelativeRotation().z);
        // Off the undo stack, but the level has changed.
        EXPECT_EQ(0, CTaEditorActionManager::GetInstance()->GetUndoCount());
        EXPECT_TRUE(CTaEditorObjectManager::GetInstance()->IsNeedToSave());
    }

    // F looks at the selection; Escape empties it; Delete destroys it.
    a->SetRelativePosition(30.0f, 40.0f, 0.0f, true);
    // Lowered before each of the two keys that follow, so that F and Escape each have to ask for a
    // new pick buffer on their own.
    m_view->SetPickBufferNeedToUpdate(false);
    QTest::keyClick(m_view, Qt::Key_F);
    EXPECT_TRUE(m_view->IsPickBufferNeedToUpdate());
    m_view->SetPickBufferNeedToUpdate(false);
    QTest::keyClick(m_view, Qt::Key_Escape);
    EXPECT_TRUE(m_view->IsPickBufferNeedToUpdate());
    EXPECT_TRUE(Selected().empty());
    // Escape has emptied the selection, and Delete works on what is selected, so the box is
    // selected again.
    g_Selection.AddObject(HandleOf(a), false);
    const int objects = CTaDummyAABB2Manager::GetInstance()->GetObjectCount(0);
    QTest::keyClick(m_view, Qt::Key_Delete);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(objects - 1, CTaDummyAABB2Manager::GetInstance()->GetObjectCount(0));
    // Unlike the moves and turns above, which left the count at 0, deleting is an action that can
    // be undone.
    EXPECT_EQ(1, CTaEditorActionManager::GetInstance()->GetUndoCount());
}

} // namespace

namespace
{

// --- navigation-mesh hole gestures ---------------------------------------------------

TEST_F(RenderView, HoleGesturesMakeExtendAndDestroyNavigationMeshesAndMarkTheLevelUnsaved)
{
    Run();
    CTaEditorObjectManager* objects = CTaEditorObjectManager::GetInstance();
    CTaEditorActionManager* actions = CTaEditorActionManager::GetInstance();
    // Each creation recorded, then the stacks emptied: the gestures start
    // from a clean undo stack.
    std::set<CTaEditorAction*> pushed;  // a point leaves its shape's action saved
    // Takes the created object as its argument, so the creation has run before the saved action is
    // read. Several points of a shape can leave the same action saved; the set lets it be pushed
    // the first time only, so the stack does not hold one pointer twice. The object is passed
    // through for the ASSERT around the call.
    const auto recorded = [actions, &pushed](auto* object) {
        CTaEditorAction* saved = actions->GetSavedAction();
        if (saved && pushed.insert(saved).second)
            actions->PushWithoutDo(saved);
        return object;
    };
    // The shapes by name: the automatic names of a second engine start in
    // one process may meet shapes the first one left.
    CTaCollisionShapeManager* shapes = CTaCollisionShapeManager::GetInstance();
    CTaCollisionShape* outer = shapes->CreateCollisionShape(TAID::GetSingleton()->global, CTaIdentifier("hole_outer"));
    objects->AddObjectInEditor(outer);
    ASSERT_NE(nullptr, outer);
    for (const CTaVector2& at : {CTaVector2(0, 0), CTaVector2(10, 0), CTaVector2(10, 10), CTaVector2(0, 10)})
        ASSERT_NE(nullptr, recorded(objects->CreateCollisionShapePoint(at, outer)));
    CTaCollisionShape* inner = shapes->CreateCollisionShape(TAID::GetSingleton()->global, CTaIdentifier("hole_inner"));
    objects->AddObjectInEditor(inner);
    ASSERT_NE(nullptr, inner);
    // The square from 2 to 4 lies wholly inside the outer one from 0 to 10. The gestures below
    // need that: the inner shape can become a hole only of a shape that surrounds it.
    for (const CTaVector2& at : {CTaVector2(2, 2), CTaVector2(4, 2), CTaVector2(4, 4), CTaVector2(2, 4)})
        ASSERT_NE(nullptr, recorded(objects->CreateCollisionShapePoint(at, inner)));
    // Empties the stack of the set-up's actions, so that the count of 0 checked after each gesture
    // speaks for the gesture alone.
    actions->ResetStackAction();
    Paint(10, 10, 20, 20, outer->GetShapePoint(0)->GetPickId());
    // A second point of the same outer shape, so that one row can press and release on different
    // points and still stay on one outline.
    Paint(30, 10, 40, 20, outer->GetShapePoint(1)->GetPickId());
    Paint(50, 10, 60, 20, inner->GetShapePoint(0)->GetPickId());
    const QPoint outer0(15, 15), outer1(35, 15), inner0(55, 15);
    g_EditorInterface.SetModifier(ITaEditorInterface::e_modifier_hole);
    // The points themselves are picked, not the shapes they belong to.
    g_EditorInterface.SetLocalModification(true);
    CTaNavigationMeshManager* meshes = CTaNavigationMeshManager::GetInstance();
    const auto gesture = [this](const QPoint& from, const QPoint& to) {
        Move(from);
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, from);
        Move(to);
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, to);
    };
    using S = CTaCollisionShape;
    // The rows build on each other and cannot be reordered. The first makes a mesh from the outer
    // shape, the second adds the inner one as its hole, the third frees the hole, and the fourth
    // destroys the mesh. The fifth starts from two free shapes and makes mesh and hole in one
    // gesture.
    const struct
    {
        const char* what;
        QPoint from, to;
        bool mesh;  // a mesh has the outer shape as outline
        S::EType outerType, innerType;
    } rows[] = {
        {"press and release on a free shape", outer0, outer0, true, S::e_type_container, S::e_type_none},
        {"outline to a free shape inside", outer0, inner0, true, S::e_type_container, S::e_type_hole},
        {"hole back to its outline", inner0, outer0, true, S::e_type_container, S::e_type_none},
        {"again on the outline", outer0, outer1, false, S::e_type_none, S::e_type_none},
        {"a free shape onto a free shape around it", inner0, outer0, true, S::e_type_container, S::e_type_hole},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        objects->SetNeedToSave(false);
        gesture(row.from, row.to);
        // Looked up again for each row, because the fourth gesture destroys the mesh and the fifth
        // makes a new one; a pointer kept from an earlier row could be stale.
        CTaNavigationMesh* mesh = meshes->FindNavigationMeshContaining(outer);
        EXPECT_EQ(row.mesh, mesh != nullptr);
        EXPECT_EQ(row.outerType, outer->GetType());
        EXPECT_EQ(row.innerType, inner->GetType());
        if (row.mesh)
        {
            EXPECT_EQ(mesh, meshes->GetCurrentNavigationMesh());
        }
        // The shape's own type and the manager's search have to agree: a mesh lists the inner
        // shape as its hole exactly when the shape calls itself a hole.
        EXPECT_EQ(row.innerType == S::e_type_hole, meshes->FindNavigationMeshWithHole(inner) != nullptr);
        // The level is changed outside the undo stack: it must still be saved.
        EXPECT_TRUE(objects->IsNeedToSave());
        EXPECT_EQ(0, CTaEditorActionManager::GetInstance()->GetUndoCount());
    }
}

} // namespace

namespace
{

// --- creation tools and navigation ---------------------------------------------------

TEST_F(RenderView, UnderAddThePressMakesTheObjectTypesToolCurrentAndHandsItThePress)
{
    Run();
    g_EditorInterface.SetModifier(ITaEditorInterface::e_modifier_add);
    // The two light types have no creation tool, so the press must leave the creator null. They
    // come before the sphere, so a tool left over from an earlier row cannot hide that.
    const struct
    {
        ITaEditorInterface::EObjectType type;
        bool tool;
    } rows[] = {
        {ITaEditorInterface::e_object_type_light_spot, false},
        {ITaEditorInterface::e_object_type_light_directionnal, false},
        {ITaEditorInterface::e_object_type_dummy_sphere, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(int(row.type));
        g_EditorInterface.SetObjectType(row.type);
        Move(QPoint(200, 200));
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(200, 200));
        EXPECT_EQ(row.tool, m_view->GetCreator() != nullptr);
        // A tool that took the press has begun an object: its action is saved but not yet
        // finished, and the object is selected. Without a tool at least one of the two has to be
        // missing.
        EXPECT_EQ(row.tool, CTaEditorActionManager::GetInstance()->GetSavedAction() != nullptr &&
                                !Selected().empty());
        // Escape drops what the tool began.
        QTest::keyClick(m_view, Qt::Key_Escape);
        EXPECT_EQ(nullptr, m_view->GetCreator());
        EXPECT_TRUE(Selected().empty());
    }
}

// The same drag does two things, chosen by the keys held during each move and not at the press:
// the first move has Alt and turns, the second has none and pans.
TEST_F(RenderView, TheMiddleButtonTurnsTheCameraWithAltAndPansOtherwise)
{
    Run();
    CTaCameraManipulatorArcBall* manipulator = g_EditorRenderer.GetEditorCameraManipulator();
    ASSERT_NE(nullptr, manipulator);
    Move(QPoint(100, 100));
    Mouse(QEvent::MouseButtonPress, Qt::MiddleButton, QPoint(100, 100));
    EXPECT_TRUE(m_view->IsNavigating());
    // Read after the press, so that the differences below come from the move alone.
    const double angleX = manipulator->GetAngleX(), angleZ = manipulator->GetAngleZ();
    Move(QPoint(110, 104), Qt::AltModifier);
    // One pixel is one degree, 0.017453292 radians. The move from (100, 100) to (110, 104) turns
    // by 10 degrees about Z for the 10 pixels across and by 4 degrees about X for the 4 pixels
    // down.
    EXPECT_NEAR(angleZ + 10 * 0.017453292, manipulator->GetAngleZ(), 1e-4);
    EXPECT_NEAR(angleX + 4 * 0.017453292, manipulator->GetAngleX(), 1e-4);
    // The pan is pending until the frame's update places the camera.
    m_view->TickEngine();
    // Read after a tick, so that the turn has already been applied and a different target later
    // can only come from the pan.
    const CTaVector3 before = g_EditorRenderer.GetEditorCamera()->GetTarget();
    Move(QPoint(130, 104));
    m_view->TickEngine();
    EXPECT_NE(before, g_EditorRenderer.GetEditorCamera()->GetTarget());
    Mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, QPoint(130, 104));
    EXPECT_FALSE(m_view->IsNavigating());
    // The camera has moved, so the ids in the pick buffer no longer match the picture and have to
    // be drawn again.
    EXPECT_TRUE(m_view->IsPickBufferNeedToUpdate());
}

} // namespace
