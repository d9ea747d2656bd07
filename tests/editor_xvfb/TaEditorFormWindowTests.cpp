// The main window's form shown on the X server: the tool-bar buttons draw
// their icon images at the tool bar's icon size -- the "up" image of an
// enabled button, the "disabled" one once its action is disabled, the "down"
// one while a button is checked -- as read back from the server.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>

#include "support/TaTestSupport.h"
#include "TaEditorXvfbSupport.h"
#include "shell/QTaMainWindow.h"

namespace
{

using ta_editor_xvfb::GrabWindowHolding;
using ta_editor_xvfb::HoldsImage;

// The image file as a tool button draws it at the icon size.
QImage IconImage(const QString& file, const QSize& size)
{
    const QImage image(file);
    EXPECT_FALSE(image.isNull()) << file.toStdString();
    return QIcon(file).pixmap(size).toImage().convertToFormat(QImage::Format_RGB32);
}

class EditorFormWindow : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static const bool registered = QResource::registerResource(TA_EDITOR_BIN_DIR "/gui/Editor.rcc", QString());
        ASSERT_TRUE(registered);
    }
    void SetUp() override
    {
        ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "no X display";
        m_window = std::make_unique<QMainWindow>();
        TaSetUpMainWindowForm(m_window.get());
        // A title of its own: the program's tests look for the editor's windows by theirs.
        m_window->setWindowTitle("form under test");
        m_window->move(0, 0);
        // The pointer away from every button, so that none is drawn hovered.
        QCursor::setPos(1900, 1060);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get(), ta_test_support::kTestWaitLimitMs));
    }
    void TearDown() override
    {
        m_window.reset();
        QApplication::processEvents();
    }
    // The button of the action in its tool bar, and the rectangle it covers
    // in the window.
    QRect ButtonArea(const char* toolBarName, const char* actionName) const
    {
        QToolBar* toolBar = m_window->findChild<QToolBar*>(toolBarName);
        QAction* action = m_window->findChild<QAction*>(actionName);
        QWidget* button = toolBar && action ? toolBar->widgetForAction(action) : nullptr;
        if (!qobject_cast<QToolButton*>(button))
            return {};
        return QRect(button->mapTo(m_window.get(), QPoint(0, 0)), button->size());
    }
    // The window as the server shows it, once the area holds the image: the
    // last change reaches the screen some time after it is made.
    QImage ShotShowing(const QRect& area, const QImage& image)
    {
        return GrabWindowHolding(QString::number(m_window->winId()), m_shots, m_window->size(), area, image);
    }
    QSize IconSize(const char* toolBarName) const { return m_window->findChild<QToolBar*>(toolBarName)->iconSize(); }

    std::unique_ptr<QMainWindow> m_window;
    QTemporaryDir m_shots;
};

// Each row: a button, the image it shows at first, a change of its action,
// and the image it shows then.
TEST_F(EditorFormWindow, ButtonsShowTheImageOfTheirActionsState)
{
    const struct
    {
        const char* toolBar;
        const char* action;
        const char* before;
        std::function<void(QAction*)> change;
        const char* after;
    } cases[] = {
        {"toolBarUndoRedo", "actionUndo", ":/gui/toolbar_main/icon_undo_up.png",
         [](QAction* action) { action->setEnabled(false); }, ":/gui/toolbar_main/icon_undo_disabled.png"},
        {"toolBarDisplay", "actionGrid", ":/gui/toolbar_display/icon_grid_down.png",
         [](QAction* action) { action->setChecked(false); }, ":/gui/toolbar_display/icon_grid_up.png"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.action);
        const QRect button = ButtonArea(c.toolBar, c.action);
        ASSERT_FALSE(button.isEmpty());
        const QImage before = IconImage(c.before, IconSize(c.toolBar));
        const QImage after = IconImage(c.after, IconSize(c.toolBar));

        QImage shot = ShotShowing(button, before);
        ASSERT_EQ(m_window->size(), shot.size());
        EXPECT_TRUE(HoldsImage(shot, button, before));
        EXPECT_FALSE(HoldsImage(shot, button, after));

        c.change(m_window->findChild<QAction*>(c.action));
        shot = ShotShowing(button, after);
        EXPECT_TRUE(HoldsImage(shot, button, after));
        EXPECT_FALSE(HoldsImage(shot, button, before));
    }
}

}  // namespace
