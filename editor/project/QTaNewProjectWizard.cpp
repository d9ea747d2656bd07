/*
 * Runs the two-page dialog that collects a new project's settings and turns them into a project
 * file and a filled folder. The first page derives the file, resource and cooking paths from the
 * name and folder until the user edits them, and the plug-in page gathers extension names in its
 * widget. Finishing goes through done(), which validates the page shown and calls CreateProject()
 * to save the project before copying the templates. A failed step leaves the wizard open with its
 * entries intact. Cancelling, closing and success all pass through Reset(), since the single
 * instance is used again.
 */
#include "project/QTaNewProjectWizard.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "project/QTaProjectExtensionsWindow.h"
#include "documents/TaEditorFileManager.h"
#include "project/TaProject.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaEditorStringManager.h"

#include <filesystem>
#include <system_error>

QTaNewProjectWizard* QTaNewProjectWizard::ms_pInstance = nullptr;
QString QTaNewProjectWizard::ms_templateDirectory;

namespace
{
// The dialog's text crosses to the engine's string type as UTF-8, and CreateProject() reads it
// back with fromUtf8, so names outside ASCII survive only while both ends keep that encoding.
TTaString<char> Local(const QLineEdit* edit)
{
    return TTaString<char>(edit->text().toUtf8().constData());
}

QString EditorText(CTaEditorStringManager::EString index)
{
    return QString::fromUtf8(g_EditorStringManager.GetString(index));
}

QLabel* Label(const char* name, const QString& text, QWidget* parent)
{
    QLabel* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// The object name is functional here: connectSlotsByName() finds a slot such as
// on_lineEditProjectFile_textEdited by it, so renaming one without the other silently cuts the
// connection.
QLineEdit* Edit(const char* name, QWidget* parent)
{
    QLineEdit* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QPushButton* Chooser(const char* name, QWidget* parent)
{
    QPushButton* button = new QPushButton("...", parent);
    button->setObjectName(name);
    button->setFixedSize(50, 23);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a line edit
    // could then open a folder chooser instead of moving the wizard on.
    button->setAutoDefault(false);
    return button;
}

// Asks whether to create the missing folder and creates it; false when the
// user declines or the folder cannot be made (after saying so).
bool CreateMissingFolder(const QString& folder, const QString& title, const QString& question,
                         const QString& failureTitle)
{
    QWidget* parent = QTaMainWindow::GetInstance();
    if (QMessageBox::warning(parent, title, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    // The folder and the system's reason, so that the user can act on it.
    std::error_code error;
    // The overload with an error code does not throw, and it makes missing parent folders too. Its
    // return value is not used because it is also false when the folder already exists; only the
    // error code tells a failure.
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).constData()), error);
    if (!error)
        return true;
    QMessageBox::warning(parent, failureTitle,
                         QWizardPage::tr("The folder %1 cannot be created: %2.")
                             .arg(QDir::toNativeSeparators(QDir(folder).absolutePath()),
                                  QString::fromLocal8Bit(error.message().c_str())),
                         QMessageBox::Ok);
    return false;
}
} // namespace

// --- the first page -----------------------------------------------------------------

void QTaProjectWizardPageFirst::Initialize()
{
    setObjectName("ProjectWizardPageFirst");
    resize(669, 451);
    setWindowTitle("WizardPage");
    setTitle(tr("Project informations"));
    setSubTitle(tr("Choose project name and directory"));
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addStretch();

    QGroupBox* names = new QGroupBox(this);
    names->setObjectName("groupBox");
    QGridLayout* grid = new QGridLayout(names);
    grid->addWidget(Label("nameLabel", tr("Project name "), names), 0, 0);
    grid->addWidget(Label("directoryLabel", tr("Project Directory"), names), 1, 0);
    grid->addWidget(Label("labelProjectFile", tr("Project File"), names), 2, 0);
    grid->addWidget(m_pName = Edit("lineEditProjectName", names), 0, 1);
    grid->addWidget(m_pDirectory = Edit("lineEditProjectDirectory", names), 1, 1);
    grid->addWidget(Chooser("pushButtonSearchDirectory", names), 1, 2);
    grid->addWidget(m_pFile = Edit("lineEditProjectFile", names), 2, 1);
    layout->addWidget(names);

    QGroupBox* look = new QGroupBox(this);
    look->setObjectName("groupBox_2");
    QHBoxLayout* lookRow = new QHBoxLayout(look);
    lookRow->addWidget(Label("label", tr("Icon"), look));
    m_pIcon = new QPushButton(look);
    m_pIcon->setObjectName("iconButton");
    m_pIcon->setFixedSize(40, 40);
    m_pIcon->setIconSize(QSize(40, 40));
    m_pIcon->setAutoDefault(false);
    lookRow->addWidget(m_pIcon);
    QFrame* line = new QFrame(look);
    line->setFrameShape(QFrame::VLine);
    lookRow->addWidget(line);
    lookRow->addWidget(Label("splashscreenLabel", tr("Splashscreen"), look));
    lookRow->addWidget(m_pSplash = Edit("splashscreenLineEdit", look));
    lookRow->addWidget(Chooser("searchSplashscreenButton", look));
    layout->addWidget(look);

    QGroupBox* resource = new QGroupBox(this);
    resource->setObjectName("groupBox_4");
    QHBoxLayout* resourceRow = new QHBoxLayout(resource);
    resourceRow->addWidget(Label("resourcePathLabel", tr("Resource path "), resource));
    resourceRow->addWidget(m_pResource = Edit("lineEditResourcePath", resource));
    resourceRow->addWidget(Chooser("pushButtonResourceSearch", resource));
    layout->addWidget(resource);

    QGroupBox* cooking = new QGroupBox(this);
    cooking->setObjectName("groupBox_6");
    QHBoxLayout* cookingRow = new QHBoxLayout(cooking);
    cookingRow->addWidget(Label("labelTempDirectory", tr("Cooking Directory : "), cooking));
    cookingRow->addWidget(m_pTemp = Edit("lineEditTempDirectory", cooking));
    cookingRow->addWidget(Chooser("pushButtonTempDirectory", cooking));
    layout->addWidget(cooking);
    layout->addStretch();

    // Marking this page final offers Finish beside Next, so the plug-in page can be skipped; the
    // project then gets whatever names the widget holds, which is none after a Reset().
    setFinalPage(true);
    // Must come after the widgets are created and parented, because it searches the page's
    // existing children for the names in the on_<object>_<signal> slots.
    QMetaObject::connectSlotsByName(this);
}

// The getters read the edits directly, so they need Initialize() to have run. They return the text
// as it stands, without trimming or checking.
TTaString<char> QTaProjectWizardPageFirst::GetProjectName() const { return Local(m_pName); }
TTaString<char> QTaProjectWizardPageFirst::GetProjectDirectory() const { return Local(m_pDirectory); }
TTaString<char> QTaProjectWizardPageFirst::GetFileProject() const { return Local(m_pFile); }
TTaString<char> QTaProjectWizardPageFirst::GetResourcePath() const { return Local(m_pResource); }
TTaString<char> QTaProjectWizardPageFirst::GetTempDirectory() const { return Local(m_pTemp); }
TTaString<char> QTaProjectWizardPageFirst::GetSplashscreenPath() const { return Local(m_pSplash); }

QString QTaProjectWizardPageFirst::InFolder(const QString& leaf) const
{
    return QDir::toNativeSeparators(m_pDirectory->text() + "/" + leaf);
}

// Follows typing in the name until the file path has been edited by hand. With folder /work/demo,
// typing Demo gives /work/demo/Demo.project.
void QTaProjectWizardPageFirst::on_lineEditProjectName_textEdited(const QString& strText)
{
    if (!m_bFileByHand)
        m_pFile->setText(InFolder(strText + ".project"));
}

// Listens to textChanged rather than textEdited, so a folder set by the chooser button updates the
// dependent paths just as typing does. Each path has its own flag: after a hand edit of the
// resource path, a new folder still moves the project file and the cooking directory.
void QTaProjectWizardPageFirst::on_lineEditProjectDirectory_textChanged(const QString&)
{
    if (!m_bFileByHand)
        m_pFile->setText(InFolder(m_pName->text() + ".project"));
    if (!m_bResourceByHand)
        m_pResource->setText(InFolder("Generic"));
    if (!m_bTempByHand)
        m_pTemp->setText(InFolder("Cooking"));
}

// textEdited fires for user input but not for setText(), so the derived values written by the
// slots above do not mark themselves as made by hand.
void QTaProjectWizardPageFirst::on_lineEditProjectFile_textEdited(const QString&) { m_bFileByHand = true; }
void QTaProjectWizardPageFirst::on_lineEditResourcePath_textEdited(const QString&) { m_bResourceByHand = true; }
void QTaProjectWizardPageFirst::on_lineEditTempDirectory_textEdited(const QString&) { m_bTempByHand = true; }

// Cancelling and a selection of other than one entry both give an empty string, which callers take
// as "leave the field alone".
QString QTaProjectWizardPageFirst::Choose(const QString& title, bool folders)
{
    QFileDialog dialog(this, title, QString(), QString());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (folders)
    {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    }
    else
    {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::ReadOnly);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().size() != 1)
        return QString();
    return QDir::toNativeSeparators(dialog.selectedFiles().first());
}

