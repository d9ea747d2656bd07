// The render view on the X server: the engine draws through EGL into the
// view's own X11 window. With the pick-buffer surface the view shows a dummy
// at the origin in the colour of its pick id on black, where the editor
// camera projects it (computed on the CPU); a click made on the server with
// xdotool selects it, and dragging its X arrow 40 pixels moves it by the
// distance the camera's projection gives. Without a display or a GL context
// the test fails.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineF>
#include <QTest>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "TaEditorXvfbSupport.h"
#include "core/TaId.h"
#include "explorers/QTaExplorerManager.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPickableContainer.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaRenderBackEnd.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/TaEditorInterface.h"
#include "undo/TaEditorActionManager.h"
#include "viewport/QTaCameraList.h"
#include "viewport/QTaRenderView.h"
#include "viewport/TaManipulator.h"
#include "viewport/TaGameEditorRenderer.h"

namespace
{

using ta_editor_xvfb::GrabWindow;
using ta_editor_xvfb::RunCommand;

// The primitives' two effects, as the asset compiler copies them.
bool CopyPrimitiveEffects(const QString& resources)
{
    const QString shaders = resources + "/Resources/Shaders";
    if (!QDir().mkpath(shaders))
        return false;
    const QString source = TA_EXAMPLES_DIR "/SampleGame/Generic/Resources/Shaders/";
    return QFile::copy(source + "primitive_wire.glfx", shaders + "/primitive_wire.fxb") &&
           QFile::copy(source + "primitive_solid.glfx", shaders + "/primitive_solid.fxb");
}

TEST(RenderViewOnScreen, ThePickBufferSurfaceShowsTheDummyARealClickSelectsItAndItsXArrowMovesIt)
{
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "no X display";
    QTemporaryDir folder;
    ASSERT_TRUE(CopyPrimitiveEffects(folder.path()));
    const TTaString<char> resources(QFile::encodeName(folder.path() + "/").constData());

    QWidget top;
    top.setWindowTitle("render view under test");
    top.move(0, 0);
    top.resize(400, 300);
    QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
    TaRenderSetBackEnd(TA_RENDER_BACKEND_OPENGL);
    // The GL driver keeps blocks of its own for the life of the process.
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driverBlocks;
#endif
    QTaRenderView* view = new QTaRenderView("Render View", &top, resources, resources,
                                            CTaDisplayOptions(true, true, true, true, true, true));
    view->setObjectName("Render View");
    view->setGeometry(0, 0, 400, 300);
    g_pRenderView = view;
    g_pApplication = view;
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    view->Start();
    view->GetFrameTimer().stop();
    ASSERT_NE(nullptr, CTaDisplayDriver::GetInstance()->GetDevice()) << "no GL device on the view's window";
    EXPECT_EQ(TaWindowHandle(view->winId()), CTaDisplayWindow::GetInstance()->m_hWindow);
    EXPECT_EQ(TaWindowHandle(top.winId()), CTaDisplayWindow::GetInstance()->m_hParentWindow);

    g_pCameraList = new QTaCameraList;
    g_pCameraList->Initialize();
    g_EditorRenderer.Initialize();
    CTaCamera* camera = g_EditorRenderer.GetEditorCamera();
    ASSERT_NE(nullptr, camera);
    camera->SetViewport(400.0f, 300.0f);
    CTaEditorObjectManager* objects = CTaEditorObjectManager::GetInstance();
    objects->RemoveAllObjectInList();
    QTaExplorerManager::GetInstance()->ReinitializeExplorers();
    CTaLayer* layer = CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
    ASSERT_NE(nullptr, layer);
    CTaDummyAABB2* dummy = CTaDummyAABB2Manager::GetInstance()->CreateDummyAABB2(
        TAID::GetSingleton()->global, CTaIdentifier("dummy_on_screen"), layer, true, CTaVector3(0, 0, 0),
        CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1), CTaAABB2(CTaVector2(-20, -20), CTaVector2(20, 20)));
    ASSERT_NE(nullptr, dummy);
    objects->AddObjectInEditor(dummy);

