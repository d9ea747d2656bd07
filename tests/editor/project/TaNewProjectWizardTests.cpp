// The new-project wizard: the fields that fill themselves as the user types,
// the refusals of the first page, an accepted run that writes a project the
// engine loads and the asset compiler compiles, and failed steps that keep
// the wizard open.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "support/TaTestSupport.h"
#include "TaProjectEditingTestSupport.h"
#include "project/QTaNewProjectWizard.h"
#include "project/QTaProjectExtensionsWindow.h"
#include "project/TaProject.h"

using namespace ta_project_editing_test;

namespace
{

class NewProjectWizard : public ::testing::Test
{
protected:
    // Every test gets its own temporary folder and wizard. Templates are taken from the editor's
    // binary folder unless a test sets another one.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_wizard.Initialize(nullptr);
        QTaNewProjectWizard::SetTemplateDirectory(TA_EDITOR_BIN_DIR);
        m_cwd = QDir::currentPath();
    }
    // The template folder is a static setting and the working folder belongs to the whole process,
    // so both are put back; otherwise they would leak into the next test.
    void TearDown() override
    {
        m_wizard.hide();
        QTaNewProjectWizard::SetTemplateDirectory(QString());
        QDir::setCurrent(m_cwd);
    }

    // Widgets are found by their object name, so these strings must match the names in the
    // wizard's form. An unknown name gives null, and the callers use the result without a check.
    QLineEdit* Edit(const char* name) { return m_wizard.findChild<QLineEdit*>(name); }
    QString Text(const char* name) { return Edit(name)->text(); }
    // Fills the first page for a project Demo in `folder` (made when asked).
    void Fill(const QString& folder, bool make)
    {
        // With the Generic folder already there, the first page has no missing folder to ask
        // about, and Finish can run without that question.
        if (make)
            QDir().mkpath(folder + "/Generic");
        Edit("lineEditProjectName")->setText("Demo");
        Edit("lineEditProjectDirectory")->setText(folder);
        Edit("lineEditProjectFile")->setText(folder + "/Demo.project");
    }
    // The click runs the whole finish step before it returns, so an answer for a message box must
    // be arranged before this call.
    void Finish() { m_wizard.button(QWizard::FinishButton)->click(); }

    QTemporaryDir m_dir;
    QTaNewProjectWizard m_wizard;
    QString m_cwd;
};

// The steps share one wizard and build on each other, so their order matters: each expects the
// fields as the step before left them.
TEST_F(NewProjectWizard, FieldsFollowNameAndFolderUntilTypedByHand)
{
    QTaProjectWizardPageFirst* page = m_wizard.GetFirstPage();
    const QString existing = m_dir.path();
    const QString chosen = m_dir.path() + "/Chosen";
    QDir().mkpath(chosen);
    // The validation step uses this folder; as both it and its Generic folder exist, the page is
    // valid without any question.
    QDir().mkpath(existing + "/Generic");
    struct
    {
        const char* step;
        std::function<void()> act;
        // The texts expected in the three fields after the step.
        QString file, resource, cooking;
    } steps[] = {
        {"name and folder",
         [&] {
             // Key clicks make a line edit send textEdited as well as textChanged, while setText
             // sends textChanged only. That is how typing by hand differs from a field filled by
             // code.
             QTest::keyClicks(Edit("lineEditProjectName"), "Demo");
             Edit("lineEditProjectDirectory")->setText("/w/Games");
         },
         "/w/Games/Demo.project", "/w/Games/Generic", "/w/Games/Cooking"},
        {"project file typed by hand",
         [&] {
             // The typed file stays although both name and folder change after it. The name is now
             // "Demo2", and the resource and cooking folders still follow the project folder.
             Edit("lineEditProjectFile")->clear();
             QTest::keyClicks(Edit("lineEditProjectFile"), "/x/Mine.project");
             QTest::keyClicks(Edit("lineEditProjectName"), "2");
             Edit("lineEditProjectDirectory")->setText("/w/B");
         },
         "/x/Mine.project", "/w/B/Generic", "/w/B/Cooking"},
        {"a validation releases the project file",
         [&] {
             Edit("lineEditProjectDirectory")->setText(existing);
             // After a successful validation the project file follows again: the next key makes
             // the name "Demo23", and the typed /x/Mine.project is replaced.
             EXPECT_TRUE(page->validatePage());
             QTest::keyClicks(Edit("lineEditProjectName"), "3");
         },
         existing + "/Demo23.project", existing + "/Generic", existing + "/Cooking"},
        {"a chosen resource folder stays",
         [&] {
             // The answer is arranged first, because the file dialog is modal and the mouse press
             // does not return until it closes.
             ta_editor_test::OnNextModal(
                 [chosen](QWidget* modal) { ta_editor_test::ChooseInFileDialog(modal, chosen); });
             QTest::mousePress(m_wizard.findChild<QPushButton*>("pushButtonResourceSearch"), Qt::LeftButton);
             Edit("lineEditProjectDirectory")->setText("/w/C");
         },
         "/w/C/Demo23.project", chosen, "/w/C/Cooking"},
        {"cooking folder typed by hand",
         [&] {
             // The X is added to the text of the step before, giving /w/C/CookingX. From then on
             // the field no longer follows the folder, while the project file still moves to /w/D.
             QTest::keyClicks(Edit("lineEditTempDirectory"), "X");
             Edit("lineEditProjectDirectory")->setText("/w/D");
         },
         "/w/D/Demo23.project", chosen, "/w/C/CookingX"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.step);
        step.act();
        EXPECT_EQ(step.file, Text("lineEditProjectFile"));
        EXPECT_EQ(step.resource, Text("lineEditResourcePath"));
        EXPECT_EQ(step.cooking, Text("lineEditTempDirectory"));
    }
}