void QTaProjectWizardPageFirst::on_pushButtonSearchDirectory_pressed()
{
    const QString folder = Choose(tr("Choose workspace directory"), true);
    // Setting the text fires textChanged, which refreshes the derived paths; no further call is
    // needed here.
    if (!folder.isEmpty())
        m_pDirectory->setText(folder);
}

void QTaProjectWizardPageFirst::on_pushButtonResourceSearch_pressed()
{
    const QString folder = Choose(tr("Choose resource directory"), true);
    if (folder.isEmpty())
        return;
    m_pResource->setText(folder);
    // setText() does not fire textEdited, so the flag is set here by hand. Without it the next
    // change of the project directory would overwrite the chosen folder.
    m_bResourceByHand = true;
}

void QTaProjectWizardPageFirst::on_pushButtonTempDirectory_pressed()
{
    const QString folder = Choose("Choose Cooking directory", true);
    if (folder.isEmpty())
        return;
    m_pTemp->setText(folder);
    m_bTempByHand = true;
}

void QTaProjectWizardPageFirst::on_iconButton_pressed()
{
    const QString file = Choose(tr("Choose project icon"), false);
    QPixmap icon;
    // The path is recorded only after the image has loaded, so a cancelled choice or an unreadable
    // picture keeps the previous icon and its path together.
    if (file.isEmpty() || !icon.load(file))
        return;
    m_pIcon->setIcon(QIcon(icon));
    m_sIconPath = TTaString<char>(file.toUtf8().constData());
}

