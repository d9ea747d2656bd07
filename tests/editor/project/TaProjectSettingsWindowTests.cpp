// The project settings window: its tree and pages, the pages filled from the
// project, the validators, the icon chooser, Return as Apply, every value's
// way through Apply, the engine's reload and a second display, and a page
// left from another project that must not overwrite the project loaded now.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <QValidator>

#include "TaProjectEditingTestSupport.h"
#include "core/TaReflectionInformation.h"
#include "project/QTaProjectSettingsWindow.h"
#include "project/TaProject.h"
#include "project/TaProjectSettings.h"

using namespace ta_project_editing_test;

namespace
{

// The setting's value as text: decimal, "1"/"0", or the text itself.
std::string Setting(CTaProject& project, const char* group, const char* key)
{
    // The lookup goes in two steps, first the group's settings object and then the record that
    // describes the key. Each miss returns its own marker text, so a failed comparison shows which
    // step found nothing.
    CTaProjectSettings* settings = project.FindGroupSettings(CTaIdentifier(group));
    if (!settings)
        return "<no group>";
    const CTaReflectionInformation* record = settings->FindSetting(CTaIdentifier(key));
    if (!record)
        return "<no setting>";
    // The record holds the type and the way to the value, while the value itself lives in the
    // settings object passed to it. An int of 7 becomes "7" and a checked flag "1"; every other
    // type is read as a string.
    switch (record->GetType())
    {
    case CTaReflectionInformation::e_int:
        return std::to_string(record->GetValueInt(settings));
    case CTaReflectionInformation::e_bool:
        return record->GetValueBool(settings) ? "1" : "0";
    default:
        return record->GetValueString(settings).GetText();
    }
}

// Holds one window for the whole test, shown on a saved project named Android. Tests change the
// widgets, apply, and then read the file through a new CTaProject, so they check what was written
// and not what the first project object holds in memory. Members are destroyed in reverse order,
// so the window goes before the folder with the project file.
class ProjectSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.path() + "/P.project";
        m_project = MakeProject(m_file, "Android");
        // The project has to be current before the window is shown, because showing is what fills
        // the pages from it.
        CTaProjectManager::GetInstance()->SetCurrentProject(m_project);
        m_window.Initialize(nullptr);
        m_window.show();
    }
    void TearDown() override
    {
        // Hidden first, so that the window is not on display while there is no current project.
        m_window.hide();
        CTaProjectManager::GetInstance()->SetCurrentProject(nullptr);
    }

    // A saved project with Android settings and a resolution of its own.
    static CTaProject* MakeProject(const QString& file, const char* name)
    {
        CTaProject* project = new CTaProject(T(name), T(file), T("Generic"), T("Cooking"), T(""), T(""), 1, 2);
        int32_t sdk = 23, width = 800;
        // SetProperty gets the address of each value, so the variable's type has to fit the
        // setting: int32_t for the numbers, TTaString for the texts.
        TTaString<char> store("release.keystore"), storePwd("store-pass"), alias("upload"), aliasPwd("alias-pass");
        project->SetProperty(CTaIdentifier("Android"), CTaIdentifier("androidSdkId"), &sdk);
        project->SetProperty(CTaIdentifier("Android"), CTaIdentifier("androidKeyStore"), &store);
        project->SetProperty(CTaIdentifier("Android"), CTaIdentifier("androidKeyStorePwd"), &storePwd);
        project->SetProperty(CTaIdentifier("Android"), CTaIdentifier("androidKeyAlias"), &alias);
        project->SetProperty(CTaIdentifier("Android"), CTaIdentifier("androidKeyAliasPwd"), &aliasPwd);
        project->SetProperty(CTaIdentifier("Desktop"), CTaIdentifier("desktopWidth"), &width);
        // EXPECT and not ASSERT, because the fatal form can only be used in a function that
        // returns void.
        EXPECT_TRUE(project->Save()) << project->GetLastSaveError().GetText();
        return project;
    }

    // Finds a child by its object name, which for the editing widgets is also the setting's key;
    // that lets the tables below use one name for both. W is a line edit unless the caller names
    // another type, and a child of another type is not found.
    template <class W = QLineEdit>
    W* Widget(const char* name)
    {
        W* widget = m_window.findChild<W*>(name);
        EXPECT_NE(nullptr, widget) << name;
        return widget;
    }
    // Searches all levels of the tree, since the platforms are nested below their families. The
    // text is the one shown in the tree, which can differ from the page's object name.
    void SelectItem(const QString& text)
    {
        QTreeWidget* tree = Widget<QTreeWidget>("treeWidgetPlatforms");
        QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(1, found.size()) << text.toStdString();
        tree->clearSelection();
        found.first()->setSelected(true);
    }
    void Apply() { Widget<QPushButton>("pushButtonApply")->click(); }

    QTemporaryDir m_dir;
    QString m_file;
    CTaProject* m_project = nullptr;
    QTaProjectSettingsWindow m_window;
};

