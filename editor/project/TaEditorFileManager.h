// CTaEditorFileManager: the owner of the document being edited (a level or a
// prefab) and of the asset compiles that follow project loads and saves.
#pragma once

#include <QProcess>

#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "entities/TaEditorTgaManager.h"

class CTaEditorFileManager
{
public:
    enum EFileType
    {
        FILE_TYPE_LEVEL = 0,
        FILE_TYPE_PREFAB = 1,
    };

    // Loads the level or prefab of that name; the empty name gives the
    // editor's empty level.
    static bool FileLoad(const TTaString<char>& file);
    // Saves the document under its own file, then runs the after-save
    // callback once; the document is no longer unsaved.
    static bool FileSave();
    static bool FileSaveAs(const TTaString<char>& file);
    // Frees the document being edited.
    static void FileRelease();
    // A function run once after the next save, then forgotten.
    static void SetSaveFileCallBack(void (*callBack)()) { ms_pSaveFileCallBack = callBack; }
    static void (*GetSaveFileCallBack())() { return ms_pSaveFileCallBack; }
    // The identifier of the document being edited.
    static void SetCurrentFileLoadedIdentifier(const CTaIdentifier& identifier) { ms_currentFile = identifier; }
    static const CTaIdentifier& GetCurrentFileLoadedIdentifier() { return ms_currentFile; }
    // Starts the asset compiler (Tools/TaAssetCompiler beside the editor)
    // for the target: in the given process, which the caller watches, or
    // without one in the asset compiler window. Returns the process that
    // runs the compile; null for a target outside the tables (nothing runs).
    static QProcess* CompileAssetsForPlatform(int32_t platform, int32_t api, QProcess* process);
    // The compile for the editor's own target (Linux, OpenGL3) in the asset
    // compiler window.
    static QProcess* CompileAssetsForEditor();
    // The four arguments of a compile for the target: the current project
    // file as a system path, the platform name, the API name and the option
    // ("-no_sprite_downscale", empty for iOS and Android). Empty for a
    // target outside the tables.
    static QStringList GetCompileArguments(int32_t platform, int32_t api);
    // The asset compiler program beside the editor.
    static QString GetAssetCompilerProgram();
    // Copies the folder's files and sub-folders into the target folder.
    static bool CopyRecursively(const QString& source, const QString& target);

    // Whether the document being edited is a level or a prefab.
    static void SetCurrentFileTypeLoaded(EFileType type) { ms_eCurrentFileType = type; }
    static EFileType GetCurrentFileTypeLoaded() { return ms_eCurrentFileType; }

private:
    static EFileType ms_eCurrentFileType;
    static void (*ms_pSaveFileCallBack)();
    static CTaIdentifier ms_currentFile;
};
