#include "TaAssetCompilation/TaCompileAssets.h"

#include "TaAssetCompilation/TaAssetConverterTable.h"
#include "TaAssetCompilation/TaAssetFolders.h"
#include "TaAssetCompilation/TaSettingsAndSprites.h"
#include "TaAssetCompilation/TaTextureRules.h"
#include "TaAssetCompilation/TaWorkerPool.h"

#include "core/TaIdentifierManager.h"
#include "files/TaDirectory.h"
#include "files/TaProcess.h"
#include "platform/os/TaOsFile.h"
#include "platform/os/TaOsSystem.h"

#include <cstdio>

namespace
{

void Progress(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

} // namespace

bool CompileAssets(const STaAssetCompileRequest& request)
{
    // The run asks about the same paths many times (a folder probed for every
    // file of a row, an output's time before and after its row): the file
    // layer keeps the answers for this run. Only this process and the children
    // it starts change the project meanwhile.
    STaOsPathCacheScope lookups;
    CTaProcess::ClearErrors();
    CTaAssetConverterTable& table = CTaAssetConverterTable::GetInstance();
    table.SetPlatform(GetAssetTargetPlatform(request.Target));
    table.SetGenericPath(request.GenericFolder);
    table.SetCompiledPath(request.CompiledFolder);

    // A compilation runs beside the user's work: the children started from
    // here on inherit the idle priority.
    TaOsLowerToIdlePriority();

    Progress("Parsing tools...\n");
    table.UpdateReferenceTimes();
    TaCreateDirectory(request.CompiledFolder);

    Progress("Parsing configuration files...\n");
    LoadTextureRules(request.Target);

    Progress("Creating workers...\n");
    CreateWorkers();

    const TTaString<char>& generic = request.GenericFolder;
    Progress("Processing settings...\n");
    CompileSettings(generic + "\\Settings", request.CompiledFolder + "\\Settings");

    TaCreateDirectory(generic + "\\Resources");
    TaCreateDirectory(generic + "\\Resources\\SpritesTemp");
    PackSprites(generic + "\\Resources\\Sprites",
                generic + "\\Resources\\SpritesTemp\\" + GetAssetTargetFolderName(request.Target), request.Target);
    TaCreateDirectory(generic + "\\Resources\\IESProfiles\\Final");

    if (!request.NoSpriteDownscale && !request.LevelsOnly && !request.PrefabsOnly)
    {
        Progress("Starting DownScaleTexture...\n");
        // The second pass reads the first pass's outputs: each pass waits
        // for all its children before it returns.
        DownscaleSprites(generic + "\\Resources\\Sprites", generic + "\\Resources\\Sprites_on_2", 2);
        DownscaleSprites(generic + "\\Resources\\Sprites_on_2", generic + "\\Resources\\Sprites_on_4", 2);
    }
    const bool foldersWritten = CompileAssetFolders(request.Target, generic, request.CompiledFolder,
                                                    request.NoSpriteDownscale, request.LevelsOnly, request.PrefabsOnly);
    Progress("Done !\n");
    // Every child has ended: the table holds every entry name of the run.
    const bool hashWritten = CTaIdentifierManager::GetInstance()->SaveHashFile(
        request.CompiledFolder + "\\HashMap.dat",
        CTaCompiler::IsPlatformBigEndian(GetAssetTargetPlatform(request.Target)));
    if (!hashWritten)
    {
        std::fputs("Failed to write the identifier hash file '", stderr);
        std::fputs(TaOsToSystemPath((request.CompiledFolder + "\\HashMap.dat").GetText()).c_str(), stderr);
        std::fputs("'.\n", stderr);
    }
    return CTaProcess::CheckForErrors() || !foldersWritten || !hashWritten;
}