    // Dummies are markers: drawn, and picked, while the markers are shown.
    const bool markers = view->IsShowDebugInfo();
    view->SetShowDebugInfo(true);
    g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_level);
    g_EditorInterface.SetModifier(ITaEditorInterface::e_modifier_select);
    g_EditorInterface.SetSurface(ITaEditorInterface::e_surface_pick_buffer);
    view->SetStatus(CTaApplication::e_status_initialized);
    for (int frame = 0; frame < 3; ++frame)
    {
        view->SetPickBufferNeedToUpdate(true);
        view->TickEngine();
        QTest::qWait(30);
    }

    // Where the camera puts the dummy's corners and its centre, in pixels.
    const CTaMatrix44 identity = CTaMatrix44::makeIdentity();
    const CTaVector2 size(400.0f, 300.0f);
    const auto project = [&](float x, float y) {
        return CTaVector3(x, y, 0.0f).Project(identity, camera->GetViewMatrix(), camera->GetProjectionMatrix(), size);
    };
    const CTaVector3 corner = project(20.0f, 20.0f);
    const CTaVector3 middle = project(0.0f, 20.0f);
    const CTaVector3 centre = project(0.0f, 0.0f);
    ASSERT_TRUE(centre.x > 0 && centre.x < 400 && centre.y > 0 && centre.y < 300)
        << "the editor camera does not see the origin: " << centre.x << ", " << centre.y;

    QTemporaryDir shots;
    const QImage shot = GrabWindow(QString::number(view->winId()), shots);
    ASSERT_EQ(QSize(400, 300), shot.size());
    const QRgb idColour = 0xFF000000u | (dummy->GetPickId() & 0xFFFFFFu);
    int coloured = 0, other = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
        {
            const QRgb pixel = shot.pixel(x, y) | 0xFF000000u;
            coloured += pixel == idColour;
            other += pixel != idColour && pixel != 0xFF000000u;
        }
    EXPECT_GT(coloured, 20);
    EXPECT_EQ(0, other);
    // The outline passes near the projected top edge's middle.
    bool nearEdge = false;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            nearEdge = nearEdge || (shot.pixel(int(middle.x) + dx, int(middle.y) + dy) | 0xFF000000u) == idColour;
    EXPECT_TRUE(nearEdge) << "edge at " << middle.x << ", " << middle.y << "; corner " << corner.x << ", "
                          << corner.y;

    // A click on the server on the outline selects the dummy.
    view->SetStatus(CTaApplication::e_status_running);
    g_Selection.Clear(false);
    QPoint onEdge(int(middle.x), int(middle.y));
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if ((shot.pixel(int(middle.x) + dx, int(middle.y) + dy) | 0xFF000000u) == idColour)
                onEdge = QPoint(int(middle.x) + dx, int(middle.y) + dy);
    const QPoint global = view->mapToGlobal(onEdge);
    RunCommand("xdotool", {"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())});
    QApplication::processEvents();
    RunCommand("xdotool", {"click", "1"});
    QTRY_VERIFY_WITH_TIMEOUT(!g_Selection.IsEmpty(), 5000);
    EXPECT_TRUE(g_Selection.Find(dummy));

    // Move: the manipulator's X arrow in the pick buffer, dragged 40 pixels
    // to the right on the server. The dummy moves along x by the mouse's
    // travel along the arrow's projection over the arrow's pixels per unit.
    g_EditorInterface.SetModifier(ITaEditorInterface::e_modifier_move);
    for (int frame = 0; frame < 2; ++frame)
    {
        view->SetPickBufferNeedToUpdate(true);
        view->TickEngine();
        QTest::qWait(30);
    }
    const CTaManipulator::SHandle& arrowX = view->GetPickBuffer().GetManipulator().GetHandles()[0];
    ASSERT_EQ(CTaManipulator::e_flags_x, arrowX.flags);
    const QImage moveShot = GrabWindow(QString::number(view->winId()), shots);
    ASSERT_EQ(QSize(400, 300), moveShot.size());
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
    const QPoint from = view->mapToGlobal(onArrow);
    RunCommand("xdotool", {"mousemove", "--sync", QString::number(from.x()), QString::number(from.y())});
    QTest::qWait(50);
    RunCommand("xdotool", {"mousedown", "1"});
    QTest::qWait(50);
    for (int step = 10; step <= 40; step += 10)
    {
        RunCommand("xdotool",
                   {"mousemove", "--sync", QString::number(from.x() + step), QString::number(from.y())});
        QTest::qWait(30);
    }
    RunCommand("xdotool", {"mouseup", "1"});
    QTRY_VERIFY_WITH_TIMEOUT(!view->IsDraggingManipulator(), 5000);
    // The drag measures the axis at the selection where the press found it:
    // the steps add up to the one-step figure.
    EXPECT_NEAR(expected, dummy->GetRelativePosition().x, std::fabs(expected) * 0.01f)
        << "from " << onArrow.x() << ", " << onArrow.y();
    EXPECT_NEAR(0.0f, dummy->GetRelativePosition().y, 1e-3f);
    EXPECT_NEAR(0.0f, dummy->GetRelativePosition().z, 1e-3f);

    g_Selection.Clear(true);
    CTaEditorActionManager::GetInstance()->ResetStackAction();
    objects->RemoveAllObjectInList();
    QTaExplorerManager::GetInstance()->ReinitializeExplorers();
    g_EditorRenderer.Release();
    delete g_pCameraList;
    g_pCameraList = nullptr;
    view->SetShowDebugInfo(markers);
    delete view;
    g_pRenderView = nullptr;
    g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_none);
    g_EditorInterface.SetModifier(ITaEditorInterface::e_modifier_none);
    g_EditorInterface.SetSurface(ITaEditorInterface::e_surface_final);
    CTaGlobalSettings::GetInstance()->SetResourcePath("");
    CTaGlobalSettings::GetInstance()->SetGenericResourcePath("");
}

} // namespace
