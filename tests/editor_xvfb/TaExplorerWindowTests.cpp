// The explorers in a real window on the X server: two scene rows dragged
// with the X server's own mouse (xdotool, through XTest) onto a third are
// linked to it, and a screenshot of the object explorer shows the rows of a
// hidden kind in slate and the shown rows in white.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include "support/TaTestSupport.h"
#include "TaEditorXvfbSupport.h"
#include "editor/explorers/TaExplorersTestSupport.h"
#include "render/TaRenderBackEnd.h"
#include "undo/TaEditorActionLink.h"

namespace
{

using ta_editor_test::ObjectRow;
using ta_editor_test::ParentOf;
using ta_editor_test::SceneRow;
using ta_editor_xvfb::RunCommand;

class ExplorerWindow : public ta_editor_test::ExplorerLevel
{
protected:
    void SetUp() override
    {
        m_backEnd = TaRenderGetBackEnd();
        TaRenderSetBackEnd(TA_RENDER_BACKEND_RECORDING);
        ExplorerLevel::SetUp();
    }
    void TearDown() override
    {
        QTaExplorerManager* explorers = ta_editor_test::Explorers();
        explorers->hide();
        explorers->setFloating(false);
        explorers->GetTabWidget()->setCurrentIndex(0);
        for (QTreeView* view : {explorers->GetObjectTreeView(), explorers->GetSceneTreeView()})
            view->setPalette(QPalette());
        QApplication::processEvents();
        ExplorerLevel::TearDown();
        TaRenderSetBackEnd(m_backEnd);
    }
    // The dock as its own window at the top left of the screen; the views on
    // a mid blue, where both slate and white text stand out.
    QString ShowDock()
    {
        QTaExplorerManager* explorers = ta_editor_test::Explorers();
        for (QTreeView* view : {explorers->GetObjectTreeView(), explorers->GetSceneTreeView()})
        {
            QPalette palette = view->palette();
            palette.setColor(QPalette::Base, QColor(40, 80, 140));
            palette.setColor(QPalette::AlternateBase, QColor(40, 80, 140));
            view->setPalette(palette);
        }
        explorers->setFloating(true);
        explorers->move(0, 0);
        explorers->resize(420, 700);
        explorers->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(explorers, ta_test_support::kTestWaitLimitMs));
        explorers->GetObjectTreeView()->expandAll();
        explorers->GetSceneTreeView()->expandAll();
        return QString::number(explorers->winId());
    }
    static QPoint GlobalCentre(QTreeView* view, QTaItemExplorer* row)
    {
        const QRect rect = view->visualRect(row->GetProxyModelIndex());
        EXPECT_TRUE(rect.isValid()) << row->text().toStdString();
        return view->viewport()->mapToGlobal(QPoint(rect.left() + 12, rect.center().y()));
    }
    ETaRenderBackEnd m_backEnd = TA_RENDER_BACKEND_OPENGL;
};

TEST_F(ExplorerWindow, RowsDraggedWithTheMouseLinkToTheRowTheyAreDroppedOn)
{
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "no X display";
    AddSphere("a");
    AddSphere("b");
    AddSphere("c");
    ShowDock();
    QTaExplorerManager* explorers = ta_editor_test::Explorers();
    explorers->GetTabWidget()->setCurrentIndex(1);
    QTreeView* scene = explorers->GetSceneTreeView();
    scene->expandAll();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return scene->visualRect(SceneRow("a")->GetProxyModelIndex()).isValid() &&
                   scene->visualRect(SceneRow("c")->GetProxyModelIndex()).isValid();
        },
        ta_test_support::kTestWaitLimitMs));
    SceneRow("a")->SetSelected(QItemSelectionModel::Select);
    SceneRow("b")->SetSelected(QItemSelectionModel::Select);
    const QPoint from = GlobalCentre(scene, SceneRow("a"));
    const QPoint to = GlobalCentre(scene, SceneRow("c"));
    const int undo = ta_editor_test::EditorActions()->GetUndoCount();

    // The drag runs Qt's own drag loop: the mouse is driven from another
    // process while this one keeps handling events. A drag that never ends
    // is cancelled with Escape.
    QProcess mouse;
    const auto at = [](const QPoint& p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
    QStringList arguments = QStringList{"mousemove"} + at(from) + QStringList{"sleep", "0.3", "mousedown", "1", "sleep", "0.3"};
    for (int step = 1; step <= 4; ++step)
        arguments += QStringList{"mousemove"} + at(from + (to - from) * step / 4) + QStringList{"sleep", "0.3"};
    arguments += QStringList{"mouseup", "1"};
    QTimer cancel; // ends with the test, so it never reaches a later one
    cancel.setSingleShot(true);
    QObject::connect(&cancel, &QTimer::timeout, [] { RunCommand("xdotool", {"key", "Escape", "mouseup", "1"}); });
    cancel.start(ta_test_support::kTestWaitLimitMs);
    mouse.start("xdotool", arguments);
    ASSERT_TRUE(mouse.waitForStarted(ta_test_support::kTestWaitLimitMs));
    QTRY_VERIFY_WITH_TIMEOUT(mouse.state() == QProcess::NotRunning, ta_test_support::kTestWaitLimitMs);
    // The drop is handled once both links are made.
    (void)QTest::qWaitFor([undo] { return ta_editor_test::EditorActions()->GetUndoCount() >= undo + 2; },
                          ta_test_support::kTestWaitLimitMs);

    ASSERT_EQ(undo + 2, ta_editor_test::EditorActions()->GetUndoCount());
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(nullptr, dynamic_cast<CTaEditorActionCreateLink*>(
                               ta_editor_test::EditorActions()->GetUndoAction(undo + i)));
    EXPECT_EQ("c", ParentOf(SceneRow("a")));
    EXPECT_EQ("c", ParentOf(SceneRow("b")));
    EXPECT_EQ("<root>", ParentOf(SceneRow("c")));
}

