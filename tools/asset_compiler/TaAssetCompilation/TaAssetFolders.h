// The asset folders of a compilation: the fixed table of 40 folder rows, the
// per-target folder names, the incremental compilation of one folder
// (CompileAssetFolder: list the sources, apply the running target's override
// folders, convert what is out of date, compress fresh textures, pack the
// outputs into the row's big file), the big-file writer and the project's
// own additions ("Game\user_resources.xml").
//
// An output is out of date when it is older than its source, than its
// converter's reference time (tool or texture rules file) or than one of
// its dependencies (templates, Shaders\lib files, a bind-pose file). Times
// are the file layer's: the later of last-write and creation time.
//
// Paths are engine paths ('\'). The ".\Generic\Game\" dependencies are
// relative to the current folder, which must hold the project's "Generic".
#pragma once

#include "TaAssetTargets/TaAssetTarget.h"

#include "core/TaArray.h"
#include "core/TaString.h"
#include "files/TaDirectory.h"

#include <cstdint>

struct STaAssetFolder
{
    const char* Folder;    // below the generic and the compiled folder, with a leading '\'
    const char* Extension; // source extension (any case), or null for every file
    int32_t ScanMode;      // 0 recursive, 1 flat, 2 create the output folder only
    int32_t Kind;          // ETaAssetKind
    int32_t KeepExtension; // 1: entry names keep the extension
    const char* BigFile;   // file name in the compiled folder, or null: loose outputs
};

constexpr int32_t TA_ASSET_FOLDER_COUNT = 40;

// What the compressor writes beside a converted texture (output + suffix)
// before the compressed form replaces the output.
constexpr const char* TA_COMPRESSED_SIBLING_SUFFIX = ".tacompressed";
extern const STaAssetFolder s_AssetFolders[TA_ASSET_FOLDER_COUNT];

// The per-target folder names a recursive scan skips (built once): "Dx9",
// "Dx11", "XBox360", "XBoxOne", "PS3", "PS4", "IOS", "Android", "WiiU", "3ds",
// "PsVita", "Linux".
const CTaArray<TTaString<char>>& GetTargetFolderExclusions();

// The files an output of source also depends on; true when it filled the
// list (see the rules in the source file).
bool CollectDependencies(const TTaString<char>& source, CTaArray<TaFindFile>& dependencies);

// Creates the output folder and every directory below the source folder
// (skip list left out) mirrored below it.
void MirrorSourceDirectories(const TTaString<char>& sourceFolder, const TTaString<char>& outputFolder,
                             const CTaArray<TTaString<char>>& skip);

// Compiles one folder row (or a user resource). bigFilePath empty: no big
// file. False when the big file had to be written and could not be, or when
// a compressed texture could not replace its output.
bool CompileAssetFolder(const char* extension, int32_t kind, const TTaString<char>& sourceFolder,
                        const TTaString<char>& outputFolder, int32_t scanMode, ETaAssetTarget target,
                        const TTaString<char>& bigFilePath, bool keepExtension);

// Rewrites the big file when it is missing, older than the compiler program
// or older than one of the outputs; missing outputs are left out with a
// warning. False only when it had to be written and could not be.
bool WriteAssetBigFile(const TTaString<char>& bigFilePath, const CTaArray<TTaString<char>>& outputs,
                       const CTaArray<TTaString<char>>& sources, const CTaArray<uint64_t>& keys,
                       ETaAssetTarget target);

// The folders of genericFolder\Game\user_resources.xml, each packed as a plain
// copy into compiledFolder\BF-<type>.bf. A missing or malformed file, or a
// root other than "resources", does nothing. False when a big file failed.
bool CompileUserResources(ETaAssetTarget target, const TTaString<char>& genericFolder,
                          const TTaString<char>& compiledFolder);

// The rows of the table selected by the flags, then the user resources.
// False when a big file could not be written.
bool CompileAssetFolders(ETaAssetTarget target, const TTaString<char>& genericFolder,
                         const TTaString<char>& compiledFolder, bool noSpriteDownscale, bool levelsOnly,
                         bool prefabsOnly);
