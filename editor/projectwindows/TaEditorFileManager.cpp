#include "projectwindows/TaEditorFileManager.h"

#include <QDir>
#include <QFile>

#include "explorers/QTaExplorerManager.h"
#include "platform/os/TaOsFile.h"
#include "projectwindows/QTaAssetCompilerWindow.h"
#include "project/TaProjectManager.h"
#include "shell/TaGameEditorSettings.h"

CTaEditorFileManager::EFileType CTaEditorFileManager::ms_eCurrentFileType = CTaEditorFileManager::FILE_TYPE_LEVEL;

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
