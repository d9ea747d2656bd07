// The editor's status bar in a window: its three permanent fields, the
// selection count with the drag's distance, the plug-in state after a
// refresh, and the mouse position; numbers read the same under a comma
// locale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>

#include <memory>
#include <vector>

#include "TaEditorTestSupport.h"
#include "app/TaPluginManager.h"
#include "math/TaVector2.h"
#include "shell/QTaStatusBar.h"
#include "shell/TaEditorPluginsState.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPickableObject.h"

namespace
{

// The bar installed in a window of the test's own; afterwards it goes back
// to the window that held it before (the editor's main window, when another
// test made it), or to no parent.
class StatusBar : public testing::Test
{
protected:
    // Initialize runs before setStatusBar both here and in TearDown. The order matters less than
    // the ownership: setStatusBar hands the bar to the window.
    void SetUp() override
    {
        // Read before Initialize gives the bar a new parent. The cast yields null for a bar
        // without a parent and for a parent that is no QMainWindow; TearDown then leaves the bar
        // without a parent.
        m_previous = qobject_cast<QMainWindow*>(Bar()->parentWidget());
        Bar()->Initialize(&m_window);
        m_window.setStatusBar(Bar());
    }
    void TearDown() override
    {
        // The selection and the delta flag are shared by the whole process, so both are reset, or
        // the next test would start with a count or a distance in the field.
        g_Selection.Clear(false);
        QTaSelectionInfoLineEdit::GetInstance()->SetShowDelta(false);
        if (m_previous)
        {
            // The bar must leave m_window here, because a widget deletes its children and m_window
            // is destroyed right after TearDown; the shared bar would go with it.
            Bar()->Initialize(m_previous);
            m_previous->setStatusBar(Bar());
        }
        else
            Bar()->setParent(nullptr);
    }
    static QTaStatusBar* Bar() { return QTaStatusBar::GetInstance(); }
    static QString Selection() { return QTaSelectionInfoLineEdit::GetInstance()->text(); }
    static QString Plugins() { return QTaStatusBar::GetPluginsStateLabel()->text(); }
    static QString Mouse() { return Bar()->GetMousePositionLineEdit()->text(); }

    // Null means that no main window held the bar before the test.
    QMainWindow* m_previous = nullptr;
    QMainWindow m_window;
};

TEST_F(StatusBar, ThreePermanentFieldsLeftToRight)
{
    EXPECT_EQ(Bar(), QTaStatusBar::GetInstance());
    EXPECT_EQ(&m_window, Bar()->parentWidget());
    EXPECT_EQ(Bar(), m_window.statusBar());
    EXPECT_FALSE(Bar()->isSizeGripEnabled());

    QLineEdit* selection = QTaSelectionInfoLineEdit::GetInstance();
    QLabel* plugins = QTaStatusBar::GetPluginsStateLabel();
    QLineEdit* mouse = Bar()->GetMousePositionLineEdit();
    ASSERT_NE(nullptr, mouse);
    EXPECT_EQ("0 object selected", selection->text());
    // Read before this test calls Update(); after a refresh the stopped state reads "Plugins have
    // been stopped" instead.
    EXPECT_EQ("Plugins are stopped", plugins->text());
    EXPECT_EQ("mouse pos [0.0000, 0.0000]", mouse->text());
    EXPECT_FALSE(selection->isEnabled());
    EXPECT_FALSE(mouse->isEnabled());
    for (QWidget* field : std::vector<QWidget*>{selection, plugins, mouse})
        EXPECT_EQ(Bar(), field->parentWidget());
    // The limit is measured in the field's own font from a text with a sign and four whole digits
    // for both numbers, plus 10 pixels, so it follows the font size.
    EXPECT_EQ(mouse->fontMetrics().horizontalAdvance("mouse pos [-0000.0000, -0000.0000]") + 10, mouse->maximumWidth());

    // A second set-up adds nothing.
    Bar()->Initialize(&m_window);
    // The plug-in label is counted by its pointer, the line edits by their total; widgets nested
    // deeper in the bar don't count in either.
    EXPECT_EQ(1, Bar()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).count(plugins));
    EXPECT_EQ(2, Bar()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly).size());

    // Positions mean something only once the layout has run, so the window is shown and its events
    // are handled before the fields are compared.
    m_window.resize(900, 300);
    m_window.show();
    QApplication::processEvents();
    EXPECT_TRUE(selection->isVisible());
    EXPECT_TRUE(mouse->isVisible());
    EXPECT_LT(selection->geometry().right(), plugins->geometry().left());
    EXPECT_LT(plugins->geometry().right(), mouse->geometry().left());
    EXPECT_LE(mouse->width(), mouse->maximumWidth());
    m_window.hide();
}