void QTaProjectWizardPageFirst::on_searchSplashscreenButton_pressed()
{
    const QString file = Choose(tr("Choose project splashscreen"), false);
    if (!file.isEmpty())
        m_pSplash->setText(file);
}

// Runs on Next and, when finishing from this page, again through done(). The checks stop at the
// first refusal, and folders created before a later refusal stay on disk.
bool QTaProjectWizardPageFirst::validatePage()
{
    QWidget* parent = QTaMainWindow::GetInstance();
    if (m_pName->text().isEmpty())
    {
        QMessageBox::warning(parent, EditorText(CTaEditorStringManager::MSG_NO_PROJECT_NAME),
                             EditorText(CTaEditorStringManager::MSG_NO_PROJECT_NAME_TITLE), QMessageBox::Ok);
        return false;
    }
    const QString folder = m_pDirectory->text();
    if (folder.isEmpty())
    {
        QMessageBox::warning(parent, EditorText(CTaEditorStringManager::MSG_BAD_WORKSPACE_TITLE),
                             EditorText(CTaEditorStringManager::MSG_BAD_WORKSPACE), QMessageBox::Ok);
        return false;
    }
    if (!QDir(folder).exists() &&
        !CreateMissingFolder(folder, tr("Project directory doesn't exist"),
                             tr("Project directory doesn't exist. Do you want to create it ?"),
                             tr("Can't create directory")))
        return false;
    const QString resource = m_pResource->text();
    if (!QDir(resource).exists() &&
        !CreateMissingFolder(resource, tr("Resource path doesn't exist"),
                             tr("Resource path doesn't exist. Do you want to create it ?"),
                             tr("Can't create resource directory")))
        return false;
    // Once the page has passed, the file path follows the name and folder again at their next
    // edit. The flags for the resource and cooking paths are kept.
    m_bFileByHand = false;
    return true;
}

