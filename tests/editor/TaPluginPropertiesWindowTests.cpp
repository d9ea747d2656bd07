// The plug-in properties window: rows of the engine's plug-ins, ticked by the
// edited level, ticking changes the level and marks it unsaved, the
// description panel, Escape, and resizing.
#include "editor/TaEditorTestSupport.h"

#include "app/TaPlugin.h"
#include "app/TaPluginManager.h"
#include "extensions/TaExtension.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "shell/TaPluginPropertiesWindow.h"
#include "viewport/TaEditorObjectManager.h"

#include <QGroupBox>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

using namespace ta_editor_test;

namespace
{
class PluginPropertiesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        CTaExtension::SetExtensionBaseDirectory(TTaString<char>((m_dir.path() + "/").toUtf8().constData()));
        for (CTaPlugin& plugin : m_plugins)
            CTaPluginManager::GetInstance()->RegisterPlugin(&plugin);
        m_level.AddPlugin(CTaIdentifier("two"));
        CTaLevelManager::GetInstance()->SetEditorLevel(&m_level);
        CTaEditorObjectManager::GetInstance()->SetNeedToSave(false);
    }
    void TearDown() override
    {
        CTaPluginPropertiesWindow::GetInstance()->close();
        CTaLevelManager::GetInstance()->SetEditorLevel(nullptr);
        for (CTaPlugin& plugin : m_plugins)
            CTaPluginManager::GetInstance()->UnregisterPlugin(plugin.GetIdentifier());
        CTaEditorObjectManager::GetInstance()->SetNeedToSave(false);
        CTaExtension::SetExtensionBaseDirectory(TTaString<char>());
    }

    static std::vector<std::string> Rows(Qt::CheckState state)
    {
        std::vector<std::string> rows;
        QTreeWidget* list = CTaPluginPropertiesWindow::GetInstance()->GetList();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->checkState(0) == state)
                rows.push_back(list->topLevelItem(i)->text(0).toStdString());
        return rows;
    }

    QTemporaryDir m_dir;
    CTaPlugin m_plugins[3] = {CTaPlugin(CTaIdentifier("one")), CTaPlugin(CTaIdentifier("two")),
                              CTaPlugin(CTaIdentifier("three"))};
    CTaLevel m_level{CTaIdentifier("level")};
};
} // namespace

TEST_F(PluginPropertiesWindow, RowsTickingAndClosing)
{
    CTaPluginPropertiesWindow* window = CTaPluginPropertiesWindow::GetInstance();
    window->show();
    QTreeWidget* list = window->GetList();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(Rows(Qt::Checked), (std::vector<std::string>{"two"}));
    EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "ReInitialize");

    QTreeWidgetItem* two = list->topLevelItem(1);
    // The "ReInitialize" cell changes nothing.
    two->setCheckState(0, Qt::Unchecked);
    window->SlotItemClicked(two, 1);
    EXPECT_TRUE(m_level.IsLevelPlugin(CTaIdentifier("two")));
    EXPECT_FALSE(CTaEditorObjectManager::GetInstance()->IsNeedToSave());
    // Unticking removes it at once and leaves the level unsaved.
    window->SlotItemClicked(two, 0);
    EXPECT_FALSE(m_level.IsLevelPlugin(CTaIdentifier("two")));
    EXPECT_TRUE(CTaEditorObjectManager::GetInstance()->IsNeedToSave());

    // Escape closes; a click made while closed is ignored.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    QTreeWidgetItem* one = list->topLevelItem(0);
    one->setCheckState(0, Qt::Checked);
    window->SlotItemClicked(one, 0);
    EXPECT_FALSE(m_level.IsLevelPlugin(CTaIdentifier("one")));
    // Shown again, the rows follow the level.
    window->show();
    EXPECT_TRUE(Rows(Qt::Checked).empty());
}

TEST_F(PluginPropertiesWindow, DescriptionFromThePackageFolder)
{
    WriteFile(m_dir.path() + "/one/gui.xml", "<extension><description value=\"Moves &amp; turns\"/></extension>");
    WriteFile(m_dir.path() + "/three/gui.xml", "<extension><description value=\"\"/></extension>");
    CTaPluginPropertiesWindow* window = CTaPluginPropertiesWindow::GetInstance();
    window->show();
    QTreeWidget* list = window->GetList();
    struct Case
    {
        int row;
        const char* text; // null: no box
    } cases[] = {{0, "Moves & turns"}, {1, nullptr}, {2, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.row);
        list->clearSelection();
        list->topLevelItem(c.row)->setSelected(true);
        QGroupBox* box = window->GetPanel()->GetDescriptionBox();
        if (!c.text)
        {
            EXPECT_EQ(box, nullptr);
            continue;
        }
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->title(), "Description");
        QTextEdit* text = box->findChild<QTextEdit*>();
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_EQ(text->toPlainText().toStdString(), c.text);
    }
}

TEST_F(PluginPropertiesWindow, ResizingKeepsTheRatio)
{
    CTaPluginPropertiesWindow* window = CTaPluginPropertiesWindow::GetInstance();
    window->resize(800, 600);
    window->show();
    window->GetSplitter()->setSizes({200, 600});
    const QList<int> before = window->GetSplitter()->sizes();
    ASSERT_GT(before[1], 0);
    const double ratio = static_cast<double>(before[0]) / before[1];
    window->resize(1600, 600);
    QApplication::processEvents();
    const QList<int> after = window->GetSplitter()->sizes();
    ASSERT_GT(after[1], 0);
    EXPECT_NEAR(static_cast<double>(after[0]) / after[1], ratio, 0.05);
    EXPECT_GT(after[0], before[0]);
    window->resize(800, 600);
}
