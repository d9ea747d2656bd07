// The project extensions window: the rows and their states, enabling and
// disabling written to the project file and applied to the running editor,
// details that outlive a vanished extension, and the widget bound to no
// project (the wizard's list).
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "TaProjectEditingTestSupport.h"
#include "project/QTaProjectExtensionsWindow.h"
#include "project/TaProject.h"

using namespace ta_project_editing_test;

namespace
{

// Reads the rows in the tree's own order, as pairs of column 0 (the name) and column 1 (the
// state). Comparing the result with a literal list therefore checks the order and the number of
// rows as well as their texts.
std::vector<std::pair<QString, QString>> Rows(QTreeWidget* tree)
{
    std::vector<std::pair<QString, QString>> rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rows.emplace_back(tree->topLevelItem(i)->text(0), tree->topLevelItem(i)->text(1));
    return rows;
}

// Selects the row by exact name, as a user's click would, so the window's own selection handling
// fills the details. The name must match exactly one top-level row. A failed assertion leaves only
// this helper, and the calling test goes on.
void Select(QTreeWidget* tree, const QString& name)
{
    tree->clearSelection();
    QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly, 0);
    ASSERT_EQ(1, found.size());
    found.first()->setSelected(true);
}

// Each test starts with three discovered extensions and a saved current project that lists Beta
// alone. There is no TearDown: the destructor of m_ext empties the extensions folder, runs the
// discovery again and clears the current project.
class ProjectExtensions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_ext.Package("Alpha", "ExtA", "ExtA");
        m_ext.Package("Beta", "ExtB", "ExtB");
        // Gamma gets no library, only its configuration file, so the tests also cover an extension
        // that can be listed and enabled without one.
        m_ext.Package("Gamma", "ExtG", "");
        // Discovery must follow the packages, because it is what makes the manager know them; the
        // windows opened later list what it found.
        m_ext.Discover();
        m_file = m_ext.Path() + "/P.project";
        CTaProject* project = new CTaProject(T("P"), T(m_file), T("Generic"), T("Cooking"), T(""), T(""), 1, 0);
        ASSERT_TRUE(project->Save());
        project->AddExtension(T("Beta"));
        CTaProjectManager::GetInstance()->SetCurrentProject(project);
    }

    // Returns a window on the heap that deletes itself after closing, which is why the tests hold
    // it in a QPointer and close it instead of deleting it.
    QTaProjectExtensionsWindow* Open()
    {
        QTaProjectExtensionsWindow* window = new QTaProjectExtensionsWindow;
        window->Initialize();
        window->show();
        return window;
    }

    CExtensionsFolder m_ext;
    QString m_file;
};

