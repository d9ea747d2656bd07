// CTaEditorFileManager: the owner of the document being edited (a level or a
// prefab) and of the asset compiles that follow project loads and saves.
#pragma once

#include <QProcess>

#include "core/TaString.h"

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
    // Starts the asset compiler for the editor's own target in the asset
    // compiler window; returns the window's process.
    static QProcess* CompileAssetsForEditor();
    // The four arguments of a compile for the editor's own target: the
    // project file, "Windows", "DX9", "-no_sprite_downscale".
    static QStringList GetEditorCompileArguments();

    // Whether the document being edited is a level or a prefab.
    static void SetCurrentFileTypeLoaded(EFileType type) { ms_eCurrentFileType = type; }
    static EFileType GetCurrentFileTypeLoaded() { return ms_eCurrentFileType; }

private:
    static EFileType ms_eCurrentFileType;
};