TEST_F(StatusBar, SelectionCountAndTheDragsDelta)
{
    // The selection keeps pointers into this vector, so it must not be resized while the handles
    // are selected. Three is the largest count in the table.
    std::vector<CTaPickableObject> handles(3);
    const struct
    {
        int count;
        const char* text;
    } cases[] = {{0, "0 object selected"}, {1, "1 object selected"}, {3, "3 objects selected"},
                 {2, "2 objects selected"}, {0, "0 object selected"}};
    for (const auto& c : cases)
    {
        // Starting each row from nothing makes the step from 3 to 2 a real drop, and lets the last
        // row show that zero reads the same after other counts.
        g_Selection.Clear(false);
        for (int i = 0; i < c.count; ++i)
            g_Selection.AddObject(&handles[i], true);
        ASSERT_EQ(c.count, g_Selection.GetPickedObjectListSize());
        Bar()->Update();
        EXPECT_EQ(c.text, Selection());
    }

    // A drag: zero at its start, then the accumulated distance, shown until
    // the flag is cleared; the same under a comma locale.
    for (int i = 0; i < 3; ++i)
        g_Selection.AddObject(&handles[i], true);
    QTaSelectionInfoLineEdit* field = QTaSelectionInfoLineEdit::GetInstance();
    // SetDelta alone turns the distance on, as nothing here calls SetShowDelta(true). A zero
    // distance is shown too, not left out.
    field->SetDelta(CTaVector3(0.0f, 0.0f, 0.0f));
    Bar()->Update();
    // The Greek capital delta is built from its code point, so the comparison doesn't depend on
    // the encoding of this source.
    EXPECT_EQ(QString("3 objects selected | ") + QChar(0x0394) + " = [0.0000, 0.0000, 0.0000]", Selection());
    field->SetDelta(CTaVector3(1.0f, 0.0f, -2.5f));
    for (bool comma : {false, true})
    {
        // Made inside the loop, so each pass has its own locale and the refresh after the loop
        // runs with neither.
        const ta_editor_test::CScopedEditorLocale locale(comma);
        // Without the comma locale installed the texts would match and prove nothing, so the test
        // stops here.
        ASSERT_TRUE(locale.IsActive()) << "a comma-decimal locale is needed";
        Bar()->Update();
        EXPECT_EQ(QString("3 objects selected | ") + QChar(0x0394) + " = [1.0000, 0.0000, -2.5000]", Selection());
    }
    Bar()->Update();
    EXPECT_TRUE(Selection().endsWith("[1.0000, 0.0000, -2.5000]"));
    field->SetShowDelta(false);
    // Clearing the flag leaves the text as it is; the field changes at the next Update().
    EXPECT_TRUE(Selection().endsWith("[1.0000, 0.0000, -2.5000]"));
    Bar()->Update();
    EXPECT_EQ("3 objects selected", Selection());
    // The handles go with this scope; the selection must not outlive them.
    g_Selection.Clear(false);
}

TEST_F(StatusBar, PluginLabelAfterEachRefresh)
{
    // The words for each state; playing comes first, then paused, then stopped.
    const struct
    {
        // The flags are independent of one another, so a row may set several or none; with none
        // set the text is empty.
        bool playing, paused, stopped;
        const char* text;
    } words[] = {
        {true, false, false, "Plugins are playing"},     {false, true, false, "Plugins have been paused"},
        {false, false, true, "Plugins have been stopped"}, {false, false, false, ""},
        {true, true, true, "Plugins are playing"},       {false, true, true, "Plugins have been paused"},
    };
    for (const auto& w : words)
    {
        STaEditorPluginsState state;
        state.bPlaying = w.playing;
        state.bPaused = w.paused;
        state.bStopped = w.stopped;
        EXPECT_EQ(w.text, TaEditorPluginsStateText(state)) << w.playing << w.paused << w.stopped;
    }

    // The engine's plug-in manager: stopped, playing, paused, stopped again.
    CTaPluginManager* manager = CTaPluginManager::GetInstance();
    // The manager is shared, so the steps below need it idle at the start; the stop at the end
    // leaves it idle again.
    ASSERT_FALSE(manager->IsPlaying());
    Bar()->Update();
    EXPECT_EQ("Plugins have been stopped", Plugins());
    manager->SetPlayPlugins(CTaIdentifier("level"));
    Bar()->Update();
    EXPECT_EQ("Plugins are playing", Plugins());
    manager->SetPausePlugins(CTaIdentifier("level"));
    Bar()->Update();
    EXPECT_EQ("Plugins have been paused", Plugins());
    manager->SetStopPlugins(CTaIdentifier("level"));
    Bar()->Update();
    EXPECT_EQ("Plugins have been stopped", Plugins());
}

TEST_F(StatusBar, MousePositionWithFourDecimalsInEveryLocale)
{
    // The third row shows the rounding: 0.00004 becomes 0.0000 and 12.34567 becomes 12.3457. The
    // second has the four whole digits the field's width allows for.
    const struct
    {
        float x, y;
        const char* text;
    } cases[] = {
        {1.5f, -2.0f, "mouse pos [1.5000, -2.0000]"},
        {-1234.5f, 0.25f, "mouse pos [-1234.5000, 0.2500]"},
        {0.00004f, 12.34567f, "mouse pos [0.0000, 12.3457]"},
    };
    for (bool comma : {false, true})
    {
        const ta_editor_test::CScopedEditorLocale locale(comma);
        ASSERT_TRUE(locale.IsActive()) << "a comma-decimal locale is needed";
        for (const auto& c : cases)
        {
            // The text is there as soon as this returns; unlike the other two fields it needs no
            // Update().
            Bar()->SetMousePosition(CTaVector2(c.x, c.y));
            EXPECT_EQ(c.text, Mouse()) << (comma ? "comma locale" : "C locale");
        }
    }
}

}  // namespace
