// The asset compiler's entry: the command line and its checks, the project's
// folders, the compiled folder of a target and the converter table's start,
// then the compilation itself (handed in by the program, so that tests run
// the entry with a compilation of their own).
//
//     TaAssetCompiler project platform API [option]
//
// Messages go to standard error, the usage text to standard output; every
// refusal returns 1, before anything is created on disk.
#pragma once

#include "TaAssetTargets/TaAssetTarget.h"

#include "core/TaString.h"

// What a compilation is asked to do.
struct STaAssetCompileRequest
{
    ETaAssetTarget Target = e_asset_target_none;
    TTaString<char> GenericFolder;  // absolute (or relative to the current folder), no trailing separator
    TTaString<char> CompiledFolder; // <temporary>\<platform>\<API>, names as the tables spell them
    bool NoSpriteDownscale = false; // "-no_sprite_downscale"
    bool LevelsOnly = false;        // "-levels_only"
    bool PrefabsOnly = false;       // "-prefabs_only"
};

// Runs one compilation; true when a child process failed.
using TaCompileAssetsFunction = bool (*)(const STaAssetCompileRequest& request);

// The six lines printed when arguments are missing.
extern const char* const TA_ASSET_COMPILER_USAGE;

// False when text is shorter than suffix, else whether its last characters
// equal suffix without regard to ASCII letter case. Null reads as "".
bool taStrEndsWithNoCase(const char* text, const char* suffix);

// Reads the project file and gives its generic and temporary folders, each
// made absolute against the project file's folder (left relative to the
// current folder when the project path names no folder), without a trailing
// separator.
// False, with one line in `error`, when the file cannot be read (saying why)
// or a folder leads out of the project's folder (naming the setting). A
// project of an older version gives whatever folders its defaults hold.
bool LoadProjectPaths(const TTaString<char>& projectFile, TTaString<char>& genericFolder,
                      TTaString<char>& temporaryFolder, TTaString<char>& error);

// The whole program: checks the arguments (argv[0] is the program), creates
// the temporary and compiled folders, initialises the converter table with
// the program's folder, opens the engine logs ("_logs" of the current
// folder), runs compile and returns the exit code: 0, or 1 for a refusal, a
// folder that cannot be created, a log file that is (or links to) the project
// file or a source, or a compilation whose children failed.
int TaAssetCompilerMain(int argc, const char* const* argv, TaCompileAssetsFunction compile);