TEST_F(ProjectSettings, TreeAndThirteenPages)
{
    EXPECT_EQ("Project Settings", m_window.windowTitle());
    QTreeWidget* tree = Widget<QTreeWidget>("treeWidgetPlatforms");
    QStringList items;
    // The iterator visits a parent before its children, so the flat list also fixes the nesting
    // order, such as Windows, Linux and Mac right after Desktop.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
    {
        items << (*it)->text(0);
        // Items without children have nothing to expand; every other item must be open from the
        // start.
        EXPECT_TRUE((*it)->childCount() == 0 || (*it)->isExpanded());
    }
    EXPECT_EQ(QStringList({"General", "Desktop", "Windows", "Linux", "Mac", "Console", "PS4", "PS3", "Xbox One",
                           "Xbox 360", "Mobile", "Android", "iOS"}),
              items);
    QStackedWidget* stack = Widget<QStackedWidget>("stackedWidget");
    QStringList pages;
    for (int i = 0; i < stack->count(); ++i)
        pages << stack->widget(i)->objectName();
    EXPECT_EQ(QStringList({"General", "Desktop", "Windows", "Linux", "Mac", "Console", "PS4", "PS3", "XboxOne",
                           "Xbox360", "Mobile", "Android", "iOS"}),
              pages);
    EXPECT_EQ("General", stack->currentWidget()->objectName());
    SelectItem("Xbox 360");
    // The tree's text has a space and the page's object name has none, so this pair shows that the
    // page is found even where the two names differ.
    EXPECT_EQ("Xbox360", stack->currentWidget()->objectName());
}

TEST_F(ProjectSettings, AndroidShowsTheProjectsValuesWithMaskedPasswords)
{
    SelectItem("Android");
    EXPECT_EQ("Android", Widget<QStackedWidget>("stackedWidget")->currentWidget()->objectName());
    EXPECT_EQ("23", Widget("androidSdkId")->text());
    EXPECT_EQ("release.keystore", Widget("androidKeyStore")->text());
    EXPECT_EQ("upload", Widget("androidKeyAlias")->text());
    // text() returns the real content even in Password mode, which only changes what is drawn. The
    // value and the masking therefore need separate checks.
    EXPECT_EQ("store-pass", Widget("androidKeyStorePwd")->text());
    EXPECT_EQ("alias-pass", Widget("androidKeyAliasPwd")->text());
    EXPECT_EQ(QLineEdit::Password, Widget("androidKeyStorePwd")->echoMode());
    EXPECT_EQ(QLineEdit::Password, Widget("androidKeyAliasPwd")->echoMode());
    EXPECT_EQ(QLineEdit::Normal, Widget("androidKeyAlias")->echoMode());
}

