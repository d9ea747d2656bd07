#include "project/QTaEditorProjectManager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

#include "documents/TaEditorFileManager.h"
#include "entities/QTaEntitySelectionWindow.h"
#include "entities/QTaEntityPreviewWidget.h"
#include "extensions/TaExtension.h"
#include "files/TaScriptTreeNode.h"
#include "objects/TaPrefabResource.h"
#include "platform/os/TaOsFile.h"
#include "project/QTaProjectUpdaterWindow.h"
#include "project/TaProject.h"
#include "project/TaProjectManager.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "shell/QTaMainWindow.h"
#include "shell/QTaStatusBar.h"
#include "shell/TaExtensionsManager.h"
#include "shell/TaGameEditorSettings.h"
#include "viewport/QTaCameraList.h"
#include "viewport/QTaRenderView.h"
#include "viewport/TaCreator.h"
#include "viewport/TaGameEditorRenderer.h"

QTaEditorProjectManager* QTaEditorProjectManager::ms_pInstance = nullptr;

namespace
{
// A copied node with its children.
void FreeNode(CTaScriptTreeNode* node)
{
    if (!node)
        return;
    node->Empty();
    delete node;
}
}  // namespace

QTaEditorProjectManager* QTaEditorProjectManager::GetInstance()
{
    if (!ms_pInstance)
    {
        ms_pInstance = new QTaEditorProjectManager;
        ms_pInstance->Initialize();
    }
    return ms_pInstance;
}

void QTaEditorProjectManager::Initialize()
{
    CTaProjectManager::GetInstance()->Initialize();
}

bool QTaEditorProjectManager::LoadProject(const TTaString<char>& projectFile)
{
    CTaProjectManager* manager = CTaProjectManager::GetInstance();
    // What a refused load puts back.
    const TTaString<char> previousFile = manager->GetCurrentProjectFile();
    const QString previousFolder = QDir::currentPath();
    const CTaApplication::EStatus previousStatus =
        g_pRenderView ? g_pRenderView->GetStatus() : CTaApplication::e_status_none;

    if (g_pRenderView)
        g_pRenderView->SetStatus(CTaApplication::e_status_quit);
    // Absolute before the working folder changes below; a system path for
    // the children and the recent list.
    const QString file = QFileInfo(QFile::decodeName(TaOsResolvePath(projectFile).c_str())).absoluteFilePath();
    manager->LoadProject(TTaString<char>(QFile::encodeName(file).constData()));
    CTaProject* project = manager->GetCurrentProject();
    SaveRecentProjectFile(file);
    QDir::setCurrent(QFile::decodeName(TaOsResolvePath(project->GetProjectDirectory()).c_str()));
    if (!IsUpToDate())
    {
        if (previousFile.IsEmpty())
            manager->SetCurrentProject(nullptr);
        else
            manager->LoadProject(previousFile);
        QDir::setCurrent(previousFolder);
        if (g_pRenderView)
            g_pRenderView->SetStatus(previousStatus);
        return false;
    }
    // The project was read while its file was old: read the updated file.
    if (m_bUpdated)
        project->Initialize();
    CTaScriptTreeNode* settings = manager->GetEditorProjectSettings();
    g_EditorSettings.Load(settings);
    FreeNode(settings);
    TTaString<char> compiled, generic;
    project->GetRealCompiledPath(compiled);
    project->GetRealGenericPath(generic);
    CTaGlobalSettings::GetInstance()->SetResourcePath(compiled);
    CTaGlobalSettings::GetInstance()->SetGenericResourcePath(generic);
    ReintialiseManager();
    ActivateExtensions();
    if (g_pRenderView)
        g_pRenderView->SetStatus(CTaApplication::e_status_initialized);
    return true;
}