TEST_F(ProjectExtensions, EnableAndDisableWriteTheFileAndActivateAtOnce)
{
    QPointer<QTaProjectExtensionsWindow> window = Open();
    EXPECT_EQ("Select extensions", window->windowTitle());
    EXPECT_EQ(Qt::ApplicationModal, window->windowModality());
    QTreeWidget* tree = window->findChild<QTreeWidget*>("treeWidgetPluginList");
    ASSERT_NE(nullptr, tree);
    using R = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ((R{{"Alpha", "Disabled"}, {"Beta", "Enabled"}, {"Gamma", "Disabled"}}), Rows(tree));
    QPushButton* button = window->findChild<QPushButton*>("pushButtonEnableDisableInProject");
    EXPECT_FALSE(button->isVisible()) << "the details show once a row is selected";

    Select(tree, "Alpha");
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ("Alpha", window->findChild<QLabel*>("labelNameValue")->text());
    EXPECT_EQ("about Alpha", window->findChild<QLabel*>("labelDescriptionValue")->text());
    EXPECT_EQ("1.5", window->findChild<QLabel*>("labelVersionValue")->text());
    EXPECT_EQ("Enable for project", button->text());

    // The extension's own record is fetched to tell a changed row text from a real activation: it
    // must be inactive before the click and active after it.
    CTaExtension* alpha = CTaExtensionsManager::GetInstance()->FindExtensionByName(T("Alpha"));
    ASSERT_NE(nullptr, alpha);
    EXPECT_FALSE(alpha->IsActive());
    button->click();
    EXPECT_EQ((R{{"Alpha", "Enabled"}, {"Beta", "Enabled"}, {"Gamma", "Disabled"}}), Rows(tree));
    EXPECT_EQ("Disable for project", button->text());
    EXPECT_TRUE(alpha->IsActive());
    EXPECT_EQ("1", XPath(m_file, "count(/project/extensions/extension[@name='Alpha'])"));
    // Two entries are expected, Alpha from the click and Beta from SetUp, so enabling one
    // extension must not drop another.
    EXPECT_EQ("2", XPath(m_file, "count(/project/extensions/extension)"));

    // A button text of neither kind does nothing.
    button->setText("Something else");
    button->click();
    EXPECT_EQ("1", XPath(m_file, "count(/project/extensions/extension[@name='Alpha'])"));
    // The click goes by the button's text, so the label has to be put back before the next click
    // can disable Alpha.
    button->setText("Disable for project");

    button->click();
    EXPECT_EQ("Enable for project", button->text());
    EXPECT_EQ("Disabled", tree->topLevelItem(0)->text(1));
    EXPECT_FALSE(alpha->IsActive());
    EXPECT_EQ("0", XPath(m_file, "count(/project/extensions/extension[@name='Alpha'])"));
    // Beta's entry must outlive the removal of Alpha's.
    EXPECT_EQ("1", XPath(m_file, "count(/project/extensions/extension[@name='Beta'])"));

    // Closing empties the list and ends the window.
    window->findChild<QPushButton*>("pushButtonOk")->click();
    // No event loop runs here, so a deletion that was only posted would stay pending. Sending the
    // DeferredDelete events by hand carries it out before the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// The open tree still has Gamma's row after the extension is gone from the manager. Selecting that
// row finds no extension to describe, and the labels keep what Alpha's selection put there.
TEST_F(ProjectExtensions, VanishedExtensionKeepsThePreviousDetails)
{
    QPointer<QTaProjectExtensionsWindow> window = Open();
    QTreeWidget* tree = window->findChild<QTreeWidget*>("treeWidgetPluginList");
    Select(tree, "Alpha");
    m_ext.Remove("Gamma");
    // The manager forgets Gamma only when it discovers again; removing the configuration file is
    // not enough.
    m_ext.Discover();
    Select(tree, "Gamma");
    EXPECT_EQ("Alpha", window->findChild<QLabel*>("labelNameValue")->text());
    EXPECT_EQ("about Alpha", window->findChild<QLabel*>("labelDescriptionValue")->text());
    window->close();
}

TEST_F(ProjectExtensions, ReopeningShowsTheFilesState)
{
    QPointer<QTaProjectExtensionsWindow> window = Open();
    QTreeWidget* tree = window->findChild<QTreeWidget*>("treeWidgetPluginList");
    Select(tree, "Gamma");
    window->findChild<QPushButton*>("pushButtonEnableDisableInProject")->click();
    window->close();

    // The project read again from its file, as the next load would.
    CTaProject* reloaded = new CTaProject(T(m_file));
    // The window shows the current project, so the project read from the file has to become
    // current before the second window opens.
    CTaProjectManager::GetInstance()->SetCurrentProject(reloaded);
    window = Open();
    tree = window->findChild<QTreeWidget*>("treeWidgetPluginList");
    using R = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ((R{{"Alpha", "Disabled"}, {"Beta", "Enabled"}, {"Gamma", "Enabled"}}), Rows(tree));
    window->close();
}

// The widget is used here without its window and with a null project, although P is still the
// current project. Its clicks must then change only the widget's own list of names, and neither
// the file nor the extensions.
TEST_F(ProjectExtensions, WithoutAProjectTheButtonOnlyKeepsAList)
{
    const QByteArray before = ta_editor_test::ReadFileBytes(m_file);
    QTaProjectExtensionsWidget widget;
    widget.Initialize();
    widget.DisplayExtensionsList(nullptr, CTaArray<CTaExtension*>());
    QTreeWidget* tree = widget.findChild<QTreeWidget*>("treeWidgetPluginList");
    using R = std::vector<std::pair<QString, QString>>;
    // Beta is disabled here although the current project lists it: the states come from the
    // project passed in, not from the manager's current one.
    EXPECT_EQ((R{{"Alpha", "Disabled"}, {"Beta", "Disabled"}, {"Gamma", "Disabled"}}), Rows(tree));
    QPushButton* button = widget.findChild<QPushButton*>("pushButtonEnableDisableInProject");
    // The click order differs from the row order on purpose. After Gamma, Alpha and Beta are added
    // and Alpha is taken out again, the list must read Gamma, Beta, which shows that names keep
    // the order of the clicks and that one can leave from the middle.
    for (const char* name : {"Gamma", "Alpha", "Beta"})
    {
        Select(tree, name);
        button->click();
    }
    Select(tree, "Alpha");
    EXPECT_EQ("Disable for project", button->text());
    button->click();
    const CTaArray<TTaString<char>> added = widget.GetAddedPlugins();
    // A fatal check, since the two lines after it index the array.
    ASSERT_EQ(2, added.GetCount());
    EXPECT_STREQ("Gamma", added[0].GetText());
    EXPECT_STREQ("Beta", added[1].GetText());
    EXPECT_FALSE(CTaExtensionsManager::GetInstance()->FindExtensionByName(T("Beta"))->IsActive());
    EXPECT_EQ(before, ta_editor_test::ReadFileBytes(m_file));
    // A new listing keeps the names added; clearing drops them.
    widget.DisplayExtensionsList(nullptr, CTaArray<CTaExtension*>());
    EXPECT_EQ((R{{"Alpha", "Disabled"}, {"Beta", "Enabled"}, {"Gamma", "Enabled"}}), Rows(tree));
    widget.ClearExplorers();
    EXPECT_EQ(0, widget.GetAddedPlugins().GetCount());
    EXPECT_EQ(0, tree->topLevelItemCount());
}

} // namespace