// --- the plug-in page ---------------------------------------------------------------

void QTaProjectWizardPagePlugin::Initialize()
{
    setObjectName("ProjectWizardPagePlugin");
    resize(400, 300);
    setWindowTitle("WizardPage");
    setTitle(tr("Select plugins"));
    QHBoxLayout* outer = new QHBoxLayout(this);
    QVBoxLayout* inner = new QVBoxLayout;
    m_pWidget = new QTaProjectExtensionsWidget;
    m_pWidget->Initialize();
    inner->addWidget(m_pWidget);
    // The inner layout has no parent widget when the extensions widget is added to it; attaching
    // it here reparents that widget to the page, which then owns it.
    outer->addLayout(inner);
    setFinalPage(true);
}

void QTaProjectWizardPagePlugin::initializePage()
{
    // The null project makes the widget collect names instead of changing a project. Going back
    // and pressing Next again runs this anew, and names added earlier are still listed as enabled.
    m_pWidget->DisplayExtensionsList(nullptr, CTaArray<CTaExtension*>());
}

CTaArray<TTaString<char>> QTaProjectWizardPagePlugin::GetAddedPlugins() const
{
    return m_pWidget->GetAddedPlugins();
}

void QTaProjectWizardPagePlugin::ClearExplorers()
{
    m_pWidget->ClearExplorers();
}

// --- the wizard ---------------------------------------------------------------------

QTaNewProjectWizard* QTaNewProjectWizard::GetInstance()
{
    if (!ms_pInstance)
    {
        ms_pInstance = new QTaNewProjectWizard;
        ms_pInstance->Initialize(nullptr);
    }
    return ms_pInstance;
}

void QTaNewProjectWizard::Initialize(QWidget* parent)
{
    setObjectName("NewProjectWizard");
    setFixedSize(640, 480);
    setWindowIcon(QIcon(":/icon/logo_talvo.jpg"));
    setWizardStyle(QWizard::ClassicStyle);
    setOptions(QWizard::NoBackButtonOnStartPage | QWizard::HelpButtonOnRight);
    setWindowTitle(tr("New Project"));
    // The one-argument setParent() would clear the window flags and embed the wizard in its
    // parent; passing the current flags keeps it a window of its own.
    setParent(parent, windowFlags());
    m_pFirst = new QTaProjectWizardPageFirst;
    m_pFirst->Initialize();
    m_pPlugin = new QTaProjectWizardPagePlugin;
    m_pPlugin->Initialize();
    // Pages are shown in the order they are added, and the wizard takes ownership of both.
    addPage(m_pFirst);
    addPage(m_pPlugin);
}