TEST_F(NewProjectWizard, FinishWithoutANameStaysOnThePage)
{
    m_wizard.show();
    Edit("lineEditProjectName")->clear();
    Edit("lineEditProjectDirectory")->setText(m_dir.path());
    // Arranged before Finish, as the box blocks inside the click.
    AnswerBox("Please choose a project name", "No project name", QMessageBox::Ok);
    Finish();
    EXPECT_TRUE(m_wizard.isVisible());
    EXPECT_EQ(m_wizard.GetFirstPage(), m_wizard.currentPage());
    // With an empty name the project file would be called just ".project", so its absence shows
    // that nothing was written.
    EXPECT_FALSE(QFileInfo::exists(m_dir.path() + "/.project"));
}

TEST_F(NewProjectWizard, MissingFoldersAreCreatedOnlyOnYes)
{
    QTaProjectWizardPageFirst* page = m_wizard.GetFirstPage();
    const QString base = m_dir.path();
    struct
    {
        const char* name;
        // The folder in made must exist after the check exactly when the page is valid. In the
        // first row it only stands for a folder that nothing creates.
        QString folder, resource, made;
        const char* title;
        QMessageBox::StandardButton answer;
        bool valid;
    } cases[] = {
        {"empty folder", "", base, base + "/NoA", "Bad workspace path", QMessageBox::Ok, false},
        {"folder declined", base + "/NoA", base, base + "/NoA", "Project directory doesn't exist", QMessageBox::No, false},
        {"folder created", base + "/NewA/Deep", base, base + "/NewA/Deep", "Project directory doesn't exist", QMessageBox::Yes, true},
        {"resource declined", base, base + "/NoRes", base + "/NoRes", "Resource path doesn't exist", QMessageBox::No, false},
        {"resource created", base, base + "/Res/Deep", base + "/Res/Deep", "Resource path doesn't exist", QMessageBox::Yes, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All fields are set again for every row, since the rows share one page.
        Edit("lineEditProjectName")->setText("Demo");
        Edit("lineEditProjectDirectory")->setText(c.folder);
        // Set after the project folder, because a change of that folder can refill the resource
        // path.
        Edit("lineEditResourcePath")->setText(c.resource);
        AnswerBox(c.title, QString(), c.answer);
        EXPECT_EQ(c.valid, page->validatePage());
        // For the created rows two levels are missing, as in NewA/Deep, so this also checks that
        // parent folders are made.
        EXPECT_EQ(c.valid, QDir(c.made).exists());
    }
    const QString text = "Project directory doesn't exist. Do you want to create it ?";
    Edit("lineEditProjectDirectory")->setText(base + "/Asked");
    // The rows above gave the title of the box; here its full text is given instead.
    AnswerBox(QString(), text, QMessageBox::No);
    EXPECT_FALSE(page->validatePage());
}

// A folder that cannot be made (a file stands where one of its folders
// should be): the failure names the folder and the system's reason.
TEST_F(NewProjectWizard, AFolderThatCannotBeMadeNamesItAndTheReason)
{
    QTaProjectWizardPageFirst* page = m_wizard.GetFirstPage();
    const QString base = m_dir.path();
    // A plain file takes the place of a parent folder, so making file/Game below it must fail.
    ta_editor_test::WriteFile(base + "/file", "x");
    Edit("lineEditProjectName")->setText("Demo");
    Edit("lineEditProjectDirectory")->setText(base + "/file/Game");
    Edit("lineEditResourcePath")->setText(base);
    QStringList titles;
    QStringList texts;
    // Two boxes come one after the other: the question, then the failure. A failed ASSERT in these
    // lambdas leaves only the lambda, not the test.
    ta_editor_test::OnNextModal([&](QWidget* modal) {
        QMessageBox* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        titles.append(box->windowTitle());
        // The second answer is arranged before Yes is clicked, because that click leads to the
        // failure box.
        ta_editor_test::OnNextModal([&](QWidget* failure) {
            QMessageBox* second = qobject_cast<QMessageBox*>(failure);
            ASSERT_NE(second, nullptr);
            titles.append(second->windowTitle());
            texts.append(second->text());
            second->button(QMessageBox::Ok)->click();
        });
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_FALSE(page->validatePage());
    EXPECT_EQ(QStringList({"Project directory doesn't exist", "Can't create directory"}), titles);
    // The reason is the system's own text for a path that runs through a plain file.
    EXPECT_EQ(QStringList({"The folder " + base + "/file/Game cannot be created: Not a directory."}), texts);
}

TEST_F(NewProjectWizard, AcceptedRunWritesAProjectThatLoadsAndCompiles)
{
    CExtensionsFolder ext;
    ext.Package("Alpha", "ExtA", "");
    ext.Package("Beta", "ExtB", "");
    ext.Discover();
    // The editor's own project stays open and its working directory stays.
    CTaProject* current = new CTaProject(T(m_dir.path() + "/Current.project"));
    CTaProjectManager::GetInstance()->SetCurrentProject(current);

    const QString folder = m_dir.path() + "/Games";
    QDir().mkpath(folder);
    m_wizard.show();
    QTest::keyClicks(Edit("lineEditProjectName"), "Demo");
    Edit("lineEditProjectDirectory")->setText(folder);
    // Games was made above but its Generic folder was not, so leaving the first page asks exactly
    // this question.
    AnswerBox("Resource path doesn't exist", QString(), QMessageBox::Yes);
    m_wizard.next();
    ASSERT_EQ(m_wizard.GetPluginPage(), m_wizard.currentPage());
    QTreeWidget* list = m_wizard.GetPluginPage()->findChild<QTreeWidget*>("treeWidgetPluginList");
    // Stops the test here if the count is wrong, as the next line uses the second item without a
    // check.
    ASSERT_EQ(2, list->topLevelItemCount());
    // The second item is Beta; the written file must then list one extension with that name.
    list->topLevelItem(1)->setSelected(true);
    m_wizard.GetPluginPage()->findChild<QPushButton*>("pushButtonEnableDisableInProject")->click();
    Finish();

    const QString file = folder + "/Demo.project";
    EXPECT_FALSE(m_wizard.isVisible());
    EXPECT_EQ(QDialog::Accepted, m_wizard.result());
    EXPECT_EQ(file, m_wizard.GetProjectFile());
    EXPECT_EQ(current, CTaProjectManager::GetInstance()->GetCurrentProject());
    EXPECT_EQ(m_cwd, QDir::currentPath());
    // After the accepted run the wizard is back on its first page with no added plugins, while the
    // path of the new project can still be read.
    EXPECT_EQ(m_wizard.GetFirstPage(), m_wizard.currentPage());
    EXPECT_EQ(0, m_wizard.GetPluginPage()->GetAddedPlugins().GetCount());

    const QString general = "/project/project_settings/general/setting";
    // XPath is case sensitive, so the setting names are asked for in lower case, the way the saved
    // file has them.
    const struct
    {
        QString expression, value;
    } values[] = {
        {"string(/project/@project_version)", "1.1"},
        {"string(" + general + "[@name='generalname']/@value)", "Demo"},
        {"string(" + general + "[@name='generalgeneric']/@value)", "Generic"},
        {"string(" + general + "[@name='generaltmp']/@value)", "Cooking"},
        {"string(" + general + "[@name='generalmajor']/@value)", "0"},
        {"string(" + general + "[@name='generalminor']/@value)", "0"},
        {"count(/project/extensions/extension)", "1"},
        {"string(/project/extensions/extension/@name)", "Beta"},
    };
    for (const auto& v : values)
        EXPECT_EQ(v.value, XPath(file, v.expression)) << v.expression.toStdString();
    // The effects and default textures the editor's view and the runtime
    // draw with come with the template.
    for (const char* copied : {"Project/README.txt", "Build/README.txt", "Generic/Game/texture_resources.xml",
                               "Generic/Settings/InputActions/configuration.xml",
                               "Generic/Resources/Shaders/primitive_solid.fx",
                               "Generic/Resources/Shaders/primitive_solid.glfx",
                               "Generic/Resources/Shaders/diffusecolorsolid.glfx",
                               "Generic/Resources/Shaders/common.glfxh", "Generic/Resources/Textures/_default.tga",
                               "Generic/Resources/Textures/_nomap_white.tga"})
        EXPECT_TRUE(QFileInfo(folder + "/" + copied).isFile()) << copied;

    // The project is read back from disk into an object of its own, so the check covers what was
    // written and not what the wizard held in memory.
    CTaProject loaded(T(file));
    EXPECT_TRUE(loaded.CheckProjectVersion());
    EXPECT_STREQ("Generic", loaded.GetProjectGenericPath().GetText());
    QProcess compiler;
    compiler.setWorkingDirectory(folder);
    // Error output is merged into the normal output, so the last 2000 bytes shown on failure hold
    // both.
    compiler.setProcessChannelMode(QProcess::MergedChannels);
    compiler.start(TA_EDITOR_BIN_DIR "/TaAssetCompiler", {file, "Linux", "OpenGL3"});
    // The exit status and code mean something only once the process has ended, so a timeout stops
    // the test here.
    ASSERT_TRUE(compiler.waitForFinished(ta_test_support::kTestWaitLimitMs));
    EXPECT_EQ(QProcess::NormalExit, compiler.exitStatus());
    EXPECT_EQ(0, compiler.exitCode()) << compiler.readAll().right(2000).toStdString();
    // The folder is made up of the project's Cooking setting and the two arguments given to the
    // compiler, Linux and OpenGL3.
    EXPECT_TRUE(QDir(folder + "/Cooking/Linux/OpenGL3").exists());
}

// Templates reached through links: the folder of templates holds links to
// the template folders (one of them through a second link). Each is copied
// as what it points at; a link inside a template stays a link.
TEST_F(NewProjectWizard, TemplatesReachedThroughLinksAreCopiedAsWhatTheyPointAt)
{
    const QString real = m_dir.path() + "/real";
    ta_editor_test::WriteFile(real + "/Blank/README.txt", "blank");
    ta_editor_test::WriteFile(real + "/Blank/Sub/inner.txt", "inner");
    // The target is relative, so it is resolved from the folder that holds the link. This lets the
    // link work in a copy of the folder as well.
    ASSERT_TRUE(QFile::link("Sub/inner.txt", real + "/Blank/inner_link.txt"));
    ta_editor_test::WriteFile(real + "/Build/README.txt", "build");
    ta_editor_test::WriteFile(real + "/Generic/Game/rules.xml", "<rules/>");
    const QString templates = m_dir.path() + "/templates";
    QDir().mkpath(templates);
    ASSERT_TRUE(QFile::link(real + "/Blank", m_dir.path() + "/blank_link"));
    // A chain of two links: BlankProject points at blank_link, which points at the real Blank
    // folder.
    ASSERT_TRUE(QFile::link(m_dir.path() + "/blank_link", templates + "/BlankProject"));
    ASSERT_TRUE(QFile::link(real + "/Build", templates + "/Build"));
    ASSERT_TRUE(QFile::link(real + "/Generic", templates + "/Generic"));
    // The folder of templates itself through a link too.
    ASSERT_TRUE(QFile::link(templates, m_dir.path() + "/templates_link"));
    QTaNewProjectWizard::SetTemplateDirectory(m_dir.path() + "/templates_link");

    const QString folder = m_dir.path() + "/Games";
    Fill(folder, true);
    m_wizard.show();
    // A failure would show its message box: answered and reported; the
    // answer is withdrawn when none came.
    QString seen;
    AnswerBox("Project not created", QString(), QMessageBox::Ok, &seen);
    Finish();
    EXPECT_TRUE(seen.isEmpty()) << seen.toStdString();
    // An answer that was not needed is still waiting and could act on a later box. The pointers
    // turn null when their timer is gone, and deleting null does nothing.
    for (QPointer<QTimer>& answer : ta_editor_test::ModalAnswers())
        delete answer.data();
    ta_editor_test::ModalAnswers().clear();
    EXPECT_EQ(folder + "/Demo.project", m_wizard.GetProjectFile());
    // The blank template ends up under the name Project; Build and Generic keep their names.
    for (const char* folderName : {"Project", "Project/Sub", "Build", "Generic/Game"})
    {
        const QFileInfo info(folder + "/" + folderName);
        // isDir follows links and would also be true for a link to a folder, so isSymLink has to
        // be asked as well.
        EXPECT_TRUE(info.isDir() && !info.isSymLink()) << folderName;
    }
    EXPECT_EQ(QByteArray("blank"), ta_editor_test::ReadFileBytes(folder + "/Project/README.txt"));
    EXPECT_EQ(QByteArray("inner"), ta_editor_test::ReadFileBytes(folder + "/Project/Sub/inner.txt"));
    EXPECT_EQ(QByteArray("build"), ta_editor_test::ReadFileBytes(folder + "/Build/README.txt"));
    EXPECT_EQ(QByteArray("<rules/>"), ta_editor_test::ReadFileBytes(folder + "/Generic/Game/rules.xml"));
    const QFileInfo inner(folder + "/Project/inner_link.txt");
    EXPECT_TRUE(inner.isSymLink());
    // The link must lead to the file inside the new project, not back into the template folder.
    EXPECT_EQ(QFileInfo(folder + "/Project/Sub/inner.txt").absoluteFilePath(), inner.symLinkTarget());
    EXPECT_FALSE(QFileInfo(folder + "/Project/README.txt").isSymLink());
}

TEST_F(NewProjectWizard, AFailedStepIsShownAndTheWizardStaysOpen)
{
    struct
    {
        // Also used as the name of the project folder, so each case works in a folder of its own.
        const char* name;
        // Puts the obstacle in place after the folder has been made and before Finish runs.
        std::function<void(const QString&)> arrange;
        // Only a part of the message, since the rest holds paths or reasons that the case does not
        // fix.
        QString expected;
    } cases[] = {
        {"the project file is of an older version",
         [](const QString& folder) {
             // A project file of version 1.0 already stands where the wizard wants to write its
             // own.
             ta_editor_test::WriteFile(folder + "/Demo.project",
                                       "<project project_version=\"1.0\"><project_settings/></project>");
         },
         "/Demo.project could not be written: "},
        {"a template copy meets a file in the way",
         [](const QString& folder) { ta_editor_test::WriteFile(folder + "/Project/README.txt", "mine"); },
         "BlankProject into "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QString folder = m_dir.path() + "/" + c.name;
        Fill(folder, true);
        c.arrange(folder);
        m_wizard.show();
        QString seen;
        AnswerBox("Project not created", QString(), QMessageBox::Ok, &seen);
        Finish();
        EXPECT_TRUE(seen.contains(c.expected)) << seen.toStdString();
        EXPECT_TRUE(m_wizard.isVisible());
        // The project file stays empty after a failure, so a caller can tell that no project was
        // made.
        EXPECT_TRUE(m_wizard.GetProjectFile().isEmpty());
    }
    // Read after both cases have run; the first case's name leads to its folder.
    const QByteArray old = ta_editor_test::ReadFileBytes(m_dir.path() + "/" + cases[0].name + "/Demo.project");
    EXPECT_TRUE(old.contains("project_version=\"1.0\"")) << "an older project file is never saved over: " << old.toStdString();
}

} // namespace
