// Keys typed on the X server into the shown main window reach the actions'
// shortcuts: the pick-buffer surface, the grid and the top view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QResource>
#include <QTest>

#include "support/TaTestSupport.h"
#include "TaEditorXvfbSupport.h"
#include "editor/TaEditorRecordingInterface.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/TaGameEditorSettings.h"

namespace
{

using ta_editor_xvfb::RunCommand;

TEST(EditorKeys, KeysSentToTheShownWindowReachTheShortcuts)
{
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "no X display";
    static const bool registered = QResource::registerResource(TA_EDITOR_BIN_DIR "/gui/Editor.rcc", QString());
    ASSERT_TRUE(registered);
    QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
    QTaMainWindow* window = QTaMainWindow::GetInstance();
    ta_editor_test::CScopedRecordingInterface scoped;
    // A title of its own: the program's tests look for the editor's windows by theirs.
    window->setWindowTitle("keys under test");
    window->move(0, 0);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, ta_test_support::kTestWaitLimitMs));
    const QString id = QString::number(window->winId());
    RunCommand("xdotool", {"windowfocus", "--sync", id});
    QTRY_VERIFY_WITH_TIMEOUT(window->isActiveWindow(), ta_test_support::kTestWaitLimitMs);

    scoped.editor.SetSurface(ITaEditorInterface::e_surface_final);
    const bool grid = g_EditorSettings.IsGrid();
    struct SRow
    {
        const char* keys;
        std::function<bool()> reached;
    };
    const SRow rows[] = {
        {"ctrl+F12", [&] { return scoped.editor.GetSurface() == ITaEditorInterface::e_surface_pick_buffer; }},
        {"g", [&] { return g_EditorSettings.IsGrid() != grid; }},
        {"ctrl+shift+Up", [&] { return scoped.editor.calls.contains("ViewTop"); }},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.keys);
        EXPECT_FALSE(row.reached());
        RunCommand("xdotool", {"key", "--clearmodifiers", row.keys});
        QTRY_VERIFY_WITH_TIMEOUT(row.reached(), ta_test_support::kTestWaitLimitMs);
    }
    g_EditorSettings.SetGrid(grid);
    window->hide();
    QApplication::processEvents();
}

} // namespace