// Saves the project file first and then copies the templates. If a copy fails, the file and the
// earlier copies remain on disk, and the next Finish goes through all the steps again.
bool QTaNewProjectWizard::CreateProject()
{
    const QString folder = QString::fromUtf8(m_pFirst->GetProjectDirectory().GetText());
    const QString file = QString::fromUtf8(m_pFirst->GetFileProject().GetText());
    // Folders and files are kept relative to the project folder, so that the
    // project moves as a whole.
    const QDir base(folder);
    // From /work/demo, the path /work/demo/Generic becomes Generic and /work/shared becomes
    // ../shared. A path on another Windows drive stays absolute, and an empty one stays empty.
    const auto relative = [&base](const TTaString<char>& path) {
        const QString text = QString::fromUtf8(path.GetText());
        return TTaString<char>(text.isEmpty() ? "" : base.relativeFilePath(text).toUtf8().constData());
    };
    const TTaString<char> resource = relative(m_pFirst->GetResourcePath());
    CTaProject project(m_pFirst->GetProjectName(), TTaString<char>(file.toUtf8().constData()), resource,
                       relative(m_pFirst->GetTempDirectory()), relative(m_pFirst->GetIconPath()),
                       relative(m_pFirst->GetSplashscreenPath()), 0, 0);
    project.AddExtensions(m_pPlugin->GetAddedPlugins());
    QWidget* parent = QTaMainWindow::GetInstance();
    if (!project.Save())
    {
        QMessageBox::warning(parent, tr("Project not created"),
                             tr("The project file %1 could not be written: %2")
                                 .arg(file, QString::fromUtf8(project.GetLastSaveError().GetText())),
                             QMessageBox::Ok);
        return false;
    }

    // The templates. A missing template leaves its target empty; a copy that
    // fails is reported. The generic folder is resolved against the project
    // file's folder, not the working directory: the editor that runs this
    // keeps its own project and its own working directory.
    const QString templates = ms_templateDirectory.isEmpty() ? QCoreApplication::applicationDirPath()
                                                             : ms_templateDirectory;
    const QString projectFolder = QFileInfo(file).absolutePath();
    struct
    {
        const char* source;
        QString target;
        bool only_existing;
    } copies[] = {{"BlankProject", base.filePath("Project"), false},
                  {"Build", base.filePath("Build"), false},
                  {"Generic", QDir(projectFolder).filePath(QString::fromUtf8(resource.GetText())), true}};
    for (const auto& copy : copies)
    {
        // The first two targets need the project folder and are created inside it. The resource
        // folder is filled only if it is already there; it is not created here.
        if (!base.exists() && !copy.only_existing)
            continue;
        if (copy.only_existing && !QDir(copy.target).exists())
            continue;
        // A template reached through a link (the folder itself or the folder
        // of templates) is copied as what the link points at; the links
        // inside the template stay links.
        const QString named = QDir(templates).filePath(copy.source);
        // canonicalFilePath() is empty for a path that does not exist. The plain name is then
        // kept, so the existence test below can skip the missing template.
        const QString resolved = QFileInfo(named).canonicalFilePath();
        const QString source = resolved.isEmpty() ? named : resolved;
        const bool made = QDir().mkpath(copy.target);
        // mkpath() is also true for a folder that already exists. A target that cannot be made and
        // a copy that fails both end in the warning below.
        if (made && (!QDir(source).exists() || CTaEditorFileManager::CopyRecursively(source, copy.target)))
            continue;
        QMessageBox::warning(parent, tr("Project not created"),
                             tr("Copying the template %1 into %2 failed.").arg(source, copy.target),
                             QMessageBox::Ok);
        return false;
    }
    // Set only after every step has succeeded, so a failed run leaves the path of the last good
    // project in place.
    m_sProjectFile = file;
    return true;
}

void QTaNewProjectWizard::Reset()
{
    m_pPlugin->ClearExplorers();
    // restart() goes back to the first page. No field is registered with the wizard, so the line
    // edits, the icon path and the by-hand flags keep their values for the next run.
    restart();
}

void QTaNewProjectWizard::done(int result)
{
    if (result == QDialog::Accepted)
    {
        if (!validateCurrentPage() || !CreateProject())
            return;
        // Calls QDialog directly because QWizard::done() would validate the page a second time on
        // acceptance and could repeat its questions.
        QDialog::done(result);
    }
    else
        QWizard::done(result);
    Reset();
}

void QTaNewProjectWizard::closeEvent(QCloseEvent* event)
{
    // Closing a visible dialog leads on to reject() and so to done(), which resets again; the
    // second pass merely finds the list already empty.
    Reset();
    QWizard::closeEvent(event);
}
