#include "TaAssetCompilation/TaAssetCompilerCommandLine.h"

#include "TaAssetCompilation/TaAssetConverterTable.h"
#include "TaAssetTargets/TaCompiler.h"
#include "TaUpdaters/TaProjectUpdater.h"

#include "core/TaLog.h"
#include "core/TaStringPrimitives.h"
#include "files/TaDirectory.h"
#include "files/TaFilePath.h"
#include "files/TaFileSystemUnCached.h"
#include "platform/os/TaOsFile.h"
#include "project/TaProject.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

const char* const TA_ASSET_COMPILER_USAGE =
    "usage: TaAssetCompiler <project> <platform> <API>\n"
    "\n"
    "Platform : one of [Windows|Linux|Mac|iOS|Android|PS3|PS4|PSVita|Xbox360|XboxOne|WiiU|3DS]must be defined\n"
    "For platform supporting multiple APIs : one of [DX9|DX11|OpenGL3|OpenGLES2] must be defined\n"
    "\n"
    "example: TaAssetCompiler game.project Windows DX9\n";

bool taStrEndsWithNoCase(const char* text, const char* suffix)
{
    if (text == nullptr)
        text = "";
    if (suffix == nullptr)
        suffix = "";
    const int32_t textLength = taStrlen(text);
    const int32_t suffixLength = taStrlen(suffix);
    if (textLength < suffixLength)
        return false;
    return taStrcmpNoCase(text + textLength - suffixLength, suffix) == 0;
}

namespace
{

void PrintError(const char* format, const char* argument1 = "", const char* argument2 = "")
{
    std::fprintf(stderr, format, argument1, argument2);
    std::fflush(stderr);
}

} // namespace

bool LoadProjectPaths(const TTaString<char>& projectFile, TTaString<char>& genericFolder,
                      TTaString<char>& temporaryFolder, TTaString<char>& error)
{
    CTaProject project(projectFile);
    // An empty or damaged file would leave the default (empty) folders: the
    // run would then work in the project's own folder.
    if (!project.GetLastLoadError().IsEmpty())
    {
        error = TTaString<char>("Cannot read the project file ") + TaOsToSystemPath(projectFile.GetText()).c_str() +
                ": " + project.GetLastLoadError();
        return false;
    }
    // Both folders are written into (the temporary one is also emptied in
    // parts): neither may lead out of the project's folder.
    if (!project.GetRealFolderInside("generalGeneric", genericFolder, error) ||
        !project.GetRealFolderInside("generalTmp", temporaryFolder, error))
        return false;
    // Without the trailing separator, as the converters join names to them.
    for (TTaString<char>* folder : {&genericFolder, &temporaryFolder})
    {
        while (folder->GetLength() > 1 && folder->EndsWith("\\"))
            *folder = folder->SubString(0, folder->GetLength() - 1);
    }
    return true;
}

int TaAssetCompilerMain(int argc, const char* const* argv, TaCompileAssetsFunction compile)
{
    if (argc < 4)
    {
        std::fputs(TA_ASSET_COMPILER_USAGE, stdout);
        std::fflush(stdout);
        return 1;
    }
    const TTaString<char> projectFile = argv[1];
    if (!(CTaFilePath(projectFile, false).getFileExt() == "project"))
    {
        PrintError("The first parameter must be a *.project file !\n");
        return 1;
    }
    if (!CTaFileSystemUnCached::Exists(projectFile))
    {
        PrintError("The project file does not exists.\n");
        return 1;
    }
    const CTaCompiler::EPlatform platform = CTaCompiler::GetPlatformFromName(argv[2]);
    if (platform == CTaCompiler::e_platform_unknown)
    {
        PrintError("Platform '%s' is not supported.\n", argv[2]);
        return 1;
    }
    const CTaCompiler::ERenderingAPI api = CTaCompiler::GetRenderingAPIFromName(argv[3]);
    if (api == CTaCompiler::e_rendering_api_unknown)
    {
        PrintError("API '%s' is not supported.\n", argv[3]);
        return 1;
    }
    // A pair that forms no target (Mac, or an API of another platform) has
    // no converters: refuse it before any folder is made.
    const ETaAssetTarget target = GetAssetTarget(platform, api);
    if (target == e_asset_target_none)
    {
        PrintError("Platform '%s' with API '%s' is not supported.\n", CTaCompiler::GetPlatformName(platform),
                   CTaCompiler::GetRenderingAPIName(api));
        return 1;
    }

    STaAssetCompileRequest request;
    request.Target = target;
    if (argc >= 5)
    {
        // Only the fourth argument is read; one flag at most. Any other word is
        // refused with the usage before a folder is made.
        if (taStrcmpNoCase(argv[4], "-no_sprite_downscale") == 0)
            request.NoSpriteDownscale = true;
        else if (taStrcmpNoCase(argv[4], "-levels_only") == 0)
            request.LevelsOnly = true;
        else if (taStrcmpNoCase(argv[4], "-prefabs_only") == 0)
            request.PrefabsOnly = true;
        else
        {
            PrintError("Unknown option '%s'.\n", argv[4]);
            std::fputs(TA_ASSET_COMPILER_USAGE, stdout);
            std::fflush(stdout);
            return 1;
        }
    }
    TTaString<char> temporaryFolder;
    TTaString<char> projectError;
    if (!LoadProjectPaths(projectFile, request.GenericFolder, temporaryFolder, projectError))
    {
        PrintError("%s\n", projectError.GetText());
        return 1;
    }
    errno = 0;
    if (!TaCreateDirectory(temporaryFolder))
    {
        const int error = errno;
        std::string folder = TaOsToSystemPath(temporaryFolder.GetText());
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        PrintError("Cannot create the temporary folder %s: %s\n", folder.c_str(),
                   error != 0 ? std::strerror(error) : "a file of that name is in the way");
        return 1;
    }
    // The names as the tables spell them, whatever case the command line used.
    request.CompiledFolder = TaWithTrailingSeparator(temporaryFolder) + CTaCompiler::GetPlatformName(platform);
    TaCreateDirectory(request.CompiledFolder);
    request.CompiledFolder += "\\";
    request.CompiledFolder += CTaCompiler::GetRenderingAPIName(api);
    TaCreateDirectory(request.CompiledFolder);

    CTaAssetConverterTable::GetInstance().Initialize(TaGetProgramFolder(argv[0]), request.GenericFolder);

    // The walk over the sources for the run's inputs is the first of the many
    // the run makes: the file layer keeps its listings for the rest of the run.
    const STaOsPathCacheScope lookups;
    // The project file and the sources are what every output of the run (the
    // hash file, big files, copies, logs) must leave alone.
    const STaOsRunInputScope inputs;
    TaOsAddRunInput(projectFile.GetText());
    TaOsAddRunInputFolder(request.GenericFolder.GetText());
    // A log that would overwrite the project file or a source stops the run
    // (the writer's refusal is the one line printed).
    if (!TaLogInit("TaAssetCompiler"))
        return 1;
    const bool failed = compile != nullptr ? compile(request) : true;
    TaLogRelease();
    return failed ? 1 : 0;
}
