/*
 * Shows the start window and turns the user's pick into a call of the project callback. An action
 * tile finds its job in its object name, and it runs either from its icon button or from a mouse
 * press and release on the same tile, which the launcher tracks. Creating or loading a project and
 * clicking the recent tile all end in CallProjectChosen, while help only opens an address. The
 * recent tile is built from the first stored entry and dropped again when its project file cannot
 * be read.
 */
#include "shell/QTaLauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMouseEvent>
#include <QPixmap>
#include <QSettings>

#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "platform/os/TaOsFile.h"
#include "project/QTaNewProjectWizard.h"
#include "ui_QTaLauncher.h"
#include "ui_QTaLauncherActionWidget.h"
#include "ui_QTaLauncherRecentProjectWidget.h"

QTaLauncher* QTaLauncher::ms_pInstance = nullptr;

namespace
{
// A path of the editor's form ("\" separators) as the system's path.
QString NativePath(const QString& path)
{
    // TaOsResolvePath works on C strings, so the path goes through Qt's file name encoding on the
    // way in and back out.
    return QFile::decodeName(TaOsResolvePath(QFile::encodeName(path).constData()).c_str());
}
}  // namespace

// --- the launcher ----------------------------------------------------------------

QTaLauncher::QTaLauncher() : m_pForm(new Ui::Launcher)
{
    m_pForm->setupUi(this);
    m_pForm->splashScreen->setPixmap(QPixmap("gui:logo.png"));
    const char* actions[3] = {"createProject", "loadProject", "help"};
    const char* titles[3] = {"Create project", "Load project", "Getting started"};
    for (int i = 0; i < 3; ++i)
    {
        m_apActions[i] = new QTaLauncherActionWidget;
        m_apActions[i]->Initialize(this, actions[i]);
    }
    for (int i = 0; i < 3; ++i)
    {
        m_pForm->widgetActionLayout->addWidget(m_apActions[i]);
        // The label exists only once Initialize has run setupUi, so the title cannot be set before
        // that.
        m_apActions[i]->SetTitle(titles[i]);
    }
    if (QTaLauncherRecentProjectWidget* recent = CreateMostRecentProjectWidget(this))
    {
        m_recentProjects.append(recent);
        m_pForm->loadWidgetLayout->addWidget(recent);
    }
}

QTaLauncher::~QTaLauncher()
{
    // The form object only holds pointers; the widgets themselves, tiles included, are deleted
    // through their Qt parent.
    delete m_pForm;
}

QTaLauncher* QTaLauncher::GetInstance()
{
    // The pointer is set only after the constructor returns, so code run during construction must
    // use the launcher it is handed; calling GetInstance there would start a second one.
    if (!ms_pInstance)
        ms_pInstance = new QTaLauncher;
    return ms_pInstance;
}

QTaLauncherRecentProjectWidget* QTaLauncher::CreateMostRecentProjectWidget(QTaLauncher* launcher)
{
    QSettings settings("TalvoResearch", "TalvoEditor");
    settings.beginReadArray("recent_project");
    settings.setArrayIndex(0);
    // A missing entry gives an empty path, which Initialize refuses, so an empty history ends in
    // null.
    const QString path = settings.value("name").toString();
    settings.endArray();
    QTaLauncherRecentProjectWidget* tile = new QTaLauncherRecentProjectWidget;
    if (tile->Initialize(launcher, path, path))
        return tile;
    // Initialize had already made the launcher its parent; deleting the tile also takes it out of
    // the launcher's children.
    delete tile;
    return nullptr;
}

QUrl QTaLauncher::GetHelpUrl()
{
    // The address is fixed at build time; when it is empty, README.md beside the program is used.
    const QString configured = QStringLiteral(TA_EDITOR_HELP_URL);
    if (!configured.isEmpty())
        return QUrl(configured);
    return QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath()).filePath("README.md"));
}

void QTaLauncher::CallProjectChosen(const QString& projectFile)
{
    // The encoded bytes live only until this call returns, so a callback that keeps the path must
    // copy it. Its return value is ignored.
    if (m_pProjectChosen)
        m_pProjectChosen(QFile::encodeName(projectFile).constData());
}

QTaLauncherActionWidget* QTaLauncher::ActionWidgetAt(const QPoint& position) const
{
    // childAt gives the innermost widget, such as a tile's label, so the loop climbs until it
    // meets a tile or the launcher itself.
    for (QWidget* widget = childAt(position); widget && widget != this; widget = widget->parentWidget())
    {
        if (QTaLauncherActionWidget* action = qobject_cast<QTaLauncherActionWidget*>(widget))
            return action;
    }
    return nullptr;
}

void QTaLauncher::mousePressEvent(QMouseEvent* event)
{
    // The icon button handles its own press, so a press on it does not start a second action here.
    m_pPressed = ActionWidgetAt(event->pos());
    QDialog::mousePressEvent(event);
}

void QTaLauncher::mouseReleaseEvent(QMouseEvent* event)
{
    QTaLauncherActionWidget* pressed = m_pPressed;
    // Cleared before the action runs, because that action may open a modal dialog with its own
    // event loop.
    m_pPressed = nullptr;
    // Pressing one tile and releasing over another, or over the background, does nothing.
    if (pressed && ActionWidgetAt(event->pos()) == pressed)
        pressed->TriggerAction();
    QDialog::mouseReleaseEvent(event);
}