// Pixels of the hidden rows' slate and near-white pixels inside a row's text.
struct SInk
{
    int slate = 0;
    int light = 0;
};

SInk InkOfRow(const QImage& shot, QTaExplorerManager* explorers, QTaItemExplorer* row)
{
    QTreeView* view = explorers->GetObjectTreeView();
    const QRect rect = view->visualRect(row->GetProxyModelIndex());
    const QPoint topLeft = view->viewport()->mapTo(explorers, rect.topLeft());
    SInk ink;
    for (int y = topLeft.y(); y < topLeft.y() + rect.height() && y < shot.height(); ++y)
        for (int x = topLeft.x(); x < topLeft.x() + rect.width() && x < shot.width(); ++x)
        {
            const QRgb pixel = shot.pixel(x, y);
            const QRgb slate = QTaItemExplorer::HIDDEN_ROW_COLOUR;
            if (qAbs(qRed(pixel) - qRed(slate)) < 8 && qAbs(qGreen(pixel) - qGreen(slate)) < 8 &&
                qAbs(qBlue(pixel) - qBlue(slate)) < 8)
                ++ink.slate;
            if (qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200)
                ++ink.light;
        }
    return ink;
}

TEST_F(ExplorerWindow, AHiddenKindsRowsAreDrawnSlateAndShownRowsWhite)
{
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "no X display";
    BuildLevel();
    QTaExplorerManager* explorers = ta_editor_test::Explorers();
    explorers->GetKindRow(10)->setCheckState(Qt::Unchecked); // "Light"
    const QString id = ShowDock();
    explorers->DeselectAll();
    const char* const hidden[] = {"lamp_a", "lamp_b"};
    const char* const shown[] = {"ball", "route"};
    // The rows reach the screen some time after the change: the window is
    // read until they show as expected, or the shared limit passed.
    QTemporaryDir folder;
    const QImage shot = ta_editor_xvfb::GrabWindowWhen(id, folder, [&](const QImage& picture) {
        bool drawn = true;
        for (const char* name : hidden)
        {
            const SInk ink = InkOfRow(picture, explorers, ObjectRow(name));
            drawn = drawn && ink.slate > 5 && ink.light == 0;
        }
        for (const char* name : shown)
        {
            const SInk ink = InkOfRow(picture, explorers, ObjectRow(name));
            drawn = drawn && ink.light > 5 && ink.slate == 0;
        }
        return drawn;
    });
    ASSERT_FALSE(shot.isNull());
    for (const char* name : hidden)
    {
        SCOPED_TRACE(name);
        const SInk ink = InkOfRow(shot, explorers, ObjectRow(name));
        EXPECT_GT(ink.slate, 5);
        EXPECT_EQ(0, ink.light);
    }
    for (const char* name : shown)
    {
        SCOPED_TRACE(name);
        const SInk ink = InkOfRow(shot, explorers, ObjectRow(name));
        EXPECT_GT(ink.light, 5);
        EXPECT_EQ(0, ink.slate);
    }
    explorers->GetKindRow(10)->setCheckState(Qt::Checked);
}

} // namespace
