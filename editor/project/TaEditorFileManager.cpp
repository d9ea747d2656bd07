/*
 * Keeps the static state of the edited document and launches the asset compiler. Saving settles
 * the unsaved flags of the object manager and fires a callback that is good for one save. Each
 * compile goes through CompileAssetsForPlatform, which takes its arguments from
 * GetCompileArguments and runs either in the caller's process or in the asset compiler window.
 * CompileAssetsForEditor only turns the configured names into table indices first.
 */
#include "project/TaEditorFileManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

#include "explorers/QTaExplorerManager.h"
#include "platform/os/TaOsFile.h"
#include "project/QTaAssetCompilerWindow.h"
#include "project/TaConfigurationHelper.h"
#include "project/TaProject.h"
#include "project/TaProjectManager.h"
#include "shell/TaGameEditorSettings.h"
#include "objects/TaEditorObjectManager.h"

namespace
{
// The index of the API name in the project layer's table; -1 for none.
int32_t ApiIndex(const char* name)
{
    // The comparison is case-sensitive. The -1 of an unknown name is refused by the range test in
    // GetCompileArguments, so no compile starts.
    for (int32_t i = 0; i < CTaConfigurationHelper::API_COUNT; ++i)
        if (std::strcmp(CTaConfigurationHelper::API_NAMES[i], name) == 0)
            return i;
    return -1;
}
} // namespace

CTaEditorFileManager::EFileType CTaEditorFileManager::ms_eCurrentFileType = CTaEditorFileManager::FILE_TYPE_LEVEL;
void (*CTaEditorFileManager::ms_pSaveFileCallBack)() = nullptr;
CTaIdentifier CTaEditorFileManager::ms_currentFile;

bool CTaEditorFileManager::FileSave()
{
    CTaEditorObjectManager::GetInstance()->SetNeedToSave(false);
    CTaEditorObjectManager::GetInstance()->SetAlreadySave(true);
    // The callback is copied and cleared before it runs. It may therefore set a callback for the
    // following save, and a save made from inside it does not call it again.
    void (*callBack)() = ms_pSaveFileCallBack;
    ms_pSaveFileCallBack = nullptr;
    if (callBack)
        callBack();
    return true;
}

bool CTaEditorFileManager::FileSaveAs(const TTaString<char>& file)
{
    // Set before the save, so the callback already sees the new identifier.
    SetCurrentFileLoadedIdentifier(CTaIdentifier(file));
    return FileSave();
}

void CTaEditorFileManager::FileRelease()
{
    // Both flags are cleared, whereas a save sets the second one. The file type and a callback
    // still waiting are left as they are.
    CTaEditorObjectManager::GetInstance()->SetNeedToSave(false);
    CTaEditorObjectManager::GetInstance()->SetAlreadySave(false);
    ms_currentFile = CTaIdentifier();
}

QString CTaEditorFileManager::GetAssetCompilerProgram()
{
    TTaString<char> program = CTaGameEditorSettings::GetCurrentEditorDirectory();
    // No separator is added here, so the editor directory must already end with one.
    program += "Tools\\TaAssetCompiler";
    return QFile::decodeName(TaOsResolvePath(program).c_str());
}

QStringList CTaEditorFileManager::GetCompileArguments(int32_t platform, int32_t api)
{
    // Guards the table lookups below, including against the -1 of a failed name search. The empty
    // list is how callers learn that the target is invalid.
    if (platform < 0 || platform >= CTaConfigurationHelper::PLATFORM_COUNT || api < 0 ||
        api >= CTaConfigurationHelper::API_COUNT)
        return {};
    const TTaString<char>& project = CTaProjectManager::GetInstance()->GetCurrentProjectFile();
    const bool mobile =
        platform == CTaConfigurationHelper::PLATFORM_IOS || platform == CTaConfigurationHelper::PLATFORM_ANDROID;
    // The option keeps its place even when it is empty: for Android the list still has four
    // entries, the last being "", so it is not mistaken for the empty list of an invalid target.
    return {QDir::toNativeSeparators(QFile::decodeName(TaOsResolvePath(project).c_str())),
            CTaConfigurationHelper::PLATFORM_NAMES[platform], CTaConfigurationHelper::API_NAMES[api],
            mobile ? QString("") : QString("-no_sprite_downscale")};
}

QProcess* CTaEditorFileManager::CompileAssetsForPlatform(int32_t platform, int32_t api, QProcess* process)
{
    const QStringList arguments = GetCompileArguments(platform, api);
    if (arguments.isEmpty())
        return nullptr;
    if (!process)
        return QTaAssetCompilerWindow::GetInstance()->ExecuteAssetCompilerWindow(GetAssetCompilerProgram(), arguments);
    process->setProgram(GetAssetCompilerProgram());
    process->setArguments(arguments);
    process->start(QIODevice::ReadWrite);
    // Blocks for at most 30 s. The process is returned whatever the outcome, so the caller has to
    // check it for a failed start.
    process->waitForStarted(30000);
    return process;
}

bool CTaEditorFileManager::CopyRecursively(const QString& source, const QString& target)
{
    const QDir from(source);
    // mkpath also succeeds when the target folder already exists, so copying into an existing
    // folder is allowed.
    if (!from.exists() || !QDir().mkpath(target))
        return false;
    // Hidden files belong to the tree too.
    const QDir::Filters filters = QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    // Symbolic links are left out. QFile::copy does not overwrite, so a file already present in
    // the target ends the copy with false, and whatever was copied before it stays there.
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

QProcess* CTaEditorFileManager::CompileAssetsForEditor()
{
    return CompileAssetsForPlatform(CTaConfigurationHelper::FindPlatformIndex(TA_PROJECT_COMPILED_PLATFORM),
                                    ApiIndex(TA_PROJECT_COMPILED_API), nullptr);
}
