/*
 * Tracks the editor's save state, copies directory trees and starts the asset compiler. FileSave
 * updates the flags held by the object manager and runs a pending callback; FileSaveAs first sets
 * the current file's identifier and then goes through FileSave, while FileRelease resets both
 * flags and the identifier. CompileAssetsForEditor joins the tool's path with the arguments from
 * GetEditorCompileArguments and returns the process given by the compiler window.
 */
#include "projectwindows/TaEditorFileManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "explorers/QTaExplorerManager.h"
#include "platform/os/TaOsFile.h"
#include "projectwindows/QTaAssetCompilerWindow.h"
#include "project/TaProjectManager.h"
#include "shell/TaGameEditorSettings.h"
#include "objects/TaEditorObjectManager.h"

CTaEditorFileManager::EFileType CTaEditorFileManager::ms_eCurrentFileType = CTaEditorFileManager::FILE_TYPE_LEVEL;
void (*CTaEditorFileManager::ms_pSaveFileCallBack)() = nullptr;
CTaIdentifier CTaEditorFileManager::ms_currentFile;

bool CTaEditorFileManager::FileSave()
{
    CTaEditorObjectManager::GetInstance()->SetNeedToSave(false);
    CTaEditorObjectManager::GetInstance()->SetAlreadySave(true);
    // The pointer is cleared before the call, so a callback runs for one save only and may
    // register another for the next save without losing it.
    void (*callBack)() = ms_pSaveFileCallBack;
    ms_pSaveFileCallBack = nullptr;
    if (callBack)
        callBack();
    return true;
}

bool CTaEditorFileManager::FileSaveAs(const TTaString<char>& file)
{
    SetCurrentFileLoadedIdentifier(CTaIdentifier(file));
    return FileSave();
}

void CTaEditorFileManager::FileRelease()
{
    CTaEditorObjectManager::GetInstance()->SetNeedToSave(false);
    CTaEditorObjectManager::GetInstance()->SetAlreadySave(false);
    ms_currentFile = CTaIdentifier();
}

void CTaEditorFileManager::CompileAssetsForPlatform(int32_t platform, int32_t api, QProcess* process)
{
    (void)platform;
    (void)api;
    (void)process;
}

// Copies depth first and stops at the first failure, leaving in place what was already copied. An
// existing target directory is accepted, but QFile::copy does not overwrite, so a file already
// present there makes the result false.
bool CTaEditorFileManager::CopyRecursively(const QString& source, const QString& target)
{
    const QDir from(source);
    if (!from.exists() || !QDir().mkpath(target))
        return false;
    // Hidden files belong to the tree too.
    const QDir::Filters filters = QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    for (const QFileInfo& entry : from.entryInfoList(filters))
    {
        const QString to = QDir(target).filePath(entry.fileName());
        if (entry.isDir())
        {
            if (!CopyRecursively(entry.filePath(), to))
                return false;
        }
        else if (entry.isFile() && !QFile::copy(entry.filePath(), to))
            return false;
    }
    return true;
}

bool CTaEditorFileManager::FileLoad(const TTaString<char>& file)
{
    QTaExplorerManager::GetInstance()->SetDynamicSorting(false);
    QTaExplorerManager::GetInstance()->SetDynamicSorting(true);
    QTaExplorerManager::GetInstance()->SortProxyModel();
    return true;
}

QStringList CTaEditorFileManager::GetEditorCompileArguments()
{
    const TTaString<char>& project = CTaProjectManager::GetInstance()->GetCurrentProjectFile();
    return {QDir::toNativeSeparators(QFile::decodeName(TaOsResolvePath(project).c_str())), "Windows", "DX9",
            "-no_sprite_downscale"};
}

QProcess* CTaEditorFileManager::CompileAssetsForEditor()
{
    TTaString<char> program = CTaGameEditorSettings::GetCurrentEditorDirectory();
    program += "Tools\\TaAssetCompiler";
    return QTaAssetCompilerWindow::GetInstance()->ExecuteAssetCompilerWindow(
        QFile::decodeName(TaOsResolvePath(program).c_str()), GetEditorCompileArguments());
}
