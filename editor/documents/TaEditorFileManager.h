// CTaEditorFileManager: the owner of the document being edited, a level or a
// prefab of the current project, and of every load, save, save-as and
// release of it; it also starts the asset compiles that follow project loads
// and saves, and copies folder trees for the wizards.
//
// The document itself lives in the engine (the level manager's editor level,
// the prefab resource manager's editor prefab); the file manager keeps only
// the current file's name and type, the function to run once after the next
// save's compile and the prefab whose save that compile follows. Its state is
// process-wide (static members); GetInstance hands out the one object for
// callers that want an instance. GUI thread only.
#pragma once

#include <QProcess>

#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "entities/TaEditorTgaManager.h"

class CTaPrefabResource;

class CTaEditorFileManager
{
public:
    enum EFileType
    {
        FILE_TYPE_LEVEL = 0,
        FILE_TYPE_PREFAB = 1,
    };

    virtual ~CTaEditorFileManager() = default;
    // The one object, made on the first call and never freed.
    static CTaEditorFileManager* GetInstance();
    void Initialize() {}
    void Release() {}

    // Loads the level or prefab named by the file (Forest.level loads the
    // level Forest) of the type chosen in the load dialog; the empty name
    // edits the unnamed level "Level Default". A level that cannot be loaded
    // is reported to the user. Always true.
    static bool FileLoad(const TTaString<char>& file);
    // Saves the document under its own name and recompiles the assets; false
    // (nothing written) when there is no name or nothing to save. A level is
    // written with everything it loaded: objects in no layer, and the
    // attributes its file held for an object that the engine leaves out (a
    // missing mesh, sprite or particle system is no reason to drop them). A
    // new level or prefab's file keeps the letter case of the name typed.
    static bool FileSave();
    // Saves the document as the level or prefab named by the file's suffix
    // ("level", "prefab"); the save's result, false for another suffix.
    static bool FileSaveAs(const TTaString<char>& file);
    // Stops the engine's plug-ins and releases the document; false when the
    // current file type is neither a level nor a prefab.
    static bool FileRelease();

    // A function run once after the next save's compile, then forgotten.
    static void SetSaveFileCallBack(void (*callBack)()) { ms_pSaveFileCallBack = callBack; }
    static void (*GetSaveFileCallBack())() { return ms_pSaveFileCallBack; }
    // Runs the save-file callback when set and clears it.
    static void CallSaveFileCallBack();
    // The name of the document being edited; empty when none. The
    // identifier is for look-ups (case-insensitive, its text folded); the
    // name keeps the letter case the user typed or the file has, and is what
    // the title shows. Setting the identifier alone makes its text the name.
    static void SetCurrentFileLoadedIdentifier(const CTaIdentifier& identifier);
    static const CTaIdentifier& GetCurrentFileLoadedIdentifier() { return ms_currentFile; }
    static void SetCurrentFileName(const TTaString<char>& name);
    static const TTaString<char>& GetCurrentFileName() { return ms_currentFileName; }
    // The identifier of the document's own name, without folder or suffix
    // ("lantern.prefab" is the prefab lantern): what resource lists name it.
    static CTaIdentifier GetCurrentDocumentIdentifier();
    // Whether the document being edited is a level or a prefab.
    static void SetCurrentFileTypeLoaded(EFileType type) { ms_eCurrentFileType = type; }
    static EFileType GetCurrentFileTypeLoaded() { return ms_eCurrentFileType; }
    // The prefab whose save the running compile follows (not owned); it stays
    // set after the compile.
    static CTaPrefabResource* GetCurrentSavedPrefabResource() { return ms_pCurrentSavedPrefab; }

    // The continuations of a save's compile: each closes the compile window,
    // a prefab's also reloads (or first registers) the compiled prefab, and
    // then runs the save-file callback.
    static void SaveLevelCallBack();
    static void SaveAsLevelCallBack();
    static void SavePrefabCallBack();
    static void SaveAsPrefabCallBack();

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
    // Copies a file, or a folder with everything below it (hidden files
    // included), to the target. An existing target file is not overwritten
    // (false). A symbolic link is copied as a link, never followed. A target
    // that is the source or lies inside it is refused (false, nothing made).
    // The first failing step ends the copy with false; what was copied stays.
    static bool CopyRecursively(const QString& source, const QString& target);

protected:
    static bool LoadLevel(const TTaString<char>& file);
    static bool LoadPrefab(const TTaString<char>& file);
    static bool SaveLevel();
    static bool SavePrefab();
    static bool SaveAsLevel(const TTaString<char>& name);
    static bool SaveAsPrefab(const TTaString<char>& name);
    static bool ReleaseLevel();
    static bool ReleasePrefab();

private:
    CTaEditorFileManager() = default;
    static bool ReleaseDocument(bool releaseLevel);
    static bool CopyTree(const QString& source, const QString& target, const QString& root);

    static EFileType ms_eCurrentFileType;
    static void (*ms_pSaveFileCallBack)();
    static CTaIdentifier ms_currentFile;
    static TTaString<char> ms_currentFileName;
    static CTaPrefabResource* ms_pCurrentSavedPrefab;
};