TEST_F(ProjectSettings, ValidatorsRefuseWhatTheSettingCannotHold)
{
    // The cases sit on both sides of each limit: two digits pass for generalMajor and three do
    // not, four pass for generalMinor and five do not. Invalid means that no further typing can
    // help, as with the space in the key store's name. Intermediate means that the text is not
    // acceptable yet but could still become so, as with a name that lacks the .keystore ending.
    const struct
    {
        const char* field;
        QString text;
        QValidator::State state;
    } cases[] = {
        {"desktopWidth", "1280", QValidator::Acceptable},
        {"desktopWidth", "12a", QValidator::Invalid},
        {"generalMajor", "12", QValidator::Acceptable},
        {"generalMajor", "123", QValidator::Invalid},
        {"generalMinor", "1234", QValidator::Acceptable},
        {"generalMinor", "12345", QValidator::Invalid},
        {"androidSdkId", "x", QValidator::Invalid},
        {"androidKeyStore", "release.keystore", QValidator::Acceptable},
        {"androidKeyStore", "my key.keystore", QValidator::Invalid},
        {"androidKeyStore", "release.jks", QValidator::Intermediate},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.field) + " " + c.text.toStdString());
        QLineEdit* edit = Widget(c.field);
        ASSERT_NE(nullptr, edit->validator());
        // validate() takes the text and the cursor position by non-const reference and may change
        // them, so it gets copies and the table stays as written.
        QString text = c.text;
        int position = text.size();
        EXPECT_EQ(c.state, edit->validator()->validate(text, position));
    }
    // Typing goes through the validator: the letter is refused.
    SelectItem("Desktop");
    // The field holds the project's 800, and typed digits would be added to it.
    Widget("desktopWidth")->clear();
    // The keys arrive one at a time: "1" and "2" give 12, "a" is refused and leaves 12, and "4"
    // gives 124.
    QTest::keyClicks(Widget("desktopWidth"), "12a4");
    EXPECT_EQ("124", Widget("desktopWidth")->text());
}

TEST_F(ProjectSettings, ChosenIconIsStoredAsGeneralIcon)
{
    const QString icon = m_dir.path() + "/icon.png";
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(icon));
    // The answer has to be registered before the press, because the file dialog is modal and the
    // press does not return until the dialog is closed.
    ta_editor_test::OnNextModal([icon](QWidget* modal) { ta_editor_test::ChooseInFileDialog(modal, icon); });
    // A press without a release is enough to open the chooser.
    QTest::mousePress(Widget<QPushButton>("generalIcon"), Qt::LeftButton);
    EXPECT_FALSE(Widget<QPushButton>("generalIcon")->icon().isNull());
    Apply();
    CTaProject reloaded(T(m_file));
    // The setting holds the full path as chosen, not the bare file name.
    EXPECT_EQ(icon.toStdString(), Setting(reloaded, "General", "generalIcon"));
}

TEST_F(ProjectSettings, ReturnAppliesAndSaves)
{
    Widget("generalName")->setText("Renamed");
    // No button is clicked here, so only the Return key in the field can have caused the save that
    // the reload reads.
    QTest::keyClick(Widget("generalName"), Qt::Key_Return);
    CTaProject reloaded(T(m_file));
    EXPECT_EQ("Renamed", Setting(reloaded, "General", "generalName"));
}

