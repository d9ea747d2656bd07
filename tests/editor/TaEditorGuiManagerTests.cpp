// Look-ups by object name on a window holding the main window's form: find,
// trigger, check and enable actions, find menus under the menu bar and under
// a menu; missing and empty names give null, false or nothing. And the
// validator a line edit's "RegExp" property asks for.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QValidator>

#include <memory>

#include "TaEditorTestSupport.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/QTaMainWindow.h"

namespace
{

class EditorGuiManager : public testing::Test
{
protected:
    static void SetUpTestSuite() { ta_editor_test::RegisterEditorResources(); }
    void SetUp() override
    {
        m_window = std::make_unique<QMainWindow>();
        TaSetUpMainWindowForm(m_window.get());
        G()->SetMainWindow(m_window.get());
    }
    void TearDown() override { G()->SetMainWindow(nullptr); }
    static QTaEditorGuiManager* G() { return QTaEditorGuiManager::GetInstance(); }
    QAction* Action(const char* name) const { return m_window->findChild<QAction*>(name); }

    std::unique_ptr<QMainWindow> m_window;
};

TEST_F(EditorGuiManager, FindsActionsAndMenusByName)
{
    EXPECT_EQ(G(), QTaEditorGuiManager::GetInstance());
    EXPECT_EQ(m_window.get(), G()->GetMainWindow());
    // Actions of the window and of its groups.
    for (const char* name : {"actionExit", "actionGrid", "actionModifierSelect", "actionObjectTypeText2",
                             "actionBuilderPC", "NoRecentLevel"})
    {
        ASSERT_NE(nullptr, Action(name)) << name;
        EXPECT_EQ(Action(name), G()->FindAction(name)) << name;
    }
    // Menus anywhere under the menu bar, nested ones included.
    for (const char* name : {"File", "Recent_Level", "menuCamera", "menuWidgets", "Help"})
        EXPECT_EQ(m_window->findChild<QMenu*>(name), G()->FindMenu(name)) << name;
    QMenu* view = G()->FindMenu("View");
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(m_window->findChild<QMenu*>("menuSurface"), G()->FindMenuInMenu("menuSurface", view));
    QMenu* file = G()->FindMenu("File");
    EXPECT_EQ(m_window->findChild<QMenu*>("Recent_Level"), G()->FindMenuInMenu("Recent_Level", file));

    // Names nothing carries, and the empty name that separators carry.
    for (const QString& name : {QString("actionNone"), QString("actiongrid"), QString(""), QString()})
    {
        EXPECT_EQ(nullptr, G()->FindAction(name)) << name.toStdString();
        EXPECT_EQ(nullptr, G()->FindMenu(name)) << name.toStdString();
        EXPECT_EQ(nullptr, G()->FindMenuInMenu(name, view)) << name.toStdString();
    }
    // A menu found elsewhere than under the given one is not found.
    EXPECT_EQ(nullptr, G()->FindMenuInMenu("Recent_Level", view));
    EXPECT_EQ(nullptr, G()->FindMenuInMenu("menuSurface", nullptr));
    // An action is not a menu.
    EXPECT_EQ(nullptr, G()->FindMenu("actionExit"));
}

TEST_F(EditorGuiManager, TriggersChecksAndEnablesByName)
{
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QAction* action : m_window->findChildren<QAction*>())
        spies.push_back(std::make_unique<QSignalSpy>(action, &QAction::triggered));
    auto triggered = [&spies] {
        int count = 0;
        for (const auto& spy : spies)
            count += spy->count();
        return count;
    };

    QSignalSpy undo(Action("actionUndo"), &QAction::triggered);
    EXPECT_TRUE(G()->TriggerAction("actionUndo"));
    EXPECT_EQ(1, undo.count());
    EXPECT_EQ(1, triggered());
    for (const QString& name : {QString("actionMissing"), QString(""), QString()})
        EXPECT_FALSE(G()->TriggerAction(name)) << name.toStdString();
    EXPECT_EQ(1, triggered());

    // Checking one member of a group unchecks the others.
    EXPECT_TRUE(G()->IsCheckedAction("actionObjectTypeBillboard"));
    G()->SetCheckedAction("actionObjectTypeCamera", true);
    EXPECT_TRUE(G()->IsCheckedAction("actionObjectTypeCamera"));
    EXPECT_FALSE(G()->IsCheckedAction("actionObjectTypeBillboard"));
    EXPECT_FALSE(G()->IsCheckedAction("actionSnapX"));
    G()->SetCheckedAction("actionSnapX", true);
    EXPECT_TRUE(Action("actionSnapX")->isChecked());
    G()->SetCheckedAction("actionGrid", false);
    EXPECT_FALSE(G()->IsCheckedAction("actionGrid"));

    EXPECT_FALSE(Action("actionLoadProject")->isEnabled());
    G()->SetEnabledAction("actionLoadProject", true);
    EXPECT_TRUE(Action("actionLoadProject")->isEnabled());
    G()->SetEnabledAction("actionUndo", false);
    EXPECT_FALSE(Action("actionUndo")->isEnabled());

    // Missing names change nothing.
    for (const QString& name : {QString("actionMissing"), QString(""), QString()})
    {
        G()->SetCheckedAction(name, true);
        G()->SetEnabledAction(name, false);
        EXPECT_FALSE(G()->IsCheckedAction(name)) << name.toStdString();
    }
    int checked = 0, disabled = 0;
    for (QAction* action : m_window->findChildren<QAction*>())
    {
        checked += action->isChecked();
        disabled += !action->isEnabled();
    }
    // The six initial checks, Camera in place of Billboard, Snap X on, Grid off.
    EXPECT_EQ(6, checked);
    EXPECT_EQ(1, disabled);
}

TEST(EditorGuiManagerRegExp, TheRegExpPropertyGivesTheValidatorOfItsWholePattern)
{
    const struct
    {
        const char* pattern;
        const char* typed;
        const char* kept;
    } cases[] = {
        {"[0-9]*", "12", "12"},
        {"[0-9]*", "1a2b", "12"},
        {"[0-9]*", "abc", ""},
        {"[0-9]*", "-3.5", "35"},
        {"[a-c]+", "abCd", "ab"},
        {"x[0-9]", "x12", "x1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.typed);
        QLineEdit edit;
        edit.setProperty("RegExp", c.pattern);
        QTaEditorGuiManager::GetInstance()->SetLineEditRegExp(&edit);
        ASSERT_NE(nullptr, edit.validator());
        EXPECT_EQ(&edit, edit.validator()->parent());
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(c.kept, edit.text());
    }
    // Without the property, or with an empty one, typing is free.
    for (bool withEmptyProperty : {false, true})
    {
        QLineEdit edit;
        if (withEmptyProperty)
            edit.setProperty("RegExp", "");
        QTaEditorGuiManager::GetInstance()->SetLineEditRegExp(&edit);
        EXPECT_EQ(nullptr, edit.validator());
        QTest::keyClicks(&edit, "a1,b");
        EXPECT_EQ("a1,b", edit.text());
    }
    QTaEditorGuiManager::GetInstance()->SetLineEditRegExp(nullptr);
}

}  // namespace