bool QTaEditorProjectManager::IsUpToDate()
{
    m_bUpdated = false;
    CTaProjectManager* manager = CTaProjectManager::GetInstance();
    if (manager->GetCurrentProject()->CheckProjectVersion())
        return true;
    const std::string file = TaOsResolvePath(manager->GetCurrentProjectFile());
    QFileInfo info(QFile::decodeName(file.c_str()));
    if (!info.exists())
        return true;
    // A file that does not read (empty, damaged, not a file) is not an old
    // one: the updater cannot help, and the user is told what is wrong.
    const TTaString<char>& reason = manager->GetCurrentProject()->GetLastLoadError();
    if (!reason.IsEmpty())
    {
        QMessageBox::warning(nullptr, QMessageBox::tr("Project file cannot be read"),
                             QMessageBox::tr("The project file %1 cannot be read: %2.")
                                 .arg(info.absoluteFilePath(), QString::fromUtf8(reason.GetText())),
                             QMessageBox::Ok);
        return false;
    }
    // No write bit at all is a read-only file, for root as well.
    const QFile::Permissions writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (!info.isWritable() || !(info.permissions() & writeBits))
    {
        QMessageBox::warning(nullptr, QMessageBox::tr("Project file is not writable"),
                             QMessageBox::tr("The project file is not writable. Please turn it on writable to "
                                             "update it."),
                             QMessageBox::Ok);
        return false;
    }
    if (QMessageBox::warning(nullptr, QMessageBox::tr("Bad project version"),
                             QMessageBox::tr("The project needs to be updated. Do you want to do it now ?"),
                             QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return false;
    TTaString<char> program = CTaGameEditorSettings::GetCurrentEditorDirectory();
    program += "Tools\\TaProjectUpdater";
    QTaProjectUpdaterWindow* window = QTaProjectUpdaterWindow::GetInstance();
    window->SetProcess(QFile::decodeName(TaOsResolvePath(program).c_str()),
                       QStringList{QDir::toNativeSeparators(info.absoluteFilePath())});
    // Ok after an updater that failed leaves a file that is still old.
    m_bUpdated = window->exec() == QDialog::Accepted && window->IsUpdateSucceeded();
    return m_bUpdated;
}

void QTaEditorProjectManager::ReintialiseManager()
{
    if (!g_pRenderView || !g_pCameraList)
        return;
    // Reinitialize frees every engine object of the previous project. What
    // the editor keeps pointing at goes first, in this order: the creation
    // tool's and the link gesture's objects (while the document still holds
    // them), the document (its objects, the selection, the explorers' rows,
    // the undo stack), the previous project's levels, the cameras the list
    // made (the manipulators, renderers and effects let go of them), then the
    // editor renderer's camera and manipulator.
    if (CTaCreator* creator = g_pRenderView->GetCreator())
        creator->NotifyEscape();
    g_pRenderView->SetCreator(nullptr);
    g_pRenderView->ResetLink();
    const bool documentOpen = CTaLevelManager::GetInstance()->GetEditorLevel() ||
                              CTaPrefabResourceManager::GetInstance()->GetEditorPrefabResource();
    if (documentOpen)
        CTaEditorFileManager::FileRelease();
    // The level manager lists the new project's levels in a new list; the
    // levels of this one (and the editor's "Level Default") go with it.
    CTaArray<CTaLevel*>& levels = CTaLevelManager::GetInstance()->GetLevelArray();
    for (int32_t i = 0; i < levels.GetCount(); ++i)
        delete levels[i];
    levels.SetCount(0);
    g_pCameraList->Release();
    g_EditorRenderer.Release();
    g_pRenderView->Reinitialize();
    g_pCameraList->ClearCameraList();
    g_pRenderView->SetStatus(CTaApplication::e_status_quit);
    // The new project starts on the empty document, as at start-up: its
    // editor camera is made in the new engine.
    if (documentOpen)
        CTaEditorFileManager::FileLoad(TTaString<char>());
    QTaEntityPreviewWidget* preview = QTaEntitySelectionWindow::GetInstance()->GetPreviewWidget();
    if (preview)
    {
        preview->CreateReadbackSurface();
        preview->CreateRenderTexture();
    }
}

bool QTaEditorProjectManager::ActivateExtensions()
{
    CTaProject* project = CTaProjectManager::GetInstance()->GetCurrentProject();
    if (!project)
        return true;
    // A copy: an extension may change the project's list while it starts.
    const CTaArray<TTaString<char>> names = project->GetExtensions();
    if (names.GetCount() == 0)
        return true; // nothing to activate: the packages are not even looked for
    CTaExtensionsManager* extensions = CTaExtensionsManager::GetInstance();
    bool all = true;
    QStringList missing;
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        CTaExtension* extension = extensions->FindExtensionByName(names[i]);
        if (!extension)
        {
            // Kept in the project: installing the package brings it back.
            TaExtensionTrace("Extensions : No extension package named '%s' !", names[i].GetText());
            missing.append(QString::fromUtf8(names[i].GetText()));
            all = false;
            continue;
        }
        if (!extension->ActivateExtension())
            all = false;
    }
    if (!missing.isEmpty())
        QTaStatusBar::GetInstance()->showMessage(
            QString("The project's extension not installed: %1").arg(missing.join(", ")), 10000);
    return all;
}

bool QTaEditorProjectManager::LoadEditorSettings()
{
    CTaScriptTreeNode* settings = CTaProjectManager::GetInstance()->GetEditorProjectSettings();
    if (!g_EditorSettings.Load(settings))
        QTaMainWindow::GetInstance()->UpdateActivedAction();
    FreeNode(settings);
    return true;
}

void QTaEditorProjectManager::SaveRecentProjectFile(const QString& projectFile)
{
    struct SEntry
    {
        QString name;
        QDateTime date;
    };
    QList<SEntry> list{{projectFile, QDateTime::currentDateTime()}};
    QSettings settings("TalvoResearch", "TalvoEditor");
    const int count = settings.beginReadArray("recent_project");
    for (int i = 0; i < count && list.size() < 5; ++i)
    {
        settings.setArrayIndex(i);
        const QString name = settings.value("name").toString();
        if (name != projectFile)
            list.append({name, settings.value("date").toDateTime()});
    }
    settings.endArray();
    settings.beginWriteArray("recent_project");
    for (int i = 0; i < list.size(); ++i)
    {
        settings.setArrayIndex(i);
        settings.setValue("name", list[i].name);
        settings.setValue("date", list[i].date);
    }
    settings.endArray();
}