// Takes each value the whole way round: from the widget through Apply into the file, from the file
// into a new project, and from that project back into the widget. A new setting is covered by one
// more row in the table, as long as its widget is named after its key.
TEST_F(ProjectSettings, EveryPageSurvivesApplyReloadAndASecondDisplay)
{
    const struct
    {
        const char* group;
        const char* key;
        const char* text; // a line edit's text; null: a button to check
    } values[] = {
        {"General", "generalName", "Renamed"},
        {"General", "generalMajor", "7"},
        {"General", "generalMinor", "1234"},
        {"General", "generalSplashscreen", "splash.png"},
        {"General", "generalGeneric", "Gen2"},
        {"General", "generalTmp", "Tmp2"},
        {"General", "French", nullptr},
        {"General", "Spanish", nullptr},
        {"General", "generalNetworking", nullptr},
        {"General", "generalRecording", nullptr},
        {"General", "generalLocalMultiplayer", nullptr},
        {"Desktop", "desktopWidth", "1920"},
        {"Desktop", "desktopHeight", "1080"},
        {"Console", "console720p", nullptr},
        {"Mobile", "mobilePortrait", nullptr},
        {"Android", "androidSdkId", "26"},
        {"Android", "androidKeyStore", "other.keystore"},
        {"Android", "androidKeyStorePwd", "new-store-pass"},
        {"Android", "androidKeyAlias", "alias2"},
        {"Android", "androidKeyAliasPwd", "new-alias-pass"},
    };
    // All pages are filled before a single Apply, so that one click has to store every page and
    // not just the visible one.
    for (const auto& v : values)
    {
        if (v.text)
            Widget(v.key)->setText(v.text);
        else
            Widget<QAbstractButton>(v.key)->setChecked(true);
    }
    Apply();

    CTaProject* reloaded = new CTaProject(T(m_file));
    ASSERT_TRUE(reloaded->CheckProjectVersion());
    // Checked buttons have no text in the table and are expected as "1", the form in which Setting
    // returns a true flag.
    for (const auto& v : values)
        EXPECT_EQ(v.text ? v.text : "1", Setting(*reloaded, v.group, v.key)) << v.key;
    EXPECT_EQ("1", Setting(*reloaded, "General", "English")) << "a setting left alone keeps its value";
    // Neither English nor Italian is touched above. One must stay on and the other off, so Apply
    // may not give all languages the same state.
    EXPECT_EQ("0", Setting(*reloaded, "General", "Italian"));

    // A display after the values were cleared from the widgets shows them again.
    for (const auto& v : values)
    {
        if (v.text)
            Widget(v.key)->clear();
        else
            Widget<QAbstractButton>(v.key)->setChecked(false);
    }
    CTaProjectManager::GetInstance()->SetCurrentProject(reloaded);
    // show() does nothing on a window that is already visible, so it has to be hidden first for
    // the pages to be filled again.
    m_window.hide();
    m_window.show();
    for (const auto& v : values)
    {
        if (v.text)
            EXPECT_EQ(v.text, Widget(v.key)->text()) << v.key;
        else
            EXPECT_TRUE(Widget<QAbstractButton>(v.key)->isChecked()) << v.key;
    }
}

// Switches the current project while the window still shows the first one. Apply must then leave
// the second project's file alone, byte for byte, until the window has been shown again and its
// pages belong to that project.
TEST_F(ProjectSettings, AnotherProjectsFileIsLeftAsItWas)
{
    Widget("generalName")->setText("From the first project");
    const QString other = m_dir.path() + "/Other.project";
    CTaProject* second = MakeProject(other, "Second");
    // MakeProject has already saved the second project, so these bytes are its complete file
    // before Apply.
    const QByteArray before = ta_editor_test::ReadFileBytes(other);
    // The window is deliberately not shown again here, so its fields still hold the first
    // project's values, with the edited name among them.
    CTaProjectManager::GetInstance()->SetCurrentProject(second);
    Apply();
    EXPECT_EQ(before, ta_editor_test::ReadFileBytes(other));
    CTaProject reloaded(T(other));
    EXPECT_EQ("Second", Setting(reloaded, "General", "generalName"));

    // Shown again, the pages hold the second project's values and apply to it.
    m_window.hide();
    m_window.show();
    EXPECT_EQ("Second", Widget("generalName")->text());
    Widget("desktopWidth")->setText("640");
    Apply();
    CTaProject again(T(other));
    // The second project started with a width of 800, so 640 proves that Apply works again after
    // the new display. The name must still be Second, since the text typed for the first project
    // was replaced when the pages were filled.
    EXPECT_EQ("640", Setting(again, "Desktop", "desktopWidth"));
    EXPECT_EQ("Second", Setting(again, "General", "generalName"));
}

} // namespace