// --- action tiles -----------------------------------------------------------------

QTaLauncherActionWidget::QTaLauncherActionWidget() : m_pForm(new Ui::LauncherActionWidget) {}

QTaLauncherActionWidget::~QTaLauncherActionWidget()
{
    delete m_pForm;
}

void QTaLauncherActionWidget::Initialize(QTaLauncher* launcher, const QString& action)
{
    m_pLauncher = launcher;
    setParent(launcher);
    setObjectName(action);
    // setupUi also connects slots by name, which is what ties on_iconButton_pressed to the form's
    // iconButton.
    m_pForm->setupUi(this);
    // The form names the widget; the action names the tile.
    setObjectName(action);
    static const struct
    {
        const char* action;
        const char* icon;
    } icons[] = {
        {"createProject", "gui:launcher/new.png"},
        {"loadProject", "gui:launcher/load.png"},
        {"help", "gui:launcher/help.png"},
    };
    for (const auto& entry : icons)
    {
        if (action == entry.action)
            m_pForm->iconButton->setIcon(QIcon(QPixmap(entry.icon)));
    }
}

void QTaLauncherActionWidget::SetTitle(const QString& title)
{
    m_pForm->boldLabel->setText(title);
}

QString QTaLauncherActionWidget::GetTitle() const
{
    return m_pForm->boldLabel->text();
}

void QTaLauncherActionWidget::on_iconButton_pressed()
{
    TriggerAction();
}

void QTaLauncherActionWidget::TriggerAction()
{
    // The object name is the command, so renaming a tile changes what it does, and an unknown name
    // does nothing.
    const QString action = objectName();
    if (action == "createProject")
    {
        QTaNewProjectWizard* wizard = QTaNewProjectWizard::GetInstance();
        if (wizard->exec() == QDialog::Accepted)
            m_pLauncher->CallProjectChosen(wizard->GetProjectFile());
    }
    else if (action == "loadProject")
    {
        QFileDialog dialog(this, QString(), QString(), "Talvo Editor Project (*.project)");
        dialog.setObjectName("loadProjectDialog");
        dialog.setOptions(QFileDialog::ReadOnly | QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setViewMode(QFileDialog::Detail);
        if (dialog.exec() == QDialog::Accepted && dialog.selectedFiles().size() == 1)
            m_pLauncher->CallProjectChosen(dialog.selectedFiles().first());
    }
    else if (action == "help")
        QDesktopServices::openUrl(QTaLauncher::GetHelpUrl());
}

// --- the recent project tile --------------------------------------------------------

QTaLauncherRecentProjectWidget::QTaLauncherRecentProjectWidget() : m_pForm(new Ui::LauncherRecentProjectWidget) {}

QTaLauncherRecentProjectWidget::~QTaLauncherRecentProjectWidget()
{
    delete m_pForm;
}

bool QTaLauncherRecentProjectWidget::Initialize(QTaLauncher* launcher, const QString& name,
                                                const QString& projectFile)
{
    m_pLauncher = launcher;
    setParent(launcher);
    m_pForm->setupUi(this);
    setObjectName(name);
    m_sProjectFile = projectFile;

    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    // The empty path is tested before the XML load is tried. On failure the tile is left half
    // filled, and the caller deletes it.
    if (projectFile.isEmpty() ||
        !xml.Load(tree, TTaString<char>(TaOsResolvePath(QFile::encodeName(projectFile).constData()).c_str())) ||
        !tree.GetRootNode())
        return false;

    // A project without these nodes still gets a tile: the look-ups below then fail one by one,
    // leaving the name empty and the icon unset.
    const CTaScriptTreeNode* settings = tree.GetRootNode()->FindChild("project_settings");
    const CTaScriptTreeNode* general = settings ? settings->FindChild("general") : nullptr;
    // The "value" of the "setting" child whose "name" is the given one.
    auto value = [general](const char* setting, QString& out) {
        const CTaScriptTreeNode* node =
            general ? general->FindChildByIdAndAttributeValue("setting", "name", setting) : nullptr;
        if (!node)
            return false;
        TTaString<char> text;
        if (!node->GetAttributeValueAsString("value", text))
            return false;
        out = QString::fromUtf8(text);
        return true;
    };
    QString text;
    m_pForm->nameVersionLabel->setText(value("generalname", text) ? text : QString());
    QString icon;
    if (value("generalicon", icon))
    {
        // The copy with "/" serves only the absolute path test, since Qt does not take "\" as a
        // separator on every system.
        QString portable = icon;
        portable.replace('\\', '/');
        if (!QDir::isAbsolutePath(portable))
        {
            // For project "games\demo\demo.project" and icon "art\a.png", the folder is
            // "games/demo" and the icon becomes "games/demo\art\a.png", which NativePath then
            // resolves.
            QString folder = QFileInfo(QString(projectFile).replace('\\', '/')).path();
            icon = folder + '\\' + icon;
        }
        QPixmap pixmap(NativePath(icon));
        if (!pixmap.isNull())
            m_pForm->iconButton->setIcon(QIcon(pixmap));
    }
    if (value("generalsplashscreen", text))
        m_sSplashScreen = text;
    return true;
}

void QTaLauncherRecentProjectWidget::on_iconButton_clicked(bool)
{
    m_pLauncher->CallProjectChosen(m_sProjectFile);
}
